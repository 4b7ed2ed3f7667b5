// The skill panel's evaluation of the described skill (kind, element, planned amount, heal pop-up
// value) and the texts of its rows 8 and 9, for every id on both turns, then conditions, seals,
// the phases 12 to 14 and the frames of the random draws.
#include <string>

#include "battle_panel_state.h"
#include "battle_test_util.h"
#include "skill_eval.h"
#include "skill_panel.h"
#include "skills.h"

using battle_test::deal;

namespace {

// A KEEP in the tables is never compared with a field directly: the checks turn it into SENTINEL
// (element, planned amount) or into "heal_popup_value still reads SENTINEL", so it asserts that
// the judge did not write that field.
constexpr int KEEP = -99;       // the value was left as it was
// judge() writes this into effect_kind, element, planned_amount and heal_popup_value before every
// call. A field that still reads 999 afterwards was not written, and late-phase rows that print
// "+160:999" show that value passing straight to the panel.
constexpr int SENTINEL = 999;   // what element and planned_amount hold before the call
// Resolved when the check runs, to whatever planned_amount came out. 31 draws its amount from 13
// to 16, so the table cannot hold the pop-up value as a fixed number.
constexpr int PLANNED = -98;    // the heal pop-up shows the planned amount

// "label +160:7": the pieces of a row, the label at the panel's x, the others with their offset.
std::string row_text(const PanelRow& row) {
    // A row with count 0 gives "", which is how the tables write a blank row 8 or 9.
    std::string s;
    for (int i = 0; i < row.count; ++i) {
        const PanelPiece& p = row.pieces[i];
        // Pieces are joined by one space, and only a piece with dx 0 goes without the "+dx:"
        // prefix.
        if (!s.empty()) s += ' ';
        if (p.dx != 0) s += "+" + std::to_string(p.dx) + ":";
        // A non-null text wins over the number, so a number piece with value 0 still prints "0"
        // rather than nothing.
        s += p.text ? std::string(p.text) : std::to_string(p.number);
    }
    return s;
}

}  // namespace

// The same battle for every case: the player (life 60) has the skill in slot 3 with AP 7 and is
// behind the opponent (life 80), whose choice is its slot index 4 with AP 5; turn 4 (even).
class SkillEvalTest : public BattleTest {
protected:
    // Each value below feeds some row of the tables. fire_uses 2 is id 2's row 8, ice_uses 3 is id
    // 14's, turn_count 4 is id 5's, and the element counts give 25, 30, 38 and 47 their numbers on
    // each side. Player life 60 against 80 puts the player behind.
    void SetUp() override {
        BattleTest::SetUp();
        player.life = 60;
        opponent.life = 80;
        action.fire_uses = 2;
        action.ice_uses = 3;
        // turn_count 4 with odd_turn 0 is the even turn, which blocks 51 and meets 52 on both
        // sides.
        action.turn_count = 4;
        action.odd_turn = 0;
        player.times_damaged = 5;
        opponent.times_damaged = 6;
        player.element_count[COUNT_FIRE] = 2;
        player.element_count[COUNT_ELECTRIC] = 1;
        player.element_count[COUNT_LIGHT] = 3;
        player.element_count[COUNT_DARK] = 1;
        opponent.element_count[COUNT_FIRE] = 1;
        opponent.element_count[COUNT_ELECTRIC] = 2;
        opponent.element_count[COUNT_LIGHT] = 0;
        opponent.element_count[COUNT_DARK] = 2;
        // This is the id that 64's row 9 names on both turns.
        action.last_destroyed_skill = 37;
    }

    // Describes `id` in `phase` as the HUD and the opponent's choice leave it, then judges it.
    static int judge(int id, int phase) {
        // Both sides hold the same id, and only the AP differs, 7 against 5. The number that shows
        // up tells which side's slot the judge read: id 1 shows 7 on the player's turn and 5 on
        // the opponent's.
        player.slots[2] = id;
        player.ap[2] = 7;
        opponent.slots[4] = id;
        opponent.ap[4] = 5;
        // Per the class comment, selected_slot 3 is the player's slots[2], while opponent_choice 4
        // indexes opponent.slots[4] directly.
        action.selected_slot = 3;
        action.opponent_choice = 4;
        action.current_skill = id;
        action.battle_phase = phase;
        action.effect_kind = SENTINEL;
        action.element = SENTINEL;
        action.planned_amount = SENTINEL;
        action.heal_popup_value = SENTINEL;
        return judge_selected_skill();
    }
};

// What one turn of one id must leave behind.
struct SideExpect {
    int kind;
    int element;           // KEEP: unchanged
    // AMT(x) fills both bounds for an exact amount. Two different bounds give the inclusive range
    // of a random draw.
    int low, high;         // planned_amount range; KEEP, KEEP: unchanged
    int heal_popup;        // KEEP: unchanged
    const char* row8;
    const char* row9;
};

// The table's index must equal id, which TheTableCoversEveryId checks.
struct EvalCase {
    int id;
    SideExpect p;  // phase 0, the player's turn
    SideExpect o;  // phase 11, the opponent's
};

// GoogleTest prints a failing parameter through this overload, so a failure names the skill id
// instead of dumping the struct's bytes.
void PrintTo(const EvalCase& c, std::ostream* os) { *os << "skill " << c.id; }

class SkillEvalTableTest : public SkillEvalTest, public ::testing::WithParamInterface<EvalCase> {};

