// The per-frame bookkeeping: slot and AP tables, electric purge, snake heart, holder scan, life
// clamp, AP cap and the changed marks.
#include "battle_test_util.h"
#include "battle_update.h"

using battle_test::deal;
using battle_test::set_ap;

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

// --- electric purge ---

struct PurgeCase {
    int by;
    int next_phase;
    int phase_after_wait;
};

void PrintTo(const PurgeCase& c, std::ostream* os) { *os << "by " << c.by; }

class ElectricPurgeTest : public BattleTest, public ::testing::WithParamInterface<PurgeCase> {};

TEST_P(ElectricPurgeTest, EmptiesEveryElectricSlotOfBothSidesKeepingTheirAp) {
    const PurgeCase c = GetParam();
    set_up_sides({4, 1, 10, 26, 0, 30, 43, 52, 45, 2}, {52, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    set_ap(player, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    action.battle_phase = PHASE_PLAYER_ATTACK;
    action.electric_purge = c.by;
    action.phase_timer = 17;
    action.last_destroyed_skill = 13;

    purge_electric_skills();

    EXPECT_EQ(slots_of(player), (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 0, 45, 2}));
    EXPECT_EQ(ap_of(player), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(slots_of(opponent), (std::vector<int>{0, 3, 0, 5, 6, 7, 8, 9, 0, 11}));
    EXPECT_EQ(std::vector<int>(player.changed_marks, player.changed_marks + 10),
              (std::vector<int>{1, 0, 3, 4, 0, 6, 7, 8, 0, 0}));
    EXPECT_EQ(std::vector<int>(opponent.changed_marks, opponent.changed_marks + 10),
              (std::vector<int>{1, 0, 3, 0, 0, 0, 0, 0, 9, 0}));
    EXPECT_EQ(action.battle_phase, c.next_phase);
    EXPECT_EQ(action.phase_timer, 0);
    EXPECT_EQ(action.electric_purge, PURGE_NONE);
    EXPECT_EQ(action.last_destroyed_skill, 13);
}

// The wait lasts 21 frames counting the frame of the purge, then hands over.
TEST_P(ElectricPurgeTest, WaitLastsTwentyOneFramesWithThePurgeFrame) {
    const PurgeCase c = GetParam();
    set_up_sides({4, 1}, {2, 3});
    action.battle_phase = PHASE_PLAYER_ATTACK_DONE;  // the purge replaces whatever ran
    action.electric_purge = c.by;
    for (int frame = 1; frame <= 20; ++frame) {
        run_frame();
        ASSERT_EQ(action.battle_phase, c.next_phase) << "frame " << frame;
        ASSERT_EQ(action.phase_timer, frame);
    }
    run_frame();
    // The player's wait leads to the turn end, which runs on in the same frame into the
    // opponent's first thinking frame; the opponent's action end counts the frame it was entered
    // in as its first.
    if (c.by == PURGE_BY_PLAYER) {
        EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_THINK);
        EXPECT_EQ(action.phase_timer, 1);
    } else {
        EXPECT_EQ(action.battle_phase, c.phase_after_wait);
        EXPECT_EQ(action.phase_timer, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothSides, ElectricPurgeTest,
    ::testing::Values(PurgeCase{PURGE_BY_PLAYER, PHASE_PURGE_WAIT_PLAYER, PHASE_PLAYER_TURN_END},
                      PurgeCase{PURGE_BY_OPPONENT, PHASE_PURGE_WAIT_OPPONENT, PHASE_OPPONENT_ACTION_END}));

TEST_F(BattleTest, NoPurgeOrderedLeavesEverythingAlone) {
    set_up_sides({4, 10}, {26});
    action.battle_phase = PHASE_PLAYER_ATTACK;
    action.phase_timer = 7;
    purge_electric_skills();
    EXPECT_EQ(player.slots[0], 4);
    EXPECT_EQ(opponent.slots[0], 26);
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_ATTACK);
    EXPECT_EQ(action.phase_timer, 7);
}

// --- snake heart ---

class SnakeHeartTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        battle_test::load_stand_in_sounds();
        set_up_sides({54}, {1});
        action.battle_phase = PHASE_OPPONENT_THINK;  // nothing else moves the lives
    }
};

// The counter set during frame 0 is counted from frame 1 on; the heal comes in frame 14.
TEST_F(SnakeHeartTest, HealsOneFourteenFramesAfterTheDamageFrame) {
    player.life = 80;
    player.snake_heart = SNAKE_COUNTING;
    for (int frame = 1; frame <= 13; ++frame) {
        advance_snake_hearts();
        ASSERT_EQ(player.life, 80) << frame;
        ASSERT_EQ(player.snake_heart, 2 + frame);
    }
    advance_snake_hearts();
    EXPECT_EQ(player.life, 81);
    EXPECT_EQ(player.snake_heart, SNAKE_IDLE);
    EXPECT_EQ(effects.player_regen_popup_x, player_x);
    EXPECT_EQ(effects.player_regen_popup_y, player_y);
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), 1);
    EXPECT_EQ(effects.opponent_regen_popup_y, BattleEffects{}.opponent_regen_popup_y);
}

