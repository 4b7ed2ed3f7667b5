// The command lists: entry colours, where names and AP numbers land, which entries each phase
// hides, the target column with its parking and the bonus preview of 28, the highlight bars and
// the hover boxes.
#include <functional>
#include <string>

#include "battle_command_lists.h"
#include "battle_panel_state.h"
#include "battle_test_util.h"
#include "skills.h"

using battle_test::deal;
using battle_test::set_ap;

namespace {

// Expected colours are 0xRRGGBB values compared exactly against KitTestPixel; grey 0x323232 is 50
// per channel, which matches the text_grey of 50 that EntryColour expects for entries with AP
// below 1.
constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t grey = 0x323232;
constexpr uint32_t brown = 0x823C14;
// 0x2D87FF is 45, 135, 255, the same colour SetUp stores in blue_colour, which is used only for
// the bonus preview of 28.
constexpr uint32_t blue = 0x2D87FF;

// Rows count from 1, so row 1 starts at list_top_y and each later row starts list_row_h further
// down.
int row_top(int n) { return list_top_y + list_row_h * (n - 1); }

// Left-most x in [x0, x1) x [y0, y1) whose pixel passes; -1 when none does.
int leftmost(int x0, int x1, int y0, int y1, const std::function<bool(uint32_t)>& pass) {
    // Scans column by column so the first hit is the left-most x; each column is checked over its
    // whole height before moving right.
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            if (pass(KitTestPixel(x, y))) return x;
    // Callers only test the result against 0, so -1 serves as "nothing found" and never as a
    // coordinate.
    return -1;
}

// Any non-zero pixel counts as drawn; the probes run right after ClearDrawTarget, so they see only
// what the draw under test put there.
bool lit(uint32_t p) { return p != 0; }

// Anything drawn on list row n between x0 and x1.
bool row_drawn(int n, int x0, int x1) { return leftmost(x0, x1, row_top(n), row_top(n) + 20, lit) >= 0; }
// Same 20-pixel band as row_drawn, but the match is exact, so a blended or differently coloured
// pixel of the row does not count.
bool row_has(int n, int x0, int x1, uint32_t colour) {
    return leftmost(x0, x1, row_top(n), row_top(n) + 20, [colour](uint32_t p) { return p == colour; }) >= 0;
}

}  // namespace

// Base fixture for every list test; the state it sets up lives in globals (action, command_list,
// player, opponent) that the drawing functions read.
class CommandListTest : public BattleTest {
protected:
    // Each test starts in the player's input phase with the white and blue text colours reset, so
    // values left by one case cannot carry into the next.
    void SetUp() override {
        BattleTest::SetUp();
        action.battle_phase = PHASE_PLAYER_INPUT;
        text_colour = MakeColor(255, 255, 255);
        blue_colour = MakeColor(45, 135, 255);
    }
    // Clearing first means a probe cannot pick up pixels left over from an earlier draw in the
    // same test.
    static void draw_rows() {
        ClearDrawTarget();
        draw_list_rows();
    }
};

// --- colours ---

struct ColourCase {
    const char* what;
    int row;           // 0 player, 1 opponent, 2 target column
    int skill, ap;     // in slot 1 of that row's side
    // Lives of the row's own side and of the other side; cases 31, 32 and 43 switch between brown
    // and white on how these compare.
    int own_life, other_life;
    // Copied into action; the 51 and 52 cases turn brown or stay white on these, and both stay
    // white at turn 0.
    int turn_count, odd_turn;
    int fire_sealed, ice_sealed;  // the row's own side
    // The colour list_entry_colour must return for slot 1 of the row.
    uint32_t colour;
};

// Lets gtest name each instantiated case by its label in failure output.
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.what; }

