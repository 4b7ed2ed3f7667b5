// The command-list effects of both sides. Each handler acts only in its own phase; the player's
// phases hand the turn on to the player's turn end, the opponent's to the opponent's.
#include "battle_list_effects.h"

#include "assets.h"
#include "battle_state.h"
#include "kit.h"
#include "skill_ids.h"
#include "skills.h"
#include "state.h"

namespace {

constexpr int short_effect_frames = 21;  // shuffle, AP doubling, the matryoshka's wait
constexpr int long_effect_frames = 51;   // salvage, dispel, matryoshka, all AP 2
constexpr int swap_frames = 50;
constexpr int swap_bar_step = 12;
constexpr int swap_bar_end = opponent_list_dx;  // 480: the bars meet the other list's x
constexpr int swap_bar_parked = -200;           // off the lists between swaps
constexpr int salvage_ap = 9;
constexpr int ap_doubled_cap = 100;  // shown as 99 once cap_ap has run

constexpr int shuffle_glyph_tile = 43;
constexpr int dispel_spark_tile = 65;
constexpr int shuffle_glyph_blend = 180;
constexpr int dispel_card_x = 280;
constexpr int dispel_card_y = 120;


void play_effect_sound() { StartSound(effect_sound, PLAY_BACK, 1); }

void end_phase(int next) {
    // Zeroing the timer lets the next phase's handler recognise its first frame, where the
    // handlers do their one-time work at phase_timer 0.
    action.phase_timer = 0;
    action.battle_phase = next;
}

// Stores i + 1, so the mark is nonzero even for slot 0.
void mark_changed(Side& side, int i) { side.changed_marks[i] = i + 1; }

void exchange_slots(Side& a, int i, Side& b, int j) {
    // The id and its AP move together; with the same side and i == j nothing changes.
    const int id = a.slots[i];
    const int ap = a.ap[i];
    a.slots[i] = b.slots[j];
    a.ap[i] = b.ap[j];
    b.slots[j] = id;
    b.ap[j] = ap;
}

// The opponent's chosen slot pays for its 34 and 35. A choice off the list pays nothing, and an
// AP already at 0 stays there.
void pay_opponent_choice() {
    const int c = action.opponent_choice;
    if (c < 0 || c >= SLOT_COUNT) return;
    if (opponent.ap[c] > 0) opponent.ap[c] -= 1;
}

void advance_centre_sprite() {
    // Cycles 0, 1, 2 for draw_centre_object's variant table; a start of -2 gives -1 % 3 = -1 in
    // C++, which the next line resets to 0.
    effects.centre_sprite_variant = (effects.centre_sprite_variant + 1) % 3;
    if (effects.centre_sprite_variant < 0) effects.centre_sprite_variant = 0;
}

// Nine steps, not ten: slot 9 moves only as some step's partner.
void shuffle_slots(Side& side) {
    for (int i = 0; i < SLOT_COUNT - 1; ++i) exchange_slots(side, i, side, RandomUpTo(SLOT_COUNT - 1));
}

void run_shuffle(int phase, Side& target, int figure_x, int figure_y, bool opponent_pays, int next) {
    // Each handler checks its own phase first, so all of them can be called every frame and only
    // the one matching battle_phase acts.
    if (action.battle_phase != phase) return;
    action.phase_timer += 1;
    effects.effect_angle = static_cast<int>(0.0174532924 - 24.0 * clocks.spin_angle);
    SetBlendMode(BLEND_ADD, shuffle_glyph_blend);
    DrawImageRotated(figure_x + 25, figure_y - 45, 1.0, effects.effect_angle,
                     d_tile(shuffle_glyph_tile + clocks.anim_phase2), 1);
    SetBlendMode(BLEND_NONE, 0);
    // The glyph spins for 20 calls; on the 21st (timer 21) the list is shuffled once, paid for,
    // sounded and the phase ended.
    if (action.phase_timer < short_effect_frames) return;
    shuffle_slots(target);
    if (opponent_pays) pay_opponent_choice();
    play_effect_sound();
    end_phase(next);
}

void run_swap(int phase, bool opponent_pays, int next) {
    if (action.battle_phase != phase) return;
    CommandList& list = command_list;
    // First frame: the bars start at opposite ends, the opponent's tenth skill is copied into
    // swap_view, and the opponent pays if it cast the swap.
    if (action.phase_timer == 0) {
        action.phase_timer = 1;
        list.swap_bar_player_x = 0;
        list.swap_bar_opponent_x = swap_bar_end;
        list.swap_view[9] = opponent.slots[9];
        if (opponent_pays) pay_opponent_choice();
        play_effect_sound();
    }
    // The bars close 12 pixels a frame and are clamped, so the player's bar reaches 480 after 40
    // frames and waits there.
    list.swap_bar_player_x += swap_bar_step;
    if (list.swap_bar_player_x > swap_bar_end) list.swap_bar_player_x = swap_bar_end;
    list.swap_bar_opponent_x -= swap_bar_step;
    if (list.swap_bar_opponent_x < 0) list.swap_bar_opponent_x = 0;
    action.phase_timer += 1;
    // The timer starts at 1 and gains one each call, so the exchange happens on the 50th call,
    // when it reaches 51.
    if (action.phase_timer <= swap_frames) return;
    // Index 9 is each side's tenth slot; its skill and AP trade places.
    exchange_slots(player, 9, opponent, 9);
    // Both bars are parked off the lists until the next swap.
    list.swap_bar_player_x = swap_bar_parked;
    list.swap_bar_opponent_x = swap_bar_parked;
    end_phase(next);
}

void run_salvage(int phase, int next) {
    if (action.battle_phase != phase) return;
    if (action.phase_timer == 0) {
        play_effect_sound();
        // whatever wrote it, a slot only ever receives a skill id
        const int last = action.last_destroyed_skill;
        const int id = (last >= 0 && last <= LAST_SKILL_ID) ? last : NO_SKILL;
        // Every empty slot of both sides, player before opponent at each index, gets the salvaged
        // id at AP 9 and a change mark; with no empty slot nothing changes.
        for (int i = 0; i < SLOT_COUNT; ++i) {
            Side* const sides[2] = {&player, &opponent};
            for (Side* side : sides) {
                if (side->slots[i] != NO_SKILL) continue;
                side->slots[i] = id;
                side->ap[i] = salvage_ap;
                mark_changed(*side, i);
            }
        }
    }
    action.phase_timer += 1;
    // The phase lasts 51 calls, ending when the timer reaches 51.
    if (action.phase_timer >= long_effect_frames) end_phase(next);
}

// The search order is stirred by every dispel and kept, so it drifts over the battle.
void stir_dispel_order() {
    int* const order = effects.dispel_order;
    // Each of the first nine entries trades with a random one, so the order stays a rearrangement
    // of the same entries.
    for (int i = 0; i < SLOT_COUNT - 1; ++i) {
        const int j = RandomUpTo(SLOT_COUNT - 1);
        const int k = order[i];
        order[i] = order[j];
        order[j] = k;
    }
}

void dispel_one(Side& target) {
    effects.dispel_found = 0;
    // Walks the order and removes the first auto ability it reaches; entries outside the slot
    // range are passed over.
    for (int k = 0; k < SLOT_COUNT; ++k) {
        const int r = effects.dispel_order[k];
        if (r < 0 || r >= SLOT_COUNT || !is_auto_ability(target.slots[r])) continue;
        // Recorded so a later salvage can put this skill back into empty slots, and so the card
        // below can show it.
        action.last_destroyed_skill = target.slots[r];
        target.slots[r] = NO_SKILL;
        mark_changed(target, r);
        // With no auto ability found, dispel_found stays 0 and run_dispel draws no fading card.
        effects.dispel_found = 1;
        return;
    }
}

void run_dispel(int phase, Side& target, int next) {
    if (action.battle_phase != phase) return;
    if (action.phase_timer == 0) {
        play_effect_sound();
        advance_centre_sprite();
        stir_dispel_order();
        dispel_one(target);
    }
    action.phase_timer += 1;
    // The lift falls by one each frame; draw_centre_object adds it to the matryoshka top's y, so
    // that piece rises a pixel a frame.
    effects.centre_sprite_lift -= 1;
    if (effects.dispel_found == 1) {
        // left in force: the next drawing step sets its own mode
        const int fade = 255 - 4 * action.phase_timer;
        SetBlendMode(BLEND_ALPHA, fade < 1 ? 1 : fade);
        DrawImage(dispel_card_x, dispel_card_y, b_tile(action.last_destroyed_skill), 1);
    }
    if (action.phase_timer < long_effect_frames) return;
    // Blending is switched off only once the card is done.
    SetBlendMode(BLEND_NONE, 0);
    end_phase(next);
}

void draw_dispel_sparks(int phase, int figure_x, int figure_y) {
    if (action.battle_phase != phase) return;
    const int t = action.phase_timer;
    const GraphicHandle spark = d_tile(dispel_spark_tile);
    const int x = figure_x - 25;
    // Bright for the first 39 frames, faint after; one spark stays on the figure, one rises a
    // pixel a frame, and two more trail it by 15 and 30 pixels once the timer reaches those
    // values.
    SetBlendMode(BLEND_ADD, t < 40 ? 200 : 50);
    DrawImage(x, figure_y, spark, 1);
    DrawImage(x, figure_y - t, spark, 1);
    if (t >= 15) DrawImage(x, figure_y - t + 15, spark, 1);
    if (t >= 30) DrawImage(x, figure_y - t + 30, spark, 1);
    SetBlendMode(BLEND_NONE, 0);
}

void run_matryoshka(int phase, int next) {
    if (action.battle_phase != phase) return;
    if (action.phase_timer == 0) {
        play_effect_sound();
        advance_centre_sprite();
        Side* const sides[2] = {&player, &opponent};
        for (Side* side : sides) {
            for (int i = 0; i < SLOT_COUNT; ++i) {
                // Every auto ability on both sides becomes a matryoshka; other skills and all APs
                // are left as they were.
                if (!is_auto_ability(side->slots[i])) continue;
                side->slots[i] = SKILL_MATRYOSHKA;
                mark_changed(*side, i);
            }
        }
    }
    action.phase_timer += 1;
    effects.centre_sprite_lift -= 1;
    // Ends into a wait phase rather than the turn end, so the turn end comes 21 frames later.
    if (action.phase_timer >= long_effect_frames) end_phase(next);
}

void run_wait(int phase, int next) {
    if (action.battle_phase != phase) return;
    action.phase_timer += 1;
    if (action.phase_timer >= short_effect_frames) end_phase(next);
}

// Every AP becomes 2 whatever it was.
int ap_two(int) { return 2; }
// Written so that no AP can overflow on the way to the cap.
int ap_doubled(int ap) { return ap >= ap_doubled_cap / 2 ? ap_doubled_cap : 2 * ap; }

void run_ap_change(int phase, int (*rule)(int), int frames, int next) {
    if (action.battle_phase != phase) return;
    if (action.phase_timer == 0) {
        play_effect_sound();
        Side* const sides[2] = {&player, &opponent};
        for (Side* side : sides) {
            for (int i = 0; i < SLOT_COUNT; ++i) {
                // Every slot of both sides is rewritten and marked, even one the rule leaves
                // unchanged; with ap_doubled 30 becomes 60, and 50 or more becomes 100.
                side->ap[i] = rule(side->ap[i]);
                mark_changed(*side, i);
            }
        }
    }
    action.phase_timer += 1;
    if (action.phase_timer >= frames) end_phase(next);
}

}  // namespace

