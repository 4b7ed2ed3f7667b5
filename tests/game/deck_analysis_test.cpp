// The deck analysis: element counts and the holder flags and counts the opponent's choice reads.
#include "battle_test_util.h"
#include "battle_update.h"

using battle_test::deal;
using battle_test::set_ap;

namespace {

// Copies the side's element_count array into a vector so EXPECT_EQ can compare all
// ELEMENT_COUNT_LEN entries at once and print both arrays on failure; the expectations below
// assume nine entries.
std::vector<int> counts(const Side& s) {
    return std::vector<int>(s.element_count, s.element_count + ELEMENT_COUNT_LEN);
}

}  // namespace

TEST_F(BattleTest, ElementCountsFollowTheSetsInTheirOwnOrder) {
    //                fire      electric dark wind light ice physical magic  none of them
    set_up_sides({2, 57, 44, 4, 52, 11, 1, 45, 41, 13}, {48, 55, 56, 53, 27, 3, 9, 46, 62, 64});
    analyse_decks();
    // [0] fire, [1] electric, [2] dark, [3] wind, [4] light, [5] nothing, [6] ice, [7] physical, [8] magic
    EXPECT_EQ(counts(player), (std::vector<int>{3, 2, 1, 1, 1, 0, 1, 1, 0}));
    // The opponent's deck has only ice, physical and magic cards, so every other index stays 0;
    // index 5 stays 0 on both sides.
    EXPECT_EQ(counts(opponent), (std::vector<int>{0, 0, 0, 0, 0, 0, 2, 2, 3}));

    // Emptying the player's deck and analysing again must give all zeros, so each analyse_decks
    // call recounts from scratch instead of adding to the previous totals.
    deal(player, {});
    analyse_decks();
    EXPECT_EQ(counts(player), (std::vector<int>(9, 0)));
}

// The counted slots need not be contiguous: zero marks an empty slot wherever it sits, so the
// alternating deck {1,0,3,0,...} gives 5, not the length of a leading run.
TEST_F(BattleTest, FilledSlotCountIsTheNumberOfFilledPlayerSlots) {
    for (const auto& [deck, filled] :
         std::vector<std::pair<std::vector<int>, int>>{{{}, 0},
                                                       {{0, 0, 5}, 1},
                                                       {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10},
                                                       {{1, 0, 3, 0, 5, 0, 7, 0, 9, 0}, 5}}) {
        // Slots past the end of the listed deck are cleared to 0, so values left over from the
        // previous case cannot leak into this one.
        for (int i = 0; i < SLOT_COUNT; ++i) player.slots[i] = i < (int)deck.size() ? deck[i] : 0;
        analyse_decks();
        EXPECT_EQ(analysis.filled_slot_count, filled);
    }
}

// --- the first and last slots ---

struct EndSlotCase {
    // The three inputs are the player's first slot, the player's tenth slot and the opponent's
    // tenth slot; every other slot is dealt as 0.
    int player_first, player_last, opponent_last;
    // This flag only chooses the opponent's first slot, 38 when true and 1 when false.
    bool opponent_judgement;
    // These are the expected values of the four analysis fields, checked in this order.
    int first_dark, first_fire, dark_side, judgement;
};

void PrintTo(const EndSlotCase& c, std::ostream* os) {
    *os << "first " << c.player_first << " tenth " << c.player_last << " opponent tenth " << c.opponent_last;
}

class EndSlotTest : public BattleTest, public ::testing::WithParamInterface<EndSlotCase> {};

TEST_P(EndSlotTest, FirstAndTenthSlotFlags) {
    const EndSlotCase& c = GetParam();
    deal(player, {c.player_first, 0, 0, 0, 0, 0, 0, 0, 0, c.player_last});
    // The opponent's first slot is filled with either 38 or 1, so the judgement expectation
    // depends on it together with the opponent's tenth slot.
    deal(opponent, {c.opponent_judgement ? 38 : 1, 0, 0, 0, 0, 0, 0, 0, 0, c.opponent_last});
    analyse_decks();
    EXPECT_EQ(analysis.first_slot_dark, c.first_dark);
    EXPECT_EQ(analysis.first_slot_fire, c.first_fire);
    EXPECT_EQ(analysis.slot10_dark_side, c.dark_side);
    EXPECT_EQ(analysis.judgement_vs_dark10, c.judgement);
}

// dark_side is 1 when the player's tenth slot decides, 2 when the opponent's does, and 0 when
// neither does. For example, {0,0,36,true} gives 2 and judgement 1, while {0,0,11,false} gives 2
// and judgement 0. {0,39,39,true} shows that 39 in both tenth slots sets nothing.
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
    // The expected values of the opponent's bubble flag, bubble count, fireblast count and
    // combined bubble-and-blast flag.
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

// In these cases 3 counts as a bubble and 44 as a fireblast. {44,44} counts two blasts but sets
// neither the bubble flag nor the combined one. The case with 3 in the tenth slot shows that the
// last slot is scanned too.
INSTANTIATE_TEST_SUITE_P(Cases, BubbleTest,
                         ::testing::Values(BubbleCase{{3, 1, 3}, 1, 2, 0, 0},
                                           BubbleCase{{3, 44, 3}, 1, 2, 1, 1},
                                           BubbleCase{{44, 0, 0, 0, 0, 0, 0, 0, 0, 3}, 1, 1, 1, 1},
                                           BubbleCase{{44, 44}, 0, 0, 2, 0}, BubbleCase{{}, 0, 0, 0, 0}));

