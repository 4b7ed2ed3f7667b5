// The stage map: where the icons go and which are shown, the hover with its strict edges and its
// one-frame-old layout, the highlight and preview, the title letters and the battle resets.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle_test_util.h"
#include "frame_input.h"
#include "game_main.h"
#include "stage_map.h"
#include "stage_map_state.h"

using battle_test::Drawn;
using battle_test::make_stand_in_sheet;

namespace {

class StageMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_game_state();
        ASSERT_EQ(KitTestStart(), 0);
        make_stand_in_sheet(c_tiles, c_tile_count, 64);
        make_stand_in_sheet(a_tiles, a_tile_count, 50);
        make_stand_in_sheet(a2_tiles, a2_tile_count, 50);
        for (int t = 0; t < c_tile_count; ++t) names[c_tiles[t]] = {"c", t};
        for (int t = 0; t < a_tile_count; ++t) names[a_tiles[t]] = {"a", t};
        for (int t = 0; t < a2_tile_count; ++t) names[a2_tiles[t]] = {"a2", t};
        main_loop.scene = SCENE_STAGE_MAP;
    }
    void TearDown() override { KitTestEnd(); }

    // One map frame with the pointer at (x, y); every picture drawn, in order.
    std::vector<Drawn> frame(int x, int y) {
        main_loop.mouse_x = x;
        main_loop.mouse_y = y;
        KitTestClearDrawCalls();
        run_stage_map();
        std::vector<Drawn> out;
        for (const KitDrawCall& c : KitTestDrawCalls()) {
            auto it = names.find(c.handle);
            if (c.op == "DrawImage" && it != names.end()) out.push_back({it->second.first, it->second.second, c.x, c.y});
        }
        return out;
    }
    // The pictures inside the window, title letters left out.
    std::vector<Drawn> shown(int x, int y) {
        std::vector<Drawn> out;
        for (const Drawn& d : frame(x, y))
            if (d.y > -64 && d.y < 480 && d.y != 10) out.push_back(d);
        return out;
    }

    std::map<GraphicHandle, std::pair<std::string, int>> names;
};

TEST_F(StageMapTest, IconsSitOnTheirGridAndTheBoxOnIconZero) {
    stage_map.stage_progress = 17;
    frame(600, 470);
    struct Place {
        int icon, x, y;
    };
    const Place places[] = {{0, 20, 120},  {1, 92, 120},   {5, 380, 120},  {6, 20, 220},   {11, 380, 220},
                            {12, 20, 320}, {16, 308, 320}, {17, 380, 320}, {19, 20, 120}};
    for (const Place& p : places) {
        SCOPED_TRACE(p.icon);
        EXPECT_EQ(stage_map.stage_icon_x[p.icon], p.x);
        EXPECT_EQ(stage_map.stage_icon_y[p.icon], p.y);
    }
    EXPECT_LT(stage_map.stage_icon_y[ICON_INERT], -64);  // never placed, even with every stage won
    stage_map.stage_progress = 18;
    frame(600, 470);
    EXPECT_LT(stage_map.stage_icon_y[ICON_INERT], -64);
}

