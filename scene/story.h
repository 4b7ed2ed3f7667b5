// storyscene: a click-through dialogue of twenty rows, then a fixed status display.
#pragma once

#include "face_table.h"
#include "kit.h"

constexpr int dialogue_row_count = 20;  // reaching row 20 ends the dialogue
constexpr int no_face_change = -1;

// One row of the dialogue: up to three lines (nullptr: none) and the face shown from the next frame.
struct DialogueLine {
    int step;
    const char* text[3];
    int face_after;  // 0..2, or no_face_change
};

extern const DialogueLine dialogue_lines[dialogue_row_count];
extern const int dialogue_line_y[3];  // x is always 40

struct StoryState {
    int status_shown = 0;          // 1 once the dialogue has ended
    int dialogue_button_held = 0;  // the press last counted is still held
    int dialogue_step = 0;         // presses counted since the dialogue began; back to 0 at 20
    int face_index = 0;
    int status_values[4] = {100, 0, 100, 0};  // HP, MP of ヨシア, HP, MP of キミコ; never change
    int last_frame_end_ms = 0;
};

extern StoryState story;
extern GraphicHandle face_images[face_count];  // loaded from face_files
extern ColorValue white_colour;

enum StoryFrameResult { STORY_CONTINUE = 0, STORY_EXIT = 1 };

int scene_main();
// Everything before the loop; -1 when the kit cannot start.
int story_start_up();
// One pass of the loop, from the clear to the Escape test.
int story_frame();
void wait_next_frame();
void reset_story_state();
