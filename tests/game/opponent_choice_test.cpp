// The opponent's command choice: the score of every skill, the rules common to all rows, the
// pick with its tie rule, the pass, the seals, the boost score of 28 and the thinking frames.
#include "ai_state.h"
#include "battle_test_util.h"
#include "battle_update.h"
#include "opponent_choice.h"

using battle_test::deal;
using battle_test::set_ap;

namespace {

// The deck analysis as the battle frame leaves it for the choice; the low-AP counts of the
// player come from the previous frame's cap_ap.
void analyse() {
    // cap_ap runs first, in the battle frame's order, so the holder scan and the deck analysis
    // read AP that has already been capped. The cases that give a row AP 30 still score 30, so the
    // cap leaves such values as they are.
    cap_ap();
    // RowScore calls analyse() only after its arrange step, so the scan sees the slots, lives and
    // AP that the case arranged, not the bare deal.
    scan_holders();
    // The analysis runs last, just before score_opponent_row, which reads what these three calls
    // leave behind.
    analyse_decks();
}

// The opponent thinks its last frame in the next battle frame.
void about_to_decide() {
    // Setting the phase directly skips the opponent's mana-count phases, so none of their work
    // runs before the decision.
    action.battle_phase = PHASE_OPPONENT_THINK;
    // The next run_frame ticks the timer from 50 to 51, which is the frame on which the opponent
    // decides (see ThinksFiftyOneFramesFromTheOpponentsTurnStart). With a lower value the choice
    // would still be NO_CHOICE after one run_frame.
    action.phase_timer = 50;
}

}  // namespace

// --- the score table ---

// Opponent row 1 holds `skill` at AP 9, both sides have life 100 of 100, and nothing else is in
// play until `arrange` says so.
struct ScoreCase {
    // The skill id dealt to opponent row 1, index 0, which is the row score_opponent_row(0)
    // scores. An id of 0 leaves that row empty, and it scores 0.
    int skill;
    // A label only. PrintTo prints it after the id, so it names the case in gtest output and never
    // reaches the game.
    const char* state;
    // A plain function pointer, so every arrange lambda must capture nothing. It runs after the
    // deal and may deal the opponent again, replacing its rows while keeping the skill first, as
    // the {3, 44, 44} cases do.
    void (*arrange)();
    // The exact value score_opponent_row(0) must return. For example, skill 6 at the default AP 9
    // expects 8 (its AP less one), and skill 4 expects 18 (twice that AP).
    int score;
};

// gtest prints a parameter through this overload, so a failing case shows as "id: state" instead
// of raw bytes.
void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.skill << ": " << c.state; }

// The fixture supplies the starting state that the struct comment describes, and GetParam() hands
// each test its case.
class ScoreTest : public BattleTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoreTest, RowScore) {
    const ScoreCase& c = GetParam();
    // Dealing before arrange puts the skill on row 1 at AP 9. An arrange that deals the opponent
    // again overwrites this deal.
    deal(opponent, {c.skill});
    // The boost score is set before arrange and analyse, so a 28 beside an AP-powered skill scores
    // exactly 25, as the "beside a 6" case expects. The boost-score tests show that a decision can
    // drop this value to 0.
    ai.ai_ap_boost_score = 25;
    c.arrange();
    analyse();
    // Only the row's score is checked here. Picking between rows is tested by ChoiceTest.
    EXPECT_EQ(score_opponent_row(0), c.score);
}

// A named empty setup for cases that score the plain starting state. The field needs a real
// function, because RowScore calls it unconditionally.
void nothing() {}

