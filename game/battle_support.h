// The helpers both sides' support and attack rules share: AP payments and boosts, sparkles and
// glows.
#pragma once

#include "kit.h"

struct Side;

// Shared by both sides' pictures and rules.
namespace support {

// Pays 1 AP from the slot with that entry (0..9); nothing when the entry is out of range or the
// slot has no AP left.
void pay_ap(Side& side, int entry);
// The boost of 28 on target slot 1..10; used_slot is the slot number that holds the 28. A slot
// boosting itself is boosted on the AP it had before its own payment, then pays again.
void boost_ap(Side& side, int target_slot, int used_slot);
// Six sparkles strung out from (x, y): the drains, the heal bubbles and the lifeline drops.
// Each sparkle takes the look and step the one before it drew, so the first of a call takes
// what the last call left.
void draw_sparkles(int x, int y);
// Four additive copies of the tile at (x + 25 +- d, y + 25 +- d) turned by effect_angle, which
// then follows the spin clock.
void draw_glow(int x, int y, int d, int level, GraphicHandle tile);

}  // namespace support
