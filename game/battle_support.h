// Both sides' heals, AP raises and own-slot skills, the opponent's boost and sacrifices, and the
// whole-field skills.
#pragma once

// The player's (battle_player_support.cpp).
void run_player_heal_repeat();      // phase 70
void run_player_support_phases();   // phases 2, 3, 4, then the whole-field phases 5 and 55

// The opponent's (opponent_support.cpp).
void run_opponent_heal_repeat();     // phase 770
void run_opponent_heal_phase();      // phase 13
void run_opponent_support_phases();  // phases 14, 56, 59 and 599