class ListColourTest : public CommandListTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ListColourTest, EntryColour) {
    const ColourCase c = GetParam();
    // Only row 1 belongs to the opponent; the target column (row 2) reads the player's side,
    // including its lives and seals.
    Side& own = c.row == 1 ? opponent : player;
    Side& other = c.row == 1 ? player : opponent;
    own.slots[0] = c.skill;
    own.ap[0] = c.ap;
    // The target column draws from target_view, so the skill is also copied there for that row.
    if (c.row == 2) command_list.target_view[0] = c.skill;
    own.life = c.own_life;
    other.life = c.other_life;
    action.turn_count = c.turn_count;
    action.odd_turn = c.odd_turn;
    own.fire_sealed = c.fire_sealed;
    own.ice_sealed = c.ice_sealed;
    EXPECT_EQ(list_entry_colour(c.row, 1), c.colour);
    // list_entry_colour also leaves text_grey behind: 50 for a list entry with AP below 1 and 255
    // otherwise. This holds even when the colour is brown, as for the sealed fire skill with AP 0,
    // and the target column never greys.
    EXPECT_EQ(command_list.text_grey, c.row != 2 && c.ap < 1 ? 50 : 255);
}

// Columns: label, row, skill, AP, own life, other life, turn_count, odd_turn, fire seal, ice seal,
// expected colour. The sealed cases show a seal giving brown at AP 0 and while behind; the 9 case
// shows the fire seal leaving that skill grey.
const ColourCase colour_cases[] = {
    {"AP 1 white", 0, 13, 1, 50, 50, 1, 1, 0, 0, white},
    {"AP 0 grey", 0, 13, 0, 50, 50, 1, 1, 0, 0, grey},
    {"opponent AP 0 grey", 1, 13, 0, 50, 50, 1, 1, 0, 0, grey},
    {"empty slot with AP 0 grey", 0, 0, 0, 50, 50, 1, 1, 0, 0, grey},
    {"31 equal lives brown", 0, 31, 9, 50, 50, 1, 1, 0, 0, brown},
    {"31 opponent's at equal lives brown", 1, 31, 9, 50, 50, 1, 1, 0, 0, brown},
    {"31 ahead white", 0, 31, 9, 51, 50, 1, 1, 0, 0, white},
    {"32 equal lives brown", 0, 32, 9, 50, 50, 1, 1, 0, 0, brown},
    {"43 opponent's at equal lives brown", 1, 43, 9, 50, 50, 1, 1, 0, 0, brown},
    {"43 behind white", 1, 43, 9, 49, 50, 1, 1, 0, 0, white},
    {"51 turn 0 never brown", 0, 51, 9, 50, 50, 0, 0, 0, 0, white},
    {"51 even turn brown", 0, 51, 9, 50, 50, 2, 0, 0, 0, brown},
    {"51 odd turn white", 1, 51, 9, 50, 50, 3, 1, 0, 0, white},
    {"52 turn 0 never brown", 1, 52, 9, 50, 50, 0, 1, 0, 0, white},
    {"52 odd turn brown", 1, 52, 9, 50, 50, 1, 1, 0, 0, brown},
    {"fire skill sealed brown, AP 0 too", 0, 57, 0, 50, 50, 1, 1, 1, 0, brown},
    {"opponent's fire skill sealed brown", 1, 8, 9, 50, 50, 1, 1, 1, 0, brown},
    {"ice skill under the fire seal grey", 0, 9, 0, 50, 50, 1, 1, 1, 0, grey},
    {"ice skill sealed brown", 0, 41, 9, 50, 50, 1, 1, 0, 1, brown},
    {"32 sealed while behind brown", 0, 32, 9, 10, 50, 1, 1, 0, 1, brown},
    {"target column always white", 2, 31, 0, 50, 50, 2, 0, 1, 1, white},
};

// One test per table entry, each named through PrintTo.
INSTANTIATE_TEST_SUITE_P(Cases, ListColourTest, ::testing::ValuesIn(colour_cases));