TEST_P(SkillEvalTableTest, KindElementAmountAndRowsOnBothTurns) {
    const EvalCase c = GetParam();
    // Each id is judged on the player's turn and then on the opponent's, with judge() resetting
    // the sentinels between the two.
    for (int phase : {PHASE_PLAYER_INPUT, PHASE_OPPONENT_ACT}) {
        const SideExpect& e = phase == PHASE_PLAYER_INPUT ? c.p : c.o;
        // Tells which of the two turns a failure came from.
        SCOPED_TRACE(phase == PHASE_PLAYER_INPUT ? "player's turn" : "opponent's turn");
        int condition = judge(c.id, phase);
        EXPECT_EQ(action.effect_kind, e.kind);
        EXPECT_EQ(action.element, e.element == KEEP ? SENTINEL : e.element);
        // A KEEP low means the amount must be untouched. Otherwise the amount only has to lie in
        // [low, high], which covers both exact and drawn amounts.
        if (e.low == KEEP) {
            EXPECT_EQ(action.planned_amount, SENTINEL);
        } else {
            EXPECT_GE(action.planned_amount, e.low);
            EXPECT_LE(action.planned_amount, e.high);
        }
        // Three cases: KEEP expects SENTINEL, PLANNED expects the amount just drawn, and any other
        // value is expected as written. For 31, with planned_amount 14, the pop-up must read 14.
        int popup = e.heal_popup == KEEP ? SENTINEL : e.heal_popup == PLANNED ? action.planned_amount : e.heal_popup;
        EXPECT_EQ(action.heal_popup_value, popup);
        // Both rows are built from the returned condition, so a blocked side shows blk in row 9
        // through the condition alone.
        EXPECT_EQ(row_text(panel_value_row(condition)), e.row8);
        EXPECT_EQ(row_text(panel_amount_row(condition)), e.row9);
    }
}

// Writes an exact amount as a one-value range, e.g. AMT(7) gives low 7 and high 7.
#define AMT(x) x, x
// The row 9 text that the tables expect for the ids of kind 4, for 33, 36, 50, 54 and 61, and for
// 63.
const char* const tag = "【オート･アビリティ】";
// Row 9 whenever the returned condition is PANEL_CONDITION_FAILED, as ConditionTest checks case by
// case.
const char* const blk = "条件を満たしていない為、発動不可";

