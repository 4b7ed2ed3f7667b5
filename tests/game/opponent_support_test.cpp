// The opponent's heals with the repeats of 46, its +3 AP, the boost of 28 and the sacrifices of
// 40 and 48 with the choice of the row they destroy, frame by frame.
#include "support_test_util.h"

using battle_test::deal;
using battle_test::Drawn;
using battle_test::join;
using battle_test::set_ap;

// --- heals ---

struct OpponentHealCase {
    // The opponent's skills by row, the heal in row 0 and any later entries filling the rows after
    // it; only slots[0] is printed by PrintTo.
    std::vector<int> slots;  // the heal in row 0
    // AP of row 0 when the phase begins; the heal's payment is taken from this row.
    int ap;
    int planned;  // what the dispatch frame's panel left
    // Opponent life at the start, also the life expected in every frame before the last.
    int life;
    // The value expected in heal_popup_value on the last frame, which can exceed what life really
    // gains once the clamp applies (95 + 9 shows 9 but ends at 100).
    int gain;
    int life_after;
    int ap_after;
    // Frame number, counted from the first run_frame, in which the phase hands over to the action
    // end.
    int frames;
};

// Lets gtest describe a failing case by its heal skill, AP and life instead of dumping the raw
// struct bytes.
void PrintTo(const OpponentHealCase& c, std::ostream* os) {
    *os << "skill " << c.slots[0] << " with " << c.ap << " AP at life " << c.life;
}

class OpponentHealTest : public SupportTest, public ::testing::WithParamInterface<OpponentHealCase> {};

// Frame 1 checks the start effects, the frames up to frames - 1 check that nothing is paid or
// healed yet, and the last frame checks the heal, the payment and the hand-over together.
TEST_P(OpponentHealTest, HealsWhenTheBubbleArrivesAndPaysThen) {
    const OpponentHealCase& c = GetParam();
    set_up_sides({13}, c.slots);
    opponent.ap[0] = c.ap;
    opponent.life = c.life;
    // A non-zero nullified element is set so that frame 1 can show the heal clears it to 0.
    player.nullified_element = ELEMENT_FIRE;
    // planned_amount is set as the dispatch frame would leave it; the 31 and 39 cases heal by this
    // amount instead of by the AP.
    action.planned_amount = c.planned;
    begin_opponent(PHASE_OPPONENT_HEAL, 0);

    run_frame();
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), 1);
    EXPECT_EQ(player.nullified_element, 0);
    EXPECT_EQ(command_list.target_bar_x, -340);
    EXPECT_EQ(effects.heal_popup_x, opponent_x);
    EXPECT_EQ(effects.heal_popup_y, opponent_y - 1) << "placed at the figure, then risen once by this frame's overlays";
    // Frame 1 is already run and the last frame is run below, so frames - 2 more leave the test
    // one frame short of the arrival, e.g. 17 more for a 19-frame heal, ending in frame 18.
    run_frames(c.frames - 2);
    EXPECT_EQ(opponent.life, c.life);
    EXPECT_EQ(opponent.ap[0], c.ap);
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_HEAL);

    // The arrival frame; the sound count below stays at 1, so arriving starts no second sound.
    run_frame();
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_ACTION_END);
    EXPECT_EQ(action.phase_timer, 1) << "handed over at 0, then counted by the action end in the same frame";
    EXPECT_EQ(opponent.life, c.life_after);
    EXPECT_EQ(action.heal_popup_value, c.gain);
    EXPECT_EQ(opponent.ap[0], c.ap_after);
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), 1);
}

// Worked rows: skill 6 with 9 AP at life 50 shows 9, ends at 59 and pays 1 to leave 8; the 39 row
// keeps its 9 AP; the 46 row with 1 AP heals 3 and ends in frame 5.
INSTANTIATE_TEST_SUITE_P(Cases, OpponentHealTest,
                         ::testing::Values(
                             // the row's AP before this heal's payment, never above the maximum
                             OpponentHealCase{{6}, 9, 0, 50, 9, 59, 8, 19},
                             OpponentHealCase{{6}, 9, 0, 95, 9, 100, 8, 19},
                             OpponentHealCase{{31}, 9, 14, 50, 14, 64, 8, 19},
                             // the drain's heal was paid at its hit
                             OpponentHealCase{{39}, 9, 6, 50, 6, 56, 9, 19},
                             // 46's bubble rises four times as fast
                             OpponentHealCase{{46}, 1, 0, 50, 3, 53, 0, 5},
                             OpponentHealCase{{47, 15, 38, 45}, 9, 0, 50, 9, 59, 8, 19}));

