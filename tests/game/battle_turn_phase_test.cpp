// The turn cycle: the first-move roll, the turn ends with the gaps closed and the Trojan, the turn
// starts with the mana stone, the usable-slot check and the waits, frame by frame.
#include <sys/stat.h>

#include "battle_test_util.h"
#include "battle_turn_phase.h"
#include "skills.h"
#include "stage_map_state.h"

using battle_test::deal;
using battle_test::set_ap;

// --- closing the gaps ---

struct GapCase {
    std::vector<int> slots;
    std::vector<int> ap;
    std::vector<int> want_slots;
    std::vector<int> want_ap;
};

void PrintTo(const GapCase& c, std::ostream* os) {
    *os << "slots " << battle_test::join(c.slots) << " ap " << battle_test::join(c.ap);
}

class CloseGapsTest : public BattleTest, public ::testing::WithParamInterface<GapCase> {};

// The opponent is loaded with the same case in reverse slot order, so one call checks the player
// against the table and also checks that the opponent comes out as if it had been packed on its
// own.
TEST_P(CloseGapsTest, FilledSlotsCloseUpInOrderWithTheirAp) {
    const GapCase& c = GetParam();
    for (int i = 0; i < SLOT_COUNT; ++i) {
        player.slots[i] = c.slots[i];
        player.ap[i] = c.ap[i];
        // the other side is mirrored, so a side that influenced the other would show
        opponent.slots[i] = c.slots[9 - i];
        opponent.ap[i] = c.ap[9 - i];
    }
    // The mirrored opponent is copied before close_gaps changes it, to serve as the input of the
    // second, single-side run.
    Side mirror = opponent;
    // close_gaps takes both sides in one call and is expected to pack each of them.
    close_gaps(player, opponent);
    EXPECT_EQ(slots_of(player), c.want_slots);
    EXPECT_EQ(ap_of(player), c.want_ap);

    // The copy is packed again with a default-constructed Side as partner; if the opponent's
    // result after the paired call matches, the player's presence did not change it.
    Side alone = mirror;
    Side none;
    close_gaps(alone, none);
    EXPECT_EQ(slots_of(opponent), slots_of(alone));
    EXPECT_EQ(ap_of(opponent), ap_of(alone));
}

// Short ids so the packing order reads at a glance in the tables; they are just the ids 1 to 4.
constexpr int A = 1, B = 2, C = 3, D = 4;

