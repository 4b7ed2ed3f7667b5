#include "start_up.h"

#include "assets.h"
#include "kit.h"
#include "save_file.h"
#include "skills.h"
#include "state.h"

namespace {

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

void load_sheet(const char* file, int count, int rows, int size, GraphicHandle* out) {
    LoadImageTiles(file, count, 10, rows, size, size, out);
}

SoundHandle load_sound(const char* file) { return LoadSoundFile(file, 3, -1); }

// Drawn once: nothing clears the back buffer during start-up, so they stay under every later step.
void draw_loading_frame() {
    DrawImage(10, bar_y, a2_tiles[56], 1);
    DrawImage(60, bar_y, a2_tiles[57], 1);
    DrawImage(110, bar_y, a2_tiles[58], 1);
    DrawImage(160, bar_y, a2_tiles[66], 1);
    DrawImage(460, bar_y, a2_tiles[68], 1);
    for (int j = 0; j < 10; j++) DrawImage(30 + 56 * j, j % 2 == 0 ? 12 : 10, c_tiles[title_tiles[j]], 1);
}

void draw_loading_cells(int step) {
    for (int i = 0; i < cell_count; i++) DrawImage(210 + 50 * i, bar_y, a2_tiles[cells_after_step[step - 1][i]], 1);
}

void load_step_files(int step) {
    switch (step) {
    case 1:
        load_sheet("a2.bmp", a2_tile_count, 10, 50, a2_tiles);
        load_sheet("c.bmp", c_tile_count, 12, 64, c_tiles);
        draw_loading_frame();
        break;
    case 2:
        load_sheet("a.bmp", a_tile_count, 10, 50, a_tiles);
        load_sheet("b.bmp", b_tile_count, 7, 100, b_tiles);
        load_sheet("d.bmp", d_tile_count, 11, 100, d_tiles);
        break;
    case 3:
        load_sheet("suuji.bmp", suuji_tile_count, 10, 20, suuji_tiles);
        load_sheet("haikei.bmp", haikei_tile_count, 10, 64, haikei_tiles);
        break;
    case 4:
        karuta_image = LoadImageFile("karuta.bmp", 0);
        karuta3_image = LoadImageFile("karuta3.bmp", 0);
        butuzou_image = LoadImageFile("butuzou.bmp", 0);
        karuta4_image = LoadImageFile("karuta4.bmp", 0);
        break;
    case 5:
        damage_sound = load_sound("smoke00.wav");
        heal_sound = load_sound("pyoro57_a.wav");
        nullify_sound = load_sound("buble02.wav");
        click_sound = load_sound("bosu10_c.wav");
        effect_sound = load_sound("mecha10.wav");
        impact_sound = load_sound("hit06.wav");
        SetSoundLevel(6, damage_sound);
        SetSoundLevel(6, heal_sound);
        SetSoundLevel(30, nullify_sound);
        SetSoundLevel(4, click_sound);
        SetSoundLevel(10, effect_sound);
        SetSoundLevel(20, impact_sound);
        break;
    case 6:
        map_music = load_sound("m1.mp3");
        break;
    case 7:
        battle_music = load_sound("n28.mp3");
        break;
    }
}

void make_colours() {
    text_colour = MakeColor(255, 255, 255);
    dark_grey_colour = MakeColor(55, 55, 55);
    blue_colour = MakeColor(45, 135, 255);
    sky_colour = MakeColor(0, 0, 0);
}

}  // namespace

void run_loading_step(int step) {
    if (step < 1 || step > loading_step_count) return;
    load_step_files(step);
    draw_loading_cells(step);
    PresentBackBuffer();
}

void load_assets() {
    for (int step = 1; step <= loading_step_count; step++) run_loading_step(step);
}

int start_up() {
    ChangeWindowMode(1);
    SetWindowTitle("メリヴァンデの迷宮 1.2");
    if (StartLibrary() == -1) return -1;
    SetDrawTarget(BackBuffer);
    make_colours();
    SetDefaultFontSize(12);
    SetDefaultFontWeight(4);
    load_assets();
    SetSoundLevel(30, map_music);
    StartSound(map_music, PLAY_LOOP, 1);
    SetSoundLevel(30, battle_music);
    main_loop.scene = SCENE_STAGE_MAP;
    build_skill_list_pos();
    load_game();
    return 0;
}