// Neighbouring cases for one skill differ in a single condition to show which rule moves the
// score. Skill 31 scores 14 at lives 87 against 86 and 0 at 88. Skill 57 scores 16 at opponent
// life 83 and 2 at 84. Skill 46 at life 39, turn 5 scores 60 with AP 20 but 42 with AP 21. Many
// "player holds N" cases cut the score to 1, others to a small number. A held 50 can raise a score
// instead: skill 59 goes from 14 to 22.
INSTANTIATE_TEST_SUITE_P(
    Skills, ScoreTest,
    ::testing::Values(
        ScoreCase{0, "empty row", nothing, 0},
        ScoreCase{1, "its AP", [] { opponent.ap[0] = 30; }, 30},
        ScoreCase{1, "player holds 21, AP 30", [] { opponent.ap[0] = 30; deal(player, {21}); }, 3},
        ScoreCase{2, "five fire uses", [] { action.fire_uses = 5; }, 12},
        ScoreCase{2, "player holds 18", [] { action.fire_uses = 5; deal(player, {18}); }, 2},
        ScoreCase{3, "two blasts, player row 1 not fire", [] { deal(opponent, {3, 44, 44}); deal(player, {3}); }, 8},
        ScoreCase{3, "two blasts, player row 1 fire", [] { deal(opponent, {3, 44, 44}); deal(player, {57}); }, 18},
        ScoreCase{3, "player row 1 fire, holds 19", [] { deal(player, {2, 19}); }, 4},
        ScoreCase{4, "twice its AP", nothing, 18},
        ScoreCase{4, "player holds 50", [] { opponent.ap[0] = 3; deal(player, {50}); }, 21},
        ScoreCase{4, "player holds 50 and 20", [] { deal(player, {50, 20}); }, 2},
        ScoreCase{5, "the turn number", [] { action.turn_count = 7; }, 7},
        ScoreCase{5, "player holds 21", [] { action.turn_count = 7; deal(player, {21}); }, 1},
        ScoreCase{6, "AP less one", nothing, 8},
        ScoreCase{6, "AP 1", [] { opponent.ap[0] = 1; }, 0},
        ScoreCase{7, "no low-AP row", [] { deal(opponent, {7, 13}); }, 1},
        ScoreCase{7, "a low-AP row", [] { deal(opponent, {7, 13}); opponent.ap[1] = 1; }, 12},
        ScoreCase{7, "its own row at AP 1", [] { opponent.ap[0] = 1; }, 12},
        ScoreCase{7, "a 4 or 46 at low AP does not count", [] { deal(opponent, {7, 4, 46}); opponent.ap[1] = opponent.ap[2] = 0; }, 1},
        ScoreCase{7, "a low-AP row, life 15", [] { deal(opponent, {7, 13}); opponent.ap[1] = 1; opponent.life = 15; }, 1},
        ScoreCase{7, "a low-AP row, life 15, player holds 8", [] { deal(opponent, {7, 13}); opponent.ap[1] = 0; opponent.life = 15; deal(player, {8}); }, 20},
        ScoreCase{8, "player rows at AP 1 or 2", [] { deal(player, {13, 13, 13}); set_ap(player, {1, 2, 3}); }, 10},
        ScoreCase{8, "player holds 7", [] { deal(player, {13, 13, 7}); set_ap(player, {1, 2, 9}); }, 4},
        ScoreCase{8, "ten player rows at AP 2, player life 21", [] { deal(player, {13, 13, 13, 13, 13, 13, 13, 13, 13, 7}); set_ap(player, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}); player.life = 21; }, 24},
        ScoreCase{8, "ten player rows at AP 2, player life 20", [] { deal(player, {13, 13, 13, 13, 13, 13, 13, 13, 13, 13}); set_ap(player, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}); player.life = 20; }, 18},
        ScoreCase{8, "six player rows below AP 2", [] { deal(player, {13, 13, 13, 13, 13, 13}); set_ap(player, {0, 0, 0, 1, 1, 1}); }, 24},
        ScoreCase{8, "six player rows below AP 2, player holds 7", [] { deal(player, {13, 13, 13, 13, 13, 13, 7}); set_ap(player, {0, 0, 0, 0, 0, 0}); }, 4},
        ScoreCase{8, "player holds 18", [] { deal(player, {13, 13, 13, 13, 13, 13, 18}); set_ap(player, {0, 0, 0, 0, 0, 0}); }, 1},
        ScoreCase{8, "player row 1 fire, bubble and blast", [] { deal(player, {2, 18}); deal(opponent, {8, 3, 44}); }, 3},
        ScoreCase{9, "", nothing, 7},
        ScoreCase{9, "player holds 19", [] { deal(player, {19}); }, 1},
        ScoreCase{10, "", nothing, 8},
        ScoreCase{10, "player holds 20", [] { deal(player, {20}); }, 1},
        ScoreCase{11, "player life 37", [] { player.life = 37; }, 7},
        ScoreCase{11, "player life 100", nothing, 20},
        ScoreCase{11, "player holds 23", [] { deal(player, {23}); }, 1},
        ScoreCase{12, "", [] { deal(player, {17, 18, 19, 20, 21, 22, 23, 63}); }, 4},
        ScoreCase{13, "", nothing, 10},
        ScoreCase{13, "player holds 17", [] { deal(player, {17}); }, 2},
        ScoreCase{14, "three ice uses", [] { action.ice_uses = 3; }, 7},
        ScoreCase{14, "player holds 19", [] { action.ice_uses = 3; deal(player, {19}); }, 1},
        ScoreCase{15, "", nothing, 16},
        ScoreCase{15, "player holds 22", [] { deal(player, {22}); }, 1},
        ScoreCase{16, "damaged six times", [] { opponent.times_damaged = 6; }, 6},
        ScoreCase{16, "player holds 23", [] { opponent.times_damaged = 6; deal(player, {23}); }, 1},
        ScoreCase{17, "", nothing, 0}, ScoreCase{18, "", nothing, 0}, ScoreCase{19, "", nothing, 0},
        ScoreCase{20, "", nothing, 0}, ScoreCase{21, "", nothing, 0}, ScoreCase{22, "", nothing, 0},
        ScoreCase{23, "", nothing, 0},
        ScoreCase{24, "", nothing, 9},
        ScoreCase{24, "player holds 21", [] { deal(player, {21}); }, 1},
        ScoreCase{25, "itself the only fire", nothing, 3},
        ScoreCase{25, "three fire rows", [] { deal(opponent, {25, 2, 57}); }, 9},
        ScoreCase{25, "player holds 18", [] { deal(opponent, {25, 2, 57}); deal(player, {18}); }, 1},
        ScoreCase{26, "its AP", [] { opponent.ap[0] = 30; }, 30},
        ScoreCase{26, "player holds 20", [] { opponent.ap[0] = 30; deal(player, {20}); }, 0},
        ScoreCase{27, "", nothing, 4},
        ScoreCase{28, "no AP-powered skill", nothing, 1},
        ScoreCase{28, "beside a 6: the boost score", [] { deal(opponent, {28, 6}); }, 25},
        ScoreCase{28, "beside a 6, opponent life 19", [] { deal(opponent, {28, 6}); opponent.life = 19; }, 1},
        ScoreCase{28, "beside a 6, player life 19", [] { deal(opponent, {28, 6}); player.life = 19; }, 1},
        ScoreCase{29, "", nothing, 1},
        ScoreCase{29, "opponent holds 18", [] { deal(opponent, {29, 18}); }, 19},
        ScoreCase{29, "player life 17", [] { player.life = 17; }, 19},
        ScoreCase{29, "player life 17, player holds 18", [] { player.life = 17; deal(player, {18}); }, 1},
        ScoreCase{30, "itself the only electric", nothing, 3},
        ScoreCase{30, "three electric rows", [] { deal(opponent, {30, 4, 10}); }, 9},
        ScoreCase{30, "player holds 20", [] { deal(opponent, {30, 4, 10}); deal(player, {20}); }, 1},
        ScoreCase{31, "87 against 86", [] { opponent.life = 87; player.life = 86; }, 14},
        ScoreCase{31, "88 against 86", [] { opponent.life = 88; player.life = 86; }, 0},
        ScoreCase{31, "equal lives", [] { opponent.life = 50; player.life = 50; }, 0},
        ScoreCase{32, "equal lives", nothing, 0},
        ScoreCase{32, "behind", [] { opponent.life = 50; player.life = 60; }, 13},
        ScoreCase{32, "behind, player holds 19", [] { opponent.life = 50; player.life = 60; deal(player, {19}); }, 1},
        ScoreCase{32, "ahead, player holds 19", [] { opponent.life = 60; player.life = 50; deal(player, {19}); }, 0},
        ScoreCase{33, "", nothing, 0},
        ScoreCase{34, "", [] { deal(player, {39}); }, 1},
        ScoreCase{34, "player row 1 dark", [] { deal(player, {16}); }, 16},
        ScoreCase{35, "", nothing, 1},
        ScoreCase{35, "opponent row 10 holds 36", [] { deal(opponent, {35, 0, 0, 0, 0, 0, 0, 0, 0, 36}); deal(player, {0, 0, 0, 0, 0, 0, 0, 0, 0, 37}); }, 41},
        ScoreCase{35, "both rows 10 hold 36", [] { deal(opponent, {35, 0, 0, 0, 0, 0, 0, 0, 0, 36}); deal(player, {0, 0, 0, 0, 0, 0, 0, 0, 0, 36}); }, 1},
        ScoreCase{35, "38 against a dark row 10", [] { deal(opponent, {35, 38, 0, 0, 0, 0, 0, 0, 0, 11}); }, 41},
        ScoreCase{35, "dark row 10 without 38", [] { deal(opponent, {35, 0, 0, 0, 0, 0, 0, 0, 0, 11}); }, 1},
        ScoreCase{36, "", nothing, 0},
        ScoreCase{37, "", nothing, 21},
        ScoreCase{37, "player row 1 dark", [] { deal(player, {11}); }, 6},
        ScoreCase{37, "player holds 23", [] { deal(player, {11, 23}); }, 3},
        ScoreCase{38, "no player dark", nothing, 0},
        ScoreCase{38, "three player dark rows", [] { deal(player, {11, 16, 39}); }, 15},
        ScoreCase{38, "player holds 22", [] { deal(player, {11, 16, 39, 22}); }, 1},
        ScoreCase{39, "", nothing, 6},
        ScoreCase{39, "opponent life 92", [] { opponent.life = 92; }, 11},
        ScoreCase{39, "player holds 23", [] { opponent.life = 92; deal(player, {23}); }, 3},
        ScoreCase{40, "", nothing, 4},
        ScoreCase{40, "opponent life 49 of 100", [] { opponent.life = 49; }, 20},
        ScoreCase{40, "opponent life 49 of 60", [] { opponent.life = 49; opponent.max_life = 60; }, 4},
        ScoreCase{40, "player life 17", [] { opponent.life = 49; player.life = 17; }, 2},
        ScoreCase{41, "two player fire rows", [] { deal(player, {2, 8}); }, 11},
        ScoreCase{41, "player holds 19", [] { deal(player, {2, 8, 19}); }, 1},
        ScoreCase{42, "four ice uses", [] { action.ice_uses = 4; }, 11},
        ScoreCase{42, "player holds 18", [] { action.ice_uses = 4; deal(player, {18}); }, 1},
        ScoreCase{43, "equal lives", nothing, 0},
        ScoreCase{43, "behind", [] { opponent.life = 50; player.life = 60; }, 14},
        ScoreCase{43, "behind, player holds 20", [] { opponent.life = 50; player.life = 60; deal(player, {20}); }, 3},
        ScoreCase{44, "", nothing, 9},
        ScoreCase{44, "beside a 3", [] { deal(opponent, {44, 3}); }, 15},
        ScoreCase{44, "player holds 18", [] { deal(opponent, {44, 3}); deal(player, {18}); }, 1},
        ScoreCase{45, "no player electric", nothing, 5},
        ScoreCase{45, "one player electric", [] { deal(player, {4}); }, 13},
        ScoreCase{45, "two player electric", [] { deal(player, {4, 10}); }, 16},
        ScoreCase{45, "three player electric", [] { deal(player, {4, 10, 26}); }, 21},
        ScoreCase{45, "player holds 22", [] { deal(player, {4, 10, 26, 22}); }, 1},
        ScoreCase{46, "", nothing, 6},
        ScoreCase{46, "opponent life 39", [] { opponent.life = 39; }, 18},
        ScoreCase{46, "life 41, turn 5", [] { opponent.life = 41; action.turn_count = 5; }, 27},
        ScoreCase{46, "life 41, turn 4", [] { opponent.life = 41; action.turn_count = 4; }, 6},
        ScoreCase{46, "life 39, turn 5, AP 20", [] { opponent.life = 39; action.turn_count = 5; opponent.ap[0] = 20; }, 60},
        ScoreCase{46, "life 39, turn 5, AP 21 overheals", [] { opponent.life = 39; action.turn_count = 5; opponent.ap[0] = 21; }, 42},
        ScoreCase{47, "two light rows, full life", [] { deal(opponent, {47, 15, 38}); }, 2},
        ScoreCase{47, "two light rows, life 90", [] { deal(opponent, {47, 15, 38}); opponent.life = 90; }, 6},
        ScoreCase{47, "no light row, life 90", [] { opponent.life = 90; }, 0},
        ScoreCase{47, "life 50 of 50", [] { deal(opponent, {47, 15, 38}); opponent.life = opponent.max_life = 50; }, 6},
        ScoreCase{47, "life 60 of 50", [] { deal(opponent, {47, 15, 38}); opponent.life = 60; opponent.max_life = 50; }, 2},
        ScoreCase{47, "player life 11", [] { deal(opponent, {47, 15, 38}); player.life = 11; }, 8},
        ScoreCase{48, "", nothing, 8},
        ScoreCase{48, "player life 17", [] { player.life = 17; }, 15},
        ScoreCase{48, "player life 17, player holds 61", [] { player.life = 17; deal(player, {61}); }, 8},
        ScoreCase{48, "player holds 63", [] { player.life = 17; deal(player, {63}); }, 1},
        ScoreCase{49, "", nothing, 1},
        ScoreCase{49, "player life 1", [] { player.life = 1; }, 50},
        ScoreCase{50, "", nothing, 0},
        ScoreCase{51, "odd turn", [] { action.turn_count = 3; action.odd_turn = 1; }, 12},
        ScoreCase{51, "even turn", [] { action.turn_count = 2; action.odd_turn = 0; }, 0},
        ScoreCase{51, "odd turn, player holds 21", [] { action.odd_turn = 1; deal(player, {21}); }, 3},
        ScoreCase{51, "even turn, player holds 21", [] { action.odd_turn = 0; deal(player, {21}); }, 0},
        ScoreCase{52, "even turn", [] { action.turn_count = 2; action.odd_turn = 0; }, 12},
        ScoreCase{52, "odd turn", [] { action.turn_count = 3; action.odd_turn = 1; }, 0},
        ScoreCase{52, "even turn, player holds 20", [] { action.odd_turn = 0; deal(player, {20}); }, 3},
        ScoreCase{53, "player row 10 empty", [] { deal(player, {13}); }, 3},
        ScoreCase{53, "player row 10 filled", [] { deal(player, {0, 0, 0, 0, 0, 0, 0, 0, 0, 13}); }, 18},
        ScoreCase{53, "player row 10 holds 17", [] { deal(player, {0, 0, 0, 0, 0, 0, 0, 0, 0, 17}); }, 2},
        ScoreCase{54, "", nothing, 0},
        ScoreCase{55, "", nothing, 8},
        ScoreCase{55, "player holds 63", [] { deal(player, {63}); }, 2},
        ScoreCase{56, "", nothing, 8},
        ScoreCase{56, "player holds 63", [] { deal(player, {63}); }, 2},
        ScoreCase{57, "", nothing, 2},
        ScoreCase{57, "opponent life 83", [] { opponent.life = 83; }, 16},
        ScoreCase{57, "opponent life 84", [] { opponent.life = 84; }, 2},
        ScoreCase{57, "player life 16", [] { player.life = 16; }, 21},
        ScoreCase{57, "player life 16, player holds 61", [] { player.life = 16; deal(player, {61}); }, 2},
        ScoreCase{57, "player life 16, opponent maximum 16", [] { player.life = 16; opponent.life = opponent.max_life = 16; }, 2},
        ScoreCase{57, "player holds 18", [] { player.life = 16; deal(player, {18}); }, 1},
        ScoreCase{57, "player holds 50 and 18", [] { player.life = 16; deal(player, {18, 50}); }, 7},
        ScoreCase{58, "nothing nullified, two player autos", [] { deal(opponent, {58, 13}); deal(player, {19, 36}); }, 6},
        ScoreCase{58, "one element nullified of two", [] { deal(opponent, {58, 13, 2}); deal(player, {17}); }, 13},
        ScoreCase{58, "two nullified of three", [] { deal(opponent, {58, 13, 2, 3}); deal(player, {17, 18}); }, 14},
        ScoreCase{58, "player holds 18 and 29", [] { deal(opponent, {58, 13}); deal(player, {18, 29}); }, 24},
        ScoreCase{58, "22 against electric and a 45", [] { deal(opponent, {58, 13, 45}); deal(player, {22, 4, 10, 26}); }, 24},
        ScoreCase{58, "22 against two electric and a 45", [] { deal(opponent, {58, 13, 45}); deal(player, {22, 4, 10}); }, 13},
        ScoreCase{58, "every element nullified", [] { deal(opponent, {58, 13}); deal(player, {17}); }, 27},
        ScoreCase{58, "no attack skill at all", nothing, 27},
        ScoreCase{58, "bubble and blast against 18", [] { deal(opponent, {58, 3, 44}); deal(player, {18, 19}); }, 18},
        ScoreCase{58, "bubble and blast against 19", [] { deal(opponent, {58, 3, 44, 13}); deal(player, {19}); }, 18},
        ScoreCase{59, "nothing nullified", [] { deal(opponent, {59, 13}); }, 1},
        ScoreCase{59, "two player autos", [] { deal(opponent, {59, 13}); deal(player, {63, 20}); }, 5},
        ScoreCase{59, "one nullified of two", [] { deal(opponent, {59, 13, 2}); deal(player, {18}); }, 13},
        ScoreCase{59, "two nullified of three", [] { deal(opponent, {59, 13, 2, 3}); deal(player, {17, 18}); }, 14},
        ScoreCase{59, "player holds 50", [] { deal(opponent, {59, 13, 2, 3}); deal(player, {17, 18, 50}); }, 22},
        ScoreCase{59, "player holds 18 and 29", [] { deal(opponent, {59, 13}); deal(player, {18, 29, 50}); }, 24},
        ScoreCase{59, "22 against electric and a 45", [] { deal(opponent, {59, 13, 45}); deal(player, {22, 4, 10, 26}); }, 24},
        ScoreCase{59, "every element nullified", [] { deal(opponent, {59, 13}); deal(player, {17}); }, 27},
        ScoreCase{59, "bubble and blast against 18", [] { deal(opponent, {59, 3, 44}); deal(player, {18}); }, 17},
        ScoreCase{59, "bubble and blast against 19", [] { deal(opponent, {59, 3, 44}); deal(player, {19}); }, 17},
        ScoreCase{60, "", nothing, 15},
        ScoreCase{61, "", nothing, 0},
        ScoreCase{62, "the player's largest attack AP", [] { action.turn_count = 2; deal(player, {1, 6, 26, 13}); set_ap(player, {5, 12, 7, 14}); }, 12},
        ScoreCase{62, "opponent holds 21 and 20", [] { action.turn_count = 2; deal(opponent, {62, 21, 20}); deal(player, {1, 26, 6}); set_ap(player, {14, 13, 3}); }, 3},
        ScoreCase{62, "a player 8 with AP", [] { action.turn_count = 2; deal(player, {6, 8}); set_ap(player, {12, 1}); }, 0},
        ScoreCase{62, "player life 9", [] { action.turn_count = 2; deal(player, {6}); set_ap(player, {12}); player.life = 9; }, 2},
        ScoreCase{62, "turn 1", [] { action.turn_count = 1; deal(player, {6, 8}); set_ap(player, {12, 9}); }, 24},
        ScoreCase{62, "turn 1, two player 8s", [] { action.turn_count = 1; deal(player, {6, 8, 8}); set_ap(player, {12, 0, 0}); }, 12},
        ScoreCase{62, "turn 1, player holds 7", [] { action.turn_count = 1; deal(player, {7}); }, 0},
        ScoreCase{62, "turn 1, player holds 18", [] { action.turn_count = 1; deal(player, {18}); }, 0},
        ScoreCase{62, "three high-AP 4s and 46s, turn 3", [] { action.turn_count = 3; deal(player, {4, 46, 4, 18}); set_ap(player, {9, 12, 9}); }, 20},
        ScoreCase{62, "two of them at AP 9, turn 3", [] { action.turn_count = 3; deal(player, {4, 46, 4, 18}); set_ap(player, {9, 12, 8}); }, 0},
        ScoreCase{62, "three high-AP 4s and 46s, turn 4", [] { action.turn_count = 4; deal(player, {4, 46, 4, 18}); set_ap(player, {9, 12, 9}); }, 0},
        ScoreCase{62, "AP of 16 and more", [] { action.turn_count = 3; deal(player, {13, 13, 13}); set_ap(player, {16, 20, 15}); }, 46},
        ScoreCase{62, "an empty row's AP counts", [] { action.turn_count = 3; set_ap(player, {9, 16}); }, 26},
        ScoreCase{62, "AP 15 and below", [] { action.turn_count = 3; deal(player, {13, 6}); set_ap(player, {15, 15}); }, 15},
        ScoreCase{63, "", nothing, 0},
        ScoreCase{64, "", nothing, 3},
        ScoreCase{64, "a 40 destroyed, row 10 empty", [] { action.last_destroyed_skill = 40; }, 15},
        ScoreCase{64, "a 48 destroyed, row 10 empty", [] { action.last_destroyed_skill = 48; }, 15},
        ScoreCase{64, "a 48 destroyed, row 10 filled", [] { action.last_destroyed_skill = 48; opponent.slots[9] = 13; }, 3},
        ScoreCase{64, "a 39 destroyed", [] { action.last_destroyed_skill = 39; }, 3}));