// Traced from the first case: filled slots 1, 4, 6 and 7 hold A, B, C and D with AP 5, 6, 2 and 1,
// and they pack to slots 1 to 4 in that order, taking exactly those AP values. AP left under empty
// slots is dropped, except where the cases below show otherwise.
INSTANTIATE_TEST_SUITE_P(Cases, CloseGapsTest,
                         ::testing::Values(
                             // [A, -, -, B, -, C, D, -, -, -]
                             GapCase{{A, 0, 0, B, 0, C, D, 0, 0, 0},
                                     {5, 7, 8, 6, 3, 2, 1, 4, 9, 11},
                                     {A, B, C, D, 0, 0, 0, 0, 0, 0},
                                     {5, 6, 2, 1, 0, 0, 0, 0, 0, 0}},
                             // all gaps at the start: nine passes are enough
                             GapCase{{0, 0, 0, 0, 0, 0, 0, 0, 0, A},
                                     {1, 1, 1, 1, 1, 1, 1, 1, 1, 8},
                                     {A, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                     {8, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                             // slot 10 emptied behind nine filled slots keeps its AP
                             GapCase{{1, 2, 3, 4, 5, 6, 7, 8, 9, 0},
                                     {9, 9, 9, 9, 9, 9, 9, 9, 9, 6},
                                     {1, 2, 3, 4, 5, 6, 7, 8, 9, 0},
                                     {9, 9, 9, 9, 9, 9, 9, 9, 9, 6}},
                             // but not when a gap ahead of it moves it
                             GapCase{{1, 2, 3, 4, 0, 6, 7, 8, 9, 0},
                                     {9, 9, 9, 9, 5, 9, 9, 9, 9, 6},
                                     {1, 2, 3, 4, 6, 7, 8, 9, 0, 0},
                                     {9, 9, 9, 9, 9, 9, 9, 9, 0, 0}},
                             // nothing to close: the AP pulled forward stays in slot 1, the rest end at 0
                             GapCase{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                     {3, 3, 3, 3, 3, 3, 3, 3, 3, 3},
                                     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                     {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                             GapCase{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                                     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                                     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                                     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}));

// --- usable-slot check ---

struct UsableCase {
    // Ten slot ids, index 0 being slot 1.
    std::vector<int> slots;
    // AP per slot; an empty slot's AP is set too, so the cases can show it makes no difference to
    // the count.
    std::vector<int> ap;
    // Expected action.unusable_slot_count after one run of the check.
    int unusable;
    // Expected phase after the check: in these cases only a count of ten keeps
    // PHASE_PLAYER_USABLE_CHECK, and any lower count moves on to PHASE_PLAYER_INPUT.
    int next_phase;
};

void PrintTo(const UsableCase& c, std::ostream* os) {
    *os << "slots " << battle_test::join(c.slots) << " ap " << battle_test::join(c.ap);
}

class UsableSlotTest : public BattleTest, public ::testing::WithParamInterface<UsableCase> {};

TEST_P(UsableSlotTest, CountsEachUnusableSlotOnce) {
    const UsableCase& c = GetParam();
    // Only the player side is filled, because this test checks only the player's usable-slot
    // phase.
    for (int i = 0; i < SLOT_COUNT; ++i) {
        player.slots[i] = c.slots[i];
        player.ap[i] = c.ap[i];
    }
    // The phase is set first so the check runs as it would inside the cycle, and so a phase that
    // stays put can be told from one that moved on.
    action.battle_phase = PHASE_PLAYER_USABLE_CHECK;
    // Called directly rather than through run_frame, so nothing else in the frame can change the
    // count or the phase.
    run_usable_slot_check();
    EXPECT_EQ(action.unusable_slot_count, c.unusable);
    EXPECT_EQ(action.battle_phase, c.next_phase);
}

// Read together, the cases show the rules. An empty slot counts as unusable whatever its AP. A
// filled slot at AP 0 counts once. Ids such as 17 or 33 count even at AP 9. In the second case,
// the single slot with AP 3 is enough to hand over to input.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsableSlotTest,
    ::testing::Values(
        // five auto abilities and five slots at AP 0: stalemate
        UsableCase{{17, 33, 36, 50, 61, 1, 2, 3, 4, 5},
                   {9, 9, 9, 9, 9, 0, 0, 0, 0, 0},
                   10,
                   PHASE_PLAYER_USABLE_CHECK},
        // four auto abilities, five at AP 0 and one with AP 3
        UsableCase{{17, 33, 36, 50, 1, 2, 3, 4, 5, 6}, {9, 9, 9, 9, 0, 0, 0, 0, 0, 3}, 9, PHASE_PLAYER_INPUT},
        // an auto ability at AP 0 counts once
        UsableCase{{33, 54, 63, 1, 2, 3, 4, 5, 6, 7}, {0, 0, 9, 9, 9, 9, 9, 9, 9, 9}, 3, PHASE_PLAYER_INPUT},
        // nine unusable filled slots and slot 10 emptied keeping its AP
        UsableCase{{18, 19, 20, 21, 22, 23, 1, 2, 3, 0},
                   {9, 9, 9, 9, 9, 9, 0, 0, 0, 6},
                   10,
                   PHASE_PLAYER_USABLE_CHECK},
        UsableCase{
            {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 10, PHASE_PLAYER_USABLE_CHECK},
        UsableCase{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, PHASE_PLAYER_INPUT},
        // 27 and 28 are commands like any other
        UsableCase{
            {27, 28, 46, 64, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 9, 9, 9, 9, 9, 9}, 6, PHASE_PLAYER_INPUT}));

TEST_F(BattleTest, StalemateHoldsThePhaseFrameAfterFrame) {
    // Every player slot holds an id that the check counts as unusable, and the opponent has a
    // single id, so nothing on the player's side can ever be chosen.
    set_up_sides({17, 18, 19, 20, 21, 22, 23, 33, 36, 50}, {1});
    action.battle_phase = PHASE_PLAYER_USABLE_CHECK;
    // Three frames are enough for the stalemate to be seen and the battle to end.
    run_frames(3);
    // The check never hands over to the input; the battle's end stops the machine in that frame.
    EXPECT_EQ(action.battle_phase, PHASE_BATTLE_OVER);
    EXPECT_EQ(action.unusable_slot_count, 10);
    EXPECT_EQ(action.scene_step, 3);
}

// --- the first-move roll ---

class FirstMoveTest : public BattleTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // BattleTest::SetUp passes seed() to KitTestStart. The virtual call reaches this override
    // because SetUp runs after the fixture is fully constructed, so each parameter starts the kit
    // with its own seed.
    uint32_t seed() const override { return GetParam(); }
};

TEST_P(FirstMoveTest, RollInTheEleventhFrameAndTurnOneAtTheMoverFirstTurnStart) {
    // Both sides get three ids, so no stalemate or empty side interferes with the roll.
    set_up_sides({1, 2, 3}, {1, 2, 3});
    // selected_slot, planned_amount and turn_count are given values other than the ones the roll
    // sets, so the resets asserted after frame 11 actually show.
    action.selected_slot = 5;
    action.planned_amount = 9;
    action.turn_count = 7;
    // In frames 1 to 10, first_move_timer counts up to 10 while the phase holds at the roll.
    run_frames(10);
    ASSERT_EQ(action.battle_phase, PHASE_FIRST_MOVE_ROLL);
    EXPECT_EQ(action.first_move_timer, 10);
    // The eleventh frame rolls. The result depends on the kit's seed, so the assertions below
    // accept either mover.
    run_frame();
    ASSERT_TRUE(action.battle_phase == PHASE_PLAYER_MANA_COUNT ||
                action.battle_phase == PHASE_OPPONENT_MANA_COUNT);
    // opponent_moves_first must be 1 exactly when the roll led to the opponent's mana count, and 0
    // when it led to the player's.
    EXPECT_EQ(action.opponent_moves_first, action.battle_phase == PHASE_OPPONENT_MANA_COUNT ? 1 : 0);
    EXPECT_EQ(action.turn_count, 0);
    EXPECT_EQ(action.planned_amount, 0);
    EXPECT_EQ(action.selected_slot, 1);

    // With no mana stones, the next frame runs the first mover's turn start, which counts turn 1.
    run_frame();
    EXPECT_EQ(action.turn_count, 1);
    if (action.opponent_moves_first == 1) {
        EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_THINK);
    } else {
        EXPECT_EQ(action.battle_phase, PHASE_PLAYER_USABLE_CHECK);
        // The player's turn start sets target_bar_x to 340, whatever value it held before.
        EXPECT_EQ(command_list.target_bar_x, 340);
        // One more frame: the usable check finds usable slots and hands over to input.
        run_frame();
        EXPECT_EQ(action.battle_phase, PHASE_PLAYER_INPUT);
        // the opening turn keeps the roll's slot 1
        EXPECT_EQ(action.selected_slot, 1);
    }
}

// Range is end-exclusive, so this runs seeds 1 to 8.
INSTANTIATE_TEST_SUITE_P(Seeds, FirstMoveTest, ::testing::Range(1u, 9u));

// A plain TEST with no fixture, so it resets the game state and starts the kit itself for each
// seed.
TEST(FirstMoveSeeds, BothOutcomesOccur) {
    bool seen[2] = {false, false};
    for (uint32_t seed = 1; seed < 40; ++seed) {
        reset_game_state();
        ASSERT_EQ(KitTestStart(seed), 0);
        main_loop.scene = SCENE_BATTLE;
        action.battle_phase = PHASE_FIRST_MOVE_ROLL;
        // The timer is set to 10 so that this single call performs the roll, matching the eleventh
        // frame in FirstMoveTest.
        action.first_move_timer = 10;
        run_first_move_roll();
        // opponent_moves_first is used as an index, so the test relies on it being 0 or 1. Across
        // seeds 1 to 39, both values must appear.
        seen[action.opponent_moves_first] = true;
    }
    KitTestEnd();
    EXPECT_TRUE(seen[0]);
    EXPECT_TRUE(seen[1]);
}

// --- frames of the cycle without figures ---

TEST_F(BattleTest, PlayerTurnEndToOpponentThinkingInOneFrame) {
    // The player has a gap at slot 2 and the opponent a gap at slot 1, so the closing at turn end
    // shows on both sides.
    set_up_sides({1, 0, 2}, {0, 3});
    // The AP 5 under the player's gap is expected to vanish: 4 and 6 follow their ids to slots 1
    // and 2.
    set_ap(player, {4, 5, 6});
    action.battle_phase = PHASE_PLAYER_TURN_END;
    action.effect_kind = 1;
    action.selected_slot = 3;
    action.turn_count = 1;
    // The opponent moves first here, so its turn start in this same frame counts the turn: 1
    // becomes 2.
    action.opponent_moves_first = 1;
    effects.centre_sprite_lift = 30;
    // With no Trojan and no mana stone on either side, one frame goes from the turn end through
    // the opponent's mana count and turn start into thinking.
    run_frame();
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_THINK);
    EXPECT_EQ(effects.centre_sprite_lift, 0);
    EXPECT_EQ(action.turn_count, 2);
    EXPECT_EQ(action.selected_slot, NO_SLOT);
    EXPECT_EQ(action.effect_kind, 0);
    EXPECT_EQ(slots_of(player), (std::vector<int>{1, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ap_of(player), (std::vector<int>{4, 6, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The opponent's 3 moved up from slot 2 to slot 1.
    EXPECT_EQ(opponent.slots[0], 3);
}

TEST_F(BattleTest, OpponentTurnEndToPlayerInputInThreeFrames) {
    set_up_sides({1, 0, 2}, {0, 3});
    action.battle_phase = PHASE_OPPONENT_TURN_END;
    action.turn_count = 3;
    // The player moves first, so it is the player's turn start, two frames later, that raises
    // turn_count from 3 to 4.
    action.opponent_moves_first = 0;
    // The opponent's turn data and the nullify flags get non-zero values, so the clearing done at
    // the turn end and at the player's turn start can be seen.
    action.opponent_acted = 1;
    action.opponent_choice = 1;
    action.current_skill = 3;
    action.planned_amount = 6;
    action.hit_damage = 6;
    action.selected_slot = 4;
    action.effect_kind = 1;
    action.phase_timer = 7;
    opponent.nullified_element = 2;
    player.field_fire_nullified = 1;
    opponent.field_fire_nullified = 1;
    effects.centre_sprite_lift = 30;
    // Set to 0 so that the 340 expected at the player's turn start comes from that turn start.
    command_list.target_bar_x = 0;

    // Frame 1: the opponent's turn end resets the turn data, packs both sides and passes to the
    // player's mana count.
    run_frame();
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_MANA_COUNT);
    EXPECT_EQ(action.opponent_acted, 0);
    EXPECT_EQ(action.opponent_choice, NO_CHOICE);
    EXPECT_EQ(action.current_skill, 0);
    EXPECT_EQ(action.selected_slot, NO_SLOT);
    EXPECT_EQ(action.planned_amount, 0);
    EXPECT_EQ(action.hit_damage, 0);
    EXPECT_EQ(action.effect_kind, 0);
    EXPECT_EQ(slots_of(opponent)[0], 3);
    // The player's gap closed as well: 2 moved from slot 3 to slot 2.
    EXPECT_EQ(slots_of(player)[1], 2);
    // the swap view was refreshed before the opponent's turn end closed the gaps
    EXPECT_EQ(command_list.swap_view[1], 0);
    EXPECT_EQ(command_list.swap_view[2], 2);

    // Frame 2: with no mana stone, the count falls through to the player's turn start, which
    // clears the nullify flags and the timers and counts the turn.
    run_frame();
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_USABLE_CHECK);
    EXPECT_EQ(action.turn_count, 4);
    EXPECT_EQ(opponent.nullified_element, 0);
    EXPECT_EQ(player.field_fire_nullified, 0);
    EXPECT_EQ(opponent.field_fire_nullified, 0);
    EXPECT_EQ(effects.centre_sprite_lift, 0);
    EXPECT_EQ(action.phase_timer, 0);
    EXPECT_EQ(command_list.target_bar_x, 340);

    // Frame 3: the check hands over to input. Unlike the opening turn, selected_slot stays NO_SLOT
    // here.
    run_frame();
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_INPUT);
    EXPECT_EQ(action.selected_slot, NO_SLOT);
}

TEST_F(BattleTest, TurnCountGrowsOnlyAtTheFirstMoverTurnStart) {
    set_up_sides({1}, {1});
    action.opponent_moves_first = 0;
    action.turn_count = 1;
    action.battle_phase = PHASE_PLAYER_TURN_END;
    // Turn end, mana count and turn start all run in this one frame, and turn_count stays 1
    // because the opponent is not the first mover.
    run_frame();  // 30 .. 33: the opponent's turn start does not count
    EXPECT_EQ(action.turn_count, 1);
    // The phase is set directly to skip the opponent's thinking. Two frames then reach the
    // player's turn start, which counts: 1 becomes 2.
    action.battle_phase = PHASE_OPPONENT_TURN_END;
    run_frames(2);
    EXPECT_EQ(action.turn_count, 2);
}

TEST_F(BattleTest, AttackDoneWaitHandsOverInItsSixthFrame) {
    set_up_sides({1}, {1});
    action.battle_phase = PHASE_PLAYER_ATTACK_DONE;
    action.phase_timer = 0;
    // In frames 1 to 5, phase_timer counts 1 to 5 and the phase holds.
    run_frames(5);
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_ATTACK_DONE);
    EXPECT_EQ(action.phase_timer, 5);
    run_frame();
    // 30 to 33 run on in the same frame, and the opponent's first thinking frame counts from 0
    EXPECT_EQ(action.phase_timer, 1);
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_THINK);
}

// A 45 hit replaces the wait 888 with the purge wait.
TEST_F(BattleTest, PurgeSkipsTheAttackDoneWait) {
    // The player holds 45 in slot 1 next to a 4 in slot 2; the opponent holds one id.
    set_up_sides({45, 4}, {10});
    action.battle_phase = PHASE_PLAYER_ATTACK_DONE;
    action.electric_purge = PURGE_BY_PLAYER;
    run_frame();
    EXPECT_EQ(action.battle_phase, PHASE_PURGE_WAIT_PLAYER);
    EXPECT_EQ(action.phase_timer, 1);
    // In the same frame, the player's slot 2 is expected to be emptied.
    EXPECT_EQ(player.slots[1], 0);
}

// Each Trojan or mana-stone walk adds 30 frames to the hand-over between the two sides.
struct HandOverCase {
    // The hand-over's starting phase, and the phase whose first frame ends the count.
    int from_phase, to_phase;
    bool player_trojan, player_mana, opponent_trojan, opponent_mana;
    // The value frames_until_phase returns: the frames run, including the one that reaches
    // to_phase.
    int frames;
};

void PrintTo(const HandOverCase& c, std::ostream* os) {
    *os << "from " << c.from_phase << " trojans " << c.player_trojan << c.opponent_trojan << " mana "
        << c.player_mana << c.opponent_mana;
}

class HandOverTest : public BattleTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(HandOverTest, FramesFromTurnEndToTheNextSideChoosing) {
    const HandOverCase& c = GetParam();
    // Slot 1 is a Trojan (36) or a plain 1, slot 2 is a mana stone (33) or a plain 2, and slot 3
    // keeps every side non-empty.
    set_up_sides({c.player_trojan ? 36 : 1, c.player_mana ? 33 : 2, 3},
                 {c.opponent_trojan ? 36 : 1, c.opponent_mana ? 33 : 2, 3});
    action.battle_phase = c.from_phase;
    EXPECT_EQ(frames_until_phase(c.to_phase), c.frames);
}

// Only the walks on the path add frames. From the player's turn end, these are the player's Trojan
// and the opponent's mana stone: 1 + 30 + 30 = 61. From the opponent's turn end, they are the
// opponent's Trojan and the player's mana stone: 3 + 30 + 30 = 63. The other side's walks of the
// same kind add nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandOverTest,
    ::testing::Values(
        HandOverCase{PHASE_PLAYER_TURN_END, PHASE_OPPONENT_THINK, false, false, false, false, 1},
        HandOverCase{PHASE_PLAYER_TURN_END, PHASE_OPPONENT_THINK, true, false, false, false, 31},
        HandOverCase{PHASE_PLAYER_TURN_END, PHASE_OPPONENT_THINK, false, false, false, true, 31},
        HandOverCase{PHASE_PLAYER_TURN_END, PHASE_OPPONENT_THINK, true, true, true, true, 61},
        HandOverCase{PHASE_OPPONENT_TURN_END, PHASE_PLAYER_INPUT, false, false, false, false, 3},
        HandOverCase{PHASE_OPPONENT_TURN_END, PHASE_PLAYER_INPUT, false, false, true, false, 33},
        HandOverCase{PHASE_OPPONENT_TURN_END, PHASE_PLAYER_INPUT, false, true, false, false, 33},
        HandOverCase{PHASE_OPPONENT_TURN_END, PHASE_PLAYER_INPUT, true, true, true, true, 63}));

// --- the Trojan horse ---

class WalkTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        battle_test::load_stand_in_sounds();
        // Each of the d_tile_count tiles is a 100x100 image of its own colour, so a draw call's
        // handle tells which tile was drawn.
        battle_test::make_stand_in_sheet(d_tiles, d_tile_count, 100);
    }

    // The d.bmp tile drawn by op in the last frame, and where; tile -1 when there was none.
    struct Drawn {
        int tile = -1;
        int x = 0, y = 0;
        // The number of matching calls; tile, x and y hold the last match.
        int count = 0;
    };
    // Looks only at draw calls recorded since the last KitTestClearDrawCalls, which
    // run_recorded_frame does before each frame.
    static Drawn d_draw(const char* op) {
        Drawn d;
        for (const KitDrawCall& c : KitTestDrawCalls()) {
            if (c.op != op) continue;
            for (int k = 0; k < d_tile_count; ++k) {
                // A negative handle never matches, even if a tile's handle holds that same value.
                if (d_tiles[k] == c.handle && c.handle >= 0) {
                    d.tile = k;
                    d.x = c.x;
                    d.y = c.y;
                    ++d.count;
                }
            }
        }
        return d;
    }
    // Clearing first limits d_draw to this one frame's calls.
    static void run_recorded_frame() {
        KitTestClearDrawCalls();
        run_frame();
    }
};