// Kind, element, planned amount (range), heal pop-up, row 8, row 9.
const EvalCase eval_cases[] = {
    {0, {0, 0, AMT(0), KEEP, "", ""}, {0, 0, AMT(0), KEEP, "", ""}},
    {1, {1, 5, AMT(7), KEEP, "衝撃波のAP値 +160:7", "予定ダメージ +160:7"},
        {1, 5, AMT(5), KEEP, "衝撃波のAP値 +160:5", "予定ダメージ +160:5"}},
    {2, {1, 2, AMT(9), KEEP, "火炎スキルの発動回数 +160:2", "予定ダメージ +160:9"},
        {1, 2, AMT(9), KEEP, "火炎スキルの発動回数 +160:2", "予定ダメージ +160:9"}},
    {3, {1, 3, AMT(6), KEEP, "", "予定ダメージ +155:6"}, {1, 3, AMT(6), KEEP, "", "予定ダメージ +155:6"}},
    {4, {1, 4, 1, 3, KEEP, "", "予定ダメージ +155:1～3"}, {1, 4, 1, 3, KEEP, "", "予定ダメージ +155:1～3"}},
    {5, {1, 5, AMT(4), KEEP, "経過ターン +160:4", "予定ダメージ +160:4"},
        {1, 5, AMT(4), KEEP, "経過ターン +160:4", "予定ダメージ +160:4"}},
    {6, {2, 0, AMT(KEEP), KEEP, "サンシャインのAP値 +160:7", "予定回復量 +160:7"},
        {2, 0, AMT(KEEP), 5, "サンシャインのAP値 +160:5", "予定回復量 +160:5"}},
    {7, {3, 0, AMT(KEEP), KEEP, "", ""}, {3, 0, AMT(KEEP), KEEP, "", ""}},
    {8, {1, 2, AMT(4), KEEP, "", "予定ダメージ +160:4"}, {1, 2, AMT(4), KEEP, "", "予定ダメージ +160:4"}},
    {9, {1, 3, 7, 10, KEEP, "", "予定ダメージ +155:7～10"}, {1, 3, 7, 10, KEEP, "", "予定ダメージ +155:7～10"}},
    {10, {1, 4, 1, 15, KEEP, "", "予定ダメージ +155:1～15"}, {1, 4, 1, 15, KEEP, "", "予定ダメージ +155:1～15"}},
    {11, {1, 7, AMT(16), KEEP, "", "予定ダメージ +160:16"}, {1, 7, AMT(12), KEEP, "", "予定ダメージ +160:12"}},
    {12, {6, 0, AMT(KEEP), KEEP, "", ""}, {6, 0, AMT(KEEP), KEEP, "", ""}},
    {13, {1, 1, AMT(10), KEEP, "", "予定ダメージ +160:10"}, {1, 1, AMT(10), KEEP, "", "予定ダメージ +160:10"}},
    {14, {1, 3, AMT(6), KEEP, "氷結スキルの発動回数 +160:3", "予定ダメージ +160:6"},
         {1, 3, AMT(6), KEEP, "氷結スキルの発動回数 +160:3", "予定ダメージ +160:6"}},
    {15, {1, 6, AMT(11), KEEP, "", ""}, {1, 6, AMT(11), KEEP, "", ""}},
    {16, {1, 7, AMT(5), KEEP, "", "予定ダメージ +160:5"}, {1, 7, AMT(6), KEEP, "", "予定ダメージ +160:6"}},
    {17, {4, KEEP, AMT(KEEP), KEEP, "", tag}, {4, KEEP, AMT(KEEP), KEEP, "", tag}},
    {18, {4, KEEP, AMT(KEEP), KEEP, "", tag}, {4, KEEP, AMT(KEEP), KEEP, "", tag}},
    {19, {4, KEEP, AMT(KEEP), KEEP, "", tag}, {4, KEEP, AMT(KEEP), KEEP, "", tag}},
    {20, {4, KEEP, AMT(KEEP), KEEP, "", tag}, {4, KEEP, AMT(KEEP), KEEP, "", tag}},
    {21, {4, KEEP, AMT(KEEP), KEEP, "", tag}, {4, KEEP, AMT(KEEP), KEEP, "", tag}},
    {22, {4, KEEP, AMT(KEEP), KEEP, "", tag}, {4, KEEP, AMT(KEEP), KEEP, "", tag}},
    {23, {4, KEEP, AMT(KEEP), KEEP, "", tag}, {4, KEEP, AMT(KEEP), KEEP, "", tag}},
    {24, {1, 5, 5, 12, KEEP, "", "予定ダメージ +155:5～12"}, {1, 5, 5, 12, KEEP, "", "予定ダメージ +155:5～12"}},
    {25, {1, 2, AMT(6), KEEP, "火炎スキルの数 +160:2", "予定ダメージ +160:6"},
         {1, 2, AMT(3), KEEP, "火炎スキルの数 +160:1", "予定ダメージ +160:3"}},
    {26, {1, 4, AMT(7), KEEP, "ナマズのAP値 +160:7", "予定ダメージ +160:7"},
         {1, 4, AMT(5), KEEP, "ナマズのAP値 +160:5", "予定ダメージ +160:5"}},
    {27, {1, 1, AMT(KEEP), KEEP, "", ""}, {1, 1, AMT(11), KEEP, "", ""}},
    {28, {5, 0, AMT(KEEP), KEEP, "", ""}, {5, 0, AMT(KEEP), KEEP, "", ""}},
    {29, {6, 2, AMT(KEEP), KEEP, "", ""}, {6, 2, AMT(KEEP), KEEP, "", ""}},
    {30, {1, 4, AMT(3), KEEP, "電撃スキルの数 +160:1", "予定ダメージ +160:3"},
         {1, 4, AMT(6), KEEP, "電撃スキルの数 +160:2", "予定ダメージ +160:6"}},
    // 31 heals the side ahead: blocked for the player (60 < 80), met for the opponent; it draws
    // its amount and sets element 0 either way.
    {31, {-1, 0, 13, 16, PLANNED, "", blk}, {2, 0, 13, 16, PLANNED, "", "予定回復量 +150:13～16"}},
    // 32 and 43 strike from behind: met for the player, blocked for the opponent.
    {32, {1, 3, AMT(13), KEEP, "", "予定ダメージ +160:13"}, {-1, KEEP, AMT(KEEP), KEEP, "", blk}},
    {33, {-1, 0, AMT(KEEP), KEEP, "", tag}, {-1, 0, AMT(KEEP), KEEP, "", tag}},
    {34, {7, 0, AMT(KEEP), KEEP, "", ""}, {7, 0, AMT(KEEP), KEEP, "", ""}},
    {35, {8, 0, AMT(KEEP), KEEP, "", ""}, {8, 0, AMT(KEEP), KEEP, "", ""}},
    {36, {0, 0, AMT(KEEP), KEEP, "", tag}, {0, 0, AMT(KEEP), KEEP, "", tag}},
    {37, {1, 7, AMT(6), KEEP, "", ""}, {1, 7, AMT(6), KEEP, "", ""}},
    {38, {1, 6, AMT(10), KEEP, "対戦相手の暗黒スキルの数 +160:2", "予定ダメージ +160:10"},
         {1, 6, AMT(5), KEEP, "対戦相手の暗黒スキルの数 +160:1", "予定ダメージ +160:5"}},
    {39, {1, 7, AMT(6), 6, "", "予定ダメージ +160:6"}, {1, 7, AMT(6), 6, "", "予定ダメージ +160:6"}},
    {40, {5, 0, AMT(KEEP), KEEP, "", ""}, {10, 0, AMT(KEEP), 18, "", ""}},
    {41, {1, 3, AMT(7), KEEP, "", "予定ダメージ +155:7"}, {1, 3, AMT(7), KEEP, "", "予定ダメージ +155:7"}},
    {42, {1, 2, AMT(7), KEEP, "", "予定ダメージ +155:7"}, {1, 2, AMT(7), KEEP, "", "予定ダメージ +155:7"}},
    {43, {1, 4, AMT(14), KEEP, "", "予定ダメージ +160:14"}, {-1, KEEP, AMT(KEEP), KEEP, "", blk}},
    {44, {1, 2, AMT(9), KEEP, "", "予定ダメージ +160:9"}, {1, 2, AMT(9), KEEP, "", "予定ダメージ +160:9"}},
    {45, {1, 6, AMT(5), KEEP, "", "予定ダメージ +160:5"}, {1, 6, AMT(5), KEEP, "", "予定ダメージ +160:5"}},
    {46, {2, 6, AMT(3), KEEP, "", ""}, {2, 6, AMT(3), 3, "", ""}},
    {47, {2, 0, AMT(9), KEEP, "光属性スキルの数 +160:3", "予定回復量 +160:9"},
         {2, 0, AMT(0), KEEP, "光属性スキルの数 +160:0", "予定回復量 +160:0"}},
    {48, {5, 8, AMT(KEEP), KEEP, "", "予定ダメージ +155:15"}, {20, 8, AMT(KEEP), KEEP, "", "予定ダメージ +155:15"}},
    {49, {1, 0, AMT(1), KEEP, "", ""}, {1, 0, AMT(1), KEEP, "", ""}},
    {50, {0, 0, AMT(KEEP), KEEP, "", tag}, {0, 0, AMT(KEEP), KEEP, "", tag}},
    // turn 4 is even: 51 blocked, 52 met
    {51, {-1, KEEP, AMT(KEEP), KEEP, "", blk}, {-1, KEEP, AMT(KEEP), KEEP, "", blk}},
    {52, {1, 4, AMT(12), KEEP, "", "予定ダメージ +160:12"}, {1, 4, AMT(12), KEEP, "", "予定ダメージ +160:12"}},
    {53, {1, 1, AMT(3), KEEP, "", ""}, {1, 1, AMT(3), KEEP, "", ""}},
    {54, {-1, 0, AMT(0), KEEP, "", tag}, {-1, 0, AMT(0), KEEP, "", tag}},
    {55, {1, 8, AMT(2), KEEP, "", "予定ダメージ +160:2"}, {1, 8, AMT(2), KEEP, "", "予定ダメージ +160:2"}},
    {56, {1, 8, AMT(7), KEEP, "", "予定ダメージ +160:7"}, {1, 8, AMT(7), KEEP, "", "予定ダメージ +160:7"}},
    {57, {1, 2, AMT(16), KEEP, "", "予定ダメージ +160:16"}, {1, 2, AMT(16), KEEP, "", "予定ダメージ +160:16"}},
    {58, {12, KEEP, AMT(0), KEEP, "", ""}, {12, KEEP, AMT(0), KEEP, "", ""}},
    {59, {13, -1, AMT(0), KEEP, "", ""}, {13, -1, AMT(0), KEEP, "", ""}},
    {60, {14, 0, AMT(0), KEEP, "", ""}, {14, 0, AMT(0), KEEP, "", ""}},
    {61, {-1, 0, AMT(0), KEEP, "", tag}, {-1, 0, AMT(0), KEEP, "", tag}},
    {62, {11, 4, AMT(0), KEEP, "", ""}, {11, 4, AMT(0), KEEP, "", ""}},
    {63, {4, KEEP, AMT(KEEP), KEEP, "", tag}, {4, KEEP, AMT(KEEP), KEEP, "", tag}},
    {64, {9, 4, AMT(0), KEEP, "↓最後に破壊されたスキル", "イブル・ワーム"},
         {9, 4, AMT(0), KEEP, "↓最後に破壊されたスキル", "イブル・ワーム"}},
};

