// The battle set-up: what a stage click resets and deals, and the order of its random draws.
#include <algorithm>
#include <string>
#include <vector>

#include "ai_state.h"
#include "backdrop.h"
#include "battle_setup.h"
#include "battle_test_util.h"
#include "box_state.h"
#include "game_main.h"
#include "opponents.h"
#include "stage_map_state.h"

using battle_test::deal;

namespace {

// Each test starts on the stage map scene, the scene a stage click comes from, so the move to the
// stage intro that the first test checks can only come from set_up_battle.
class BattleSetup : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        main_loop.scene = SCENE_STAGE_MAP;
    }

    // Left as a finished battle would leave them, so every reset shows.
    static void dirty_battle() {
        player.times_damaged = opponent.times_damaged = 7;
        action.last_destroyed_skill = 45;
        // The dispel order is written backwards, 9 down to 0, so it passes the later check only if
        // the set-up puts it back to 0, 1, 2 and so on.
        for (int i = 0; i < SLOT_COUNT; i++) effects.dispel_order[i] = 9 - i;
        action.first_move_timer = 33;
        player.ice_sealed = opponent.ice_sealed = player.fire_sealed = opponent.fire_sealed = 1;
        action.fire_uses = action.ice_uses = 5;
        action.battle_phase = PHASE_BATTLE_OVER;
        action.unusable_slot_count = 4;
        // Marks 0 to 64 are each set to their own index, the same range the reset check walks, so
        // every mark but mark 0 starts non-zero.
        for (int k = 0; k <= 64; k++) box.new_mark[k] = k;
        stage_map.hovered_icon = 5;
        player.life = 3;
        opponent.life = 0;
        player.max_life = opponent.max_life = 140;
        action.scene_step = 9;
        action.current_skill = 28;
        action.planned_amount = 41;
        // NO_SLOT is set here so that the reset to slot 1 can be seen.
        action.selected_slot = NO_SLOT;
        // Entry i gets AP i, so every entry but the last differs from the 9 that the set-up gives
        // both sides.
        for (int i = 0; i < SLOT_COUNT; i++) player.ap[i] = opponent.ap[i] = i;
        effects.hit_spark_x = 300;
    }
};

TEST_F(BattleSetup, AStageClickResetsTheBattleAndHandsOverToTheIntro) {
    const std::vector<int> mine = {5, 5, 0, 12, 0, 33, 1, 1, 64, 0};  // duplicates and gaps go in as they are
    deal(player, mine);
    // dirty_battle leaves the slots alone, so the dealt row survives it and can be checked against
    // mine at the end.
    dirty_battle();
    stage_map.stage_progress = 6;
    // Progress 6 is past icon 4, so this click is on an older stage, and icon 4 becomes both
    // current_stage and battle_stage.
    stage_map.clicked_icon = 4;
    set_up_battle();

    EXPECT_EQ(main_loop.scene, SCENE_STAGE_INTRO);
    EXPECT_EQ(stage_map.clicked_icon, 0);
    EXPECT_EQ(stage_map.hovered_icon, 0);
    EXPECT_EQ(stage_map.current_stage, 4);
    EXPECT_EQ(stage_map.battle_stage, 4);
    EXPECT_EQ(action.battle_phase, PHASE_FIRST_MOVE_ROLL);
    EXPECT_EQ(player.times_damaged, 0);
    EXPECT_EQ(opponent.times_damaged, 0);
    EXPECT_EQ(action.last_destroyed_skill, 0);
    EXPECT_EQ(action.first_move_timer, 0);
    EXPECT_EQ(player.ice_sealed + opponent.ice_sealed + player.fire_sealed + opponent.fire_sealed, 0);
    EXPECT_EQ(action.fire_uses, 0);
    EXPECT_EQ(action.ice_uses, 0);
    EXPECT_EQ(action.unusable_slot_count, 0);
    EXPECT_EQ(action.scene_step, 0);
    EXPECT_EQ(action.current_skill, 0);
    EXPECT_EQ(action.planned_amount, 0);
    EXPECT_EQ(action.selected_slot, 1);
    EXPECT_EQ(effects.hit_spark_x, -50);
    for (int i = 0; i < SLOT_COUNT; i++) {
        EXPECT_EQ(effects.dispel_order[i], i) << i;
        EXPECT_EQ(player.ap[i], 9) << i;
        EXPECT_EQ(opponent.ap[i], 9) << i;
    }
    EXPECT_EQ(player.life, 100);
    EXPECT_EQ(opponent.life, 100);
    EXPECT_EQ(player.max_life, 100);
    EXPECT_EQ(opponent.max_life, 100);
    for (int k = 0; k <= 64; k++) EXPECT_EQ(box.new_mark[k], 0) << k;
    // The boost score is a random draw, so only its range of 10 to 40 is checked, not a value.
    EXPECT_GE(ai.ai_ap_boost_score, 10);
    EXPECT_LE(ai.ai_ap_boost_score, 40);

    // The player's slots are untouched, kept aside and shown in both views.
    EXPECT_EQ(slots_of(player), mine);
    // The saved copy and both command views must all equal the dealt row, duplicates and zeros
    // included.
    EXPECT_EQ(std::vector<int>(player.saved_slots, player.saved_slots + SLOT_COUNT), mine);
    EXPECT_EQ(std::vector<int>(command_list.target_view, command_list.target_view + SLOT_COUNT), mine);
    EXPECT_EQ(std::vector<int>(command_list.swap_view, command_list.swap_view + SLOT_COUNT), mine);
}

