// The frame head's hit tests: command rows, target column, stage icons, rapid clicks and the
// press/release bookkeeping, with the click sound only on a change.
#include <gtest/gtest.h>

#include <string>

#include "assets.h"
#include "battle_state.h"
#include "frame_input.h"
#include "kit_testing.h"
#include "skills.h"
#include "stage_map_state.h"
#include "state.h"
#include "test_bmp.h"

namespace {

// Each test starts from a reset game state inside a fresh kit test session. The click sound is
// written as a WAV in a scratch directory and loaded under its file name. Recorded sounds are
// cleared afterwards, so clicks() counts only what the test itself starts.
class FrameHead : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(write_wav(dir.file("bosu10_c.wav")));
        reset_game_state();
        ASSERT_EQ(KitTestStart(), 0);
        // The handle goes into the global click_sound that the frame head plays. TearDown puts -1
        // back, so no handle outlives its session.
        click_sound = LoadSoundFile("bosu10_c.wav", 3, -1);
        ASSERT_NE(click_sound, -1);
        KitTestClearSounds();
    }
    void TearDown() override {
        KitTestEnd();
        click_sound = -1;
    }

    // One frame head with the pointer as sampled at the end of the previous frame.
    void head(int x, int y, int buttons) {
        // The main loop's pointer is set to the same point as the harness input. This matches what
        // the previous frame's end would have sampled, so hit tests see the pointer the player
        // saw.
        main_loop.mouse_x = x;
        main_loop.mouse_y = y;
        KitTestSetInput(x, y, buttons);
        handle_frame_input();
    }
    void press(int x, int y) { head(x, y, MOUSE_LEFT); }
    // Keeps the pointer where the last head left it and only lifts the button.
    void release() { head(main_loop.mouse_x, main_loop.mouse_y, 0); }

    // Counts starts of the click file only. Every one must be a PLAY_BACK start with restart 1, or
    // the test fails at that event.
    static int clicks() {
        int n = 0;
        for (const KitSoundEvent& e : KitTestSounds())
            if (e.start && e.file == "bosu10_c.wav") {
                EXPECT_EQ(e.play_type, PLAY_BACK);
                EXPECT_EQ(e.restart, 1);
                n++;
            }
        return n;
    }

    // Puts the battle in the player's input phase with nothing selected, which command-row hits
    // need.
    void battle_input() {
        main_loop.scene = SCENE_BATTLE;
        action.battle_phase = PHASE_PLAYER_INPUT;
        action.selected_slot = NO_SLOT;
    }

    ScratchDir dir;
};

struct RowCase {
    int x, y, slot;  // slot NO_SLOT: nothing selected
};

TEST_F(FrameHead, CommandRowEdges) {
    // Rows span x 20..135. Row n starts at y 270 + 20(n-1), but y 270 itself misses. Anything from
    // 450 down, even 900, is row 10. Columns 19 and 136 miss.
    const RowCase cases[] = {
        {20, 270, NO_SLOT}, {20, 271, 1}, {77, 289, 1}, {77, 290, 2}, {135, 309, 2}, {135, 310, 3},
        {77, 449, 9},       {77, 450, 10}, {77, 479, 10}, {77, 900, 10}, {19, 300, NO_SLOT}, {136, 300, NO_SLOT},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Each case begins released with sounds cleared, so the press is a fresh one and its click
        // is the only one counted.
        battle_input();
        release();
        KitTestClearSounds();
        press(c.x, c.y);
        EXPECT_EQ(action.selected_slot, c.slot);
        EXPECT_EQ(clicks(), c.slot == NO_SLOT ? 0 : 1);
        // The release zeroed last_click_value, so a miss leaves it 0, while a hit records its row.
        EXPECT_EQ(main_loop.last_click_value, c.slot == NO_SLOT ? 0 : c.slot);
    }
}

// Row hits need both SCENE_BATTLE and PHASE_PLAYER_INPUT. The first press fails on the phase, the
// second on the scene.
TEST_F(FrameHead, CommandRowOnlyInTheBattleInputPhase) {
    battle_input();
    action.battle_phase = PHASE_PLAYER_ATTACK;
    press(77, 300);
    EXPECT_EQ(action.selected_slot, NO_SLOT);
    release();
    battle_input();
    main_loop.scene = SCENE_STAGE_MAP;
    press(77, 300);
    EXPECT_EQ(action.selected_slot, NO_SLOT);
    EXPECT_EQ(clicks(), 0);
}

