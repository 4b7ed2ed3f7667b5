// The bookkeeping of every battle frame: electric purge, snake heart, holder scan, life clamp, AP
// cap, the changed marks and the deck analysis.
#include "battle_test_util.h"
#include "battle_update.h"

using battle_test::deal;
using battle_test::set_ap;

// --- electric purge ---

struct PurgeCase {
    int by;
    int next_phase;
    int phase_after_wait;
};

void PrintTo(const PurgeCase& c, std::ostream* os) { *os << "by " << c.by; }

class ElectricPurgeTest : public BattleTest, public ::testing::WithParamInterface<PurgeCase> {};

// The player's side mixes cleared and kept ids around an already empty slot 4, and the opponent's
// first slot holds 52 like the player's seventh. This shows the purge picks slots by the id they
// hold, on both sides, whichever side gave the order.
TEST_P(ElectricPurgeTest, EmptiesEveryElectricSlotOfBothSidesKeepingTheirAp) {
    const PurgeCase c = GetParam();
    set_up_sides({4, 1, 10, 26, 0, 30, 43, 52, 45, 2}, {52, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    // Each slot gets a different AP, so the comparison below proves the purge leaves every AP
    // value as it was, including the AP of slots it empties.
    set_ap(player, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    action.battle_phase = PHASE_PLAYER_ATTACK;
    action.electric_purge = c.by;
    // A nonzero timer proves the purge resets it to 0. The preset last_destroyed_skill proves the
    // purge does not record the skills it removes.
    action.phase_timer = 17;
    action.last_destroyed_skill = 13;

    // Called directly rather than through run_frame, so no phase handler runs after it and the
    // timer stays at the 0 the purge wrote.
    purge_electric_skills();

    EXPECT_EQ(slots_of(player), (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 0, 45, 2}));
    EXPECT_EQ(ap_of(player), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(slots_of(opponent), (std::vector<int>{0, 3, 0, 5, 6, 7, 8, 9, 0, 11}));
    // A cleared slot's mark is its index plus one: the opponent's slot 8 held 10 and gets mark 9.
    // Slot 4 was already empty and gets no mark.
    EXPECT_EQ(std::vector<int>(player.changed_marks, player.changed_marks + 10),
              (std::vector<int>{1, 0, 3, 4, 0, 6, 7, 8, 0, 0}));
    EXPECT_EQ(std::vector<int>(opponent.changed_marks, opponent.changed_marks + 10),
              (std::vector<int>{1, 0, 3, 0, 0, 0, 0, 0, 9, 0}));
    EXPECT_EQ(action.battle_phase, c.next_phase);
    EXPECT_EQ(action.phase_timer, 0);
    // The order is consumed, so the next frame does not purge a second time.
    EXPECT_EQ(action.electric_purge, PURGE_NONE);
    EXPECT_EQ(action.last_destroyed_skill, 13);
}

// The wait lasts 21 frames counting the frame of the purge, then hands over.
TEST_P(ElectricPurgeTest, WaitLastsTwentyOneFramesWithThePurgeFrame) {
    const PurgeCase c = GetParam();
    set_up_sides({4, 1}, {2, 3});
    action.battle_phase = PHASE_PLAYER_ATTACK_DONE;  // the purge replaces whatever ran
    action.electric_purge = c.by;
    // In frame 1 the purge resets the timer and the wait phase then counts that same frame, so
    // after frame n the timer reads n. The phase stays on the wait phase for frames 1 through 20.
    for (int frame = 1; frame <= 20; ++frame) {
        run_frame();
        ASSERT_EQ(action.battle_phase, c.next_phase) << "frame " << frame;
        ASSERT_EQ(action.phase_timer, frame);
    }
    // The 21st frame ends the wait and hands control to the phase named in the case.
    run_frame();
    // The player's wait leads to the turn end, which runs on in the same frame into the
    // opponent's first thinking frame; the opponent's action end counts the frame it was entered
    // in as its first.
    if (c.by == PURGE_BY_PLAYER) {
        EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_THINK);
        EXPECT_EQ(action.phase_timer, 1);
    } else {
        // The opponent's wait hands over to its action end, which starts its count at 1 in the
        // frame it is entered.
        EXPECT_EQ(action.battle_phase, c.phase_after_wait);
        EXPECT_EQ(action.phase_timer, 1);
    }
}

// One case per side. Each pairs the purge order with its wait phase and with the phase expected
// after the wait.
INSTANTIATE_TEST_SUITE_P(
    BothSides, ElectricPurgeTest,
    ::testing::Values(PurgeCase{PURGE_BY_PLAYER, PHASE_PURGE_WAIT_PLAYER, PHASE_PLAYER_TURN_END},
                      PurgeCase{PURGE_BY_OPPONENT, PHASE_PURGE_WAIT_OPPONENT, PHASE_OPPONENT_ACTION_END}));

// electric_purge is never set here, so the call must leave the slots, the phase and the timer
// exactly as they were.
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
        // Sounds are loaded before any heal, so the tests can count how many times the heal sound
        // starts.
        battle_test::load_stand_in_sounds();
        set_up_sides({54}, {1});
        action.battle_phase = PHASE_OPPONENT_THINK;  // nothing else moves the lives
    }
};