TEST_F(StageMapTest, OnlyTheOpenStagesAreShown) {
    struct Case {
        int progress;
        std::set<int> icons;  // the c.bmp tiles inside the window
    };
    std::set<int> all;
    for (int i = 0; i <= 17; i++) all.insert(i);
    all.insert(19);
    const Case cases[] = {
        {0, {0, 1, 19}}, {1, {0, 1, 19}}, {3, {0, 1, 2, 3, 19}}, {17, all}, {18, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        reset_game_state();
        main_loop.scene = SCENE_STAGE_MAP;
        stage_map.stage_progress = c.progress;
        std::set<int> got;
        for (const Drawn& d : shown(600, 470)) {
            EXPECT_EQ(d.sheet, "c");
            got.insert(d.tile);
        }
        EXPECT_EQ(got, c.icons);
        // Icon 0 first, the box last over it.
        const std::vector<Drawn> icons = shown(600, 470);
        ASSERT_FALSE(icons.empty());
        EXPECT_EQ(icons.front(), (Drawn{"c", 0, 20, 120}));
        EXPECT_EQ(icons.back(), (Drawn{"c", 19, 20, 120}));
    }
}

TEST_F(StageMapTest, HoverIsStrictOnAllFourEdges) {
    stage_map.stage_progress = 17;
    frame(600, 470);  // the layout the next frame's hover test uses
    struct Case {
        int x, y, icon;
    };
    // Icon 5 spans x 380..444, y 120..184; icon 11 below it starts at y 220.
    const Case cases[] = {{380, 150, 0}, {381, 150, 5}, {443, 150, 5}, {444, 150, 0}, {410, 120, 0},
                          {410, 121, 5}, {410, 183, 5}, {410, 184, 0}, {410, 200, 0}, {410, 221, 11},
                          {20, 150, 0},  {21, 150, ICON_BOX}, {83, 183, ICON_BOX}, {84, 150, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        frame(c.x, c.y);
        EXPECT_EQ(stage_map.hovered_icon, c.icon);
    }
}

// The hover and the frame head's click are one hit test of the icon's size: across the edges of
// every shown icon both pick the same icon, the box over icon 0.
TEST_F(StageMapTest, ClickAndHoverPickTheSameIconAcrossEveryEdge) {
    stage_map.stage_progress = 17;
    frame(600, 470);  // the layout both tests use
    const int half = stage_icon_size / 2;
    for (int i = 0; i < stage_icon_count; ++i) {
        if (i == ICON_INERT) continue;
        const int ix = stage_map.stage_icon_x[i], iy = stage_map.stage_icon_y[i];
        for (int d : {0, 1, stage_icon_size - 1, stage_icon_size}) {
            for (const std::pair<int, int>& p : {std::make_pair(ix + d, iy + half), std::make_pair(ix + half, iy + d)}) {
                SCOPED_TRACE("icon " + std::to_string(i) + " at " + std::to_string(p.first) + "," +
                             std::to_string(p.second));
                frame(p.first, p.second);
                const bool inside = d != 0 && d != stage_icon_size;
                EXPECT_EQ(stage_map.hovered_icon, inside ? (i == 0 ? ICON_BOX : i) : ICON_NONE);
                EXPECT_EQ(on_stage_icon(i, p.first, p.second), inside);
                main_loop.button_held = main_loop.mouse_down = 0;
                stage_map.clicked_icon = ICON_NONE;
                KitTestSetInput(p.first, p.second, MOUSE_LEFT);
                handle_frame_input();
                EXPECT_EQ(stage_map.clicked_icon, stage_map.hovered_icon);
            }
        }
    }
}

TEST_F(StageMapTest, TheFirstFrameHoversNothingAndHiddenIconsNever) {
    stage_map.stage_progress = 3;
    frame(100, 150);  // over stage 1's place, but nothing is laid out yet
    EXPECT_EQ(stage_map.hovered_icon, ICON_NONE);
    EXPECT_EQ(stage_map.current_stage, 0);
    frame(320, 150);  // stage 4's place: hidden at progress 3
    EXPECT_EQ(stage_map.hovered_icon, ICON_NONE);
    EXPECT_EQ(stage_map.current_stage, 0);
    // Nor does a new press there click it.
    KitTestSetInput(320, 150, MOUSE_LEFT);
    handle_frame_input();
    EXPECT_EQ(stage_map.clicked_icon, ICON_NONE);
}

TEST_F(StageMapTest, TheHoveredStageIsHighlightedAndPreviewed) {
    stage_map.stage_progress = 5;
    frame(600, 470);
    const std::vector<Drawn> d = shown(400, 150);
    EXPECT_EQ(stage_map.hovered_icon, 5);
    EXPECT_EQ(stage_map.current_stage, 5);
    const std::vector<Drawn> want = {{"c", 0, 20, 120},   {"c", 1, 92, 120},   {"c", 2, 164, 120},
                                     {"c", 3, 236, 120},  {"c", 4, 308, 120},  {"c", 5, 380, 120},
                                     {"c", 35, 380, 120}, {"c", 19, 20, 120},  {"a", 8, 520, 190}};
    EXPECT_EQ(d, want);
    // The preview stays with the last stage hovered once the pointer leaves.
    const std::vector<Drawn> after = shown(600, 470);
    EXPECT_EQ(stage_map.hovered_icon, ICON_NONE);
    EXPECT_EQ(after.back(), (Drawn{"a", 8, 520, 190}));
}

TEST_F(StageMapTest, TheBoxIconIsHighlightedButPreviewsNothing) {
    stage_map.stage_progress = 5;
    stage_map.current_stage = 4;  // the stage just fought
    EXPECT_EQ(shown(600, 470).back(), (Drawn{"a", 7, 520, 190}));
    const std::vector<Drawn> d = shown(50, 150);
    EXPECT_EQ(stage_map.hovered_icon, ICON_BOX);
    EXPECT_EQ(stage_map.current_stage, ICON_BOX);
    ASSERT_GE(d.size(), 2u);
    EXPECT_EQ(d[d.size() - 2], (Drawn{"c", 19, 20, 120}));
    EXPECT_EQ(d.back(), (Drawn{"c", 49, 20, 120}));
}

TEST_F(StageMapTest, EveryStagePreviewsItsOpponent) {
    const Drawn want[18] = {{},
                            {"a", 1, 520, 190},   {"a", 5, 520, 190},  {"a", 6, 520, 190},  {"a", 7, 520, 190},
                            {"a", 8, 520, 190},   {"a", 9, 520, 190},  {"a2", 0, 520, 190}, {"a2", 1, 520, 190},
                            {"a2", 2, 520, 190},  {"a2", 3, 520, 190}, {"a2", 4, 520, 190}, {"a2", 9, 520, 190},
                            {"a2", 6, 520, 190},  {"a2", 7, 520, 190}, {"a2", 8, 520, 190}, {"a2", 5, 520, 190},
                            {"a2", 59, 520, 190}};
    stage_map.stage_progress = 17;
    frame(600, 470);
    for (int s = 1; s <= 17; s++) {
        SCOPED_TRACE(s);
        const std::vector<Drawn> d = shown(stage_map.stage_icon_x[s] + 32, stage_map.stage_icon_y[s] + 32);
        EXPECT_EQ(stage_map.current_stage, s);
        ASSERT_FALSE(d.empty());
        EXPECT_EQ(d.back(), want[s]);
        int highlights = 0;
        for (const Drawn& p : d) highlights += p.sheet == "c" && p.tile >= 31;
        EXPECT_EQ(highlights, 1);
    }
}

// Each frame at most one letter takes one step of 0 -> 10 -> -40 -> 0, and each letter is drawn
// from the tile its look gives. The draw has eleven outcomes, so some frames change no letter.
TEST_F(StageMapTest, TitleLettersStepThroughTheirLooks) {
    int before[title_letter_count] = {};
    std::set<int> looks_seen[title_letter_count];
    int still_frames = 0;
    for (int n = 0; n < 400; n++) {
        std::vector<Drawn> letters;
        for (const Drawn& d : frame(600, 470))
            if (d.y == 10) letters.push_back(d);
        ASSERT_EQ(letters.size(), size_t(title_letter_count));
        int changed = 0;
        for (int j = 0; j < title_letter_count; j++) {
            const int look = stage_map.letter_state[j];
            looks_seen[j].insert(look);
            EXPECT_EQ(letters[j], (Drawn{"c", 60 + j + look, 30 + 56 * j, 10}));
            if (look != before[j]) {
                changed++;
                const int next = before[j] == 0 ? 10 : before[j] == 10 ? -40 : 0;
                EXPECT_EQ(look, next) << "letter " << j;
            }
            before[j] = look;
        }
        EXPECT_LE(changed, 1);
        still_frames += changed == 0;
    }
    EXPECT_GT(still_frames, 0);
    EXPECT_LT(still_frames, 200);
    for (int j = 0; j < title_letter_count; j++) EXPECT_EQ(looks_seen[j], (std::set<int>{0, 10, -40})) << j;
}

TEST_F(StageMapTest, TheMapClearsTheBattlesLeftovers) {
    player.nullified_element = 2;
    opponent.nullified_element = 3;
    player.field_fire_nullified = 1;
    opponent.field_fire_nullified = 1;
    action.phase_timer = 77;
    action.scene_step = 4;
    action.selected_slot = NO_SLOT;
    for (int i = 0; i < SLOT_COUNT; i++) player.changed_marks[i] = opponent.changed_marks[i] = i + 1;
    frame(600, 470);
    EXPECT_EQ(player.nullified_element, 0);
    EXPECT_EQ(opponent.nullified_element, 0);
    EXPECT_EQ(player.field_fire_nullified, 0);
    EXPECT_EQ(opponent.field_fire_nullified, 0);
    EXPECT_EQ(action.phase_timer, 0);
    EXPECT_EQ(action.scene_step, 0);
    EXPECT_EQ(action.selected_slot, 1);
    for (int i = 0; i < SLOT_COUNT; i++) {
        EXPECT_EQ(player.changed_marks[i], 0);
        EXPECT_EQ(opponent.changed_marks[i], 0);
    }
}

// Through whole frames: the map shows only while its scene is up, and a new press on a shown icon
// is the click the rest of the frame sees.
TEST_F(StageMapTest, WholeFramesDrawTheMapOnlyInItsScene) {
    stage_map.stage_progress = 2;
    KitTestSetInput(170, 150, 0);
    game_frame();
    EXPECT_EQ(stage_map.stage_icon_x[2], 164);
    KitTestSetInput(170, 150, 0);
    game_frame();
    EXPECT_EQ(stage_map.hovered_icon, 2);
    EXPECT_EQ(stage_map.current_stage, 2);
    main_loop.scene = SCENE_LEAVE_BOX;
    stage_map.current_stage = 0;
    KitTestClearDrawCalls();
    game_frame();
    EXPECT_EQ(main_loop.scene, SCENE_STAGE_MAP);
    EXPECT_EQ(stage_map.current_stage, 0);  // no map block ran in the leave-box frame
    for (const KitDrawCall& c : KitTestDrawCalls()) EXPECT_NE(c.op, "DrawImage");
}

}  // namespace
