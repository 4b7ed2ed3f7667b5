// The battle screen's furniture: the list frames, the card, names, turn number, lives and the two
// figures. Its head also picks the described skill and clamps the lives that every later step reads.
#include "battle_hud.h"

#include "assets.h"
#include "battle_panel_state.h"
#include "battle_state.h"
#include "battle_update.h"
#include "kit.h"
#include "opponents.h"
#include "skill_eval.h"
#include "skill_ids.h"
#include "skills.h"
#include "stage_map_state.h"
#include "state.h"

namespace {

ColorValue white_text() { return MakeColor(255, 255, 255); }

void draw_tile(GraphicHandle const* sheet, int count, int tile, int x, int y) {
    // Tiles outside 0..count-1 draw nothing, so callers may pass a computed tile, such as an idle
    // tile plus a blink phase, without checking it first.
    if (tile >= 0 && tile < count) DrawImage(x, y, sheet[tile], 1);
}

void draw_suuji(int tile, int x, int y) { draw_tile(suuji_tiles, suuji_tile_count, tile, x, y); }
void draw_a(int tile, int x, int y) { draw_tile(a_tiles, a_tile_count, tile, x, y); }
void draw_a2(int tile, int x, int y) { draw_tile(a2_tiles, a2_tile_count, tile, x, y); }

// A nine-part frame eight tiles wide, its top row above the first list row.
void draw_frame(int x0, int rows) {
    // Index 0 is the top edge's piece, 1 a list row's and 2 the bottom edge's; each line is a left
    // end, six middles at 20-pixel steps and a right end at x0 + 140.
    const int left[3] = {17, 27, 37};
    const int middle[3] = {18, 28, 38};
    const int right[3] = {19, 29, 39};
    auto line = [&](int part, int y) {
        draw_suuji(left[part], x0, y);
        for (int k = 1; k <= 6; ++k) draw_suuji(middle[part], x0 + 20 * k, y);
        draw_suuji(right[part], x0 + 140, y);
    };
    // With rows 10 the top edge sits at list_top_y - 20, the rows at list_top_y to list_top_y +
    // 180 and the bottom edge at list_top_y + 200.
    line(0, list_top_y - 20);
    for (int k = 0; k < rows; ++k) line(1, list_top_y + 20 * k);
    line(2, list_top_y + 20 * rows);
}

void draw_turn_number() {
    int t = action.turn_count;
    // Before the first turn (turn_count 0 or below) no number is drawn.
    if (t < 1) return;
    // Each width has its own columns: 7 draws at 150; 15 draws 1 at 145 and 5 at 155; 42 draws 4
    // at 142 and 2 at 156.
    if (t <= 9) {
        draw_suuji(t, 150, 10);
    } else if (t <= 19) {
        draw_suuji(t / 10, 145, 10);
        draw_suuji(t % 10, 155, 10);
    } else if (t <= 99) {
        draw_suuji(t / 10, 142, 10);
        draw_suuji(t % 10, 156, 10);
    } else {
        // Two places do not hold a turn of 100 or more: a third place opens on the left.
        draw_suuji(t / 100 % 10, 128, 10);
        // With 123 the hundreds 1 sits at 128, then 2 at 142 and 3 at 156; each place is taken %
        // 10 so it reads a single digit tile.
        draw_suuji(t / 10 % 10, 142, 10);
        draw_suuji(t % 10, 156, 10);
    }
}

// x0 is the name's column: 20 for the player, 520 for the opponent.
void draw_life(const Side& side, int x0) {
    int life = side.life;
    // v drops the hundreds, so a life of 123 draws 1, then 2 and 3 from v = 23; a life of 57 draws
    // only 5 and 7.
    int v = life < 100 ? life : life - 100;
    // dx moves every digit column from the player's layout to the side's: 0 for the player, 500
    // for the opponent.
    int dx = x0 - 20;
    draw_suuji(10, x0, 30);
    draw_suuji(11, x0 + 20, 30);
    if (life >= 100) draw_suuji(life / 100, life_digits_x - 20 + dx, life_digits_y);
    if (life >= 10) draw_suuji(v / 10, life_digits_x - 5 + dx, life_digits_y);
    draw_suuji(v % 10, life_digits_x + 10 + dx, life_digits_y);
    // The maximum is written as plain text after a slash, not with digit tiles.
    DrawTextAt(life_digits_x + 25 + dx, life_digits_y + 10, "/", white_text(), 0);
    DrawFormattedText(life_digits_x + 32 + dx, life_digits_y + 10, white_text(), "%d", side.max_life);
}

void draw_life_bar(const Side& side, int x0) {
    draw_suuji(20, x0, 45);
    // Each life point is one pixel column: max_life background columns first, then life filled
    // columns over them, so a life of 30 of 50 leaves the last 20 columns showing the background
    // tile.
    for (int i = 0; i < side.max_life; ++i) draw_suuji(31, x0 + 1 + i, 45);
    for (int i = 0; i < side.life; ++i) draw_suuji(21, x0 + 1 + i, 45);
}

// Phases in which the player's figure takes the casting pose and glow; the input phase is not
// among them.
bool player_casting(int phase) {
    switch (phase) {
    case PHASE_PLAYER_ATTACK:
    case PHASE_PLAYER_HEAL:
    case PHASE_PLAYER_AP_UP:
    case PHASE_PLAYER_TARGET_SKILL:
    case PHASE_PLAYER_FIELD:
    case PHASE_PLAYER_SHUFFLE_OWN:
    case PHASE_PLAYER_SHUFFLE_OPPONENT:
    case PHASE_PLAYER_DISPEL: return true;
    default: return false;
    }
}

// Opponent phases that show the casting pose; in any of them draw_figures also drops the hit pose.
bool opponent_casting(int phase) {
    switch (phase) {
    case PHASE_OPPONENT_ACT:
    case PHASE_OPPONENT_HEAL:
    case PHASE_OPPONENT_AP_UP:
    case PHASE_OPPONENT_FIELD:
    case PHASE_OPPONENT_TARGET_SKILL:
    case PHASE_OPPONENT_SACRIFICE_HEAL:
    case PHASE_OPPONENT_BULLET:
    case PHASE_OPPONENT_SACRIFICE_BULLET:
    case PHASE_OPPONENT_DISPEL:
    case PHASE_OPPONENT_HEAL_REPEAT: return true;
    default: return false;
    }
}

enum Pose { POSE_IDLE, POSE_CASTING, POSE_HIT };

// The figure of the stage's opponent, from its row of the opponent table.
void draw_opponent_pose(int pose) {
    // The figure's tiles and sheet come from the current stage's row, so each stage's opponent is
    // drawn from its own entry.
    const OpponentPicture& figure = opponent_picture_of(stage_map.current_stage);
    // Only the idle pose animates: blink_phase is added to the idle tile.
    const int tile = pose == POSE_IDLE      ? figure.idle_tile + clocks.blink_phase
                     : pose == POSE_CASTING ? figure.casting_tile
                                            : figure.hit_tile;
    if (figure.sheet == OPPONENT_SHEET_A)
        draw_a(tile, opponent_x, opponent_y);
    else
        draw_a2(tile, opponent_x, opponent_y);
}

// The heal sparkle (heal phases only) and the aura over a casting figure.
void draw_casting_glow(int x, int y, bool healing, int aura_tile) {
    // The sparkle is drawn additively and the aura with alpha, then the mode is set back to none
    // so later drawing does not inherit either.
    SetBlendMode(BLEND_ADD, 210);
    if (healing) draw_a(63 + clocks.anim_phase2, x, y);
    SetBlendMode(BLEND_ALPHA, 140);
    draw_a(aura_tile + clocks.anim_phase4, x, y);
    SetBlendMode(BLEND_NONE, 0);
}

}  // namespace

