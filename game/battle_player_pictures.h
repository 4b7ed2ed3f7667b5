// The pictures of the player's attack.
#pragma once

// The creature under the flight (every frame), then the flying projectile with its trail (the
// frames before the hit).
void draw_attack_creature();
void draw_attack_flight();
