// The bookkeeping that runs in every battle frame, whatever the phase, each at its own place in
// the frame.
#pragma once

struct Side;

void purge_electric_skills();  // empties the electric slots after a 45 hit
void advance_snake_hearts();   // the delayed +1 of 54
void scan_holders();           // nullifier and holder flags
void clamp_life(Side& side);   // life into 0..max_life, max_life not below 0
void clamp_lives();            // clamp_life of the player, then of the opponent
void analyse_decks();          // element counts and the deck fields the opponent reads
void age_changed_marks();      // clears the changed marks 26 frames after they show
void cap_ap();                 // AP above 99 back to 99; the low-AP counts