TEST_F(CommandListTest, ThePassLeavesTheGreyLevelAndTextColourWhite) {
    deal(player, {13, 2});
    set_ap(player, {9, 0});
    // The opponent's slot 10 gets AP 0 by hand so that it is the grey entry, which per the comment
    // below is the last one seen in this phase.
    deal(opponent, {31, 0, 0, 0, 0, 0, 0, 0, 0, 13});
    opponent.ap[9] = 0;
    // while the opponent thinks the last entry seen is the opponent's grey slot 10
    action.battle_phase = PHASE_OPPONENT_THINK;
    draw_rows();
    // After the rows are drawn, the grey level and the text colour are back to full white, so
    // later text is not drawn grey.
    EXPECT_EQ(command_list.text_grey, 255);
    EXPECT_EQ(text_colour, MakeColor(255, 255, 255));
}

// --- positions ---

TEST_F(CommandListTest, ApNumbersShiftLeftWithTheirDigits) {
    deal(player, {8, 8, 8, 8, 17});
    // One, two, one, three and one digits; slot 5 holds 17, which the test treats as an auto
    // ability with no AP shown.
    set_ap(player, {9, 10, 0, 100, 9});
    deal(opponent, {8});
    set_ap(opponent, {55});
    draw_rows();
    // Left-most lit pixel of row n within 40 pixels right of x0.
    auto ap_x = [](int n, int x0) { return leftmost(x0, x0 + 40, row_top(n), row_top(n) + 20, lit); };
    // glyphs may start a pixel or two right of their origin
    EXPECT_GE(ap_x(1, 100), 130);
    EXPECT_LE(ap_x(1, 100), 132);
    EXPECT_GE(ap_x(2, 100), 125);
    EXPECT_LE(ap_x(2, 100), 127);
    EXPECT_GE(ap_x(4, 100), 120);
    EXPECT_LE(ap_x(4, 100), 122);
    EXPECT_TRUE(row_has(3, 125, 150, grey)) << "AP 0 in grey";
    EXPECT_FALSE(row_drawn(5, 100, 160)) << "an auto ability shows no AP";
    // The opponent's two-digit 55 starts near 605, 480 right of the player's two-digit position of
    // 125; the names at 25 and 505 keep the same 480 gap.
    EXPECT_GE(ap_x(1, 580), 605);
    EXPECT_LE(ap_x(1, 580), 607);
    EXPECT_TRUE(row_has(1, 25, 60, white));
    EXPECT_TRUE(row_has(1, 505, 540, white));
}

// Names and AP numbers exactly at their corners: the screen against the same texts drawn by hand.
TEST_F(CommandListTest, NamesAndApNumbersAtTheirTopLeftCorners) {
    deal(player, {0, 0, 0, 13});
    // Slots 1 to 3 are empty but carry AP 9, so the exact match also proves that empty slots draw
    // no AP number.
    set_ap(player, {9, 9, 9, 9});
    deal(opponent, {0, 8});
    set_ap(opponent, {9, 12});
    const ColorValue w = MakeColor(255, 255, 255);
    // The capture covers the full width from y 250 to 479, so any extra drawing anywhere in the
    // lists breaks the match.
    auto screen = [] {
        std::vector<uint32_t> px;
        for (int y = 250; y < 480; ++y)
            for (int x = 0; x < 640; ++x) px.push_back(KitTestPixel(x, y));
        return px;
    };
    ClearDrawTarget();
    DrawTextAt(25, 332, skill_def(13).name, w, 0);
    DrawFormattedText(130, 332, w, "%d", 9);
    DrawTextAt(505, 292, skill_def(8).name, w, 0);
    DrawFormattedText(605, 292, w, "%d", 12);
    const std::vector<uint32_t> expected = screen();
    draw_rows();
    // EXPECT_TRUE on == reports only true or false on failure, instead of printing both vectors of
    // over a hundred thousand pixels.
    EXPECT_TRUE(screen() == expected);
}

TEST_F(CommandListTest, AnEmptySlotShowsNothing) {
    deal(player, {0, 13});
    draw_rows();
    // Row 1 is an empty slot and stays blank even with the rest of the list drawn.
    EXPECT_FALSE(row_drawn(1, 0, 160));
    EXPECT_TRUE(row_drawn(2, 0, 160));
}

// --- visibility by phase ---

