// The opponent's heals, AP raise, AP boost and sacrifices.
#include "opponent_support.h"

#include "assets.h"
#include "battle_state.h"
#include "battle_support.h"
#include "kit.h"
#include "skill_ids.h"
#include "skills.h"
#include "state.h"

namespace {

// Entry 0..9 of the used row, or -1.
int used_entry() {
    const int i = action.opponent_choice;
    // -1 when no row 0..9 is chosen; used_ap turns that into 0.
    return (i >= 0 && i < SLOT_COUNT) ? i : -1;
}

int used_ap() {
    const int i = used_entry();
    return i >= 0 ? opponent.ap[i] : 0;
}

void place_opponent_heal_popup() {
    effects.heal_popup_x = opponent_x;
    effects.heal_popup_y = opponent_y;
}

// What the heal gives when the bubble arrives, paying the used row where the skill pays.
int opponent_heal_gain() {
    // The drain already paid its row at the hit, so it gives a fixed heal without paying again.
    if (action.current_skill == SKILL_LIFE_DRAIN) return LIFE_DRAIN_HEAL;  // paid at its hit
    return support::pay_for_heal(opponent, used_entry());
}

void run_opponent_ap_up() {
    if (action.battle_phase != PHASE_OPPONENT_AP_UP) return;
    if (action.phase_timer == 0) {
        action.phase_timer = 1;
        effects.projectile_x = opponent_x;
        effects.projectile_y = opponent_y;
        player.nullified_element = 0;
    }
    if (action.phase_timer >= 1) {
        // The glow rises 5 px per frame from opponent_y until it passes 50.
        effects.projectile_y -= 5;
        action.phase_timer += 1;
    }
    if (effects.projectile_y < 50) {
        effects.projectile_y = -500;
        support::pay_ap(opponent, used_entry());
        support::raise_all_ap(opponent);  // the used row too, after its payment
        action.battle_phase = PHASE_OPPONENT_TURN_END;
        action.phase_timer = 0;
        StartSound(heal_sound, PLAY_BACK, 1);
    }
    const int t = action.phase_timer;
    if (t >= 1)
        support::draw_glow(opponent_x, opponent_y, t, 8 * t, a_tile(60 + action.current_skill + clocks.anim_phase2));
}

// The opponent aims its 28 at a slot holding an AP-powered attack when it has one.
int choose_boost_target() {
    // The result is a slot number from 1, not an index. An AP-powered attack replaces the random
    // pick, and the last one found, the highest slot, wins.
    int target = 1 + RandomUpTo(9);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const int id = opponent.slots[i];
        if (id == SKILL_SHOCKWAVE || id == SKILL_SUNSHINE || id == SKILL_CATFISH) target = i + 1;
    }
    return target;
}

void run_opponent_boost() {
    if (action.battle_phase != PHASE_OPPONENT_TARGET_SKILL) return;
    if (action.phase_timer == 0) {
        action.phase_timer = 1;
        effects.projectile_x = opponent_x;
        effects.projectile_y = opponent_y;
        command_list.opponent_target_bar_x = opponent_list_dx;
        support::pay_ap(opponent, used_entry());
        action.target_slot = choose_boost_target();
    }
    command_list.target_bar_x = 400;
    // The boost lands on the frame that enters with timer 20. That frame's increment makes 21, and
    // the phase ends below in the same frame.
    if (action.phase_timer == 20) {
        effects.projectile_x = -500;
        // The used row is passed 1-based like the target.
        support::boost_ap(opponent, action.target_slot, action.opponent_choice + 1);
        StartSound(heal_sound, PLAY_BACK, 1);
    }
    if (action.phase_timer >= 1) {
        action.phase_timer += 1;
        command_list.target_bar_x = 0;
    }
    // The target shows from the frame the timer reaches 10 until the phase ends.
    if (action.phase_timer == 10) command_list.opponent_target_shown = action.target_slot;
    if (action.phase_timer > 20) {
        action.phase_timer = 0;
        action.battle_phase = PHASE_OPPONENT_TURN_END;
        action.target_slot = 0;
        command_list.opponent_target_shown = 0;
    }
    const int t = action.phase_timer;
    if (t >= 1) support::draw_glow(opponent_x, opponent_y, t, 8 * t, a_tile(65 + clocks.anim_phase2));
}

// The skills a sacrifice never takes from the picked row.
bool spared_by_sacrifice(int id) {
    return id == SKILL_SALVAGE || id == SKILL_SHINING || id == SKILL_DARK_MATANGO || id == SKILL_ICHIMOKUREN ||
           id == SKILL_DRAGON_BREATH;
}

void sacrifice_row() {
    // When the picked row is empty or spared, the first oblivion elixir or bullet row is given up
    // instead; with none of those, nothing is given up.
    const int r = choose_sacrifice_row();
    if (opponent.slots[r] != NO_SKILL && !spared_by_sacrifice(opponent.slots[r])) {
        support::give_up_slot(opponent, r);
        return;
    }
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (opponent.slots[i] == SKILL_OBLIVION_ELIXIR || opponent.slots[i] == SKILL_OBLIVION_BULLET) {
            support::give_up_slot(opponent, i);
            return;
        }
    }
}

void end_sacrifice(int next_phase) {
    command_list.target_bar_x = 0;
    action.target_slot = 0;
    action.battle_phase = next_phase;
    action.phase_timer = 0;
}

