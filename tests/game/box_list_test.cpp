// The box's list and descriptions: where each entry sits, the colours of names, dashes and free
// counts, the card picture and "NO DATA" following the selected entry while the lines follow the
// edited slot, the panel and exit pictures, and the box's own description texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets.h"
#include "battle_state.h"
#include "battle_test_util.h"
#include "box.h"
#include "box_list.h"
#include "box_state.h"
#include "box_text.h"
#include "kit_testing.h"
#include "skills.h"
#include "state.h"

namespace {

class BoxListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Game state and assets are reset before the harness starts, so a test never sees slots,
        // stock or pictures left by an earlier test.
        reset_game_state();
        reset_assets();
        // A failed start ends SetUp here, and the test body then does not run against a harness
        // that never started.
        ASSERT_EQ(KitTestStart(), 0);
        SetDefaultFontSize(12);
        SetDefaultFontWeight(4);
        text_colour = MakeColor(255, 255, 255);
        dark_grey_colour = MakeColor(55, 55, 55);
        // The list position table has to be built before any test reads skill_list_pos, as the
        // card test does with skill_list_pos[7].
        build_skill_list_pos();
        // Slots 1 to 10 hold skills 1 to 10, which gives every test the same deck to begin from.
        battle_test::deal(player, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        main_loop.scene = SCENE_BOX;
        // The pointer is parked at (600, 20). That is outside the exit area the exit test probes
        // (x 7 to 131, y from 449), so the exit picture stays unlit in ordinary frames.
        main_loop.mouse_x = 600;
        main_loop.mouse_y = 20;
    }
    void TearDown() override {
        KitTestEnd();
        reset_assets();
    }

    // One box frame on a black buffer, no pictures loaded unless a test loads them.
    void frame() {
        // The target and the recorded calls are both cleared, so pixels and draw calls come only
        // from this one draw_box.
        ClearDrawTarget();
        KitTestClearDrawCalls();
        draw_box();
    }
    // Pixels of exactly colour rgb in the rectangle x0 <= x < x1, y0 <= y < y1.
    static int count(uint32_t rgb, int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (KitTestPixel(x, y) == rgb) n++;
        return n;
    }
};

// dim equals the dark_grey_colour set in SetUp and white equals text_colour. A stroke that fully
// covers a pixel shows exactly these values.
constexpr uint32_t dash_grey = 0x323232, dim = 0x373737, white = 0xFFFFFF, gold = 0xC8AA0A, blue_grey = 0x8C96B4;

// Entries run down a column 20 pixels apart and the columns are 124 apart. Position 16 sits at y
// 132 + 20 * 15 = 432, position 33 starts the third column at x 147 + 2 * 124 = 395, and position
// 64 ends the fourth at (519, 432).
TEST_F(BoxListTest, EntriesSitInFourColumnsOfSixteen) {
    frame();
    struct Case {
        int position, x, y;
    } const cases[] = {{1, 147, 132}, {2, 147, 152}, {16, 147, 432}, {17, 271, 132}, {33, 395, 132}, {64, 519, 432}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // skill_order turns a list position into a skill id, and the box's coordinate arrays are
        // indexed by that id, not by the position.
        const int k = skill_order[c.position];
        EXPECT_EQ(box.skill_box_x[k], c.x);
        EXPECT_EQ(box.skill_box_y[k], c.y);
    }
}

// Glyph edges blend into the black, so an entry is judged by its brightest pixel: the colour itself
// where a stroke covers a whole pixel, a darker one of the same hue on thin strokes.
enum Look { NOTHING, DASHES, DIM, WHITE, GOLD, BLUE_GREY, DIM_COUNT, OTHER };

// The exact colours are tested before the hue tests, and the order matters. 0x373737 would also
// pass the grey test at the end, but it returns DIM first; only greys darker than 55 reach
// DIM_COUNT. gold 0xC8AA0A passes the gold test because 200 > 170 > 10 and 10 < 100.
Look look_of(uint32_t p) {
    const int r = p >> 16, g = (p >> 8) & 255, b = p & 255;
    if (p == 0) return NOTHING;
    if (p == dash_grey) return DASHES;
    if (p == dim) return DIM;
    if (p == white) return WHITE;
    if (r > g && g > b && b < r / 2) return GOLD;
    if (b > g && g > r) return BLUE_GREY;
    if (r == g && g == b && r < 55) return DIM_COUNT;
    return OTHER;
}

