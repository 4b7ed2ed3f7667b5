// One frame of the battle scene, and the per-frame bookkeeping and turn handlers it runs. Each
// step takes no arguments and works on the records of battle_state.h.
#pragma once

struct Side;

// Every sub-step of the battle, in its fixed order.
void run_battle_frame();

// Bookkeeping, each at its own place in the frame.
void purge_electric_skills();  // empties the electric slots after a 45 hit
void advance_snake_hearts();   // the delayed +1 of 54
void scan_holders();           // nullifier and holder flags
void clamp_life(Side& side);   // life into 0..max_life, max_life not below 0
void clamp_lives();            // clamp_life of the player, then of the opponent
void analyse_decks();          // element counts and the deck fields the opponent reads
void age_changed_marks();      // clears the changed marks 26 frames after they show
void cap_ap();                 // AP above 99 back to 99; the low-AP counts

// Turn handlers: each tests battle_phase itself.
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