// The counter set during frame 0 is counted from frame 1 on; the heal comes in frame 14.
TEST_F(SnakeHeartTest, HealsOneFourteenFramesAfterTheDamageFrame) {
    // Life is set below the maximum so the one-point heal shows up.
    player.life = 80;
    player.snake_heart = SNAKE_COUNTING;
    for (int frame = 1; frame <= 13; ++frame) {
        advance_snake_hearts();
        ASSERT_EQ(player.life, 80) << frame;
        // The counter starts at SNAKE_COUNTING and rises by one per call, reading 2 plus the
        // number of calls. After 13 calls it reads 15.
        ASSERT_EQ(player.snake_heart, 2 + frame);
    }
    // The 14th call finds the counter at 15. It heals one point, resets the counter to SNAKE_IDLE
    // and places the popup.
    advance_snake_hearts();
    EXPECT_EQ(player.life, 81);
    EXPECT_EQ(player.snake_heart, SNAKE_IDLE);
    EXPECT_EQ(effects.player_regen_popup_x, player_x);
    EXPECT_EQ(effects.player_regen_popup_y, player_y);
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), 1);
    // The opponent's popup keeps the value of a default-built BattleEffects, so a heal only moves
    // its own side's popup.
    EXPECT_EQ(effects.opponent_regen_popup_y, BattleEffects{}.opponent_regen_popup_y);
}

TEST_F(SnakeHeartTest, OpponentsHeartHealsAtItsOwnFigure) {
    opponent.life = 50;
    // A counter already at 15 heals on the very next call, the same trigger as the player's.
    opponent.snake_heart = 15;
    advance_snake_hearts();
    EXPECT_EQ(opponent.life, 51);
    EXPECT_EQ(effects.opponent_regen_popup_x, opponent_x);
    EXPECT_EQ(effects.opponent_regen_popup_y, opponent_y);
}

TEST_F(SnakeHeartTest, ArmedHeartDoesNotCountAndAFallenHolderLosesTheHeal) {
    // An armed heart is not counted up, so it waits until something moves it to counting.
    player.snake_heart = SNAKE_ARMED;
    advance_snake_hearts();
    EXPECT_EQ(player.snake_heart, SNAKE_ARMED);

    player.snake_heart = 9;
    // A holder at life 0 drops the counter to idle without healing. A dead side is never brought
    // back this way.
    player.life = 0;
    advance_snake_hearts();
    EXPECT_EQ(player.snake_heart, SNAKE_IDLE);
    EXPECT_EQ(player.life, 0);

    player.snake_heart = 15;
    // Negative life with the counter at 15 also gets no heal. Across the whole test no heal sound
    // starts.
    player.life = -4;
    advance_snake_hearts();
    EXPECT_EQ(player.life, -4);
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), 0);
}