TEST_F(SnakeHeartTest, OpponentsHeartHealsAtItsOwnFigure) {
    opponent.life = 50;
    opponent.snake_heart = 15;
    advance_snake_hearts();
    EXPECT_EQ(opponent.life, 51);
    EXPECT_EQ(effects.opponent_regen_popup_x, opponent_x);
    EXPECT_EQ(effects.opponent_regen_popup_y, opponent_y);
}

TEST_F(SnakeHeartTest, ArmedHeartDoesNotCountAndAFallenHolderLosesTheHeal) {
    player.snake_heart = SNAKE_ARMED;
    advance_snake_hearts();
    EXPECT_EQ(player.snake_heart, SNAKE_ARMED);

    player.snake_heart = 9;
    player.life = 0;
    advance_snake_hearts();
    EXPECT_EQ(player.snake_heart, SNAKE_IDLE);
    EXPECT_EQ(player.life, 0);

    player.snake_heart = 15;
    player.life = -4;
    advance_snake_hearts();
    EXPECT_EQ(player.life, -4);
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), 0);
}

TEST_F(SnakeHeartTest, HolderAtFullLifeIsClampedBackInTheSameFrame) {
    player.snake_heart = 15;
    advance_snake_hearts();
    EXPECT_EQ(player.life, 101);
    clamp_lives();
    EXPECT_EQ(player.life, 100);
}

// --- holder scan ---

struct ApAttackCase {
    std::vector<int> player_slots;
    std::vector<int> player_ap;
    std::vector<int> opponent_slots;
    int expected_max;
};

void PrintTo(const ApAttackCase& c, std::ostream* os) {
    *os << "player " << battle_test::join(c.player_slots) << " ap " << battle_test::join(c.player_ap)
        << " opponent " << battle_test::join(c.opponent_slots);
}

class ApAttackMaxTest : public BattleTest, public ::testing::WithParamInterface<ApAttackCase> {};

TEST_P(ApAttackMaxTest, LargestApAmongTheApAttacksTheOpponentDoesNotNullify) {
    const ApAttackCase& c = GetParam();
    for (int i = 0; i < SLOT_COUNT; ++i) {
        player.slots[i] = i < (int)c.player_slots.size() ? c.player_slots[i] : 0;
        player.ap[i] = i < (int)c.player_ap.size() ? c.player_ap[i] : 9;
        opponent.slots[i] = i < (int)c.opponent_slots.size() ? c.opponent_slots[i] : 0;
    }
    analysis.player_ap_attack_max = 77;
    scan_holders();
    EXPECT_EQ(analysis.player_ap_attack_max, c.expected_max);
}

INSTANTIATE_TEST_SUITE_P(Cases, ApAttackMaxTest,
                         ::testing::Values(ApAttackCase{{1, 6, 26}, {12, 5, 20}, {}, 20},
                                           ApAttackCase{{}, {}, {}, 0},
                                           // the player's own 21 changes nothing
                                           ApAttackCase{{1, 6, 21}, {14, 5, 9}, {}, 14},
                                           // the opponent's 21 drops the 1s, its 20 the 26s
                                           ApAttackCase{{1, 6, 26}, {14, 5, 20}, {21}, 20},
                                           ApAttackCase{{1, 6, 26}, {14, 5, 20}, {20}, 14},
                                           ApAttackCase{{1, 6, 26}, {14, 5, 20}, {20, 21}, 5},
                                           // a player 8 with AP left makes it 0; with AP 0 it does not
                                           ApAttackCase{{1, 8}, {14, 1}, {}, 0},
                                           ApAttackCase{{1, 8}, {14, 0}, {}, 14},
                                           // the 20 or 21 may sit after the attack in the opponent's list
                                           ApAttackCase{{26}, {30}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 20}, 0}));

