// The bookkeeping that runs in every battle frame, whatever the phase.
#include "battle_update.h"

#include "assets.h"
#include "battle_state.h"
#include "kit.h"
#include "skill_ids.h"
#include "skills.h"
#include "state.h"

namespace {

// element_count index -> the element whose set it counts (index 5 counts nothing).
constexpr int counted_element[ELEMENT_COUNT_LEN] = {
    ELEMENT_FIRE, ELEMENT_ELECTRIC, ELEMENT_DARK,     ELEMENT_WIND,  ELEMENT_LIGHT,
    ELEMENT_NONE, ELEMENT_ICE,      ELEMENT_PHYSICAL, ELEMENT_MAGIC,
};

// Matches three skill ids. analyse_decks tests the player's first slot and each side's tenth slot
// with it.
bool is_dark_opener(int id) { return id == SKILL_POISON_SKULL || id == SKILL_DARK_MATANGO || id == SKILL_EVIL_WORM; }

// The player's nullifier flag for an element_count index.
int player_nullifies(int index) {
    // Reads the flags as the last scan_holders call left them. COUNT_UNUSED and any other index
    // return 0, so such an index never counts as nullified.
    switch (index) {
    case COUNT_PHYSICAL: return analysis.player_null_physical;
    case COUNT_FIRE: return analysis.player_null_fire;
    case COUNT_ICE: return analysis.player_null_ice;
    case COUNT_ELECTRIC: return analysis.player_null_electric;
    case COUNT_WIND: return analysis.player_null_wind;
    case COUNT_LIGHT: return analysis.player_null_light;
    case COUNT_DARK: return analysis.player_null_dark;
    case COUNT_MAGIC: return analysis.player_null_magic;
    default: return 0;
    }
}

// 17-23, 36 and 63 are held at AP 9; 33, 50, 54 and 61 keep theirs.
bool has_fixed_ap(int id) {
    return (id >= SKILL_NULL_PHYSICAL && id <= SKILL_NULL_DARK) || id == SKILL_TROJAN_HORSE || id == SKILL_NULL_MAGIC;
}

// Here slot is the skill id that a slot holds, as analyse_decks passes it. A skill in several
// element sets adds 1 to each matching index. The ELEMENT_NONE entry is skipped, so index 5 stays
// 0.
void count_elements(Side& side, int slot) {
    for (int k = 0; k < ELEMENT_COUNT_LEN; ++k)
        if (counted_element[k] != ELEMENT_NONE && in_element_set(counted_element[k], slot))
            side.element_count[k] += 1;
}

// A counter below SNAKE_COUNTING is left alone. From SNAKE_COUNTING on it rises by 1 per call.
// When it reaches SNAKE_HEAL while the side has life, the side gains 1 life, the popup moves to
// the figure, the heal sound plays and the counter returns to SNAKE_IDLE. max_life is not checked
// here.
void advance_snake_heart(Side& side, int figure_x, int figure_y, int& popup_x, int& popup_y) {
    if (side.snake_heart >= SNAKE_COUNTING) side.snake_heart += 1;
    if (side.snake_heart >= SNAKE_HEAL && side.life >= 1) {
        side.life += 1;
        popup_x = figure_x;
        popup_y = figure_y;
        StartSound(heal_sound, PLAY_BACK, 1);
        side.snake_heart = SNAKE_IDLE;
    }
    // A side at 0 life drops any pending heal, so the count starts over only after a new trigger.
    if (side.life < 1) side.snake_heart = SNAKE_IDLE;
}

}  // namespace

// Does nothing until electric_purge is set. Then every slot of both sides whose skill is in the
// electric set is emptied and marked. Clearing the request at the end makes the purge run once per
// trigger.
void purge_electric_skills() {
    if (action.electric_purge == PURGE_NONE) return;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        Side* const sides[2] = {&player, &opponent};
        for (Side* side : sides) {
            if (in_element_set(ELEMENT_ELECTRIC, side->slots[i])) {
                side->slots[i] = NO_SKILL;
                // i + 1 keeps the mark at 1 or more even for the first slot, which
                // age_changed_marks needs in order to notice it.
                side->changed_marks[i] = i + 1;
            }
        }
    }
    // Any request other than PURGE_BY_PLAYER leads to the opponent's wait.
    action.battle_phase =
        action.electric_purge == PURGE_BY_PLAYER ? PHASE_PURGE_WAIT_PLAYER : PHASE_PURGE_WAIT_OPPONENT;
    action.phase_timer = 0;
    action.electric_purge = PURGE_NONE;
}

void advance_snake_hearts() {
    advance_snake_heart(player, player_x, player_y, effects.player_regen_popup_x,
                        effects.player_regen_popup_y);
    advance_snake_heart(opponent, opponent_x, opponent_y, effects.opponent_regen_popup_x,
                        effects.opponent_regen_popup_y);
}

