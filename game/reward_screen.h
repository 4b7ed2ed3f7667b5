// A won battle: the victory bookkeeping and the reward lottery.
#pragma once

void run_victory_step();
void run_reward_screen();
