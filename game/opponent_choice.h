// The opponent's command choice: it thinks, scores its ten rows and picks one or passes.
#pragma once

// Phase 10: the thinking frames, then the choice of a row (phase 11) or the pass (phase 20).
void choose_opponent_command();

// The score of opponent row 0..9 in the battle state as it stands: the rule of the row's skill,
// then the rules common to every row.
int score_opponent_row(int row);
