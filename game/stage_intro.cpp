/*
 * Runs one frame of the stage title card, which lasts 81 frames: phase_timer rises by 5 each frame
 * (5, 10, … 405) and drives everything else. Sounds, music and lettering changes fire at fixed
 * timer values, and the caption is typed out by scene_step, which is timer / 10. The stage label
 * and the opponent's idle tile are drawn every frame. Once the timer passes 400, the timer and
 * step are cleared and the scene becomes the battle.
 */
#include "stage_intro.h"

#include "assets.h"
#include "battle_state.h"
#include "kit.h"
#include "opponents.h"
#include "stage_map_state.h"
#include "state.h"

namespace {

constexpr char caption[] = "Merivande Tholas labyrinth";
static_assert(sizeof caption - 1 == intro_caption_length, "the caption is 26 characters");

void start_beats(int timer) {
    // The timer moves in steps of 5 from 5, so each equality holds for exactly one frame. The
    // battle music starts looping at 300, under the last impacts.
    if (timer == 90 || timer == 310 || timer == 320 || timer == 340) StartSound(impact_sound, PLAY_BACK, 1);
    if (timer == 300) StartSound(battle_music, PLAY_LOOP, 1);
}

// The lettering grows and darkens every second frame at the end, into black on black.
void set_lettering(int timer) {
    // text_colour keeps whatever value is set here from frame to frame, starting from the grey 155
    // set when the timer was 0.
    switch (timer) {
    case 5: SetDefaultFontSize(14); break;
    case 340: SetDefaultFontSize(22); text_colour = MakeColor(255, 255, 255); break;
    case 350: SetDefaultFontSize(23); text_colour = MakeColor(155, 155, 155); break;
    case 360: SetDefaultFontSize(24); text_colour = MakeColor(65, 65, 65); break;
    case 370: SetDefaultFontSize(25); text_colour = MakeColor(15, 15, 15); break;
    case 380: text_colour = MakeColor(0, 0, 0); break;
    default: break;
    }
}

void draw_caption(int step) {
    // Copies the first n characters into a buffer one longer than the caption, so the terminating
    // nul always fits; n never exceeds intro_caption_length.
    const int n = caption_length_at(step);
    if (n <= 0) return;
    char shown[intro_caption_length + 1];
    for (int i = 0; i < n; i++) shown[i] = caption[i];
    shown[n] = '\0';
    DrawTextAt(10, 210, shown, text_colour, 0);
}

void draw_opponent(int stage) {
    const StageRow& row = stage_row(stage);
    // The row's preview_sheet picks the a tiles or the a2 tiles.
    const GraphicHandle* sheet = row.preview_sheet == OPPONENT_SHEET_A ? a_tiles : a2_tiles;
    if (row.preview_tile >= 0 && row.preview_tile < 100) DrawImage(opponent_x, opponent_y, sheet[row.preview_tile], 1);
}

}  // namespace

// The typing pauses for five steps after the first word and after the second.
int caption_length_at(int step) {
    // Worked steps: 9 gives 9 characters, 10..14 hold at 10, 15 gives 11, 20..24 hold at 16, 25
    // gives 18, 32 gives 25, and 33 or more give the whole 26.
    if (step <= 0) return 0;
    if (step <= 9) return step;
    if (step <= 14) return 10;
    if (step <= 19) return step - 4;
    if (step <= 24) return 16;
    if (step <= 32) return step - 7;
    return intro_caption_length;
}

void run_stage_intro() {
    // The timer is 0 only on the intro's first frame, because both this function and the map reset
    // it.
    if (action.phase_timer == 0) text_colour = MakeColor(155, 155, 155);
    action.phase_timer += 5;
    const int timer = action.phase_timer;
    start_beats(timer);
    SetBlendMode(BLEND_NONE, 0);
    set_lettering(timer);
    // For example, a timer of 125 gives caption step 12, which shows 10 characters.
    action.scene_step = timer / 10;
    draw_caption(action.scene_step);
    DrawTextAt(10, 250, stage_label(stage_map.current_stage), text_colour, 0);
    draw_opponent(stage_map.current_stage);
    // This is reached on the 81st frame at 405. Clearing the timer and step lets the next intro
    // start fresh, and the font size returns to 12, the start-up default.
    if (action.phase_timer > 400) {
        action.phase_timer = 0;
        action.scene_step = 0;
        main_loop.scene = SCENE_BATTLE;
        SetDefaultFontSize(12);
        SetBlendMode(BLEND_NONE, 0);
    }
}