// The AP of the row holding 46 and the frames in which each heal of 3 is expected to land.
struct OpponentStarPieceCase {
    int ap;
    std::vector<int> heal_frames;
};

// Only the AP is printed, as it alone tells the cases apart.
void PrintTo(const OpponentStarPieceCase& c, std::ostream* os) { *os << c.ap << " AP"; }

class OpponentStarPieceTest : public SupportTest, public ::testing::WithParamInterface<OpponentStarPieceCase> {};

// Frames are run one by one until the action end is seen, recording every frame where life
// changes, so both the heal count and the spacing between heals are checked.
TEST_P(OpponentStarPieceTest, HealsThreeOncePerApWith21FramesBetweenBubbles) {
    const OpponentStarPieceCase& c = GetParam();
    set_up_sides({13}, {46, 13, 13, 13, 13, 13, 13, 13, 13, 13});
    opponent.ap[0] = c.ap;
    // Life 10 stays far below the 100 clamp after at most three heals (19), so each change is
    // exactly 3.
    opponent.life = 10;
    begin_opponent(PHASE_OPPONENT_HEAL, 0);

    std::vector<int> heal_frames;
    int end_frame = -1;
    // The 200-frame cap only bounds a phase that never hands over; the loop ends once end_frame is
    // set.
    for (int n = 1; n <= 200 && end_frame < 0; ++n) {
        const int before = opponent.life;
        run_frame();
        if (opponent.life != before) {
            EXPECT_EQ(opponent.life - before, 3) << "frame " << n;
            heal_frames.push_back(n);
        }
        // AP is paid once per heal and must never pass below 0 on the way, even in the final
        // frame.
        EXPECT_GE(opponent.ap[0], 0);
        if (action.battle_phase == PHASE_OPPONENT_ACTION_END) end_frame = n;
    }
    EXPECT_EQ(heal_frames, c.heal_frames);
    // The hand-over happens in the same frame as the last heal, not after a further bubble.
    EXPECT_EQ(end_frame, c.heal_frames.back());
    EXPECT_EQ(opponent.ap[0], 0);
    // One sound start per bubble, so 3 AP gives three starts.
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), static_cast<int>(c.heal_frames.size()));
}

// a bubble flies 5 frames; the next starts in the 21st frame after an arrival
INSTANTIATE_TEST_SUITE_P(Cases, OpponentStarPieceTest,
                         ::testing::Values(OpponentStarPieceCase{1, {5}}, OpponentStarPieceCase{2, {5, 30}},
                                           OpponentStarPieceCase{3, {5, 30, 55}}));

// --- 7: +3 AP ---

TEST_F(SupportTest, OpponentsMoonlightPaysAndRaisesEverySlotInIts29thFrame) {
    // Row 0 holds 7, and slots past the third hold no skill, yet slot 10 is still raised below.
    set_up_sides({13}, {7, 1, 13});
    set_ap(opponent, {4, 2, 0, 0, 0, 0, 0, 0, 0, 5});
    player.nullified_element = ELEMENT_ICE;
    begin_opponent(PHASE_OPPONENT_AP_UP, 0);

    run_frame();
    EXPECT_EQ(player.nullified_element, 0);
    // Frames 2 to 28: the phase runs on with every AP unchanged until frame 29.
    run_frames(27);
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_AP_UP);
    EXPECT_EQ(ap_of(opponent), (std::vector<int>{4, 2, 0, 0, 0, 0, 0, 0, 0, 5}));

    run_frame();
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_TURN_END);
    // Unlike the heal, the hand-over to the turn end leaves phase_timer at 0.
    EXPECT_EQ(action.phase_timer, 0);
    // Row 0 pays 1 and gains 3 (4 to 6); every other slot, filled or not, gains 3, e.g. 2 to 5 and
    // 5 to 8.
    EXPECT_EQ(ap_of(opponent), (std::vector<int>{6, 5, 3, 3, 3, 3, 3, 3, 3, 8}));
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), 1);
}

