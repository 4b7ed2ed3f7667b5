// The player's actions.
#include "battle_player.h"

void run_player_electric_repeat() {}
void run_player_heal_repeat() {}
void start_player_action() {}
void run_player_action() {}
void run_drain_return() {}
