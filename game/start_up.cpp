/*
 * Starts the kit in a window, drawing to the back buffer. It makes the shared colours and the
 * default font, then loads every asset file in seven steps; each step ends by drawing the loading
 * bar's cells and presenting the buffer. Each file's step is checked at compile time to lie in
 * 1..7. Afterwards the music levels are set, the map music starts, the scene becomes the stage
 * map, skill_list_pos is built and the save is read.
 */
#include "start_up.h"

#include "assets.h"
#include "kit.h"
#include "save_file.h"
#include "skills.h"
#include "state.h"

namespace {

// These are tile indices into the a2 sheet for an empty cell, the cell being loaded and a finished
// cell.
enum LoadingCell { CELL_EMPTY = 67, CELL_CURRENT = 76, CELL_DONE = 77 };

constexpr int bar_y = 420;
constexpr int cell_count = 5;

// The bar's five cells after each loading step.
constexpr int cells_after_step[loading_step_count][cell_count] = {
    {CELL_CURRENT, CELL_EMPTY, CELL_EMPTY, CELL_EMPTY, CELL_EMPTY},
    {CELL_DONE, CELL_CURRENT, CELL_EMPTY, CELL_EMPTY, CELL_EMPTY},
    {CELL_DONE, CELL_DONE, CELL_EMPTY, CELL_EMPTY, CELL_EMPTY},
    {CELL_DONE, CELL_DONE, CELL_CURRENT, CELL_EMPTY, CELL_EMPTY},
    {CELL_DONE, CELL_DONE, CELL_DONE, CELL_EMPTY, CELL_EMPTY},
    {CELL_DONE, CELL_DONE, CELL_DONE, CELL_DONE, CELL_EMPTY},
    {CELL_DONE, CELL_DONE, CELL_DONE, CELL_DONE, CELL_DONE},
};

// Title letters j = 0..9 at x 30 + 56 j, the odd ones two pixels higher.
constexpr int title_tiles[10] = {70, 61, 72, 63, 64, 65, 66, 67, 68, 69};

// One file into its handles; a sheet is cut into its tiles, ten to a row.
void load_file(const AssetFile& f) {
    const AssetHandles h = asset_handles(f.id);
    switch (f.kind) {
    case TILE_SHEET:
        // The row count is an integer division, so 30 tiles at ten columns make 3 rows.
        LoadImageTiles(f.file, f.tile_count, sheet_columns, f.tile_count / sheet_columns, f.tile_size, f.tile_size,
                       h.graphics);
        break;
    case SINGLE_IMAGE: *h.graphics = LoadImageFile(f.file, 0); break;
    case SOUND_EFFECT:
    case TUNE: *h.sound = LoadSoundFile(f.file, 3, -1); break;
    }
}

// Drawn once: nothing clears the back buffer during start-up, so they stay under every later step.
void draw_loading_frame() {
    // This is drawn after step 1's files are in, so the a2 and c sheets it uses must be loaded in
    // step 1.
    DrawImage(10, bar_y, a2_tiles[56], 1);
    DrawImage(60, bar_y, a2_tiles[57], 1);
    DrawImage(110, bar_y, a2_tiles[58], 1);
    DrawImage(160, bar_y, a2_tiles[66], 1);
    DrawImage(460, bar_y, a2_tiles[68], 1);
    // Even letters are drawn at y 12 and odd ones at y 10.
    for (int j = 0; j < 10; j++) DrawImage(30 + 56 * j, j % 2 == 0 ? 12 : 10, c_tiles[title_tiles[j]], 1);
}

void draw_loading_cells(int step) {
    // Step s reads row s - 1; after step 3, two cells show done, one shows current and two show
    // empty. Only run_loading_step checks the step's range.
    for (int i = 0; i < cell_count; i++) DrawImage(210 + 50 * i, bar_y, a2_tiles[cells_after_step[step - 1][i]], 1);
}

constexpr bool every_file_has_its_step() {
    for (const AssetFile& f : asset_files)
        if (f.step < 1 || f.step > loading_step_count) return false;
    return true;
}
static_assert(every_file_has_its_step(), "asset_files: a loading step of 1 to loading_step_count");

void load_step_files(int step) {
    for (const AssetFile& f : asset_files)
        if (f.step == step) load_file(f);
    // The frame is drawn after the step's files rather than before, because it needs their tiles.
    if (step == 1) draw_loading_frame();
    // The effects get their levels once all of the step's files are in.
    for (const AssetFile& f : asset_files)
        if (f.step == step && f.kind == SOUND_EFFECT) SetSoundLevel(f.level, *asset_handles(f.id).sound);
}

void make_colours() {
    text_colour = MakeColor(255, 255, 255);
    dark_grey_colour = MakeColor(55, 55, 55);
    blue_colour = MakeColor(45, 135, 255);
    sky_colour = MakeColor(0, 0, 0);
}

}  // namespace

void run_loading_step(int step) {
    // Steps outside 1..7 do nothing, not even a present.
    if (step < 1 || step > loading_step_count) return;
    load_step_files(step);
    draw_loading_cells(step);
    // Each step's present shows the bar's progress while the next step loads.
    PresentBackBuffer();
}

void load_assets() {
    for (int step = 1; step <= loading_step_count; step++) run_loading_step(step);
}

int start_up() {
    ChangeWindowMode(1);
    SetWindowTitle("メリヴァンデの迷宮 1.2");
    // On failure, nothing else is set up and the scene stays SCENE_BOOT.
    if (StartLibrary() == -1) return -1;
    SetDrawTarget(BackBuffer);
    make_colours();
    SetDefaultFontSize(12);
    SetDefaultFontWeight(4);
    load_assets();
    // Both tunes take their levels from their asset rows. Only the map music starts here; the
    // stage intro starts the battle music at timer 300.
    SetSoundLevel(asset_files[ASSET_MAP_MUSIC].level, map_music);
    StartSound(map_music, PLAY_LOOP, 1);
    SetSoundLevel(asset_files[ASSET_BATTLE_MUSIC].level, battle_music);
    main_loop.scene = SCENE_STAGE_MAP;
    // Fills skill_list_pos, the inverse of skill_order, before the first scene frame runs.
    build_skill_list_pos();
    // Reading the save comes last and sets stage_progress, which stays 1 until the save is read
    // and becomes 0 without a save file.
    load_game();
    return 0;
}