// All flags are zeroed first, so a skill removed since the last call loses its flag here.
void scan_holders() {
    DeckAnalysis& a = analysis;
    a.player_null_physical = a.player_null_fire = a.player_null_ice = a.player_null_electric = 0;
    a.player_null_wind = a.player_null_light = a.player_null_dark = a.player_null_magic = 0;
    a.player_has_inferno = a.player_has_seven_stars_ai = a.opponent_null_fire = 0;
    player.has_lifeline = opponent.has_lifeline = 0;
    a.player_ap_attack_max = a.opponent_null_electric = a.opponent_null_wind = 0;

    // The opponent's wind and electric nullifiers are found in a separate pass so the AP test
    // below sees them for every slot, not only for earlier ones.
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (opponent.slots[i] == SKILL_NULL_ELECTRIC) a.opponent_null_electric = 1;
        if (opponent.slots[i] == SKILL_NULL_WIND) a.opponent_null_wind = 1;
    }
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const int o = opponent.slots[i];
        if (o == SKILL_NULL_FIRE) a.opponent_null_fire = 1;
        if (o == SKILL_LIFELINE) opponent.has_lifeline = 1;
        const int p = player.slots[i];
        switch (p) {
        case SKILL_NULL_PHYSICAL: a.player_null_physical = 1; break;
        case SKILL_NULL_MAGIC: a.player_null_magic = 1; break;
        case SKILL_NULL_FIRE: a.player_null_fire = 1; break;
        case SKILL_NULL_ICE: a.player_null_ice = 1; break;
        case SKILL_NULL_ELECTRIC: a.player_null_electric = 1; break;
        case SKILL_NULL_WIND: a.player_null_wind = 1; break;
        case SKILL_NULL_LIGHT: a.player_null_light = 1; break;
        case SKILL_NULL_DARK: a.player_null_dark = 1; break;
        case SKILL_SEVEN_STARS: a.player_has_seven_stars_ai = 1; break;
        case SKILL_INFERNO: a.player_has_inferno = 1; break;
        case SKILL_LIFELINE: player.has_lifeline = 1; break;
        default: break;
        }
        // Shockwave counts only if the opponent lacks the wind nullifier, Catfish only if it lacks
        // the electric one, and Sunshine always. Example: Shockwave at AP 7 and Catfish at AP 12
        // against an opponent holding the electric nullifier give a maximum of 7.
        const bool counts = (p == SKILL_SHOCKWAVE && a.opponent_null_wind == 0) || p == SKILL_SUNSHINE ||
                            (p == SKILL_CATFISH && a.opponent_null_electric == 0);
        if (counts && player.ap[i] > a.player_ap_attack_max) a.player_ap_attack_max = player.ap[i];
    }
    // Runs after the maximum is complete, so any Meteor with AP 1 or more zeroes it, wherever it
    // sits.
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (player.slots[i] == SKILL_METEOR && player.ap[i] >= 1) a.player_ap_attack_max = 0;
}

// Life is capped before the lower bounds are applied. Example: life 5 with max_life -3 becomes -3,
// then 0, and max_life becomes 0.
void clamp_life(Side& side) {
    if (side.life > side.max_life) side.life = side.max_life;
    if (side.life < 1) side.life = 0;
    if (side.max_life < 1) side.max_life = 0;
}

void clamp_lives() {
    clamp_life(player);
    clamp_life(opponent);
}

