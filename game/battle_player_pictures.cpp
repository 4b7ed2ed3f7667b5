// The pictures of the player's attack in flight.
#include "battle_player_pictures.h"

#include "assets.h"
#include "battle_comet_table.h"
#include "battle_player_table.h"
#include "battle_state.h"
#include "kit.h"
#include "skill_ids.h"
#include "skills.h"
#include "state.h"

namespace {

// Turns a degree count into radians; spin_angle is scaled by it for the falling object's turn.
constexpr double deg_to_rad = 0.017453292;

// Tile k of a sheet of count handles; an index outside 0..count-1 gives -1 rather than a read past
// the sheet.
GraphicHandle tile_of(const GraphicHandle* sheet, int count, int k) {
    return k >= 0 && k < count ? sheet[k] : -1;
}

// The rotated draws turn by whole radians, cut toward zero.
int whole(double v) { return static_cast<int>(v); }

// Ice projectiles keep their size; the others grow by one for every ten points planned.
double picture_scale(int skill) {
    // Example: planned_amount 25 makes damage_tenth 2 in draw_attack_flight, so a non-ice shot
    // draws at scale 3.0.
    if (in_element_set(ELEMENT_ICE, skill)) return 1.0;
    return effects.damage_tenth + 1;
}

void draw_falling_object(int skill, double scale) {
    if (skill != SKILL_METEOR && skill != SKILL_MEGATON_HAMMER) return;
    const GraphicHandle h = tile_of(d_tiles, d_tile_count, skill == SKILL_METEOR ? 23 : 67);
    const double angle = clocks.spin_angle * deg_to_rad;
    // An added copy 28 pixels higher at level 150 goes under the plain copy, both at the same turn
    // and scale.
    SetBlendMode(BLEND_ADD, 150);
    DrawImageRotated(effects.falling_x, effects.falling_y - 28, scale, angle, h, 1);
    SetBlendMode(BLEND_NONE, 0);
    DrawImageRotated(effects.falling_x, effects.falling_y, scale, angle, h, 1);
}

// The statue takes a new turn at every rapid click; its shadow keeps the last one.
void draw_statue(int skill) {
    if (skill != SKILL_STATUE_THROW || action.rapid_click_count < 1) return;
    const int x = effects.projectile_x, y = effects.projectile_y;
    SetBlendMode(BLEND_SUB, 50);
    DrawImageRotated(x - 10, y, 1.0, effects.effect_angle, butuzou_image, 1);
    SetBlendMode(BLEND_NONE, 0);
    // The shadow above used the angle left from before; the new one follows the count: 1 click
    // gives whole(0.017 - 24) = -23, 2 clicks give -47.
    effects.effect_angle = whole(deg_to_rad - 24.0 * action.rapid_click_count);
    DrawImageRotated(x, y, 1.0, effects.effect_angle, butuzou_image, 1);
}

void draw_comet(int skill) {
    const CometRow* row = nullptr;
    for (const CometRow& r : comet_table)
        if (r.skill == skill) row = &r;
    if (row == nullptr) return;
    effects.effect_angle = whole(deg_to_rad - 24.0 * clocks.spin_angle);
    // This writes the shared clock, so any later draw reading anim_phase2 in this frame also gets
    // 0.
    if (row->still) clocks.anim_phase2 = 0;
    int t = row->tile;
    if (skill == SKILL_OBLIVION_BULLET && clocks.anim_phase4 != 0) t = comet_bullet_tile_lit;
    const GraphicHandle h = tile_of(d_tiles, d_tile_count, t + clocks.anim_phase2);
    const int x = effects.projectile_x, y = effects.projectile_y;
    const double angle = effects.effect_angle;
    // Four copies trail 40 pixels apart, the level halving each step from 240 to 30, the last two
    // at half size.
    SetBlendMode(BLEND_ADD, 240);
    DrawImageRotated(x, y, 1.0, angle, h, 1);
    SetBlendMode(BLEND_ADD, 120);
    DrawImageRotated(x - 40, y, 1.0, angle, h, 1);
    SetBlendMode(BLEND_ADD, 60);
    DrawImageRotated(x - 80, y, 0.5, angle, h, 1);
    SetBlendMode(BLEND_ADD, 30);
    DrawImageRotated(x - 120, y, 0.5, angle, h, 1);
    SetBlendMode(BLEND_NONE, 0);
}

// A level is drawn for every copy, shown or not, so the draws do not depend on the position.
void draw_trail(int skill, double scale) {
    if (skill > trail_last_skill) return;
    const int planned = action.planned_amount;
    const ProjectileKind kind = projectile_kind(skill);
    // Example: skill 12 with anim_phase2 1 and effect_tile_base 10 uses tile 60 + 12 + 1 + 10 =
    // 83.
    const GraphicHandle h =
        tile_of(a_tiles, a_tile_count, trail_first_tile + skill + clocks.anim_phase2 + effects.effect_tile_base);
    const int x = effects.projectile_x, y = effects.projectile_y;
    // planned + 2 copies 25 pixels apart; planned 3 gives k = 0..4, and the front copy k = 4 is
    // drawn at level 240.
    for (int k = 0; k < planned + 2; ++k) {
        int level = 80 + RandomUpTo(150);
        if (planned < 2) level = 160;
        if (k == planned + 1) level = 240;
        const int copy_x = x + 25 * k;
        // Falling projectiles draw no trail, and copies past opponent_x + 25 are skipped.
        if (kind != PROJECTILE_FALLING && copy_x < opponent_x + 25) {
            SetBlendMode(BLEND_ADD, level);
            DrawImageRotated(copy_x, y + 25, scale, effects.effect_angle, h, 1);
        }
        // The angle is set after each draw, so copy 0 takes whatever effect_angle held when
        // draw_trail began.
        effects.effect_angle =
            kind == PROJECTILE_STRAIGHT ? 0 : whole(clocks.spin_angle * deg_to_rad + 12.0 * (k + 1));
    }
    SetBlendMode(BLEND_NONE, 0);
}

}  // namespace

void draw_attack_creature() {
    // Every row naming the current skill is drawn; x rides on overlay_dx, which move_projectile
    // raises by 2 per frame only while no rapid clicks are counted.
    for (const CreatureRow& r : creature_table) {
        if (r.skill != action.current_skill) continue;
        const int step = r.four_steps ? clocks.anim_phase4 : clocks.anim_phase2;
        DrawImage(effects.overlay_dx + r.dx, effects.projectile_y - r.dy, tile_of(d_tiles, d_tile_count, r.tile + step), 1);
    }
}

void draw_attack_flight() {
    const int skill = action.current_skill;
    // Both values are set before the helpers below read them; drawn in this order, the trail lands
    // on top.
    effects.damage_tenth = action.planned_amount / 10;
    effects.effect_tile_base = skill >= trail_lower_from ? 10 : 0;
    const double scale = picture_scale(skill);
    draw_falling_object(skill, scale);
    draw_statue(skill);
    draw_comet(skill);
    draw_trail(skill, scale);
}