TEST_F(SnakeHeartTest, HolderAtFullLifeIsClampedBackInTheSameFrame) {
    // The heal adds one without looking at max_life, so life reads 101 until clamp_lives brings it
    // back to the maximum of 100.
    player.snake_heart = 15;
    advance_snake_hearts();
    EXPECT_EQ(player.life, 101);
    clamp_lives();
    EXPECT_EQ(player.life, 100);
}

// --- holder scan ---

struct ApAttackCase {
    // Slots past the end of a list are filled with 0.
    std::vector<int> player_slots;
    // AP entries past the end of the list are filled with 9, so the empty slots carry AP that must
    // not count.
    std::vector<int> player_ap;
    std::vector<int> opponent_slots;
    int expected_max;
};

void PrintTo(const ApAttackCase& c, std::ostream* os) {
    *os << "player " << battle_test::join(c.player_slots) << " ap " << battle_test::join(c.player_ap)
        << " opponent " << battle_test::join(c.opponent_slots);
}

class ApAttackMaxTest : public BattleTest, public ::testing::WithParamInterface<ApAttackCase> {};

// player_ap_attack_max is preset to 77, so every case proves the scan overwrites the value, even
// when the answer is 0.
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

// Take the case where the opponent holds 20 and 21. The 1 at AP 14 and the 26 at AP 20 are
// dropped, only the 6 at AP 5 is left, and the maximum is 5. With no AP attack left, the maximum
// is 0.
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

// The first deal sets all eight player nullifier flags and the other holder flags. The second deal
// removes their skills, so it proves each scan recomputes every flag from the current slots
// instead of only setting them.
TEST_F(BattleTest, ScanSetsEveryHolderFlagAndClearsThemWhenTheSkillGoes) {
    set_up_sides({17, 18, 19, 20, 21, 22, 23, 63, 50, 29}, {18, 61, 20, 21});
    scan_holders();
    const DeckAnalysis& a = analysis;
    EXPECT_EQ(a.player_null_physical + a.player_null_fire + a.player_null_ice + a.player_null_electric +
                  a.player_null_wind + a.player_null_light + a.player_null_dark + a.player_null_magic,
              8);
    // The seven-stars-AI and inferno flags are analysis fields, but has_lifeline lives on each
    // Side.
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
    // After the redeal only the player's has_lifeline is set, so that flag now follows the
    // player's own slots.
    EXPECT_EQ(player.has_lifeline, 1);
}

// Each nullifier sets its own flag and no other: the opponent's choice reads them one by one.
struct NullifierFlagCase {
    int skill;
    // Pointer to the DeckAnalysis member that the skill alone should set.
    int DeckAnalysis::*flag;
};

void PrintTo(const NullifierFlagCase& c, std::ostream* os) { *os << "skill " << c.skill; }

class NullifierFlagTest : public BattleTest, public ::testing::WithParamInterface<NullifierFlagCase> {};

TEST_P(NullifierFlagTest, SetsOnlyItsOwnFlag) {
    const NullifierFlagCase& c = GetParam();
    // The eight player nullifier flags, checked in a fixed order. The expected flag is found by
    // comparing member pointers.
    static int DeckAnalysis::*const flags[] = {
        &DeckAnalysis::player_null_physical, &DeckAnalysis::player_null_fire,
        &DeckAnalysis::player_null_ice,      &DeckAnalysis::player_null_electric,
        &DeckAnalysis::player_null_wind,     &DeckAnalysis::player_null_light,
        &DeckAnalysis::player_null_dark,     &DeckAnalysis::player_null_magic,
    };
    // Only slot 4 is filled, so any flag that comes out set must come from this one skill.
    deal(player, {0, 0, 0, 0, c.skill});
    scan_holders();
    for (int k = 0; k < 8; ++k) EXPECT_EQ(analysis.*flags[k], flags[k] == c.flag ? 1 : 0) << "flag " << k;
    // the opponent's flags come from the opponent's slots only
    EXPECT_EQ(analysis.opponent_null_fire + analysis.opponent_null_electric + analysis.opponent_null_wind, 0);
}