TEST_F(CommandListTest, ThePlayersSwapHidesSlot10OfBothLists) {
    deal(player, {13, 13, 13, 13, 13, 13, 13, 13, 13, 13});
    deal(opponent, {13, 13, 13, 13, 13, 13, 13, 13, 13, 13});
    // In the opponent's swap both tenth entries still show; only the player's swap hides them, on
    // both sides, while slot 9 stays.
    action.battle_phase = PHASE_OPPONENT_SWAP;
    draw_rows();
    EXPECT_TRUE(row_drawn(10, 0, 160));
    EXPECT_TRUE(row_drawn(10, 480, 640));
    action.battle_phase = PHASE_PLAYER_SWAP;
    draw_rows();
    EXPECT_TRUE(row_drawn(9, 0, 160));
    EXPECT_FALSE(row_drawn(10, 0, 160));
    EXPECT_FALSE(row_drawn(10, 480, 640));
}

TEST_F(CommandListTest, DuringASwapOnlySlot10OfTheTargetColumnTravels) {
    deal(player, {13, 13, 13, 13, 13, 13, 13, 13, 13, 2});
    // The centre column draws from target_view, so it is filled with the player's own slots.
    for (int i = 0; i < SLOT_COUNT; ++i) command_list.target_view[i] = player.slots[i];
    action.current_skill = 35;
    action.battle_phase = PHASE_PLAYER_SWAP;
    command_list.swap_bar_player_x = 240;
    // Slot 10 of the column is drawn relative to the player's swap bar at 240 and lands inside 260
    // to 400; rows 1 to 9 of the centre stay blank.
    draw_rows();
    EXPECT_TRUE(row_has(10, 260, 400, white));
    for (int n = 1; n <= 9; ++n) EXPECT_FALSE(row_drawn(n, 160, 480)) << n;
}

TEST_F(CommandListTest, TheTargetColumnShowsOnlyTheTargetWhileTheSkillActs) {
    deal(player, {28, 13, 13, 13});
    for (int i = 0; i < SLOT_COUNT; ++i) command_list.target_view[i] = player.slots[i];
    action.current_skill = 28;
    action.target_slot = 3;
    command_list.target_bar_x = 340;
    action.battle_phase = PHASE_PLAYER_INPUT;
    draw_rows();
    // During input, every entry of the column shows about 20 pixels right of the bar at 340.
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(row_drawn(n, 360, 450)) << n;

    action.battle_phase = PHASE_PLAYER_TARGET_SKILL;
    command_list.target_bar_x = 200;
    draw_rows();
    // Once the skill acts only the target, slot 3, remains, now following the bar to 200.
    EXPECT_TRUE(row_drawn(3, 220, 330));
    for (int n : {1, 2, 4}) EXPECT_FALSE(row_drawn(n, 160, 480)) << n;
}

TEST_F(CommandListTest, WithoutAnOwnSlotSkillTheTargetColumnIsOffScreen) {
    deal(player, {13, 13});
    for (int i = 0; i < SLOT_COUNT; ++i) command_list.target_view[i] = player.slots[i];
    action.current_skill = 13;
    draw_rows();
    EXPECT_FALSE(row_drawn(1, 160, 480));
    // With skill 13 the column stays empty and target_bar_x is 340 afterwards, the resting x that
    // the preview cases require.
    EXPECT_EQ(command_list.target_bar_x, 340);
}