// 40 heals in its own phase; 48 hands its shot to the bullet.
void run_opponent_sacrifice() {
    const int phase = action.battle_phase;
    if (phase != PHASE_OPPONENT_SACRIFICE_HEAL && phase != PHASE_OPPONENT_SACRIFICE_BULLET) return;
    const bool heals = phase == PHASE_OPPONENT_SACRIFICE_HEAL;
    if (action.phase_timer == 0) {
        action.phase_timer = 1;
        support::pay_ap(opponent, used_entry());
    }
    if (action.phase_timer >= 1) action.phase_timer += 1;
    command_list.target_bar_x = -500;
    // This is rewritten every frame, so the bullet phase that follows flies with the fixed bullet
    // damage.
    if (!heals) action.planned_amount = OBLIVION_BULLET_DAMAGE;
    if (heals) {
        const int t = action.phase_timer;
        support::draw_glow(opponent_x, opponent_y, t, 8 * t, a_tile(66 + clocks.anim_phase4));
    }
    // Timer runs 2, 3, 4, 5 over the first four frames, so the row goes on the fourth frame. The
    // bullet leaves on the fifth, the heal after about fifty.
    if (action.phase_timer == 5) {
        if (heals) StartSound(heal_sound, PLAY_BACK, 1);
        sacrifice_row();
        if (heals) {
            place_opponent_heal_popup();
            opponent.life += OBLIVION_ELIXIR_HEAL;  // cut back to the maximum by the next frame's clamp
            action.heal_popup_value = OBLIVION_ELIXIR_HEAL;
        }
    }
    if (!heals && action.phase_timer >= 6) end_sacrifice(PHASE_OPPONENT_BULLET);
    if (heals && action.phase_timer >= 51) end_sacrifice(PHASE_OPPONENT_TURN_END);
}

// The element count entry each nullifier guards.
struct NullifierCount {
    int id;
    int count;
};
constexpr NullifierCount nullifier_counts[] = {
    {SKILL_NULL_PHYSICAL, COUNT_PHYSICAL}, {SKILL_NULL_FIRE, COUNT_FIRE},   {SKILL_NULL_ICE, COUNT_ICE},
    {SKILL_NULL_ELECTRIC, COUNT_ELECTRIC}, {SKILL_NULL_WIND, COUNT_WIND},   {SKILL_NULL_LIGHT, COUNT_LIGHT},
    {SKILL_NULL_DARK, COUNT_DARK},         {SKILL_NULL_MAGIC, COUNT_MAGIC},
};

// A nullifier of an element the player has no skill of guards nothing.
bool idle_nullifier(int id) {
    // Ids that are not nullifiers are never idle.
    for (const NullifierCount& n : nullifier_counts)
        if (n.id == id) return player.element_count[n.count] == 0;
    return false;
}

}  // namespace

int choose_sacrifice_row() {
    // Each later rule overrides the earlier ones when it finds a row; the last row found wins.
    int r = RandomUpTo(9);
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (opponent.slots[i] != NO_SKILL && opponent.ap[i] == 0) r = i;
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (idle_nullifier(opponent.slots[i])) r = i;
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (opponent.slots[i] == SKILL_SOUL_STEAL && analysis.player_has_tempest == 0) r = i;
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (opponent.slots[i] == SKILL_TROJAN_HORSE || opponent.slots[i] == SKILL_SEVEN_STARS) r = i;
    return r;
}

void run_opponent_heal_repeat() {
    if (action.battle_phase != PHASE_OPPONENT_HEAL_REPEAT) return;
    action.phase_timer += 1;
    // The next heal starts after 21 waiting frames.
    if (action.phase_timer > 20) {
        action.battle_phase = PHASE_OPPONENT_HEAL;
        action.phase_timer = 0;
    }
}

void run_opponent_heal_phase() {
    if (action.battle_phase != PHASE_OPPONENT_HEAL) return;
    if (action.phase_timer == 0) {
        action.phase_timer = 1;
        effects.projectile_x = opponent_x;
        effects.projectile_y = opponent_y;
        player.nullified_element = 0;
        place_opponent_heal_popup();
        command_list.target_bar_x = -target_list_dx;
        StartSound(heal_sound, PLAY_BACK, 1);
    }
    if (action.phase_timer == 1) {
        const bool star_piece = action.current_skill == SKILL_STAR_PIECE;
        // Star piece's bubble rises 20 px per frame against 5, so it reaches y 100 sooner.
        effects.projectile_y -= star_piece ? 20 : 5;
        if (effects.projectile_y < 100) {
            effects.projectile_y = -500;
            // The row is paid here, when the bubble arrives, not when the phase starts.
            const int gain = opponent_heal_gain();
            opponent.life += gain;
            if (opponent.life > opponent.max_life) opponent.life = opponent.max_life;
            action.heal_popup_value = gain;
            action.battle_phase = PHASE_OPPONENT_ACTION_END;
            action.phase_timer = 0;
            // Star piece heals again while its row still has AP after this payment, through 21
            // frames in the repeat phase.
            if (star_piece && used_ap() >= 1) action.battle_phase = PHASE_OPPONENT_HEAL_REPEAT;
        }
    }
    // The timer is 0 once the bubble has arrived, so the sparkles are not drawn on the arrival
    // frame.
    if (action.phase_timer == 1) support::draw_sparkles(effects.projectile_x, effects.projectile_y);
}

void run_opponent_support_phases() {
    // Each returns unless its own phase is current, so at most one of them works on a given phase.
    run_opponent_ap_up();
    run_opponent_boost();
    run_opponent_sacrifice();
}
