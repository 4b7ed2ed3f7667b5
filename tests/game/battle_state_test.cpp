// The slot and AP tables by row number, as the drawing and the rules index them.
#include "battle_test_util.h"

TEST_F(BattleTest, SlotNumbersPastTheTenthReadAsEmptyWithNoAp) {
    set_up_sides({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {11, 12});
    // slot number 12 ("none") as a 1-based index
    EXPECT_EQ(slot_row(SLOT_ROW_PLAYER)[NO_SLOT - 1], 0);
    EXPECT_EQ(ap_row(0)[NO_SLOT - 1], 0);
    EXPECT_EQ(slot_row(SLOT_ROW_PLAYER), player.slots);
    EXPECT_EQ(slot_row(SLOT_ROW_OPPONENT), opponent.slots);
    EXPECT_EQ(slot_row(SLOT_ROW_TARGET_VIEW), command_list.target_view);
    EXPECT_EQ(slot_row(SLOT_ROW_SWAP_VIEW), command_list.swap_view);
    EXPECT_EQ(slot_row(SLOT_ROW_SAVED_PLAYER), player.saved_slots);
    for (int row : {4, 6, -1}) {
        for (int i = 0; i < SLOT_ROW_LEN; ++i) EXPECT_EQ(slot_row(row)[i], 0) << row;
    }
    // a row nobody keeps reads zeros again after a caller wrote into it
    slot_row(4)[3] = 7;
    EXPECT_EQ(slot_row(4)[3], 0);
    for (int row : {2, 3}) {
        for (int i = 0; i < SLOT_COUNT; ++i) EXPECT_EQ(ap_row(row)[i], 9);
        EXPECT_EQ(ap_row(row)[10], 0);
    }
    for (int i = 0; i < AP_ROW_LEN; ++i) EXPECT_EQ(ap_row(7)[i], 0);
}
