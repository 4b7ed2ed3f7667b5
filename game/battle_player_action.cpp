// The player's attacks: the click that starts every player action, the flight and the hit on the
// opponent, the repeat strikes of 4 and the return of 39's drain.
#include "battle_player_action.h"

#include "assets.h"
#include "backdrop_state.h"
#include "battle_hit_rules.h"
#include "battle_panel_state.h"
#include "battle_player_pictures.h"
#include "battle_player_table.h"
#include "battle_state.h"
#include "battle_support.h"
#include "kit.h"
#include "skill_ids.h"
#include "skills.h"
#include "state.h"

namespace {

constexpr int hidden = -500;

// The AP of the selected slot; nothing selected reads as a slot without AP.
int* selected_ap() {
    const int n = action.selected_slot;
    return n >= 1 && n <= SLOT_COUNT ? &player.ap[n - 1] : nullptr;
}

bool click_row_matches(const ClickRow& row) {
    if (command_list.hover_target != row.box || action.effect_kind != row.kind) return false;
    if (row.skill != ANY_ATTACK && action.current_skill != row.skill) return false;
    switch (row.condition) {
    case CLICK_ALWAYS: return true;
    case CLICK_TARGET_CHOSEN: return action.target_slot >= 1;
    case CLICK_LIFE_AHEAD: return player.life > opponent.life;
    }
    return false;
}

void start_strike() {
    support::start_strike(opponent, support::player_strike);
    if (action.current_skill == SKILL_STATUE_THROW) action.rapid_click_count = 1;
}

void move_projectile() {
    if (action.rapid_click_count != 0) {
        effects.projectile_x += 7;
    } else {
        effects.projectile_x += 14;
        effects.overlay_dx += 2;
    }
    effects.falling_y += 10;
    if (action.current_skill == SKILL_THUNDER) effects.projectile_x += 12;
}

// Ice and wind hits gather clouds and speed them up. The backdrop keeps at most 19 clouds and a
// period of at least 4 from its next frame on; the bounds here hold until then.
void stir_clouds(int element) {
    if (element == ELEMENT_ICE || element == ELEMENT_WIND) {
        if (backdrop.cloud_count < CLOUD_ENTRIES) backdrop.cloud_count += 1;
    }
    if (element == ELEMENT_WIND) {
        backdrop.cloud_period -= 4;
        if (backdrop.cloud_period < 0) backdrop.cloud_period = 0;
    }
}

void apply_effects_before_sound(int skill, bool nullified) {
    if (!nullified) {
        switch (skill) {
        case SKILL_SOUL_STEAL: opponent.max_life = opponent.life; break;
        case SKILL_MEGATON_HAMMER: action.last_destroyed_skill = smash_slot10(opponent); break;
        case SKILL_POISON: opponent.max_life -= POISON_MAX_LIFE_LOSS; break;
        case SKILL_BAROQUE_STONE: petrify_random_slot(opponent); break;
        default: break;
        }
    }
    // The dragon's breath burns its user even when the hit is stopped.
    if (skill == SKILL_DRAGON_BREATH) player.max_life -= DRAGON_BREATH_MAX_LIFE_LOSS;
}

void apply_effects_after_sound(int skill, bool nullified) {
    if (skill == SKILL_LIFE_DRAIN) {
        if (nullified) {
            action.battle_phase = PHASE_PLAYER_ATTACK_DONE;
        } else {
            action.battle_phase = PHASE_PLAYER_DRAIN_RETURN;
            action.phase_timer = 0;
            effects.projectile_x = opponent_x;
            effects.projectile_y = opponent_y;
        }
    }
    if (nullified) return;
    switch (skill) {
    case SKILL_EVIL_WORM:
    case SKILL_FIRE_BLAST: overwrite_slot1(opponent, skill); break;
    case SKILL_BUBBLE_ATTACK: {
        const int washed = wash_fire_slot1(opponent);
        if (washed != NO_SKILL) action.last_destroyed_skill = washed;
        break;
    }
    case SKILL_MONSTER_FISH: opponent.fire_sealed = 1; break;
    case SKILL_FIRE_WHEEL: opponent.ice_sealed = 1; break;
    case SKILL_FLASH_BEAT: action.electric_purge = PURGE_BY_PLAYER; break;
    case SKILL_METEOR: shake_all_slots(opponent); break;
    default: break;
    }
}

// 4 strikes again while its slot has AP, unless the hit was stopped by 20.
void choose_next_phase(int skill) {
    if (skill == SKILL_LIFE_DRAIN) return;
    if (skill != SKILL_THUNDER) {
        action.battle_phase = PHASE_PLAYER_ATTACK_DONE;
        return;
    }
    const int* ap = selected_ap();
    const bool again = ap != nullptr && *ap >= 1 && opponent.nullified_element != ELEMENT_ELECTRIC;
    action.battle_phase = again ? PHASE_PLAYER_ELECTRIC_REPEAT : PHASE_PLAYER_ATTACK_DONE;
    if (!again) action.current_skill = NO_SKILL;
}

}  // namespace

