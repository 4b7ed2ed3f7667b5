// The player's actions: the clicks that start them, the attacks with their hits, the heals, the AP raise, the own-slot and whole-field skills.
#pragma once

void run_player_electric_repeat();
void run_player_heal_repeat();
void start_player_action();
void run_player_action();
void run_drain_return();