void analyse_decks() {
    DeckAnalysis& a = analysis;
    for (int k = 0; k < ELEMENT_COUNT_LEN; ++k) player.element_count[k] = opponent.element_count[k] = 0;
    // Starts at 10 and loses 1 per empty player slot, so it counts filled slots wherever the gaps
    // are.
    a.filled_slot_count = 10;
    a.first_slot_dark = a.slot10_dark_side = a.judgement_vs_dark10 = a.first_slot_fire = 0;
    a.player_has_moonlight = a.player_has_tempest = a.player_has_meteor = 0;
    a.player_has_lifeline_ai = a.player_meteor_count = 0;
    a.opponent_has_flashbeat = a.opponent_has_bubble = a.opponent_has_salvage = 0;
    a.opponent_has_trojan = a.opponent_bubble_count = a.opponent_fireblast_count = 0;
    a.opponent_bubble_and_blast = a.opponent_ap_attack_count = a.player_high_ap_count = 0;
    a.player_big_ap_sum = a.player_auto_count = 0;
    a.unnullified_count = a.nullified_count = a.opponent_low_ap_count = 0;

    a.first_slot_dark = is_dark_opener(player.slots[0]) ? 1 : 0;
    const int p9 = player.slots[9];
    const int o9 = opponent.slots[9];
    // The player's tenth slot wins. The opponent's is checked only when the player's gives 0, so
    // the value is 0, 1 or 2.
    if (is_dark_opener(p9) || p9 == SKILL_TROJAN_HORSE) a.slot10_dark_side = 1;
    if (a.slot10_dark_side == 0 && (is_dark_opener(o9) || o9 == SKILL_TROJAN_HORSE)) a.slot10_dark_side = 2;
    a.first_slot_fire = in_element_set(ELEMENT_FIRE, player.slots[0]) ? 1 : 0;

    for (int i = 0; i < SLOT_COUNT; ++i) {
        const int p = player.slots[i];
        const int o = opponent.slots[i];
        if (p == NO_SKILL) a.filled_slot_count -= 1;
        count_elements(player, p);
        count_elements(opponent, o);

        if (p == SKILL_MOONLIGHT) a.player_has_moonlight = 1;
        if (p == SKILL_TEMPEST) a.player_has_tempest = 1;
        if (p == SKILL_METEOR) {
            a.player_has_meteor = 1;
            a.player_meteor_count += 1;
        }
        if (p == SKILL_LIFELINE) a.player_has_lifeline_ai = 1;
        // Relies on slot10_dark_side having been settled before the loop.
        if (o == SKILL_JUDGEMENT && a.slot10_dark_side == 2) a.judgement_vs_dark10 = 1;
        if (o == SKILL_FLASH_BEAT) a.opponent_has_flashbeat = 1;
        if (o == SKILL_BUBBLE_ATTACK) {
            a.opponent_has_bubble = 1;
            a.opponent_bubble_count += 1;
        }
        if (o == SKILL_FIRE_BLAST) a.opponent_fireblast_count += 1;
        if (o == SKILL_SALVAGE) a.opponent_has_salvage = 1;
        if (o == SKILL_SHOCKWAVE || o == SKILL_SUNSHINE || o == SKILL_CATFISH) a.opponent_ap_attack_count += 1;
        if ((p == SKILL_STAR_PIECE || p == SKILL_THUNDER) && player.ap[i] >= 9) a.player_high_ap_count += 1;

        // Reads the AP before the fixed-AP step below. Example: a fixed-AP skill at AP 20 adds 20
        // here and is then set to 9.
        if (player.ap[i] >= 16) a.player_big_ap_sum += player.ap[i];

        if (has_fixed_ap(p)) {
            player.ap[i] = 9;
            a.player_auto_count += 1;
        }
        if (has_fixed_ap(o)) opponent.ap[i] = 9;

        // Both counts only grow, so this ends as 1 exactly when the opponent holds a Bubble Attack
        // and a Fire Blast anywhere.
        if (a.opponent_has_bubble >= 1 && a.opponent_fireblast_count >= 1)
            a.opponent_bubble_and_blast = 1;
        if (o == SKILL_TROJAN_HORSE) a.opponent_has_trojan = 1;
    }

    // Counts element kinds, not copies. Example: opponent fire ×2 and ice ×1 with only the
    // player's fire nullifier gives nullified 1 and unnullified 1.
    for (int k = 0; k < ELEMENT_COUNT_LEN; ++k) {
        if (k == COUNT_UNUSED || opponent.element_count[k] < 1) continue;
        if (player_nullifies(k))
            a.nullified_count += 1;
        else
            a.unnullified_count += 1;
    }

    for (int i = 0; i < SLOT_COUNT; ++i) {
        const int o = opponent.slots[i];
        // Runs after the fixed-AP step, so the opponent's fixed-AP skills sit at 9 and never count
        // as low.
        if (o != NO_SKILL && o != SKILL_THUNDER && o != SKILL_STAR_PIECE && opponent.ap[i] < 2) a.opponent_low_ap_count += 1;
    }

    player.has_seven_stars = side_holds(player, SKILL_SEVEN_STARS) ? 1 : 0;
    opponent.has_seven_stars = side_holds(opponent, SKILL_SEVEN_STARS) ? 1 : 0;
}

// The shown flag is rebuilt on each call. The timer advances only while some mark shows and keeps
// its value otherwise. At 26 every mark of both sides clears and the timer restarts.
void age_changed_marks() {
    effects.changed_mark_shown = 0;
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (player.changed_marks[i] >= 1 || opponent.changed_marks[i] >= 1)
            effects.changed_mark_shown = 1;
    if (effects.changed_mark_shown == 1) effects.changed_mark_timer += 1;
    if (effects.changed_mark_timer >= 26) {
        effects.changed_mark_timer = 0;
        for (int i = 0; i < SLOT_COUNT; ++i) player.changed_marks[i] = opponent.changed_marks[i] = 0;
    }
}

// The counts skip empty player slots and read the AP before capping. AP 1 adds to both counts, and
// AP 0 or below adds only to the below-2 count.
void cap_ap() {
    analysis.player_ap_1_2_count = 0;
    analysis.player_ap_below_2_count = 0;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (player.slots[i] == NO_SKILL) continue;
        if (player.ap[i] == 1 || player.ap[i] == 2) analysis.player_ap_1_2_count += 1;
        if (player.ap[i] < 2) analysis.player_ap_below_2_count += 1;
    }
    for (int i = 0; i < SLOT_COUNT; ++i) {
        // Only the top is capped, and empty slots are capped too.
        if (player.ap[i] >= 100) player.ap[i] = 99;
        if (opponent.ap[i] >= 100) opponent.ap[i] = 99;
    }
}