void run_player_electric_repeat() {
    if (action.battle_phase != PHASE_PLAYER_ELECTRIC_REPEAT) return;
    support::roll_thunder_amount();
    int* ap = selected_ap();
    // Entered only with AP left; should the slot have lost it since, the series ends unpaid.
    if (ap == nullptr || *ap < 1) {
        action.battle_phase = PHASE_PLAYER_ATTACK_DONE;
        action.current_skill = NO_SKILL;
        return;
    }
    *ap -= 1;
    if (action.effect_kind == EFFECT_ATTACK) action.battle_phase = PHASE_PLAYER_ATTACK;
}

// The button is tested held, not newly pressed: a press dragged onto a box starts the action too.
void start_player_action() {
    if (action.battle_phase != PHASE_PLAYER_INPUT || main_loop.mouse_down != 1) return;
    int* ap = selected_ap();
    if (ap == nullptr || *ap < 1) return;
    for (const ClickRow& row : click_table) {
        if (!click_row_matches(row)) continue;
        action.battle_phase = row.phase;
        action.phase_timer = 0;
        if (row.pays_at_click) *ap -= 1;
        if (row.clears_amount) action.planned_amount = 0;
        return;
    }
}

void run_player_attack() {
    if (action.battle_phase != PHASE_PLAYER_ATTACK) return;
    if (action.phase_timer == 0) start_strike();
    move_projectile();
    draw_attack_creature();
    if (effects.projectile_x > opponent_x)
        resolve_player_hit();
    else
        draw_attack_flight();
}

void resolve_player_hit() {
    const int skill = action.current_skill;
    const int element = action.element;
    if (action.rapid_click_count >= 1) {
        action.hit_damage = action.rapid_click_count;
        action.rapid_click_count = 0;
    }
    action.hit_damage = defended_damage(opponent, player, element, action.hit_damage);
    const bool nullified = opponent.nullified_element != 0;
    effects.projectile_x = hidden;

    if (element == ELEMENT_FIRE) action.fire_uses += 1;
    if (element == ELEMENT_ICE) action.ice_uses += 1;
    stir_clouds(element);

    if (player.snake_heart == SNAKE_ARMED)
        player.snake_heart = action.hit_damage >= 1 ? SNAKE_COUNTING : SNAKE_IDLE;

    opponent.life -= action.hit_damage;
    opponent.times_damaged += 1;
    if (opponent.life < 1) opponent.life = 0;
    if (action.hit_damage >= 1) effects.opponent_hit_pose = 1;

    apply_effects_before_sound(skill, nullified);
    action.phase_timer = 0;
    StartSound(nullified ? nullify_sound : damage_sound, PLAY_BACK, 1);
    effects.damage_popup_x = opponent_x;
    effects.damage_popup_y = opponent_y;
    effects.hit_spark_x = opponent_x;
    effects.hit_spark_y = opponent_y;
    apply_effects_after_sound(skill, nullified);
    choose_next_phase(skill);
}

// The drain flies home from the opponent and heals in the phase after it.
void run_drain_return() {
    if (action.battle_phase != PHASE_PLAYER_DRAIN_RETURN) return;
    action.phase_timer = 1;
    support::drain_comes_home(-support::DRAIN_RETURN_STEP, player_x, PHASE_PLAYER_HEAL);
}
