// The main loop's own state: the scene word, the mouse bookkeeping of the frame head, the shared
// animation clocks and the fixed screen layout. Every scene reads these.
#pragma once

#include "kit.h"

enum Scene {
    SCENE_BOOT = 0,  // before start-up has finished
    SCENE_BATTLE = 1,
    SCENE_STAGE_MAP = 2,
    SCENE_BOX = 3,
    SCENE_VICTORY = 4,    // transient: turned into SCENE_REWARD in the same frame
    SCENE_LEAVE_BOX = 5,  // transient: turned into SCENE_STAGE_MAP in the same frame
    SCENE_REWARD = 7,
    SCENE_STAGE_INTRO = 8,
};

struct MainLoop {
    int scene = SCENE_BOOT;
    // Sampled at the end of the previous frame; every block of a frame uses this pair.
    int mouse_x = 0;
    int mouse_y = 0;
    int button_held = 0;       // the left button was down in the previous frame's input step
    int mouse_down = 0;        // always equal to button_held; the click handlers read this name
    int last_click_value = 0;  // what the click sound last played for; 0 after a release
};

struct FrameClocks {
    int blink_counter = 0;  // 0..51
    int blink_period = 50;  // never changes
    int blink_phase = 0;    // 0 or 10, toggles every 52 frames
    int anim_phase4 = 0;    // 0, 10, 20, 30
    int anim_phase2 = 0;    // 0, 10; some projectiles reset it to 0 before drawing
    int anim_phase2_slow = 0;  // 0, 10
    int anim_phase3 = 0;    // 0, 10, 20
    int bob_offset = 0;     // 2 right after anim_phase3 became 20, else 0
    int spin_angle = 0;     // degrees, 0..352 in steps of 8
    int pulse_alpha = 80;   // 48..112 in steps of 2
    int pulse_falling = 0;  // 0 rising, 1 falling
    LocalTime local_time = {0, 0, 0, 0, 0, 0};
    int clock_hour = 0;     // local_time.hour
    int clock_minute = 0;   // local_time.minute
};

extern MainLoop main_loop;
extern FrameClocks clocks;

// Fixed screen positions shared by the hit tests and the drawing.
constexpr int list_left_x = 20;
constexpr int list_top_y = 270;
constexpr int list_row_h = 20;  // command row n lies at y list_top_y + list_row_h (n - 1)
constexpr int opponent_list_dx = 480;
constexpr int target_list_dx = 340;
constexpr int card_x = 145;
constexpr int card_y = list_top_y - 20;  // 250
constexpr int panel_y = 275;
constexpr int panel_base_x = 152;  // the panel's x is this plus the turn's panel shift
constexpr int player_x = 50;
constexpr int player_y = 190;
constexpr int opponent_x = 520;
constexpr int opponent_y = 190;
constexpr int centre_x = 300;
constexpr int centre_y = 100;
constexpr int life_digits_x = 80;
constexpr int life_digits_y = 30;
// The box.
constexpr int box_top_y = 130;
constexpr int box_slot_x = 10;
constexpr int box_list_x = 137;
constexpr int box_row_h = 20;
constexpr int box_col_pitch = 124;

// Returns every record of the game, its own and its neighbours', to its start-of-process value.
void reset_game_state();
