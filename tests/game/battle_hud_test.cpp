// The battle HUD: list frames, the described skill and the card, the opponent's seals, turn
// number, life digits and bars with their clamp, and the figures' poses.
#include <map>
#include <string>
#include <utility>

#include "battle_hud.h"
#include "battle_panel_state.h"
#include "battle_test_util.h"
#include "opponents.h"
#include "skills.h"
#include "stage_map_state.h"

using battle_test::deal;
using battle_test::Drawn;
using battle_test::make_stand_in_sheet;

namespace {

}  // namespace

class HudTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // Each sheet's tiles are made as separate images, because the names map below is keyed by
        // handle. If two tiles shared a handle, the later loop would overwrite the earlier entry
        // and the draw would be reported under the wrong sheet.
        make_stand_in_sheet(suuji_tiles, suuji_tile_count, 20);
        make_stand_in_sheet(a_tiles, a_tile_count, 50);
        make_stand_in_sheet(a2_tiles, a2_tile_count, 50);
        make_stand_in_sheet(b_tiles, b_tile_count, 100);
        uint32_t px[4] = {0x404040, 0x404040, 0x404040, 0x404040};
        karuta_image = KitTestMakeImage(2, 2, px);
        names.clear();
        // Every known handle maps to its sheet name and tile index, so a DrawImage call can be
        // turned back into a Drawn record. The karuta card is one image and is always reported as
        // tile 0.
        for (int t = 0; t < suuji_tile_count; ++t) names[suuji_tiles[t]] = {"suuji", t};
        for (int t = 0; t < a_tile_count; ++t) names[a_tiles[t]] = {"a", t};
        for (int t = 0; t < a2_tile_count; ++t) names[a2_tiles[t]] = {"a2", t};
        for (int t = 0; t < b_tile_count; ++t) names[b_tiles[t]] = {"b", t};
        names[karuta_image] = {"karuta", 0};
        // These defaults (stage 1, turn 0) are what a test sees unless it sets its own stage or
        // turn.
        stage_map.current_stage = 1;
        action.turn_count = 0;
    }

    // Every DrawImage of the step, in order.
    std::vector<Drawn> drawn_by(void (*step)()) {
        // The log is cleared first so that only the calls made by this step are returned. Calls
        // other than DrawImage, and images not in the names map, are dropped, so text, rectangles
        // and rotated draws never show up here.
        KitTestClearDrawCalls();
        step();
        std::vector<Drawn> out;
        for (const KitDrawCall& c : KitTestDrawCalls()) {
            auto it = names.find(c.handle);
            if (c.op == "DrawImage" && it != names.end()) out.push_back({it->second.first, it->second.second, c.x, c.y});
        }
        return out;
    }

    // The digit tiles (0..9 of "suuji.bmp") drawn on one line of the HUD.
    std::vector<Drawn> digits_at_y(int y) {
        std::vector<Drawn> out;
        // Each call runs draw_hud_panel again, so it also applies the panel's side effects, such
        // as the life clamp, before the results are read.
        for (const Drawn& d : drawn_by(draw_hud_panel))
            if (d.sheet == "suuji" && d.tile <= 9 && d.y == y) out.push_back(d);
        return out;
    }

    // This is a linear search using Drawn's equality, so the sheet, tile, x and y must all match.
    static bool has(const std::vector<Drawn>& v, const Drawn& d) {
        for (const Drawn& e : v)
            if (e == d) return true;
        return false;
    }

    // This maps a handle to its sheet name and tile index. SetUp fills it again from the current
    // tile handles.
    std::map<GraphicHandle, std::pair<std::string, int>> names;
};

// --- lives ---

struct LifeCase {
    int life, max_life;
    // These are the values both sides must hold after the panel has drawn, because the panel
    // writes the clamped life and maximum back into the sides.
    int shown_life, shown_max;
    // Digits are right-aligned on x = 90 with a 15-pixel step. For example, 100 is drawn as 1 at
    // 60, 0 at 75 and 0 at 90, and the opponent's copy of the same digits is at 560, 575 and 590.
    std::vector<std::pair<int, int>> digits;  // tile, x of the player's; the opponent's are 500 further
};

// gtest calls this to name the failing parameter in its messages.
void PrintTo(const LifeCase& c, std::ostream* os) { *os << "life " << c.life << " of " << c.max_life; }

