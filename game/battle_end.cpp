// The battle's end: a fallen side's 61 gives it one drop of life back; otherwise the opponent's
// fall wins, the player's loses and ten unusable slots are a stalemate. An ending holds the phase
// at 99 for its frames, then hands the player's pre-battle slots back and leaves the battle.
#include "battle_end.h"

#include "assets.h"
#include "battle_state.h"
#include "battle_support.h"
#include "kit.h"
#include "skill_ids.h"
#include "stage_map_state.h"
#include "state.h"

namespace {

constexpr int drop_tile = 58;        // "c.bmp"
constexpr int drop_step = 5;
constexpr int drop_landed_y = 800;
constexpr int victory_frames = 120;  // the scene changes in the frame after these
constexpr int defeat_frames = 260;

// A 61 read in a frame after the ending began is never used: the ending runs to its scene change.
bool lifeline_ready(const Side& side) {
    return side.has_lifeline == 1 && action.battle_phase != PHASE_BATTLE_OVER;
}

bool fallen_for_good(const Side& side) {
    return side.life < 1 && !lifeline_ready(side) && side.lifeline_falling == 0;
}

// Every 61 of the side is used up at once, however many it holds.
void trigger_lifeline(Side& side, int figure_x) {
    if (side.life >= 1 || !lifeline_ready(side)) return;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (side.slots[i] != SKILL_LIFELINE) continue;
        side.slots[i] = NO_SKILL;
        side.changed_marks[i] = i + 1;
    }
    side.lifeline_falling = 1;
    side.lifeline_x = figure_x - 5;
    side.lifeline_y = 0;
}

void move_drop(Side& side, int figure_y) {
    if (side.lifeline_falling != 1) return;
    DrawImage(side.lifeline_x, side.lifeline_y, c_tiles[drop_tile], 1);
    side.lifeline_y += drop_step;
    if (side.lifeline_y > figure_y) {
        side.lifeline_y = drop_landed_y;
        side.life = 1;
        side.lifeline_falling = 0;
        StartSound(effect_sound, PLAY_BACK, 1);
    }
}

void draw_sparkles(const Side& side) {
    if (side.lifeline_falling == 1) support::draw_sparkles(side.lifeline_x, side.lifeline_y);
}

// Tiles 50..53 and 54..57 of "suuji.bmp" with one tile's gap between the two words.
void draw_banner() {
    for (int k = 0; k < 4; ++k) {
        DrawImage(220 + 20 * k, 130, suuji_tiles[50 + k], 1);
        DrawImage(320 + 20 * k, 130, suuji_tiles[54 + k], 1);
    }
}

void leave_battle(int scene) {
    main_loop.scene = scene;
    stage_map.clicked_icon = ICON_NONE;
    StartSound(map_music, PLAY_LOOP, 1);
    for (int i = 0; i < SLOT_COUNT; ++i) player.slots[i] = player.saved_slots[i];
}

void run_victory() {
    if (!fallen_for_good(opponent)) return;
    action.battle_phase = PHASE_BATTLE_OVER;
    action.scene_step += 1;
    HaltSound(battle_music);
    if (action.scene_step > victory_frames) leave_battle(SCENE_VICTORY);
}

void run_defeat() {
    if (!fallen_for_good(player)) return;
    action.battle_phase = PHASE_BATTLE_OVER;
    HaltSound(battle_music);
    draw_banner();
    action.scene_step += 1;
    if (action.scene_step > defeat_frames) leave_battle(SCENE_STAGE_MAP);
}

void run_stalemate() {
    if (action.unusable_slot_count < SLOT_COUNT) return;
    action.battle_phase = PHASE_BATTLE_OVER;
    HaltSound(battle_music);
    action.scene_step += 1;
    draw_banner();
    if (action.scene_step > defeat_frames) leave_battle(SCENE_STAGE_MAP);
}

}  // namespace

void check_battle_end() {
    trigger_lifeline(opponent, opponent_x);
    trigger_lifeline(player, player_x);
    SetBlendMode(BLEND_ADD, 200);
    move_drop(player, player_y);
    move_drop(opponent, opponent_y);
    SetBlendMode(BLEND_NONE, 0);
    draw_sparkles(player);
    draw_sparkles(opponent);
    run_victory();
    run_defeat();
    run_stalemate();
}
