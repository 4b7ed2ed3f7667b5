// The layer over the figures that explains the battle: what the described skill is aimed at, what
// a hit did, whose move it is and what the player should click. Apart from the pop-ups, the
// swing of the all-AP picture and the skill-name bubble, it only reads the battle.
#include "battle_overlays.h"

#include <initializer_list>

#include "assets.h"
#include "battle_overlays_table.h"
#include "battle_panel_state.h"
#include "battle_state.h"
#include "kit.h"
#include "skill_ids.h"
#include "skills.h"
#include "state.h"

namespace {

constexpr int picture_tile = 1;  // transparency on for every picture
// One degree in radians, the fixed tilt mark_box gives every marker.
constexpr double one_degree = 0.0174533;
// The float form turns swing_angle, counted in degrees, into radians.
constexpr float degree_f = 0.0174533f;

ColorValue white() { return MakeColor(255, 255, 255); }
void say(int x, int y, const char* text) { DrawTextAt(x, y, text, white(), 0); }

void draw_tile(GraphicHandle const* sheet, int count, int tile, int x, int y) {
    // Tiles outside the sheet draw nothing; shield_tile relies on this for its -1.
    if (tile >= 0 && tile < count) DrawImage(x, y, sheet[tile], picture_tile);
}
void draw_suuji(int tile, int x, int y) { draw_tile(suuji_tiles, suuji_tile_count, tile, x, y); }
void draw_a(int tile, int x, int y) { draw_tile(a_tiles, a_tile_count, tile, x, y); }
void draw_d(int tile, int x, int y) { draw_tile(d_tiles, d_tile_count, tile, x, y); }
// Same range check; the opponent's shields are drawn mirrored with it.
void draw_a_mirrored(int tile, int x, int y) {
    if (tile >= 0 && tile < a_tile_count) DrawImageMirrored(x, y, a_tiles[tile], picture_tile);
}
void draw_rotated(GraphicHandle const* sheet, int count, int tile, int cx, int cy, double angle) {
    if (tile >= 0 && tile < count) DrawImageRotated(cx, cy, 1.0, angle, sheet[tile], picture_tile, 0);
}

bool input_phase() { return action.battle_phase == PHASE_PLAYER_INPUT; }
// target_slot is counted from 1; 0 or less means no target has been picked yet.
bool target_chosen() { return action.target_slot >= 1; }
bool sealed(const Side& side) { return side.fire_sealed == 1 || side.ice_sealed == 1; }
// True when effect_kind equals any listed kind; an empty list gives false.
bool kind_is(std::initializer_list<int> kinds) {
    for (int k : kinds)
        if (action.effect_kind == k) return true;
    return false;
}

// --- 1. the centre object ---

void swing_all_ap_picture() {
    // The angle moves only on frames where anim_phase2 is 0: one degree forward per step, 24 back.
    // From 40 a step gives 41 and sets swing_back; the back steps give 17, -7, -31, -55, and below
    // -40 the swing turns forward again.
    if (clocks.anim_phase2 == 0) effects.swing_angle += effects.swing_back == 0 ? 1 : -24;
    if (effects.swing_angle > 40) effects.swing_back = 1;
    if (effects.swing_angle < -40) effects.swing_back = 0;
}

void draw_centre_object() {
    const int x = centre_x - 25, y = centre_y - 25;
    const int kind = action.effect_kind, skill = action.current_skill;
    const bool input = input_phase();
    // The Inferno and Tempest pictures need a field effect and no fire seal on the player.
    if (kind == EFFECT_FIELD && player.fire_sealed != 1) {
        if (skill == SKILL_INFERNO) draw_d(0 + clocks.anim_phase4, x, y);
        if (skill == SKILL_TEMPEST) {
            draw_d(70 + clocks.anim_phase3, x, y);
            draw_d(63 + clocks.anim_phase3, x, centre_y + 75);
        }
    }
    // The swap picture holds still while the player is choosing and animates otherwise; the
    // salvage picture bobs only during input.
    if (kind == EFFECT_SWAP_ROW10) draw_d(input ? 1 : 1 + clocks.anim_phase4, x, y);
    if (kind == EFFECT_SALVAGE) draw_d(33, x, input ? y + clocks.bob_offset : y);
    if (kind == EFFECT_ALL_AP_TWO) {
        swing_all_ap_picture();
        // Turned by the swing in degrees times degree_f.
        draw_rotated(b_tiles, b_tile_count, b_orb_tile, centre_x + 25, centre_y + 25,
                     static_cast<double>(effects.swing_angle * degree_f));
    }
    if (kind == EFFECT_AP_DOUBLE) draw_tile(b_tiles, b_tile_count, b_spirit_stone_tile + (clocks.anim_phase2 == 0 ? 0 : 1), x, y);
    if (kind == EFFECT_MATRYOSHKA) {
        const int variant_tile[3] = {86, 84, 85};
        // The dispel and matryoshka runs keep centre_sprite_variant in 0..2; any other value skips
        // the base picture. The top piece adds centre_sprite_lift, which those runs lower each
        // frame, so it climbs away.
        int v = effects.centre_sprite_variant;
        if (v >= 0 && v <= 2) draw_d(variant_tile[v], x, y + clocks.bob_offset);
        draw_d(74, x, y + clocks.bob_offset + effects.centre_sprite_lift);
    }
    // Lightning's picture animates only while the selected slot still has AP; tile 13 otherwise.
    if (skill == SKILL_LIGHTNING && input) draw_d(selected_slot_ap() >= 1 ? 2 + clocks.anim_phase4 : 13, x, y);
}

// --- 3. glows and markers on the boxes the described skill can be clicked on ---

void mark_box(int tile, int box_x, int box_y) {
    // Every mark is tile 51 or 50, tilted by one degree about a point 25 pixels in from the box's
    // corner.
    draw_rotated(a_tiles, a_tile_count, tile, box_x + 25, box_y + 25, one_degree);
}

void draw_target_marks() {
    // Marks appear only while choosing with a slot that has at least 1 AP.
    const bool armed = input_phase() && selected_slot_ap() >= 1;
    const int hover = command_list.hover_target;
    const int skill = action.current_skill;

    // First pass: an additive glow, tile 51, on the box under the pointer when the described
    // effect can be used there.
    SetBlendMode(BLEND_ADD, 80);
    if (armed) {
        if (hover == HOVER_PLAYER && kind_is({2, 3, 7})) mark_box(51, player_x, player_y);
        if (hover == HOVER_OPPONENT && kind_is({1, 7})) mark_box(51, opponent_x, opponent_y);
        if (hover == HOVER_CENTRE && kind_is({6})) mark_box(51, centre_x, centre_y);
        // Oblivion Bullet aims at the opponent only after a target slot is chosen.
        if (hover == HOVER_OPPONENT && kind_is({5}) && skill == SKILL_OBLIVION_BULLET && target_chosen())
            mark_box(51, opponent_x, opponent_y);
    }

    // Second pass: a translucent marker, tile 50, on every box the effect can be used on, hovered
    // or not.
    SetBlendMode(BLEND_ALPHA, 120);
    if (armed) {
        if (kind_is({2, 3, 7})) mark_box(50, player_x, player_y);
        // Kind 5 marks the player's box once a target slot is chosen, except Oblivion Bullet,
        // which marks the opponent's.
        if (kind_is({5}) && target_chosen() && skill != SKILL_OBLIVION_BULLET) mark_box(50, player_x, player_y);
        if (kind_is({5}) && target_chosen() && skill == SKILL_OBLIVION_BULLET) mark_box(50, opponent_x, opponent_y);
        // Kind 6 is marked on the centre only while the player has no fire seal.
        if (kind_is({6}) && player.fire_sealed != 1) mark_box(50, centre_x, centre_y);
        for (int k : {8, 9, 14, 11, 12})
            if (action.effect_kind == k) mark_box(50, centre_x, centre_y);
        if (kind_is({13})) mark_box(50, opponent_x, opponent_y);
        if (kind_is({1, 7})) mark_box(50, opponent_x, opponent_y);
    }
    SetBlendMode(BLEND_NONE, 0);
}

// --- 4. shields ---

int shield_tile(int element) {
    // Elements outside the table give -1, which draw_a skips, so no shield is drawn.
    return element >= 0 && element < shield_element_count ? shield_tile_of_element[element] : -1;
}

void draw_shields() {
    // The field's fire shield and an element shield can both show on one figure; the opponent's
    // face the other way.
    if (player.field_fire_nullified == 1) draw_a(field_fire_shield_tile, player_x, player_y);
    if (opponent.field_fire_nullified == 1) draw_a_mirrored(field_fire_shield_tile, opponent_x, opponent_y);
    draw_a(shield_tile(player.nullified_element), player_x, player_y);
    draw_a_mirrored(shield_tile(opponent.nullified_element), opponent_x, opponent_y);
}

// --- 5. number pop-ups ---

// The units digit at units_x, every higher place 13 pixels further left; the tiles overlap, so
// the highest place is drawn first and each lower one over it. Two places are laid out; a value
// of 100 or more opens a third place (and so on) rather than reading a tile past the digits.
void draw_number(int base, int value, int units_x, int y) {
    // For 123 the search stops at place 100, two pitches left of units_x; the loop below then
    // draws 1 there, 2 one pitch right and 3 at units_x. A value from 0 to 9 draws one digit at
    // units_x.
    int place = 1, x = units_x;
    while (value / place >= 10) place *= 10, x -= popup_digit_pitch;
    for (; place >= 1; place /= 10, x += popup_digit_pitch) draw_suuji(base + value / place % 10, x, y);
}

void clamp_shown(int& value) {
    // Zero and negative values become 0, which draw_number shows as a single 0 tile; the stored
    // value itself is changed.
    if (value < 1) value = 0;
}

void rise(int& y) {
    // A pop-up climbs a pixel a frame; once above popup_top_y it is put at popup_hidden_y.
    y -= 1;
    if (y < popup_top_y) y = popup_hidden_y;
}

void draw_popups() {
    // 27's click count over the player: the tens place 10 pixels right of the figure.
    if (action.rapid_click_count >= 1)
        draw_number(damage_digit_base, action.rapid_click_count, player_x + 23, player_y - 60);

    // Each pop-up is drawn every frame at its stored x plus one digit pitch, after its value is
    // clamped.
    clamp_shown(action.heal_popup_value);
    draw_number(heal_digit_base, action.heal_popup_value, effects.heal_popup_x + popup_digit_pitch,
                effects.heal_popup_y);

    // The regeneration pop-ups always show the digit 1.
    draw_suuji(heal_digit_base + 1, effects.player_regen_popup_x + popup_digit_pitch, effects.player_regen_popup_y);
    draw_suuji(heal_digit_base + 1, effects.opponent_regen_popup_x + popup_digit_pitch,
               effects.opponent_regen_popup_y);

    clamp_shown(action.hit_damage);
    draw_number(damage_digit_base, action.hit_damage, effects.damage_popup_x + popup_digit_pitch,
                effects.damage_popup_y);
    clamp_shown(action.field_damage_to_opponent);
    draw_number(damage_digit_base, action.field_damage_to_opponent, effects.damage_popup2_x + popup_digit_pitch,
                effects.damage_popup2_y);

    clamp_shown(effects.trojan_popup_value);
    // The trojan pop-up has a single place: a value of 10 or more draws nothing.
    if (effects.trojan_popup_value < 10)
        draw_suuji(damage_digit_base + effects.trojan_popup_value, effects.trojan_popup_x + popup_digit_pitch,
                   effects.trojan_popup_y);

    // Every pop-up rises after drawing, so the next frame shows it a pixel higher.
    rise(effects.heal_popup_y);
    rise(effects.player_regen_popup_y);
    rise(effects.opponent_regen_popup_y);
    rise(effects.damage_popup_y);
    rise(effects.damage_popup2_y);
    rise(effects.trojan_popup_y);
}

// --- 6. the dispel's sparks over the dispelled side ---

void draw_dispel_sparks() {
    int x, y;
    // Sparks go over the side being dispelled; any other phase draws nothing.
    if (action.battle_phase == PHASE_PLAYER_DISPEL) {
        x = opponent_x;
        y = opponent_y;
    } else if (action.battle_phase == PHASE_OPPONENT_DISPEL) {
        x = player_x;
        y = player_y;
    } else {
        return;
    }
    const int t = action.phase_timer;
    // Bright while the timer is under 40, then faint; one spark stays put, one rises a pixel a
    // frame, and the others trail it by 15 and 30 pixels once the timer reaches those values.
    SetBlendMode(BLEND_ADD, t < 40 ? 200 : 50);
    draw_d(75, x - 25, y);
    draw_d(75, x - 25, y - t);
    if (t >= 15) draw_d(75, x - 25, y - t + 15);
    if (t >= 30) draw_d(75, x - 25, y - t + 30);
    SetBlendMode(BLEND_NONE, 0);
}

// --- 7. move order ---

void draw_move_order() {
    // Nothing before the first turn.
    if (action.turn_count < 1) return;
    const bool opponent_first = action.opponent_moves_first == 1;
    // opponent_moves_first is read as 1 for the opponent and 0 for the player; any other value
    // draws neither text.
    if (action.opponent_moves_first != 0 && !opponent_first) return;
    // The first-move text goes over the mover's column, 600 for the opponent and 100 for the
    // player, the second-move text over the other.
    say(opponent_first ? 600 : 100, 10, first_move_text);
    say(opponent_first ? 100 : 600, 10, second_move_text);
}

// --- 8. hint bubbles and prompts ---

void draw_bubble(const BubbleShape& s, const BubblePieces& p, int dx, int dy) {
    // A one-row bubble: left end, middle_count middles at 20-pixel steps, an optional joint, the
    // right end and an optional tail at its own y; a negative joint_x or tail_x leaves that piece
    // out, and dx, dy shift every piece.
    const int y = s.row_y + dy;
    draw_suuji(p.left, s.left_x + dx, y);
    for (int k = 0; k < s.middle_count; ++k) draw_suuji(p.middle, s.middle_x + dx + 20 * k, y);
    if (s.joint_x >= 0) draw_suuji(p.joint, s.joint_x + dx, y);
    draw_suuji(p.right, s.right_x + dx, y);
    if (s.tail_x >= 0) draw_suuji(p.tail, s.tail_x + dx, s.tail_y + dy);
}

// The hint bubbles that share the fill pieces of the prompts, in their drawing order.
struct HintBubble {
    const BubbleShape* shape;
    // Decided afresh each frame by hint_bubbles.
    bool shown;
};

// Matches the seven entries hint_bubbles writes; draw_hint_bubbles outlines the first six and
// writes text for the seventh.
constexpr int hint_bubble_count = 7;

void hint_bubbles(HintBubble out[hint_bubble_count]) {
    const bool input = input_phase();
    const int skill = action.current_skill;
    const bool picks = skill == SKILL_MAGE_HEART || skill == SKILL_OBLIVION_ELIXIR;  // an own slot, then the own figure
    const bool sacrifice = skill == SKILL_OBLIVION_ELIXIR || skill == SKILL_OBLIVION_BULLET;
    // Bubble 0 asks for a command while no skill is described.
    out[0] = {&command_bubble, input && skill == NO_SKILL};
    // Bubble 1 points at the opponent for kinds 13, 1 and 7, and for Oblivion Bullet once a target
    // slot is chosen.
    out[1] = {&opponent_target_bubble, input && (kind_is({13, 1, 7}) || (skill == SKILL_OBLIVION_BULLET && target_chosen()))};
    out[2] = {&own_target_bubble, input && (kind_is({2, 3, 7}) || (picks && target_chosen()))};
    out[3] = {&centre_trigger_bubble, input && kind_is({6, 8, 9, 11, 12, 14})};
    out[4] = {&sacrifice_bubble, input && sacrifice};
    out[5] = {&slot_choice_bubble, input && skill == SKILL_MAGE_HEART};
    // The stalemate bubble shows in any phase once 10 or more slots are unusable.
    out[6] = {&stalemate_bubble, action.unusable_slot_count >= 10};
}

void draw_seal_words(const Side& side, int x) {
    // Nothing without a seal; with both seals both texts are written at the same place.
    if (!sealed(side)) return;
    draw_bubble(seal_bubble, outline_pieces, x, 0);
    if (side.fire_sealed == 1) say(x, 80, fire_seal_text);
    if (side.ice_sealed == 1) say(x, 80, ice_seal_text);
}

void draw_prompts() {
    const bool input = input_phase();
    const int skill = action.current_skill;
    // picked needs a selected slot and the input phase.
    const bool picked = action.selected_slot >= 1 && input;
    if (action.rapid_click_count >= 1) say(player_x, 160, rapid_click_text);
    // The no-AP note shows only for a slot number from 1 to SLOT_COUNT.
    if (input && action.selected_slot >= 1 && action.selected_slot <= SLOT_COUNT && selected_slot_ap() < 1)
        say(30, 150, no_ap_text);
    if (input && skill == NO_SKILL) say(30, 240, pick_command_text);
    if (picked && kind_is({1})) say(480, 150, pick_target_text);
    if (picked && kind_is({2})) say(50, 150, pick_target_text);
    if (picked && kind_is({13})) say(480, 150, pick_target_text);
    // Kind 7 can be used on either figure, so both sides get the prompt.
    if (picked && kind_is({7})) {
        say(50, 150, pick_target_text);
        say(480, 150, pick_target_text);
    }
    if (picked && kind_is({3})) say(50, 150, pick_target_text);
    if (picked && kind_is({6, 8, 9, 11, 12, 14})) say(255, 60, trigger_text);
    if (input && skill == SKILL_MAGE_HEART) say(360, 240, pick_slot_text);
    if (input && (skill == SKILL_OBLIVION_ELIXIR || skill == SKILL_OBLIVION_BULLET)) say(360, 240, pick_sacrifice_text);
    // Once their slot is chosen, Mage Heart and Oblivion Elixir ask for the own figure and
    // Oblivion Bullet for the opponent.
    if (target_chosen() && input && (skill == SKILL_MAGE_HEART || skill == SKILL_OBLIVION_ELIXIR))
        say(50, 150, pick_target_text);
    if (target_chosen() && input && skill == SKILL_OBLIVION_BULLET) say(480, 150, pick_target_text);
}

void draw_hint_bubbles() {
    HintBubble hints[hint_bubble_count];
    hint_bubbles(hints);
    const bool naming = action.current_skill > NO_SKILL;

    // All fills are drawn first at alpha 140, then the outlines unblended over them.
    SetBlendMode(BLEND_ALPHA, 140);
    for (const HintBubble& h : hints)
        if (h.shown) draw_bubble(*h.shape, hint_fill_pieces, 0, 0);
    // Seal fills are shifted to the sealed figure's x.
    if (sealed(opponent)) draw_bubble(seal_bubble, seal_fill_pieces, opponent_x, 0);
    if (sealed(player)) draw_bubble(seal_bubble, seal_fill_pieces, player_x, 0);
    // Still at the label's place of the last frame: the label moves after this.
    if (naming) draw_bubble(label_bubble, label_fill_pieces, effects.skill_label_x, effects.skill_label_y);
    SetBlendMode(BLEND_NONE, 0);

    // The stalemate bubble is a fill alone: no outline frames its message.
    for (int k = 0; k < 6; ++k)
        if (hints[k].shown) draw_bubble(*hints[k].shape, outline_pieces, 0, 0);
    if (hints[6].shown) say(100, 110, stalemate_text);
    // Seal words and prompts come last, over every bubble.
    draw_seal_words(player, player_x);
    draw_seal_words(opponent, opponent_x);
    draw_prompts();
}

// --- 9. the skill-name label ---

bool opponent_label_phase(int phase) {
    switch (phase) {
    case PHASE_OPPONENT_HEAL:
    case PHASE_OPPONENT_AP_UP:
    case PHASE_OPPONENT_FIELD:
    case PHASE_OPPONENT_TARGET_SKILL:
    case PHASE_OPPONENT_SACRIFICE_HEAL:
    case PHASE_OPPONENT_SACRIFICE_BULLET:
    case PHASE_OPPONENT_BULLET:
    case PHASE_OPPONENT_HEAL_REPEAT:
    case PHASE_OPPONENT_DISPEL: return true;
    default: return false;
    }
}

void place_label(int x, int y) {
    effects.skill_label_x = x;
    effects.skill_label_y = y;
}

void draw_skill_label() {
    const int phase = action.battle_phase;
    const int skill = action.current_skill;
    // The label sits over the player while it chooses and over the opponent in its acting phases;
    // in other phases it keeps its last place.
    if (phase == PHASE_PLAYER_INPUT && skill > NO_SKILL) place_label(player_x, 100);
    // While the opponent thinks its choice is not shown yet.
    if (phase == PHASE_OPPONENT_THINK && skill > NO_SKILL) place_label(opponent_x, -100);
    // The listed opponent phases move the label even with no skill; PHASE_OPPONENT_ACT moves it
    // only with one.
    if ((skill > NO_SKILL && phase == PHASE_OPPONENT_ACT) || opponent_label_phase(phase)) place_label(opponent_x, 100);

    // No label at all for NO_SKILL or below.
    if (skill <= NO_SKILL) return;
    draw_bubble(label_bubble, outline_pieces, effects.skill_label_x, effects.skill_label_y);
    // The name is written only from turn 1 and for ids under SKILL_COUNT, since the id indexes
    // label_name_list.
    if (action.turn_count >= 1 && skill < SKILL_COUNT)
        say(effects.skill_label_x, effects.skill_label_y, label_name_list[skill]);
}

}  // namespace

void draw_battle_overlays() {
    // Layer order: each call draws over the ones before it.
    SetBlendMode(BLEND_NONE, 0);
    draw_centre_object();
    // The hit spark animates in place every frame at its stored position.
    draw_a(3 + clocks.anim_phase2_slow, effects.hit_spark_x, effects.hit_spark_y);
    draw_target_marks();
    draw_shields();
    draw_popups();
    draw_dispel_sparks();
    draw_move_order();
    draw_hint_bubbles();
    draw_skill_label();
}

void draw_turn_caption() { say(170, 17, turn_caption_text); }