// The rules every row passes after its own, and the seals.
INSTANTIATE_TEST_SUITE_P(
    AfterRules, ScoreTest,
    ::testing::Values(
        ScoreCase{40, "beside 64, life 73", [] { deal(opponent, {40, 64}); opponent.life = 73; }, 18},
        ScoreCase{40, "beside 64, life 74", [] { deal(opponent, {40, 64}); opponent.life = 74; }, 4},
        ScoreCase{40, "beside 64, life 49: the sacrifice beats the heal", [] { deal(opponent, {40, 64}); opponent.life = 49; }, 18},
        ScoreCase{40, "beside 36, life 83", [] { deal(opponent, {40, 36}); opponent.life = 83; }, 25},
        ScoreCase{40, "beside 36, life 84", [] { deal(opponent, {40, 36}); opponent.life = 84; }, 4},
        ScoreCase{40, "beside 64 and 36, life 73", [] { deal(opponent, {40, 64, 36}); opponent.life = 73; }, 25},
        ScoreCase{40, "beside 64, AP 0", [] { deal(opponent, {40, 64}); opponent.life = 73; opponent.ap[0] = 0; }, 0},
        ScoreCase{48, "beside 64", [] { deal(opponent, {48, 64}); }, 15},
        ScoreCase{48, "beside 64, player holds 63", [] { deal(opponent, {48, 64}); deal(player, {63}); }, 1},
        ScoreCase{48, "beside 36, player holds 63", [] { deal(opponent, {48, 36}); deal(player, {63}); }, 24},
        ScoreCase{48, "beside 64 and 36, player holds 63", [] { deal(opponent, {48, 64, 36}); deal(player, {63}); }, 24},
        ScoreCase{48, "beside 36, AP 0", [] { deal(opponent, {48, 36}); opponent.ap[0] = 0; }, 0},
        ScoreCase{15, "AP 0", [] { opponent.ap[0] = 0; }, 0},
        ScoreCase{62, "AP 0", [] { action.turn_count = 1; opponent.ap[0] = 0; }, 0},
        ScoreCase{2, "fire seal", [] { opponent.fire_sealed = 1; }, 0},
        ScoreCase{8, "fire seal", [] { opponent.fire_sealed = 1; }, 0},
        ScoreCase{25, "fire seal", [] { opponent.fire_sealed = 1; }, 0},
        ScoreCase{29, "fire seal", [] { player.life = 17; opponent.fire_sealed = 1; }, 0},
        ScoreCase{42, "fire seal", [] { opponent.fire_sealed = 1; }, 0},
        ScoreCase{44, "fire seal", [] { opponent.fire_sealed = 1; }, 0},
        ScoreCase{57, "fire seal", [] { opponent.fire_sealed = 1; }, 0},
        ScoreCase{57, "ice seal", [] { opponent.ice_sealed = 1; }, 2},
        ScoreCase{3, "ice seal", [] { opponent.ice_sealed = 1; }, 0},
        ScoreCase{9, "ice seal", [] { opponent.ice_sealed = 1; }, 0},
        ScoreCase{14, "ice seal", [] { opponent.ice_sealed = 1; }, 0},
        ScoreCase{32, "ice seal", [] { opponent.life = 50; player.life = 60; opponent.ice_sealed = 1; }, 0},
        ScoreCase{41, "ice seal", [] { opponent.ice_sealed = 1; }, 0},
        ScoreCase{41, "fire seal", [] { opponent.fire_sealed = 1; }, 7},
        ScoreCase{10, "both seals", [] { opponent.fire_sealed = opponent.ice_sealed = 1; }, 8}));