// One case per nullifier id. 63 is the magic nullifier, set apart from the 17 to 23 run.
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
    // The player's 18 sets the fire flag, and the opponent's 2 counts as nullified in the same
    // frame. The analysis could only see the flag if the scan had already run.
    set_up_sides({18}, {2});
    action.battle_phase = PHASE_OPPONENT_THINK;  // no turn handler moves the slots
    run_frame();
    EXPECT_EQ(analysis.player_null_fire, 1);
    EXPECT_EQ(analysis.nullified_count, 1);
    EXPECT_EQ(analysis.unnullified_count, 0);
}

// --- life clamp ---

struct ClampCase {
    // Both sides get the same input, and each must come out with the same expected pair.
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

// When the maximum is below 0 it is raised to 0 first, then life is clamped into 0 to 0. For
// example, life 40 with maximum -3 ends as 0 and 0. Life above the maximum drops to it, and
// negative life rises to 0.
INSTANTIATE_TEST_SUITE_P(Cases, ClampLivesTest,
                         ::testing::Values(ClampCase{100, 100, 100, 100}, ClampCase{107, 100, 100, 100},
                                           ClampCase{90, 80, 80, 80}, ClampCase{1, 100, 1, 100},
                                           ClampCase{0, 100, 0, 100}, ClampCase{-5, 100, 0, 100},
                                           // a maximum lowered below 0 shows 0, and the life with it
                                           ClampCase{40, -3, 0, 0}, ClampCase{-9, -3, 0, 0},
                                           ClampCase{5, 0, 0, 0}));

// --- AP cap ---

struct CapCase {
    // Each of the three lists must hold all ten entries, because the test reads every index
    // without padding.
    std::vector<int> slots;
    std::vector<int> ap;
    std::vector<int> want_ap;
    // Expected counts over filled player slots only: AP of 1 or 2, and AP below 2.
    int ap_1_2, ap_below_2;
};

void PrintTo(const CapCase& c, std::ostream* os) { *os << "ap " << battle_test::join(c.ap); }

class CapApTest : public BattleTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(CapApTest, CapsAtNinetyNineAndCountsTheLowApOfFilledSlots) {
    const CapCase& c = GetParam();
    // Clears the player's deal before every slot is overwritten from the case.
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

// In the first case AP 100, 148 and 120 become 99, and 99 itself stays. Among the filled slots AP
// 1 and 2 give the 1-or-2 count of 2, and AP 0 and 1 give the below-2 count of 2. AP 3 counts in
// neither.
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
    // Only the player's three slots are filled. AP 1 and 2 count as 1-or-2, and only AP 1 counts
    // as below 2; the empty slots are not counted.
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
    // Any nonzero value counts as a shown mark. Calls 1 to 25 keep the shown flag at 1 and step
    // the shared timer, and call 26 clears every mark and resets the timer.
    player.changed_marks[3] = 4;
    for (int frame = 1; frame <= 25; ++frame) {
        age_changed_marks();
        ASSERT_EQ(effects.changed_mark_shown, 1);
        ASSERT_EQ(effects.changed_mark_timer, frame);
        // A mark added at call 20 does not restart the timer. It is cleared at call 26 with the
        // rest, after only six calls.
        if (frame == 20) opponent.changed_marks[0] = 1;  // joins the running timer
    }
    EXPECT_EQ(opponent.changed_marks[0], 1);
    age_changed_marks();
    EXPECT_EQ(effects.changed_mark_timer, 0);
    EXPECT_EQ(player.changed_marks[3], 0);
    EXPECT_EQ(opponent.changed_marks[0], 0);
    // Marks gone and timer at 0, the shown flag drops on the next call. The display goes off one
    // call after the marks clear.
    age_changed_marks();
    EXPECT_EQ(effects.changed_mark_shown, 0);
    EXPECT_EQ(effects.changed_mark_timer, 0);
}

TEST_F(BattleTest, BattleFramesAgeTheChangedMarks) {
    action.battle_phase = PHASE_OPPONENT_THINK;
    player.changed_marks[0] = 1;
    // Through run_frame the mark survives 25 frames and clears on the 26th, the same count as the
    // direct calls.
    run_frames(25);
    EXPECT_EQ(player.changed_marks[0], 1);
    run_frame();
    EXPECT_EQ(player.changed_marks[0], 0);
}

TEST_F(BattleTest, MarkTimerCarriedFromAnEarlierBattleCutsTheFirstMarkShort) {
    // A timer starting at 20 clears the first mark after 6 calls, 26 minus 20. The bound of 30
    // stops the loop if the mark never clears.
    effects.changed_mark_timer = 20;
    opponent.changed_marks[9] = 10;
    int shown = 0;
    while (opponent.changed_marks[9] != 0 && shown < 30) {
        age_changed_marks();
        ++shown;
    }
    EXPECT_EQ(shown, 6);
}

// --- the deck analysis: element counts and the holder flags and counts the opponent's choice reads ---

namespace {

std::vector<int> counts(const Side& s) {
    // Copies all ELEMENT_COUNT_LEN entries, including the entry for no element.
    return std::vector<int>(s.element_count, s.element_count + ELEMENT_COUNT_LEN);
}

}  // namespace

TEST_F(BattleTest, ElementCountsFollowTheSetsInTheirOwnOrder) {
    //                fire      electric dark wind light ice physical magic  none of them
    set_up_sides({2, 57, 44, 4, 52, 11, 1, 45, 41, 13}, {48, 55, 56, 53, 27, 3, 9, 46, 62, 64});
    // Fire counts 3 and electric 2 from the player's deck; the ice, physical and magic groups fill
    // the opponent's counts. Entry 5 stays 0 for both decks.
    analyse_decks();
    // [0] fire, [1] electric, [2] dark, [3] wind, [4] light, [5] nothing, [6] ice, [7] physical, [8] magic
    EXPECT_EQ(counts(player), (std::vector<int>{3, 2, 1, 1, 1, 0, 1, 1, 0}));
    EXPECT_EQ(counts(opponent), (std::vector<int>{0, 0, 0, 0, 0, 0, 2, 2, 3}));

    deal(player, {});
    analyse_decks();
    // An empty deck zeroes every entry, so each call rebuilds the counts instead of adding to
    // them.
    EXPECT_EQ(counts(player), (std::vector<int>(9, 0)));
}

TEST_F(BattleTest, FilledSlotCountIsTheNumberOfFilledPlayerSlots) {
    // Empty slots between filled ones are skipped: 1, 3, 5, 7 and 9 make 5.
    for (const auto& [deck, filled] :
         std::vector<std::pair<std::vector<int>, int>>{{{}, 0},
                                                       {{0, 0, 5}, 1},
                                                       {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10},
                                                       {{1, 0, 3, 0, 5, 0, 7, 0, 9, 0}, 5}}) {
        for (int i = 0; i < SLOT_COUNT; ++i) player.slots[i] = i < (int)deck.size() ? deck[i] : 0;
        analyse_decks();
        EXPECT_EQ(analysis.filled_slot_count, filled);
    }
}

// --- the first and last slots ---

struct EndSlotCase {
    int player_first, player_last, opponent_last;
    // When true, 38 goes in the opponent's first slot; otherwise 1.
    bool opponent_judgement;
    // dark_side is 1 when the player's tenth slot decides, 2 when the opponent's does, 0 when
    // neither does.
    int first_dark, first_fire, dark_side, judgement;
};

void PrintTo(const EndSlotCase& c, std::ostream* os) {
    *os << "first " << c.player_first << " tenth " << c.player_last << " opponent tenth " << c.opponent_last;
}

class EndSlotTest : public BattleTest, public ::testing::WithParamInterface<EndSlotCase> {};

TEST_P(EndSlotTest, FirstAndTenthSlotFlags) {
    const EndSlotCase& c = GetParam();
    deal(player, {c.player_first, 0, 0, 0, 0, 0, 0, 0, 0, c.player_last});
    deal(opponent, {c.opponent_judgement ? 38 : 1, 0, 0, 0, 0, 0, 0, 0, 0, c.opponent_last});
    analyse_decks();
    EXPECT_EQ(analysis.first_slot_dark, c.first_dark);
    EXPECT_EQ(analysis.first_slot_fire, c.first_fire);
    EXPECT_EQ(analysis.slot10_dark_side, c.dark_side);
    EXPECT_EQ(analysis.judgement_vs_dark10, c.judgement);
}

// The judgement flag is only set when the opponent's tenth slot decides and the opponent holds 38.
// With 36 in the player's tenth slot, dark_side is 1 and judgement stays 0 even though the
// opponent has 38.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndSlotTest,
    ::testing::Values(EndSlotCase{11, 0, 0, false, 1, 0, 0, 0}, EndSlotCase{16, 0, 0, false, 1, 0, 0, 0},
                      EndSlotCase{37, 0, 0, false, 1, 0, 0, 0},
                      // 39 is dark but does not open the list as one
                      EndSlotCase{39, 0, 0, false, 0, 0, 0, 0}, EndSlotCase{8, 0, 0, false, 0, 1, 0, 0},
                      EndSlotCase{57, 0, 0, false, 0, 1, 0, 0}, EndSlotCase{3, 0, 0, false, 0, 0, 0, 0},
                      // the player's tenth slot wins over the opponent's
                      EndSlotCase{0, 36, 16, true, 0, 0, 1, 0}, EndSlotCase{0, 37, 0, true, 0, 0, 1, 0},
                      EndSlotCase{0, 0, 36, true, 0, 0, 2, 1}, EndSlotCase{0, 0, 11, false, 0, 0, 2, 0},
                      EndSlotCase{0, 39, 39, true, 0, 0, 0, 0}));

