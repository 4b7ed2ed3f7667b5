// The opponent's heals, AP raise, AP boost and sacrifices.
#pragma once

void run_opponent_heal_repeat();     // phase 770
void run_opponent_heal_phase();      // phase 13
void run_opponent_support_phases();  // phases 14, 56, 59 and 599

// The opponent row (0..9) that a sacrifice of 40 or 48 destroys first.
int choose_sacrifice_row();
