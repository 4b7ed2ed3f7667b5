// The helpers both sides' support and attack rules share: the start of a strike, AP payments,
// boosts and raises, the heals a slot pays for, a slot given up, sparkles and glows.
#pragma once

#include "kit.h"
#include "state.h"

struct Side;

// Shared by both sides' pictures and rules.
namespace support {

// Where a side's strikes start: the player's leave from the left, the opponent's from the right.
struct StrikeStart {
    int from_x, from_y;  // the striker's place
    int falling_x;       // a falling picture's x above the side struck
    int falling_from_x;  // a falling projectile's x; it starts 200 above the figures
    int overlay_dx;      // the first step of the flight's overlay
};
constexpr StrikeStart player_strike = {player_x, player_y, opponent_x + 10, player_x + 200, player_x};
constexpr StrikeStart opponent_strike = {opponent_x, opponent_y, player_x + 10, opponent_x - 200, 0};

// A new strike at the target: the amount is fixed now (50 on the target makes it
// SEVEN_STARS_DAMAGE), the projectile leaves the striker's place, or from above when the current
// skill falls.
void start_strike(const Side& target, const StrikeStart& from);
// The next strike of 4: its amount rolled again in the skill's range.
void roll_thunder_amount();

// Pays 1 AP from the slot with that entry (0..9); nothing when the entry is out of range or the
// slot has no AP left.
void pay_ap(Side& side, int entry);
// The boost of 28 on target slot 1..10; used_slot is the slot number that holds the 28. A slot
// boosting itself is boosted on the AP it had before its own payment, then pays again.
void boost_ap(Side& side, int target_slot, int used_slot);
// One frame of 39's drain flying home, dx a step of DRAIN_RETURN_STEP towards the side at home_x,
// with its sparkles. Once past home, the heal phase given is next with the drain's heal planned.
constexpr int DRAIN_RETURN_STEP = 14;
void drain_comes_home(int dx, int home_x, int heal_phase);
// 7: every slot of the side, the empty ones too, gains MOONLIGHT_AP_GAIN.
void raise_all_ap(Side& side);
// The heal of the current skill that the side's slot entry (0..9, or -1 for none) pays for: pays
// 1 AP there and returns the life it gives (6 the entry's AP before the payment, 31 the planned
// amount, 46 its n, 47 its n per light skill). Any other skill pays nothing and gives 0.
int pay_for_heal(Side& side, int entry);
// The slot entry 0..9 given up by a sacrifice: marked, remembered for 64's salvage, emptied.
void give_up_slot(Side& side, int entry);
// Six sparkles strung out from (x, y): the drains, the heal bubbles and the lifeline drops.
// Each sparkle takes the look and step the one before it drew, so the first of a call takes
// what the last call left.
void draw_sparkles(int x, int y);
// Four additive copies of the tile at (x + 25 +- d, y + 25 +- d) turned by effect_angle, which
// then follows the spin clock.
void draw_glow(int x, int y, int d, int level, GraphicHandle tile);

}  // namespace support
