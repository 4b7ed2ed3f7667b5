// The shared animation clocks, stepped over a few hundred frames and compared with their periods.
#include <gtest/gtest.h>

#include <algorithm>

#include "clocks.h"
#include "state.h"

namespace {

// pulse_alpha after n frames: 80 rising by 2 to 112, falling to 48, rising again (period 64).
int expected_pulse(int n) {
    int v = 80, dir = 2;
    for (int i = 0; i < n; i++) {
        if (v > 110 && dir > 0) dir = -2;
        if (v < 50 && dir < 0) dir = 2;
        v += dir;
    }
    return v;
}

TEST(FrameClocks, EveryClockFollowsItsPeriodOverSixHundredFrames) {
    reset_game_state();
    for (int n = 1; n <= 600; n++) {
        step_frame_clocks();
        SCOPED_TRACE(n);
        const int slow_steps = n / 2;
        ASSERT_EQ(clocks.anim_phase4, 10 * (n % 4));
        ASSERT_EQ(clocks.anim_phase2, 10 * (n % 2));
        ASSERT_EQ(clocks.anim_phase2_slow, 10 * (slow_steps % 2));
        ASSERT_EQ(clocks.anim_phase3, 10 * (slow_steps % 3));
        ASSERT_EQ(clocks.bob_offset, slow_steps % 3 == 2 ? 2 : 0);
        ASSERT_EQ(clocks.spin_angle, 8 * (n % 45));
        ASSERT_EQ(clocks.blink_counter, n % 52);
        // Toggled in frames 1, 53, 105, ...: the frames that start with the counter at 0.
        const int toggles = (n + 51) / 52;
        ASSERT_EQ(clocks.blink_phase, toggles % 2 == 1 ? 10 : 0);
        ASSERT_EQ(clocks.blink_period, 50);
    }
}

TEST(FrameClocks, PulseStaysWithinItsBandAndTurnsAtTheEnds) {
    reset_game_state();
    int lowest = 1000, highest = -1000;
    for (int n = 1; n <= 300; n++) {
        step_frame_clocks();
        ASSERT_EQ(clocks.pulse_alpha, expected_pulse(n)) << "frame " << n;
        lowest = std::min(lowest, clocks.pulse_alpha);
        highest = std::max(highest, clocks.pulse_alpha);
    }
    EXPECT_EQ(lowest, 48);
    EXPECT_EQ(highest, 112);
    // 16 frames up from 80 to 112, then it turns.
    reset_game_state();
    for (int n = 0; n < 16; n++) step_frame_clocks();
    EXPECT_EQ(clocks.pulse_alpha, 112);
    step_frame_clocks();
    EXPECT_EQ(clocks.pulse_alpha, 110);
    EXPECT_EQ(clocks.pulse_falling, 1);
}

// A projectile that sets anim_phase2 to 0 before every clock step holds the slow clocks still.
TEST(FrameClocks, SlowClocksPauseWhileAnimPhase2IsHeldAtZero) {
    reset_game_state();
    for (int n = 0; n < 5; n++) step_frame_clocks();  // 2 slow steps made
    const int slow = clocks.anim_phase2_slow, three = clocks.anim_phase3, bob = clocks.bob_offset;
    for (int n = 0; n < 40; n++) {
        clocks.anim_phase2 = 0;
        step_frame_clocks();
        ASSERT_EQ(clocks.anim_phase2, 10);
    }
    EXPECT_EQ(clocks.anim_phase2_slow, slow);
    EXPECT_EQ(clocks.anim_phase3, three);
    EXPECT_EQ(clocks.bob_offset, bob);
    step_frame_clocks();  // 10 to 0: the slow clocks move on
    EXPECT_NE(clocks.anim_phase3, three);
}

}  // namespace