// --- the choice ---

struct ChoiceCase {
    // A label printed by PrintTo to name the case.
    const char* what;
    // Opponent rows from row 1 down, dealt before the deciding frame. Fewer than ten entries leave
    // the later rows empty, so {} means ten empty rows.
    std::vector<int> slots;
    std::vector<int> ap;  // shorter than ten: the rest at 9
    // On a pass every case expects index 9.
    int choice;           // opponent row index
    // The phase after the deciding frame: PHASE_OPPONENT_ACT when a row was chosen,
    // PHASE_OPPONENT_TURN_END on a pass.
    int phase;
};

// Only the label is printed, and it names a failing case.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.what; }

class ChoiceTest : public BattleTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, PicksTheBestRowOrPasses) {
    const ChoiceCase& c = GetParam();
    // Slots first, then AP. set_ap fills the rows that c.ap leaves out with 9, per the field's
    // comment.
    deal(opponent, c.slots);
    set_ap(opponent, c.ap);
    // This puts the timer at 50, so the single run_frame below is the deciding 51st frame.
    about_to_decide();
    run_frame();
    // On a pass the choice still lands on row index 9, as every pass case in the list expects.
    EXPECT_EQ(action.opponent_choice, c.choice);
    // This holds on a pass too. current_skill is then whatever row 10 holds: 0 when it is empty,
    // and 50 in "all auto abilities".
    EXPECT_EQ(action.current_skill, opponent.slots[c.choice]);
    EXPECT_EQ(action.battle_phase, c.phase);
    // A pass waits for the turn end of the next frame; a chosen row is dispatched and starts its
    // action later in this same frame.
    if (c.phase == PHASE_OPPONENT_TURN_END)
        EXPECT_EQ(action.phase_timer, 0);
    else
        EXPECT_GE(action.phase_timer, 1);
}

