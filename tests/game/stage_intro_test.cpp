// The stage intro: 81 frames of typed caption, label and opponent, its beats and music, and the
// hand-over to the battle.
#include <string>
#include <vector>

#include "battle_test_util.h"
#include "opponents.h"
#include "stage_intro.h"
#include "stage_map_state.h"

using battle_test::make_stand_in_sheet;

namespace {

class StageIntro : public BattleTest {
protected:
    // Starts every test at stage 1 on intro frame 0 with the timer cleared.
    void SetUp() override {
        BattleTest::SetUp();
        main_loop.scene = SCENE_STAGE_INTRO;
        stage_map.current_stage = 1;
        action.phase_timer = 0;
    }

    // Intro frames as the main loop runs them, until intro frame n has been presented.
    static void run_intro_frames(int n) {
        for (int i = 0; i < n; i++) {
            ClearDrawTarget();
            if (main_loop.scene == SCENE_STAGE_INTRO) run_stage_intro();
            PresentBackBuffer();
        }
    }
};

TEST(StageIntroCaption, TypesWithPausesAfterTheFirstAndSecondWord) {
    struct Case {
        int step, shown;
    };
    // One letter per step up to 10, a pause from step 10 to 14, one letter per step again to 16, a
    // pause from 20 to 24, then a jump to 18 and one letter per step to the end at 26.
    const Case cases[] = {{0, 0},   {1, 1},   {9, 9},   {10, 10}, {14, 10}, {15, 11}, {19, 15}, {20, 16},
                          {24, 16}, {25, 18}, {32, 25}, {33, 26}, {38, 26}, {40, 26}};
    for (const Case& c : cases) EXPECT_EQ(caption_length_at(c.step), c.shown) << "step " << c.step;
    // Step 25 jumps from 16 to 18, so a length of 17 never shows.
    for (int k = 0; k <= 40; k++) EXPECT_NE(caption_length_at(k), 17) << "step " << k;
}

TEST_F(StageIntro, LastsEightyOneFramesAndEndsInTheBattle) {
    // After 80 frames the timer is 400, five per frame, and scene_step is 40, one every two
    // frames.
    run_intro_frames(80);
    EXPECT_EQ(main_loop.scene, SCENE_STAGE_INTRO);
    EXPECT_EQ(action.phase_timer, 400);
    EXPECT_EQ(action.scene_step, 40);
    // The 81st frame runs with an additive blend left set.
    SetBlendMode(BLEND_ADD, 99);
    // This frame hands over to the battle and zeroes the timer and the step.
    run_intro_frames(1);
    EXPECT_EQ(main_loop.scene, SCENE_BATTLE);
    EXPECT_EQ(action.phase_timer, 0);
    EXPECT_EQ(action.scene_step, 0);
    // The lettering ended black, and stays so until a later block sets the colour.
    EXPECT_EQ(text_colour, MakeColor(0, 0, 0));
    // Size 12 again: a text drawn now matches one drawn at 12.
    ClearDrawTarget();
    // The hash of a text drawn now is compared with one drawn after setting size 12 explicitly.
    DrawTextAt(10, 10, "stage", MakeColor(255, 255, 255), 0);
    const uint64_t after = KitTestBufferHash();
    ClearDrawTarget();
    SetDefaultFontSize(12);
    DrawTextAt(10, 10, "stage", MakeColor(255, 255, 255), 0);
    EXPECT_EQ(KitTestBufferHash(), after);
}

TEST_F(StageIntro, BeatsAndTheBattleMusicAtTheirFrames) {
    ASSERT_TRUE(battle_test::load_built_assets());
    KitTestClearSounds();
    const long first = KitTestPresentCount();
    run_intro_frames(81);
    std::vector<std::string> heard;
    for (const KitSoundEvent& e : KitTestSounds()) {
        ASSERT_TRUE(e.start);
        // e.present - first + 1 turns the present count into the number of the intro frame,
        // starting from 1.
        heard.push_back(std::to_string(e.present - first + 1) + " " + e.file + " " + std::to_string(e.play_type) +
                        " " + std::to_string(e.restart));
    }
    const std::vector<std::string> expected = {"18 hit06.wav 1 1", "60 n28.mp3 2 1", "62 hit06.wav 1 1",
                                               "64 hit06.wav 1 1", "68 hit06.wav 1 1"};
    EXPECT_EQ(heard, expected);
}

// Every stage's label and picture, written out rather than read back from the stage table.
TEST_F(StageIntro, EveryStageShowsItsLabelAndOpponent) {
    // Both sheets are filled first so that every stage's tile has a handle to compare.
    make_stand_in_sheet(a_tiles, a_tile_count, 50);
    make_stand_in_sheet(a2_tiles, a2_tile_count, 50);
    struct Case {
        int stage;
        const char* label;
        bool sheet_a;
        int tile;
    };
    const Case cases[] = {{1, "stage 01", true, 1},    {2, "stage 02", true, 5},    {3, "stage 03", true, 6},
                          {4, "stage 04", true, 7},    {5, "stage 05", true, 8},    {6, "stage 06", true, 9},
                          {7, "stage 07", false, 0},   {8, "stage 08", false, 1},   {9, "stage 09", false, 2},
                          {10, "stage 10", false, 3},  {11, "stage 11", false, 4},  {12, "stage 12", false, 9},
                          {13, "stage 13", false, 6},  {14, "stage 14", false, 7},  {15, "stage 15", false, 8},
                          {16, "stage 16", false, 5},  {17, "stage extra", false, 59}};
    for (const Case& c : cases) {
        EXPECT_STREQ(stage_label(c.stage), c.label);
        stage_map.current_stage = c.stage;
        action.phase_timer = 0;
        KitTestClearDrawCalls();
        run_intro_frames(1);
        int shown = 0;
        for (const KitDrawCall& d : KitTestDrawCalls())
            if (d.op == "DrawImage" && d.x == 520 && d.y == 190) {
                EXPECT_EQ(d.handle, (c.sheet_a ? a_tiles : a2_tiles)[c.tile]) << "stage " << c.stage;
                shown++;
            }
        EXPECT_EQ(shown, 1) << "stage " << c.stage;
    }
}

// Frame n of the intro against the same picture drawn by hand.
struct IntroFrameCase {
    const char* name;
    int stage;
    int frame;
    const char* caption;
    int font_size;
    int grey;
};

class StageIntroFrame : public StageIntro, public ::testing::WithParamInterface<IntroFrameCase> {};

// The cases fit step = frame / 2. Frame 29 gives step 14, which shows 10 letters, "Merivande ".
TEST_P(StageIntroFrame, ShowsCaptionLabelAndOpponent) {
    const IntroFrameCase& c = GetParam();
    make_stand_in_sheet(a_tiles, a_tile_count, 50);
    make_stand_in_sheet(a2_tiles, a2_tile_count, 50);
    stage_map.current_stage = c.stage;
    run_intro_frames(c.frame);
    const uint64_t shown = KitTestBufferHash();

    ClearDrawTarget();
    SetDefaultFontSize(c.font_size);
    const ColorValue colour = MakeColor(c.grey, c.grey, c.grey);
    // Frame 1 shows no caption, so nothing is drawn there. The label goes at y 250, below the
    // caption's y 210.
    if (c.caption[0] != '\0') DrawTextAt(10, 210, c.caption, colour, 0);
    DrawTextAt(10, 250, stage_label(c.stage), colour, 0);
    const StageRow& row = stage_row(c.stage);
    DrawImage(520, 190, (row.preview_sheet == OPPONENT_SHEET_A ? a_tiles : a2_tiles)[row.preview_tile], 1);
    EXPECT_EQ(shown, KitTestBufferHash());
}

INSTANTIATE_TEST_SUITE_P(
    Frames, StageIntroFrame,
    ::testing::Values(IntroFrameCase{"FirstFrameNoCaption", 1, 1, "", 14, 155},
                      IntroFrameCase{"SecondFrameOneLetter", 2, 2, "M", 14, 155},
                      IntroFrameCase{"PauseAfterFirstWord", 7, 29, "Merivande ", 14, 155},
                      IntroFrameCase{"PauseAfterSecondWord", 12, 40, "Merivande Tholas", 14, 155},
                      IntroFrameCase{"ExtraStageWhole", 17, 67, "Merivande Tholas labyrinth", 14, 155},
                      IntroFrameCase{"GrowsWhite", 6, 68, "Merivande Tholas labyrinth", 22, 255},
                      IntroFrameCase{"Fading", 16, 73, "Merivande Tholas labyrinth", 24, 65}),
    [](const ::testing::TestParamInfo<IntroFrameCase>& i) { return std::string(i.param.name); });

}  // namespace