// Makes one test per row of eval_cases, each named through PrintTo above.
INSTANTIATE_TEST_SUITE_P(EveryId, SkillEvalTableTest, ::testing::ValuesIn(eval_cases));

TEST_F(SkillEvalTest, TheTableCoversEveryId) {
    // Fails if an id is missing or out of order, since the parameterised test above would
    // otherwise skip that id without notice.
    for (int id = 0; id <= LAST_SKILL_ID; ++id) EXPECT_EQ(eval_cases[id].id, id);
}

// --- conditions ---

struct ConditionCase {
    // The case's name in failure output.
    const char* what;
    int id;
    int phase;
    int player_life, opponent_life;
    int odd_turn;
    // Set before judging. The 32 case below shows that an opponent who has acted meets 32's
    // condition even while ahead.
    int opponent_acted;
    int kind;  // -1 blocked
};

void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.what; }

class ConditionTest : public SkillEvalTest, public ::testing::WithParamInterface<ConditionCase> {};

// Lives, odd_turn and opponent_acted are set before judge(), which writes none of them, so they
// hold during the evaluation.
TEST_P(ConditionTest, BlocksWhileTheConditionFails) {
    const ConditionCase c = GetParam();
    player.life = c.player_life;
    opponent.life = c.opponent_life;
    action.odd_turn = c.odd_turn;
    action.opponent_acted = c.opponent_acted;
    int condition = judge(c.id, c.phase);
    EXPECT_EQ(action.effect_kind, c.kind);
    // The tables write -1 for blocked, so a case counts as failed only if that -1 equals
    // EFFECT_BLOCKED.
    bool failed = c.kind == EFFECT_BLOCKED;
    EXPECT_EQ(condition, failed ? PANEL_CONDITION_FAILED : PANEL_CONDITION_MET);
    // Row 9 shows blk exactly when the condition failed, and never otherwise.
    EXPECT_EQ(row_text(panel_amount_row(condition)) == blk, failed);
}

