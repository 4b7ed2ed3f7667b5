// The opponent's command choice. Every score is a plain function of the battle state (apart from
// the boost score of 28, rolled once per battle), so one state always gives one choice.
#include "opponent_choice.h"

#include "ai_state.h"
#include "battle_state.h"
#include "opponent_score_table.h"
#include "skill_ids.h"
#include "skills.h"

namespace {

constexpr int think_frames = 51;
constexpr int spark_hidden_from = 6;  // the last hit's spark goes from the sixth frame on

// The player holds the nullifier (17..23 or 63).
bool player_nullifies(int nullifier) {
    // The per-battle deck analysis is the source. Any id outside the eight nullifiers, NO_SKILL
    // included, reads as not held, so a table row that names no nullifier never lowers its score.
    const DeckAnalysis& a = analysis;
    switch (nullifier) {
    case SKILL_NULL_PHYSICAL: return a.player_null_physical == 1;
    case SKILL_NULL_FIRE: return a.player_null_fire == 1;
    case SKILL_NULL_ICE: return a.player_null_ice == 1;
    case SKILL_NULL_ELECTRIC: return a.player_null_electric == 1;
    case SKILL_NULL_WIND: return a.player_null_wind == 1;
    case SKILL_NULL_LIGHT: return a.player_null_light == 1;
    case SKILL_NULL_DARK: return a.player_null_dark == 1;
    case SKILL_NULL_MAGIC: return a.player_null_magic == 1;
    default: return false;
    }
}

// The score of a skill whose rule reads the battle. Each rule starts from its first value and
// every later condition that holds replaces the value, so the last one that holds decides.
int score_by_state(int id, int ap) {
    const DeckAnalysis& a = analysis;
    const int pl = player.life;
    const int ol = opponent.life;
    const int om = opponent.max_life;
    const int turn = action.turn_count;
    int s = 0;
    // `ap` is the scored row's own AP. An id with no case here keeps 0.
    switch (id) {
    case SKILL_SHOCKWAVE:
        s = ap;
        if (a.player_null_wind) s = 3;
        break;
    case SKILL_FIREBALL:
        // fire_uses grows by one each time an opponent fire action ends (run_opponent_action_end),
        // so after 3 earlier fire uses this reads 10.
        s = action.fire_uses + 7;
        if (a.player_null_fire) s = 2;
        break;
    case SKILL_BUBBLE_ATTACK:
        s = 8;
        // Example: first_slot_fire with opponent_fireblast_count 2 gives 18, but a player null
        // ice, checked after it, still drops the score to 4.
        if (a.first_slot_fire) s = a.opponent_fireblast_count + 16;
        if (a.player_null_ice) s = 4;
        break;
    case SKILL_THUNDER:
        s = 2 * ap;
        // With 4 AP: 8, or 28 when the player has seven stars; a player null electric is checked
        // last and turns either into 2.
        if (a.player_has_seven_stars_ai) s = 7 * ap;
        if (a.player_null_electric) s = 2;
        break;
    case SKILL_ICHIMOKUREN:
        s = turn;
        if (a.player_null_wind) s = 1;
        break;
    case SKILL_SUNSHINE:
        s = ap - 1;
        break;
    case SKILL_MOONLIGHT:
        s = 1;
        if (a.opponent_low_ap_count >= 1 && ol >= 16) s = 12;
        // This line only needs a low-AP row and the player's meteor; it beats the 12 above
        // whatever the opponent's life.
        if (a.opponent_low_ap_count >= 1 && a.player_has_meteor) s = 20;
        break;
    case SKILL_METEOR:
        // Without the player's moonlight, 5 player rows at AP 1 or 2 give 13. The lines below can
        // still replace that with 24, 1 or 3, in that order.
        s = a.player_has_moonlight ? 4 : a.player_ap_1_2_count + 8;
        if (a.player_ap_1_2_count >= 10 && pl >= 21) s = 24;
        if (a.player_ap_below_2_count >= 6 && !a.player_has_moonlight) s = 24;
        if (a.player_null_fire) s = 1;
        if (a.first_slot_fire && a.opponent_bubble_and_blast) s = 3;
        break;
    case SKILL_POISON_SKULL:
        s = pl / 5;
        if (a.player_null_dark) s = 1;
        break;
    case SKILL_ICEBALL:
        s = 2 * action.ice_uses + 1;
        if (a.player_null_ice) s = 1;
        break;
    case SKILL_DARK_MATANGO:
        s = opponent.times_damaged;
        if (a.player_null_dark) s = 1;
        break;
    case SKILL_SALAMANDER:
        s = 3 * opponent.element_count[COUNT_FIRE];
        if (a.player_null_fire) s = 1;
        break;
    case SKILL_CATFISH:
        s = ap;
        if (a.player_null_electric) s = 0;
        break;
    case SKILL_MAGE_HEART:
        s = 1;
        // check_boost runs on each row just before that row is scored. So a Shockwave or Catfish
        // in a lower row may already have zeroed ai_ap_boost_score for this choice, while one in a
        // higher row only takes effect at the next choice. Either low life still forces 1.
        if (a.opponent_ap_attack_count >= 1) s = ai.ai_ap_boost_score;
        if (ol < 20) s = 1;
        if (pl < 20) s = 1;
        break;
    case SKILL_INFERNO:
        s = 1;
        // 19 only when the player cannot nullify fire and either the opponent holds a fire
        // nullifier or the player is below 18 life.
        if (!a.player_null_fire && (a.opponent_null_fire || pl < 18)) s = 19;
        break;
    case SKILL_LIGHTNING:
        s = 3 * opponent.element_count[COUNT_ELECTRIC];
        if (a.player_null_electric) s = 1;
        break;
    case SKILL_CORAL_CROWN:
        // Wanted only while the opponent leads in life and is under 88; otherwise 0, which
        // after_rules keeps.
        s = (ol > pl && ol < 88) ? 14 : 0;
        break;
    case SKILL_BLIZZARD_SWORD:
        // 0 whenever the opponent is not behind in life, so this skill is only scored when losing.
        if (ol >= pl)
            s = 0;
        else
            s = a.player_null_ice ? 1 : 13;
        break;
    case SKILL_SHUFFLE:
        s = 1;
        if (a.first_slot_dark) s = 16;
        break;
    case SKILL_REVOLVING_LANTERN:
        s = 1;
        // slots[9] is the tenth slot: the opponent wants the swap while its own tenth slot holds
        // the Trojan and the player's does not.
        if (opponent.slots[9] == SKILL_TROJAN_HORSE && player.slots[9] != SKILL_TROJAN_HORSE) s = 41;
        if (a.judgement_vs_dark10) s = 41;
        break;
    case SKILL_EVIL_WORM:
        s = a.first_slot_dark ? 6 : 21;
        if (a.player_null_dark) s = 3;
        break;
    case SKILL_JUDGEMENT:
        s = 5 * player.element_count[COUNT_DARK];
        if (a.player_null_light) s = 1;
        break;
    case SKILL_LIFE_DRAIN:
        s = 6;
        if (ol < 93) s = 11;
        if (a.player_null_dark) s = 3;
        break;
    case SKILL_OBLIVION_ELIXIR:
        s = 4;
        if (ol < 50 && ol < om - 18) s = 20;
        if (pl < 18) s = 2;
        break;
    case SKILL_MONSTER_FISH:
        s = 2 * player.element_count[COUNT_FIRE] + 7;
        if (a.player_null_ice) s = 1;
        break;
    case SKILL_FIRE_WHEEL:
        s = action.ice_uses + 7;
        if (a.player_null_fire) s = 1;
        break;
    case SKILL_THUNDER_SWORD:
        if (ol >= pl)
            s = 0;
        else
            s = a.player_null_electric ? 3 : 14;
        break;
    case SKILL_FIRE_BLAST:
        s = 9;
        if (a.opponent_bubble_count >= 1) s = 15;
        if (a.player_null_fire) s = 1;
        break;
    case SKILL_FLASH_BEAT: {
        const int electric = player.element_count[COUNT_ELECTRIC];
        s = 5;
        if (electric >= 1) s = 13;
        if (electric >= 2) s = 16;
        if (electric >= 3) s = 21;
        if (a.player_null_light) s = 1;
        break;
    }
    case SKILL_STAR_PIECE:
        s = 6;
        if (ol < 40) s = 2 * ap;
        // Example: 3 AP, life 30 of 60, turn 5. The ol<40 rule gives 6, then 9+30<60 replaces it
        // with 9.
        if (3 * ap + ol < om && turn >= 5 && ol < 42) s = 3 * ap;
        break;
    case SKILL_SAGES_STONE: {
        const int h = 3 * opponent.element_count[COUNT_LIGHT];
        s = 2;
        // Example: 3 light skills give h 9. At life 50 of 80, 59<80 sets 9, and the next line also
        // gives 9.
        if (h + ol < om) s = h;
        if (h + ol < om + 20 && ol < 60) s = h;
        if (h + ol < om + 20 && pl < 12) s = 8;
        break;
    }
    case SKILL_OBLIVION_BULLET:
        s = 8;
        if (pl < 18 && !a.player_has_lifeline_ai) s = 15;
        if (a.player_null_magic) s = 1;
        break;
    case SKILL_SOUL_STEAL:
        s = 1;
        if (pl < 2) s = 50;
        break;
    case SKILL_WIND_GOD_CLOTH:
        s = 0;
        // Scores only on odd turns (odd_turn 1); the drum below takes the other turns, so the two
        // never score on the same turn.
        if (action.odd_turn == 1) s = a.player_null_wind ? 3 : 12;
        break;
    case SKILL_THUNDER_GOD_DRUM:
        s = 0;
        if (action.odd_turn == 0) s = a.player_null_electric ? 3 : 12;
        break;
    case SKILL_MEGATON_HAMMER:
        s = 3;
        if (player.slots[9] != NO_SKILL) s = 18;
        if (a.player_null_physical) s = 2;
        break;
    case SKILL_DRAGON_BREATH:
        s = 2;
        if (ol + 16 < om) s = 16;
        if (pl < 17 && om >= 17 && !a.player_has_lifeline_ai) s = 21;
        if (a.player_null_fire) s = 1;
        if (a.player_has_seven_stars_ai) s = 7;
        break;
    case SKILL_MATRYOSHKA:
        // Later lines overwrite earlier ones, so the bubble-and-blast pairs (18) beat even the 27
        // for having no unnullified skill left.
        s = 2 * a.player_auto_count + 2;
        if (a.nullified_count >= 1) s = 13;
        if (a.nullified_count >= 2) s = 14;
        if (a.player_null_fire && a.player_has_inferno) s = 24;
        if (a.player_null_light && player.element_count[COUNT_ELECTRIC] >= 3 && a.opponent_has_flashbeat) s = 24;
        if (a.unnullified_count == 0) s = 27;
        if (a.opponent_bubble_and_blast && a.player_null_fire) s = 18;
        if (a.opponent_bubble_and_blast && a.player_null_ice) s = 18;
        break;
    case SKILL_DISPEL:
        s = 2 * a.player_auto_count + 1;
        if (a.nullified_count >= 1) s = 13;
        if (a.nullified_count >= 2) s = 14;
        if (a.player_has_seven_stars_ai) s = 22;
        if (a.player_null_fire && a.player_has_inferno) s = 24;
        if (a.player_null_light && player.element_count[COUNT_ELECTRIC] >= 3 && a.opponent_has_flashbeat) s = 24;
        if (a.unnullified_count == 0) s = 27;
        if (a.opponent_bubble_and_blast && a.player_null_fire) s = 17;
        if (a.opponent_bubble_and_blast && a.player_null_ice) s = 17;
        break;
    case SKILL_TWILIGHT_ORB:
        // The strongest AP attack of the player is the base. Early turns and big AP sums override
        // it, and the AP-sum rule comes last: a sum of 16 gives 26.
        s = a.player_ap_attack_max;
        if (pl < 10) s = 2;
        if (!a.player_has_moonlight && !a.player_null_fire && a.player_meteor_count < 2 && turn < 2) s = 24;
        if (a.player_high_ap_count >= 3 && turn < 4) s = 20;
        if (a.player_big_ap_sum >= 16) s = a.player_big_ap_sum + 10;
        break;
    case SKILL_SALVAGE:
        s = 3;
        // Only while the opponent's tenth slot is empty and the last destroyed skill was an
        // oblivion elixir or bullet, the two skills a salvage can get back.
        if (opponent.slots[9] == NO_SKILL && (action.last_destroyed_skill == SKILL_OBLIVION_ELIXIR ||
                                          action.last_destroyed_skill == SKILL_OBLIVION_BULLET))
            s = 15;
        break;
    default:
        break;
    }
    return s;
}

int skill_score(int id, int ap) {
    // An id outside 0..LAST_SKILL_ID takes row 0, a plain 0, so it never reaches score_by_state.
    const FixedScore& rule = fixed_score_table[id >= 0 && id <= LAST_SKILL_ID ? id : 0];
    if (rule.by_state) return score_by_state(id, ap);
    // A fixed row falls to score_then only while the player holds its named nullifier. Example:
    // row 13 gives 10, or 2 against a null physical.
    if (rule.player_holds != NO_SKILL && player_nullifies(rule.player_holds)) return rule.score_then;
    return rule.score;
}

// The rules every row passes after its own: the sacrifices rate high beside a salvage or a
// Trojan, a row without AP is worth nothing, and a sealed element is not used.
int after_rules(int id, int ap, int s) {
    const DeckAnalysis& a = analysis;
    const int ol = opponent.life;
    // These lines run in order: the Trojan rules come after the salvage rules and win when the
    // opponent has both. The AP and seal checks run last, so they zero even those boosted scores.
    if (ap >= 1 && id == SKILL_OBLIVION_ELIXIR && a.opponent_has_salvage && ol < 74) s = 18;
    if (ap >= 1 && id == SKILL_OBLIVION_BULLET && a.opponent_has_salvage) s = a.player_null_magic ? 1 : 15;
    if (ap >= 1 && id == SKILL_OBLIVION_ELIXIR && a.opponent_has_trojan && ol < 84) s = 25;
    if (ap >= 1 && id == SKILL_OBLIVION_BULLET && a.opponent_has_trojan) s = 24;
    if (ap < 1) s = 0;
    // A sealed element zeroes its skills whatever they scored, so a sealed row can only be picked
    // in a tie at 0.
    if (opponent.fire_sealed == 1 && in_element_set(ELEMENT_FIRE, id)) s = 0;
    if (opponent.ice_sealed == 1 && in_element_set(ELEMENT_ICE, id)) s = 0;
    return s;
}

// A 1 or 26 with more AP than the boost score outbids 28 for good: the boost is dropped for the
// rest of the battle.
void check_boost(int row) {
    const int id = opponent.slots[row];
    // Zeroing is permanent for the battle because ai_ap_boost_score is never restored here. Equal
    // AP leaves the boost.
    if ((id == SKILL_SHOCKWAVE || id == SKILL_CATFISH) && opponent.ap[row] > ai.ai_ap_boost_score) ai.ai_ap_boost_score = 0;
}

void decide() {
    // Acting is the default outcome; the two pass checks at the end may overwrite this phase.
    action.battle_phase = PHASE_OPPONENT_ACT;
    action.phase_timer = 0;
    action.opponent_choice = 0;
    for (int r = 0; r < AI_ROW_COUNT; ++r) {
        ai.ai_score[r] = 0;
        check_boost(r);
        ai.ai_score[r] = score_opponent_row(r);
    }
    for (int r = 0; r < AI_ROW_COUNT; ++r) {
        // A row keeps its mark when no row scores strictly higher, so every row tied for the top
        // stays marked.
        ai.ai_best_mark[r] = 1;
        for (int q = 0; q < AI_ROW_COUNT; ++q)
            if (ai.ai_score[r] < ai.ai_score[q]) ai.ai_best_mark[r] = 0;
    }
    // a tie goes to the higher row
    for (int r = 0; r < AI_ROW_COUNT; ++r)
        if (ai.ai_best_mark[r] == 1) action.opponent_choice = r;
    // Example: rows 2 and 7 both score 15. Both are marked, the last pass leaves 7, and slot 7's
    // skill becomes current.
    action.current_skill = opponent.slots[action.opponent_choice];
    // after_rules gives rows without AP 0, so this only triggers when the best score is 0 and the
    // last zero row has no AP.
    if (opponent.ap[action.opponent_choice] < 1) action.battle_phase = PHASE_OPPONENT_TURN_END;
    ai.ai_zero_score_count = 0;
    for (int r = 0; r < AI_ROW_COUNT; ++r)
        if (ai.ai_score[r] == 0) ai.ai_zero_score_count += 1;
    // All ten rows at 0 means a pass even when the picked row still has AP.
    if (ai.ai_zero_score_count == AI_ROW_COUNT) action.battle_phase = PHASE_OPPONENT_TURN_END;
}

}  // namespace

int score_opponent_row(int row) {
    const int id = opponent.slots[row];
    const int ap = opponent.ap[row];
    // The skill's own rule runs first; after_rules may then replace its result.
    return after_rules(id, ap, skill_score(id, ap));
}

void choose_opponent_command() {
    if (action.battle_phase != PHASE_OPPONENT_THINK) return;
    // the seals the opponent's 41 and 42 put on the player last one player turn
    player.fire_sealed = 0;
    player.ice_sealed = 0;
    action.phase_timer += 1;
    if (action.phase_timer >= spark_hidden_from) effects.hit_spark_x = -100;
    // decide leaves phase 10, so it runs once per thinking phase, on the frame the timer reaches
    // 51.
    if (action.phase_timer >= think_frames) decide();
}
