/*
 * Runs one stage-map frame. Battle leftovers are cleared, the hover is found, the slot selection
 * is reset, the icons are laid out and drawn, one title letter is stepped, and the current stage's
 * opponent is previewed. The order matters: the hover test reads the icon positions laid out in
 * the previous frame. The layout then turns the hovered icon into current_stage, which the preview
 * reads and the stage intro later uses. Icons beyond stage_progress are moved above the window
 * each frame, so a change in progress shows on the next frame.
 */
#include "stage_map.h"

#include "assets.h"
#include "battle_state.h"
#include "kit.h"
#include "opponents.h"
#include "stage_map_state.h"
#include "state.h"

namespace {

constexpr int highlight_tile_base = 30;
constexpr int letter_tile_base = 60;

// The map is where every battle's leftovers end.
void reset_battle_leftovers() {
    player.nullified_element = 0;
    opponent.nullified_element = 0;
    player.field_fire_nullified = 0;
    opponent.field_fire_nullified = 0;
    action.phase_timer = 0;
    action.scene_step = 0;
}

// Strict on all four sides, against the previous map frame's layout; the last match wins, so the
// box icon beats icon 0 under it.
void find_hovered_icon() {
    const int x = main_loop.mouse_x, y = main_loop.mouse_y;
    stage_map.hovered_icon = ICON_NONE;
    for (int i = 0; i < stage_icon_count; i++) {
        if (on_stage_icon(i, x, y)) stage_map.hovered_icon = i;
    }
}

void reset_selection() {
    // Every map frame puts the selection back on slot 1 and clears both sides' changed marks, so a
    // battle always begins from that state.
    action.selected_slot = 1;
    for (int i = 0; i < SLOT_COUNT; i++) {
        player.changed_marks[i] = 0;
        opponent.changed_marks[i] = 0;
    }
}

void draw_c_tile(int x, int y, int tile) {
    // Tiles outside the c sheet are skipped rather than drawn.
    if (tile >= 0 && tile < c_tile_count) DrawImage(x, y, c_tiles[tile], 1);
}

// Stage 1 and the box are always shown, so the first stage can be played without a save.
void lay_out_and_draw_icons() {
    for (int i = 0; i < stage_icon_count; i++) {
        int x = 0, y = 0;
        // Icon 18 gets false here, so it keeps its start position, y -500, and is never placed.
        if (stage_icon_place(i, &x, &y)) {
            stage_map.stage_icon_x[i] = x;
            stage_map.stage_icon_y[i] = y;
        }
        // For example, with progress 3, icons 4..18 are hidden. Icon 0 is never hidden and sits at
        // the box's place, (20, 120), under the box icon.
        if (i > stage_map.stage_progress && i != 1 && i != ICON_BOX) stage_map.stage_icon_y[i] = stage_icon_hidden_y;
        draw_c_tile(stage_map.stage_icon_x[i], stage_map.stage_icon_y[i], i);
        // Icon 0 never becomes current_stage. Hovering the box sets it to ICON_BOX, which
        // draw_preview's range test skips. current_stage stays put once the pointer leaves, so the
        // preview keeps showing the last stage hovered.
        if (i == stage_map.hovered_icon && i >= 1) {
            draw_c_tile(stage_map.stage_icon_x[i], stage_map.stage_icon_y[i], highlight_tile_base + i);
            stage_map.current_stage = i;
        }
    }
}

// Looks cycle 0 -> 10 -> -40 -> 0; the lottery's lamps leave only 0 or 10 behind.
int next_letter_look(int look) {
    if (look == 0) return 10;
    if (look == 10) return -40;
    return 0;
}

void step_and_draw_letters() {
    // The bound test drops any draw outside 0..9. A letter's tile is 60 + j + look; for example,
    // letter 2 with look -40 uses tile 22.
    const int k = RandomUpTo(title_letter_count);
    if (k >= 0 && k < title_letter_count) stage_map.letter_state[k] = next_letter_look(stage_map.letter_state[k]);
    for (int j = 0; j < title_letter_count; j++)
        draw_c_tile(30 + 56 * j, 10, letter_tile_base + j + stage_map.letter_state[j]);
}

void draw_preview() {
    const int s = stage_map.current_stage;
    if (s < ICON_STAGE_FIRST || s > ICON_STAGE_LAST) return;
    const StageRow& row = stage_row(s);
    const GraphicHandle* sheet = row.preview_sheet == OPPONENT_SHEET_A ? a_tiles : a2_tiles;
    // The tile index is checked against the size of the sheet it is taken from.
    const int count = row.preview_sheet == OPPONENT_SHEET_A ? a_tile_count : a2_tile_count;
    if (row.preview_tile >= 0 && row.preview_tile < count) DrawImage(opponent_x, opponent_y, sheet[row.preview_tile], 1);
}

}  // namespace

bool on_stage_icon(int icon, int x, int y) {
    if (icon < 0 || icon >= stage_icon_count) return false;
    const int ix = stage_map.stage_icon_x[icon], iy = stage_map.stage_icon_y[icon];
    // The test is strict, so the icon's edge pixels do not count; an icon at (20, 120) takes x
    // 21..83 and y 121..183.
    return ix < x && x < ix + stage_icon_size && iy < y && y < iy + stage_icon_size;
}

bool stage_icon_place(int icon, int* x, int* y) {
    if (icon == ICON_BOX) {
        *x = 20;
        *y = 120;
        return true;
    }
    if (icon < 0 || icon > ICON_STAGE_LAST) return false;
    *x = 20 + 72 * (icon % 6);
    *y = 120 + 100 * (icon / 6);
    return true;
}

void run_stage_map() {
    reset_battle_leftovers();
    find_hovered_icon();
    reset_selection();
    lay_out_and_draw_icons();
    step_and_draw_letters();
    draw_preview();
}