class LifeDigitsTest : public HudTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(LifeDigitsTest, ClampedThenShownAsDigitsAndBars) {
    const LifeCase c = GetParam();
    action.battle_phase = PHASE_PLAYER_TURN_END;
    // Both sides get the same numbers, so one digit list serves both, with the opponent's copy
    // shifted 500 to the right.
    player.life = opponent.life = c.life;
    player.max_life = opponent.max_life = c.max_life;
    std::vector<Drawn> expected;
    for (auto [tile, x] : c.digits) expected.push_back({"suuji", tile, x, 30});
    for (auto [tile, x] : c.digits) expected.push_back({"suuji", tile, x + 500, 30});
    // This draw performs the clamp, so the checks on life and maximum that follow read the values
    // it wrote back.
    EXPECT_EQ(digits_at_y(30), expected);
    EXPECT_EQ(player.life, c.shown_life);
    EXPECT_EQ(player.max_life, c.shown_max);
    EXPECT_EQ(opponent.life, c.shown_life);
    EXPECT_EQ(opponent.max_life, c.shown_max);

    // bars: the cap, one empty column per point of maximum, one full column per point of life
    int empty = 0, full = 0, caps = 0;
    int last_full_x = -1;
    for (const Drawn& d : drawn_by(draw_hud_panel)) {
        // Only the player's bar row is counted (y 45, x below 500), so the opponent's copy is not
        // counted twice.
        if (d.sheet != "suuji" || d.y != 45 || d.x >= 500) continue;
        // A tile 20 counts as the cap only when it is exactly at x = 20.
        if (d.tile == 20) caps += d.x == 20;
        if (d.tile == 31) {
            // Empty columns must be contiguous from x = 21. For life 45 of 60, there are 60 empty
            // columns at x 21..80 and 45 full columns at x 21..65.
            EXPECT_EQ(d.x, 21 + empty++);
        }
        if (d.tile == 21) {
            EXPECT_EQ(d.x, 21 + full++);
            last_full_x = d.x;
        }
    }
    EXPECT_EQ(caps, 1);
    EXPECT_EQ(empty, c.shown_max);
    EXPECT_EQ(full, c.shown_life);
    // With no life, no full column is drawn and last_full_x stays at -1, so there is nothing to
    // compare.
    if (c.shown_life > 0) {
        EXPECT_EQ(last_full_x, 20 + c.shown_life);
    }
}

// Worked clamps: 130 of 100 is shown as 100. 80 of 44 is shown as 44 (digits 4 at 75 and 4 at 90).
// A maximum of -3 makes both values 0, which leaves only the single 0 at x 90 and the cap.
const LifeCase life_cases[] = {
    {100, 100, 100, 100, {{1, 60}, {0, 75}, {0, 90}}},
    {7, 100, 7, 100, {{7, 90}}},
    {0, 100, 0, 100, {{0, 90}}},
    {45, 60, 45, 60, {{4, 75}, {5, 90}}},
    {10, 100, 10, 100, {{1, 75}, {0, 90}}},
    {-5, 100, 0, 100, {{0, 90}}},           // fallen below 0: shown as 0
    {130, 100, 100, 100, {{1, 60}, {0, 75}, {0, 90}}},
    {80, 44, 44, 44, {{4, 75}, {4, 90}}},   // a lowered maximum cuts the life back
    {5, -3, 0, 0, {{0, 90}}},               // a maximum below 0: both shown as 0, only the cap
};

INSTANTIATE_TEST_SUITE_P(Cases, LifeDigitsTest, ::testing::ValuesIn(life_cases));

TEST_F(HudTest, TheLifeLabelSitsBeforeEachSidesDigits) {
    action.battle_phase = PHASE_PLAYER_TURN_END;
    std::vector<Drawn> d = drawn_by(draw_hud_panel);
    // Tiles 10 and 11 sit at x 20 and 40 on the digit row y 30, and again 500 further right for
    // the opponent.
    for (Drawn label : {Drawn{"suuji", 10, 20, 30}, Drawn{"suuji", 11, 40, 30}, Drawn{"suuji", 10, 520, 30},
                        Drawn{"suuji", 11, 540, 30}})
        EXPECT_TRUE(has(d, label)) << label;
}