// The cases sit on the boundaries. Equal lives block 31, 32 and 43 on both sides, a one-point lead
// or lag is enough to meet them, and 51 and 52 flip with odd_turn.
const ConditionCase condition_cases[] = {
    {"31 equal lives, player", 31, PHASE_PLAYER_INPUT, 50, 50, 0, 0, -1},
    {"31 equal lives, opponent", 31, PHASE_OPPONENT_ACT, 50, 50, 0, 0, -1},
    {"31 player one ahead", 31, PHASE_PLAYER_INPUT, 51, 50, 0, 0, EFFECT_HEAL},
    {"31 opponent one ahead", 31, PHASE_OPPONENT_ACT, 50, 51, 0, 0, EFFECT_HEAL},
    {"32 equal lives, player", 32, PHASE_PLAYER_INPUT, 50, 50, 0, 0, -1},
    {"32 equal lives, opponent", 32, PHASE_OPPONENT_ACT, 50, 50, 0, 0, -1},
    {"32 player one behind", 32, PHASE_PLAYER_INPUT, 49, 50, 0, 0, EFFECT_ATTACK},
    {"32 opponent one behind", 32, PHASE_OPPONENT_ACT, 50, 49, 0, 0, EFFECT_ATTACK},
    {"32 opponent ahead but has acted", 32, PHASE_OPPONENT_ACT, 10, 90, 0, 1, EFFECT_ATTACK},
    {"43 equal lives, player", 43, PHASE_PLAYER_INPUT, 70, 70, 0, 0, -1},
    {"43 equal lives, opponent", 43, PHASE_OPPONENT_ACT, 70, 70, 0, 0, -1},
    {"43 player one behind", 43, PHASE_PLAYER_INPUT, 69, 70, 0, 0, EFFECT_ATTACK},
    {"51 even turn, player", 51, PHASE_PLAYER_INPUT, 50, 50, 0, 0, -1},
    {"51 odd turn, opponent", 51, PHASE_OPPONENT_ACT, 50, 50, 1, 0, EFFECT_ATTACK},
    {"51 even turn in phase 12", 51, PHASE_OPPONENT_ACTION_END, 50, 50, 0, 0, -1},
    {"52 odd turn, player", 52, PHASE_PLAYER_INPUT, 50, 50, 1, 0, -1},
    {"52 even turn, opponent", 52, PHASE_OPPONENT_ACT, 50, 50, 0, 0, EFFECT_ATTACK},
};

// Makes one test per row of condition_cases.
INSTANTIATE_TEST_SUITE_P(Cases, ConditionTest, ::testing::ValuesIn(condition_cases));

// With lives 40 and 40, 32 is blocked. A one-point drop to 39 lets a plain judge_selected_skill()
// meet it at once, giving ice and amount 13 without any other state reset.
TEST_F(SkillEvalTest, ALifeChangedByOnePointUnblocksInTheNextFrame) {
    player.life = opponent.life = 40;
    judge(32, PHASE_PLAYER_INPUT);
    EXPECT_EQ(action.effect_kind, EFFECT_BLOCKED);
    // A blocked judgement leaves the amount as it was.
    EXPECT_EQ(action.planned_amount, SENTINEL);
    player.life = 39;
    EXPECT_EQ(judge_selected_skill(), PANEL_CONDITION_MET);
    EXPECT_EQ(action.effect_kind, EFFECT_ATTACK);
    EXPECT_EQ(action.element, ELEMENT_ICE);
    EXPECT_EQ(action.planned_amount, 13);
}

// --- seals ---

struct SealCase {
    int id;
    // true sets fire_sealed and false sets ice_sealed.
    bool fire;  // which of the player's seals is set
    // The kind expected on the player's turn.
    int kind;   // on the player's turn
};

void PrintTo(const SealCase& c, std::ostream* os) { *os << c.id << (c.fire ? " under the fire seal" : " under the ice seal"); }

class SealTest : public SkillEvalTest, public ::testing::WithParamInterface<SealCase> {};

TEST_P(SealTest, ThePlayersSealBlocksItsSetButNotTheTexts) {
    const SealCase c = GetParam();
    (c.fire ? player.fire_sealed : player.ice_sealed) = 1;
    int condition = judge(c.id, PHASE_PLAYER_INPUT);
    EXPECT_EQ(action.effect_kind, c.kind);
    // Row 9 and the amount are recorded under the seal so they can be compared with an unsealed
    // run of the same id.
    std::string sealed_row9 = row_text(panel_amount_row(condition));
    int sealed_amount = action.planned_amount;

    player.fire_sealed = player.ice_sealed = 0;
    condition = judge(c.id, PHASE_PLAYER_INPUT);
    // The seal changes only the kind: row 9 must match the unsealed run.
    EXPECT_EQ(row_text(panel_amount_row(condition)), sealed_row9);
    // 9 draws its amount from 7 to 10 on each call, so two calls need not agree.
    if (c.id != 9) {
        EXPECT_EQ(action.planned_amount, sealed_amount);
    }

    // The opponent's skills never get the player's seal kind, nor does the opponent's own seal
    // change them here.
    (c.fire ? player.fire_sealed : player.ice_sealed) = 1;
    (c.fire ? opponent.fire_sealed : opponent.ice_sealed) = 1;
    judge(c.id, PHASE_OPPONENT_ACT);
    EXPECT_NE(action.effect_kind, EFFECT_SEALED);
}

// Every fire-sealed id here has element 2 in the main table and every ice-sealed one has 3. The
// last four keep their own kind because their elements differ from the seal.
const SealCase seal_cases[] = {
    {2, true, EFFECT_SEALED}, {8, true, EFFECT_SEALED}, {25, true, EFFECT_SEALED}, {29, true, EFFECT_SEALED},
    {42, true, EFFECT_SEALED}, {44, true, EFFECT_SEALED}, {57, true, EFFECT_SEALED},
    {3, false, EFFECT_SEALED}, {9, false, EFFECT_SEALED}, {14, false, EFFECT_SEALED},
    {32, false, EFFECT_SEALED},  // sealed while its life condition holds (60 < 80)
    {41, false, EFFECT_SEALED},
    // other elements pass under either seal
    {3, true, EFFECT_ATTACK}, {2, false, EFFECT_ATTACK}, {43, false, EFFECT_ATTACK}, {12, true, EFFECT_FIELD},
};

INSTANTIATE_TEST_SUITE_P(Cases, SealTest, ::testing::ValuesIn(seal_cases));