struct TrojanCase {
    std::vector<int> player_slots;
    // The life the Trojan's holder is expected to lose at the hit.
    int damage;
};

void PrintTo(const TrojanCase& c, std::ostream* os) { *os << "player " << battle_test::join(c.player_slots); }

class PlayerTrojanTest : public WalkTest, public ::testing::WithParamInterface<TrojanCase> {};

TEST_P(PlayerTrojanTest, WalksThirtyFramesThenHurtsItsHolderOnce) {
    // The opponent holds 54, so the hit is expected to set the opponent's snake heart counting.
    set_up_sides(GetParam().player_slots, {54, 1});
    action.battle_phase = PHASE_PLAYER_TURN_END;
    for (int frame = 1; frame <= 29; ++frame) {
        run_recorded_frame();
        ASSERT_EQ(action.battle_phase, PHASE_PLAYER_TROJAN) << frame;
        // The figure advances 2 per frame from 1: frame 1 is at 3, and frame 29 is at 59.
        ASSERT_EQ(effects.trojan_figure_x, 1 + 2 * frame);
        const Drawn d = d_draw("DrawImage");
        ASSERT_EQ(d.count, 1);
        // The image is drawn 70 to the left of the figure's x: in frame 1, that is 3 - 70 = -67.
        EXPECT_EQ(d.x, effects.trojan_figure_x - 70);
        EXPECT_EQ(d.y, 140);
        EXPECT_TRUE(d.tile == 6 || d.tile == 16);
    }
    EXPECT_EQ(player.life, 100);
    // Frame 30 is the hit.
    run_recorded_frame();
    EXPECT_EQ(player.life, 100 - GetParam().damage);
    EXPECT_EQ(effects.trojan_popup_value, GetParam().damage);
    EXPECT_EQ(effects.trojan_popup_x, player_x);
    // The popup starts at the holder's position; by the end of the frame it has risen by 1.
    EXPECT_EQ(effects.trojan_popup_y, player_y - 1);  // placed at the figure, risen by this frame's overlays
    EXPECT_EQ(effects.hit_spark_x, player_x);
    EXPECT_EQ(effects.hit_spark_y, player_y);
    EXPECT_EQ(effects.trojan_figure_x, 0);
    EXPECT_EQ(opponent.snake_heart, SNAKE_COUNTING);  // counted from the next frame on
    EXPECT_EQ(battle_test::sound_starts("smoke00.wav"), 1);
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_TROJAN);
    // the exit walk starts in the frame of the hit
    EXPECT_EQ(effects.trojan_exit_x, -4);

    // The next frame hands over to the opponent. The exit figure is still drawn, with tile 6 at
    // -4.
    run_recorded_frame();
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_THINK);
    const Drawn exit = d_draw("DrawImage");
    EXPECT_EQ(exit.tile, 6);
    EXPECT_EQ(exit.x, -4);
    EXPECT_EQ(player.life, 100 - GetParam().damage);
}