// Dragging down the list selects each row in turn, sounding once per change of row, and the same
// row sounds again only after a release.
TEST_F(FrameHead, DragSoundsOncePerChangeOfRow) {
    // The button stays held through every step. Each entry gives the pointer's y, the row
    // expected, and the running click total. 280 stays on row 1 and adds nothing, while the move
    // from row 3 back to row 2 counts as a change.
    battle_input();
    const struct {
        int y, slot, clicks;
    } steps[] = {{275, 1, 1}, {280, 1, 1}, {295, 2, 2}, {315, 3, 3}, {295, 2, 4}, {295, 2, 4}};
    for (const auto& s : steps) {
        press(77, s.y);
        EXPECT_EQ(action.selected_slot, s.slot) << "y " << s.y;
        EXPECT_EQ(clicks(), s.clicks) << "y " << s.y;
    }
    // The release zeroes last_click_value, so row 2 no longer matches and the next press on it
    // sounds again.
    release();
    EXPECT_EQ(main_loop.last_click_value, 0);
    press(77, 295);
    EXPECT_EQ(clicks(), 5);
}

struct TargetCase {
    int bar, x, y, filled, target;  // target -1: unchanged
};

TEST_F(FrameHead, TargetColumnEdgesAndFilledSlotClamp) {
    // The column runs from target_bar_x+20 to +135: 360..475 for bar 340, 220 onward for bar 200.
    // Rows use the command list's y bands. The row is clamped to filled_slot_count, so y 450 gives
    // 3 when three slots are filled and 0 when none are.
    const TargetCase cases[] = {
        {340, 359, 300, 10, -1}, {340, 360, 300, 10, 2}, {340, 475, 300, 10, 2}, {340, 476, 300, 10, -1},
        {340, 400, 270, 10, -1}, {340, 400, 271, 10, 1}, {340, 400, 450, 10, 10}, {340, 400, 450, 3, 3},
        {340, 400, 300, 0, 0},   {200, 220, 300, 10, 2}, {200, 360, 300, 10, -1},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.bar) + ": " + std::to_string(c.x) + "," + std::to_string(c.y));
        battle_input();
        release();
        // -1 marks an untouched target. EFFECT_PICK_TARGET makes a hit sound.
        action.target_slot = -1;
        action.effect_kind = EFFECT_PICK_TARGET;
        command_list.target_bar_x = c.bar;
        analysis.filled_slot_count = c.filled;
        KitTestClearSounds();
        press(c.x, c.y);
        EXPECT_EQ(action.target_slot, c.target);
        // A clamp to row 0 changes the target but stays silent.
        EXPECT_EQ(clicks(), c.target > 0 ? 1 : 0);
    }
}

// Without a targeting skill the row is still computed, but silently, and last_click_value stays.
TEST_F(FrameHead, TargetColumnSoundsOnlyForATargetingSkill) {
    battle_input();
    analysis.filled_slot_count = 10;
    action.effect_kind = EFFECT_ATTACK;
    // The press computes row 2 even under an attack, yet neither sounds nor records it.
    press(400, 300);
    EXPECT_EQ(action.target_slot, 2);
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(main_loop.last_click_value, 0);
    action.effect_kind = EFFECT_PICK_TARGET;
    // This press is held, not new, but it still sounds once the skill targets, because
    // last_click_value changes from 0 to 2. Row 2 again at y 305 is no change.
    press(400, 300);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(main_loop.last_click_value, 2);
    press(400, 305);
    EXPECT_EQ(clicks(), 1);
}

// Icon 3 is placed at (236, 120) on the stage map for every StageIcons test.
class StageIcons : public FrameHead {
protected:
    void SetUp() override {
        FrameHead::SetUp();
        main_loop.scene = SCENE_STAGE_MAP;
        stage_map.stage_icon_x[3] = 236;
        stage_map.stage_icon_y[3] = 120;
    }
};

