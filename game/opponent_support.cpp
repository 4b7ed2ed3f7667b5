// The opponent's heals, AP raise, AP boost and sacrifices.
#include "battle_support.h"

void run_opponent_heal_repeat() {}
void run_opponent_heal_phase() {}
void run_opponent_support_phases() {}
