// The opponent's hit on the player: the player's guards, the damage, the secondary effects of the
// skill, the used row's AP and the next phase.
#include "opponent_hit.h"

#include "assets.h"
#include "battle_hit_rules.h"
#include "battle_state.h"
#include "kit.h"
#include "opponent_action.h"
#include "skill_ids.h"
#include "skills.h"
#include "state.h"

namespace {

// Effects that act before the life is cut back to 0.
void apply_effects_before_clamp(int skill, bool nullified) {
    if (!nullified) {
        switch (skill) {
        // life already has this hit taken off, and the clamp to 0 has not yet run.
        case SKILL_SOUL_STEAL: player.max_life = player.life; break;
        case SKILL_MEGATON_HAMMER: action.last_destroyed_skill = smash_slot10(player); break;
        case SKILL_POISON: player.max_life -= POISON_MAX_LIFE_LOSS; break;
        case SKILL_BAROQUE_STONE: petrify_random_slot(player); break;
        default: break;
        }
    }
    // Dragon breath costs the opponent max life even when the player nullifies it.
    if (skill == SKILL_DRAGON_BREATH) opponent.max_life -= DRAGON_BREATH_MAX_LIFE_LOSS;
}

// Effects that act after the next phase is set (39 overrides it).
void apply_effects_after_phase(int skill) {
    switch (skill) {
    case SKILL_EVIL_WORM:
    case SKILL_FIRE_BLAST: overwrite_slot1(player, skill); break;
    case SKILL_MONSTER_FISH: player.fire_sealed = 1; break;
    case SKILL_FIRE_WHEEL: player.ice_sealed = 1; break;
    case SKILL_LIFE_DRAIN:
        action.battle_phase = PHASE_OPPONENT_DRAIN_RETURN;
        action.phase_timer = 0;
        effects.projectile_x = player_x;
        effects.projectile_y = player_y;
        break;
    case SKILL_FLASH_BEAT: action.electric_purge = PURGE_BY_OPPONENT; break;
    case SKILL_BUBBLE_ATTACK: {
        const int washed = wash_fire_slot1(player);
        if (washed != NO_SKILL) action.last_destroyed_skill = washed;
        break;
    }
    case SKILL_METEOR: shake_all_slots(player); break;
    default: break;
    }
}

}  // namespace

void resolve_opponent_hit() {
    const int skill = action.current_skill;
    action.hit_damage = defended_damage(player, opponent, action.element, action.hit_damage);
    // defended_damage is what sets nullified_element, so this must be read after the call above.
    const bool nullified = player.nullified_element != 0;

    effects.projectile_x = -500;
    player.life -= action.hit_damage;
    player.times_damaged += 1;
    // An armed snake heart starts counting only on a hit of at least 1 damage; otherwise it goes
    // idle.
    if (opponent.snake_heart == SNAKE_ARMED)
        opponent.snake_heart = action.hit_damage >= 1 ? SNAKE_COUNTING : SNAKE_IDLE;

    apply_effects_before_clamp(skill, nullified);
    if (player.life < 0) player.life = 0;

    // The bullet of 48 was paid for by its sacrifice.
    if (action.battle_phase == PHASE_OPPONENT_ACT) opponent_row::pay();
    // Thunder repeats while its row has AP after paying. Example: 3 AP pays to 2 and repeats, and
    // so on, until the payment leaves 0 and the action ends.
    action.battle_phase = (skill == SKILL_THUNDER && opponent_row::ap() >= 1) ? PHASE_OPPONENT_ELECTRIC_REPEAT
                                                                              : PHASE_OPPONENT_ACTION_END;
    // A nullified electric hit ends the chain whatever AP is left.
    if (player.nullified_element == ELEMENT_ELECTRIC) action.battle_phase = PHASE_OPPONENT_ACTION_END;
    action.phase_timer = 0;
    action.opponent_acted = 1;

    StartSound(nullified ? nullify_sound : damage_sound, PLAY_BACK, 1);
    effects.damage_popup_x = player_x;
    effects.damage_popup_y = player_y;
    // The secondary effects are skipped when nullified. Life drain overrides the phase just set,
    // so the drain return follows instead of the action end.
    if (!nullified) apply_effects_after_phase(skill);
    effects.hit_spark_x = player_x;
    effects.hit_spark_y = player_y;
}
