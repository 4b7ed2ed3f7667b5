#include "box.h"

#include "assets.h"
#include "battle_state.h"
#include "box_list.h"
#include "box_state.h"
#include "kit.h"
#include "save_file.h"
#include "skill_ids.h"
#include "skills.h"
#include "stage_map_state.h"
#include "state.h"

namespace {

constexpr int exit_left = 6, exit_right = 132, exit_top = 448;

void play_click() { StartSound(click_sound, PLAY_BACK, 1); }

// Slots hold ids 0..64; anything else has no list place.
int list_pos_of(int id) { return id >= 0 && id <= LAST_SKILL_ID ? skill_list_pos[id] : 0; }
int skill_at(int row) { return row >= 0 && row <= LAST_SKILL_ID ? skill_order[row] : 0; }
int& edited_slot() { return player.slots[box.box_sel_slot - 1]; }

void count_stock() {
    for (int k = 0; k < box_skill_ids; k++) box.skill_free[k] = box.skill_stock[k];
}

// The opening press never selects a slot, even dragged onto the column: the lock waits for a release.
void test_slot_column() {
    const int x = main_loop.mouse_x, y = main_loop.mouse_y;
    if (main_loop.scene != SCENE_BOX || box.box_click_lock != 0 || !(20 < x && x < 145 && y > box_top_y)) return;
    for (int n = 1; n <= box_slot_count; n++)
        if (box_top_y + box_row_h * (n - 1) < y && y < box_top_y + box_row_h * n) box.box_sel_slot = n;
    box.box_sel_row = list_pos_of(edited_slot());
    if (box.box_sel_row != main_loop.last_click_value) {
        play_click();
        main_loop.last_click_value = box.box_sel_row;
    }
}

// The free counts are the previous box frame's; a skill put back without a free copy is undone by
// this frame's over-use check.
void test_list() {
    if (box.deck_overuse == 1) return;
    const int x = main_loop.mouse_x, y = main_loop.mouse_y;
    for (int c = 0; c < box_list_columns; c++) {
        const int left = box_list_x + box_col_pitch * c;
        if (main_loop.scene != SCENE_BOX || y <= box_top_y || !(left < x && x < left + 120)) continue;
        for (int l = 1; l <= box_list_lines; l++)
            if (box_top_y + box_row_h * (l - 1) < y && y < box_top_y + box_row_h * l)
                box.box_sel_row = box_list_lines * c + l;
        const int k = skill_at(box.box_sel_row);
        if (box.skill_free[k] != 0) {
            edited_slot() = k;
            if (box.box_sel_row != main_loop.last_click_value) {
                play_click();
                main_loop.last_click_value = box.box_sel_row;
            }
            box.box_last_valid_row = box.box_sel_row;
        } else {
            box.box_sel_row = box.box_last_valid_row;
            edited_slot() = skill_at(box.box_sel_row);
        }
    }
}

void test_exit() {
    const int x = main_loop.mouse_x, y = main_loop.mouse_y;
    if (main_loop.scene == SCENE_BOX && exit_left < x && x < exit_right && y > exit_top) {
        main_loop.scene = SCENE_LEAVE_BOX;
        play_click();
        save_game();
    }
}

void draw_suuji(int tile, int x, int y) { DrawImage(x, y, suuji_tiles[tile], 1); }

// The frame around the ten slot rows: caps at -10 and 130, six middle pieces from 10 to 110.
void draw_slot_frame() {
    const int x0 = box_slot_x - 20, x2 = box_slot_x + 120;
    auto row = [&](int base, int y) {
        draw_suuji(base, x0, y);
        for (int i = 0; i < 6; i++) draw_suuji(base + 1, box_slot_x + 20 * i, y);
        draw_suuji(base + 2, x2, y);
    };
    row(17, box_top_y - 20);
    for (int r = 0; r < box_slot_count; r++) row(27, box_top_y + box_row_h * r);
    row(37, box_top_y + 200);
}

// Two rows high: the row above the selected one and the selected row; left is the left cap's x.
void draw_bar(int left, int m) {
    const int yt = box_top_y + box_row_h * m - 40;
    draw_suuji(14, left, yt);
    draw_suuji(24, left, yt + 20);
    draw_suuji(16, left + 140, yt);
    draw_suuji(26, left + 140, yt + 20);
    for (int i = 0; i < 6; i++) {
        draw_suuji(15, left + 20 + 20 * i, yt);
        draw_suuji(25, left + 20 + 20 * i, yt + 20);
    }
}

// The pulsing bars over the edited slot and the selected list entry.
void draw_slot_and_entry_bars() {
    SetBlendMode(BLEND_ALPHA, clocks.pulse_alpha);
    draw_bar(box_slot_x - 20, box.box_sel_slot);
    if (box.box_sel_row >= 1 && box.box_sel_row <= LAST_SKILL_ID) {
        const int c = box_list_column(box.box_sel_row);
        const int e = box_slot_x + box_list_x + box_col_pitch * c;
        draw_bar(e - 25, box_list_line(box.box_sel_row));
    }
    SetBlendMode(BLEND_NONE, 0);
}

void draw_slot_cursor() {
    draw_suuji(12 + clocks.blink_phase, box_slot_x - 20, box_top_y + box_row_h * (box.box_sel_slot - 1));
}

}  // namespace

void open_box() {
    main_loop.scene = SCENE_BOX;
    stage_map.hovered_icon = ICON_NONE;
    stage_map.clicked_icon = ICON_NONE;
    action.target_slot = 0;
    action.selected_slot = 1;
    action.current_skill = NO_SKILL;
    action.phase_timer = 0;
    box.box_sel_slot = 1;
    box.box_sel_row = 0;
    box.box_click_lock = 1;
    play_click();
    count_stock();
}

void run_box_input() {
    test_slot_column();
    test_list();
    test_exit();
}

void update_box_slots() {
    for (int n = 1; n <= box_slot_count; n++) {
        int& k = player.slots[n - 1];
        // A slot the stock cannot back (an edited save, an id off the list) is emptied.
        if (k < 0 || k > LAST_SKILL_ID || box.skill_stock[k] == 0) k = 0;
        if (k >= 1) {
            DrawTextAt(box_slot_x + 5, box_top_y + box_row_h * (n - 1) + 2, skill_def(k).name, text_colour);
            box.skill_free[k] -= 1;
        }
    }
    box.deck_overuse = 0;
    for (int k = 0; k <= LAST_SKILL_ID; k++)
        if (box.skill_free[k] < 0) box.deck_overuse = 1;
    for (int i = 0; i < box_slot_count; i++) {
        if (box.deck_overuse == 0)
            box.last_valid_slots[i] = player.slots[i];
        else
            player.slots[i] = box.last_valid_slots[i];
    }
}

void draw_box() {
    action.phase_timer = 0;
    action.scene_step = 0;
    count_stock();
    draw_box_panel();
    draw_slot_frame();
    draw_box_exit_button();
    draw_slot_and_entry_bars();
    draw_box_picture();
    update_box_slots();
    draw_slot_cursor();
    draw_box_card();
    draw_box_list();
    draw_box_description();
    draw_box_exit_label();
    text_colour = MakeColor(255, 255, 255);
}