// --- 28: the boost ---

struct OpponentBoostCase {
    std::vector<int> slots;
    // The row holding 28, 0-based, which is both the used row and the one that pays.
    int row;
    int target_ap;
    // 1-based slot number expected in action.target_slot, so want_target - 1 indexes ap.
    int want_target;
    // The target's AP after the boost; in the cases here it rises by half its AP rounded down: 5
    // to 7, 1 to 1, 9 to 13.
    int want_ap;
};

void PrintTo(const OpponentBoostCase& c, std::ostream* os) { *os << join(c.slots) << " row " << c.row; }

class OpponentBoostTest : public SupportTest, public ::testing::WithParamInterface<OpponentBoostCase> {};

TEST_P(OpponentBoostTest, BoostsTheLastAttackPoweredByApAndShowsItFromTheNinthFrame) {
    const OpponentBoostCase& c = GetParam();
    set_up_sides({13}, c.slots);
    // Every row gets 5 AP so the used row's payment is visible as 4; the target then gets its own
    // AP, and no case makes the target the used row.
    for (int i = 0; i < SLOT_COUNT; ++i) opponent.ap[i] = 5;
    opponent.ap[c.want_target - 1] = c.target_ap;
    begin_opponent(PHASE_OPPONENT_TARGET_SKILL, c.row);

    run_frame();
    EXPECT_EQ(opponent.ap[c.row], 4) << "paid at the start";
    EXPECT_EQ(action.target_slot, c.want_target);
    EXPECT_EQ(command_list.opponent_target_bar_x, 480);
    // Frames 2 to 8 keep the target hidden; it shows from frame 9.
    run_frames(7);
    EXPECT_EQ(command_list.opponent_target_shown, 0);
    run_frame();
    EXPECT_EQ(command_list.opponent_target_shown, c.want_target);
    // Frames 10 to 19 change neither AP nor sound; the boost, sound and hand-over all come in
    // frame 20.
    run_frames(10);
    EXPECT_EQ(opponent.ap[c.want_target - 1], c.target_ap);
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), 0);

    run_frame();
    EXPECT_EQ(opponent.ap[c.want_target - 1], c.want_ap);
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), 1);
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_TURN_END);
    EXPECT_EQ(action.phase_timer, 0);
    // The target is cleared on hand-over, both in the action state and in the command list.
    EXPECT_EQ(action.target_slot, 0);
    EXPECT_EQ(command_list.opponent_target_shown, 0);
}

// row is 0-based and want_target 1-based: the last case uses row 8 and boosts slot 10 from 9 AP to
// 13.
INSTANTIATE_TEST_SUITE_P(Cases, OpponentBoostTest,
                         ::testing::Values(
                             // a 26 in slot 4 and a 1 in slot 7: always slot 7
                             OpponentBoostCase{{28, 13, 13, 26, 13, 13, 1, 13, 13, 13}, 0, 5, 7, 7},
                             OpponentBoostCase{{13, 6, 28, 13, 13, 13, 13, 13, 13, 13}, 2, 1, 2, 1},
                             OpponentBoostCase{{13, 13, 13, 13, 13, 13, 13, 13, 28, 26}, 8, 9, 10, 13}));