// With the seal set and the player ahead, both outcomes show at once. The kind is EFFECT_SEALED,
// and row 9 still shows blk because the returned condition is the failed one.
TEST_F(SkillEvalTest, ASealedSkillWithAFailedConditionIsSealedAndShowsTheBlockedText) {
    player.ice_sealed = 1;
    player.life = 90;  // ahead: 32's condition fails
    int condition = judge(32, PHASE_PLAYER_INPUT);
    EXPECT_EQ(action.effect_kind, EFFECT_SEALED);
    EXPECT_EQ(row_text(panel_amount_row(condition)), blk);
}

// --- phases 12 to 14 ---

TEST_F(SkillEvalTest, TheRestOfTheOpponentsActionKeepsTheKindsOfPhase11) {
    // Phases 12, 13 and 14 are the rest of the opponent's action.
    for (int phase : {PHASE_OPPONENT_ACTION_END, PHASE_OPPONENT_HEAL, PHASE_OPPONENT_AP_UP}) {
        SCOPED_TRACE(phase);
        // 40 and 48 give the player's kind outside phase 11.
        judge(40, phase);
        // 40 and 48 are 5 on the player's turn in the main table, against 10 and 20 in phase 11.
        EXPECT_EQ(action.effect_kind, EFFECT_PICK_TARGET);
        judge(48, phase);
        EXPECT_EQ(action.effect_kind, EFFECT_PICK_TARGET);
        // 31, 32 and 43 are not judged again: kind, element and amount stay, row 9 is empty.
        for (int id : {31, 32, 43}) {
            // Set by hand instead of through judge(), so that the preset kind, element and amount
            // are not replaced by SENTINEL. Any value that changes was written by the judge.
            player.slots[2] = opponent.slots[4] = action.current_skill = id;
            action.battle_phase = phase;
            action.effect_kind = EFFECT_HEAL;
            action.element = 5;
            action.planned_amount = 14;
            int condition = judge_selected_skill();
            EXPECT_EQ(action.effect_kind, EFFECT_HEAL) << id;
            // Only 31 still writes element 0 in these phases, matching "sets element 0 either way"
            // in the table.
            EXPECT_EQ(action.element, id == 31 ? 0 : 5) << id;
            EXPECT_EQ(action.planned_amount, 14) << id;
            EXPECT_EQ(row_text(panel_amount_row(condition)), "") << id;
        }
    }
}

struct LatePhaseCase {
    int id;
    int phase;
    // A number is the exact amount the judge must write here.
    int planned;  // KEEP: unchanged
    const char* row8;
    const char* row9;
};

void PrintTo(const LatePhaseCase& c, std::ostream* os) { *os << c.id << " in phase " << c.phase; }

class LatePhaseTest : public SkillEvalTest, public ::testing::WithParamInterface<LatePhaseCase> {};

// judge() puts SENTINEL into the amount, so wherever the amount is not computed again the rows
// print 999 or hide the number.
TEST_P(LatePhaseTest, SideRulesAreNotComputedAgainAndSomeNumbersHide) {
    const LatePhaseCase c = GetParam();
    int condition = judge(c.id, c.phase);
    EXPECT_EQ(action.planned_amount, c.planned == KEEP ? SENTINEL : c.planned);
    EXPECT_EQ(row_text(panel_value_row(condition)), c.row8);
    EXPECT_EQ(row_text(panel_amount_row(condition)), c.row9);
}

// Row 8 and row 9 either repeat the untouched 999, or show only the label as 16, 30 and 38 do. 27
// computes its 11 again in phase 12 but not in phase 13, and 2 and 5 recompute their amounts in
// these phases.
const LatePhaseCase late_phase_cases[] = {
    // 6 shows the AP of the chosen slot (5), one more once its heal has paid it, none in phase 14
    {6, PHASE_OPPONENT_HEAL, KEEP, "サンシャインのAP値 +160:5", "予定回復量 +160:5"},
    {6, PHASE_OPPONENT_ACTION_END, KEEP, "サンシャインのAP値 +160:6", "予定回復量 +160:6"},
    {6, PHASE_OPPONENT_AP_UP, KEEP, "サンシャインのAP値", "予定回復量"},
    {1, PHASE_OPPONENT_ACTION_END, KEEP, "衝撃波のAP値 +160:999", "予定ダメージ +160:999"},
    {11, PHASE_OPPONENT_HEAL, KEEP, "", "予定ダメージ +160:999"},
    {16, PHASE_OPPONENT_ACTION_END, KEEP, "", "予定ダメージ"},
    // 25's value line follows the acting side: the opponent's fire count in phases 11 to 14
    {25, PHASE_OPPONENT_ACTION_END, KEEP, "火炎スキルの数 +160:1", "予定ダメージ +160:999"},
    {30, PHASE_OPPONENT_AP_UP, KEEP, "電撃スキルの数", "予定ダメージ +160:999"},
    {38, PHASE_OPPONENT_HEAL, KEEP, "対戦相手の暗黒スキルの数", "予定ダメージ"},
    {47, PHASE_OPPONENT_HEAL, KEEP, "光属性スキルの数", "予定回復量 +160:999"},
    {27, PHASE_OPPONENT_ACTION_END, 11, "", ""},
    {27, PHASE_OPPONENT_HEAL, KEEP, "", ""},
    {2, PHASE_OPPONENT_AP_UP, 9, "火炎スキルの発動回数 +160:2", "予定ダメージ +160:9"},
    {5, PHASE_OPPONENT_HEAL, 4, "経過ターン +160:4", "予定ダメージ +160:4"},
};