// Three Trojans still cost 3, so the holder is hit once in total. With 50 in a slot, the damage is
// 7.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerTrojanTest,
                         ::testing::Values(TrojanCase{{36, 1}, 3}, TrojanCase{{36, 36, 36, 1}, 3},
                                           TrojanCase{{36, 50, 1}, 7}));

TEST_F(WalkTest, PlayerExitWalkRunsOnUntilTheFigureIsOffTheScreen) {
    // A negative exit_x is a player exit walk already in progress; the phase is set to
    // PHASE_OPPONENT_THINK for the rest of the frame.
    effects.trojan_exit_x = -1;
    action.battle_phase = PHASE_OPPONENT_THINK;
    int frames = 0;
    while (effects.trojan_exit_x != 0 && frames < 100) {
        run_recorded_frame();
        ++frames;
    }
    // Steps of 3 from -1 to -97 make 33 frames, after which exit_x is 0.
    EXPECT_EQ(frames, 33);  // drawn at -1, -4, ..., -97
    run_recorded_frame();
    EXPECT_EQ(d_draw("DrawImage").count, 0);
}

TEST_F(WalkTest, OpponentTrojanWalksMirroredAndItsExitHidesTheSpark) {
    // The player holds 54, so it is the player's snake heart that the opponent's Trojan arms.
    set_up_sides({54, 1}, {36, 36, 1});
    action.battle_phase = PHASE_OPPONENT_TURN_END;
    for (int frame = 1; frame <= 29; ++frame) {
        run_recorded_frame();
        ASSERT_EQ(action.battle_phase, PHASE_OPPONENT_TROJAN);
        const Drawn d = d_draw("DrawImageMirrored");
        ASSERT_EQ(d.count, 1);
        // The mirrored walk is drawn 580 right of the figure's x.
        EXPECT_EQ(d.x, effects.trojan_figure_x + 580);
        EXPECT_EQ(d.y, 140);
    }
    run_recorded_frame();
    // 100 minus the base Trojan damage of 3.
    EXPECT_EQ(opponent.life, 97);
    EXPECT_EQ(player.snake_heart, SNAKE_COUNTING);
    EXPECT_EQ(effects.hit_spark_x, opponent_x);
    EXPECT_EQ(effects.hit_spark_y, opponent_y);
    EXPECT_EQ(effects.trojan_popup_x, opponent_x);
    EXPECT_EQ(effects.trojan_popup_y, opponent_y - 1);
    EXPECT_EQ(effects.trojan_popup_value, 3);
    EXPECT_EQ(battle_test::sound_starts("smoke00.wav"), 1);
    // The opponent's exit walk starts at +4, on the other side of 0 from the player's.
    EXPECT_EQ(effects.trojan_exit_x, 4);
    run_recorded_frame();
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_MANA_COUNT);
    const Drawn exit = d_draw("DrawImageMirrored");
    EXPECT_EQ(exit.tile, 6);
    // The mirrored exit is drawn at exit_x + 520.
    EXPECT_EQ(exit.x, 4 + 520);
    int frames = 2;  // exit steps so far, counting the hit frame
    while (effects.trojan_exit_x != 0 && frames < 100) {
        run_frame();
        ++frames;
    }
    // The loop counts frames until exit_x returns to 0, up to a cap of 100; the walk lasts 20
    // frames counting the hit frame.
    EXPECT_EQ(frames, 20);
    // When the opponent's exit ends, the spark is moved to -500.
    EXPECT_EQ(effects.hit_spark_x, -500);
}

