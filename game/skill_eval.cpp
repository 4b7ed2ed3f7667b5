// What the described skill would do now: effect_kind, element and planned_amount, settled in every
// frame in which a side chooses or acts. The click handling and the opponent's action use them as
// this step leaves them.
#include "skill_eval.h"

#include "assets.h"
#include "battle_panel_state.h"
#include "battle_state.h"
#include "kit.h"
#include "skill_ids.h"
#include "skill_panel.h"
#include "skills.h"
#include "state.h"

bool is_panel_phase(int phase) {
    return phase == PHASE_PLAYER_INPUT || phase == PHASE_OPPONENT_ACT ||
           phase == PHASE_OPPONENT_ACTION_END || phase == PHASE_OPPONENT_HEAL ||
           phase == PHASE_OPPONENT_AP_UP;
}

namespace {

// The element_count entry of an element set.
int count_index(int element) {
    switch (element) {
    case ELEMENT_FIRE: return COUNT_FIRE;
    case ELEMENT_ELECTRIC: return COUNT_ELECTRIC;
    case ELEMENT_DARK: return COUNT_DARK;
    case ELEMENT_WIND: return COUNT_WIND;
    case ELEMENT_LIGHT: return COUNT_LIGHT;
    case ELEMENT_ICE: return COUNT_ICE;
    case ELEMENT_PHYSICAL: return COUNT_PHYSICAL;
    case ELEMENT_MAGIC: return COUNT_MAGIC;
    default: return COUNT_UNUSED;
    }
}

int chosen_slot_ap() {
    int i = action.opponent_choice;
    return (i >= 0 && i < SLOT_COUNT) ? opponent.ap[i] : 0;
}

// The condition is judged with this frame's lives. The life conditions belong to the side that
// chooses, so they are judged only in phases 0 and 11.
int judge_condition(const SkillDef& def, int phase) {
    bool p = phase == PHASE_PLAYER_INPUT;
    bool o = phase == PHASE_OPPONENT_ACT;
    bool met = false;
    switch (def.condition) {
    case CONDITION_NONE: return PANEL_CONDITION_NONE;
    case CONDITION_LIFE_ABOVE:
        if (!p && !o) return PANEL_CONDITION_UNJUDGED;
        met = p ? player.life > opponent.life : opponent.life > player.life;
        break;
    case CONDITION_LIFE_BELOW:
        if (!p && !o) return PANEL_CONDITION_UNJUDGED;
        met = p ? player.life < opponent.life
                : (player.life > opponent.life || action.opponent_acted == 1);
        break;
    case CONDITION_ODD_TURN: met = action.odd_turn == 1; break;
    case CONDITION_EVEN_TURN: met = action.odd_turn == 0; break;
    }
    return met ? PANEL_CONDITION_MET : PANEL_CONDITION_FAILED;
}

void plan_amount(const SkillDef& def, int phase) {
    bool p = phase == PHASE_PLAYER_INPUT;
    bool o = phase == PHASE_OPPONENT_ACT;
    const Side& own = p ? player : opponent;
    const Side& other = p ? opponent : player;
    int& planned = action.planned_amount;
    switch (def.amount_rule) {
    case AMOUNT_NONE: break;
    case AMOUNT_ZERO: planned = 0; break;
    case AMOUNT_FIXED: planned = def.amount_n; break;
    case AMOUNT_RANDOM: planned = RandomUpTo(def.amount_high - def.amount_low) + def.amount_low; break;
    case AMOUNT_FIRE_USES_PLUS_7: planned = action.fire_uses + 7; break;
    case AMOUNT_TWICE_ICE_USES: planned = 2 * action.ice_uses; break;
    case AMOUNT_TURN_COUNT: planned = action.turn_count; break;
    case AMOUNT_RAPID_CLICKS:
        // The player's throw counts clicks in its own phase; the opponent's always weighs 11.
        if (phase == PHASE_OPPONENT_ACT || phase == PHASE_OPPONENT_ACTION_END) planned = STATUE_THROW_OPPONENT_DAMAGE;
        break;
    // The rules that depend on the acting side are not computed again in phases 12 to 14.
    case AMOUNT_USED_SLOT_AP:
        if (p) planned = selected_slot_ap();
        if (o) planned = chosen_slot_ap();
        break;
    case AMOUNT_FIFTH_OF_TARGET_LIFE:
        if (p || o) planned = other.life / 5;
        break;
    case AMOUNT_TIMES_HIT:
        if (p || o) planned = own.times_damaged;
        break;
    case AMOUNT_OWN_COUNT:
        if (p || o) planned = def.amount_n * own.element_count[count_index(def.amount_set)];
        break;
    case AMOUNT_TARGET_COUNT:
        if (p || o) planned = def.amount_n * other.element_count[count_index(def.amount_set)];
        break;
    }
}

}  // namespace

