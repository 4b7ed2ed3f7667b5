// The overlay layer: centre pictures, glows and markers, shields, the rising number pop-ups, the
// dispel sparks, the move order, the hint bubbles with their prompts and the skill-name label.
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "battle_overlays.h"
#include "battle_panel_state.h"
#include "battle_test_util.h"
#include "skills.h"
#include "stage_map_state.h"

namespace {

// A picture the overlays drew: how, from which sheet, and where (the centre for rotated ones).
struct Pic {
    // drawn() turns DrawImage into "img" and DrawImageMirrored into "mir". Any other call on a
    // known handle counts as "rot".
    std::string op;  // "img", "mir", "rot"
    std::string sheet;
    int tile, x, y;
    // All five fields must match, so comparing vectors of Pic checks order, sheet, tile and
    // position at once.
    bool operator==(const Pic& o) const {
        return op == o.op && sheet == o.sheet && tile == o.tile && x == o.x && y == o.y;
    }
};

// Lets a failed comparison print each picture as "op sheet tile@x,y" rather than as raw bytes.
std::ostream& operator<<(std::ostream& os, const Pic& p) {
    return os << p.op << " " << p.sheet << " " << p.tile << "@" << p.x << "," << p.y;
}

// A text at its top-left corner.
struct Said {
    // Points at a string literal; screen_of hands it straight to DrawTextAt.
    const char* text;
    int x, y;
};

// The prompt the text cases expect beside each figure that can be chosen: at (480, 150) for the
// opponent's side and at (50, 150) for the player's.
const char* const kTarget = "ターゲット選択";

class OverlayTest : public BattleTest {
protected:
    // The font settings must match what the overlays draw with, because screen_of redraws the
    // expected words by hand and compares buffer hashes. Turn 0 keeps the move-order words hidden
    // unless a case raises it, and nine AP in every slot lets any selection count as affordable
    // until a case zeroes one.
    void SetUp() override {
        BattleTest::SetUp();
        SetDefaultFontSize(12);
        SetDefaultFontWeight(4);
        action.battle_phase = PHASE_PLAYER_INPUT;
        action.turn_count = 0;
        battle_test::set_ap(player, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
        // every pop-up parked, so a case sees only the one it places
        for (int* y : {&effects.heal_popup_y, &effects.player_regen_popup_y, &effects.opponent_regen_popup_y,
                       &effects.damage_popup_y, &effects.damage_popup2_y, &effects.trojan_popup_y})
            *y = -100;
    }

    void load_stand_in_sheets() {
        battle_test::make_stand_in_sheet(suuji_tiles, suuji_tile_count, 20);
        battle_test::make_stand_in_sheet(a_tiles, a_tile_count, 50);
        battle_test::make_stand_in_sheet(b_tiles, b_tile_count, 100);
        battle_test::make_stand_in_sheet(d_tiles, d_tile_count, 100);
        names.clear();
        for (int t = 0; t < suuji_tile_count; ++t) names[suuji_tiles[t]] = {"suuji", t};
        for (int t = 0; t < a_tile_count; ++t) names[a_tiles[t]] = {"a", t};
        for (int t = 0; t < b_tile_count; ++t) names[b_tiles[t]] = {"b", t};
        for (int t = 0; t < d_tile_count; ++t) names[d_tiles[t]] = {"d", t};
    }

    // Every picture of one pass of the overlays, in order, that the filter keeps.
    std::vector<Pic> drawn(const std::function<bool(const Pic&)>& keep = [](const Pic&) { return true; }) {
        // Drops the calls recorded earlier, so the list holds this single overlay pass alone.
        KitTestClearDrawCalls();
        draw_battle_overlays();
        std::vector<Pic> out;
        for (const KitDrawCall& c : KitTestDrawCalls()) {
            auto it = names.find(c.handle);
            // Calls on handles outside the four loaded sheets are skipped, such as texts or images
            // a case made by hand.
            if (it == names.end()) continue;
            std::string op = c.op == "DrawImage" ? "img" : c.op == "DrawImageMirrored" ? "mir" : "rot";
            Pic p{op, it->second.first, it->second.second, c.x, c.y};
            // The filter runs after the call is named, so kept pictures stay in drawing order.
            if (keep(p)) out.push_back(p);
        }
        return out;
    }

    // Slot numbers are 1-based: select(4, ...) writes slots[3] and ap[3] but stores 4 in
    // selected_slot. It also sets the skill and its effect kind, as the input phase would.
    static void select(int slot_number, int skill, int kind, int ap = 9) {
        player.slots[slot_number - 1] = skill;
        player.ap[slot_number - 1] = ap;
        action.selected_slot = slot_number;
        action.current_skill = skill;
        action.effect_kind = kind;
    }

    // The back buffer after drawing these texts by hand on a black screen.
    static uint64_t screen_of(const std::vector<Said>& texts) {
        // Clears first, exactly as screen_of_overlays does, so the two hashes compare words on the
        // same black background.
        ClearDrawTarget();
        for (const Said& s : texts) DrawTextAt(s.x, s.y, s.text, MakeColor(255, 255, 255), 0);
        return KitTestBufferHash();
    }

    // One overlay pass on a cleared target, hashed for comparison with screen_of or with a
    // hand-drawn expectation.
    static uint64_t screen_of_overlays() {
        ClearDrawTarget();
        draw_battle_overlays();
        return KitTestBufferHash();
    }

    // Handle to (sheet name, tile index), filled by load_stand_in_sheets; drawn() finds nothing
    // until it runs.
    std::map<GraphicHandle, std::pair<std::string, int>> names;
};

// --- number pop-ups ---

struct Popup {
    // Shown through SCOPED_TRACE, so a failure names the pop-up.
    const char* name;
    int* x;
    int* y;
    // Heal digits sit at tiles 40 to 49, so a heal of 5 shows tile 45. Damage, field damage and
    // trojan use tiles 0 to 9. The regen pop-ups have no value to set, and the rise case expects
    // tile 41 for them.
    int digit;  // the tile it shows at the units place
    // Null for the two regen pop-ups, which the rise case leaves unset.
    int* value;
};

// The order is part of the contract: NumberCase and OverlapCase index this list, with 0 for heal,
// 3 for damage, 4 for field damage and 5 for trojan.
std::vector<Popup> rising_popups() {
    return {
        {"heal", &effects.heal_popup_x, &effects.heal_popup_y, 45, &action.heal_popup_value},
        {"player regen", &effects.player_regen_popup_x, &effects.player_regen_popup_y, 41, nullptr},
        {"opponent regen", &effects.opponent_regen_popup_x, &effects.opponent_regen_popup_y, 41, nullptr},
        {"damage", &effects.damage_popup_x, &effects.damage_popup_y, 5, &action.hit_damage},
        {"field damage", &effects.damage_popup2_x, &effects.damage_popup2_y, 5, &action.field_damage_to_opponent},
        {"trojan", &effects.trojan_popup_x, &effects.trojan_popup_y, 5, &effects.trojan_popup_value},
    };
}

// Placed at y 190, a pop-up shows at 190, 189, ..., 160 and then hides at -100 for good.
TEST_F(OverlayTest, EveryPopupRisesAPixelAFrameAndHidesPast160) {
    load_stand_in_sheets();
    // Each pop-up runs alone: the others are parked at x 0 and y −100. Parked pop-ups still draw
    // at −100, but their units column lands at 13, not 313, so the filter below ignores them.
    for (const Popup& p : rising_popups()) {
        SCOPED_TRACE(p.name);
        for (const Popup& other : rising_popups()) {
            *other.x = 0;
            *other.y = -100;
        }
        *p.x = 300;
        *p.y = 190;
        // A single-digit value puts the only tile at the units place, 13 right of x, hence the 313
        // below.
        if (p.value) *p.value = 5;
        std::vector<int> shown_at;
        // Each drawn() call is one overlay pass, and each pass moves the pop-up up by a pixel
        // after drawing it.
        for (int frame = 0; frame < 40; ++frame)
            for (const Pic& d : drawn())
                if (d.sheet == "suuji" && d.tile == p.digit && d.x == 313) shown_at.push_back(d.y);
        std::vector<int> expected;
        // Drawing at 190 through 160 gives 31 positions. The remaining 9 of the 40 frames find it
        // drawn at −100, where it stays.
        for (int y = 190; y >= 160; --y) expected.push_back(y);
        expected.resize(40, -100);
        EXPECT_EQ(shown_at, expected);
        EXPECT_EQ(*p.y, -100);
    }
}

// Unlike the rising pop-ups, the click count is redrawn at the same place every frame.
TEST_F(OverlayTest, TheRapidClickCountStaysOverThePlayer) {
    load_stand_in_sheets();
    action.rapid_click_count = 4;
    for (int frame = 0; frame < 50; ++frame) {
        std::vector<Pic> count = drawn([](const Pic& p) { return p.sheet == "suuji" && p.tile == 4; });
        // The single-digit count sits in the units column the click cases below use, 23 right of
        // player_x, on the row player_y − 60. The frame number in the message shows when it first
        // moved.
        ASSERT_EQ(count, (std::vector<Pic>{{"img", "suuji", 4, 73, 130}})) << frame;
    }
}

struct NumberCase {
    const char* name;
    // Selects both where the digits are placed and which variable receives the value.
    int popup;      // index into rising_popups(), or -1 for the rapid-click count
    int value;
    // Negative values are written back as 0, so this differs from value only in the clamping
    // cases.
    int kept;       // the value after the frame
    std::vector<std::pair<int, int>> digits;  // tile, x from the pop-up's x, in drawing order
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class OverlayPopupNumberTest : public OverlayTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(OverlayPopupNumberTest, HighestPlaceFirstThirteenPixelsApartNegativesAsZero) {
    const NumberCase c = GetParam();
    load_stand_in_sheets();
    const int y = 180;
    int x = 200;
    int* value;
    // The click count has no position of its own. It is drawn from player_x on the row 60 above
    // player_y, so the row filter changes with it.
    if (c.popup < 0) {
        x = player_x;
        value = &action.rapid_click_count;
    } else {
        const Popup p = rising_popups()[c.popup];
        *p.x = x;
        *p.y = y;
        // Null for a regen index, so cases use only indexes 0 and 3 to 5.
        value = p.value;
    }
    *value = c.value;
    const int row_y = c.popup < 0 ? player_y - 60 : y;
    // Filtering on the row keeps only this number's digits. The parked pop-ups at −100 and other
    // digit tiles elsewhere drop out.
    std::vector<Pic> seen = drawn([&](const Pic& p) { return p.sheet == "suuji" && p.y == row_y; });
    std::vector<Pic> expected;
    for (auto [tile, dx] : c.digits) expected.push_back({"img", "suuji", tile, x + dx, row_y});
    EXPECT_EQ(seen, expected);
    // A clamped negative must leave 0 behind, not merely draw a zero.
    EXPECT_EQ(*value, c.kept);
}

// Places step 13 pixels left from the units place. For the rising pop-ups that is x + 13, so heal
// 259 draws tiles 42, 45 and 49 at dx −13, 0 and 13, and damage 1000 starts at −26. The click
// count's units place is x + 23. A count of zero, and a trojan value of two digits, draw nothing.
INSTANTIATE_TEST_SUITE_P(Cases, OverlayPopupNumberTest, ::testing::Values(
    NumberCase{"heal 0 shows a single zero", 0, 0, 0, {{40, 13}}},
    NumberCase{"heal 7", 0, 7, 7, {{47, 13}}},
    NumberCase{"heal 42", 0, 42, 42, {{44, 0}, {42, 13}}},
    NumberCase{"heal below zero is clamped", 0, -6, 0, {{40, 13}}},
    NumberCase{"heal 100 opens a third place", 0, 100, 100, {{41, -13}, {40, 0}, {40, 13}}},
    NumberCase{"heal 259", 0, 259, 259, {{42, -13}, {45, 0}, {49, 13}}},
    NumberCase{"damage 99", 3, 99, 99, {{9, 0}, {9, 13}}},
    NumberCase{"damage 123", 3, 123, 123, {{1, -13}, {2, 0}, {3, 13}}},
    NumberCase{"damage 1000", 3, 1000, 1000, {{1, -26}, {0, -13}, {0, 0}, {0, 13}}},
    NumberCase{"damage below zero is clamped", 3, -3, 0, {{0, 13}}},
    NumberCase{"field damage 57", 4, 57, 57, {{5, 0}, {7, 13}}},
    NumberCase{"field damage below zero", 4, -20, 0, {{0, 13}}},
    NumberCase{"trojan 7", 5, 7, 7, {{7, 13}}},
    NumberCase{"trojan of two digits shows nothing", 5, 10, 10, {}},
    NumberCase{"trojan below zero", 5, -2, 0, {{0, 13}}},
    NumberCase{"clicks 0 show nothing", -1, 0, 0, {}},
    NumberCase{"clicks 12", -1, 12, 12, {{1, 10}, {2, 23}}},
    NumberCase{"clicks 105", -1, 105, 105, {{1, -3}, {0, 10}, {5, 23}}}));

// Digit tiles are 20 pixels wide and 13 apart: in the 7-pixel strip where two overlap, the lower
// place, drawn after the higher one, is the one seen.
struct OverlapCase {
    const char* name;
    int popup;  // index into rising_popups(), or -1 for the rapid-click count
    int value;
    // The pixel probed at each offset must be the grey of this tile.
    std::vector<std::pair<int, int>> seen;  // x from the pop-up's x, the tile seen there
};

void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class OverlayPopupOverlapTest : public OverlayTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlayPopupOverlapTest, TheLowerPlaceLiesOnTop) {
    const OverlapCase c = GetParam();
    // Tile k is solid grey k + 1, so a probed pixel tells which digit lies on top. Tile 42 shows
    // as 0x2B2B2B.
    load_stand_in_sheets();  // tile k is filled with grey k + 1
    int x = 200, y = 180;
    if (c.popup < 0) {
        // The click count is placed from the player box, so its row is player_y − 60 rather than
        // 180.
        x = player_x, y = player_y - 60;
        action.rapid_click_count = c.value;
    } else {
        const Popup p = rising_popups()[c.popup];
        *p.x = x;
        *p.y = y;
        *p.value = c.value;
    }
    // Clearing first means any pixel not covered by a digit stays black and fails the match.
    ClearDrawTarget();
    draw_battle_overlays();
    // Five rows into the tiles, on the probe's row. For heal 42, dx 2 lies only under the tens
    // tile 44, spanning 0 to 19. dx 15 lies where the units tile (13 to 32) overlaps it and wins
    // as the later draw. dx 30 lies under units alone.
    for (auto [dx, tile] : c.seen)
        EXPECT_EQ(KitTestPixel(x + dx, y + 5), 0x010101u * uint32_t(tile + 1)) << "x + " << dx;
}

// For damage 123 the hundreds tile covers −13 to 6, tens 0 to 19 and units 13 to 32. So dx −11
// sees 1, dx 2 sees tens 2 over hundreds, and dx 15 sees units 3 over tens.
INSTANTIATE_TEST_SUITE_P(Cases, OverlayPopupOverlapTest, ::testing::Values(
    OverlapCase{"heal 42", 0, 42, {{2, 44}, {15, 42}, {30, 42}}},
    OverlapCase{"damage 57", 3, 57, {{2, 5}, {15, 7}, {30, 7}}},
    OverlapCase{"field damage 31", 4, 31, {{2, 3}, {15, 1}, {30, 1}}},
    OverlapCase{"clicks 12", -1, 12, {{12, 1}, {25, 2}, {40, 2}}},
    OverlapCase{"damage 123", 3, 123, {{-11, 1}, {2, 2}, {15, 3}}}));

// --- centre object ---

struct CentreCase {
    const char* name;
    int phase, kind, skill, ap;
    // Copied into player.fire_sealed before drawing.
    int fire_sealed;
    // Only these two sheets are compared, so digits, glows and bubbles drawn in the same pass
    // don't matter.
    std::vector<Pic> pictures;  // of "b.bmp" and "d.bmp"
};

void PrintTo(const CentreCase& c, std::ostream* os) { *os << c.name; }

class OverlayCentreTest : public OverlayTest, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(OverlayCentreTest, PicturesOfTheDescribedSkill) {
    const CentreCase c = GetParam();
    load_stand_in_sheets();
    // Fixed clocks make the animated tiles predictable. bob_offset 2 moves bobbing pictures from y
    // 75 to 77, and the lift of −7 raises the matryoshka's top to 70.
    clocks.anim_phase4 = 20;
    clocks.anim_phase3 = 10;
    clocks.anim_phase2 = 10;
    clocks.bob_offset = 2;
    effects.centre_sprite_variant = 1;
    effects.centre_sprite_lift = -7;
    // Slot 4 and the case's AP. A case with ap 0 checks the no-AP picture.
    select(4, c.skill, c.kind, c.ap);
    action.battle_phase = c.phase;
    player.fire_sealed = c.fire_sealed;
    EXPECT_EQ(drawn([](const Pic& p) { return p.sheet == "b" || p.sheet == "d"; }), c.pictures);
}

// Rotated pictures report their centre: the all-AP-two tile sits at (325, 125), 50 right of and
// below the (275, 75) corner the others use. A fire seal hides the field picture. Skill 30 draws
// nothing outside the input phase.
INSTANTIATE_TEST_SUITE_P(Cases, OverlayCentreTest, ::testing::Values(
    CentreCase{"field 29", 0, 6, 29, 9, 0, {{"img", "d", 20, 275, 75}}},
    CentreCase{"field 12 two rows", 5, 6, 12, 9, 0, {{"img", "d", 80, 275, 75}, {"img", "d", 73, 275, 175}}},
    CentreCase{"field under the fire seal", 0, 6, 12, 9, 1, {}},
    CentreCase{"swap at input stands still", 0, 8, 35, 9, 0, {{"img", "d", 1, 275, 75}}},
    CentreCase{"swap in its phase animates", 8, 8, 35, 9, 0, {{"img", "d", 21, 275, 75}}},
    CentreCase{"salvage bobs at input", 0, 9, 64, 9, 0, {{"img", "d", 33, 275, 77}}},
    CentreCase{"salvage in its phase", 501, 9, 64, 9, 0, {{"img", "d", 33, 275, 75}}},
    CentreCase{"all AP two swings about the centre", 0, 11, 62, 9, 0, {{"rot", "b", 65, 325, 125}}},
    CentreCase{"AP double flickers", 0, 14, 60, 9, 0, {{"img", "b", 68, 275, 75}}},
    CentreCase{"matryoshka and its lifted top", 0, 12, 58, 9, 0, {{"img", "d", 84, 275, 77}, {"img", "d", 74, 275, 70}}},
    CentreCase{"skill 30 with AP", 0, 1, 30, 3, 0, {{"img", "d", 22, 275, 75}}},
    CentreCase{"skill 30 without AP", 0, 1, 30, 0, 0, {{"img", "d", 13, 275, 75}}},
    CentreCase{"skill 30 outside the input", 1, 1, 30, 3, 0, {}}));

// The picture of 62 climbs a degree every other frame and snaps back 24 at a time.
TEST_F(OverlayTest, TheAllApPictureSwingsOnlyWhileItIsShown) {
    // Slot 1 with skill 62 of the all-AP-two kind, the only state in which the angle moves.
    select(1, 62, EFFECT_ALL_AP_TWO);
    std::vector<int> angles;
    for (int frame = 0; frame < 100; ++frame) {
        // Equal pairs show the angle changes only on the frames where anim_phase2 is 0. Frame 80
        // is the forty-first such frame and reads 41.
        clocks.anim_phase2 = frame % 2 == 0 ? 0 : 10;
        draw_battle_overlays();
        angles.push_back(effects.swing_angle);
    }
    EXPECT_EQ(angles[0], 1);
    EXPECT_EQ(angles[1], 1);
    EXPECT_EQ(angles[80], 41);
    // From 41 it drops 24 per step to 17, −7, −31 and −55, then climbs by one again, reaching −54.
    EXPECT_EQ(std::vector<int>(angles.begin() + 82, angles.begin() + 92),
              (std::vector<int>{17, 17, -7, -7, -31, -31, -55, -55, -54, -54}));
    // Any other kind leaves swing_angle untouched, even on a frame that would have advanced it.
    action.effect_kind = EFFECT_ATTACK;
    clocks.anim_phase2 = 0;
    draw_battle_overlays();
    EXPECT_EQ(effects.swing_angle, angles.back());
}

// --- glows and markers ---

struct MarkCase {
    const char* name;
    int phase, kind, skill, ap, target, hover, fire_sealed;
    // Tile 51 is the glow under the pointer and 50 the marker; the blend case below checks how
    // each is laid.
    std::vector<std::pair<int, char>> marks;  // tile, box ('p', 'o', 'c'), in drawing order
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class OverlayMarkTest : public OverlayTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(OverlayMarkTest, GlowsUnderThePointerThenMarkersOnEveryValidBox) {
    const MarkCase c = GetParam();
    load_stand_in_sheets();
    // Slot 2; target and hover are set after it, since select leaves them alone.
    select(2, c.skill, c.kind, c.ap);
    action.battle_phase = c.phase;
    action.target_slot = c.target;
    command_list.hover_target = c.hover;
    player.fire_sealed = c.fire_sealed;
    std::vector<Pic> expected;
    for (auto [tile, box] : c.marks) {
        int x = box == 'p' ? player_x : box == 'o' ? opponent_x : centre_x;
        int y = box == 'p' ? player_y : box == 'o' ? opponent_y : centre_y;
        // Glows and markers are drawn rotated, so they are reported at the box centre, 25 in from
        // its corner.
        expected.push_back({"rot", "a", tile, x + 25, y + 25});
    }
    EXPECT_EQ(drawn([](const Pic& p) { return p.sheet == "a" && (p.tile == 50 || p.tile == 51); }), expected);
}

// The hovered box gets its glow before any markers. A fire-sealed field still glows but gets no
// marker. Skill 28 marks nothing until its target slot is chosen. No AP, or any phase but the
// input, removes both.
INSTANTIATE_TEST_SUITE_P(Cases, OverlayMarkTest, ::testing::Values(
    MarkCase{"attack hovered on the opponent", 0, 1, 1, 9, 0, HOVER_OPPONENT, 0, {{51, 'o'}, {50, 'o'}}},
    MarkCase{"attack hovered elsewhere", 0, 1, 1, 9, 0, HOVER_PLAYER, 0, {{50, 'o'}}},
    MarkCase{"heal hovered on the player", 0, 2, 11, 9, 0, HOVER_PLAYER, 0, {{51, 'p'}, {50, 'p'}}},
    MarkCase{"shuffle marks both figures", 0, 7, 34, 9, 0, HOVER_PLAYER, 0, {{51, 'p'}, {50, 'p'}, {50, 'o'}}},
    MarkCase{"field hovered", 0, 6, 12, 9, 0, HOVER_CENTRE, 0, {{51, 'c'}, {50, 'c'}}},
    MarkCase{"field under the seal still glows", 0, 6, 12, 9, 0, HOVER_CENTRE, 1, {{51, 'c'}}},
    MarkCase{"28 with its slot chosen", 0, 5, 28, 9, 4, HOVER_OPPONENT, 0, {{50, 'p'}}},
    MarkCase{"28 before its slot", 0, 5, 28, 9, 0, HOVER_PLAYER, 0, {}},
    MarkCase{"48 with its slot chosen", 0, 5, 48, 9, 4, HOVER_OPPONENT, 0, {{51, 'o'}, {50, 'o'}}},
    MarkCase{"dispel", 0, 13, 59, 9, 0, HOVER_NONE, 0, {{50, 'o'}}},
    MarkCase{"matryoshka on the centre", 0, 12, 58, 9, 0, HOVER_CENTRE, 0, {{50, 'c'}}},
    MarkCase{"AP double on the centre", 0, 14, 60, 9, 0, HOVER_NONE, 0, {{50, 'c'}}},
    MarkCase{"no AP left", 0, 1, 1, 0, 0, HOVER_OPPONENT, 0, {}},
    MarkCase{"outside the input", 1, 1, 1, 9, 0, HOVER_OPPONENT, 0, {}}));

TEST_F(OverlayTest, NoSlotSelectedMarksNothing) {
    load_stand_in_sheets();
    action.selected_slot = NO_SLOT;
    // Only the missing selection should stop the markers, not a cleared kind.
    action.effect_kind = EFFECT_ATTACK;  // as a kind left from an earlier frame
    command_list.hover_target = HOVER_OPPONENT;
    EXPECT_TRUE(drawn([](const Pic& p) { return p.sheet == "a" && p.tile >= 50; }).empty());
}

// The hovered box: the glow added at 80 and the marker over it at alpha 120, whatever blend an
// earlier block left, and none again afterwards.
TEST_F(OverlayTest, TheGlowIsAddedAndTheMarkerBlendedOverIt) {
    // Solid 50×50 images, so the pixel at the centre shows only the blend arithmetic.
    auto solid = [](uint32_t c) {
        std::vector<uint32_t> px(50 * 50, c);
        return KitTestMakeImage(50, 50, px.data());
    };
    a_tiles[51] = solid(0x806040);
    a_tiles[50] = solid(0x2040C0);
    GraphicHandle plain = solid(0x00FF00);
    select(1, 1, EFFECT_ATTACK);
    command_list.hover_target = HOVER_OPPONENT;

    ClearDrawTarget();
    SetBlendMode(BLEND_ADD, 80);
    // Builds the expected pixel by hand: the glow added at 80, then the marker blended at alpha
    // 120, both turned by one degree in radians about the hovered opponent box's centre.
    DrawImageRotated(545, 215, 1.0, 0.0174533, a_tiles[51], 1, 0);
    SetBlendMode(BLEND_ALPHA, 120);
    DrawImageRotated(545, 215, 1.0, 0.0174533, a_tiles[50], 1, 0);
    SetBlendMode(BLEND_NONE, 0);
    const uint32_t expected = KitTestPixel(545, 215);
    // Guards against an empty check: if the blend left the marker's own colour, any opaque draw
    // would pass.
    ASSERT_NE(expected, 0x2040C0u);

    ClearDrawTarget();
    // A leftover subtractive mode that the overlays must replace with their own modes.
    SetBlendMode(BLEND_SUB, 90);
    draw_battle_overlays();
    EXPECT_EQ(KitTestPixel(545, 215), expected);
    // Drawn after the overlays: it must come out at full green, which shows the overlays restore
    // the plain mode when they finish.
    DrawImage(200, 400, plain, 1);
    EXPECT_EQ(KitTestPixel(210, 410), 0x00FF00u);
}

// --- shields ---

TEST_F(OverlayTest, ShieldsOfTheFieldFireThenOfEachSidesElement) {
    load_stand_in_sheets();
    // Shields are expected in the attack phase; the first check shows none are drawn while nothing
    // is nullified.
    action.battle_phase = PHASE_PLAYER_ATTACK;
    auto shields = [this] {
        // Row 190 and these tiles pick out the shields alone.
        return drawn([](const Pic& p) { return p.sheet == "a" && p.y == 190 && (p.tile == 42 || (p.tile >= 53 && p.tile <= 59)); });
    };
    EXPECT_TRUE(shields().empty());

    player.field_fire_nullified = 1;
    opponent.field_fire_nullified = 1;
    player.nullified_element = ELEMENT_ICE;
    opponent.nullified_element = ELEMENT_PHYSICAL;
    // The field-fire shields come first, tile 54 on both sides, then each side's element shield.
    // The player's is drawn plainly at x 50, the opponent's mirrored at 520.
    EXPECT_EQ(shields(), (std::vector<Pic>{{"img", "a", 54, 50, 190}, {"mir", "a", 54, 520, 190},
                                           {"img", "a", 55, 50, 190}, {"mir", "a", 53, 520, 190}}));

    player.field_fire_nullified = opponent.field_fire_nullified = 0;
    // Elements 1 to 8 map to tiles 53 to 59 and then 42. Only those indexes are read, so elements
    // 0 and 9 draw nothing, and the player's ELEMENT_SPECIAL adds nothing either.
    const int tiles[9] = {-1, 53, 54, 55, 56, 57, 58, 59, 42};
    for (int element = 0; element <= 9; ++element) {
        opponent.nullified_element = element;
        player.nullified_element = ELEMENT_SPECIAL;
        std::vector<Pic> expected;
        if (element >= 1 && element <= 8) expected.push_back({"mir", "a", tiles[element], 520, 190});
        EXPECT_EQ(shields(), expected) << element;
    }
}

// --- the dispel's sparks ---

TEST_F(OverlayTest, DispelSparksRiseOverTheDispelledSideAndFade) {
    std::vector<uint32_t> px(100 * 100, 0x302010);
    // A solid 100×100 tile, so overlapping sparks add up visibly and any missing or extra spark
    // changes the hash.
    d_tiles[75] = KitTestMakeImage(100, 100, px.data());
    struct Case {
        int phase, t, x, y, alpha;
        std::vector<int> dys;
    };
    // With timer t, one spark stays at 0 and others rise at −t, −(t − 15), −(t − 30) and so on
    // while non-negative. At t 39 that gives −39, −24 and −9. By t 40 the alpha has dropped from
    // 200 to 50. The player's dispel lights the right-hand side at x 495, the opponent's the left
    // at 25.
    for (const Case& c : {Case{PHASE_PLAYER_DISPEL, 0, 495, 190, 200, {0, 0}},
                          Case{PHASE_PLAYER_DISPEL, 15, 495, 190, 200, {0, -15, 0}},
                          Case{PHASE_OPPONENT_DISPEL, 39, 25, 190, 200, {0, -39, -24, -9}},
                          Case{PHASE_OPPONENT_DISPEL, 40, 25, 190, 50, {0, -40, -25, -10}}}) {
        SCOPED_TRACE(c.t);
        ClearDrawTarget();
        // Sparks are added, not blended, so the hand-drawn expectation must use the same mode and
        // alpha.
        SetBlendMode(BLEND_ADD, c.alpha);
        for (int dy : c.dys) DrawImage(c.x, c.y + dy, d_tiles[75], 1);
        SetBlendMode(BLEND_NONE, 0);
        const uint64_t expected = KitTestBufferHash();
        action.battle_phase = c.phase;
        action.phase_timer = c.t;
        EXPECT_EQ(screen_of_overlays(), expected);
    }
    // Outside both dispel phases no spark is drawn, so the screen matches a blank one.
    action.battle_phase = PHASE_PLAYER_SALVAGE;
    EXPECT_EQ(screen_of_overlays(), screen_of({}));
}

// --- texts: the prompts, the seals, the stalemate and the move order ---

struct TextCase {
    // Names the case in failure output through PrintTo.
    const char* name;
    // Runs on top of SetUp's input phase with turn 0, setting whatever globals the case needs.
    std::function<void()> arrange;
    // Top-left corners of the expected words, drawn by screen_of in white.
    std::vector<Said> texts;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class OverlayTextTest : public OverlayTest, public ::testing::WithParamInterface<TextCase> {};

// No pictures are loaded, so the screen holds the words alone.
TEST_P(OverlayTextTest, TheWordsOfTheState) {
    // The reference stays valid because the parameter lives for the whole run.
    const TextCase& c = GetParam();
    c.arrange();
    // The expected hash must be taken before the overlays draw, since both clear the same target.
    const uint64_t expected = screen_of(c.texts);
    EXPECT_EQ(screen_of_overlays(), expected);
}

// Always slot 3, index 2, with the AP SetUp gave unless the case zeroes player.ap[2].
void pick(int skill, int kind) {
    player.slots[2] = skill;
    action.selected_slot = 3;
    action.current_skill = skill;
    action.effect_kind = kind;
}

// Targets on the opponent's side prompt at (480, 150) and on the player's at (50, 150). Skills
// fired from the centre prompt at (255, 60). With no AP the warning at (30, 150) is added to the
// usual prompt. The click words show even in an attack phase. The stalemate words need ten
// unusable slots; nine show nothing.
INSTANTIATE_TEST_SUITE_P(Prompts, OverlayTextTest, ::testing::Values(
    TextCase{"nothing selected", [] { action.selected_slot = NO_SLOT; }, {{"コマンドスキルを選択", 30, 240}}},
    TextCase{"an empty slot without AP",
             [] { pick(0, 0); player.ap[2] = 0; },
             {{"APの残量切れ", 30, 150}, {"コマンドスキルを選択", 30, 240}}},
    TextCase{"an attack without AP", [] { pick(1, 1); player.ap[2] = 0; },
             {{"APの残量切れ", 30, 150}, {kTarget, 480, 150}}},
    TextCase{"attack", [] { pick(1, 1); }, {{kTarget, 480, 150}}},
    TextCase{"heal", [] { pick(11, 2); }, {{kTarget, 50, 150}}},
    TextCase{"AP up", [] { pick(7, 3); }, {{kTarget, 50, 150}}},
    TextCase{"dispel", [] { pick(59, 13); }, {{kTarget, 480, 150}}},
    TextCase{"shuffle on both sides", [] { pick(34, 7); }, {{kTarget, 50, 150}, {kTarget, 480, 150}}},
    TextCase{"field", [] { pick(29, 6); }, {{"発動トリガー", 255, 60}}},
    TextCase{"salvage", [] { pick(64, 9); }, {{"発動トリガー", 255, 60}}},
    TextCase{"matryoshka", [] { pick(58, 12); }, {{"発動トリガー", 255, 60}}},
    TextCase{"a sealed fire skill", [] { pick(2, 19); }, {}},
    TextCase{"28 before its slot", [] { pick(28, 5); }, {{"対象のスキルを選択", 360, 240}}},
    TextCase{"28 with its slot", [] { pick(28, 5); action.target_slot = 6; },
             {{"対象のスキルを選択", 360, 240}, {kTarget, 50, 150}}},
    TextCase{"40 with its slot", [] { pick(40, 5); action.target_slot = 6; },
             {{"生贄に捧げるスキルを選択", 360, 240}, {kTarget, 50, 150}}},
    TextCase{"48 with its slot", [] { pick(48, 5); action.target_slot = 6; },
             {{"生贄に捧げるスキルを選択", 360, 240}, {kTarget, 480, 150}}},
    TextCase{"an attack in flight", [] { pick(1, 1); action.battle_phase = PHASE_PLAYER_ATTACK; }, {}},
    TextCase{"rapid clicks in any phase",
             [] { pick(27, 1); action.battle_phase = PHASE_PLAYER_ATTACK; action.rapid_click_count = 3; },
             {{"レンダセヨ！", 50, 160}}},
    TextCase{"stalemate", [] { action.battle_phase = PHASE_PLAYER_USABLE_CHECK; action.unusable_slot_count = 10; },
             {{"使用できるスキルを全て失い、手詰まり状態になりました", 100, 110}}},
    TextCase{"nine unusable slots", [] { action.battle_phase = PHASE_PLAYER_USABLE_CHECK; action.unusable_slot_count = 9; }, {}},
    TextCase{"seals over both figures",
             [] { action.battle_phase = PHASE_OPPONENT_THINK; player.fire_sealed = 1; player.ice_sealed = 1; opponent.ice_sealed = 1; },
             {{"火炎封印", 50, 80}, {"氷結封印", 50, 80}, {"氷結封印", 520, 80}}}));

// Turn 0 hides the order whatever opponent_moves_first holds. Otherwise the first mover's word
// sits at x 100 for the player and 600 for the opponent.
INSTANTIATE_TEST_SUITE_P(MoveOrder, OverlayTextTest, ::testing::Values(
    TextCase{"the player moves first",
             [] { action.battle_phase = PHASE_OPPONENT_THINK; action.turn_count = 1; action.opponent_moves_first = 0; },
             {{"先手", 100, 10}, {"後手", 600, 10}}},
    TextCase{"the opponent moves first",
             [] { action.battle_phase = PHASE_OPPONENT_THINK; action.turn_count = 7; action.opponent_moves_first = 1; },
             {{"先手", 600, 10}, {"後手", 100, 10}}},
    TextCase{"hidden before the first turn",
             [] { action.battle_phase = PHASE_PLAYER_MANA_COUNT; action.turn_count = 0; action.opponent_moves_first = 1; },
             {}}));

// The opponent's skill name shows at (520, 100) next to the move order. Skill 65 draws no name,
// and turn 0 hides both.
INSTANTIATE_TEST_SUITE_P(SkillName, OverlayTextTest, ::testing::Values(
    TextCase{"the opponent's choice with its label spelling",
             [] { action.battle_phase = PHASE_OPPONENT_ACT; action.current_skill = 37; action.turn_count = 2; },
             {{"先手", 100, 10}, {"後手", 600, 10}, {"イビル・ワーム", 520, 100}}},
    TextCase{"no name before the first turn",
             [] { action.battle_phase = PHASE_OPPONENT_ACT; action.current_skill = 37; action.turn_count = 0; },
             {}},
    TextCase{"an id past the names",
             [] { action.battle_phase = PHASE_OPPONENT_ACT; action.current_skill = 65; action.turn_count = 2; },
             {{"先手", 100, 10}, {"後手", 600, 10}}}));

// The program's first battle: its roll already shows the move order (count 1, the player first),
// and the roll's own frame hides it until the first turn starts.
TEST_F(OverlayTest, TheFirstRollOfTheProgramShowsTheMoveOrder) {
    // Starts from a fresh game rather than SetUp's state, so the roll's own first frames are what
    // is drawn.
    reset_game_state();
    main_loop.scene = SCENE_BATTLE;
    set_up_sides({1, 2, 3}, {1, 2, 3});
    const uint64_t words = screen_of({{"先手", 100, 10}, {"後手", 600, 10}});
    // Eleven frames at most keep a roll that never ends from hanging the run.
    for (int frame = 1; action.battle_phase == PHASE_FIRST_MOVE_ROLL; ++frame) {
        ASSERT_LE(frame, 11);
        EXPECT_EQ(screen_of_overlays(), words) << frame;
        run_frame();
    }
    EXPECT_EQ(action.turn_count, 0);
    // When the roll leaves its phase, turn_count has gone back to 0, so the move order vanishes
    // until the first turn.
    EXPECT_EQ(screen_of_overlays(), screen_of({}));
}

TEST_F(OverlayTest, TheTurnCaptionStandsBesideTheTurnNumber) {
    action.battle_phase = PHASE_OPPONENT_THINK;
    ClearDrawTarget();
    // Drawn by itself, outside draw_battle_overlays, so the screen holds only the caption.
    draw_turn_caption();
    EXPECT_EQ(KitTestBufferHash(), screen_of({{"ターン", 170, 17}}));
}

// --- hint bubbles ---

struct PromptBubbleCase {
    const char* name;
    std::function<void()> arrange;
    // Tiles 92, 87 and 97 are fill right ends. Each bubble draws one, so their order is the order
    // the fills are laid.
    std::vector<std::pair<int, int>> fills;     // right-end pieces of the fills, in order
    // Tile 82 is the outline's right end, used by both the command bubble and the label bubble.
    std::vector<std::pair<int, int>> outlines;  // right-end pieces of the outlines, in order
};

void PrintTo(const PromptBubbleCase& c, std::ostream* os) { *os << c.name; }

class OverlayBubbleTest : public OverlayTest, public ::testing::WithParamInterface<PromptBubbleCase> {};

// Each bubble is told by its right end, which no two share.
TEST_P(OverlayBubbleTest, FillsFirstThenOutlines) {
    const PromptBubbleCase& c = GetParam();
    load_stand_in_sheets();
    // The label starts at (150, 150), so its fill's right end appears at (230, 145): 80 right and
    // 5 up.
    effects.skill_label_x = 150;
    effects.skill_label_y = 150;
    c.arrange();
    std::vector<std::pair<int, int>> fills, outlines;
    // Every fill is collected before any outline. Their relative order shows the pass lays all
    // fills before all outlines.
    for (const Pic& p : drawn([](const Pic& p) { return p.sheet == "suuji"; })) {
        if (p.tile == 92 || p.tile == 87 || p.tile == 97) fills.push_back({p.x, p.y});
        if (p.tile == 82) outlines.push_back({p.x, p.y});
    }
    EXPECT_EQ(fills, c.fills);
    EXPECT_EQ(outlines, c.outlines);
}

// The label fill is drawn before the label moves and its outline after. So the fill's right end is
// still at (230, 145) while the outline's is at (130, 95): the player box's label place (player_x,
// 100) plus 80 across and 5 up. With the opponent acting, the outline lands at 600. With nothing
// selected, only the command bubble ending at 150 appears.
INSTANTIATE_TEST_SUITE_P(Cases, OverlayBubbleTest, ::testing::Values(
    PromptBubbleCase{"nothing selected", [] { action.selected_slot = NO_SLOT; }, {{150, 235}}, {{150, 235}}},
    // the label's fill still at the last frame's place, its outline already over the player
    PromptBubbleCase{"an attack", [] { pick(1, 1); }, {{560, 145}, {230, 145}}, {{560, 145}, {130, 95}}},
    PromptBubbleCase{"the shuffle on both sides", [] { pick(34, 7); },
               {{560, 145}, {130, 145}, {230, 145}}, {{560, 145}, {130, 145}, {130, 95}}},
    PromptBubbleCase{"the all-AP trigger", [] { pick(62, 11); }, {{330, 55}, {230, 145}}, {{330, 55}, {130, 95}}},
    PromptBubbleCase{"28 before its slot", [] { pick(28, 5); }, {{460, 235}, {230, 145}}, {{460, 235}, {130, 95}}},
    PromptBubbleCase{"28 with its slot", [] { pick(28, 5); action.target_slot = 2; },
               {{130, 145}, {460, 235}, {230, 145}}, {{130, 145}, {460, 235}, {130, 95}}},
    PromptBubbleCase{"48 with its slot", [] { pick(48, 5); action.target_slot = 2; },
               {{560, 145}, {500, 235}, {230, 145}}, {{560, 145}, {500, 235}, {130, 95}}},
    PromptBubbleCase{"the opponent acting", [] { action.battle_phase = PHASE_OPPONENT_ACT; action.current_skill = 3; },
               {{230, 145}}, {{600, 95}}},
    // the stalemate's fill has no outline over it
    PromptBubbleCase{"stalemate and seals, outside the input",
               [] {
                   // Twelve unusable slots meet the stalemate threshold, and skill 0 keeps the
                   // label bubble away. So the remaining bubbles are the stalemate and the two
                   // seals.
                   action.battle_phase = PHASE_PLAYER_USABLE_CHECK;
                   action.unusable_slot_count = 12;
                   action.current_skill = 0;
                   player.ice_sealed = 1;
                   opponent.fire_sealed = 1;
               },
               {{400, 105}, {560, 75}, {90, 75}}, {{90, 75}, {560, 75}}}));

// The whole command bubble: ends, middles, the tail's joint and the tail below it.
TEST_F(OverlayTest, TheCommandBubbleIsARowOfPiecesWithATail) {
    // With nothing selected, the command bubble is the only bubble on these tiles, so every piece
    // can be listed.
    load_stand_in_sheets();
    action.selected_slot = NO_SLOT;
    std::vector<Pic> pieces = drawn([](const Pic& p) { return p.sheet == "suuji" && p.tile >= 80; });
    std::vector<Pic> expected;
    for (int outline = 0; outline <= 1; ++outline) {
        // Fills use tiles 90 to 94 and outlines 80 to 84. The whole fill pass comes first.
        const int base = outline ? 80 : 90;
        expected.push_back({"img", "suuji", base, 10, 235});
        // Five middles at 50 to 130 step 20. The slot at 30 is taken by the tail's joint, so the
        // tail at (30, 255) hangs under it.
        for (int x = 50; x <= 130; x += 20) expected.push_back({"img", "suuji", base + 1, x, 235});
        expected.push_back({"img", "suuji", base + 4, 30, 235});
        expected.push_back({"img", "suuji", base + 2, 150, 235});
        expected.push_back({"img", "suuji", base + 3, 30, 255});
    }
    EXPECT_EQ(pieces, expected);
}

// Fills are laid at alpha 140 under opaque outlines.
TEST_F(OverlayTest, BubbleFillsAreTranslucentAndOutlinesOpaque) {
    // The outline tile is black on its left half and light grey on its right. The left half lets
    // the fill show through, as the first pixel check expects.
    std::vector<uint32_t> fill(20 * 20, 0xFFFFFF), outline(20 * 20, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x) outline[y * 20 + x] = 0xC0C0C0;
    for (int t = 90; t <= 94; ++t) suuji_tiles[t] = KitTestMakeImage(20, 20, fill.data());
    for (int t = 80; t <= 84; ++t) suuji_tiles[t] = KitTestMakeImage(20, 20, outline.data());
    ClearDrawTarget();
    // The expected fill pixel: white laid at alpha 140 over black.
    SetBlendMode(BLEND_ALPHA, 140);
    DrawImage(0, 0, suuji_tiles[90], 1);
    SetBlendMode(BLEND_NONE, 0);
    const uint32_t translucent = KitTestPixel(5, 5);
    ASSERT_NE(translucent, 0xFFFFFFu);

    action.selected_slot = NO_SLOT;
    ClearDrawTarget();
    // A leftover additive mode that the overlays must replace with their own.
    SetBlendMode(BLEND_ADD, 255);
    draw_battle_overlays();
    EXPECT_EQ(KitTestPixel(55, 236), translucent);  // left half of a middle piece: fill alone
    EXPECT_EQ(KitTestPixel(65, 236), 0xC0C0C0u);    // right half: the outline over it
    // The tail piece at (30, 255) has no outline over this pixel, so it matches the translucent
    // fill.
    EXPECT_EQ(KitTestPixel(35, 272), translucent);  // the tail, below the prompt
}

// --- the skill-name label ---

struct LabelCase {
    int phase, skill;
    // Every case starts the label at (150, 150), so an unchanged (150, 150) means the label stayed
    // put.
    int x, y;  // where it ends, from (150, 150)
};

TEST_F(OverlayTest, TheLabelFollowsTheSideInAction) {
    // Skill 0 never moves the label in these phases. With a skill, the player's input takes it to
    // (player_x, 100). The opponent's thinking puts it at y −100, off the top. Its acting brings
    // it to (opponent_x, 100). The player's attack and dispel, and the opponent's action and turn
    // ends, leave it where it was.
    const LabelCase cases[] = {
        {PHASE_PLAYER_INPUT, 5, player_x, 100},
        {PHASE_PLAYER_INPUT, 0, 150, 150},
        {PHASE_OPPONENT_THINK, 5, opponent_x, -100},
        {PHASE_OPPONENT_THINK, 0, 150, 150},
        {PHASE_OPPONENT_ACT, 5, opponent_x, 100},
        {PHASE_OPPONENT_ACT, 0, 150, 150},
        {PHASE_PLAYER_ATTACK, 5, 150, 150},
        {PHASE_PLAYER_DISPEL, 59, 150, 150},
        {PHASE_OPPONENT_ACTION_END, 5, 150, 150},
        {PHASE_OPPONENT_TURN_END, 5, 150, 150},
    };
    for (const LabelCase& c : cases) {
        // Reset each round, since the label's position carries over from the pass before.
        effects.skill_label_x = effects.skill_label_y = 150;
        action.battle_phase = c.phase;
        action.current_skill = c.skill;
        draw_battle_overlays();
        EXPECT_EQ(effects.skill_label_x, c.x) << c.phase << " " << c.skill;
        EXPECT_EQ(effects.skill_label_y, c.y) << c.phase << " " << c.skill;
    }
    // the opponent's later phases take it over the opponent whatever the skill
    for (int phase : {13, 14, 55, 56, 59, 599, 598, 770, 604}) {
        effects.skill_label_x = effects.skill_label_y = 150;
        action.battle_phase = phase;
        action.current_skill = 0;
        draw_battle_overlays();
        EXPECT_EQ(effects.skill_label_x, opponent_x) << phase;
        EXPECT_EQ(effects.skill_label_y, 100) << phase;
    }
}

// Skill 10's name takes four middles. Together with the two ends that gives a bubble spanning 500
// to 600 around the label at opponent_x.
TEST_F(OverlayTest, TheLabelBubbleIsFiveWideAroundTheName) {
    load_stand_in_sheets();
    action.battle_phase = PHASE_OPPONENT_ACT;
    action.current_skill = 10;
    effects.skill_label_x = opponent_x;
    effects.skill_label_y = 100;
    std::vector<Pic> expected;
    for (int outline = 0; outline <= 1; ++outline) {
        // Label fills use tiles 95 to 97 and outlines 80 to 82, laid fill row first.
        const int base = outline ? 80 : 95;
        // The left end sits 20 left of the label's x and 5 above its y.
        expected.push_back({"img", "suuji", base, 500, 95});
        for (int x = 520; x <= 580; x += 20) expected.push_back({"img", "suuji", base + 1, x, 95});
        expected.push_back({"img", "suuji", base + 2, 600, 95});
    }
    EXPECT_EQ(drawn([](const Pic& p) { return p.sheet == "suuji" && p.tile >= 80; }), expected);
}

// --- a look at the whole screen ---

// A battle frame on the built pictures: the player has chosen the attack of slot 1 over a hit
// the opponent nullified, the damage and heal numbers still rising, the first-move words up.
TEST_F(BattleTest, OverlayScreen) {
    ASSERT_TRUE(battle_test::load_built_assets()) << "the built pictures and sounds could not be made or loaded";
    text_colour = MakeColor(255, 255, 255);
    blue_colour = MakeColor(45, 135, 255);
    SetDefaultFontSize(12);
    SetDefaultFontWeight(4);
    stage_map.current_stage = 2;
    set_up_sides({1, 2, 28, 33, 18, 45, 0, 4, 9, 36}, {3, 5, 7, 10, 12, 20, 31, 44, 50, 61});
    // Slot 2 has no AP, so its box draws in its empty state beside the chosen slot 1.
    battle_test::set_ap(player, {9, 0, 9, 9, 9, 12, 9, 3, 9, 9});
    player.life = 71;
    opponent.life = 58;
    action.turn_count = 3;
    action.opponent_moves_first = 1;
    action.battle_phase = PHASE_PLAYER_INPUT;
    action.selected_slot = 1;
    opponent.nullified_element = ELEMENT_FIRE;
    // A zero hit on the nullified fire still rises as a pop-up, drawn as a single zero over the
    // opponent.
    action.hit_damage = 0;
    effects.damage_popup_x = opponent_x;
    effects.damage_popup_y = 182;
    action.heal_popup_value = 12;
    effects.heal_popup_x = player_x;
    effects.heal_popup_y = 176;
    effects.hit_spark_x = opponent_x;
    effects.hit_spark_y = opponent_y;
    // The pointer rests 20 into the opponent box, so the frames below draw the hover glow there.
    KitTestSetInput(opponent_x + 20, opponent_y + 20, 0);
    run_frames(2);
    // Confirms the two frames selected slot 1's attack before the picture is saved.
    ASSERT_EQ(action.current_skill, 1);
    ASSERT_EQ(action.effect_kind, EFFECT_ATTACK);
    const std::string dir = std::string(BIN_DIR) + "/../screenshots";
    // mkdir may fail because the folder already exists; only the write is checked.
    mkdir(dir.c_str(), 0755);
    EXPECT_TRUE(KitTestWritePng((dir + "/battle_overlays.png").c_str()));
}

}  // namespace

namespace {

// The centre's trigger of 62 swinging, the seals over both figures and a three-place damage
// number over the opponent, in the first turn the player opens.
TEST_F(BattleTest, OverlayScreenOfTheCentreTrigger) {
    ASSERT_TRUE(battle_test::load_built_assets()) << "the built pictures and sounds could not be made or loaded";
    text_colour = MakeColor(255, 255, 255);
    blue_colour = MakeColor(45, 135, 255);
    SetDefaultFontSize(12);
    SetDefaultFontWeight(4);
    stage_map.current_stage = 5;
    // Slot 1 holds skill 62, the all-AP-two trigger drawn at the centre.
    set_up_sides({62, 2, 28, 33, 18, 45, 12, 4, 9, 36}, {3, 5, 7, 10, 12, 20, 31, 44, 50, 61});
    action.turn_count = 1;
    action.opponent_moves_first = 0;
    action.battle_phase = PHASE_PLAYER_INPUT;
    action.selected_slot = 1;
    player.fire_sealed = 1;
    opponent.ice_sealed = 1;  // lifted by the HUD in the input; shown here from a later phase
    // A three-place value, so the field-damage pop-up draws hundreds, tens and units over the
    // opponent.
    action.field_damage_to_opponent = 123;
    effects.damage_popup2_x = opponent_x;
    effects.damage_popup2_y = 185;
    // A non-zero start, so the trigger's picture is already visibly turned.
    effects.swing_angle = 30;
    // The pointer over the centre box gives the trigger its glow.
    KitTestSetInput(centre_x + 20, centre_y + 20, 0);
    run_frames(2);
    // Confirms the frames took slot 1's kind from the skill before the picture is saved.
    ASSERT_EQ(action.effect_kind, EFFECT_ALL_AP_TWO);
    const std::string dir = std::string(BIN_DIR) + "/../screenshots";
    mkdir(dir.c_str(), 0755);
    EXPECT_TRUE(KitTestWritePng((dir + "/battle_overlays_centre.png").c_str()));
}

}  // namespace