// The names, "/" and the maxima exactly at their corners; blank tiles leave only the texts.
TEST_F(HudTest, NamesAndMaximaAtTheirTopLeftCorners) {
    std::vector<uint32_t> black(20 * 20, 0);
    const GraphicHandle blank = KitTestMakeImage(20, 20, black.data());
    // Every digit sheet tile becomes the same black image, so the panel's tile draws leave the
    // band black and only its texts can light pixels.
    for (int t = 0; t < suuji_tile_count; ++t) suuji_tiles[t] = blank;
    action.battle_phase = PHASE_PLAYER_TURN_END;
    // Stage 5 chooses which name opponent_name returns. The opponent's maximum of 73 differs from
    // the player's 100, so a swapped figure would show up in the comparison.
    stage_map.current_stage = 5;
    player.max_life = 100;
    opponent.max_life = 73;
    opponent.life = 50;
    // This captures the top 640 by 80 band, which holds both names, the slashes and the maxima.
    auto screen = [] {
        std::vector<uint32_t> px;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 640; ++x) px.push_back(KitTestPixel(x, y));
        return px;
    };
    const ColorValue w = MakeColor(255, 255, 255);
    // The reference is drawn by hand with the same calls the panel should make: names at y 10,
    // then "/" and the maximum at y 40, at 105 and 112 for the player and 500 further right for
    // the opponent.
    ClearDrawTarget();
    DrawTextAt(20, 10, "アルベルト", w, 0);
    DrawTextAt(520, 10, opponent_name(5), w, 0);
    DrawTextAt(105, 40, "/", w, 0);
    DrawFormattedText(112, 40, w, "%d", 100);
    DrawTextAt(605, 40, "/", w, 0);
    DrawFormattedText(612, 40, w, "%d", 73);
    const std::vector<uint32_t> expected = screen();
    text_colour = MakeColor(50, 50, 50);  // the HUD's texts are white whatever the lists left
    ClearDrawTarget();
    draw_hud_panel();
    // The check compares with == inside EXPECT_TRUE, so a mismatch does not print both vectors of
    // 51,200 pixels.
    EXPECT_TRUE(screen() == expected);
}

TEST_F(HudTest, ALifeAboveALoweredMaximumIsCutBeforeTheFramesRulesRead) {
    // The maximum falls late in a frame (an action phase); the next frame's head cuts the life.
    action.battle_phase = PHASE_PLAYER_TURN_END;
    player.life = 100;
    run_frame();
    player.max_life = 84;
    // Nothing between the end of the frame and the panel cuts the life, so it still reads 100
    // here. The next line shows the panel doing the cut.
    EXPECT_EQ(player.life, 100);
    draw_hud_panel();
    EXPECT_EQ(player.life, 84);
}

// --- turn number ---

struct TurnCase {
    int turn;
    // Each pair is a digit tile and its x position on the turn line y 10.
    std::vector<std::pair<int, int>> digits;  // tile, x
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << "turn " << c.turn; }

class TurnNumberTest : public HudTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnNumberTest, DigitsAtTheirPlaces) {
    const TurnCase c = GetParam();
    action.battle_phase = PHASE_PLAYER_TURN_END;
    action.turn_count = c.turn;
    std::vector<Drawn> expected;
    for (auto [tile, x] : c.digits) expected.push_back({"suuji", tile, x, 10});
    EXPECT_EQ(digits_at_y(10), expected);
}

// The layout depends on the value, not only on how many digits it has. Turn 0 draws nothing. Turns
// 1..9 put one digit at 150. Turns 10..19 put two digits 10 apart (145 and 155), and 20..99 put
// them 14 apart (142 and 156). 123 adds a third digit at 128.
const TurnCase turn_cases[] = {
    {0, {}},
    {1, {{1, 150}}},
    {9, {{9, 150}}},
    {10, {{1, 145}, {0, 155}}},
    {19, {{1, 145}, {9, 155}}},
    {20, {{2, 142}, {0, 156}}},
    {99, {{9, 142}, {9, 156}}},
    {123, {{1, 128}, {2, 142}, {3, 156}}},  // a third place for long battles
};

