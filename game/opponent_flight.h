// The pictures of the opponent's attacks: the creature that rides them, the falling object, the
// statue, the comet and the trail, and the sparkles of the returning drain.
#pragma once

// The creature of the current skill, drawn in every frame of the flight.
void draw_opponent_creature();
// Everything else of the flight, in the frames the projectile is on its way.
void draw_opponent_flight();
// Six sparkles scattered from (x, y).
void draw_opponent_sparkles(int x, int y);
