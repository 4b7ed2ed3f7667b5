// The opponent's actions: the dispatch of its chosen row, its attacks and hits, heals, AP raise, boost and sacrifices.
#pragma once

void run_opponent_electric_repeat();
void run_opponent_heal_repeat();
void run_opponent_action();
void run_opponent_action_end();
