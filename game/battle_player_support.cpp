// The player's heals, AP raise, own-slot skills and the whole-field skills of both sides.
#include "battle_support.h"

void run_player_heal_repeat() {}
void run_player_support_phases() {}