TEST_F(CommandListTest, TheOpponentsThinkingParksTheColumnAfterTakingItsOffset) {
    deal(player, {13, 13});
    for (int i = 0; i < SLOT_COUNT; ++i) command_list.target_view[i] = player.slots[i];
    action.current_skill = 28;
    command_list.target_bar_x = 340;
    action.battle_phase = PHASE_OPPONENT_THINK;
    draw_rows();
    EXPECT_FALSE(row_drawn(1, 340, 480)) << "the column shows nothing while the opponent thinks";

    command_list.target_bar_x = 0;
    draw_rows();
    // Drawing in this phase moves the column to -500, off-screen, while the player's own list
    // still draws.
    EXPECT_EQ(command_list.target_bar_x, -500);
    EXPECT_TRUE(row_drawn(1, 0, 160)) << "the player's own list";

    // The opponent's 28 stores 0 after the lists are drawn: the column then lies over the player's
    // list in white, whatever colour the player's entries have (31 is brown at equal lives).
    deal(player, {31, 13});
    for (int i = 0; i < SLOT_COUNT; ++i) command_list.target_view[i] = player.slots[i];
    command_list.target_bar_x = 0;
    action.battle_phase = PHASE_OPPONENT_TARGET_SKILL;
    draw_rows();
    EXPECT_EQ(command_list.target_bar_x, -500);
    EXPECT_TRUE(row_has(1, 25, 100, white));
    // The white copy lies on top of the brown name at x 25, so no brown pixel shows in that span.
    EXPECT_FALSE(row_has(1, 25, 100, brown)) << "the white copy covers the brown name";

    draw_rows();  // the next frame takes the parked offset
    // With the column parked at -500 only the player's own entry remains, in its brown colour.
    EXPECT_TRUE(row_has(1, 25, 100, brown));
}

// --- the bonus preview of 28 ---

struct PreviewCase {
    int ap;
    int target_bar_x;
    // x where the halved AP starts inside "(+  )".
    int bonus_x;  // -1: no preview
};

void PrintTo(const PreviewCase& c, std::ostream* os) { *os << "AP " << c.ap << ", column at " << c.target_bar_x; }

class PreviewTest : public CommandListTest, public ::testing::WithParamInterface<PreviewCase> {};

// Slot 3 holds 8 with the AP under test and is the target of 28; the preview is compared pixel for
// pixel with a hand-drawn one in a 60 by 20 window.
TEST_P(PreviewTest, ShowsHalfTheTargetsAp) {
    const PreviewCase c = GetParam();
    deal(player, {28, 13, 8});
    set_ap(player, {9, 9, c.ap});
    for (int i = 0; i < SLOT_COUNT; ++i) command_list.target_view[i] = player.slots[i];
    action.current_skill = 28;
    action.target_slot = 3;
    command_list.target_bar_x = c.target_bar_x;
    // The preview text sits 2 pixels below the top of row 3.
    int y = row_top(3) + 2;
    // what the preview should look like, drawn alone
    ClearDrawTarget();
    if (c.bonus_x >= 0) {
        DrawTextAt(452, y, "(+  )", blue_colour, 0);
        // Integer halving, so AP 1 shows 0 and AP 21 shows 10.
        DrawFormattedText(c.bonus_x, y, blue_colour, "%d", c.ap / 2);
    }
    std::vector<uint32_t> expected;
    for (int py = y - 2; py < y + 18; ++py)
        for (int px = 440; px < 500; ++px) expected.push_back(KitTestPixel(px, py));

    draw_rows();
    std::vector<uint32_t> drawn;
    for (int py = y - 2; py < y + 18; ++py)
        for (int px = 440; px < 500; ++px) drawn.push_back(KitTestPixel(px, py));
    EXPECT_EQ(drawn, expected);
    // Row 2 is not the target and must carry no blue.
    EXPECT_FALSE(row_has(2, 440, 520, blue));
}

// A one-digit half starts at 470 and a two-digit one at 465; AP 0, AP 101 and a column off its
// resting x of 340 draw no preview.
const PreviewCase preview_cases[] = {
    {1, 340, 470},   // "(+  )" with 0
    {21, 340, 465},  // 10
    {19, 340, 470},  // 9
    {100, 340, 465},
    {0, 340, -1},
    {101, 340, -1},
    {9, 339, -1},    // only at rest
};

INSTANTIATE_TEST_SUITE_P(Cases, PreviewTest, ::testing::ValuesIn(preview_cases));