// --- the opponent's bubbles and blasts ---

struct BubbleCase {
    std::vector<int> opponent_slots;
    // Expected flag for holding 3, count of 3s, count of 44s, and the flag for holding both.
    int has_bubble, bubbles, blasts, both;
};

void PrintTo(const BubbleCase& c, std::ostream* os) {
    *os << "opponent " << battle_test::join(c.opponent_slots);
}

class BubbleTest : public BattleTest, public ::testing::WithParamInterface<BubbleCase> {};

TEST_P(BubbleTest, BubbleAndBlastFlags) {
    const BubbleCase& c = GetParam();
    for (int i = 0; i < SLOT_COUNT; ++i)
        opponent.slots[i] = i < (int)c.opponent_slots.size() ? c.opponent_slots[i] : 0;
    analyse_decks();
    EXPECT_EQ(analysis.opponent_has_bubble, c.has_bubble);
    EXPECT_EQ(analysis.opponent_bubble_count, c.bubbles);
    EXPECT_EQ(analysis.opponent_fireblast_count, c.blasts);
    EXPECT_EQ(analysis.opponent_bubble_and_blast, c.both);
}

// 3 and 44 are found in any slot: the first and tenth slots give 1, 1, 1, 1. Two 44s without a 3
// give a blast count of 2 and neither flag.
INSTANTIATE_TEST_SUITE_P(Cases, BubbleTest,
                         ::testing::Values(BubbleCase{{3, 1, 3}, 1, 2, 0, 0},
                                           BubbleCase{{3, 44, 3}, 1, 2, 1, 1},
                                           BubbleCase{{44, 0, 0, 0, 0, 0, 0, 0, 0, 3}, 1, 1, 1, 1},
                                           BubbleCase{{44, 44}, 0, 0, 2, 0}, BubbleCase{{}, 0, 0, 0, 0}));

