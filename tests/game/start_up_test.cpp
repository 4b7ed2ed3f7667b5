// Start-up: the loading screen after each of its seven presents, a start with every picture
// missing, and what start-up leaves behind (sounds, scene, colours, the box list inverse).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assets.h"
#include "kit_testing.h"
#include "skills.h"
#include "start_up.h"
#include "state.h"
#include "test_bmp.h"

namespace kit {
// Defined in platform/sound.cpp for tests: the mixer volume of each play buffer.
std::vector<int> sound_buffer_volumes(SoundHandle h);
}  // namespace kit

namespace {

constexpr int a2_marker = 0xA2;
constexpr int c_marker = 0xC0;
constexpr int E = 67, C = 76, D = 77;  // "a2.bmp" cell tiles: empty, current, done

uint32_t a2(int tile) { return tile_colour(a2_marker, tile); }

// A test sheet for a row of the asset list, cut as start-up cuts it, in the current directory.
bool write_sheet(const AssetFile& f, int marker) {
    return write_tile_sheet(f.file, marker, f.tile_count / sheet_columns, f.tile_size);
}

class LoadingScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(write_sheet(asset_files[ASSET_A2], a2_marker));
        ASSERT_TRUE(write_sheet(asset_files[ASSET_C], c_marker));
        ASSERT_EQ(KitTestStart(), 0);
        reset_assets();
    }
    void TearDown() override {
        KitTestEnd();
        reset_assets();
    }

    // The label, the caps and the title letters, drawn once by step 1 and never cleared.
    static void expect_frame_pieces() {
        EXPECT_EQ(KitTestPixel(10, 420), a2(56));
        EXPECT_EQ(KitTestPixel(60 + 49, 469), a2(57));
        EXPECT_EQ(KitTestPixel(110, 445), a2(58));
        EXPECT_EQ(KitTestPixel(160, 420), a2(66));
        EXPECT_EQ(KitTestPixel(460 + 49, 469), a2(68));
        EXPECT_EQ(KitTestPixel(9, 420), 0u);
        EXPECT_EQ(KitTestPixel(510, 420), 0u);
        EXPECT_EQ(KitTestPixel(300, 419), 0u);
        const int tiles[10] = {70, 61, 72, 63, 64, 65, 66, 67, 68, 69};
        for (int j = 0; j < 10; j++) {
            SCOPED_TRACE(j);
            // Neighbours overlap by eight pixels; the middle columns show this letter alone.
            const int x = 30 + 56 * j + 30, y = j % 2 == 0 ? 12 : 10;
            EXPECT_EQ(KitTestPixel(x, y), tile_colour(c_marker, tiles[j]));
            EXPECT_EQ(KitTestPixel(x, y + 63), tile_colour(c_marker, tiles[j]));
            EXPECT_EQ(KitTestPixel(x, y - 1), 0u);
            EXPECT_EQ(KitTestPixel(x, y + 64), 0u);
        }
    }

    ScratchDir dir;
};

TEST_F(LoadingScreen, CellsAfterEachOfTheSevenPresents) {
    const int cells[loading_step_count][5] = {
        {C, E, E, E, E}, {D, C, E, E, E}, {D, D, E, E, E}, {D, D, C, E, E},
        {D, D, D, E, E}, {D, D, D, D, E}, {D, D, D, D, D},
    };
    for (int step = 1; step <= loading_step_count; step++) {
        SCOPED_TRACE("step " + std::to_string(step));
        run_loading_step(step);
        EXPECT_EQ(KitTestPresentCount(), step);
        for (int i = 0; i < 5; i++) {
            EXPECT_EQ(KitTestPixel(210 + 50 * i, 420), a2(cells[step - 1][i])) << "cell " << i + 1;
            EXPECT_EQ(KitTestPixel(210 + 50 * i + 49, 469), a2(cells[step - 1][i])) << "cell " << i + 1;
        }
        expect_frame_pieces();
    }
}

TEST_F(LoadingScreen, LoadsEverySheetInItsStep) {
    run_loading_step(1);
    EXPECT_NE(a2_tiles[99], -1);
    EXPECT_NE(c_tiles[119], -1);
    EXPECT_EQ(a_tiles[0], -1);
    for (int step = 2; step <= loading_step_count; step++) run_loading_step(step);
    // The other files are missing: their handles stay failed and the screen carries on.
    EXPECT_EQ(a_tiles[0], -1);
    EXPECT_EQ(karuta4_image, -1);
    EXPECT_EQ(battle_music, -1);
    EXPECT_EQ(KitTestPresentCount(), loading_step_count);
}

// The letters overlap by eight pixels: a letter's black margin must not cover its left neighbour.
TEST_F(LoadingScreen, TitleLettersAreDrawnWithTransparency) {
    ASSERT_TRUE(write_bmp(dir.file(asset_files[ASSET_C].file), 640, 12 * 64, [](int x, int y) {
        return x % 64 < 8 ? 0u : tile_colour(c_marker, (y / 64) * 10 + x / 64);
    }));
    run_loading_step(1);
    const int tiles[10] = {70, 61, 72, 63, 64, 65, 66, 67, 68, 69};
    for (int j = 0; j < 9; j++)
        EXPECT_EQ(KitTestPixel(30 + 56 * j + 60, 30), tile_colour(c_marker, tiles[j])) << "letter " << j;
}

