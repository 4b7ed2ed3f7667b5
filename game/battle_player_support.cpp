// The player's heals, AP raise, own-slot skills and the whole-field skills of both sides.
#include "battle_player_support.h"

#include "assets.h"
#include "backdrop.h"
#include "battle_state.h"
#include "battle_support.h"
#include "kit.h"
#include "skill_ids.h"
#include "skills.h"
#include "state.h"

namespace {

// The whole-field projectiles both start at x 260, 50 pixels above the player's figure, and spread
// apart from there.
constexpr int field_start_x = 260;
constexpr int field_start_y = player_y - 50;

// Entry 0..9 of the selected slot, or -1.
int selected_entry() {
    const int n = action.selected_slot;
    return (n >= 1 && n <= SLOT_COUNT) ? n - 1 : -1;
}

void hide_projectile() { effects.projectile_x = -500; }

// The first frame of a heal: the bubble leaves the player and the life is gained at once.
void start_player_heal() {
    StartSound(heal_sound, PLAY_BACK, 1);
    effects.heal_bubble_frames = 0;
    action.phase_timer = 1;
    effects.projectile_x = player_x;
    effects.projectile_y = player_y;
    effects.heal_popup_x = player_x;
    effects.heal_popup_y = player_y;
    // The player's own heals pay their slot here in the default branch, not at the click.
    int gain = 0;
    switch (action.current_skill) {
    case SKILL_LIFE_DRAIN: gain = action.planned_amount; break;     // the drain's heal, already paid
    case SKILL_OBLIVION_ELIXIR: gain = OBLIVION_ELIXIR_HEAL; break;  // paid at the click
    default: gain = support::pay_for_heal(player, selected_entry()); break;
    }
    // Not clamped here: the next frame's life clamp cuts it back to the maximum.
    player.life += gain;
    // The pop-up shows the gain before the clamp, so it can exceed what the life actually rose by.
    action.heal_popup_value = gain;
}

void run_player_heal() {
    if (action.battle_phase != PHASE_PLAYER_HEAL) return;
    if (action.phase_timer == 0) start_player_heal();
    // Because start_player_heal sets the timer to 1, the bubble already rises in its first frame.
    if (action.phase_timer == 1) {
        effects.projectile_y -= 5;
        effects.heal_bubble_frames += 1;
        if (effects.projectile_y < 50) {
            effects.projectile_y = -500;
            action.battle_phase = PHASE_PLAYER_TURN_END;
            action.phase_timer = 0;
            // Star piece goes to phase 70 while its slot still has AP; run_player_heal_repeat
            // sends it back to the heal, whose next start pays again.
            if (action.current_skill == SKILL_STAR_PIECE && selected_slot_ap() >= 1) action.battle_phase = PHASE_PLAYER_HEAL_REPEAT;
        }
    }
    if (action.current_skill == SKILL_OBLIVION_ELIXIR) {
        const int f = effects.heal_bubble_frames;
        // Both f and 112 + 8 * f grow with the bubble's frames; at f = 10 they are 10 and 192.
        support::draw_glow(player_x, player_y, f, 112 + 8 * f, a_tile(76 + clocks.anim_phase2));
    } else if (action.phase_timer == 1) {
        support::draw_sparkles(effects.projectile_x, effects.projectile_y);
    }
}

void run_player_ap_up() {
    if (action.battle_phase != PHASE_PLAYER_AP_UP) return;
    // The timer is set to 1 and raised in the same frame, so it passes 30 on the phase's 30th
    // frame.
    if (action.phase_timer == 0) {
        action.phase_timer = 1;
        effects.projectile_x = player_x;
        effects.projectile_y = player_y;
    }
    action.phase_timer += 1;
    if (action.phase_timer > 30) {
        hide_projectile();
        support::raise_all_ap(player);  // paid at the click
        action.battle_phase = PHASE_PLAYER_TURN_END;
        action.phase_timer = 0;
        StartSound(heal_sound, PLAY_BACK, 1);
    }
    // In the ending frame the timer is back to 0, so no glow is drawn then; the last glow has t =
    // 30 and 8 * t = 240.
    const int t = action.phase_timer;
    if (t >= 1) support::draw_glow(player_x, player_y, t, 8 * t, a_tile(60 + action.current_skill + clocks.anim_phase2));
}

// 28: the target column slides out, then the chosen slot's AP grows by half.
void run_mage_heart() {
    // The target column starts at target_list_dx and slides 12 pixels per frame until it falls
    // below 1.
    if (action.phase_timer >= 1) command_list.target_bar_x -= 12;
    // The timer test makes the boost happen once; the timer then goes from 1 to 3 in this same
    // frame, since the block below also adds 1.
    if (command_list.target_bar_x < 1 && action.phase_timer == 1) {
        hide_projectile();
        support::boost_ap(player, action.target_slot, action.selected_slot);
        action.phase_timer += 1;
        StartSound(heal_sound, PLAY_BACK, 1);
    }
    if (action.phase_timer > 1) {
        action.phase_timer += 1;
        command_list.target_bar_x = 0;
    }
    // From then on the bar stays at 0, and the phase ends when the timer passes 20, clearing the
    // chosen row.
    if (action.phase_timer > 20) {
        action.phase_timer = 0;
        action.battle_phase = PHASE_PLAYER_TURN_END;
        action.target_slot = 0;
    }
    const int t = action.phase_timer;
    if (t >= 1) support::draw_glow(player_x, player_y, t, 8 * t, a_tile(65 + clocks.anim_phase2));
}

// 40 and 48: the chosen slot is given up at once, then the heal or the shot follows.
void run_sacrifice() {
    // All in one frame: the slot is given up before the heal or shot, and since run_player_heal
    // already ran this frame, the heal starts on the next.
    const int n = action.target_slot;
    if (n >= 1 && n <= SLOT_COUNT) support::give_up_slot(player, n - 1);
    command_list.target_bar_x = 0;
    action.target_slot = 0;
    action.phase_timer = 0;
    if (action.current_skill == SKILL_OBLIVION_ELIXIR) {
        action.battle_phase = PHASE_PLAYER_HEAL;
    } else {
        action.battle_phase = PHASE_PLAYER_ATTACK;
        // The bullet then flies in the player's attack phase with this fixed planned amount.
        action.planned_amount = OBLIVION_BULLET_DAMAGE;
    }
}

void run_player_target_skill() {
    if (action.battle_phase != PHASE_PLAYER_TARGET_SKILL) return;
    if (action.phase_timer == 0) {
        action.phase_timer = 1;
        effects.projectile_x = player_x;
        effects.projectile_y = player_y;
        // Set on the first frame only, so each use slides the column from target_list_dx again.
        command_list.target_bar_x = target_list_dx;
    }
    const int skill = action.current_skill;
    if (skill == SKILL_MAGE_HEART) run_mage_heart();
    if (skill == SKILL_OBLIVION_ELIXIR || skill == SKILL_OBLIVION_BULLET) run_sacrifice();
}

// 29 on both sides at once; a side holding 18 is spared and its flag stays up for the turn.
void land_inferno(bool by_opponent) {
    action.planned_amount = INFERNO_DAMAGE;
    // hit_damage is what the player takes and field_damage_to_opponent what the opponent takes; a
    // side with has_seven_stars takes SEVEN_STARS_DAMAGE instead.
    action.hit_damage = player.has_seven_stars ? SEVEN_STARS_DAMAGE : INFERNO_DAMAGE;
    action.field_damage_to_opponent = opponent.has_seven_stars ? SEVEN_STARS_DAMAGE : INFERNO_DAMAGE;
    if (!by_opponent) action.fire_uses += 1;
    // The flags are only raised here; a flag already up also spares its side, even if the skill is
    // no longer held.
    if (side_holds(player, SKILL_NULL_FIRE)) player.field_fire_nullified = 1;
    if (side_holds(opponent, SKILL_NULL_FIRE)) opponent.field_fire_nullified = 1;
    if (player.field_fire_nullified == 0)
        player.life -= action.hit_damage;
    else
        action.hit_damage = 0;
    if (opponent.field_fire_nullified == 0)
        opponent.life -= action.field_damage_to_opponent;
    else
        action.field_damage_to_opponent = 0;
    // Only the side hit by the other's use counts as damaged; the user's own hit does not add to
    // its times_damaged.
    if (by_opponent && action.hit_damage >= 1) player.times_damaged += 1;
    if (!by_opponent && action.field_damage_to_opponent >= 1) opponent.times_damaged += 1;
    // A side holding the snake heart starts counting only when the other side actually took
    // damage.
    if (side_holds(player, SKILL_SNAKE_HEART) && action.field_damage_to_opponent >= 1) player.snake_heart = SNAKE_COUNTING;
    if (side_holds(opponent, SKILL_SNAKE_HEART) && action.hit_damage >= 1) opponent.snake_heart = SNAKE_COUNTING;
    effects.damage_popup_x = player_x;
    effects.damage_popup_y = player_y;
    effects.damage_popup2_x = opponent_x;
    effects.damage_popup2_y = opponent_y;
}

void field_sound(const Side& side) {
    // Each side gets its own sound, the nullify sound while its field fire flag is up.
    StartSound(side.field_fire_nullified == 0 ? damage_sound : nullify_sound, PLAY_BACK, 1);
}

void draw_whole_field(bool by_opponent) {
    SetBlendMode(BLEND_NONE, 0);
    // The centre picture shows only for the opponent's use.
    if (by_opponent) DrawImage(centre_x - 25, centre_y - 25, d_tile(clocks.anim_phase4), 1);
    const GraphicHandle tile = action.current_skill == SKILL_INFERNO ? a_tile(60 + clocks.anim_phase2) : d_tile(36);
    for (int k = 0; k < 6; ++k) {
        int level = 40 + RandomUpTo(200);
        // Below 2 planned points every copy is drawn at level 160 instead of 40 plus a random
        // amount.
        if (action.planned_amount < 2) level = 160;
        SetBlendMode(BLEND_ADD, level);
        const double angle = effects.effect_angle;
        DrawImageRotated(effects.projectile_x + 25 * k, effects.projectile_y + 25, 1.0, angle, tile, 1);
        DrawImageRotated(effects.projectile2_x + 25 * k, effects.projectile_y + 25, 1.0, angle, tile, 1);
        // Both rows share one angle per k, updated after drawing, so pair 0 reuses the angle left
        // from before.
        effects.effect_angle = static_cast<int>(clocks.spin_angle * 0.017453292 + 12 * (k + 1));
    }
    SetBlendMode(BLEND_NONE, 0);
}

void run_whole_field_phase() {
    const int phase = action.battle_phase;
    if (phase != PHASE_PLAYER_FIELD && phase != PHASE_OPPONENT_FIELD) return;
    const bool by_opponent = phase == PHASE_OPPONENT_FIELD;
    if (action.phase_timer == 0) {
        action.phase_timer = 1;
        effects.projectile_x = field_start_x;
        effects.projectile_y = field_start_y;
        effects.projectile2_x = field_start_x;
    }
    // Over 30 frames the left copy moves from 260 to 20 and the right to 680; y falls 10 per frame
    // and stops at player_y after 5 frames.
    if (action.phase_timer >= 1) {
        action.phase_timer += 1;
        effects.projectile_x -= 8;
        effects.projectile2_x += 14;
        effects.projectile_y += 10;
        if (effects.projectile_y > player_y) effects.projectile_y = player_y;
    }
    darken_sky();
    if (action.phase_timer > 30) {
        if (action.current_skill == SKILL_INFERNO) land_inferno(by_opponent);
        if (action.current_skill == SKILL_TEMPEST) {
            // Tempest sets both lives to 1, whatever they were.
            player.life = 1;
            opponent.life = 1;
        }
        action.battle_phase = by_opponent ? PHASE_OPPONENT_ACTION_END : PHASE_PLAYER_TURN_END;
        field_sound(player);
        field_sound(opponent);
        // Clamped after the inferno's damage, which can take a life below 0.
        if (player.life < 0) player.life = 0;
        if (opponent.life < 0) opponent.life = 0;
        action.phase_timer = 0;
    }
    draw_whole_field(by_opponent);
}

}  // namespace

void run_player_heal_repeat() {
    // Back to the heal only while the effect kind still reads heal; otherwise phase 70 holds.
    if (action.battle_phase == PHASE_PLAYER_HEAL_REPEAT && action.effect_kind == EFFECT_HEAL)
        action.battle_phase = PHASE_PLAYER_HEAL;
}

void run_player_support_phases() {
    // Order matters: a phase set by a later step here runs only from the next frame, as with the
    // sacrifice's heal.
    run_player_heal();
    run_player_ap_up();
    run_player_target_skill();
    run_whole_field_phase();
}