INSTANTIATE_TEST_SUITE_P(Cases, TurnNumberTest, ::testing::ValuesIn(turn_cases));

// --- the described skill, card and frames ---

TEST_F(HudTest, ThePlayersInputDescribesTheSelectedSlotOnTheCard) {
    // The slots are counted from 1 here, so selected slot 3 reads the third dealt skill, 44.
    deal(player, {13, 2, 44});
    action.battle_phase = PHASE_PLAYER_INPUT;
    action.selected_slot = 3;
    std::vector<Drawn> d = drawn_by(draw_hud_panel);
    EXPECT_EQ(action.current_skill, 44);
    // In the player's input phase the card sits at 145,250, and the skill picture and the panel_x
    // are at 152.
    EXPECT_TRUE(has(d, {"karuta", 0, 145, 250}));
    EXPECT_TRUE(has(d, {"b", 44, 152, 332}));
    EXPECT_EQ(skill_panel.panel_x, 152);

    action.selected_slot = NO_SLOT;
    d = drawn_by(draw_hud_panel);
    EXPECT_EQ(action.current_skill, 0);
    EXPECT_TRUE(has(d, {"b", 0, 152, 332}));

    // Slot 0 is raised to 1 and written back, so the described skill becomes the first slot's 13.
    action.selected_slot = 0;  // raised to 1
    draw_hud_panel();
    EXPECT_EQ(action.selected_slot, 1);
    EXPECT_EQ(action.current_skill, 13);
}

TEST_F(HudTest, TheOpponentsTurnMovesTheCardAndKeepsItsSkill) {
    deal(player, {13});
    action.current_skill = 57;
    action.selected_slot = 1;
    for (int phase : {PHASE_OPPONENT_ACT, PHASE_OPPONENT_HEAL, PHASE_OPPONENT_AP_UP}) {
        action.battle_phase = phase;
        // The panel is reset in each phase, so the panel_x checked below must have been written by
        // this phase's draw.
        skill_panel = SkillPanel{};
        std::vector<Drawn> d = drawn_by(draw_hud_panel);
        EXPECT_EQ(action.current_skill, 57);
        // The opponent's phases move the card 140 pixels right of the player's position, to 285
        // and 292. They keep whatever current_skill already holds, rather than reading a slot.
        EXPECT_TRUE(has(d, {"karuta", 0, 285, 250})) << phase;
        EXPECT_TRUE(has(d, {"b", 57, 292, 332})) << phase;
        EXPECT_EQ(skill_panel.panel_x, 292);
    }
    // phase 12 keeps where phase 11 put the card
    action.battle_phase = PHASE_OPPONENT_ACTION_END;
    EXPECT_TRUE(has(drawn_by(draw_hud_panel), {"karuta", 0, 285, 250}));
    // outside the panel phases no card at all
    for (int phase : {PHASE_OPPONENT_THINK, PHASE_PLAYER_ATTACK, PHASE_PLAYER_USABLE_CHECK}) {
        action.battle_phase = phase;
        for (const Drawn& x : drawn_by(draw_hud_panel)) EXPECT_NE(x.sheet, "karuta") << phase;
    }
}

TEST_F(HudTest, OutOfRangeSkillsAndSlotsDrawNoPicture) {
    action.battle_phase = PHASE_OPPONENT_ACT;
    // Skill 70 lies outside the picture range checked here, so no b-sheet image is drawn for it.
    action.current_skill = 70;
    for (const Drawn& x : drawn_by(draw_hud_panel)) EXPECT_NE(x.sheet, "b");
    action.battle_phase = PHASE_PLAYER_INPUT;
    // Slot 40 is past the list, so the described skill falls back to 0.
    action.selected_slot = 40;
    draw_hud_panel();
    EXPECT_EQ(action.current_skill, 0);
}

TEST_F(HudTest, TheOpponentsSealsLiftDuringThePlayersInputOnly) {
    player.fire_sealed = player.ice_sealed = 1;
    opponent.fire_sealed = opponent.ice_sealed = 1;
    // In another phase the opponent's seals stay. Only the player's input phase clears them, and
    // the player's own seals are never touched.
    action.battle_phase = PHASE_OPPONENT_THINK;
    draw_hud_panel();
    EXPECT_EQ(opponent.fire_sealed + opponent.ice_sealed, 2);
    action.battle_phase = PHASE_PLAYER_INPUT;
    draw_hud_panel();
    EXPECT_EQ(opponent.fire_sealed + opponent.ice_sealed, 0);
    EXPECT_EQ(player.fire_sealed + player.ice_sealed, 2);
}