void run_list_effects_first() {
    // The player's effects hand on to the player's turn end, the opponent's to the opponent's.
    const int mine = PHASE_PLAYER_TURN_END;
    const int theirs = PHASE_OPPONENT_TURN_END;
    run_shuffle(PHASE_PLAYER_SHUFFLE_OWN, player, player_x, player_y, false, mine);
    run_shuffle(PHASE_PLAYER_SHUFFLE_OPPONENT, opponent, opponent_x, opponent_y, false, mine);
    // Salvage and dispel serve both sides in this pass; each dispel strikes the side opposite its
    // caster.
    run_salvage(PHASE_PLAYER_SALVAGE, mine);
    run_salvage(PHASE_OPPONENT_SALVAGE, theirs);
    run_dispel(PHASE_PLAYER_DISPEL, opponent, mine);
    run_dispel(PHASE_OPPONENT_DISPEL, player, theirs);
    // the waits come before the matryoshkas, so a wait starts in the frame after its matryoshka
    run_wait(PHASE_OPPONENT_WAIT, theirs);
    run_wait(PHASE_PLAYER_WAIT, mine);
    run_matryoshka(PHASE_PLAYER_MATRYOSHKA, PHASE_PLAYER_WAIT);
    run_matryoshka(PHASE_OPPONENT_MATRYOSHKA, PHASE_OPPONENT_WAIT);
    // All AP 2 runs for the long 51 frames, AP doubling for the short 21.
    run_ap_change(PHASE_PLAYER_ALL_AP_TWO, ap_two, long_effect_frames, mine);
    run_ap_change(PHASE_OPPONENT_ALL_AP_TWO, ap_two, long_effect_frames, theirs);
    run_ap_change(PHASE_PLAYER_AP_DOUBLE, ap_doubled, short_effect_frames, mine);
    run_ap_change(PHASE_OPPONENT_AP_DOUBLE, ap_doubled, short_effect_frames, theirs);
    // Only the player's swap runs here; the opponent's swap and shuffle run in
    // run_list_effects_second.
    run_swap(PHASE_PLAYER_SWAP, false, mine);
}

void run_list_effects_second() {
    // The opponent's effects here pay one AP from its chosen slot.
    run_swap(PHASE_OPPONENT_SWAP, true, PHASE_OPPONENT_TURN_END);
    // The opponent's shuffle stirs the player's list, with its glyph over the player's figure.
    run_shuffle(PHASE_OPPONENT_SHUFFLE, player, player_x, player_y, true, PHASE_OPPONENT_TURN_END);
}

void draw_dispel_overlays() {
    // Sparks fall on the side that loses a skill: the player's dispel marks the opponent.
    draw_dispel_sparks(PHASE_PLAYER_DISPEL, opponent_x, opponent_y);
    draw_dispel_sparks(PHASE_OPPONENT_DISPEL, player_x, player_y);
}
