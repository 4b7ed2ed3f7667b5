// The helpers both sides' support and attack rules share.
#include "battle_support.h"

#include "assets.h"
#include "battle_state.h"
#include "kit.h"
#include "state.h"

namespace support {


void pay_ap(Side& side, int entry) {
    if (entry < 0 || entry >= SLOT_COUNT) return;
    if (side.ap[entry] >= 1) side.ap[entry] -= 1;
}

void boost_ap(Side& side, int target_slot, int used_slot) {
    if (target_slot < 1 || target_slot > SLOT_COUNT) return;
    int& ap = side.ap[target_slot - 1];
    const bool own = target_slot == used_slot;
    if (own) ap += 1;
    ap += ap / 2;
    if (own) ap -= 1;
}

void draw_sparkles(int x, int y) {
    BattleEffects& e = effects;
    const GraphicHandle tile = a_tile(66 + clocks.anim_phase2);
    for (int k = 0; k < 6; ++k) {
        SetBlendMode(e.sparkle_coin == 1 ? BLEND_ALPHA : BLEND_ADD, e.sparkle_level);
        DrawImage(x + k * e.sparkle_dx, y + k * e.sparkle_dy, tile, 1);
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
    effects.effect_angle = static_cast<int>(clocks.spin_angle * 0.017453292);
}

}  // namespace support
