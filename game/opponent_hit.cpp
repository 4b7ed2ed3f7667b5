// The opponent's hit on the player: the player's guards, the damage, the secondary effects of the
// skill, the used row's AP and the next phase.
#include "assets.h"
#include "battle_state.h"
#include "kit.h"
#include "opponent_action.h"
#include "opponent_hit.h"
#include "skills.h"
#include "state.h"

namespace {

constexpr int seven_stars_damage = 7;

void mark(Side& side, int index) { side.changed_marks[index] = index + 1; }

// The player's nullifier of the element turns the hit to 0 and shows the shield; 50 turns any hit
// that still deals something into 7; the opponent's 54 arms itself.
void apply_guards() {
    const int guard = nullifier_of(action.element);  // 0 for an element nobody nullifies
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (guard != 0 && player.slots[i] == guard) {
            action.hit_damage = 0;
            player.nullified_element = action.element;
        }
        if (player.slots[i] == 50 && action.hit_damage >= 1) action.hit_damage = seven_stars_damage;
        if (opponent.slots[i] == 54) opponent.snake_heart = SNAKE_ARMED;
    }
}

// Effects that act before the life is cut back to 0.
void apply_effects_before_clamp(int skill, bool nullified) {
    if (!nullified) {
        switch (skill) {
        case 49: player.max_life = player.life; break;
        case 53:
            action.last_destroyed_skill = player.slots[9];
            player.slots[9] = 0;
            mark(player, 9);
            break;
        case 56: player.max_life -= 7; break;
        case 55: {
            const int i = RandomUpTo(9);
            const int s = 1 + RandomUpTo(63);
            const int at = player.slots[i] == 0 ? 0 : i;
            player.slots[at] = s;
            mark(player, at);
            break;
        }
        default: break;
        }
    }
    if (skill == 57) opponent.max_life -= 16;
}

// Effects that act after the next phase is set (39 overrides it).
void apply_effects_after_phase(int skill) {
    switch (skill) {
    case 37:
    case 44:
        player.slots[0] = skill;
        mark(player, 0);
        break;
    case 41: player.fire_sealed = 1; break;
    case 42: player.ice_sealed = 1; break;
    case 39:
        action.battle_phase = PHASE_OPPONENT_DRAIN_RETURN;
        action.phase_timer = 0;
        effects.projectile_x = player_x;
        effects.projectile_y = player_y;
        break;
    case 45: action.electric_purge = PURGE_BY_OPPONENT; break;
    case 3:
        if (in_element_set(ELEMENT_FIRE, player.slots[0])) {
            action.last_destroyed_skill = player.slots[0];
            player.slots[0] = 0;
            mark(player, 0);
        }
        break;
    case 8:
        for (int i = 0; i < SLOT_COUNT; ++i) {
            if (player.ap[i] > 0) player.ap[i] -= 1;
            mark(player, i);
        }
        break;
    default: break;
    }
}

}  // namespace

void resolve_opponent_hit() {
    const int skill = action.current_skill;
    apply_guards();
    const bool nullified = player.nullified_element != 0;

    effects.projectile_x = -500;
    player.life -= action.hit_damage;
    player.times_damaged += 1;
    if (opponent.snake_heart == SNAKE_ARMED)
        opponent.snake_heart = action.hit_damage >= 1 ? SNAKE_COUNTING : SNAKE_IDLE;

    apply_effects_before_clamp(skill, nullified);
    if (player.life < 0) player.life = 0;

    // The bullet of 48 was paid for by its sacrifice.
    if (action.battle_phase == PHASE_OPPONENT_ACT) opponent_row::pay();
    action.battle_phase = (skill == 4 && opponent_row::ap() >= 1) ? PHASE_OPPONENT_ELECTRIC_REPEAT
                                                                  : PHASE_OPPONENT_ACTION_END;
    if (player.nullified_element == ELEMENT_ELECTRIC) action.battle_phase = PHASE_OPPONENT_ACTION_END;
    action.phase_timer = 0;
    action.opponent_acted = 1;

    StartSound(nullified ? nullify_sound : damage_sound, PLAY_BACK, 1);
    effects.damage_popup_x = player_x;
    effects.damage_popup_y = player_y;
    if (!nullified) apply_effects_after_phase(skill);
    effects.hit_spark_x = player_x;
    effects.hit_spark_y = player_y;
}
