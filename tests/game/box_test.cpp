// The box's editing: the opening and its click lock, the slot column's and the list's hit tests
// with their strict edges and sounds, placing only skills with a free copy, the over-use undo, the
// exit that saves, and where the slot column's frame, bars and cursor are drawn.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assets.h"
#include "battle_state.h"
#include "battle_test_util.h"
#include "box.h"
#include "box_list.h"
#include "box_state.h"
#include "frame_input.h"
#include "kit_testing.h"
#include "save_file.h"
#include "save_test_util.h"
#include "skills.h"
#include "stage_map_state.h"
#include "state.h"
#include "test_bmp.h"

namespace {

class BoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(write_wav(dir.file("bosu10_c.wav")));
        reset_game_state();
        reset_assets();
        ASSERT_EQ(KitTestStart(), 0);
        click_sound = LoadSoundFile("bosu10_c.wav", 3, -1);
        ASSERT_NE(click_sound, -1);
        build_skill_list_pos();
        battle_test::deal(player, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        main_loop.scene = SCENE_STAGE_MAP;
    }
    void TearDown() override {
        KitTestEnd();
        reset_assets();
    }

    // The box's blocks of one frame, with the pointer as sampled at the end of the previous one.
    void frame(int x, int y, int buttons) {
        main_loop.mouse_x = x;
        main_loop.mouse_y = y;
        KitTestSetInput(x, y, buttons);
        handle_frame_input();
        if (stage_map.clicked_icon == ICON_BOX) open_box();
        if (main_loop.scene == SCENE_BOX) draw_box();
        if (main_loop.scene == SCENE_LEAVE_BOX) main_loop.scene = SCENE_STAGE_MAP;
    }
    void press(int x, int y) { frame(x, y, MOUSE_LEFT); }
    void release() { frame(main_loop.mouse_x, main_loop.mouse_y, 0); }
    // Opened by a click on the map's box icon, then released.
    void open() {
        stage_map.clicked_icon = ICON_BOX;
        frame(50, 150, MOUSE_LEFT);
        release();
        KitTestClearSounds();
    }
    // A click somewhere: press, release.
    void click(int x, int y) {
        press(x, y);
        release();
    }
    static int clicks() { return battle_test::sound_starts("bosu10_c.wav"); }
    static std::vector<int> slots() { return std::vector<int>(player.slots, player.slots + SLOT_COUNT); }
    // Where the list shows skill id k: a point inside its entry.
    static int entry_x(int k) { return box_list_x + box_col_pitch * box_list_column(skill_list_pos[k]) + 60; }
    static int entry_y(int k) { return box_top_y + box_row_h * box_list_line(skill_list_pos[k]) - 10; }
    static int slot_y(int n) { return box_top_y + box_row_h * n - 10; }

    ScratchDir dir;
};

TEST_F(BoxTest, OpeningResetsTheSelectionAndCountsTheStock) {
    box.box_last_valid_row = 7;
    box.last_valid_slots[2] = 13;
    box.deck_overuse = 1;
    box.box_sel_slot = 6;
    box.box_sel_row = 9;
    box.skill_stock[40] = 3;
    action.selected_slot = NO_SLOT;
    action.target_slot = 4;
    action.current_skill = 12;
    action.phase_timer = 33;
    stage_map.clicked_icon = ICON_BOX;
    stage_map.hovered_icon = ICON_BOX;
    open_box();
    EXPECT_EQ(main_loop.scene, SCENE_BOX);
    EXPECT_EQ(stage_map.clicked_icon, ICON_NONE);
    EXPECT_EQ(stage_map.hovered_icon, ICON_NONE);
    EXPECT_EQ(action.selected_slot, 1);
    EXPECT_EQ(action.target_slot, 0);
    EXPECT_EQ(action.current_skill, 0);
    EXPECT_EQ(action.phase_timer, 0);
    EXPECT_EQ(box.box_sel_slot, 1);
    EXPECT_EQ(box.box_sel_row, 0);
    EXPECT_EQ(box.box_click_lock, 1);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(box.skill_free[40], 3);
    EXPECT_EQ(box.skill_free[0], 1);
    // Kept across visits.
    EXPECT_EQ(box.box_last_valid_row, 7);
    EXPECT_EQ(box.last_valid_slots[2], 13);
}

