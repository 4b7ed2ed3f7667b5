// The opponent's actions: the dispatch of the chosen row, the flight of its attacks, the next
// strike of 4, the drain's return and the end of the action.
#include "opponent_action.h"

#include "battle_state.h"
#include "battle_support.h"
#include "kit.h"
#include "opponent_action_table.h"
#include "opponent_flight.h"
#include "opponent_hit.h"
#include "opponent_support.h"
#include "skill_ids.h"
#include "skills.h"
#include "state.h"

namespace {

constexpr int still_frames_end = 11;  // the projectile leaves from phase_timer 11 on
constexpr int flight_step = 14;
constexpr int thunder_extra_step = 12;
constexpr int action_end_frames = 51;
constexpr int spark_shown_frames = 11;

// A new strike; the shields the player raised against the last hit come down.
void start_strike() {
    support::start_strike(player, support::opponent_strike);
    player.nullified_element = 0;
    player.field_fire_nullified = 0;
}

// Phases 11 and 598: the projectile waits, then flies left until it passes the player.
void run_opponent_attack() {
    if (action.battle_phase != PHASE_OPPONENT_ACT && action.battle_phase != PHASE_OPPONENT_BULLET) return;
    if (action.phase_timer == 0) start_strike();
    action.phase_timer += 1;
    if (action.phase_timer >= still_frames_end) {
        effects.projectile_x -= flight_step;
        effects.falling_y += 10;
    }
    effects.overlay_dx -= 2;
    if (action.current_skill == SKILL_THUNDER) effects.projectile_x -= thunder_extra_step;
    draw_opponent_creature();
    if (effects.projectile_x < player_x) {
        resolve_opponent_hit();
    } else if (action.phase_timer >= still_frames_end) {
        draw_opponent_flight();
    }
}

// Phase 58: 39's drain flies back to the opponent, whose heal follows.
void run_opponent_drain_return() {
    if (action.battle_phase != PHASE_OPPONENT_DRAIN_RETURN) return;
    if (action.phase_timer == 0) action.phase_timer = 1;
    if (action.phase_timer != 1) return;
    support::drain_comes_home(support::DRAIN_RETURN_STEP, opponent_x, PHASE_OPPONENT_HEAL);
}

}  // namespace

namespace opponent_row {

void pay() { support::pay_ap(opponent, action.opponent_choice); }

int ap() {
    const int i = action.opponent_choice;
    return (i >= 0 && i < SLOT_COUNT) ? opponent.ap[i] : 0;
}

}  // namespace opponent_row

void dispatch_opponent_action() {
    for (const OpponentDispatchRow& row : opponent_dispatch_table) {
        if (action.battle_phase != PHASE_OPPONENT_ACT) return;
        if (action.effect_kind != row.effect_kind) continue;
        action.battle_phase = row.phase;
        if (row.pays_now) opponent_row::pay();
    }
}

void run_opponent_electric_repeat() {
    if (action.battle_phase != PHASE_OPPONENT_ELECTRIC_REPEAT) return;
    support::roll_thunder_amount();
    action.phase_timer = 0;
    if (action.effect_kind == EFFECT_ATTACK) action.battle_phase = PHASE_OPPONENT_ACT;
}

void run_opponent_action() {
    dispatch_opponent_action();
    run_opponent_attack();          // 11, 598
    run_opponent_heal_phase();      // 13
    run_opponent_drain_return();    // 58
    run_opponent_support_phases();  // 14, 56, 59, 599
}

void run_opponent_action_end() {
    if (action.battle_phase != PHASE_OPPONENT_ACTION_END) return;
    action.phase_timer += 1;
    if (action.phase_timer >= spark_shown_frames) effects.hit_spark_x = -500;
    if (action.phase_timer < action_end_frames) return;
    action.battle_phase = PHASE_OPPONENT_TURN_END;
    action.phase_timer = 0;
    // The opponent's fire and ice uses count when its action ends, hit or nullified.
    if (action.element == ELEMENT_FIRE) action.fire_uses += 1;
    if (action.element == ELEMENT_ICE) action.ice_uses += 1;
}
