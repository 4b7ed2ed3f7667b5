// The opponent's actions.
#include "opponent_action.h"

#include "battle_support.h"

void run_opponent_electric_repeat() {}

void run_opponent_action() {
    // the dispatch from phase 11; phases 11 and 598
    run_opponent_heal_phase();      // 13
    // phase 58
    run_opponent_support_phases();  // 14, 56, 59, 599
}

void run_opponent_action_end() {}