TEST(LoadingScreenMissing, EveryPictureMissingGivesABlackScreen) {
    ScratchDir dir;
    ASSERT_EQ(KitTestStart(), 0);
    reset_assets();
    load_assets();
    EXPECT_EQ(KitTestPresentCount(), loading_step_count);
    int lit = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) lit += KitTestPixel(x, y) != 0;
    EXPECT_EQ(lit, 0);
    KitTestEnd();
}

// The volumes start-up leaves on the sounds.
const struct {
    AssetId id;
    int level;
} sound_levels[] = {
    {ASSET_DAMAGE_SOUND, 6}, {ASSET_HEAL_SOUND, 6},    {ASSET_NULLIFY_SOUND, 30}, {ASSET_CLICK_SOUND, 4},
    {ASSET_EFFECT_SOUND, 10}, {ASSET_IMPACT_SOUND, 20}, {ASSET_MAP_MUSIC, 30},     {ASSET_BATTLE_MUSIC, 30},
};

// A test picture's colour: each sheet's tiles and each image their own.
int sheet_marker(const AssetFile& f) { return 0x20 + 0x10 * f.id; }
uint32_t image_colour(const AssetFile& f) { return 0x102030u + 0x030303u * uint32_t(f.id); }

// The mixer volumes a fresh copy of the file gets at this level, with the handle's three buffers.
std::vector<int> volumes_at(const char* file, int level) {
    const SoundHandle ref = LoadSoundFile(file, 3, -1);
    SetSoundLevel(level, ref);
    return kit::sound_buffer_volumes(ref);
}

// The handles the game draws and plays with, each filled by its own row: a swap in asset_handles
// would still load every file, into the wrong name.
TEST(LoadingSteps, EveryRowFillsTheHandlesOfItsName) {
    const struct {
        AssetId id;
        const int* handle;
    } named[] = {
        {ASSET_A2, a2_tiles}, {ASSET_C, c_tiles}, {ASSET_A, a_tiles}, {ASSET_B, b_tiles}, {ASSET_D, d_tiles},
        {ASSET_SUUJI, suuji_tiles}, {ASSET_HAIKEI, haikei_tiles}, {ASSET_KARUTA, &karuta_image},
        {ASSET_KARUTA3, &karuta3_image}, {ASSET_BUTUZOU, &butuzou_image}, {ASSET_KARUTA4, &karuta4_image},
        {ASSET_DAMAGE_SOUND, &damage_sound}, {ASSET_HEAL_SOUND, &heal_sound}, {ASSET_NULLIFY_SOUND, &nullify_sound},
        {ASSET_CLICK_SOUND, &click_sound}, {ASSET_EFFECT_SOUND, &effect_sound}, {ASSET_IMPACT_SOUND, &impact_sound},
        {ASSET_MAP_MUSIC, &map_music}, {ASSET_BATTLE_MUSIC, &battle_music},
    };
    for (const AssetFile& f : asset_files) {
        const AssetHandles h = asset_handles(f.id);
        const bool graphic = f.kind == TILE_SHEET || f.kind == SINGLE_IMAGE;
        EXPECT_EQ(h.graphics != nullptr, graphic) << f.file;
        EXPECT_EQ(h.sound != nullptr, !graphic) << f.file;
        const auto n = std::find_if(std::begin(named), std::end(named), [&](const auto& x) { return x.id == f.id; });
        ASSERT_NE(n, std::end(named)) << f.file << ": name its handles here";
        EXPECT_EQ(graphic ? h.graphics : h.sound, n->handle) << f.file;
    }
}

TEST(LoadingSteps, TheSoundsHaveTheirVolumes) {
    for (const auto& s : sound_levels) EXPECT_EQ(asset_files[s.id].level, s.level) << asset_files[s.id].file;
}