// In "best row", at AP 9 the 9 scores 7, the 15 scores 16, the 13 scores 10 and the 27 scores 4
// (their ScoreTest values), so index 1 wins. A tie goes to the higher index, so ten equal 27s pick
// 9. When every row scores 0, whether from empty rows, AP 0 or skills that score nothing, the
// result is a pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChoiceTest,
    ::testing::Values(
        ChoiceCase{"best row", {9, 15, 13, 27}, {}, 1, PHASE_OPPONENT_ACT},
        // rows 3 and 7 score 16 each
        ChoiceCase{"tie goes to the higher row", {9, 9, 15, 9, 9, 9, 15, 9, 9, 9}, {}, 6, PHASE_OPPONENT_ACT},
        ChoiceCase{"ten equal rows", {27, 27, 27, 27, 27, 27, 27, 27, 27, 27}, {}, 9, PHASE_OPPONENT_ACT},
        ChoiceCase{"an AP-less row scores nothing", {15, 13}, {0, 9}, 1, PHASE_OPPONENT_ACT},
        ChoiceCase{"all rows empty", {}, {}, 9, PHASE_OPPONENT_TURN_END},
        ChoiceCase{"all rows at AP 0", {15, 13, 9, 27, 60, 10, 24, 12, 13, 15}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 9,
                   PHASE_OPPONENT_TURN_END},
        ChoiceCase{"all auto abilities", {17, 18, 19, 20, 21, 22, 23, 33, 36, 50}, {}, 9, PHASE_OPPONENT_TURN_END},
        ChoiceCase{"autos and empty rows", {17, 54, 61, 63}, {}, 9, PHASE_OPPONENT_TURN_END}));

