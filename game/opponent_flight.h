// The pictures of the opponent's attacks: the creature that rides them, the falling object, the
// statue, the comet and the trail.
#pragma once

// The creature of the current skill, drawn in every frame of the flight.
void draw_opponent_creature();
// Everything else of the flight, in the frames the projectile is on its way.
void draw_opponent_flight();
