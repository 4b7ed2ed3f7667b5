// The victory bookkeeping and the reward lottery: one to five rows whose reels spin and stop one
// after another on the skills won, the lamps blinking at random above them.
#include "reward_screen.h"

#include "assets.h"
#include "battle_state.h"
#include "box_state.h"
#include "kit.h"
#include "reward_state.h"
#include "reward_text_table.h"
#include "save_file.h"
#include "skills.h"
#include "stage_map_state.h"
#include "state.h"

RewardScreen reward;

namespace {

constexpr int lamp_count = 10;
constexpr int lit = 10;  // a lamp's state while lit; 0 off
constexpr int reveal_first = 41;  // row r stops at timer 41 + 40r
constexpr int reveal_pitch = 40;
constexpr int screen_end = 460;
constexpr int past_end = 550;

void lamps_off() {
    for (int i = 0; i < lamp_count; ++i) stage_map.letter_state[i] = 0;
}

void set_layout() {
    reward.reward_origin_x = 30;
    reward.reward_origin_y = 60;
    reward.reward_row_pitch = 75;
    reward.reward_name_x = 120;
    reward.reward_text_x = 230;
    for (int r = 0; r < reward_rows; ++r) reward.reward_row_text_y[r] = 70 + 75 * r;
}

// Lamps 8 and 9 are never drawn lit: the toggle reaches only 0..7.
void blink_lamps() {
    int& lamp = stage_map.letter_state[RandomUpTo(7)];
    lamp = lamp == lit ? 0 : lit;
    for (int i = 0; i < lamp_count; ++i)
        DrawImage(30 + 28 * i, 10, c_tiles[(stage_map.letter_state[i] == lit ? 90 : 80) + i], 1);
}

// Each reel turns on its own clock, so the five spin at different speeds.
void spin_reels() {
    const int clock_of_reel[reward_rows] = {clocks.anim_phase4, clocks.anim_phase2, clocks.anim_phase2_slow,
                                            clocks.anim_phase3, clocks.anim_phase2};
    for (int r = 0; r < reward_rows; ++r)
        if (clock_of_reel[r] == 0) reward.reel_skill[r] = random_skill_id();
}

bool revealed(int r) { return action.phase_timer >= reveal_first + reveal_pitch * r; }

int shown_skill(int r) { return revealed(r) ? reward.reward_skill[r] : reward.reel_skill[r]; }

void draw_row_picture(int r, int skill) {
    const int x = reward.reward_origin_x, y = reward.reward_origin_y + reward.reward_row_pitch * r;
    const int size = reward.reward_row_pitch;
    DrawImageStretched(x, y, x + size, y + size, b_tiles[skill], 1);
}

void play_row_sounds() {
    const int t = action.phase_timer;
    bool ring = t == 40 || t == 400;
    for (int r = 1; r < reward_rows; ++r)
        if (t == reveal_pitch * (r + 1) && reward.reward_skill[r] >= 1) ring = true;
    if (ring) StartSound(impact_sound, PLAY_BACK, 1);
}

// A row beyond the count holds 0, which adds a copy of the empty slot: harmless, and saved.
void grant_rewards() {
    for (int r = 0; r < reward_rows; ++r) {
        const int k = reward.reward_skill[r];
        box.skill_stock[k] += 1;
        box.new_mark[k] = k;
    }
    // The victory save came before this grant; without this one a player who quits now would
    // lose the skills just won.
    save_game();
}

void draw_row_frames(int rows) {
    for (int r = 0; r < rows; ++r) {
        const int y = reward.reward_origin_y + reward.reward_row_pitch * r;
        DrawImage(30, y, d_tiles[82], 1);
        DrawImage(110, y, d_tiles[92], 1);
        DrawImage(210, y, d_tiles[93], 1);
        DrawImage(310, y, d_tiles[94], 1);
        DrawImage(410, y, d_tiles[94], 1);
        DrawImage(510, y, d_tiles[95], 1);
    }
}

// The text spins with the reel until the row stops.
void draw_row_texts() {
    const ColorValue white = MakeColor(255, 255, 255);
    for (int r = 0; r < reward_rows; ++r) {
        const int k = shown_skill(r);
        if (k < 1 || k > LAST_SKILL_ID) continue;
        const int y0 = reward.reward_row_text_y[r];
        DrawTextAt(reward.reward_name_x, y0, skill_def(k).name, white, 0);
        for (int n = 0; n < REWARD_TEXT_LINES; ++n)
            if (reward_text_lines[k][n][0] != '\0')
                DrawTextAt(reward.reward_text_x, y0 + 20 * n, reward_text_lines[k][n], white, 0);
    }
}

void draw_title() {
    for (int k = 0; k <= 8; ++k) DrawImage(280 + 20 * k, 20, suuji_tiles[60 + k], 1);
}

// A screen of fewer rows jumps past the end once its last row has had its time.
void end_of_frame() {
    const int stage = stage_map.current_stage;
    int& t = action.phase_timer;
    if ((t > 200 && stage < 4) || (t > 320 && stage < 7) || (t > 380 && stage < 10) || (t > 420 && stage < 13))
        t = past_end;
    t += 1;
    if (t > screen_end) {
        main_loop.scene = SCENE_STAGE_MAP;
        t = 0;
        lamps_off();
    }
}

}  // namespace

int reward_row_count(int stage) {
    return 1 + (stage >= 4) + (stage >= 7) + (stage >= 10) + (stage >= 13);
}

void run_victory_step() {
    main_loop.scene = SCENE_REWARD;
    action.phase_timer = 0;
    if (stage_map.battle_stage >= stage_map.stage_progress) {
        stage_map.stage_progress = stage_map.battle_stage + 1;
        save_game();
    }
}

void run_reward_screen() {
    const int rows = reward_row_count(stage_map.current_stage);
    SetBlendMode(BLEND_NONE, 0);
    set_layout();
    if (action.phase_timer == 0) lamps_off();
    blink_lamps();
    spin_reels();
    if (action.phase_timer == 1)
        for (int r = 0; r < reward_rows; ++r) reward.reward_skill[r] = random_skill_id();
    for (int r = rows; r < reward_rows; ++r) reward.reel_skill[r] = reward.reward_skill[r] = 0;
    play_row_sounds();
    for (int r = 0; r < reward_rows; ++r)
        if (!revealed(r)) draw_row_picture(r, reward.reel_skill[r]);
    if (action.phase_timer == 1) grant_rewards();
    for (int r = 0; r < reward_rows; ++r)
        if (revealed(r)) draw_row_picture(r, reward.reward_skill[r]);
    draw_row_frames(rows);
    if (action.phase_timer >= 2) draw_row_texts();
    draw_title();
    end_of_frame();
}