// With no attack to boost, the target depends on the run's seed, so seeds are tried until both the
// own row and another row have been checked and slot 10 has come up.
TEST_F(SupportTest, OpponentsBoostWithoutAnAttackToBoostMayTakeAnySlotItsOwnIncluded) {
    // Indexed by 1-based slot number, so entry 0 stays unused.
    std::vector<int> targets_seen(11, 0);
    bool own_checked = false, other_checked = false;
    for (uint32_t s = 1; s <= 200; ++s) {
        // a fresh battle per seed; no pictures or sounds are needed
        reset_game_state();
        reset_assets();
        // Each pass restarts the kit with seed s, which may pick a different target.
        ASSERT_EQ(KitTestStart(s), 0);
        main_loop.scene = SCENE_BATTLE;
        set_up_sides({13}, {28, 13, 13, 13, 13, 13, 13, 13, 13, 13});
        for (int i = 0; i < SLOT_COUNT; ++i) opponent.ap[i] = 5;
        begin_opponent(PHASE_OPPONENT_TARGET_SKILL, 0);
        run_frame();
        const int target = action.target_slot;
        ASSERT_GE(target, 1);
        ASSERT_LE(target, 10);
        targets_seen[target] += 1;
        const bool own = target == 1;
        // The remaining frames are run only the first time an own or another target comes up;
        // later seeds only record the target.
        if (!((own && own_checked) || (!own && other_checked))) {
            // 19 more frames reach frame 20, where the boost lands.
            run_frames(19);
            // the row with 5 AP paid 1 at the start: boosted on its 5, it pays again
            EXPECT_EQ(opponent.ap[target - 1], own ? 6 : 7) << "seed " << s;
            (own ? own_checked : other_checked) = true;
        }
        // Slot 10 must be seen too, proving the pick reaches the last slot and not only the rows
        // next to row 0.
        if (own_checked && other_checked && targets_seen[10] >= 1) break;
    }
    EXPECT_TRUE(own_checked);
    EXPECT_TRUE(other_checked);
    EXPECT_GE(targets_seen[10], 1);
}

// --- sacrifices ---

// The player's element counts decide which nullifiers the opponent can spare.
const std::vector<int> every_element = {13, 2, 3, 4, 1, 15, 11, 55};
// every_element without 3.
const std::vector<int> no_ice = {13, 2, 4, 1, 15, 11, 55};
// every_element without 3 and 13.
const std::vector<int> no_ice_no_physical = {2, 4, 1, 15, 11, 55};

// Takes v by value, so the shared lists above stay unchanged when a case adds an id.
std::vector<int> with(std::vector<int> v, int id) {
    v.push_back(id);
    return v;
}

struct SacrificeRowCase {
    // Used as the test name suffix by the instantiation's lambda, so each must be unique and a
    // valid identifier.
    const char* name;
    std::vector<int> opponent_slots;
    int zero_ap_slot;  // slot number holding AP 0, or 0
    std::vector<int> player_slots;
    int row;  // the used row, holding 40 or 48
    int destroyed;  // slot number, 0 none
};

void PrintTo(const SacrificeRowCase& c, std::ostream* os) { *os << c.name; }

class SacrificeChoiceTest : public SupportTest, public ::testing::WithParamInterface<SacrificeRowCase> {};

// For three frames nothing is destroyed or healed; the fourth frame both destroys the chosen slot,
// if any, and heals 18.
TEST_P(SacrificeChoiceTest, DestroysTheRowTheRulesPickInTheFourthFrame) {
    const SacrificeRowCase& c = GetParam();
    set_up_sides(c.player_slots, c.opponent_slots);
    // zero_ap_slot is 1-based; a row at 0 AP counts as a spent row in the choice.
    if (c.zero_ap_slot) opponent.ap[c.zero_ap_slot - 1] = 0;
    opponent.life = 50;
    begin_opponent(PHASE_OPPONENT_SACRIFICE_HEAL, c.row);
    // Snapshot of the slots before the phase, compared whole so that only the chosen slot may
    // change.
    const std::vector<int> before = slots_of(opponent);

    run_frames(3);
    EXPECT_EQ(slots_of(opponent), before);
    EXPECT_EQ(opponent.life, 50);
    run_frame();
    std::vector<int> want = before;
    if (c.destroyed) want[c.destroyed - 1] = 0;
    EXPECT_EQ(slots_of(opponent), want);
    if (c.destroyed) {
        EXPECT_EQ(opponent.ap[c.destroyed - 1], 0);
        // The destroyed slot's mark holds its own 1-based slot number.
        EXPECT_EQ(opponent.changed_marks[c.destroyed - 1], c.destroyed);
        EXPECT_EQ(action.last_destroyed_skill, before[c.destroyed - 1]);
    }
    // When the used row itself is destroyed its AP is 0, so the payment check only applies
    // otherwise, e.g. the case with row 3 destroying slot 4.
    if (c.destroyed != c.row + 1) {
        EXPECT_EQ(opponent.ap[c.row], 8) << "the used row paid 1";
    }
    EXPECT_EQ(opponent.life, 68) << "heals 18 whatever it destroyed";
    EXPECT_EQ(action.heal_popup_value, 18);
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), 1);
}

