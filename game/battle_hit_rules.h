// The rules a hit follows whichever side strikes: the defender's nullifiers and 50, the attacker's
// 54, and the secondary effects that land on the defender's slots.
#pragma once

#include "battle_state.h"

// The damage that gets through, slot by slot in order: the defender's nullifier of the element
// stops it (and marks the element on the defender), a 50 turns any damage left into 7, and an
// attacker's 54 facing that slot arms. Element 0 has no nullifier, so an empty slot stops nothing.
int defended_damage(Side& defender, Side& attacker, int element, int damage);

// 53: the defender's slot 10 is emptied (its AP kept); returns the skill it held (0 for none).
int smash_slot10(Side& defender);
// 55: a random slot gets a random skill 1..64; an empty one passes it to slot 1. Two draws: the
// slot, then the skill.
void petrify_random_slot(Side& defender);
// 37, 44: slot 1 becomes that skill, its AP kept.
void overwrite_slot1(Side& defender, int skill);
// 3: a fire skill in slot 1 is washed away; returns it, or 0 when slot 1 held none.
int wash_fire_slot1(Side& defender);
// 8: every slot loses 1 AP, never below 0, and every slot shows its change.
void shake_all_slots(Side& defender);