// The hit box is open at its corner and at the far edges. x 237..299 and y 121..183 hit icon 3,
// which is icon_x/icon_y + 1 up to + 63. Stage icons never play the click.
TEST_F(StageIcons, EdgesAreOutside) {
    const struct {
        int x, y, icon;
    } cases[] = {
        {236, 150, 0}, {237, 150, 3}, {299, 150, 3}, {300, 150, 0},
        {260, 120, 0}, {260, 121, 3}, {260, 183, 3}, {260, 184, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        release();
        // clicked_icon 0 is used here as "nothing hit", so each case starts from it.
        stage_map.clicked_icon = 0;
        press(c.x, c.y);
        EXPECT_EQ(stage_map.clicked_icon, c.icon);
    }
    EXPECT_EQ(clicks(), 0);
}

TEST_F(StageIcons, OnlyANewPressOnTheMapClicks) {
    // The button is already down when the pointer reaches the icon, so these held frames leave
    // clicked_icon at 0. Only the press after a release takes the icon.
    press(10, 10);
    press(260, 150);  // dragged onto the icon
    press(261, 151);
    EXPECT_EQ(stage_map.clicked_icon, 0);
    release();
    press(260, 150);
    EXPECT_EQ(stage_map.clicked_icon, 3);

    release();
    stage_map.clicked_icon = 0;
    main_loop.scene = SCENE_BATTLE;
    press(260, 150);
    EXPECT_EQ(stage_map.clicked_icon, 0);
}

TEST_F(StageIcons, TheBoxIconOverIconZeroWins) {
    // Icon 0 and ICON_BOX share one box. The press reports ICON_BOX.
    stage_map.stage_icon_x[0] = stage_map.stage_icon_x[ICON_BOX] = 20;
    stage_map.stage_icon_y[0] = stage_map.stage_icon_y[ICON_BOX] = 120;
    press(50, 150);
    EXPECT_EQ(stage_map.clicked_icon, ICON_BOX);
}

// rapid_click_count counts only when already non-zero. It goes up by one per new press in any
// scene, here SCENE_BOX, and each counted press clicks. Held frames and drags, even to another
// point, add nothing.
TEST_F(FrameHead, RapidClicksCountNewPressesInAnyScene) {
    main_loop.scene = SCENE_BOX;
    press(600, 10);
    EXPECT_EQ(clicks(), 0);  // not armed
    release();
    action.rapid_click_count = 1;
    press(600, 10);
    EXPECT_EQ(action.rapid_click_count, 2);
    press(600, 10);
    press(610, 20);
    EXPECT_EQ(action.rapid_click_count, 2);
    release();
    press(600, 10);
    EXPECT_EQ(action.rapid_click_count, 3);
    EXPECT_EQ(clicks(), 2);
}

// button_held and mouse_down follow the left button alone. A frame with only the right button
// reads as a release, clearing both flags and last_click_value.
TEST_F(FrameHead, PressAndReleaseBookkeeping) {
    press(600, 10);
    EXPECT_EQ(main_loop.button_held, 1);
    EXPECT_EQ(main_loop.mouse_down, 1);
    press(600, 10);
    EXPECT_EQ(main_loop.button_held, 1);
    main_loop.last_click_value = 7;
    head(600, 10, MOUSE_RIGHT);  // only the left button counts
    EXPECT_EQ(main_loop.button_held, 0);
    EXPECT_EQ(main_loop.mouse_down, 0);
    EXPECT_EQ(main_loop.last_click_value, 0);
}

TEST_F(FrameHead, CopiesThePlayersSlotsAndTheTurnParity) {
    // Every head copies the player's slots into target_view, with any button state. The turn
    // parity follows too: turn_count 3 gives odd_turn 1 and 4 gives 0.
    for (int i = 0; i < SLOT_COUNT; i++) player.slots[i] = 30 + i;
    command_list.target_view[10] = 5;  // beyond the ten slots: left alone
    action.turn_count = 3;
    release();
    for (int i = 0; i < SLOT_COUNT; i++) EXPECT_EQ(command_list.target_view[i], 30 + i);
    EXPECT_EQ(command_list.target_view[10], 5);
    EXPECT_EQ(action.odd_turn, 1);
    action.turn_count = 4;
    press(600, 10);
    EXPECT_EQ(action.odd_turn, 0);
}

}  // namespace
