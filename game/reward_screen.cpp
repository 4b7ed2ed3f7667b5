// The victory step and the reward lottery.
#include "reward_screen.h"

void run_victory_step() {}
void run_reward_screen() {}