// Makes one test per row of late_phase_cases.
INSTANTIATE_TEST_SUITE_P(Cases, LatePhaseTest, ::testing::ValuesIn(late_phase_cases));

TEST_F(SkillEvalTest, HealPopUpsOfTheOpponentsHealsAreSetInPhase11Only) {
    // The main table shows 6, 40 and 46 setting the pop-up in phase 11 (5, 18 and 3), but in phase
    // 13 they must leave it at SENTINEL.
    for (int id : {6, 40, 46}) {
        judge(id, PHASE_OPPONENT_HEAL);
        EXPECT_EQ(action.heal_popup_value, SENTINEL) << id;
    }
    // 39 sets 6 on both turns in the main table, and in phase 13 as well.
    judge(39, PHASE_OPPONENT_HEAL);
    EXPECT_EQ(action.heal_popup_value, 6);
}

// --- the frames of the random draws ---

TEST_F(SkillEvalTest, RandomAmountsAreDrawnAnewInTheirFrames) {
    struct Case {
        int id, low, high;
        std::vector<int> drawing_phases;
        std::vector<int> keeping_phases;
    };
    const Case cases[] = {
        {4, 1, 3, {0, 11, 12, 13, 14}, {}},
        {9, 7, 10, {0, 11, 12, 13, 14}, {}},
        {10, 1, 15, {0, 11, 12, 13, 14}, {}},
        {24, 5, 12, {0, 11, 12, 13, 14}, {}},
        {31, 13, 16, {11}, {12, 13, 14}},
    };
    // Player life 60 against 90 puts the opponent ahead, so 31 is met in phase 11.
    opponent.life = 90;  // 31 met on the opponent's turn
    for (const Case& c : cases) {
        for (int phase : c.drawing_phases) {
            // planned_amount indexes seen directly. The highest bound in these cases is 16, below
            // the array's 32.
            bool seen[32] = {};
            // 200 calls per phase. Every value of the inclusive range must appear at least once,
            // so a draw that never reaches part of the range fails.
            for (int frame = 0; frame < 200; ++frame) {
                judge(c.id, phase);
                ASSERT_GE(action.planned_amount, c.low);
                ASSERT_LE(action.planned_amount, c.high);
                seen[action.planned_amount] = true;
            }
            for (int v = c.low; v <= c.high; ++v) EXPECT_TRUE(seen[v]) << c.id << " phase " << phase << " " << v;
        }
        // 31 does not draw in phases 12 to 14, so the amount stays at the SENTINEL that judge()
        // wrote.
        for (int phase : c.keeping_phases) {
            judge(c.id, phase);
            EXPECT_EQ(action.planned_amount, SENTINEL) << c.id << " phase " << phase;
        }
    }
    // 51 draws on both turns while met, and not at all while blocked
    action.odd_turn = 1;
    judge(51, PHASE_OPPONENT_HEAL);
    EXPECT_GE(action.planned_amount, 11);
    EXPECT_LE(action.planned_amount, 13);
    action.odd_turn = 0;
    judge(51, PHASE_PLAYER_INPUT);
    EXPECT_EQ(action.planned_amount, SENTINEL);
}

// --- the panel in the battle frame ---

TEST_F(SkillEvalTest, ANullifierSelectedAfterAnAttackLeavesItsElement) {
    // Each keeper id has element KEEP in the main table. After 2 has set fire, only the player's
    // slot and current_skill are switched, with no sentinel reset, so fire must survive the
    // keeper's judgement.
    for (int keeper : {17, 58, 63}) {
        judge(2, PHASE_PLAYER_INPUT);
        ASSERT_EQ(action.element, ELEMENT_FIRE);
        player.slots[2] = action.current_skill = keeper;
        judge_selected_skill();
        EXPECT_EQ(action.element, ELEMENT_FIRE) << keeper;
    }
}

TEST_F(SkillEvalTest, OutsideThePanelPhasesNothingIsEvaluatedButThePanelIsPlaced) {
    // Phase 11 places the panel at x 292 with shift 140, which is 152 + 140.
    judge(13, PHASE_OPPONENT_ACT);
    evaluate_selected_skill();
    EXPECT_EQ(skill_panel.panel_x, 292);
    EXPECT_EQ(skill_panel.panel_shift_x, 140);
    // In these phases evaluate_selected_skill() writes no kind or amount and leaves the panel
    // where phase 11 put it.
    for (int phase : {PHASE_PLAYER_ATTACK, PHASE_OPPONENT_THINK, PHASE_OPPONENT_TURN_END, PHASE_FIRST_MOVE_ROLL}) {
        action.battle_phase = phase;
        action.effect_kind = action.element = action.planned_amount = SENTINEL;
        evaluate_selected_skill();
        EXPECT_EQ(action.effect_kind, SENTINEL) << phase;
        EXPECT_EQ(action.planned_amount, SENTINEL) << phase;
        EXPECT_EQ(skill_panel.panel_x, 292) << phase;  // kept from phase 11
    }
    // Back on the player's turn, the panel returns to 152 and the shift to 0.
    action.battle_phase = PHASE_PLAYER_INPUT;
    evaluate_selected_skill();
    EXPECT_EQ(skill_panel.panel_x, 152);
    EXPECT_EQ(skill_panel.panel_shift_x, 0);
}

