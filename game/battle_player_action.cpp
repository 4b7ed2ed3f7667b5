// The player's attacks.
#include "battle_player.h"

void run_player_electric_repeat() {}
void start_player_action() {}
void run_player_attack() {}
void run_drain_return() {}