// The target column of 40 and 48 stands where 28's does, but only 28 previews a bonus.
TEST_F(CommandListTest, OnlySkill28PreviewsItsBonus) {
    for (int skill : {40, 48}) {
        SCOPED_TRACE(skill);
        deal(player, {skill, 13, 8});
        set_ap(player, {9, 9, 21});
        for (int i = 0; i < SLOT_COUNT; ++i) command_list.target_view[i] = player.slots[i];
        action.current_skill = skill;
        action.target_slot = 3;
        command_list.target_bar_x = 340;
        draw_rows();
        // The column's three entries still stand white at 360 to 450, yet no blue appears on the
        // target row.
        for (int n = 1; n <= 3; ++n) EXPECT_TRUE(row_has(n, 360, 450, white)) << n;
        EXPECT_FALSE(row_has(3, 440, 500, blue));
    }
}

// --- highlight bars ---

class HighlightBarTest : public CommandListTest {
protected:
    void SetUp() override {
        CommandListTest::SetUp();
        battle_test::make_stand_in_sheet(suuji_tiles, suuji_tile_count, 20);
        // Selection, opponent choice and target are cleared, and both swap bars are parked at
        // -300, so each test sees only the bars it sets.
        action.selected_slot = NO_SLOT;
        action.opponent_choice = NO_CHOICE;
        action.target_slot = 0;
        command_list.swap_bar_player_x = -300;
        command_list.swap_bar_opponent_x = -300;
    }
    // The bars drawn, each named by the left x and the upper y of its left-end tile and its
    // upper middle tile.
    static std::vector<std::string> bars() {
        // Reads the recorded draw calls instead of pixels. Each bar starts with tile 14, and the
        // call two later is tile 13 or 15, its upper middle; any other tile is reported as -1.
        KitTestClearDrawCalls();
        draw_marked_row_bars();
        std::vector<std::string> out;
        std::vector<KitDrawCall> calls = KitTestDrawCalls();
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].handle != suuji_tiles[14]) continue;
            // left end upper, left end lower, then the middles in pairs
            int middle = -1;
            for (int t : {13, 15})
                if (i + 2 < calls.size() && calls[i + 2].handle == suuji_tiles[t]) middle = t;
            out.push_back(std::to_string(calls[i].x) + "," + std::to_string(calls[i].y) + ":" + std::to_string(middle));
        }
        return out;
    }
    // Both swap bars are drawn even while parked, on the slot-10 row at y 430.
    static std::vector<std::string> parked_swaps() { return {"-300,430:15", "-300,430:15"}; }
};

TEST_F(HighlightBarTest, OnlyTheParkedSwapBarsWithNothingSelected) {
    player.changed_marks[3] = 4;
    opponent.changed_marks[0] = 1;
    // Changed marks draw only while a slot is selected.
    EXPECT_EQ(bars(), parked_swaps()) << "no selection suppresses the changed marks";
}

TEST_F(HighlightBarTest, EachBarAtItsSlotAndOffset) {
    action.selected_slot = 3;
    player.changed_marks[3] = 4;
    opponent.changed_marks[9] = 10;
    action.opponent_choice = 0;
    action.target_slot = 2;
    command_list.target_bar_x = 340;
    command_list.opponent_target_shown = 5;
    command_list.opponent_target_bar_x = 480;
    command_list.swap_bar_player_x = 120;
    command_list.swap_bar_opponent_x = 360;
    // Bar y is 250 + 20 × (slot − 1): slot 3 gives 290 and slot 10 gives 430. The opponent's
    // choice is an index from 0, so 0 gives 250, and a changed mark's value is its slot (4 gives
    // 310). Changed marks use middle tile 13; every other bar uses 15.
    EXPECT_EQ(bars(), (std::vector<std::string>{
                          "0,290:15",    // selection, slot 3
                          "0,310:13",    // player's changed mark, slot 4
                          "480,430:13",  // opponent's changed mark, slot 10
                          "480,250:15",  // opponent's choice, index 0
                          "340,270:15",  // target, slot 2
                          "480,330:15",  // opponent's target, slot 5
                          "120,430:15",  // swaps on slot 10
                          "360,430:15",
                      }));
    // every bar is eight tiles wide and two high
    KitTestClearDrawCalls();
    draw_marked_row_bars();
    // 8 bars of 8 × 2 tiles give 128 draw calls.
    EXPECT_EQ(KitTestDrawCalls().size(), 8u * 16u);
}

