// The pictures of the opponent's attacks in flight.
#include "opponent_flight.h"

#include "assets.h"
#include "battle_comet_table.h"
#include "battle_state.h"
#include "kit.h"
#include "opponent_action_table.h"
#include "skill_ids.h"
#include "skills.h"
#include "state.h"

namespace {

// This is π/180 to nine places; multiplying by it turns degrees into radians.
constexpr double degree = 0.017453292;


int clock_value(int clock) {
    // Any clock other than these two, PICTURE_CLOCK_NONE included, adds 0, so that picture keeps
    // one tile.
    if (clock == PICTURE_CLOCK_PHASE2) return clocks.anim_phase2;
    if (clock == PICTURE_CLOCK_PHASE4) return clocks.anim_phase4;
    return 0;
}

// Truncated toward zero: the rotated pictures turn by whole radians.
int whole_radians(double r) { return static_cast<int>(r); }

// draw_opponent_flight sets damage_tenth before any picture is drawn. A planned amount of 25 gives
// damage_tenth 2 and scale 3.
double picture_scale() { return effects.damage_tenth + 1; }

void draw_falling_object(int skill) {
    for (const OpponentFallingPicture& p : opponent_falling_pictures) {
        if (p.skill != skill) continue;
        const double angle = clocks.spin_angle * degree;
        // Each falling object is drawn twice: an additive ghost 28 px above at level 150, then the
        // solid object at its own position.
        SetBlendMode(BLEND_ADD, 150);
        DrawImageRotated(effects.falling_x, effects.falling_y - 28, picture_scale(), angle, d_tile(p.tile), 1);
        SetBlendMode(BLEND_NONE, 0);
        DrawImageRotated(effects.falling_x, effects.falling_y, picture_scale(), angle, d_tile(p.tile), 1);
    }
}

// 27's statue: a shadow at the old angle, then the statue at the angle of this frame.
void draw_statue(int skill) {
    if (skill != SKILL_STATUE_THROW) return;
    SetBlendMode(BLEND_SUB, 50);
    DrawImageRotated(effects.projectile_x - 10, effects.projectile_y, 1.0, effects.effect_angle, butuzou_image, 1);
    SetBlendMode(BLEND_NONE, 0);
    // effect_angle is written only after the shadow has used it, so the shadow trails by one
    // frame's angle.
    effects.effect_angle = whole_radians(degree - 24 * action.phase_timer);
    DrawImageRotated(effects.projectile_x, effects.projectile_y, 1.0, effects.effect_angle, butuzou_image, 1);
}

void draw_comet(int skill) {
    for (const CometRow& p : comet_table) {
        if (p.skill != skill) continue;
        effects.effect_angle = whole_radians(degree - 24 * clocks.spin_angle);
        // This writes the shared anim_phase2 clock, so anything drawn after it in this frame also
        // reads 0.
        if (p.still) clocks.anim_phase2 = 0;
        int tile = p.tile;
        // The oblivion bullet switches to its lit tile on the frames where anim_phase4 is not 0.
        if (skill == SKILL_OBLIVION_BULLET && clocks.anim_phase4 != 0) tile = comet_bullet_tile_lit;
        const GraphicHandle h = d_tile(tile + clocks.anim_phase2);
        for (const OpponentCometCopy& c : opponent_comet_copies) {
            SetBlendMode(BLEND_ADD, c.level);
            DrawImageRotated(effects.projectile_x + c.dx, effects.projectile_y, c.scale, effects.effect_angle, h, 1);
        }
        SetBlendMode(BLEND_NONE, 0);
    }
}

// One copy per point of the planned amount, each at a random brightness; copies beyond the
// opponent's figure are not drawn but still take their draw.
void draw_trail(int skill) {
    if (skill <= NO_SKILL || skill > opponent_trail_last_skill) return;
    // Example: skill 12 gives base 10, so its trail tile is 60+12+10, plus anim_phase2.
    effects.effect_tile_base = skill < opponent_trail_lower_from ? 0 : 10;
    const ProjectileKind kind = projectile_kind(skill);
    const GraphicHandle h = a_tile(opponent_trail_first_tile + skill + clocks.anim_phase2 + effects.effect_tile_base);
    for (int k = 0; k < action.planned_amount; ++k) {
        const int level = 1 + RandomUpTo(240);
        const int x = effects.projectile_x + opponent_trail_pitch * k;
        // Falling skills never draw their trail here. Copies at or past opponent_x + 25 are
        // skipped too, so the trail ends just behind the opponent.
        if (kind != PROJECTILE_FALLING && x < opponent_x + opponent_trail_pitch) {
            SetBlendMode(BLEND_ADD, level);
            DrawImageRotated(x, effects.projectile_y + opponent_trail_dy, picture_scale(), effects.effect_angle, h, 1);
        }
        // The angle is set after each copy is drawn. So copy k uses the angle computed for copy
        // k-1, and the first copy uses whatever effect_angle held before this loop.
        effects.effect_angle =
            kind == PROJECTILE_STRAIGHT ? 0 : whole_radians(clocks.spin_angle * degree + 12 * (k + 1));
    }
    SetBlendMode(BLEND_NONE, 0);
}

}  // namespace

void draw_opponent_creature() {
    const int skill = action.current_skill;
    for (const OpponentCreaturePicture& p : opponent_creature_pictures) {
        if (p.skill != skill) continue;
        // Creatures ride with overlay_dx, which run_opponent_attack lowers by 2 each frame, not
        // with projectile_x.
        const int x = effects.overlay_dx + opponent_creature_x;
        const int y = effects.projectile_y + p.dy;
        const GraphicHandle h = d_tile(p.tile + clock_value(p.clock));
        if (p.mirrored) {
            DrawImageMirrored(x, y, h, 1);
        } else {
            DrawImage(x, y, h, 1);
        }
    }
}

void draw_opponent_flight() {
    const int skill = action.current_skill;
    // Truncated: a planned amount of 37 gives 3, and anything under 10 gives 0.
    effects.damage_tenth = static_cast<int>(action.planned_amount * 0.1);
    draw_falling_object(skill);
    draw_statue(skill);
    draw_comet(skill);
    draw_trail(skill);
}
