/*
 * Runs a click-through story scene: each left press moves one dialogue row on, drawing a face
 * image and up to three lines, and after the last row a status screen of two characters' HP and MP
 * takes over. Everything lives in the global story, which reset_story_state clears. story_start_up
 * must succeed before frames run. Each frame clears, reads the press, draws, paces to about 16 ms,
 * pumps messages and then presents, and a closed window or Escape ends the loop in scene_main.
 */
#include "story.h"

#include "kit.h"

StoryState story;
GraphicHandle face_images[face_count] = {-1, -1, -1};
ColorValue white_colour = 0;

namespace {

constexpr int text_x = 40;
constexpr int frame_ms = 16;

// Each press counts once, however long it is held.
void count_press() {
    if ((GetMouseButtons() & MOUSE_LEFT) == 0) {
        story.dialogue_button_held = 0;
    } else if (story.dialogue_button_held == 0) {
        story.dialogue_step += 1;
        story.dialogue_button_held = 1;
    }
}

// The face is drawn before the row's texts, so a face change shows from the next frame on.
void draw_dialogue() {
    DrawImage(40, 2, face_images[story.face_index], 1);
    if (story.dialogue_step >= 0 && story.dialogue_step < dialogue_row_count) {
        const DialogueLine& row = dialogue_lines[story.dialogue_step];
        for (int i = 0; i < 3; i++)
            if (row.text[i] != nullptr) DrawTextAt(text_x, dialogue_line_y[i], row.text[i], white_colour, 0);
        if (row.face_after != no_face_change) story.face_index = row.face_after;
    }
    // One past the last row switches to the status screen; status_shown is not set back here, so
    // the dialogue stops drawing and the wrapped step is no longer read.
    if (story.dialogue_step == dialogue_row_count) {
        story.status_shown = 1;
        story.dialogue_step = 0;
    }
}

void draw_status() {
    DrawTextAt(20, 20, "ヨシア", white_colour, 0);
    DrawTextAt(20, 40, "HP", white_colour, 0);
    DrawTextAt(20, 60, "MP", white_colour, 0);
    DrawFormattedText(100, 40, white_colour, "%d", story.status_values[0]);
    DrawFormattedText(100, 60, white_colour, "%d", story.status_values[1]);
    DrawTextAt(320, 20, "キミコ", white_colour, 0);
    DrawTextAt(320, 40, "HP", white_colour, 0);
    DrawTextAt(320, 60, "MP", white_colour, 0);
    DrawFormattedText(400, 40, white_colour, "%d", story.status_values[2]);
    DrawFormattedText(400, 60, white_colour, "%d", story.status_values[3]);
}

}  // namespace

void reset_story_state() {
    story = StoryState{};
}

// At least 16 ms between the ends of successive waits; the first frame never sleeps.
void wait_next_frame() {
    // If the previous wait ended 10 ms ago this sleeps 6 ms; at 16 ms or more it returns at once.
    int elapsed = GetTickMilliseconds(0) - story.last_frame_end_ms;
    if (frame_ms - elapsed > 0) Sleep(frame_ms - elapsed);
    story.last_frame_end_ms = GetTickMilliseconds(0);
}

int story_start_up() {
    ChangeWindowMode(1);
    SetWindowTitle("ミストラーデ");
    if (StartLibrary() == -1) return -1;
    SetDrawTarget(BackBuffer);
    white_colour = MakeColor(255, 255, 255);
    // The full-width name contains 明朝, which the text code maps to its Mincho face; weight 3 is
    // below the bold threshold of 7.
    SetDefaultFontFace("ＭＳ 明朝", -1);
    SetDefaultFontSize(15);
    SetDefaultFontWeight(3);
    for (int i = 0; i < face_count; i++) face_images[i] = LoadImageFile(face_files[i], 0);
    return 0;
}

int story_frame() {
    ClearDrawTarget();
    count_press();
    if (story.status_shown == 0) draw_dialogue();
    if (story.status_shown == 1) draw_status();
    wait_next_frame();
    SetCursorVisible(1);
    if (ProcessMessage() == -1) return STORY_EXIT;
    PresentBackBuffer();
    if (IsKeyDown(KEY_ESCAPE)) return STORY_EXIT;
    return STORY_CONTINUE;
}

int scene_main() {
    if (story_start_up() == -1) return -1;
    while (ProcessMessage() == 0) {
        if (story_frame() == STORY_EXIT) break;
    }
    HaltMusic();
    StopOneShotSound();
    EndLibrary();
    return 0;
}