int judge_selected_skill() {
    int phase = action.battle_phase;
    if (!is_panel_phase(phase)) return PANEL_CONDITION_NONE;
    int id = action.current_skill;
    const SkillDef& def = skill_def(id);  // an id outside 0..64 reads as the empty slot
    bool p = phase == PHASE_PLAYER_INPUT;
    bool o = phase == PHASE_OPPONENT_ACT;
    bool life_condition =
        def.condition == CONDITION_LIFE_ABOVE || def.condition == CONDITION_LIFE_BELOW;

    // 31, 32 and 43 keep the kind phase 11 gave them through the rest of the opponent's action.
    if (!life_condition || p || o) action.effect_kind = o ? def.opponent_turn_kind : def.player_turn_kind;

    int condition = judge_condition(def, phase);
    bool met = condition == PANEL_CONDITION_NONE || condition == PANEL_CONDITION_MET;
    if (condition == PANEL_CONDITION_FAILED) action.effect_kind = EFFECT_BLOCKED;

    // 31 sets its element (none) in every phase and draws its heal even while blocked; the
    // others settle nothing while their condition fails or is not judged.
    bool heal_above = def.condition == CONDITION_LIFE_ABOVE;
    if (!def.keeps_element && (heal_above || met)) action.element = def.element;
    if (heal_above ? (p || o) : met) plan_amount(def, phase);

    switch (id) {
    case SKILL_SUNSHINE:
        if (o) action.heal_popup_value = chosen_slot_ap();
        break;
    case SKILL_CORAL_CROWN:
        if (p || o) action.heal_popup_value = action.planned_amount;
        break;
    case SKILL_LIFE_DRAIN: action.heal_popup_value = LIFE_DRAIN_HEAL; break;
    case SKILL_OBLIVION_ELIXIR:
        if (o) action.heal_popup_value = OBLIVION_ELIXIR_HEAL;
        break;
    case SKILL_STAR_PIECE:
        if (o) action.heal_popup_value = def.amount_n;
        break;
    default: break;
    }

    // The player's seals block whatever the condition said; the opponent's act on its choice.
    if (p) {
        if (player.fire_sealed == 1 && in_element_set(ELEMENT_FIRE, id)) action.effect_kind = EFFECT_SEALED;
        if (player.ice_sealed == 1 && in_element_set(ELEMENT_ICE, id)) action.effect_kind = EFFECT_SEALED;
    }
    return condition;
}

void reset_target_slot() {
    int s = action.current_skill;
    if (s != SKILL_MAGE_HEART && s != SKILL_OBLIVION_ELIXIR && s != SKILL_OBLIVION_BULLET) action.target_slot = 0;
}

void evaluate_selected_skill() {
    int phase = action.battle_phase;
    if (phase == PHASE_PLAYER_INPUT) {
        skill_panel.panel_shift_x = panel_shift_player;
        skill_panel.panel_x = panel_shift_player + panel_base_x;
    } else if (phase == PHASE_OPPONENT_ACT) {
        skill_panel.panel_shift_x = panel_shift_opponent;
        skill_panel.panel_x = panel_shift_opponent + panel_base_x;
    }
    command_list.text_grey = 255;
    text_colour = MakeColor(255, 255, 255);
    if (!is_panel_phase(phase)) return;
    int condition = judge_selected_skill();
    draw_skill_panel(condition);
}