TEST_F(HighlightBarTest, SlotNumbersOutOfRangeDrawNoBar) {
    // Opponent choice 10 is one past the last index and target 0 draws nothing; selected slot 11
    // also suppresses the changed mark of 12.
    action.selected_slot = 11;
    action.opponent_choice = 10;
    action.target_slot = 11;
    command_list.opponent_target_shown = 0;
    player.changed_marks[0] = 12;
    EXPECT_EQ(bars(), parked_swaps());
}

TEST_F(HighlightBarTest, BarsAreTranslucentAtThePulse) {
    // A bar over white text shows the text through it.
    uint32_t solid = 0x0000FF;
    std::vector<uint32_t> px(20 * 20, solid);
    // Solid tiles make any change in colour at the probe come only from blending.
    for (int t : {14, 15, 16, 24, 25, 26}) suuji_tiles[t] = KitTestMakeImage(20, 20, px.data());
    action.selected_slot = 1;
    clocks.pulse_alpha = 80;
    ClearDrawTarget();
    draw_marked_row_bars();
    // (30, 280) lies in the second tile of the lower row of the slot-1 bar, whose upper row starts
    // at y 250.
    uint32_t p = KitTestPixel(30, 280);
    EXPECT_NE(p, solid);
    EXPECT_NE(p, 0u);
    // exactly as the tile drawn by hand at the pulse's alpha, whatever the pulse
    for (int pulse : {48, 112}) {
        clocks.pulse_alpha = pulse;
        ClearDrawTarget();
        SetBlendMode(BLEND_ALPHA, pulse);
        DrawImage(20, 270, suuji_tiles[25], 1);
        SetBlendMode(BLEND_NONE, 0);
        const uint32_t expected = KitTestPixel(30, 280);
        ClearDrawTarget();
        draw_marked_row_bars();
        EXPECT_EQ(KitTestPixel(30, 280), expected) << pulse;
    }
    // and the blend mode is none again afterwards
    DrawImage(0, 400, suuji_tiles[15], 1);
    // A later draw at full opacity gives the solid colour, so draw_marked_row_bars set the blend
    // mode back to none.
    EXPECT_EQ(KitTestPixel(5, 405), solid);
}

// --- hover boxes ---

struct HoverCase {
    int x, y;
    int target;
};

void PrintTo(const HoverCase& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ")"; }

class HoverTest : public CommandListTest, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(HoverTest, StrictlyInsideABox) {
    const HoverCase c = GetParam();
    main_loop.mouse_x = c.x;
    main_loop.mouse_y = c.y;
    // Preset so that each case, including those expecting HOVER_NONE, shows update_hover_target
    // writing a result.
    command_list.hover_target = 7;
    update_hover_target();
    EXPECT_EQ(command_list.hover_target, c.target);
}

// Boxes are open on every edge: the player's spans x 50 to 100 and y 190 to 240, the opponent's
// reaches x 570 on the same rows, and the centre spans 300 to 350 by 100 to 150; points on an edge
// give HOVER_NONE.
const HoverCase hover_cases[] = {
    {51, 191, HOVER_PLAYER},   {99, 239, HOVER_PLAYER},    {50, 200, HOVER_NONE}, {100, 200, HOVER_NONE},
    {60, 190, HOVER_NONE},     {60, 240, HOVER_NONE},      {521, 191, HOVER_OPPONENT},
    {569, 239, HOVER_OPPONENT}, {570, 200, HOVER_NONE},    {301, 101, HOVER_CENTRE},
    {349, 149, HOVER_CENTRE},  {300, 120, HOVER_NONE},     {320, 150, HOVER_NONE}, {0, 0, HOVER_NONE},
};

INSTANTIATE_TEST_SUITE_P(Cases, HoverTest, ::testing::ValuesIn(hover_cases));