// Worked scores at AP 9: each 15 scores 16, the empty row 0, the 13 scores 10, the 17 scores 0 and
// the 9 scores 7. That leaves six zeros, at indexes 1, 4, 6, 7, 8 and 9. Both 16s are marked best,
// and the tie goes to index 3.
TEST_F(BattleTest, BestMarksAndZeroCount) {
    deal(opponent, {15, 0, 13, 15, 17, 9});
    about_to_decide();
    run_frame();
    EXPECT_EQ(std::vector<int>(ai.ai_score, ai.ai_score + 10), (std::vector<int>{16, 0, 10, 16, 0, 7, 0, 0, 0, 0}));
    EXPECT_EQ(std::vector<int>(ai.ai_best_mark, ai.ai_best_mark + 10),
              (std::vector<int>{1, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
    // The zero count includes the empty rows, not only the rows that were scored and came out at
    // 0.
    EXPECT_EQ(ai.ai_zero_score_count, 6);
    EXPECT_EQ(action.opponent_choice, 3);

    // a pass marks every row and counts ten zeros
    deal(opponent, {});
    // A second decision on the same arrays. Its marks and zero count replace the first decision's:
    // the count reads 10, not 16.
    about_to_decide();
    run_frame();
    EXPECT_EQ(std::vector<int>(ai.ai_best_mark, ai.ai_best_mark + 10), std::vector<int>(10, 1));
    EXPECT_EQ(ai.ai_zero_score_count, 10);
    // With every row empty, row 10 holds 0, so the pass leaves current_skill at 0.
    EXPECT_EQ(action.current_skill, 0);
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_TURN_END);
}

TEST_F(BattleTest, ThePassPaysNoApAndEndsTheTurnNextFrame) {
    // Rows 1, 2 and 10 hold skills that score 0 in ScoreTest, so the decision passes. Row 10's AP
    // of 4 differs from the other rows, so any AP the pass took would show on it.
    deal(opponent, {17, 54, 0, 0, 0, 0, 0, 0, 0, 33});
    set_ap(opponent, {9, 9, 9, 9, 9, 9, 9, 9, 9, 4});
    about_to_decide();
    run_frame();
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_TURN_END);
    // The passing choice points at row 10, so current_skill reads the 33 held there.
    EXPECT_EQ(action.current_skill, 33);
    EXPECT_EQ(opponent.ap[9], 4);
    run_frame();  // phases 20 and 21 in one frame
    // The turn therefore reaches the player one frame after the deciding frame, with no extra
    // frame spent in turn end.
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_MANA_COUNT);
}