void draw_hud_panel() {
    int phase = action.battle_phase;
    // The third frame, round the target list, appears only while the player is choosing and the
    // described effect picks a target.
    if (action.effect_kind == EFFECT_PICK_TARGET && phase == PHASE_PLAYER_INPUT) {
        command_list.target_frame_rows = 10;
        draw_frame(list_left_x + target_list_dx - 20, command_list.target_frame_rows);
    }
    draw_frame(list_left_x - 20, 10);
    draw_frame(list_left_x + opponent_list_dx - 20, 10);

    // selected_slot is held at 1 or above, so n - 1 below is never a negative index.
    if (action.selected_slot < 1) action.selected_slot = 1;
    if (phase == PHASE_PLAYER_INPUT) {
        int n = action.selected_slot;
        // Slot numbers past 10 (12: nothing selected) read the empty tail of the slot row.
        action.current_skill = n <= SLOT_ROW_LEN ? player.slots[n - 1] : NO_SKILL;
        // panel_x is the shift plus the base; in phases other than these both keep their last
        // values.
        skill_panel.panel_shift_x = panel_shift_player;
        skill_panel.panel_x = panel_shift_player + panel_base_x;
    } else if (phase == PHASE_OPPONENT_ACT || phase == PHASE_OPPONENT_HEAL || phase == PHASE_OPPONENT_AP_UP) {
        skill_panel.panel_shift_x = panel_shift_opponent;
        skill_panel.panel_x = panel_shift_opponent + panel_base_x;
    }
    if (phase == PHASE_PLAYER_INPUT) {
        // A seal put on the opponent lasts through its following turn.
        opponent.fire_sealed = 0;
        opponent.ice_sealed = 0;
    }

    // The card and the described skill's picture show only in panel phases; a skill id outside the
    // b sheet leaves the card alone.
    if (is_panel_phase(phase)) {
        DrawImage(card_x + skill_panel.panel_shift_x, card_y, karuta_image, 1);
        int skill = action.current_skill;
        if (skill >= 0 && skill < b_tile_count)
            DrawImage(skill_panel.panel_shift_x + panel_base_x, 332, b_tiles[skill], 1);
    }

    int stage = stage_map.current_stage;
    // Name 0 goes in the player's column at x 20; the opponent's name only for a stage from 1 to
    // STAGE_COUNT.
    DrawTextAt(20, 10, opponent_name(0), white_text(), 0);
    if (stage >= 1 && stage <= STAGE_COUNT) DrawTextAt(520, 10, opponent_name(stage), white_text(), 0);

    draw_turn_number();

    // Each side is clamped just before its digits, and both bars come after both clamps, so every
    // number and bar drawn reads the clamped life.
    clamp_life(player);
    draw_life(player, 20);
    clamp_life(opponent);
    draw_life(opponent, 520);
    draw_life_bar(player, 20);
    draw_life_bar(opponent, 520);
}