// row is 0-based and destroyed 1-based: idle_ice_nullifier uses the 40 in row 0 and destroys slot
// 3, the 19.
INSTANTIATE_TEST_SUITE_P(
    Cases, SacrificeChoiceTest,
    ::testing::Values(
        SacrificeRowCase{"idle_ice_nullifier", {40, 13, 19, 13, 13, 13, 13, 13, 13, 13}, 0, no_ice, 0, 3},
        SacrificeRowCase{"higher_idle_nullifier", {40, 13, 19, 13, 13, 17, 13, 13, 13, 13}, 0, no_ice_no_physical, 0, 6},
        SacrificeRowCase{"needed_nullifier_gives_way_to_a_spent_row", {40, 13, 19, 13, 13, 13, 13, 13, 13, 13}, 8,
                   every_element, 0, 8},
        SacrificeRowCase{"idle_nullifier_over_a_spent_row", {40, 13, 13, 13, 19, 13, 13, 13, 13, 13}, 8, no_ice, 0, 5},
        SacrificeRowCase{"soul_taker_while_the_player_lacks_12", {40, 49, 19, 13, 13, 13, 13, 13, 13, 13}, 0, no_ice, 0,
                   2},
        SacrificeRowCase{"soul_taker_kept_against_12", {40, 49, 19, 13, 13, 13, 13, 13, 13, 13}, 0, with(no_ice, 12), 0, 3},
        SacrificeRowCase{"trojan_over_everything", {40, 49, 19, 13, 36, 13, 13, 13, 13, 13}, 2, no_ice, 0, 5},
        SacrificeRowCase{"last_of_36_and_50", {40, 13, 36, 13, 50, 13, 13, 13, 13, 13}, 0, every_element, 0, 5},
        SacrificeRowCase{"spared_pick_takes_the_first_40_or_48", {13, 48, 57, 40, 13, 13, 13, 13, 13, 13}, 3,
                   every_element, 3, 2},
        SacrificeRowCase{"spared_pick_takes_the_40_itself", {13, 13, 64, 40, 13, 13, 13, 13, 13, 13}, 3, every_element,
                   3, 4}),
    [](const ::testing::TestParamInfo<SacrificeRowCase>& info) { return std::string(info.param.name); });

// Slot 3 is the spent row at 0 AP next to the 40 in row 1; 13 is destroyed there itself, while
// each other listed skill is spared and the 40 goes instead.
TEST_F(SupportTest, EverySparedSkillTurnsTheSacrificeOnTheFirst40) {
    for (int spared : {64, 15, 16, 5, 57, 13}) {
        SCOPED_TRACE(spared);
        set_up_sides(every_element, {13, 40, spared, 13, 13, 13, 13, 13, 13, 13});
        opponent.ap[2] = 0;
        begin_opponent(PHASE_OPPONENT_SACRIFICE_HEAL, 1);
        // Four frames reach the destruction frame.
        run_frames(4);
        const bool spares = spared != 13;
        EXPECT_EQ(opponent.slots[1], spares ? 0 : 40);
        EXPECT_EQ(opponent.slots[2], spares ? spared : 0);
        EXPECT_EQ(action.last_destroyed_skill, spares ? 40 : 13);
    }
}

TEST_F(SupportTest, SacrificeWithNothingToTakeStillHeals) {
    // the picked row holds a spared skill and no 40 or 48 is left to give up
    set_up_sides(every_element, {13, 13, 64, 13, 13, 13, 13, 13, 13, 13});
    opponent.ap[2] = 0;
    opponent.life = 50;
    begin_opponent(PHASE_OPPONENT_SACRIFICE_HEAL, 0);
    // current_skill and last_destroyed_skill are preset so the test can see that nothing
    // overwrites last_destroyed_skill when no slot is taken.
    action.current_skill = 40;
    action.last_destroyed_skill = 7;
    const std::vector<int> before = slots_of(opponent);
    run_frames(4);
    EXPECT_EQ(slots_of(opponent), before);
    EXPECT_EQ(action.last_destroyed_skill, 7);
    EXPECT_EQ(opponent.life, 68);
}