// The seals the player's 41 and 42 put on the opponent steer its choice away from fire and ice.
TEST_F(BattleTest, SealsSteerTheChoice) {
    struct Case {
        // The values written to the opponent's fire_sealed and ice_sealed before the decision.
        int fire, ice;
        // The expected opponent row index.
        int choice;
        int phase;
    };
    //                               44 scores 15 beside the 3, 3 scores 8, 27 scores 4
    for (const Case& c : {Case{0, 0, 0, PHASE_OPPONENT_ACT}, Case{1, 0, 1, PHASE_OPPONENT_ACT},
                          Case{0, 1, 0, PHASE_OPPONENT_ACT}, Case{1, 1, 2, PHASE_OPPONENT_ACT}}) {
        // The seals are set after the deal, and each case writes both of them, so a seal from the
        // previous case never carries over.
        deal(opponent, {44, 3, 27});
        opponent.fire_sealed = c.fire;
        opponent.ice_sealed = c.ice;
        about_to_decide();
        // Under the fire seal the 44 drops to 0 and the 3 wins. Under the ice seal the 3 drops and
        // the 44 still wins. Under both seals only the 27 is left.
        run_frame();
        EXPECT_EQ(action.opponent_choice, c.choice) << "fire " << c.fire << " ice " << c.ice;
        EXPECT_EQ(action.battle_phase, c.phase);
    }
    // nothing but fire and ice under both seals: a pass
    deal(opponent, {44, 3, 2, 9});
    // Here the 44 and the 2 fall to the fire seal and the 3 and the 9 to the ice seal (ScoreTest's
    // seal cases give each of them 0), so no row scores and the opponent passes.
    opponent.fire_sealed = opponent.ice_sealed = 1;
    about_to_decide();
    run_frame();
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_TURN_END);
}