// The whole panel against the same texts drawn by hand at their rows: description lines at
// y 275, 295, 315, rows 8 and 9 at y 435 and 455, every piece from the turn's panel_x.
TEST_F(SkillEvalTest, ThePanelTextsLieOnTheirRowsFromTheTurnsPanelX) {
    struct Piece {
        int row, dx;
        // Drawn with DrawFormattedText in the same way the panel would draw it.
        const char* text;  // nullptr: the number, drawn with "%d"
        int number;
    };
    struct Case {
        int id, phase, panel_x;
        std::vector<Piece> pieces;
    };
    // One case on each turn and a drawn range, 31's "13～16" at +150.
    const Case cases[] = {
        {2, PHASE_PLAYER_INPUT, 152,
         {{8, 0, "火炎スキルの発動回数", 0}, {8, 160, nullptr, 2}, {9, 0, "予定ダメージ", 0}, {9, 160, nullptr, 9}}},
        {25, PHASE_OPPONENT_ACT, 292,
         {{8, 0, "火炎スキルの数", 0}, {8, 160, nullptr, 1}, {9, 0, "予定ダメージ", 0}, {9, 160, nullptr, 3}}},
        {31, PHASE_OPPONENT_ACT, 292, {{9, 0, "予定回復量", 0}, {9, 150, "13～16", 0}}},
    };
    const ColorValue white = MakeColor(255, 255, 255);
    // Reads all 640 × 480 pixels, so the comparison covers the whole target.
    auto screen = [] {
        std::vector<uint32_t> px;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) px.push_back(KitTestPixel(x, y));
        return px;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ClearDrawTarget();
        const SkillDef& def = skill_def(c.id);
        for (int k = 0; k < PANEL_LINE_COUNT; ++k)
            if (def.panel_lines[k][0] != '\0') DrawTextAt(c.panel_x, 275 + 20 * k, def.panel_lines[k], white, 0);
        for (const Piece& p : c.pieces) {
            int x = c.panel_x + p.dx, y = 275 + 20 * p.row;
            if (p.text)
                DrawTextAt(x, y, p.text, white, 0);
            else
                DrawFormattedText(x, y, white, "%d", p.number);
        }
        const std::vector<uint32_t> expected = screen();

        judge(c.id, c.phase);
        // A fresh panel, so the panel's x comes only from evaluate_selected_skill(). On the
        // player's turn it starts at 292 and must be moved to 152.
        skill_panel = SkillPanel{};
        if (c.phase == PHASE_PLAYER_INPUT) skill_panel.panel_x = 292;  // left from the other turn
        ClearDrawTarget();
        evaluate_selected_skill();
        EXPECT_TRUE(screen() == expected);
    }
}

TEST_F(SkillEvalTest, WithNoSlotSelectedTheFrameDescribesTheEmptySkill) {
    // The player's first three slots get 13, 2 and 3.
    deal(player, {13, 2, 3});
    action.battle_phase = PHASE_PLAYER_INPUT;
    action.selected_slot = NO_SLOT;
    // 7 in every output shows whether run_frame() zeroed them.
    action.effect_kind = action.element = action.planned_amount = 7;
    run_frame();
    EXPECT_EQ(action.current_skill, 0);
    EXPECT_EQ(action.effect_kind, 0);
    EXPECT_EQ(action.element, 0);
    EXPECT_EQ(action.planned_amount, 0);
    EXPECT_EQ(row_text(panel_value_row(PANEL_CONDITION_NONE)), "");
    EXPECT_EQ(row_text(panel_amount_row(PANEL_CONDITION_NONE)), "");

    // selected_slot counts from 1, so slot 1 is 13: physical, amount 10, as in the main table.
    action.selected_slot = 1;
    run_frame();
    EXPECT_EQ(action.current_skill, 13);
    EXPECT_EQ(action.effect_kind, EFFECT_ATTACK);
    EXPECT_EQ(action.element, ELEMENT_PHYSICAL);
    EXPECT_EQ(action.planned_amount, 10);
}

TEST_F(SkillEvalTest, TheTargetSlotIsKeptOnlyForSkillsThatPickAnOwnSlot) {
    for (int id = 0; id <= LAST_SKILL_ID; ++id) {
        action.current_skill = id;
        action.target_slot = 4;
        reset_target_slot();
        // These are the three ids whose player-turn kind in the main table is 5. Every other id
        // has its target slot reset to 0.
        bool keeps = id == 28 || id == 40 || id == 48;
        EXPECT_EQ(action.target_slot, keeps ? 4 : 0) << id;
    }
}

TEST_F(SkillEvalTest, IdsAndSlotNumbersOutOfRangeReadAsNothing) {
    // 300 lies past every id, so 64's row 9 shows the "nothing" text instead of a skill name.
    action.last_destroyed_skill = 300;
    judge(64, PHASE_PLAYER_INPUT);
    EXPECT_EQ(row_text(panel_amount_row(PANEL_CONDITION_NONE)), "無し");
    // The first judge() sets phase 11 and id 1. The re-judge after clearing opponent_choice must
    // turn 1's AP-based amount from 5 into 0.
    judge(1, PHASE_OPPONENT_ACT);
    action.opponent_choice = NO_CHOICE;
    judge_selected_skill();
    EXPECT_EQ(action.planned_amount, 0);
    action.battle_phase = PHASE_PLAYER_INPUT;
    action.selected_slot = NO_SLOT;
    judge_selected_skill();
    EXPECT_EQ(action.planned_amount, 0);
    // An id past the table is judged as kind 0.
    action.current_skill = 70;
    judge_selected_skill();
    EXPECT_EQ(action.effect_kind, 0);
    // Must finish and draw the empty panel for the out-of-range id.
    evaluate_selected_skill();  // draws the empty panel
}