TEST_F(BattleTest, ScanSetsEveryHolderFlagAndClearsThemWhenTheSkillGoes) {
    set_up_sides({17, 18, 19, 20, 21, 22, 23, 63, 50, 29}, {18, 61, 20, 21});
    scan_holders();
    const DeckAnalysis& a = analysis;
    EXPECT_EQ(a.player_null_physical + a.player_null_fire + a.player_null_ice + a.player_null_electric +
                  a.player_null_wind + a.player_null_light + a.player_null_dark + a.player_null_magic,
              8);
    EXPECT_EQ(a.player_has_seven_stars_ai, 1);
    EXPECT_EQ(a.player_has_inferno, 1);
    EXPECT_EQ(player.has_lifeline, 0);
    EXPECT_EQ(a.opponent_null_fire, 1);
    EXPECT_EQ(a.opponent_null_electric, 1);
    EXPECT_EQ(a.opponent_null_wind, 1);
    EXPECT_EQ(opponent.has_lifeline, 1);

    deal(player, {61});
    deal(opponent, {});
    scan_holders();
    EXPECT_EQ(a.player_null_physical + a.player_null_fire + a.player_null_ice + a.player_null_electric +
                  a.player_null_wind + a.player_null_light + a.player_null_dark + a.player_null_magic,
              0);
    EXPECT_EQ(a.player_has_seven_stars_ai + a.player_has_inferno + a.opponent_null_fire +
                  a.opponent_null_electric + a.opponent_null_wind + opponent.has_lifeline,
              0);
    EXPECT_EQ(player.has_lifeline, 1);
}

// Each nullifier sets its own flag and no other: the opponent's choice reads them one by one.
struct NullifierFlagCase {
    int skill;
    int DeckAnalysis::*flag;
};

void PrintTo(const NullifierFlagCase& c, std::ostream* os) { *os << "skill " << c.skill; }

class NullifierFlagTest : public BattleTest, public ::testing::WithParamInterface<NullifierFlagCase> {};

TEST_P(NullifierFlagTest, SetsOnlyItsOwnFlag) {
    const NullifierFlagCase& c = GetParam();
    static int DeckAnalysis::*const flags[] = {
        &DeckAnalysis::player_null_physical, &DeckAnalysis::player_null_fire,
        &DeckAnalysis::player_null_ice,      &DeckAnalysis::player_null_electric,
        &DeckAnalysis::player_null_wind,     &DeckAnalysis::player_null_light,
        &DeckAnalysis::player_null_dark,     &DeckAnalysis::player_null_magic,
    };
    deal(player, {0, 0, 0, 0, c.skill});
    scan_holders();
    for (int k = 0; k < 8; ++k) EXPECT_EQ(analysis.*flags[k], flags[k] == c.flag ? 1 : 0) << "flag " << k;
    // the opponent's flags come from the opponent's slots only
    EXPECT_EQ(analysis.opponent_null_fire + analysis.opponent_null_electric + analysis.opponent_null_wind, 0);
}

INSTANTIATE_TEST_SUITE_P(EightElements, NullifierFlagTest,
                         ::testing::Values(NullifierFlagCase{17, &DeckAnalysis::player_null_physical},
                                           NullifierFlagCase{18, &DeckAnalysis::player_null_fire},
                                           NullifierFlagCase{19, &DeckAnalysis::player_null_ice},
                                           NullifierFlagCase{20, &DeckAnalysis::player_null_electric},
                                           NullifierFlagCase{21, &DeckAnalysis::player_null_wind},
                                           NullifierFlagCase{22, &DeckAnalysis::player_null_light},
                                           NullifierFlagCase{23, &DeckAnalysis::player_null_dark},
                                           NullifierFlagCase{63, &DeckAnalysis::player_null_magic}));

// The holder scan runs before the deck analysis in the same frame, which reads its flags.
TEST_F(BattleTest, BattleFrameScansTheHoldersBeforeTheAnalysisReadsThem) {
    set_up_sides({18}, {2});
    action.battle_phase = PHASE_OPPONENT_THINK;  // no turn handler moves the slots
    run_frame();
    EXPECT_EQ(analysis.player_null_fire, 1);
    EXPECT_EQ(analysis.nullified_count, 1);
    EXPECT_EQ(analysis.unnullified_count, 0);
}

// --- life clamp ---

struct ClampCase {
    int life, max_life;
    int want_life, want_max;
};

void PrintTo(const ClampCase& c, std::ostream* os) { *os << "life " << c.life << " max " << c.max_life; }

class ClampLivesTest : public BattleTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ClampLivesTest, LifeIntoZeroToMaximum) {
    const ClampCase c = GetParam();
    player.life = c.life;
    player.max_life = c.max_life;
    opponent.life = c.life;
    opponent.max_life = c.max_life;
    clamp_lives();
    EXPECT_EQ(player.life, c.want_life);
    EXPECT_EQ(player.max_life, c.want_max);
    EXPECT_EQ(opponent.life, c.want_life);
    EXPECT_EQ(opponent.max_life, c.want_max);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClampLivesTest,
                         ::testing::Values(ClampCase{100, 100, 100, 100}, ClampCase{107, 100, 100, 100},
                                           ClampCase{90, 80, 80, 80}, ClampCase{1, 100, 1, 100},
                                           ClampCase{0, 100, 0, 100}, ClampCase{-5, 100, 0, 100},
                                           // a maximum lowered below 0 shows 0, and the life with it
                                           ClampCase{40, -3, 0, 0}, ClampCase{-9, -3, 0, 0},
                                           ClampCase{5, 0, 0, 0}));

