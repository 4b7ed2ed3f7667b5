#include "game_main.h"

#include "battle_frame.h"
#include "battle_setup.h"
#include "box.h"
#include "clocks.h"
#include "frame_input.h"
#include "kit.h"
#include "reward_screen.h"
#include "stage_map.h"
#include "stage_intro.h"
#include "stage_map_state.h"
#include "start_up.h"
#include "state.h"

// The frame's blocks in their fixed order. A block runs only when its condition holds as it is
// reached, so a scene change made by an earlier block is seen by every later one.
int game_frame() {
    ClearDrawTarget();
    handle_frame_input();
    if (main_loop.scene == SCENE_BATTLE) run_battle_frame();
    if (main_loop.scene == SCENE_STAGE_MAP) run_stage_map();
    if (stage_map.clicked_icon >= ICON_STAGE_FIRST && stage_map.clicked_icon <= ICON_STAGE_LAST) set_up_battle();
    if (stage_map.clicked_icon == ICON_BOX) open_box();
    if (main_loop.scene == SCENE_BOX) draw_box();
    if (main_loop.scene == SCENE_STAGE_INTRO) run_stage_intro();
    if (main_loop.scene == SCENE_REWARD) run_reward_screen();
    if (main_loop.scene == SCENE_VICTORY) run_victory_step();
    if (main_loop.scene == SCENE_LEAVE_BOX) main_loop.scene = SCENE_STAGE_MAP;
    advance_frame_clocks();
    if (ProcessMessage() == -1) return FRAME_EXIT;
    PresentBackBuffer();
    if (IsKeyDown(KEY_ESCAPE)) return FRAME_EXIT;
    return FRAME_CONTINUE;
}

int game_main() {
    if (start_up() == -1) return -1;
    // Start-up goes straight to the loop test, so one ProcessMessage precedes the first frame.
    while (ProcessMessage() == 0) {
        if (game_frame() == FRAME_EXIT) break;
    }
    // Nothing is saved at exit.
    HaltMusic();
    StopOneShotSound();
    EndLibrary();
    return 0;
}