TEST_F(BattleSetup, TheMapMusicStops) {
    // The map music is started only after the built assets load, so the sound log holds real
    // events for its file.
    ASSERT_TRUE(battle_test::load_built_assets());
    StartSound(map_music, PLAY_LOOP, 1);
    stage_map.clicked_icon = 1;
    set_up_battle();
    const std::vector<KitSoundEvent> sounds = KitTestSounds();
    ASSERT_FALSE(sounds.empty());
    // The last logged event must be a stop, not a start, of the map music's file, so nothing is
    // started after the set-up ends the loop.
    EXPECT_FALSE(sounds.back().start);
    EXPECT_EQ(sounds.back().file, "m1.mp3");
}

// The stage's deal: one of its rows (the newest stage its third, the extra stage one of the extra
// rows), shuffled among slots 1 to 9 with slot 10 kept, and a boost score of 10 to 40. Over a run
// of seeds a stage with a choice of rows deals more than one, and the shuffle moves something.
struct DealCase {
    const char* name;
    int stage;
    int progress;
    // The hour goes both into the kit's start time and into clocks.clock_hour; the night case uses
    // 22 and the newest extra case uses 2.
    int hour;
};

class BattleSetupDeal : public BattleSetup, public ::testing::WithParamInterface<DealCase> {};

TEST_P(BattleSetupDeal, DealsOneOfTheStagesRowsShuffledWithSlotTenKept) {
    const DealCase& c = GetParam();
    std::vector<std::vector<int>> rows;
    auto add = [&rows](const int* row) { rows.emplace_back(row, row + SLOT_COUNT); };
    // This branch comes first, so an extra stage that is also the newest, such as 17 at progress
    // 17, still accepts any extra row rather than only a third row.
    if (c.stage == EXTRA_STAGE) {
        for (int r = 0; r < EXTRA_DECK_COUNT; ++r) add(extra_deck_row(r));
    } else if (c.progress == c.stage) {
        add(stage_deck_row(2, c.stage));
    } else {
        for (int roll = 0; roll < 4; ++roll) add(stage_deck_row(roll, c.stage));
    }
    std::vector<std::vector<int>> kinds;  // the rows dealt, each as its sorted ids
    bool moved = false;
    for (uint32_t seed = 1; seed <= 40; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Each seed restarts the kit, so every one of the 40 deals is a fresh set-up from the same
        // stage map state.
        ASSERT_EQ(KitTestStart(seed, {2026, 1, 1, c.hour, 10, 0}), 0);
        clocks.clock_hour = c.hour;
        stage_map.stage_progress = c.progress;
        stage_map.clicked_icon = c.stage;
        set_up_battle();
        const std::vector<int> dealt = slots_of(opponent);
        std::vector<int> sorted_dealt = dealt;
        std::sort(sorted_dealt.begin(), sorted_dealt.end());
        bool found = false;
        for (const std::vector<int>& row : rows) {
            std::vector<int> sorted_row = row;
            std::sort(sorted_row.begin(), sorted_row.end());
            // A row matches when it holds the same ids in any order and the same id in slot 10.
            // For example, a row a, b, ..., x dealt as b, a, ..., x still matches, and because the
            // order differs it sets moved.
            if (sorted_row != sorted_dealt || row[9] != dealt[9]) continue;
            found = true;
            if (row != dealt) moved = true;
        }
        EXPECT_TRUE(found) << battle_test::join(dealt) << " is no row of the stage with slot 10 kept";
        // kinds keeps each distinct set of dealt ids once; its size shows how many different rows
        // the 40 seeds dealt.
        if (std::find(kinds.begin(), kinds.end(), sorted_dealt) == kinds.end()) kinds.push_back(sorted_dealt);
        EXPECT_GE(ai.ai_ap_boost_score, 10);
        EXPECT_LE(ai.ai_ap_boost_score, 40);
        // The entries from SLOT_COUNT up to SLOT_ROW_LEN, past the ten dealt slots, must stay
        // zero.
        for (int i = SLOT_COUNT; i < SLOT_ROW_LEN; i++) EXPECT_EQ(opponent.slots[i], 0);
    }
    // Only a stage with a choice of rows has to deal more than one kind; the newest stage has just
    // one candidate.
    if (rows.size() > 1) {
        EXPECT_GT(kinds.size(), 1u) << "every seed dealt the same row";
    }
    // Over 40 seeds at least one deal has to come out in a different order from its row.
    EXPECT_TRUE(moved) << "no deal was shuffled";
}

