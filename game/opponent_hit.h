// The opponent's used row, shared by its dispatch and its hit.
#pragma once

namespace opponent_row {

// The row of opponent_choice pays 1 AP (never below 0).
void pay();
// The AP of that row; 0 when no row is chosen.
int ap();

}  // namespace opponent_row