TEST_F(BoxTest, TheOpeningPressSelectsNoSlotUntilReleased) {
    stage_map.clicked_icon = ICON_BOX;
    press(50, 150);
    ASSERT_EQ(main_loop.scene, SCENE_BOX);
    for (int n = 10; n >= 2; n--) press(60, slot_y(n));
    EXPECT_EQ(box.box_sel_slot, 1);
    EXPECT_EQ(box.box_click_lock, 1);
    release();
    EXPECT_EQ(box.box_click_lock, 0);
    press(60, slot_y(3));
    EXPECT_EQ(box.box_sel_slot, 3);
    EXPECT_EQ(box.box_sel_row, skill_list_pos[3]);
}

TEST_F(BoxTest, SlotRowsHaveStrictEdges) {
    struct Case {
        int x, y, slot;  // slot 4: unchanged from the slot selected before
    } const cases[] = {
        {60, 131, 1},  {60, 149, 1},  {60, 150, 4},  {60, 151, 2},  {60, 309, 9},  {60, 311, 10},
        {60, 329, 10}, {60, 330, 4},  {60, 400, 4},  {60, 130, 4},  {21, 140, 1},  {144, 140, 1},
        {20, 140, 4},  {145, 140, 4},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        box.box_sel_slot = 4;
        press(c.x, c.y);
        release();
        EXPECT_EQ(box.box_sel_slot, c.slot);
    }
}

TEST_F(BoxTest, SlotClicksSoundOnlyForAChangeOfListPosition) {
    battle_test::deal(player, {1, 0, 3, 4, 5, 6, 7, 8, 9, 10});
    open();
    press(60, slot_y(2));  // empty: position 0 is what a release leaves in last_click_value
    EXPECT_EQ(box.box_sel_row, 0);
    EXPECT_EQ(clicks(), 0);
    press(60, slot_y(3));
    EXPECT_EQ(box.box_sel_row, skill_list_pos[3]);
    EXPECT_EQ(clicks(), 1);
    press(60, slot_y(3));  // held on it
    EXPECT_EQ(clicks(), 1);
    release();
    press(60, slot_y(3));
    EXPECT_EQ(clicks(), 2);
}

