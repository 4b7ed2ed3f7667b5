// Start-up: the loading screen after each of its seven presents, a start with every picture
// missing, and what start-up leaves behind (sounds, scene, colours, the box list inverse).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assets.h"
#include "game_main.h"
#include "kit_testing.h"
#include "skills.h"
#include "state.h"
#include "test_bmp.h"

namespace {

constexpr int a2_marker = 0xA2;
constexpr int c_marker = 0xC0;
constexpr int E = 67, C = 76, D = 77;  // "a2.bmp" cell tiles: empty, current, done

uint32_t a2(int tile) { return tile_colour(a2_marker, tile); }

class LoadingScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(write_tile_sheet(dir.file("a2.bmp"), a2_marker, 10, 50));
        ASSERT_TRUE(write_tile_sheet(dir.file("c.bmp"), c_marker, 12, 64));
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

std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// start_up() itself, through StartLibrary and the environment, as the program runs it.
TEST(StartUp, LeavesTheMapMusicPlayingTheMapSceneAndTheBoxListInverse) {
    ScratchDir dir;
    for (const char* f : {"smoke00.wav", "pyoro57_a.wav", "buble02.wav", "bosu10_c.wav", "mecha10.wav", "hit06.wav",
                          "m1.mp3", "n28.mp3"})
        ASSERT_TRUE(write_wav(dir.file(f)));  // the tunes as WAV data: the loader goes by content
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
    EndLibrary();
    unsetenv("KIT_SOUND_LOG");
    unsetenv("KIT_FRAME_LOG");

    // Before the first frame only the map music has started, looping; the battle music is silent.
    const std::vector<std::string> sounds = read_lines(dir.file("sounds.log"));
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], "7 start m1.mp3 2 1");
    EXPECT_EQ(read_lines(dir.file("frames.log")).size(), 7u);
    reset_assets();
}

}  // namespace