// The other side's 54 counts from the frame after the Trojan's hit, so it heals in the 14th.
TEST_F(WalkTest, TrojanHitArmsTheOtherSidesSnakeHeartFromTheNextFrame) {
    set_up_sides({36, 1}, {54, 1});
    opponent.life = 50;
    action.battle_phase = PHASE_PLAYER_TURN_END;
    // 29 walking frames and the hit frame; the player holds 36, so it loses 3.
    run_frames(30);
    ASSERT_EQ(player.life, 97);
    // The opponent's 54 does not heal in the 13 frames after the hit.
    run_frames(13);
    EXPECT_EQ(opponent.life, 50);
    // The 14th frame heals 1 and returns the snake heart to idle.
    run_frame();
    EXPECT_EQ(opponent.life, 51);
    EXPECT_EQ(opponent.snake_heart, SNAKE_IDLE);
}

TEST_F(WalkTest, TrojanDamageCanFellItsHolder) {
    set_up_sides({36, 1}, {1});
    // Life 2 against damage 3; only life below 1 is asserted, not an exact value.
    player.life = 2;
    action.battle_phase = PHASE_PLAYER_TURN_END;
    run_frames(30);
    EXPECT_LT(player.life, 1);
}

// Each side's Trojan hurts by its own holder's 50, not by the other side's.
TEST_F(WalkTest, TrojanDamageFollowsTheHoldersSevenStars) {
    struct Case {
        std::vector<int> player_slots, opponent_slots;
        int phase;
        int player_life, opponent_life;
    };
    // The base damage is 3, and 7 when the Trojan's holder has 50 too. An opponent's 50 leaves the
    // player's Trojan at 3.
    const Case cases[] = {
        {{36, 1}, {50, 1}, PHASE_PLAYER_TURN_END, 97, 100},
        {{50, 1}, {36, 1}, PHASE_OPPONENT_TURN_END, 100, 97},
        {{1}, {36, 50, 1}, PHASE_OPPONENT_TURN_END, 100, 93},
    };
    for (const Case& c : cases) {
        // set_up_sides restores lives to 100 and the phase fields for every case; the phase is
        // then overwritten.
        set_up_sides(c.player_slots, c.opponent_slots);
        action.battle_phase = c.phase;
        run_frames(30);
        EXPECT_EQ(player.life, c.player_life) << "phase " << c.phase;
        EXPECT_EQ(opponent.life, c.opponent_life) << "phase " << c.phase;
    }
}