// 95 + 18 gives 113 in frame 4, clamped to 100 in frame 5, and the phase ends after fifty frames
// in all.
TEST_F(SupportTest, SacrificeHealLastsFiftyFramesAndItsOverflowIsClampedNextFrame) {
    set_up_sides(every_element, {40, 13, 13, 13, 36});
    opponent.life = 95;
    begin_opponent(PHASE_OPPONENT_SACRIFICE_HEAL, 0);
    run_frames(4);
    EXPECT_EQ(opponent.life, 113);
    // The target bar sits at -500 during the sacrifice and returns to 0 by the hand-over.
    EXPECT_EQ(command_list.target_bar_x, -500);
    run_frame();
    EXPECT_EQ(opponent.life, 100);
    // 45 more frames after the first 5 make fifty.
    EXPECT_EQ(frames_until_phase(PHASE_OPPONENT_TURN_END), 50 - 5);
    EXPECT_EQ(action.phase_timer, 0);
    EXPECT_EQ(command_list.target_bar_x, 0);
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), 1);
}

TEST_F(SupportTest, SacrificedBulletMayTakeThe48ItselfAndHandsOverAfterFiveFrames) {
    // the spent row holds 57: the first 40 or 48 goes instead, here the 48 that is used
    set_up_sides(every_element, {13, 48, 57, 13, 13, 13, 13, 13, 13, 13});
    opponent.ap[2] = 0;
    opponent.life = 50;
    // Set to 3 so the test can see it replaced by 15 within the first three frames.
    action.planned_amount = 3;
    begin_opponent(PHASE_OPPONENT_SACRIFICE_BULLET, 1);
    run_frames(3);
    EXPECT_EQ(opponent.slots[1], 48);
    // Row 1 paid 1 in the first frame, before its skill is destroyed.
    EXPECT_EQ(opponent.ap[1], 8);
    EXPECT_EQ(action.planned_amount, 15);
    // Frame 4 destroys the used 48 in slot 2 while the spent 57 in slot 3 stays.
    run_frame();
    EXPECT_EQ(opponent.slots[1], 0);
    EXPECT_EQ(opponent.ap[1], 0);
    EXPECT_EQ(opponent.slots[2], 57);
    EXPECT_EQ(action.last_destroyed_skill, 48);
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_SACRIFICE_BULLET);
    // Frame 5 hands over to the bullet with the 15 kept; no heal happens and no heal sound starts.
    run_frame();
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_BULLET);
    EXPECT_EQ(action.phase_timer, 0);
    EXPECT_EQ(action.planned_amount, 15);
    EXPECT_EQ(command_list.target_bar_x, 0);
    EXPECT_EQ(opponent.life, 50);
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), 0);
}

// From the dispatch to the hit: 599 pays once, gives up a row and hands 15 of 48's element to
// the bullet, which 63 stops and 50 cuts to 7.
struct OpponentBulletChainCase {
    const char* name;
    std::vector<int> player_slots;
    // Expected drop in the player's life from 100 after the hit.
    int loss;
};

class OpponentBulletChainTest : public SupportTest, public ::testing::WithParamInterface<OpponentBulletChainCase> {};

TEST_P(OpponentBulletChainTest, DispatchSacrificeAndBullet) {
    const OpponentBulletChainCase& c = GetParam();
    set_up_sides(c.player_slots, {13, 48, 36, 13});
    // Starting at the act phase with choice 1 and skill 48 runs the whole path through the
    // dispatch frame.
    action.battle_phase = PHASE_OPPONENT_ACT;
    action.phase_timer = 0;
    action.opponent_choice = 1;
    action.current_skill = 48;
    run_frame();
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_SACRIFICE_BULLET);
    EXPECT_EQ(opponent.ap[1], 8) << "paid in the dispatch frame, its first";
    // The sacrifice lasts four frames after the dispatch frame before the bullet starts.
    EXPECT_EQ(frames_until_phase(PHASE_OPPONENT_BULLET), 4);
    // Slot 3, holding 36, is the row given up.
    EXPECT_EQ(opponent.slots[2], 0);
    EXPECT_EQ(frames_until_phase(PHASE_OPPONENT_ACTION_END, 100), 43);
    EXPECT_EQ(player.life, 100 - c.loss);
    EXPECT_EQ(opponent.ap[1], 8) << "the bullet pays nothing";
}

