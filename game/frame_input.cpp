#include "frame_input.h"

#include "assets.h"
#include "battle_state.h"
#include "box.h"
#include "box_state.h"
#include "kit.h"
#include "skills.h"
#include "stage_map.h"
#include "stage_map_state.h"
#include "state.h"

namespace {

void play_click() { StartSound(click_sound, PLAY_BACK, 1); }

bool in_battle_input() {
    return action.battle_phase == PHASE_PLAYER_INPUT && main_loop.scene == SCENE_BATTLE;
}

// Row under the pointer, counted from 1 below the list's top edge.
int list_row_at(int y) { return (y - list_top_y) / list_row_h + 1; }

// Skill 27's rapid clicks count every new press, in any scene.
void test_rapid_clicks() {
    if (action.rapid_click_count >= 1 && main_loop.button_held == 0) {
        action.rapid_click_count += 1;
        play_click();
    }
}

// Every y from row 10 down to the window's bottom selects row 10.
void test_command_row() {
    const int x = main_loop.mouse_x, y = main_loop.mouse_y;
    if (x >= list_left_x && x <= 135 && y > list_top_y && in_battle_input()) {
        action.selected_slot = list_row_at(y);
        if (action.selected_slot > SLOT_COUNT) action.selected_slot = SLOT_COUNT;
        if (action.selected_slot != main_loop.last_click_value) {
            play_click();
            main_loop.last_click_value = action.selected_slot;
        }
    }
}

// The row is kept to the filled player slots; it sounds only while a targeting skill is chosen.
void test_target_column() {
    const int x = main_loop.mouse_x, y = main_loop.mouse_y;
    const int bar = command_list.target_bar_x;
    if (bar + 19 < x && x < bar + 136 && y > list_top_y && in_battle_input()) {
        action.target_slot = list_row_at(y);
        if (action.target_slot > analysis.filled_slot_count) action.target_slot = analysis.filled_slot_count;
        if (action.target_slot != main_loop.last_click_value && action.effect_kind == EFFECT_PICK_TARGET) {
            play_click();
            main_loop.last_click_value = action.target_slot;
        }
    }
}

// Only a new press clicks an icon; the last match wins, so the box icon beats icon 0 under it.
void test_stage_icons() {
    const int x = main_loop.mouse_x, y = main_loop.mouse_y;
    for (int i = 0; i < stage_icon_count; i++) {
        if (on_stage_icon(i, x, y) && main_loop.mouse_down == 0 && main_loop.scene == SCENE_STAGE_MAP)
            stage_map.clicked_icon = i;
    }
}

}  // namespace

void handle_frame_input() {
    for (int i = 0; i < SLOT_COUNT; i++) command_list.target_view[i] = player.slots[i];
    action.odd_turn = action.turn_count % 2 != 0 ? 1 : 0;

    if ((GetMouseButtons() & MOUSE_LEFT) != 0) {
        test_rapid_clicks();
        test_command_row();
        test_target_column();
        test_stage_icons();
        run_box_input();
        if (main_loop.button_held == 0) {
            main_loop.button_held = 1;
            main_loop.mouse_down = 1;
        }
    } else {
        main_loop.button_held = 0;
        main_loop.mouse_down = 0;
        main_loop.last_click_value = 0;
        box.box_click_lock = 0;
    }
}