// --- the mana stone ---

TEST_F(WalkTest, PlayerManaStonesHealTheirCountAtTheEndOfTheWalk) {
    // Two 33s, so the heal at the end of the walk is 2: life 50 becomes 52.
    set_up_sides({33, 1, 33}, {1});
    player.life = 50;
    action.battle_phase = PHASE_PLAYER_MANA_COUNT;
    action.turn_count = 2;
    // The nullify flags are set so that the heal frame can be seen clearing them.
    opponent.nullified_element = 3;
    player.field_fire_nullified = 1;
    opponent.field_fire_nullified = 1;
    for (int frame = 1; frame <= 29; ++frame) {
        run_recorded_frame();
        ASSERT_EQ(action.battle_phase, PHASE_PLAYER_MANA_HEAL);
        const Drawn d = d_draw("DrawImage");
        ASSERT_EQ(d.count, 1);
        EXPECT_EQ(d.x, effects.mana_figure_x - 70);
        EXPECT_TRUE(d.tile == 7 || d.tile == 17);
    }
    EXPECT_EQ(effects.mana_count, 2);
    // Frame 30 is the heal.
    run_recorded_frame();
    EXPECT_EQ(player.life, 52);
    EXPECT_EQ(action.heal_popup_value, 2);
    EXPECT_EQ(effects.heal_popup_x, player_x);
    EXPECT_EQ(effects.heal_popup_y, player_y - 1);
    EXPECT_EQ(effects.mana_count, 0);
    EXPECT_EQ(opponent.nullified_element, 0);
    EXPECT_EQ(player.field_fire_nullified, 0);
    EXPECT_EQ(opponent.field_fire_nullified, 0);
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), 1);
    // The heal frame does not count the turn; the next frame's turn start does, taking it from 2
    // to 3.
    EXPECT_EQ(action.turn_count, 2);
    run_frame();
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_USABLE_CHECK);
    EXPECT_EQ(action.turn_count, 3);
    run_frame();
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_INPUT);
}