TEST_F(BattleTest, BubbleAndBlastFallsBackOnceEitherSkillIsGone) {
    set_up_sides({}, {3, 44});
    analyse_decks();
    EXPECT_EQ(analysis.opponent_bubble_and_blast, 1);
    // Removing the 44 clears the both-skills flag on the next analysis, so it is recomputed rather
    // than latched.
    opponent.slots[1] = 0;
    analyse_decks();
    EXPECT_EQ(analysis.opponent_bubble_and_blast, 0);
}

// --- holders and counts ---

TEST_F(BattleTest, HolderFlagsAndCounts) {
    // The opponent's 1, two 6s and 26 make the AP-attack count 4. These are the ids the AP-attack
    // scan treats as attacks.
    set_up_sides({7, 12, 8, 8, 61, 46, 4, 4, 50, 1}, {45, 64, 36, 1, 6, 26, 6, 4, 46, 50});
    set_ap(player, {9, 9, 9, 9, 9, 9, 8, 12, 9, 9});
    analyse_decks();
    const DeckAnalysis& a = analysis;
    EXPECT_EQ(a.player_has_moonlight, 1);
    EXPECT_EQ(a.player_has_tempest, 1);
    EXPECT_EQ(a.player_has_meteor, 1);
    EXPECT_EQ(a.player_meteor_count, 2);
    EXPECT_EQ(a.player_has_lifeline_ai, 1);
    EXPECT_EQ(a.opponent_has_flashbeat, 1);
    EXPECT_EQ(a.opponent_has_salvage, 1);
    EXPECT_EQ(a.opponent_has_trojan, 1);
    EXPECT_EQ(a.opponent_ap_attack_count, 4);
    EXPECT_EQ(a.player_high_ap_count, 2);  // the 46 at 9 and the 4 at 12, not the 4 at 8
    EXPECT_EQ(player.has_seven_stars, 1);
    EXPECT_EQ(opponent.has_seven_stars, 1);

    deal(player, {1});
    deal(opponent, {2});
    analyse_decks();
    // Redealing a single skill per side zeroes all twelve values, so the analysis clears whatever
    // it no longer finds.
    EXPECT_EQ(a.player_has_moonlight + a.player_has_tempest + a.player_has_meteor + a.player_meteor_count +
                  a.player_has_lifeline_ai + a.opponent_has_flashbeat + a.opponent_has_salvage +
                  a.opponent_has_trojan + a.opponent_ap_attack_count + a.player_high_ap_count +
                  player.has_seven_stars + opponent.has_seven_stars,
              0);
}

