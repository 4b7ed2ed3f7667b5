// The player's heals, AP raise and own-slot skills, and the whole-field skills of both sides.
#pragma once

void run_player_heal_repeat();      // phase 70
void run_player_support_phases();   // phases 2, 3, 4, then the whole-field phases 5 and 55
