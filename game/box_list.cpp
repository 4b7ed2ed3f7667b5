// What the box shows beside the slot column: the list with its names and free counts, the card
// picture, the description, the panel behind the list and the exit button.
#include "box_list.h"

#include "assets.h"
#include "battle_state.h"
#include "box_state.h"
#include "box_text.h"
#include "kit.h"
#include "skills.h"
#include "state.h"

namespace {

constexpr const char* not_owned_dashes = "－－－－－－";
constexpr const char* exit_label = "セレクト画面に戻る";
constexpr const char* no_data = "NO DATA";

// Uses the same bounds as test_exit in box.cpp, so the hover picture appears exactly where a press
// would leave the box.
bool pointer_on_exit() {
    const int x = main_loop.mouse_x, y = main_loop.mouse_y;
    return 6 < x && x < 132 && y > 448;
}

// A row outside 0..LAST_SKILL_ID yields 0, so the stock lookups below stay in range.
int selected_skill() {
    const int row = box.box_sel_row;
    return row >= 0 && row <= LAST_SKILL_ID ? skill_order[row] : 0;
}

}  // namespace

// The pieces of neighbouring columns overlap by 76 pixels.
void draw_box_panel() {
    for (int c = 0; c < box_list_columns; c++) {
        const int x0 = box_list_x + box_col_pitch * c;
        DrawImage(x0, 122, d_tiles[87], 1);
        DrawImage(x0 + 100, 122, d_tiles[88], 1);
        DrawImage(x0, 220, d_tiles[97], 1);
        DrawImage(x0 + 100, 220, d_tiles[98], 1);
        DrawImage(x0, 320, d_tiles[97], 1);
        DrawImage(x0 + 100, 320, d_tiles[98], 1);
        DrawImage(x0, 367, d_tiles[91], 1);
        DrawImage(x0 + 100, 367, d_tiles[96], 1);
    }
}

void draw_box_exit_button() {
    DrawImage(7, 452, c_tiles[50], 1);
    DrawImage(71, 452, c_tiles[51], 1);
    // The hover tiles are drawn at the same two places over the plain ones.
    if (pointer_on_exit()) {
        DrawImage(7, 452, c_tiles[52], 1);
        DrawImage(71, 452, c_tiles[53], 1);
    }
}

void draw_box_picture() { DrawImage(105, 12, karuta4_image, 1); }

void draw_box_card() {
    const int k = selected_skill();
    // Shown only while the selected entry is owned.
    if (box.skill_stock[k] >= 1) DrawImageStretched(10, 18, 110, 118, b_tiles[k], 1);
}

// Each pass draws over the one before, so the last that applies gives an entry its colour.
void draw_box_list() {
    const ColorValue dashes = MakeColor(50, 50, 50);
    const ColorValue dim = MakeColor(55, 55, 55);
    const ColorValue white = MakeColor(255, 255, 255);
    const ColorValue gold = MakeColor(200, 170, 10);
    const ColorValue free_count = MakeColor(140, 150, 180);
    // This pass also stores each entry's name position, which the later passes reuse. Unowned
    // skills get dashes. Example: a skill owned twice with both copies placed has free 0 and stays
    // dim.
    for (int k = 1; k <= LAST_SKILL_ID; k++) {
        const int p = skill_list_pos[k];
        const int c = box_list_column(p);
        box.skill_box_x[k] = box_slot_x + box_list_x + box_col_pitch * c;
        box.skill_box_y[k] = box_top_y + box_row_h * box_list_line(p) - 18;
        if (box.skill_stock[k] == 0) DrawTextAt(box.skill_box_x[k], box.skill_box_y[k], not_owned_dashes, dashes);
    }
    for (int k = 1; k <= LAST_SKILL_ID; k++)
        if (box.skill_stock[k] >= 1) DrawTextAt(box.skill_box_x[k], box.skill_box_y[k], skill_def(k).name, dim);
    for (int k = 1; k <= LAST_SKILL_ID; k++)
        if (box.skill_free[k] >= 1) DrawTextAt(box.skill_box_x[k], box.skill_box_y[k], skill_def(k).name, white);
    for (int k = 1; k <= LAST_SKILL_ID; k++)
        if (box.new_mark[k] == k && box.skill_free[k] >= 1)
            DrawTextAt(box.skill_box_x[k], box.skill_box_y[k], skill_def(k).name, gold);
    // Owned skills show their free count in dark grey, redrawn in free_count colour when at least
    // 1 is free. A negative count, meaning over-use, draws no number.
    for (int k = 1; k <= LAST_SKILL_ID; k++) {
        const int x = box.skill_box_x[k] + 108, y = box.skill_box_y[k];
        if (box.skill_stock[k] >= 1 && box.skill_free[k] >= 0)
            DrawFormattedText(x, y, dark_grey_colour, "%d", box.skill_free[k]);
        if (box.skill_free[k] >= 1) DrawFormattedText(x, y, free_count, "%d", box.skill_free[k]);
    }
}

// The lines are those of the edited slot's skill; "NO DATA" follows the selected entry.
void draw_box_description() {
    const ColorValue white = MakeColor(255, 255, 255);
    const int x = box_slot_x + box_list_x;
    if (box.skill_stock[selected_skill()] >= 1) {
        // Ids off the list fall back to 0. Empty lines are skipped but keep their place, so the
        // lines below them do not move up.
        int k = player.slots[box.box_sel_slot - 1];
        if (k < 0 || k > LAST_SKILL_ID) k = 0;
        for (int n = 0; n < BOX_TEXT_LINES; n++)
            if (box_text_lines[k][n][0] != '\0') DrawTextAt(x, box_top_y - 90 + box_row_h * n, box_text_lines[k][n], white);
    } else {
        DrawTextAt(x, 40, no_data, white);
    }
}

void draw_box_exit_label() { DrawTextAt(17, 459, exit_label, MakeColor(255, 255, 255)); }