// --- AP held at 9, and what is read before ---

TEST_F(BattleTest, AutoAbilitiesThatNullifyAreHeldAtNineTheOthersKeepTheirAp) {
    // 36 is held at 9 and counted along with the eight nullifiers, while 33 keeps its AP of 2. The
    // auto count is therefore 9.
    const std::vector<int> deck = {17, 18, 19, 20, 21, 22, 23, 36, 63, 33};
    for (int i = 0; i < SLOT_COUNT; ++i) {
        player.slots[i] = opponent.slots[i] = deck[i];
        player.ap[i] = opponent.ap[i] = 2;
    }
    analyse_decks();
    EXPECT_EQ(ap_of(player), (std::vector<int>{9, 9, 9, 9, 9, 9, 9, 9, 9, 2}));
    EXPECT_EQ(ap_of(opponent), (std::vector<int>{9, 9, 9, 9, 9, 9, 9, 9, 9, 2}));
    EXPECT_EQ(analysis.player_auto_count, 9);

    deal(player, {50, 54, 61, 33});
    // None of these ids is held, so AP 18, 0 and 4 survive and the auto count falls to 0.
    set_ap(player, {18, 0, 4, 1});
    analyse_decks();
    EXPECT_EQ(ap_of(player)[0], 18);
    EXPECT_EQ(ap_of(player)[1], 0);
    EXPECT_EQ(ap_of(player)[2], 4);
    EXPECT_EQ(analysis.player_auto_count, 0);
}