TEST_F(WalkTest, OpponentManaStoneWalksMirroredThenTheOpponentThinks) {
    set_up_sides({1}, {33});
    opponent.life = 40;
    action.battle_phase = PHASE_OPPONENT_MANA_COUNT;
    effects.mana_figure_x = 5;  // whatever the last walk left is reset at the count
    // The first frame of the count already moves and draws the figure: it starts from the reset,
    // not from 5, and is drawn at -3 + 580.
    run_recorded_frame();
    const Drawn d = d_draw("DrawImageMirrored");
    EXPECT_EQ(d.x, -3 + 580);
    EXPECT_EQ(d.y, 140);
    // The one recorded frame plus the frames to reach thinking make 31 in total: 30 walk frames,
    // with the thinking phase reached in the last one.
    const int frames = 1 + frames_until_phase(PHASE_OPPONENT_THINK);
    EXPECT_EQ(frames, 31);
    EXPECT_EQ(opponent.life, 41);
    EXPECT_EQ(action.heal_popup_value, 1);
    EXPECT_EQ(effects.heal_popup_x, opponent_x);
    EXPECT_EQ(effects.heal_popup_y, opponent_y - 2);  // risen in the frame of the heal and the next
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), 1);
    // After the heal, the opponent's mana exit walk has started, on the positive side.
    EXPECT_GE(effects.mana_exit_x, 1);
}

TEST_F(WalkTest, NewOpponentExitWalkReplacesThePlayerOne) {
    set_up_sides({1}, {36});
    // A player exit walk is still in progress at -40.
    effects.trojan_exit_x = -40;
    action.battle_phase = PHASE_OPPONENT_TURN_END;
    run_frames(30);
    // After the opponent's Trojan hits, exit_x is +4, so the player's walk is replaced rather than
    // finished.
    EXPECT_EQ(effects.trojan_exit_x, 4);
}

// --- the figures' tiles ---

struct WalkTileCase {
    const char* walk;
    std::vector<int> player_slots, opponent_slots;
    int phase;
    // Starting exit walks: 0 is none, negative is the player's and positive is the opponent's.
    int trojan_exit_x, mana_exit_x;
    // The draw operation to filter on: mirrored calls belong to the opponent.
    const char* op;
    // Every distinct tile seen; a walk that alternates shows both of its tiles.
    std::vector<int> tiles;  // every d.bmp tile drawn over four frames, in ascending order
};

void PrintTo(const WalkTileCase& c, std::ostream* os) { *os << c.walk; }

class WalkTileTest : public WalkTest, public ::testing::WithParamInterface<WalkTileCase> {};

