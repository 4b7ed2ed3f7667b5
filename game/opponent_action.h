// The opponent's actions: the dispatch of its chosen row, its attacks, the end of its action and
// the row it uses.
#pragma once

void run_opponent_electric_repeat();  // phase 61
void run_opponent_action();           // the dispatch from phase 11; phases 11, 598, 13, 58, 14, 56, 59, 599
void run_opponent_action_end();       // phase 12

// Phase 11: the chosen row's effect kind starts its phase; an attack stays in 11.
void dispatch_opponent_action();

// The opponent's used row, shared by its dispatch and its hit.
namespace opponent_row {

// The row of opponent_choice pays 1 AP (never below 0).
void pay();
// The AP of that row; 0 when no row is chosen.
int ap();

}  // namespace opponent_row