// The brightest pixel is the one with the largest channel sum. Because the comparison is strict,
// the first pixel found wins a tie, and an all-black area keeps best at 0, which gives NOTHING.
Look brightest(int x0, int x1, int y0, int y1) {
    uint32_t best = 0;
    int best_sum = -1;
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) {
            const uint32_t p = KitTestPixel(x, y);
            const int sum = (p >> 16) + ((p >> 8) & 255) + (p & 255);
            if (sum > best_sum) best_sum = sum, best = p;
        }
    return look_of(best);
}

// The name is read from a 100 by 16 rectangle that starts at the entry's corner.
Look name_look(int k) { return brightest(box.skill_box_x[k], box.skill_box_x[k] + 100, box.skill_box_y[k], box.skill_box_y[k] + 16); }
// A count has no dashes: any grey up to (55, 55, 55) is the dim "0".
Look count_look(int k) {
    // The count is read from a 20 pixel strip that begins 104 pixels right of the entry's corner,
    // past the name rectangle.
    const Look l = brightest(box.skill_box_x[k] + 104, box.skill_box_x[k] + 124, box.skill_box_y[k], box.skill_box_y[k] + 16);
    return l == DASHES || l == DIM ? DIM_COUNT : l;
}

// Expected looks: a skill never owned shows dashes and no count, and a skill already placed shows
// a dim name with a dim count. A skill with free copies shows a white name and a blue-grey count,
// and the name turns gold only when the skill is both new and free, which is why skill 9 stays
// dim.
TEST_F(BoxListTest, NamesAndCountsAreColouredByOwnershipFreeCopiesAndNewMarks) {
    box.skill_stock[13] = 0;   // never owned
    box.skill_stock[5] = 1;    // in slot 5: no free copy
    box.skill_stock[3] = 3;    // in slot 3 and two free
    box.skill_stock[24] = 1;   // newly won, free
    box.new_mark[24] = 24;
    box.skill_stock[9] = 1;    // newly won but placed: no gold
    box.new_mark[9] = 9;
    box.skill_stock[60] = 10;  // ten free
    frame();
    struct Case {
        int k;
        Look name, count;
    } const cases[] = {
        {13, DASHES, NOTHING}, {5, DIM, DIM_COUNT}, {9, DIM, DIM_COUNT}, {3, WHITE, BLUE_GREY}, {24, GOLD, BLUE_GREY},
        {60, WHITE, BLUE_GREY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(name_look(c.k), c.name);
        EXPECT_EQ(count_look(c.k), c.count);
    }
}

TEST_F(BoxListTest, AnOverUsedSkillShowsAGreyNameAndNoCount) {
    // Two slots hold skill 3 while only one copy is owned, so the first box frame finds an
    // over-use.
    battle_test::deal(player, {3, 3, 1});  // one copy of 3 owned
    // deck_overuse is cleared first, so the ASSERT below proves this frame set it.
    box.deck_overuse = 0;
    frame();
    ASSERT_EQ(box.deck_overuse, 1);
    EXPECT_EQ(name_look(3), DIM);
    EXPECT_EQ(count_look(3), NOTHING);
    // skill_free[3] keeps -1 for the rest of this frame.
    EXPECT_EQ(box.skill_free[3], -1) << "the counts are not made again after the undo";
}

// The description's rectangle drawn by the box compared with the lines drawn by hand.
uint64_t description_area_hash() {
    // The hash follows the FNV-1a pattern with the 64-bit offset basis and prime, but it mixes in
    // whole pixels instead of bytes. It covers x 140 to 639 and y 36 to 121, the area the
    // description lines occupy.
    uint64_t h = 1469598103934665603ull;
    for (int y = 36; y < 122; ++y)
        for (int x = 140; x < 640; ++x) h = (h ^ KitTestPixel(x, y)) * 1099511628211ull;
    return h;
}

uint64_t drawn_by_hand(const std::vector<std::string>& lines) {
    ClearDrawTarget();
    for (size_t n = 0; n < lines.size(); ++n)
        if (!lines[n].empty()) DrawTextAt(147, 40 + 20 * static_cast<int>(n), lines[n].c_str(), MakeColor(255, 255, 255));
    return description_area_hash();
}

TEST_F(BoxListTest, TheDescriptionFollowsTheEditedSlotAndNoDataTheSelectedEntry) {
    struct Case {
        const char* what;
        int sel_slot, sel_row, stock_of_row_skill;
        std::vector<std::string> lines;
    } const cases[] = {
        // Right after the opening: entry 0, slot 1's skill described.
        {"opened", 1, 0, 1, {"対戦相手に疾風属性攻撃", "威力は　AP値に依存"}},
        // Entry 14 (skill 3) selected while slot 4 is edited: slot 4's lines.
        {"entry and slot differ", 4, 14, 1,
         {"対戦相手に電撃属性攻撃　1～3ダメージ", "発動に成功した場合", "APが尽きるまで発動を繰り返す"}},
        {"entry not owned", 4, 14, 0, {"NO DATA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box.skill_stock[skill_order[c.sel_row]] = c.stock_of_row_skill;
        box.box_sel_slot = c.sel_slot;
        box.box_sel_row = c.sel_row;
        ClearDrawTarget();
        draw_box_description();
        // The box's hash has to be taken before drawn_by_hand, because that call clears the
        // target.
        const uint64_t got = description_area_hash();
        EXPECT_EQ(got, drawn_by_hand(c.lines));
        box.skill_stock[skill_order[c.sel_row]] = 1;
    }
    // An empty edited slot draws no lines.
    player.slots[5] = 0;
    box.box_sel_slot = 6;
    box.box_sel_row = 0;
    ClearDrawTarget();
    draw_box_description();
    EXPECT_EQ(description_area_hash(), drawn_by_hand({}));
}

TEST_F(BoxListTest, SlotNamesSitInTheirRowsInTheTextColour) {
    // Slot 2 is empty, which checks that its row stays blank while slots 3 to 10 keep their 20
    // pixel rows.
    battle_test::deal(player, {1, 0, 3, 4, 5, 6, 7, 8, 9, 10});
    // The hash covers x 0 to 136 and y 120 to 339, the slot column without the list.
    auto column_hash = [] {
        uint64_t h = 1469598103934665603ull;
        for (int y = 120; y < 340; ++y)
            for (int x = 0; x < 137; ++x) h = (h ^ KitTestPixel(x, y)) * 1099511628211ull;
        return h;
    };
    frame();
    const uint64_t got = column_hash();
    ClearDrawTarget();
    for (int n = 1; n <= SLOT_COUNT; n++)
        if (player.slots[n - 1] != 0) DrawTextAt(15, 132 + 20 * (n - 1), skill_def(player.slots[n - 1]).name, MakeColor(255, 255, 255));
    EXPECT_EQ(got, column_hash());
}

TEST_F(BoxListTest, TheCardPictureIsTheSelectedEntrysWhileOwned) {
    battle_test::make_stand_in_sheet(b_tiles, b_tile_count, 100);
    struct Case {
        int row, stock;
        bool drawn;
    } const cases[] = {{0, 1, true}, {0, 0, false}, {skill_list_pos[7], 1, true}, {skill_list_pos[40], 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const int k = skill_order[c.row];
        box.skill_stock[k] = c.stock;
        box.box_sel_row = c.row;
        ClearDrawTarget();
        KitTestClearDrawCalls();
        draw_box_card();
        const std::vector<KitDrawCall> d = KitTestDrawCalls();
        // The ASSERT stops the case before d[0] is read when no call was recorded.
        ASSERT_EQ(d.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            EXPECT_EQ(d[0].op, "DrawImageStretched");
            EXPECT_EQ(d[0].handle, b_tiles[k]);
            // Exactly 10..109 by 18..117, the tile's own size.
            const uint32_t tile = 0x010101u * static_cast<uint32_t>(k + 1);
            // Two opposite corners must be inside the tile and the four pixels just past its edges
            // must be black, which fixes the drawn size at 100 by 100.
            EXPECT_EQ(KitTestPixel(10, 18), tile);
            EXPECT_EQ(KitTestPixel(109, 117), tile);
            EXPECT_EQ(KitTestPixel(9, 18), 0u);
            EXPECT_EQ(KitTestPixel(10, 17), 0u);
            EXPECT_EQ(KitTestPixel(110, 117), 0u);
            EXPECT_EQ(KitTestPixel(109, 118), 0u);
        }
    }
}

TEST_F(BoxListTest, PanelPictureAndExitButtonAtTheirPlaces) {
    battle_test::make_stand_in_sheet(d_tiles, d_tile_count, 100);
    battle_test::make_stand_in_sheet(c_tiles, c_tile_count, 64);
    auto drawn = [] {
        std::vector<std::string> out;
        for (const KitDrawCall& c : KitTestDrawCalls()) {
            for (int t = 0; t < d_tile_count; t++)
                if (c.handle == d_tiles[t]) out.push_back("d" + std::to_string(t) + "@" + std::to_string(c.x) + "," + std::to_string(c.y));
            for (int t = 0; t < c_tile_count; t++)
                if (c.handle == c_tiles[t]) out.push_back("c" + std::to_string(t) + "@" + std::to_string(c.x) + "," + std::to_string(c.y));
        }
        return out;
    };
    frame();
    std::vector<std::string> d = drawn();
    // The count is 32 panel tiles followed by the two exit tiles, and the panel tiles come first.
    ASSERT_EQ(d.size(), 32u + 2u);
    const std::vector<std::string> first(d.begin(), d.begin() + 8);
    EXPECT_EQ(first, (std::vector<std::string>{"d87@137,122", "d88@237,122", "d97@137,220", "d98@237,220", "d97@137,320",
                                               "d98@237,320", "d91@137,367", "d96@237,367"}));
    EXPECT_EQ(d[31], "d96@609,367");
    EXPECT_EQ(d[32], "c50@7,452");
    EXPECT_EQ(d[33], "c51@71,452");
    struct Case {
        int x, y;
        bool lit;
    } const cases[] = {{6, 460, false}, {7, 460, true}, {131, 470, true}, {132, 470, false}, {70, 448, false}, {70, 449, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        main_loop.mouse_x = c.x;
        main_loop.mouse_y = c.y;
        KitTestClearDrawCalls();
        draw_box_exit_button();
        d = drawn();
        // When lit, tiles 52 and 53 are drawn over the resting tiles 50 and 51 at the same places.
        if (c.lit)
            EXPECT_EQ(d, (std::vector<std::string>{"c50@7,452", "c51@71,452", "c52@7,452", "c53@71,452"}));
        else
            EXPECT_EQ(d, (std::vector<std::string>{"c50@7,452", "c51@71,452"}));
    }
}

TEST_F(BoxListTest, TheExitLabelIsLastAndLeavesTheTextColourWhite) {
    // An odd text colour set before the frame shows that the frame's last text, the exit label,
    // leaves white behind.
    text_colour = MakeColor(1, 2, 3);
    frame();
    EXPECT_EQ(text_colour, MakeColor(255, 255, 255));
    EXPECT_GT(count(white, 17, 130, 459, 475), 0) << "セレクト画面に戻る";
}

TEST_F(BoxListTest, TheBoxTextsAreItsOwn) {
    // Copied from the battle panel unchanged, as lines 1 to 3.
    for (int k : {1, 5, 6, 9, 10, 11, 15, 26, 27, 29, 31, 37, 38, 39, 40, 41, 42, 44, 49, 51, 52, 55, 62, 64}) {
        SCOPED_TRACE(k);
        for (int n = 0; n < PANEL_LINE_COUNT; n++) EXPECT_STREQ(box_text_lines[k][n], skill_def(k).panel_lines[n]);
        EXPECT_STREQ(box_text_lines[k][3], "");
    }
    struct Case {
        int k, line;
        const char* text;
    } const cases[] = {
        {2, 1, "威力は　火炎スキルが発動された回数＋7"},
        {35, 0, "使用者と対戦相手の　"},
        {43, 1, "このスキルは　対戦相手よりも　"},
        {54, 3, "1ポイント回復する"},
        {56, 0, "対戦相手に魔法属性攻撃　6ダメージ"},
        {56, 1, "対戦相手のライフの最大値は"},
        {56, 2, "6ポイント減少する"},
        {58, 0, "全ての【オート･アビリティ】は"},
        {59, 0, "対戦相手が所持する【オート･アビリティ】を"},
        {61, 3, "発動後　このスキルを破壊する"},
        {12, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.k) + " line " + std::to_string(c.line));
        EXPECT_STREQ(box_text_lines[c.k][c.line], c.text);
    }
    // The box's tag has the half-width dot wherever it appears.
    for (int k = 0; k < SKILL_COUNT; k++)
        for (int n = 0; n < BOX_TEXT_LINES; n++) EXPECT_EQ(std::strstr(box_text_lines[k][n], "オート・"), nullptr) << k;
}

}  // namespace
