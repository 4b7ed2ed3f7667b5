// A won battle: the victory bookkeeping and the reward lottery.
#pragma once

void run_victory_step();
void run_reward_screen();

// Rows the stage grants: 1 for stages 1-3, one more from 4, 7, 10 and 13 on.
int reward_row_count(int stage);
