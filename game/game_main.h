// cardbattle's entry, start-up and frame.
#pragma once

enum FrameResult { FRAME_CONTINUE = 0, FRAME_EXIT = 1 };

int game_main();
// One pass of the main loop, from the clear to the Escape test. FRAME_EXIT ends the loop.
int game_frame();

// Opens the kit, loads everything behind the loading screen and sets the first scene; -1 when the
// kit cannot start.
int start_up();
// Loading steps 1 to 7, each ending with a present.
void load_assets();
void run_loading_step(int step);  // 1..7
constexpr int loading_step_count = 7;

// Frame head: the left button's click tests for the current scene.
void handle_frame_input();
// The shared clocks, then the local time and the mouse sample for the next frame.
void advance_frame_clocks();
void step_frame_clocks();
void sample_time_and_mouse();