// --- AP cap ---

struct CapCase {
    std::vector<int> slots;
    std::vector<int> ap;
    std::vector<int> want_ap;
    int ap_1_2, ap_below_2;
};

void PrintTo(const CapCase& c, std::ostream* os) { *os << "ap " << battle_test::join(c.ap); }

class CapApTest : public BattleTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(CapApTest, CapsAtNinetyNineAndCountsTheLowApOfFilledSlots) {
    const CapCase& c = GetParam();
    deal(player, {});
    for (int i = 0; i < SLOT_COUNT; ++i) {
        player.slots[i] = c.slots[i];
        player.ap[i] = c.ap[i];
        opponent.ap[i] = c.ap[i];
        opponent.slots[i] = 0;  // each side's own AP is capped, whatever its slot holds
    }
    cap_ap();
    EXPECT_EQ(ap_of(player), c.want_ap);
    EXPECT_EQ(ap_of(opponent), c.want_ap);
    EXPECT_EQ(analysis.player_ap_1_2_count, c.ap_1_2);
    EXPECT_EQ(analysis.player_ap_below_2_count, c.ap_below_2);
}

INSTANTIATE_TEST_SUITE_P(Cases, CapApTest,
                         ::testing::Values(CapCase{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                                                   {100, 148, 99, 0, 1, 2, 3, 9, 120, 55},
                                                   {99, 99, 99, 0, 1, 2, 3, 9, 99, 55},
                                                   2,
                                                   2},
                                           // empty slots are not counted, whatever their AP
                                           CapCase{{0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
                                                   {0, 1, 2, 2, 0, 0, 0, 0, 0, 100},
                                                   {0, 1, 2, 2, 0, 0, 0, 0, 0, 99},
                                                   1,
                                                   0}));

// An AP raised past 99 is back at 99 by the end of the same battle frame, and the low-AP counts
// are taken in that frame.
TEST_F(BattleTest, BattleFrameCapsTheApAndCountsTheLowAp) {
    set_up_sides({1, 2, 3}, {1});
    set_ap(player, {100, 1, 2});
    opponent.ap[0] = 148;
    action.battle_phase = PHASE_OPPONENT_THINK;
    run_frame();
    EXPECT_EQ(player.ap[0], 99);
    EXPECT_EQ(opponent.ap[0], 99);
    EXPECT_EQ(analysis.player_ap_1_2_count, 2);
    EXPECT_EQ(analysis.player_ap_below_2_count, 1);
}

// --- changed marks ---

TEST_F(BattleTest, ChangedMarksClearTwentySixFramesAfterTheFirstShows) {
    player.changed_marks[3] = 4;
    for (int frame = 1; frame <= 25; ++frame) {
        age_changed_marks();
        ASSERT_EQ(effects.changed_mark_shown, 1);
        ASSERT_EQ(effects.changed_mark_timer, frame);
        if (frame == 20) opponent.changed_marks[0] = 1;  // joins the running timer
    }
    EXPECT_EQ(opponent.changed_marks[0], 1);
    age_changed_marks();
    EXPECT_EQ(effects.changed_mark_timer, 0);
    EXPECT_EQ(player.changed_marks[3], 0);
    EXPECT_EQ(opponent.changed_marks[0], 0);
    age_changed_marks();
    EXPECT_EQ(effects.changed_mark_shown, 0);
    EXPECT_EQ(effects.changed_mark_timer, 0);
}

TEST_F(BattleTest, BattleFramesAgeTheChangedMarks) {
    action.battle_phase = PHASE_OPPONENT_THINK;
    player.changed_marks[0] = 1;
    run_frames(25);
    EXPECT_EQ(player.changed_marks[0], 1);
    run_frame();
    EXPECT_EQ(player.changed_marks[0], 0);
}

TEST_F(BattleTest, MarkTimerCarriedFromAnEarlierBattleCutsTheFirstMarkShort) {
    effects.changed_mark_timer = 20;
    opponent.changed_marks[9] = 10;
    int shown = 0;
    while (opponent.changed_marks[9] != 0 && shown < 30) {
        age_changed_marks();
        ++shown;
    }
    EXPECT_EQ(shown, 6);
}
