// The opponent's actions: the dispatch of its chosen row, its attacks and hits, and the end of
// its action.
#pragma once

void run_opponent_electric_repeat();  // phase 61
void run_opponent_action();           // the dispatch from phase 11; phases 11, 598, 13, 58, 14, 56, 59, 599
void run_opponent_action_end();       // phase 12

// Phase 11: the chosen row's effect kind starts its phase; an attack stays in 11.
void dispatch_opponent_action();
// The opponent's projectile reaches the player: damage, the player's guards and every secondary
// effect, the AP of the used row and the next phase.
void resolve_opponent_hit();
