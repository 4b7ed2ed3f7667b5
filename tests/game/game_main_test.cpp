// game_frame() as a whole: the one-frame input lag, the clock and time step, the leave-box step,
// and how Escape and a closed window end the loop.
#include <gtest/gtest.h>

#include "game_main.h"
#include "kit_testing.h"
#include "stage_map_state.h"
#include "state.h"

namespace {

class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override {
        reset_game_state();
        ASSERT_EQ(KitTestStart(1, {2026, 5, 6, 7, 8, 9}), 0);
        main_loop.scene = SCENE_STAGE_MAP;
    }
    void TearDown() override { KitTestEnd(); }

    static int lit_pixels() {
        int n = 0;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++) n += KitTestPixel(x, y) != 0;
        return n;
    }
};

// The button is read at the head of frame N with the pointer sampled at the end of frame N-1.
TEST_F(FrameLoop, InputLagsThePictureByOneFrame) {
    stage_map.stage_progress = 3;  // the map lays icon 3 out only once stage 3 is open
    stage_map.stage_icon_x[3] = 236;
    stage_map.stage_icon_y[3] = 120;
    KitTestSetInput(260, 150, 0);
    EXPECT_EQ(game_frame(), FRAME_CONTINUE);
    EXPECT_EQ(main_loop.mouse_x, 260);
    EXPECT_EQ(main_loop.mouse_y, 150);
    KitTestSetInput(10, 10, MOUSE_LEFT);
    EXPECT_EQ(game_frame(), FRAME_CONTINUE);
    // the press hit icon 3 where the pointer was last frame: the set-up took stage 3
    EXPECT_EQ(stage_map.current_stage, 3);
    EXPECT_EQ(main_loop.scene, SCENE_STAGE_INTRO);
    EXPECT_EQ(main_loop.mouse_x, 10);
    EXPECT_EQ(main_loop.mouse_y, 10);
}

TEST_F(FrameLoop, ClocksStepOncePerFrameAndTheLocalTimeIsRead) {
    for (int i = 0; i < 3; i++) EXPECT_EQ(game_frame(), FRAME_CONTINUE);
    EXPECT_EQ(KitTestPresentCount(), 3);
    EXPECT_EQ(clocks.spin_angle, 24);
    EXPECT_EQ(clocks.blink_counter, 3);
    EXPECT_EQ(clocks.local_time.year, 2026);
    EXPECT_EQ(clocks.local_time.second, 9);
    EXPECT_EQ(clocks.clock_hour, 7);
    EXPECT_EQ(clocks.clock_minute, 8);
    KitTestSetLocalTime({2026, 5, 6, 23, 59, 0});
    game_frame();
    EXPECT_EQ(clocks.clock_hour, 23);
    EXPECT_EQ(clocks.clock_minute, 59);
}

TEST_F(FrameLoop, TheFrameLeavingTheBoxIsBlackAndEndsOnTheMap) {
    DrawRectangle(0, 0, 640, 480, MakeColor(200, 10, 10), 1);
    main_loop.scene = SCENE_LEAVE_BOX;
    EXPECT_EQ(game_frame(), FRAME_CONTINUE);
    EXPECT_EQ(main_loop.scene, SCENE_STAGE_MAP);
    EXPECT_EQ(lit_pixels(), 0);
}

TEST_F(FrameLoop, EscapeEndsTheLoopAfterThePresent) {
    game_frame();
    KitTestSetInput(0, 0, 0, {KEY_ESCAPE});
    EXPECT_EQ(game_frame(), FRAME_EXIT);
    EXPECT_EQ(KitTestPresentCount(), 2);
}

TEST_F(FrameLoop, AClosedWindowEndsTheLoopBeforeThePresent) {
    game_frame();
    KitTestCloseWindow();
    EXPECT_EQ(game_frame(), FRAME_EXIT);
    EXPECT_EQ(KitTestPresentCount(), 1);
    EXPECT_EQ(clocks.spin_angle, 16);  // the clocks of the unfinished frame still stepped
}

}  // namespace