// Each handle holds its own file, cut into its own tiles, loaded in its own step; the effects have
// their levels once their step is done and every sound three play buffers.
TEST(LoadingSteps, EveryHandleHoldsItsFileFromItsStep) {
    ScratchDir dir;
    for (const AssetFile& f : asset_files) {
        SCOPED_TRACE(f.file);
        bool written = false;
        if (f.kind == TILE_SHEET) written = write_sheet(f, sheet_marker(f));
        if (f.kind == SINGLE_IMAGE) written = write_bmp(dir.file(f.file), 8, 8, [&](int, int) { return image_colour(f); });
        if (f.kind == SOUND_EFFECT || f.kind == TUNE) written = write_wav(dir.file(f.file));
        ASSERT_TRUE(written);
    }
    ASSERT_EQ(KitTestStart(), 0);
    reset_assets();

    auto loaded = [](const AssetFile& f) {
        const AssetHandles h = asset_handles(f.id);
        return (h.graphics != nullptr ? *h.graphics : *h.sound) != -1;
    };
    for (int step = 1; step <= loading_step_count; step++) {
        SCOPED_TRACE("step " + std::to_string(step));
        run_loading_step(step);
        for (const AssetFile& f : asset_files) EXPECT_EQ(loaded(f), f.step <= step) << f.file;
    }

    for (const AssetFile& f : asset_files) {
        SCOPED_TRACE(f.file);
        const AssetHandles h = asset_handles(f.id);
        if (f.kind == TILE_SHEET) {
            for (int k : {0, 11, f.tile_count - 1}) {
                SCOPED_TRACE("tile " + std::to_string(k));
                ClearDrawTarget();
                DrawImage(0, 0, h.graphics[k], 0);
                EXPECT_EQ(KitTestPixel(0, 0), tile_colour(sheet_marker(f), k));
                EXPECT_EQ(KitTestPixel(f.tile_size - 1, f.tile_size - 1), tile_colour(sheet_marker(f), k));
                EXPECT_EQ(KitTestPixel(f.tile_size, f.tile_size), 0u);
            }
        } else if (f.kind == SINGLE_IMAGE) {
            ClearDrawTarget();
            DrawImage(0, 0, *h.graphics, 0);
            EXPECT_EQ(KitTestPixel(7, 7), image_colour(f));
        } else {
            KitTestClearSounds();
            StartSound(*h.sound, PLAY_BACK, 1);
            const std::vector<KitSoundEvent> played = KitTestSounds();
            ASSERT_EQ(played.size(), 1u);
            EXPECT_EQ(played[0].file, f.file);
            EXPECT_EQ(kit::sound_buffer_volumes(*h.sound).size(), 3u);
            // The tunes get theirs only at the end of start-up.
            if (f.kind == SOUND_EFFECT) {
                EXPECT_EQ(kit::sound_buffer_volumes(*h.sound), volumes_at(f.file, f.level));
            }
        }
    }
    KitTestEnd();
    reset_assets();
}

std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// start_up() itself, through StartLibrary and the environment, as the program runs it.
TEST(StartUp, LeavesTheMapMusicPlayingTheMapSceneAndTheBoxListInverse) {
    ScratchDir dir;
    for (const AssetFile& f : asset_files) {
        if (f.kind == SOUND_EFFECT || f.kind == TUNE) {
            ASSERT_TRUE(write_wav(dir.file(f.file)));  // the tunes as WAV data: the loader goes by content
        }
    }
    KitTestEnd();
    setenv("KIT_HEADLESS", "1", 1);
    setenv("KIT_SOUND_LOG", dir.file("sounds.log").c_str(), 1);
    setenv("KIT_FRAME_LOG", dir.file("frames.log").c_str(), 1);
    reset_game_state();
    reset_assets();
    for (int& p : skill_list_pos) p = -1;

    ASSERT_EQ(start_up(), 0);
    EXPECT_EQ(main_loop.scene, SCENE_STAGE_MAP);
    EXPECT_EQ(KitTestPresentCount(), loading_step_count);
    EXPECT_EQ(text_colour, MakeColor(255, 255, 255));
    EXPECT_EQ(dark_grey_colour, MakeColor(55, 55, 55));
    EXPECT_EQ(blue_colour, MakeColor(45, 135, 255));
    EXPECT_EQ(sky_colour, MakeColor(0, 0, 0));
    EXPECT_NE(battle_music, -1);
    for (int p = 0; p < SKILL_COUNT; p++) EXPECT_EQ(skill_list_pos[skill_order[p]], p) << "position " << p;
    const char* map_file = asset_files[ASSET_MAP_MUSIC].file;
    EXPECT_EQ(kit::sound_buffer_volumes(map_music), volumes_at(map_file, asset_files[ASSET_MAP_MUSIC].level));
    EXPECT_EQ(kit::sound_buffer_volumes(battle_music),
              volumes_at(asset_files[ASSET_BATTLE_MUSIC].file, asset_files[ASSET_BATTLE_MUSIC].level));
    // The default font is left at size 12, thickness 4.
    const char* sample = "メリヴァンデ HP 100";
    ClearDrawTarget();
    const uint64_t black = KitTestBufferHash();
    DrawTextAt(0, 0, sample, text_colour, 0);
    const uint64_t as_left = KitTestBufferHash();
    EXPECT_NE(as_left, black);
    SetDefaultFontSize(12);
    SetDefaultFontWeight(4);
    ClearDrawTarget();
    DrawTextAt(0, 0, sample, text_colour, 0);
    EXPECT_EQ(KitTestBufferHash(), as_left);
    EndLibrary();
    unsetenv("KIT_SOUND_LOG");
    unsetenv("KIT_FRAME_LOG");

    // Before the first frame only the map music has started, looping; the battle music is silent.
    const std::vector<std::string> sounds = read_lines(dir.file("sounds.log"));
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], "7 start " + std::string(map_file) + " 2 1");
    EXPECT_EQ(read_lines(dir.file("frames.log")).size(), 7u);
    reset_assets();
}

}  // namespace
