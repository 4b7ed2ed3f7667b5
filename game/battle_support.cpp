// The helpers both sides' support and attack rules share.
#include "battle_support.h"

#include "assets.h"
#include "battle_state.h"
#include "kit.h"
#include "skill_ids.h"
#include "skills.h"
#include "state.h"

namespace support {

void start_strike(const Side& target, const StrikeStart& from) {
    // The override comes before hit_damage copies planned_amount, so the hit shows
    // SEVEN_STARS_DAMAGE too.
    if (target.has_seven_stars) action.planned_amount = SEVEN_STARS_DAMAGE;
    action.phase_timer = 1;
    effects.projectile_x = from.from_x;
    effects.projectile_y = from.from_y;
    action.hit_damage = action.planned_amount;
    effects.falling_x = from.falling_x;
    effects.falling_y = -10;
    effects.overlay_dx = from.overlay_dx;
    // A falling skill replaces the start set above with a point 200 above the figures.
    if (projectile_kind(action.current_skill) == PROJECTILE_FALLING) {
        effects.projectile_x = from.falling_from_x;
        effects.projectile_y = opponent_y - 200;
    }
}

void roll_thunder_amount() {
    const SkillDef& thunder = skill_def(SKILL_THUNDER);
    // With RandomUpTo(n) giving 0..n, the amount lies between amount_low and amount_high
    // inclusive.
    action.planned_amount = RandomUpTo(thunder.amount_high - thunder.amount_low) + thunder.amount_low;
}

void pay_ap(Side& side, int entry) {
    if (entry < 0 || entry >= SLOT_COUNT) return;
    if (side.ap[entry] >= 1) side.ap[entry] -= 1;
}

// Integer halving: another slot at AP 5 becomes 5 + 2 = 7. A slot boosting itself at AP 3 (4
// before its payment) becomes 4 + 2 - 1 = 5.
void boost_ap(Side& side, int target_slot, int used_slot) {
    if (target_slot < 1 || target_slot > SLOT_COUNT) return;
    int& ap = side.ap[target_slot - 1];
    const bool own = target_slot == used_slot;
    if (own) ap += 1;
    ap += ap / 2;
    if (own) ap -= 1;
}

void drain_comes_home(int dx, int home_x, int heal_phase) {
    effects.projectile_x += dx;
    draw_sparkles(effects.projectile_x, effects.projectile_y);
    // The sign of dx sets the test: a leftward drain is home once below home_x, a rightward one
    // once above.
    const bool home = dx < 0 ? effects.projectile_x < home_x : effects.projectile_x > home_x;
    if (!home) return;
    action.battle_phase = heal_phase;
    action.planned_amount = LIFE_DRAIN_HEAL;
    action.phase_timer = 0;
}

void raise_all_ap(Side& side) {
    for (int i = 0; i < SLOT_COUNT; ++i) side.ap[i] += MOONLIGHT_AP_GAIN;
}

int pay_for_heal(Side& side, int entry) {
    int gain = 0;
    switch (action.current_skill) {
    // The AP is read before pay_ap, so a slot at AP 4 heals 4 and is left with 3.
    case SKILL_SUNSHINE: gain = entry >= 0 && entry < SLOT_COUNT ? side.ap[entry] : 0; break;
    case SKILL_CORAL_CROWN: gain = action.planned_amount; break;
    case SKILL_STAR_PIECE: gain = skill_def(SKILL_STAR_PIECE).amount_n; break;
    case SKILL_SAGES_STONE: gain = skill_def(SKILL_SAGES_STONE).amount_n * side.element_count[COUNT_LIGHT]; break;
    // Returning here skips pay_ap, so an unlisted skill costs nothing.
    default: return 0;
    }
    pay_ap(side, entry);
    return gain;
}

void give_up_slot(Side& side, int entry) {
    // Stores the 1-based slot number because 0 means unmarked; entry is used without a range
    // check.
    side.changed_marks[entry] = entry + 1;
    action.last_destroyed_skill = side.slots[entry];
    side.slots[entry] = NO_SKILL;
    side.ap[entry] = 0;
}

void draw_sparkles(int x, int y) {
    BattleEffects& e = effects;
    const GraphicHandle tile = a_tile(66 + clocks.anim_phase2);
    for (int k = 0; k < 6; ++k) {
        SetBlendMode(e.sparkle_coin == 1 ? BLEND_ALPHA : BLEND_ADD, e.sparkle_level);
        DrawImage(x + k * e.sparkle_dx, y + k * e.sparkle_dy, tile, 1);
        // The values are redrawn after each draw, so they only take effect on the next sparkle.
        e.sparkle_level = 10 + RandomUpTo(240);
        e.sparkle_dx = RandomUpTo(10) - 5;
        e.sparkle_dy = RandomUpTo(10) - 5;
        e.sparkle_coin = RandomUpTo(1);
    }
    SetBlendMode(BLEND_NONE, 0);
}

void draw_glow(int x, int y, int d, int level, GraphicHandle tile) {
    const double angle = effects.effect_angle;
    SetBlendMode(BLEND_ADD, level);
    DrawImageRotated(x + 25 + d, y + 25 + d, 1.0, angle, tile, 1);
    DrawImageRotated(x + 25 - d, y + 25 + d, 1.0, angle, tile, 1);
    DrawImageRotated(x + 25 + d, y + 25 - d, 1.0, angle, tile, 1);
    DrawImageRotated(x + 25 - d, y + 25 - d, 1.0, angle, tile, 1);
    SetBlendMode(BLEND_NONE, 0);
    // Set after the four draws, so each call turns the tiles by the angle the last call left. The
    // factor turns degrees to radians, and the int cast drops the fraction.
    effects.effect_angle = static_cast<int>(clocks.spin_angle * 0.017453292);
}

}  // namespace support