TEST_F(HudTest, ListFramesAndTheTargetColumnFrame) {
    action.battle_phase = PHASE_PLAYER_INPUT;
    action.effect_kind = EFFECT_ATTACK;
    std::vector<Drawn> d = drawn_by(draw_hud_panel);
    // Both lists, at x 0 and 480, share one frame layout. The top row is 17, 18 and 19 at +0, +120
    // and +140 on y 250. The sides are 27 and 29. The bottom row is 37 and 39 on y 470.
    for (int x0 : {0, 480}) {
        EXPECT_TRUE(has(d, {"suuji", 17, x0, 250}));
        EXPECT_TRUE(has(d, {"suuji", 18, x0 + 120, 250}));
        EXPECT_TRUE(has(d, {"suuji", 19, x0 + 140, 250}));
        EXPECT_TRUE(has(d, {"suuji", 27, x0, 270}));
        EXPECT_TRUE(has(d, {"suuji", 29, x0 + 140, 450}));
        EXPECT_TRUE(has(d, {"suuji", 37, x0, 470}));
        EXPECT_TRUE(has(d, {"suuji", 39, x0 + 140, 470}));
    }
    EXPECT_FALSE(has(d, {"suuji", 17, 340, 250}));

    // The column frame at x 340 appears only when the effect kind is a target pick. Its bottom
    // corner tile 38 is at 360,470, and it records 10 rows.
    action.effect_kind = EFFECT_PICK_TARGET;
    d = drawn_by(draw_hud_panel);
    EXPECT_TRUE(has(d, {"suuji", 17, 340, 250}));
    EXPECT_TRUE(has(d, {"suuji", 38, 360, 470}));
    EXPECT_EQ(command_list.target_frame_rows, 10);

    // The effect kind is still a target pick here, but this phase drops the column frame.
    action.battle_phase = PHASE_PLAYER_TARGET_SKILL;
    EXPECT_FALSE(has(drawn_by(draw_hud_panel), {"suuji", 17, 340, 250}));
}

TEST_F(HudTest, NamesByStage) {
    action.battle_phase = PHASE_PLAYER_TURN_END;
    stage_map.current_stage = 17;
    ClearDrawTarget();
    draw_hud_panel();
    // The check looks for pure-white pixels in the box, which is how the names' white text shows
    // up.
    auto lit_in = [](int x0, int x1, int y0, int y1) {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (KitTestPixel(x, y) == 0xFFFFFF) return true;
        return false;
    };
    EXPECT_TRUE(lit_in(20, 80, 10, 24)) << "the player's name";
    EXPECT_TRUE(lit_in(520, 580, 10, 24)) << "the opponent's name";
    // Stage 0 has no opponent, so no opponent name is drawn.
    stage_map.current_stage = 0;
    ClearDrawTarget();
    draw_hud_panel();
    EXPECT_FALSE(lit_in(520, 640, 10, 24)) << "no stage, no name";
}

// --- figures ---

struct PoseCase {
    const char* what;
    int stage;
    int phase;
    // Any non-zero value selects the hit tile. blink chooses between the idle tile and the
    // blinking tile.
    int hit_pose;
    int blink;
    std::vector<Drawn> drawn;  // the opponent's draws, in order
};

void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.what; }

class OpponentPoseTest : public HudTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(OpponentPoseTest, TileByStagePhaseAndHit) {
    const PoseCase c = GetParam();
    stage_map.current_stage = c.stage;
    action.battle_phase = c.phase;
    effects.opponent_hit_pose = c.hit_pose;
    clocks.blink_phase = c.blink;
    // The animation clocks are fixed, so only stage, phase, hit and blink vary between the cases.
    clocks.anim_phase2 = 10;
    clocks.anim_phase4 = 20;
    std::vector<Drawn> all = drawn_by(draw_figures);
    std::vector<Drawn> theirs;
    // The opponent's draws are picked out by x alone. The player's figure is at x 50, so only
    // draws at 520 are kept.
    for (const Drawn& d : all)
        if (d.x == opponent_x) theirs.push_back(d);
    EXPECT_EQ(theirs, c.drawn);
}

