// The player's attacks: the clicks that start every player action, the flights and hits, the
// repeat strike of 4 and the drain's return.
#pragma once

void run_player_electric_repeat();  // phase 60
void start_player_action();         // the click in phase 0
void run_player_attack();           // phase 1
void run_drain_return();            // phase 9

// The hit of the player's projectile on the opponent, in the frame it passes the opponent.
void resolve_player_hit();
