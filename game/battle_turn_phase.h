// The phases between actions: the first-move roll, both turn ends and turn starts, the usable-slot
// check and the short waits. Each handler tests battle_phase itself.
#pragma once

struct Side;

void run_purge_waits();          // phases 302 and 303
void run_attack_done_wait();     // phase 888
void run_player_turn_end();      // phases 30, 31 and the player-side Trojan exit walk
void run_usable_slot_check();    // phase 333
void run_player_turn_start();    // phases 22, 23 and the player-side mana exit walk
void refresh_swap_view();        // swap_view := the player's slots
void run_opponent_turn_end();    // phases 20, 21 and the opponent-side Trojan exit walk
void run_opponent_turn_start();  // phases 32, 33 and the opponent-side mana exit walk
void run_first_move_roll();      // phase 101

// Both sides' lists close up toward slot 1 (the compaction of the turn ends).
void close_gaps(Side& first, Side& second);
