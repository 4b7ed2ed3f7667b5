// The opponent's actions.
#include "opponent_action.h"

void run_opponent_electric_repeat() {}
void run_opponent_heal_repeat() {}
void run_opponent_action() {}
void run_opponent_action_end() {}