// The combined flag is recomputed on every call rather than latched: removing the 44 and analysing
// again clears it.
TEST_F(BattleTest, BubbleAndBlastFallsBackOnceEitherSkillIsGone) {
    set_up_sides({}, {3, 44});
    analyse_decks();
    EXPECT_EQ(analysis.opponent_bubble_and_blast, 1);
    opponent.slots[1] = 0;
    analyse_decks();
    EXPECT_EQ(analysis.opponent_bubble_and_blast, 0);
}

// --- holders and counts ---

TEST_F(BattleTest, HolderFlagsAndCounts) {
    set_up_sides({7, 12, 8, 8, 61, 46, 4, 4, 50, 1}, {45, 64, 36, 1, 6, 26, 6, 4, 46, 50});
    // The player's AP is set slot by slot after dealing, so the high-AP count can separate two
    // copies of 4 by AP alone, at 8 and at 12.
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
    // has_seven_stars is written into each Side rather than into the analysis, yet analyse_decks
    // still recomputes it for both sides.
    EXPECT_EQ(player.has_seven_stars, 1);
    EXPECT_EQ(opponent.has_seven_stars, 1);

    // Replacing both decks with a single card must bring every flag and count back to zero, so
    // each field is reset before the scan and none keeps its value from the last call.
    deal(player, {1});
    deal(opponent, {2});
    analyse_decks();
    EXPECT_EQ(a.player_has_moonlight + a.player_has_tempest + a.player_has_meteor + a.player_meteor_count +
                  a.player_has_lifeline_ai + a.opponent_has_flashbeat + a.opponent_has_salvage +
                  a.opponent_has_trojan + a.opponent_ap_attack_count + a.player_high_ap_count +
                  player.has_seven_stars + opponent.has_seven_stars,
              0);
}

// --- AP held at 9, and what is read before ---

TEST_F(BattleTest, AutoAbilitiesThatNullifyAreHeldAtNineTheOthersKeepTheirAp) {
    // The first nine cards have their AP forced to 9 on both sides, while 33 keeps its AP of 2 and
    // is left out of player_auto_count.
    const std::vector<int> deck = {17, 18, 19, 20, 21, 22, 23, 36, 63, 33};
    for (int i = 0; i < SLOT_COUNT; ++i) {
        player.slots[i] = opponent.slots[i] = deck[i];
        player.ap[i] = opponent.ap[i] = 2;
    }
    analyse_decks();
    EXPECT_EQ(ap_of(player), (std::vector<int>{9, 9, 9, 9, 9, 9, 9, 9, 9, 2}));
    EXPECT_EQ(ap_of(opponent), (std::vector<int>{9, 9, 9, 9, 9, 9, 9, 9, 9, 2}));
    EXPECT_EQ(analysis.player_auto_count, 9);

    // The player's new cards keep the AP they were given, even 0 and 18, and the auto count drops
    // to 0.
    deal(player, {50, 54, 61, 33});
    set_ap(player, {18, 0, 4, 1});
    analyse_decks();
    EXPECT_EQ(ap_of(player)[0], 18);
    EXPECT_EQ(ap_of(player)[1], 0);
    EXPECT_EQ(ap_of(player)[2], 4);
    EXPECT_EQ(analysis.player_auto_count, 0);
}

// Slots with AP above 15 are summed whatever the card, even the empty slot holding 40, and 15
// itself is left out. The sum is taken before slot 0's AP is forced to 9, so the first call gives
// 74 and the second, with that AP now 9, gives 56.
TEST_F(BattleTest, BigApSumCountsEveryHighSlotOnceBeforeItIsForcedBack) {
    set_up_sides({18, 1, 0, 6}, {});
    set_ap(player, {18, 16, 40, 15});  // a doubled 18, a raised 1, an empty slot with AP, 15
    analyse_decks();
    EXPECT_EQ(analysis.player_big_ap_sum, 18 + 16 + 40);
    EXPECT_EQ(player.ap[0], 9);
    analyse_decks();
    EXPECT_EQ(analysis.player_big_ap_sum, 16 + 40);
}

// --- nullified elements ---

struct NullifyCase {
    std::vector<int> player_slots;
    std::vector<int> opponent_slots;
    // These are the expected counts of the opponent's distinct elements that no player nullifier
    // covers, and of those that one does.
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

// Elements are counted once each, whatever the number of cards. In {19,63} against {48,1}, one
// element is nullified and one is not, and the nullifier whose element is absent adds to neither
// count. The single pairs at the end match each nullifier to the one card whose element it covers.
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
    set_up_sides({}, {1, 4, 46, 0, 2, 3, 18, 5});
    set_ap(opponent, {1, 0, 1, 0, 2, 0, 0, 9});
    analyse_decks();
    // the 1 at AP 1 and the 3 at AP 0; the 18 is put back to 9 first
    EXPECT_EQ(analysis.opponent_low_ap_count, 2);
}