// Stages 1..6 use sheet a and stages 7 and up use sheet a2, with stage 17 on its own tiles. A
// casting pose adds tile a 24 at the same spot, and a heal puts the sparkle a 73 between the
// figure and that overlay. Extra phases such as the shuffle still show the idle tile (a 7 on stage
// 4).
const PoseCase pose_cases[] = {
    {"stage 1 idle", 1, PHASE_PLAYER_INPUT, 0, 0, {{"a", 1, 520, 190}}},
    {"stage 2 idle blinking", 2, PHASE_PLAYER_INPUT, 0, 10, {{"a", 15, 520, 190}}},
    {"stage 3 hit", 3, PHASE_PLAYER_ATTACK, 5, 10, {{"a", 46, 520, 190}}},
    {"stage 6 casting", 6, PHASE_OPPONENT_ACT, 0, 0, {{"a", 29, 520, 190}, {"a", 24, 520, 190}}},
    {"stage 7 idle", 7, PHASE_OPPONENT_THINK, 0, 0, {{"a2", 0, 520, 190}}},
    {"stage 12 idle blinking", 12, PHASE_OPPONENT_THINK, 0, 10, {{"a2", 19, 520, 190}}},
    {"stage 16 hit", 16, PHASE_PLAYER_ATTACK_DONE, 1, 0, {{"a2", 45, 520, 190}}},
    {"stage 13 heal sparkle", 13, PHASE_OPPONENT_HEAL, 0, 0,
     {{"a2", 26, 520, 190}, {"a", 73, 520, 190}, {"a", 24, 520, 190}}},
    {"stage 17 idle", 17, PHASE_PLAYER_INPUT, 0, 0, {{"a2", 59, 520, 190}}},
    {"stage 17 blinking", 17, PHASE_PLAYER_INPUT, 0, 10, {{"a2", 69, 520, 190}}},
    {"stage 17 casting", 17, PHASE_OPPONENT_HEAL_REPEAT, 3, 0, {{"a2", 79, 520, 190}, {"a", 24, 520, 190}}},
    {"stage 17 hit", 17, PHASE_PLAYER_INPUT, 3, 0, {{"a2", 99, 520, 190}}},
    {"the shuffle stands idle", 4, PHASE_OPPONENT_SHUFFLE, 0, 0, {{"a", 7, 520, 190}}},
    {"the swap stands idle", 4, PHASE_OPPONENT_SWAP, 0, 0, {{"a", 7, 520, 190}}},
    {"the salvage stands idle", 4, PHASE_OPPONENT_SALVAGE, 0, 0, {{"a", 7, 520, 190}}},
    {"the matryoshka stands idle", 4, PHASE_OPPONENT_MATRYOSHKA, 0, 0, {{"a", 7, 520, 190}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, OpponentPoseTest, ::testing::ValuesIn(pose_cases));

TEST_F(HudTest, ThePlayerCastsInItsActionPhasesAndGlowsWhileHealing) {
    clocks.anim_phase2 = 10;
    clocks.anim_phase4 = 30;
    auto mine = [this](int phase) {
        action.battle_phase = phase;
        std::vector<Drawn> out;
        for (const Drawn& d : drawn_by(draw_figures))
            if (d.x == player_x) out.push_back(d);
        return out;
    };
    const std::vector<Drawn> idle = {{"a", 0, 50, 190}};
    const std::vector<Drawn> casting = {{"a", 20, 50, 190}, {"a", 32, 50, 190}};
    const std::vector<Drawn> healing = {{"a", 20, 50, 190}, {"a", 73, 50, 190}, {"a", 32, 50, 190}};
    // The player's phases are given by raw number. Phases 1, 3..7 and 504 draw the casting tile 20
    // and then the aura 32. Healing inserts sparkle 73 between them, and every other listed phase
    // draws only idle tile 0.
    for (int phase : {1, 3, 4, 5, 6, 7, 504}) EXPECT_EQ(mine(phase), casting) << phase;
    EXPECT_EQ(mine(PHASE_PLAYER_HEAL), healing);
    for (int phase : {0, 8, 9, 60, 70, 501, 502, 503, 505, 888, 30, 11}) EXPECT_EQ(mine(phase), idle) << phase;
}

TEST_F(HudTest, TheHitPoseLasts70FramesUnlessTheOpponentCasts) {
    stage_map.current_stage = 1;
    action.battle_phase = PHASE_PLAYER_ATTACK;
    // A value of 1 starts the hit pose. After 80 draws, the stage-1 hit tile 41 must have appeared
    // 70 times, and the counter must be back at 0.
    effects.opponent_hit_pose = 1;  // set by the hit of this frame
    int hit_frames = 0;
    for (int frame = 0; frame < 80; ++frame)
        for (const Drawn& d : drawn_by(draw_figures))
            if (d.x == opponent_x && d.tile == 41) ++hit_frames;
    EXPECT_EQ(hit_frames, 70);
    EXPECT_EQ(effects.opponent_hit_pose, 0);

    // Even partway through the hit pose, one draw in the opponent's casting phase clears the
    // counter, so the next idle phase shows tile a 1 again.
    effects.opponent_hit_pose = 30;
    action.battle_phase = PHASE_OPPONENT_ACT;
    draw_figures();
    EXPECT_EQ(effects.opponent_hit_pose, 0);
    action.battle_phase = PHASE_OPPONENT_THINK;
    EXPECT_EQ(drawn_by(draw_figures).back(), (Drawn{"a", 1, 520, 190}));
}

// The casting figure, then the heal sparkle added at 210 and the aura at alpha 140, over a blend
// mode left by an earlier block: the pixels against the same sequence drawn by hand.
TEST_F(HudTest, TheGlowsBlendOverTheCastingFigure) {
    auto solid = [](uint32_t c) {
        std::vector<uint32_t> px(50 * 50, c);
        return KitTestMakeImage(50, 50, px.data());
    };
    clocks.anim_phase2 = 10;
    clocks.anim_phase4 = 30;
    a_tiles[0] = solid(0x010101);
    a_tiles[20] = solid(0x010101);
    struct Case {
        int phase;
        uint32_t sparkle, aura;  // 0 draws nothing
    };
    // A colour of 0 makes that glow tile a solid image of zero pixels. In the attack case the
    // sparkle is set but not drawn, because the hand-drawn reference only adds it while healing.
    for (Case c : {Case{PHASE_PLAYER_INPUT, 0, 0}, Case{PHASE_PLAYER_ATTACK, 0xFFFFFF, 0xFFFFFF},
                   Case{PHASE_PLAYER_HEAL, 0xFFFFFF, 0}}) {
        SCOPED_TRACE(c.phase);
        a_tiles[73] = solid(c.sparkle);
        a_tiles[32] = solid(c.aura);
        const bool casting = c.phase != PHASE_PLAYER_INPUT;
        ClearDrawTarget();
        SetBlendMode(BLEND_NONE, 0);
        // The reference sets every blend mode it uses itself, so the result does not depend on the
        // ADD 40 mode that is set before draw_figures below.
        DrawImage(50, 190, a_tiles[casting ? 20 : 0], 1);
        if (casting) {
            SetBlendMode(BLEND_ADD, 210);
            if (c.phase == PHASE_PLAYER_HEAL) DrawImage(50, 190, a_tiles[73], 1);
            SetBlendMode(BLEND_ALPHA, 140);
            DrawImage(50, 190, a_tiles[32], 1);
            SetBlendMode(BLEND_NONE, 0);
        }
        // The point (70, 210) lies inside the 50 by 50 tiles placed at 50,190, so it sees every
        // layer.
        const uint32_t expected = KitTestPixel(70, 210);
        ClearDrawTarget();
        SetBlendMode(BLEND_ADD, 40);
        action.battle_phase = c.phase;
        draw_figures();
        EXPECT_EQ(KitTestPixel(70, 210), expected);
    }
}

TEST_F(HudTest, TheFiguresLeaveTheBlendModeAtNone) {
    uint32_t px[50 * 50];
    std::fill(px, px + 50 * 50, 0x00FF00u);
    GraphicHandle plain = KitTestMakeImage(50, 50, px);
    action.battle_phase = PHASE_PLAYER_HEAL;
    // The mode is set to ADD 40 before the figures are drawn. If draw_figures left it in place,
    // the green image drawn afterwards would not keep its own pixel value.
    SetBlendMode(BLEND_ADD, 40);
    draw_figures();
    ClearDrawTarget();
    DrawImage(200, 200, plain, 1);
    EXPECT_EQ(KitTestPixel(210, 210), 0x00FF00u);
}

// --- the whole screen in the player's input phase ---

class BattleScreenTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // Without the built assets, each tile is still its own image, so positions can be checked
        // in the PNGs even though the art is missing.
        if (!battle_test::load_built_assets()) {
            // no built pictures: tiles of their own colours still show where everything lands
            make_stand_in_sheet(suuji_tiles, suuji_tile_count, 20);
            make_stand_in_sheet(a_tiles, a_tile_count, 50);
            make_stand_in_sheet(b_tiles, b_tile_count, 100);
        }
        // as start-up leaves the font and colours
        SetDefaultFontSize(12);
        SetDefaultFontWeight(4);
        text_colour = MakeColor(255, 255, 255);
        blue_colour = MakeColor(45, 135, 255);
        // The player's list puts skill 28 in slot 5 and skill 2 in slot 2. The tests below select
        // both of these.
        set_up_sides({1, 2, 31, 17, 28, 0, 51, 8, 44, 33}, {13, 57, 32, 20, 41, 9, 64, 6, 36, 43});
        battle_test::set_ap(player, {9, 4, 9, 9, 9, 9, 9, 0, 21, 3});
        battle_test::set_ap(opponent, {9, 9, 0, 9, 12, 9, 9, 9, 9, 100});
        player.life = 64;
        opponent.life = 87;
        player.fire_sealed = 1;
        stage_map.current_stage = 3;
        action.turn_count = 6;
        action.odd_turn = 0;
        action.battle_phase = PHASE_PLAYER_INPUT;
        action.opponent_choice = NO_CHOICE;
        // The mark value is the row's own number (row 2 holds 2), which is the rule the
        // list-effect tests check.
        player.changed_marks[1] = 2;
    }

    // Some text is drawn in the box.
    static bool white_in(int x0, int x1, int y0, int y1) {
        // This returns on the first pure-white pixel, so it only shows that some text is in the
        // box.
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (KitTestPixel(x, y) == 0xFFFFFF) return true;
        return false;
    }
};