TEST_F(BattleTest, BigApSumCountsEveryHighSlotOnceBeforeItIsForcedBack) {
    set_up_sides({18, 1, 0, 6}, {});
    // Every AP above 15 counts toward the sum, whatever the slot holds: 18, 16 and the empty
    // slot's 40 make 74.
    set_ap(player, {18, 16, 40, 15});  // a doubled 18, a raised 1, an empty slot with AP, 15
    analyse_decks();
    EXPECT_EQ(analysis.player_big_ap_sum, 18 + 16 + 40);
    EXPECT_EQ(player.ap[0], 9);
    // The first pass put the 18 back to 9, so the second sum drops it and reads 16 plus 40, which
    // is 56.
    analyse_decks();
    EXPECT_EQ(analysis.player_big_ap_sum, 16 + 40);
}

// --- nullified elements ---

struct NullifyCase {
    std::vector<int> player_slots;
    std::vector<int> opponent_slots;
    // Counts of distinct opponent elements without and with a player nullifier. Opponent skills
    // are not counted.
    int unnullified, nullified;
};

void PrintTo(const NullifyCase& c, std::ostream* os) {
    *os << "player " << battle_test::join(c.player_slots) << " opponent "
        << battle_test::join(c.opponent_slots);
}

class NullifyCountTest : public BattleTest, public ::testing::WithParamInterface<NullifyCase> {};

TEST_P(NullifyCountTest, OpponentsElementsSplitByThePlayersNullifiers) {
    const NullifyCase& c = GetParam();
    for (int i = 0; i < SLOT_COUNT; ++i) {
        player.slots[i] = i < (int)c.player_slots.size() ? c.player_slots[i] : 0;
        opponent.slots[i] = i < (int)c.opponent_slots.size() ? c.opponent_slots[i] : 0;
    }
    scan_holders();  // the nullifier flags come from the holder scan earlier in the frame
    analyse_decks();
    EXPECT_EQ(analysis.unnullified_count, c.unnullified);
    EXPECT_EQ(analysis.nullified_count, c.nullified);
}

// Against the player's 18, the opponent's 2 and 8 share fire and count once, as nullified; 13 is a
// second element and counts as unnullified; 46 has no element. That gives 1 and 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, NullifyCountTest,
    ::testing::Values(NullifyCase{{}, {}, 0, 0},
                      // fire twice counts once; 46 belongs to no element
                      NullifyCase{{}, {2, 8, 46, 13}, 2, 0}, NullifyCase{{18}, {2, 8, 46, 13}, 1, 1},
                      NullifyCase{{17, 18, 19, 20, 21, 22, 23, 63}, {13, 2, 3, 4, 5, 15, 11, 48}, 0, 8},
                      NullifyCase{{}, {13, 2, 3, 4, 5, 15, 11, 48}, 8, 0},
                      // a nullifier of an element the opponent lacks counts nowhere
                      NullifyCase{{19, 63}, {48, 1}, 1, 1},
                      // each element against its own nullifier alone
                      NullifyCase{{17}, {27}, 0, 1}, NullifyCase{{18}, {57}, 0, 1}, NullifyCase{{19}, {41}, 0, 1},
                      NullifyCase{{20}, {52}, 0, 1}, NullifyCase{{21}, {51}, 0, 1}, NullifyCase{{22}, {38}, 0, 1},
                      NullifyCase{{23}, {39}, 0, 1}, NullifyCase{{63}, {56}, 0, 1}));

TEST_F(BattleTest, OpponentLowApCountSkipsEmptySlotsAndTheRepeaters) {
    // The 4 at AP 0 and the 46 at AP 1 are not counted, nor is the empty slot, nor the 2 at AP 2.
    // Only AP below 2 counts.
    set_up_sides({}, {1, 4, 46, 0, 2, 3, 18, 5});
    set_ap(opponent, {1, 0, 1, 0, 2, 0, 0, 9});
    analyse_decks();
    // the 1 at AP 1 and the 3 at AP 0; the 18 is put back to 9 first
    EXPECT_EQ(analysis.opponent_low_ap_count, 2);
}
