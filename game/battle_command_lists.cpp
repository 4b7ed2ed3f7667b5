// The command lists: both sides' slots as text rows, the target column of the skills that pick an
// own slot, and the translucent bars that mark selections, changes, choices, targets and swaps.
#include "battle_command_lists.h"

#include "assets.h"
#include "battle_panel_state.h"
#include "battle_state.h"
#include "kit.h"
#include "skill_ids.h"
#include "skills.h"
#include "state.h"

namespace {

// List row numbers as slot_row and ap_row take them: the two sides' lists, the target column and
// the swap view.
constexpr int ROW_PLAYER = 0;
constexpr int ROW_OPPONENT = 1;
constexpr int ROW_TARGET = 2;
constexpr int ROW_SWAP = 3;
// Offset that moves the target column and its bar far to the left of the lists while no own-slot
// skill is in use.
constexpr int parked_x = -500;

// Only these three skills draw the target column at target_bar_x; any other skill parks it, unless
// the lantern override in target_row_offset applies.
bool picks_own_slot(int skill) {
    return skill == SKILL_MAGE_HEART || skill == SKILL_OBLIVION_ELIXIR || skill == SKILL_OBLIVION_BULLET;
}

// Moves the AP number left as it gains digits, so wider numbers end about where narrow ones do: 7
// stays at +0, 42 goes to -5, 100 to -10.
int ap_adjust(int ap) {
    if (ap >= 100) return -10;
    if (ap >= 10) return -5;
    return 0;
}

// The swap row is never drawn. The target row shows only the chosen slot while a target skill is
// picked, only slot 10 under the revolving lantern, and nothing while the opponent thinks.
bool slot_shown(int row, int n) {
    int phase = action.battle_phase;
    switch (row) {
    case ROW_PLAYER:
    case ROW_OPPONENT:
        // During the player's swap the slot-10 name travels in the target column instead.
        return !(n == 10 && phase == PHASE_PLAYER_SWAP);
    case ROW_TARGET:
        if (phase == PHASE_PLAYER_TARGET_SKILL && n != action.target_slot) return false;
        if (action.current_skill == SKILL_REVOLVING_LANTERN && n != 10) return false;
        if (phase == PHASE_OPPONENT_THINK) return false;
        return true;
    default: return false;
    }
}

// The target column's offset for this frame; parking it in phases 10 and 56 only takes effect in
// the next frame.
int target_row_offset() {
    int off = picks_own_slot(action.current_skill) ? command_list.target_bar_x : parked_x;
    int phase = action.battle_phase;
    if (phase == PHASE_OPPONENT_THINK || phase == PHASE_OPPONENT_TARGET_SKILL)
        command_list.target_bar_x = parked_x;
    // The revolving lantern overrides both cases, so its target column rides with the player's
    // swap bar.
    if (action.current_skill == SKILL_REVOLVING_LANTERN) off = command_list.swap_bar_player_x;
    return off;
}

void draw_ap_preview(int n, int y) {
    // Shown only once the target bar sits exactly at target_list_dx and slot n holds AP 1..100.
    // The bonus is half the AP, rounded down: AP 37 shows 18 at x 465, AP 15 shows 7 at x 470.
    if (n != action.target_slot || command_list.target_bar_x != target_list_dx) return;
    if (action.current_skill != SKILL_MAGE_HEART) return;
    int ap = player.ap[n - 1];
    if (ap < 1 || ap > 100) return;
    int bonus = ap / 2;
    DrawTextAt(list_left_x + target_list_dx + 92, y, "(+  )", blue_colour, 0);
    DrawFormattedText(bonus < 10 ? 470 : 465, y, blue_colour, "%d", bonus);
}

// Upper tiles over the row above, lower tiles on the row itself.
void draw_bar(int n, int x0, int middle_upper, int middle_lower) {
    // Eight tiles wide, 20 apart: caps at x0 and x0 + 140 with six middle tiles between. The
    // middle pair sets the colour: 15 and 25 for choices and targets, 13 and 23 for changed slots.
    int lower_y = list_top_y + list_row_h * (n - 1);
    int upper_y = lower_y - 20;
    DrawImage(x0, upper_y, suuji_tiles[14], 1);
    DrawImage(x0, lower_y, suuji_tiles[24], 1);
    for (int k = 1; k <= 6; ++k) {
        DrawImage(x0 + 20 * k, upper_y, suuji_tiles[middle_upper], 1);
        DrawImage(x0 + 20 * k, lower_y, suuji_tiles[middle_lower], 1);
    }
    DrawImage(x0 + 140, upper_y, suuji_tiles[16], 1);
    DrawImage(x0 + 140, lower_y, suuji_tiles[26], 1);
}

// Marks and slots outside 1..SLOT_COUNT, such as 0, mean no bar.
bool is_slot_number(int n) { return n >= 1 && n <= SLOT_COUNT; }

}  // namespace