TEST_F(BoxTest, DraggingOverTheListPlacesEveryEntryWithAFreeCopy) {
    for (int k : {13, 53, 27}) box.skill_stock[k] = 1;  // list positions 1, 2, 3
    open();
    click(60, slot_y(4));
    KitTestClearSounds();
    const int x = box_list_x + 60;
    press(x, 140);
    EXPECT_EQ(player.slots[3], 13);
    press(x, 145);  // same entry, still held
    press(x, 160);
    EXPECT_EQ(player.slots[3], 53);
    press(x, 180);
    EXPECT_EQ(player.slots[3], 27);
    EXPECT_EQ(clicks(), 3);
    EXPECT_EQ(box.box_last_valid_row, 3);
    release();
    EXPECT_EQ(slots(), (std::vector<int>{1, 2, 3, 27, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(box.skill_free[4], 1);
    EXPECT_EQ(box.skill_free[27], 0);
    EXPECT_EQ(box.skill_free[13], 1);
}

TEST_F(BoxTest, AnEntryWithoutAFreeCopyPutsBackTheLastPlacedOneSilently) {
    box.skill_stock[13] = 1;
    open();
    // Never placed anything this run: the put-back is the empty entry.
    click(60, slot_y(2));
    KitTestClearSounds();
    click(entry_x(7), entry_y(7));
    EXPECT_EQ(player.slots[1], 0);
    EXPECT_EQ(box.box_sel_row, 0);
    EXPECT_EQ(clicks(), 0);
    // 13 placed in slot 2, then slot 5 asks for 9, which has no free copy.
    click(entry_x(13), entry_y(13));
    EXPECT_EQ(player.slots[1], 13);
    click(60, slot_y(5));
    KitTestClearSounds();
    click(entry_x(9), entry_y(9));
    EXPECT_EQ(box.box_sel_row, skill_list_pos[13]);
    EXPECT_EQ(clicks(), 0);
    // 13 had no free copy either: that frame's count undoes it.
    EXPECT_EQ(slots(), (std::vector<int>{1, 13, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(BoxTest, AnOverUseIsUndoneAndTheNextFrameIgnoresTheList) {
    box.skill_stock[13] = 1;
    open();
    click(60, slot_y(1));
    click(entry_x(13), entry_y(13));  // slot 1 := 13, 1 is free
    click(60, slot_y(2));
    KitTestClearSounds();
    // 13's entry has no free copy and is the one put back: slots 1 and 2 both hold 13 for a frame.
    press(entry_x(13), entry_y(13));
    EXPECT_EQ(box.deck_overuse, 1);
    EXPECT_EQ(slots(), (std::vector<int>{13, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Held there: the list is skipped for a frame, then tried again.
    std::vector<int> overuse;
    for (int i = 0; i < 4; i++) {
        press(entry_x(13), entry_y(13));
        overuse.push_back(box.deck_overuse);
    }
    EXPECT_EQ(overuse, (std::vector<int>{0, 1, 0, 1}));
    release();
    EXPECT_EQ(slots(), (std::vector<int>{13, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(box.deck_overuse, 0);
    EXPECT_EQ(clicks(), 0);
}

TEST_F(BoxTest, ListColumnsAndLinesHaveStrictEdges) {
    for (int k = 1; k <= LAST_SKILL_ID; k++) box.skill_stock[k] = 1;
    battle_test::deal(player, {});
    struct Case {
        int x, y, row;  // row -1: the list test did not run
    } const cases[] = {
        {137, 140, -1}, {146, 140, 1},   {256, 140, 1},  {257, 140, -1}, {261, 140, -1}, {262, 140, 17},
        {381, 140, -1}, {382, 140, -1},  {386, 140, 33}, {505, 140, -1}, {510, 140, 49}, {628, 449, 64}, {629, 140, -1},
        {200, 130, -1}, {200, 131, 1},   {200, 149, 1},  {200, 151, 2},  {300, 429, 31}, {300, 431, 32},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        battle_test::deal(player, {});
        release();  // counted afresh
        box.box_sel_slot = 10;
        box.box_sel_row = 0;
        box.deck_overuse = 0;
        press(c.x, c.y);
        release();
        // All ten: on x 137..144 the slot column takes the press first and moves the edited slot.
        std::vector<int> want(SLOT_COUNT, 0);
        if (c.row >= 0) want[9] = skill_order[c.row];
        EXPECT_EQ(slots(), want);
    }
}

TEST_F(BoxTest, WithAnEmptySlotSelectedALineBoundaryPlacesTheEmptyEntry) {
    battle_test::deal(player, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    box.box_last_valid_row = 5;
    open();
    for (int y : {150, 460}) {  // between lines 1 and 2; below line 16
        SCOPED_TRACE(y);
        box.box_last_valid_row = 5;
        click(60, slot_y(10));
        ASSERT_EQ(box.box_sel_row, 0);
        click(200, y);
        EXPECT_EQ(player.slots[9], 0);
        EXPECT_EQ(box.box_last_valid_row, 0);
    }
    EXPECT_EQ(clicks(), 0);
}

TEST_F(BoxTest, TheStripSharedByTheSlotColumnAndTheListAppliesEntryNToSlotN) {
    battle_test::deal(player, {1, 2, 0, 4, 5, 6, 7, 8, 9, 10});
    box.skill_stock[27] = 1;  // list position 3
    open();
    click(140, slot_y(3));
    EXPECT_EQ(box.box_sel_slot, 3);
    EXPECT_EQ(player.slots[2], 27);
}

TEST_F(BoxTest, TheExitLeavesAndSavesTheEditedSlots) {
    box.skill_stock[13] = 2;
    stage_map.stage_progress = 4;
    open();
    click(60, slot_y(3));
    click(entry_x(13), entry_y(13));
    KitTestClearSounds();
    // A held button dragged into the exit area leaves too; the slot test also runs and plays.
    press(entry_x(13), entry_y(13));
    press(70, 440);
    ASSERT_EQ(main_loop.scene, SCENE_BOX);
    KitTestClearDrawCalls();
    press(70, 449);
    EXPECT_EQ(main_loop.scene, SCENE_STAGE_MAP);
    EXPECT_TRUE(KitTestDrawCalls().empty()) << "the box frame ran in the exit frame";
    std::ifstream in(save_name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::vector<int> stock = save_test::counts(1, 0, 10);
    stock[13] = 2;
    EXPECT_EQ(s.str(), save_test::save_text({1, 2, 13, 4, 5, 6, 7, 8, 9, 10}, 4, stock));
    EXPECT_EQ(slots(), (std::vector<int>{1, 2, 13, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(clicks(), 2);  // the list entry again after the release, the exit
}

TEST_F(BoxTest, TheExitAreaHasStrictEdges) {
    struct Case {
        int x, y;
        bool leaves;
    } const cases[] = {{6, 460, false}, {7, 460, true}, {131, 460, true}, {132, 460, false}, {70, 448, false}, {70, 479, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        main_loop.scene = SCENE_STAGE_MAP;
        open();
        click(c.x, c.y);
        EXPECT_EQ(main_loop.scene, c.leaves ? SCENE_STAGE_MAP : SCENE_BOX);
    }
}

TEST_F(BoxTest, OutsideTheBoxItsTestsDoNothing) {
    box.skill_stock[13] = 1;
    open();
    for (int scene : {SCENE_STAGE_MAP, SCENE_REWARD, SCENE_STAGE_INTRO}) {
        SCOPED_TRACE(scene);
        main_loop.scene = scene;
        box.box_sel_slot = 2;
        box.box_sel_row = 0;
        KitTestClearSounds();
        for (int k = 0; k < box_skill_ids; k++) box.skill_free[k] = box.skill_stock[k];
        press(60, slot_y(4));            // slot column
        press(entry_x(13), entry_y(13)); // list
        press(70, 460);                  // exit
        release();
        EXPECT_EQ(main_loop.scene, scene);
        EXPECT_EQ(box.box_sel_slot, 2);
        EXPECT_EQ(box.box_sel_row, 0);
        EXPECT_EQ(slots(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        EXPECT_EQ(clicks(), 0);
        EXPECT_FALSE(std::ifstream(save_name).good()) << "saved outside the box";
    }
}

TEST_F(BoxTest, TheFirstFrameEmptiesSlotsNotOwnedAndDropsAnOverUsedDeck) {
    box.skill_stock[12] = 0;
    battle_test::deal(player, {1, 12, 3, 4, 5, 6, 7, 8, 9, 10});
    open();
    EXPECT_EQ(slots(), (std::vector<int>{1, 0, 3, 4, 5, 6, 7, 8, 9, 10}));
    // A loaded deck with two copies of 1 and one owned, before any box frame without over-use.
    reset_game_state();
    build_skill_list_pos();
    main_loop.scene = SCENE_STAGE_MAP;
    battle_test::deal(player, {1, 1, 3});
    open();
    EXPECT_EQ(slots(), std::vector<int>(10, 0));
    EXPECT_EQ(box.deck_overuse, 0) << "the empty deck is valid from the next frame";
}

// The suuji tiles drawn by the box frame, in order, as "tile@x,y".
std::vector<std::string> suuji_draws() {
    std::vector<std::string> out;
    for (const KitDrawCall& c : KitTestDrawCalls())
        for (int t = 0; t < suuji_tile_count; t++)
            if (c.op == "DrawImage" && c.handle == suuji_tiles[t])
                out.push_back(std::to_string(t) + "@" + std::to_string(c.x) + "," + std::to_string(c.y));
    return out;
}

TEST_F(BoxTest, SlotFrameBarsAndCursorSitAtTheirPlaces) {
    battle_test::make_stand_in_sheet(suuji_tiles, suuji_tile_count, 20);
    box.skill_stock[15] = 1;  // list position 29: column 1, line 13
    open();
    click(60, slot_y(5));
    click(entry_x(15), entry_y(15));
    clocks.blink_phase = 10;
    KitTestClearDrawCalls();
    draw_box();
    const std::vector<std::string> d = suuji_draws();
    ASSERT_EQ(d.size(), 12u * 8 + 2 * 16 + 1);
    // The frame: top edge, ten rows, bottom edge, each -10, 10..110, 130.
    EXPECT_EQ(d[0], "17@-10,110");
    EXPECT_EQ(d[1], "18@10,110");
    EXPECT_EQ(d[7], "19@130,110");
    EXPECT_EQ(d[8], "27@-10,130");
    EXPECT_EQ(d[8 * 10 + 7], "29@130,310");
    EXPECT_EQ(d[88], "37@-10,330");
    EXPECT_EQ(d[95], "39@130,330");
    // Slot bar over rows 4 and 5, list bar over lines 12 and 13 of column 1 (e = 271).
    const std::vector<std::string> slot_bar(d.begin() + 96, d.begin() + 104);
    EXPECT_EQ(slot_bar, (std::vector<std::string>{"14@-10,190", "24@-10,210", "16@130,190", "26@130,210", "15@10,190",
                                                  "25@10,210", "15@30,190", "25@30,210"}));
    EXPECT_EQ(d[111], "25@110,210");
    const std::vector<std::string> list_bar(d.begin() + 112, d.begin() + 118);
    EXPECT_EQ(list_bar, (std::vector<std::string>{"14@246,350", "24@246,370", "16@386,350", "26@386,370", "15@266,350",
                                                  "25@266,370"}));
    EXPECT_EQ(d[127], "25@366,370");
    EXPECT_EQ(d[128], "22@-10,210") << "the cursor, second pose";
}

TEST_F(BoxTest, BarsAreBlendedAtThePulseAndTheCursorIsNot) {
    battle_test::make_stand_in_sheet(suuji_tiles, suuji_tile_count, 20);
    std::vector<uint32_t> px(20 * 20, 0xC8C8C8u);
    suuji_tiles[25] = KitTestMakeImage(20, 20, px.data());  // the slot bar's lower middle
    std::fill(px.begin(), px.end(), 0u);
    suuji_tiles[28] = KitTestMakeImage(20, 20, px.data());  // the frame's row middle under it
    open();
    click(60, slot_y(5));
    clocks.pulse_alpha = 100;
    clocks.blink_phase = 10;
    ClearDrawTarget();
    draw_box();
    const int bar = KitTestPixel(12, 211) & 255;  // left of the slot's name
    EXPECT_GT(bar, 200 * 100 / 255 - 3);
    EXPECT_LT(bar, 200 * 100 / 255 + 3);
    EXPECT_EQ(KitTestPixel(5, 215), 0x010101u * 23) << "the cursor, tile 22, drawn opaque";
}

TEST_F(BoxTest, TheEmptyEntryHasNoListBar) {
    battle_test::make_stand_in_sheet(suuji_tiles, suuji_tile_count, 20);
    open();
    KitTestClearDrawCalls();
    draw_box();
    EXPECT_EQ(suuji_draws().size(), 12u * 8 + 16 + 1);
}

}  // namespace