TEST_F(BattleScreenTest, TheTargetColumnWithThePreviewOfSkill28) {
    action.selected_slot = 5;
    action.target_slot = 9;
    // Two frames are needed because the column's frame follows the kind that the panel settled one
    // frame earlier.
    run_frames(2);  // the column's frame follows the kind the panel settled a frame before
    ASSERT_EQ(action.current_skill, 28);
    ASSERT_EQ(action.effect_kind, EFFECT_PICK_TARGET);
    // The PNG is only for looking at. The checks below read the live draw target.
    const test_folder::Scratch shots("hud-test");
    ASSERT_TRUE(shots.made());
    ASSERT_TRUE(KitTestWritePng((shots / "battle_input_target_column.png").c_str()));
    EXPECT_TRUE(white_in(360, 480, 270, 470)) << "the target column";
    EXPECT_TRUE(white_in(152, 340, 275, 335)) << "the description";
}

TEST_F(BattleScreenTest, AFireSkillUnderTheSealWithItsAmountRows) {
    action.selected_slot = 2;
    // Under the player's fire seal, skill 2 in slot 2 gives the sealed kind. With three fire uses,
    // the planned amount is 10.
    action.fire_uses = 3;
    run_frame();
    ASSERT_EQ(action.current_skill, 2);
    EXPECT_EQ(action.effect_kind, EFFECT_SEALED);
    EXPECT_EQ(action.planned_amount, 10);
    const test_folder::Scratch shots("hud-test");
    ASSERT_TRUE(shots.made());
    ASSERT_TRUE(KitTestWritePng((shots / "battle_input_sealed_fire.png").c_str()));
    // Rows 8 and 9 of the description fall in y 435..470. The sealed kind draws no target column.
    EXPECT_TRUE(white_in(152, 300, 435, 470)) << "rows 8 and 9";
    EXPECT_FALSE(white_in(400, 480, 270, 470)) << "no target column";
}