// Walking in, both figures alternate their two tiles; walking out, the Trojan keeps tile 6 and the
// mana stone goes on alternating.
TEST_P(WalkTileTest, TilesOverFourFrames) {
    const WalkTileCase& c = GetParam();
    set_up_sides(c.player_slots, c.opponent_slots);
    action.battle_phase = c.phase;
    effects.trojan_exit_x = c.trojan_exit_x;
    effects.mana_exit_x = c.mana_exit_x;
    std::vector<int> seen;
    // Four frames are enough to see both tiles of a walk that alternates.
    for (int frame = 0; frame < 4; ++frame) {
        run_recorded_frame();
        for (const KitDrawCall& call : KitTestDrawCalls()) {
            if (call.op != c.op || call.handle < 0) continue;
            for (int k = 0; k < d_tile_count; ++k)
                if (d_tiles[k] == call.handle) seen.push_back(k);
        }
    }
    // Sorting and removing duplicates make the comparison independent of order and frame count.
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen, c.tiles);
}

// The "out" cases start in PHASE_OPPONENT_THINK with only the exit position set, so no in-walk can
// add tiles.
INSTANTIATE_TEST_SUITE_P(
    Walks, WalkTileTest,
    ::testing::Values(
        WalkTileCase{"player Trojan in", {36, 1}, {1}, PHASE_PLAYER_TURN_END, 0, 0, "DrawImage", {6, 16}},
        WalkTileCase{"opponent Trojan in", {1}, {36, 1}, PHASE_OPPONENT_TURN_END, 0, 0, "DrawImageMirrored", {6, 16}},
        WalkTileCase{"player mana in", {33, 1}, {1}, PHASE_PLAYER_MANA_COUNT, 0, 0, "DrawImage", {7, 17}},
        WalkTileCase{"opponent mana in", {1}, {33, 1}, PHASE_OPPONENT_MANA_COUNT, 0, 0, "DrawImageMirrored", {7, 17}},
        WalkTileCase{"player Trojan out", {1}, {1}, PHASE_OPPONENT_THINK, -1, 0, "DrawImage", {6}},
        WalkTileCase{"opponent Trojan out", {1}, {1}, PHASE_OPPONENT_THINK, 1, 0, "DrawImageMirrored", {6}},
        WalkTileCase{"player mana out", {1}, {1}, PHASE_OPPONENT_THINK, 0, -1, "DrawImage", {7, 17}},
        WalkTileCase{"opponent mana out", {1}, {1}, PHASE_OPPONENT_THINK, 0, 1, "DrawImageMirrored", {7, 17}}));

// --- the screen the player chooses on ---

// The whole battle frame on the built pictures: the turn handed over from the opponent, a mana
// stone walked in, and the player holding the button on row 3 (skill 28, which shows the target
// column). The picture is kept for looking at.
TEST_F(BattleTest, PlayerInputScreen) {
    // Builds the assets with make_assets if they are not there yet, then loads them.
    ASSERT_TRUE(battle_test::load_built_assets()) << "the built pictures and sounds could not be made or loaded";
    text_colour = MakeColor(255, 255, 255);
    blue_colour = MakeColor(45, 135, 255);
    SetDefaultFontSize(12);
    SetDefaultFontWeight(4);
    stage_map.current_stage = 3;
    // The player has a gap at slot 7 and a 36 at slot 10. The opponent has neither 36 nor 33, so
    // only the player's mana stone lengthens the hand-over.
    set_up_sides({1, 2, 28, 33, 18, 45, 0, 4, 9, 36}, {3, 5, 7, 10, 12, 20, 31, 44, 50, 61});
    set_ap(player, {9, 0, 9, 9, 9, 12, 9, 3, 9, 9});
    player.life = 87;
    opponent.life = 64;
    action.turn_count = 11;
    action.battle_phase = PHASE_OPPONENT_TURN_END;
    // The mouse is held at x 60 inside row 3: two row heights below the list top, plus 5.
    KitTestSetInput(60, list_top_y + 2 * list_row_h + 5, MOUSE_LEFT);

    // 3 base frames plus 30 for the player's one mana stone; as in HandOverTest, the player's
    // Trojan does not count on this hand-over.
    ASSERT_EQ(frames_until_phase(PHASE_PLAYER_INPUT), 33);
    EXPECT_EQ(action.turn_count, 12);
    // 87 + 1 for the single 33.
    EXPECT_EQ(player.life, 88);  // the mana stone
    // Three more frames in input for the held button to select row 3.
    run_frames(3);
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_INPUT);
    EXPECT_EQ(action.selected_slot, 3);
    EXPECT_EQ(action.current_skill, 28);
    EXPECT_EQ(action.effect_kind, EFFECT_PICK_TARGET);
    // the slot-7 gap was closed at the opponent's turn end
    EXPECT_EQ(slots_of(player), (std::vector<int>{1, 2, 28, 33, 18, 45, 4, 9, 36, 0}));

    const std::string dir = std::string(BIN_DIR) + "/../screenshots";
    // mkdir's result is not checked, so a folder that already exists is reused.
    mkdir(dir.c_str(), 0755);
    EXPECT_TRUE(KitTestWritePng((dir + "/battle_player_input.png").c_str()));
}