// Each name becomes the test's name suffix.
INSTANTIATE_TEST_SUITE_P(Cases, OpponentBulletChainTest,
                         ::testing::Values(OpponentBulletChainCase{"plain", {13}, 15},
                                           OpponentBulletChainCase{"magic_guard", {63}, 0},
                                           OpponentBulletChainCase{"seven_stars", {50}, 7}),
                         [](const ::testing::TestParamInfo<OpponentBulletChainCase>& info) {
                             return std::string(info.param.name);
                         });

// --- pictures ---

TEST_F(SupportTest, OpponentsHealSparklesRiseWithTheBubble) {
    // skill is put in row 0; speed is the sparkles' rise per frame; frames is the length of the
    // phase.
    struct Case {
        int skill, speed, frames;
    };
    // 6 rises 5 per frame over 19 frames; 46 rises 20 per frame over 5, four times as fast.
    for (const Case& c : {Case{6, 5, 19}, Case{46, 20, 5}}) {
        SCOPED_TRACE(c.skill);
        set_up_sides({13}, {c.skill});
        opponent.ap[0] = 1;
        begin_opponent(PHASE_OPPONENT_HEAL, 0);
        for (int n = 1; n <= c.frames; ++n) {
            // Each call runs the next frame, so n counts the phase's frames, and only the sparkle
            // tiles of that frame's DrawImage calls are kept.
            const std::vector<Drawn> sparkles = of_tiles(frame_drawing("DrawImage"), "a", {66, 76});
            if (n < c.frames) {
                ASSERT_EQ(sparkles.size(), 6u) << "frame " << n;
                EXPECT_EQ(sparkles[0].x, opponent_x);
                // e.g. skill 6 in frame 3 draws its first sparkle at opponent_y - 15.
                EXPECT_EQ(sparkles[0].y, opponent_y - c.speed * n);
            } else {
                EXPECT_TRUE(sparkles.empty()) << "the arrival frame";
            }
        }
        EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_ACTION_END);
    }
}

struct OpponentGlowCase {
    const char* name;
    int skill, phase;
    std::vector<int> tiles;
    int frames;
    int last_drawn;  // the glow spreads n + 1 in frame n up to this frame
};

void PrintTo(const OpponentGlowCase& c, std::ostream* os) { *os << c.name; }

class OpponentGlowTest : public SupportTest, public ::testing::WithParamInterface<OpponentGlowCase> {};

TEST_P(OpponentGlowTest, FourCopiesSpreadFromTheFigure) {
    const OpponentGlowCase& c = GetParam();
    // The player holds every element so no sacrifice choice depends on a missing one.
    set_up_sides(every_element, {c.skill, 13, 13, 13, 13, 13, 13, 13, 13, 13});
    begin_opponent(c.phase, 0);
    for (int n = 1; n <= c.frames; ++n) {
        const std::vector<Drawn> glow = of_tiles(frame_drawing("DrawImageRotated"), "a", c.tiles);
        if (n <= c.last_drawn) {
            // glow_at gives the four expected copies at spread n + 1, e.g. spread 4 in frame 3.
            EXPECT_EQ(positions(glow), glow_at(opponent_x, opponent_y, n + 1)) << "frame " << n;
        } else {
            EXPECT_TRUE(glow.empty()) << "frame " << n;
        }
    }
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_TURN_END);
}

// moonlight's 29 frames draw the glow up to frame 28 and mage_heart's 20 up to frame 19.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpponentGlowTest,
    ::testing::Values(
        // drawn after the phase's steps: not in the frame it ends
        OpponentGlowCase{"moonlight", 7, PHASE_OPPONENT_AP_UP, {67, 77}, 29, 28},
        OpponentGlowCase{"mage_heart", 28, PHASE_OPPONENT_TARGET_SKILL, {65, 75}, 20, 19},
        // drawn before the end test: in all fifty frames
        OpponentGlowCase{"elixir", 40, PHASE_OPPONENT_SACRIFICE_HEAL, {66, 76, 86, 96}, 50, 50}),
    [](const ::testing::TestParamInfo<OpponentGlowCase>& info) { return std::string(info.param.name); });