void draw_figures() {
    // Starts from no blending rather than whatever mode a previous drawing left set.
    SetBlendMode(BLEND_NONE, 0);
    int phase = action.battle_phase;

    // The player's figure is tile 20 with aura tile 2 while casting, tile 0 otherwise; the heal
    // sparkle shows only in the heal phase.
    if (player_casting(phase)) {
        draw_a(20, player_x, player_y);
        draw_casting_glow(player_x, player_y, phase == PHASE_PLAYER_HEAL, 2);
    } else {
        draw_a(0, player_x, player_y);
    }

    if (!opponent_casting(phase)) {
        draw_opponent_pose(effects.opponent_hit_pose == 0 ? POSE_IDLE : POSE_HIT);
        // Once set to 1 or more, opponent_hit_pose counts calls: from 1 the hit pose is drawn on
        // 70 calls, then the counter passes 70 and returns to 0, back to idle.
        if (effects.opponent_hit_pose >= 1) {
            effects.opponent_hit_pose += 1;
            if (effects.opponent_hit_pose > 70) effects.opponent_hit_pose = 0;
        }
    } else {
        // A cast ends any hit pose in progress.
        effects.opponent_hit_pose = 0;
        draw_opponent_pose(POSE_CASTING);
        draw_casting_glow(opponent_x, opponent_y, phase == PHASE_OPPONENT_HEAL, 4);
    }
}
