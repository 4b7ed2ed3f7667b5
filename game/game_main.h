// cardbattle's entry and frame.
#pragma once

enum FrameResult { FRAME_CONTINUE = 0, FRAME_EXIT = 1 };

int game_main();
// One pass of the main loop, from the clear to the Escape test. FRAME_EXIT ends the loop.
int game_frame();