// --- the boost score of 28 ---

TEST_F(BattleTest, BoostScoreFallsToZeroForTheRestOfTheBattle) {
    // rows 2 (28) and 5 (1 at AP 30)
    deal(opponent, {13, 28, 0, 0, 1});
    set_ap(opponent, {9, 9, 9, 9, 30});
    // Set by hand, so the 28's score has a known size to compare against the 1's AP.
    ai.ai_ap_boost_score = 25;
    about_to_decide();
    run_frame();
    EXPECT_EQ(ai.ai_score[1], 25);  // scored before row 5 was checked
    EXPECT_EQ(ai.ai_score[4], 30);
    // The 1's 30 beats the 28's 25. By the end of this decision the boost score has fallen to 0,
    // because the 1's AP was above it.
    EXPECT_EQ(action.opponent_choice, 4);
    EXPECT_EQ(ai.ai_ap_boost_score, 0);

    // the next decisions, with less AP on the 1 than the old boost score
    opponent.ap[4] = 5;
    about_to_decide();
    run_frame();
    // With the boost score at 0, row 2 scores 0, and the 13 at 10 beats the 1 at 5.
    EXPECT_EQ(ai.ai_score[1], 0);
    EXPECT_EQ(action.opponent_choice, 0);
    EXPECT_EQ(ai.ai_ap_boost_score, 0);

    // At opponent life 19 the 28 scores 1, as in ScoreTest's life-19 case. The score is 1 even
    // though the boost score is already 0.
    opponent.life = 19;
    about_to_decide();
    run_frame();
    EXPECT_EQ(ai.ai_score[1], 1);
}

TEST_F(BattleTest, BoostScoreCheck) {
    struct Case {
        // Opponent rows from row 1.
        std::vector<int> slots;
        // AP per row; rows not listed stay at 9.
        std::vector<int> ap;
        // The boost score expected after one decision that starts from 25.
        int boost_after;
        int score_of_28;  // row 2 or row 1, wherever the 28 is
    };
    for (const Case& c : {
             Case{{1, 28}, {25, 9}, 25, 25},   // AP equal to the boost score: kept
             Case{{1, 28}, {26, 9}, 0, 0},     // a 1 above it, before the 28 in the same pass
             Case{{26, 28}, {26, 9}, 0, 0},    // a 26 likewise
             Case{{28, 26}, {9, 26}, 0, 25},   // after the 28: the 28 keeps the old score this time
             Case{{6, 28}, {40, 9}, 25, 25},   // a 6 never drops it
         }) {
        deal(opponent, c.slots);
        set_ap(opponent, c.ap);
        // Reset for each case, because earlier cases leave it at 0.
        ai.ai_ap_boost_score = 25;
        about_to_decide();
        run_frame();
        // Every case puts the 28 on row 1 or row 2, so checking row 1 is enough to find it.
        const int row28 = opponent.slots[0] == 28 ? 0 : 1;
        EXPECT_EQ(ai.ai_ap_boost_score, c.boost_after) << battle_test::join(c.slots);
        EXPECT_EQ(ai.ai_score[row28], c.score_of_28) << battle_test::join(c.slots);
    }
}

// --- the thinking frames ---

TEST_F(BattleTest, ThinksFiftyOneFramesFromTheOpponentsTurnStart) {
    // A single 13 gives the deciding frame a row to choose, index 0.
    deal(opponent, {13});
    // Starting at the mana count runs the turn's real opening, instead of about_to_decide's
    // shortcut.
    action.battle_phase = PHASE_OPPONENT_MANA_COUNT;
    action.phase_timer = 0;
    // Any value other than -100, so the later reset to -100 can be seen.
    effects.hit_spark_x = 300;
    run_frame();  // 32 and 33 pass, the first thinking frame runs
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_THINK);
    EXPECT_EQ(action.phase_timer, 1);
    for (int frame = 2; frame <= 50; ++frame) {
        // Set again before every frame, so each thinking frame is shown clearing both player seals
        // by itself.
        player.fire_sealed = player.ice_sealed = 1;
        run_frame();
        ASSERT_EQ(action.battle_phase, PHASE_OPPONENT_THINK) << "frame " << frame;
        EXPECT_EQ(action.phase_timer, frame);
        EXPECT_EQ(player.fire_sealed, 0) << "frame " << frame;
        EXPECT_EQ(player.ice_sealed, 0) << "frame " << frame;
        // The spark stays where it was for frames 2 to 5 and reads -100 from frame 6 on.
        EXPECT_EQ(effects.hit_spark_x, frame >= 6 ? -100 : 300) << "frame " << frame;
        // No choice exists during the 50 thinking frames.
        EXPECT_EQ(action.opponent_choice, NO_CHOICE);
    }
    run_frame();  // the 51st frame decides
    // The deciding frame picks row 1's 13 and moves straight to the act phase.
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_ACT);
    EXPECT_EQ(action.opponent_choice, 0);
    EXPECT_EQ(action.current_skill, 13);
}

// The battle reaches turn end, so the decision is a pass. The 51 frames are the first one (the
// mana-count phases plus the first thinking frame), 49 more thinking frames, and the deciding
// frame that passes.
TEST_F(BattleTest, PassAfterFiftyOneFrames) {
    action.battle_phase = PHASE_OPPONENT_MANA_COUNT;
    EXPECT_EQ(frames_until_phase(PHASE_OPPONENT_TURN_END), 51);
}