bool skill_is_blocked_in_list(int skill, int row) {
    // Row 1 judges the opponent against the player; every other row judges the player against the
    // opponent.
    const Side& own = row == ROW_OPPONENT ? opponent : player;
    const Side& other = row == ROW_OPPONENT ? player : opponent;
    switch (skill) {
    // Equal lives block the crown and both swords alike, since each needs a strict lead or
    // deficit.
    case SKILL_CORAL_CROWN:
        if (own.life <= other.life) return true;
        break;
    case SKILL_BLIZZARD_SWORD:
    case SKILL_THUNDER_SWORD:
        // The opponent's 32 and 43 are judged by the lives alone here.
        if (own.life >= other.life) return true;
        break;
    case SKILL_WIND_GOD_CLOTH:
        if (action.odd_turn == 0 && action.turn_count >= 1) return true;
        break;
    case SKILL_THUNDER_GOD_DRUM:
        if (action.odd_turn == 1 && action.turn_count >= 1) return true;
        break;
    default: break;
    }
    // The seals are checked after the switch, so they block any fire or ice skill whatever its own
    // rule said.
    if (own.fire_sealed == 1 && in_element_set(ELEMENT_FIRE, skill)) return true;
    if (own.ice_sealed == 1 && in_element_set(ELEMENT_ICE, skill)) return true;
    return false;
}

ColorValue list_entry_colour(int row, int n) {
    command_list.text_grey = 255;
    // Rows 2 and 3 are always white, and text_grey stays at 255 for them.
    if (row != ROW_PLAYER && row != ROW_OPPONENT) return MakeColor(255, 255, 255);
    int skill = slot_row(row)[n - 1];
    if (ap_row(row)[n - 1] < 1) command_list.text_grey = 50;
    // Brown wins over grey: a blocked skill with no AP is drawn brown, though text_grey is still
    // left at 50.
    if (skill_is_blocked_in_list(skill, row)) return MakeColor(130, 60, 20);
    int g = command_list.text_grey;
    return MakeColor(g, g, g);
}

void draw_list_rows() {
    for (int row = ROW_PLAYER; row <= ROW_SWAP; ++row) {
        const int* slots = slot_row(row);
        const int* ap = ap_row(row);
        bool real_list = row == ROW_PLAYER || row == ROW_OPPONENT;
        int off = 0;
        if (row == ROW_OPPONENT) off = opponent_list_dx;
        if (row == ROW_TARGET) off = target_row_offset();
        for (int n = 1; n <= SLOT_COUNT; ++n) {
            int skill = slots[n - 1];
            int slot_ap = ap[n - 1];
            // The colour, and with it text_grey, is set before the visibility test, so a hidden
            // slot still sets them.
            text_colour = list_entry_colour(row, n);
            if (!slot_shown(row, n)) continue;
            int y = list_top_y + list_row_h * (n - 1) + 2;
            const SkillDef& def = skill_def(skill);
            DrawTextAt(list_left_x + off + 5, y, def.name, text_colour, 0);
            if (real_list && def.skill_class == SKILL_CLASS_COMMAND)
                DrawFormattedText(list_left_x + off + 110 + ap_adjust(slot_ap), y, text_colour, "%d", slot_ap);
            if (row == ROW_TARGET) draw_ap_preview(n, y);
        }
    }
    // Later text is drawn white again, whatever colour the last entry had.
    command_list.text_grey = 255;
    text_colour = MakeColor(255, 255, 255);
}

void update_hover_target() {
    int x = main_loop.mouse_x;
    int y = main_loop.mouse_y;
    // Strict bounds: a pointer exactly on a box edge is outside it.
    auto inside = [x, y](int x0, int y0) { return x0 < x && x < x0 + 50 && y0 < y && y < y0 + 50; };
    command_list.hover_target = HOVER_NONE;
    // Later tests overwrite earlier ones, so where boxes overlap the centre wins over the
    // opponent, and the opponent over the player.
    if (inside(player_x, player_y)) command_list.hover_target = HOVER_PLAYER;
    if (inside(opponent_x, opponent_y)) command_list.hover_target = HOVER_OPPONENT;
    if (inside(centre_x, centre_y)) command_list.hover_target = HOVER_CENTRE;
}

void draw_marked_row_bars() {
    SetBlendMode(BLEND_ALPHA, clocks.pulse_alpha);
    int selected = action.selected_slot;
    if (is_slot_number(selected)) draw_bar(selected, 0, 15, 25);
    // A selected_slot above SLOT_COUNT hides every changed-slot bar of both sides.
    if (selected <= SLOT_COUNT) {
        for (int i = 0; i < SLOT_COUNT; ++i)
            if (is_slot_number(player.changed_marks[i])) draw_bar(player.changed_marks[i], 0, 13, 23);
        for (int i = 0; i < SLOT_COUNT; ++i)
            if (is_slot_number(opponent.changed_marks[i]))
                draw_bar(opponent.changed_marks[i], opponent_list_dx, 13, 23);
    }
    // opponent_choice counts from 0, so choice 0 is drawn on row 1.
    if (action.opponent_choice >= 0 && action.opponent_choice < SLOT_COUNT)
        draw_bar(action.opponent_choice + 1, opponent_list_dx, 15, 25);
    if (is_slot_number(action.target_slot)) draw_bar(action.target_slot, command_list.target_bar_x, 15, 25);
    if (is_slot_number(command_list.opponent_target_shown))
        draw_bar(command_list.opponent_target_shown, command_list.opponent_target_bar_x, 15, 25);
    // The two swap bars are drawn every frame at swap_row, one at each side's offset.
    draw_bar(command_list.swap_row, command_list.swap_bar_player_x, 15, 25);
    draw_bar(command_list.swap_row, command_list.swap_bar_opponent_x, 15, 25);
    SetBlendMode(BLEND_NONE, 0);
}