INSTANTIATE_TEST_SUITE_P(Stages, BattleSetupDeal,
                         ::testing::Values(DealCase{"OlderStage", 3, 8, 12}, DealCase{"NewestStage", 3, 3, 12},
                                           DealCase{"NightOlderStage", 9, 12, 22},
                                           DealCase{"ExtraStage", 17, 18, 12},
                                           DealCase{"ExtraStageNewest", 17, 17, 2}),
                         [](const ::testing::TestParamInfo<DealCase>& i) { return std::string(i.param.name); });

TEST_F(BattleSetup, TheNewestStageAlwaysPlaysItsThirdDeck) {
    // The third row is sorted so the check ignores the shuffle and compares only which ids were
    // dealt.
    std::vector<int> third(stage_deck_row(2, 5), stage_deck_row(2, 5) + SLOT_COUNT);
    std::sort(third.begin(), third.end());
    for (uint32_t seed = 1; seed <= 20; seed++) {
        ASSERT_EQ(KitTestStart(seed), 0);
        stage_map.stage_progress = 5;
        stage_map.clicked_icon = 5;
        set_up_battle();
        std::vector<int> dealt = slots_of(opponent);
        std::sort(dealt.begin(), dealt.end());
        EXPECT_EQ(dealt, third) << "seed " << seed;
    }
}

TEST_F(BattleSetup, StageTenAlwaysHoldsEighteenInSlotTen) {
    for (uint32_t seed = 1; seed <= 20; seed++) {
        ASSERT_EQ(KitTestStart(seed), 0);
        stage_map.stage_progress = 16;
        stage_map.clicked_icon = 10;
        set_up_battle();
        // Index 9 is slot 10. Stage 10 at progress 16 puts 18 there on all 20 seeds, whatever else
        // the shuffle does.
        EXPECT_EQ(opponent.slots[9], 18) << "seed " << seed;
        for (int i = SLOT_COUNT; i < SLOT_ROW_LEN; i++) EXPECT_EQ(opponent.slots[i], 0);
    }
}

// In the game's frame the click, the set-up and the intro's first picture share one frame.
TEST_F(BattleSetup, TheClickFrameRunsTheSetUpAndTheIntrosFirstFrame) {
    stage_map.stage_progress = 1;
    stage_map.stage_icon_x[1] = 92;
    stage_map.stage_icon_y[1] = 120;
    // The first frame has the pointer over icon 1 with no button held, and the second holds the
    // left button; the checks look only at the state after that second frame.
    KitTestSetInput(120, 150, 0);
    game_frame();
    KitTestSetInput(120, 150, MOUSE_LEFT);
    game_frame();
    EXPECT_EQ(main_loop.scene, SCENE_STAGE_INTRO);
    EXPECT_EQ(stage_map.battle_stage, 1);
    EXPECT_EQ(stage_map.clicked_icon, 0);
    // A phase timer of 5 right after the click frame shows that the intro already ran in the same
    // frame as the set-up.
    EXPECT_EQ(action.phase_timer, 5);
}

}  // namespace
