// Whole battles against every stage's decks with a player who never acts: it picks rows in its
// input phase and hands its turn over without clicking a target. The opponent plays every turn,
// so each battle runs through the opponent's choice and actions until one side falls or the
// player is stuck (phase 99). Every frame keeps lives, AP and slot ids in range, and every
// thinking phase lasts its 51 frames. A battle frame is costly (the sky's full-screen veils), so
// the battles start worn and stop at phase 99: the ending's own frames are battle_end_test's.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "battle_setup.h"
#include "battle_test_util.h"
#include "skills.h"
#include "stage_map_state.h"

namespace {

struct SoakCase {
    int stage;
    uint32_t seed;
    std::vector<int> player_slots;
    int player_life;
};

void PrintTo(const SoakCase& c, std::ostream* os) {
    *os << "stage " << c.stage << " seed " << c.seed << " player " << battle_test::join(c.player_slots);
}

// Decks the opponent's rules read: AP-powered attacks, an 8, a Trojan on row 10; the
// physical nullifier, 50, the lifeline, snake heart and mana stone; fire, ice, dark and magic
// nullifiers beside electric skills and the targeting skills.
const std::vector<int> attackers = {1, 6, 26, 4, 46, 8, 2, 11, 37, 36};
const std::vector<int> autos = {2, 7, 12, 29, 33, 54, 50, 61, 17, 13};
const std::vector<int> nullifiers = {16, 45, 10, 30, 18, 19, 23, 63, 28, 40};

std::vector<SoakCase> soak_cases() {
    const std::vector<int>* decks[] = {&attackers, &autos, &nullifiers};
    std::vector<SoakCase> cases;
    for (int stage = 1; stage <= 17; ++stage)
        cases.push_back({stage, static_cast<uint32_t>(100 + stage), *decks[stage % 3], 4 + stage * 5 % 11});
    return cases;
}

constexpr int frame_limit = 4000;

class OpponentBattle : public BattleTest, public ::testing::WithParamInterface<SoakCase> {
protected:
    uint32_t seed() const override { return GetParam().seed; }

    // The life and maximum shown by a side's bar (one tile per point), so read after the clamp.
    static void shown_life(const std::vector<KitDrawCall>& drawn, int x0, int* life, int* max_life) {
        *life = *max_life = 0;
        for (const KitDrawCall& d : drawn) {
            if (d.op != "DrawImage" || d.y != 45 || d.x <= x0 || d.x > x0 + 200) continue;
            if (d.handle == suuji_tiles[21]) ++*life;
            if (d.handle == suuji_tiles[31]) ++*max_life;
        }
    }
};

// The player's turn: press on a row, drag to a row further down, let go, and hand the turn over
// unused (the player has no pass of its own: its turn ends as an action would end it).
struct PassingPlayer {
    int step = 0;
    int turns = 0;

    // Before each frame; false when the selection went wrong.
    bool drive() {
        if (action.battle_phase != PHASE_PLAYER_INPUT) {
            step = 0;
            return true;
        }
        const int row = turns % SLOT_COUNT;  // index 0..9
        const int x = list_left_x + 40;
        const int y = list_top_y + list_row_h * row + 10;
        // The pointer is read as the previous frame left it, the button as it is.
        if (step == 0) KitTestSetInput(x, y, MOUSE_LEFT);
        if (step == 1 || step == 2) KitTestSetInput(x, y + 3 * list_row_h, MOUSE_LEFT);
        if (step == 3) KitTestSetInput(x, y, 0);
        if (step < 4) {
            ++step;
            return true;
        }
        const bool dragged = action.selected_slot == std::min(row + 4, SLOT_COUNT);
        action.battle_phase = PHASE_PLAYER_TURN_END;
        action.phase_timer = 0;
        ++turns;
        step = 0;
        return dragged;
    }
};

}  // namespace

TEST_P(OpponentBattle, RunsToItsEndWithEveryValueInRange) {
    const SoakCase& c = GetParam();
    // Only the number tiles, one pixel each: the life bars are counted from them.
    battle_test::make_stand_in_sheet(suuji_tiles, suuji_tile_count, 1);
    battle_test::deal(player, c.player_slots);
    stage_map.stage_progress = max_stage_progress;
    stage_map.clicked_icon = c.stage;
    main_loop.scene = SCENE_STAGE_MAP;
    set_up_battle();
    ASSERT_EQ(main_loop.scene, SCENE_STAGE_INTRO);
    // The intro's last frame hands over to the battle like this.
    action.phase_timer = 0;
    action.scene_step = 0;
    main_loop.scene = SCENE_BATTLE;
    // The battle comes in worn: the player's life is low and the opponent's rows have spent
    // most of their AP, some all of it, so the short battle reaches the rules of a long one.
    player.life = c.player_life;
    uint32_t r = c.seed;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        r = r * 1103515245u + 12345u;
        opponent.ap[i] = static_cast<int>(r >> 16) % 5;
    }

    PassingPlayer me;
    int over_99[2][SLOT_COUNT] = {};  // frames in a row that slot has ended above 99
    int thinking = 0;                 // frames in a row that have ended in phase 10
    int frame = 1;
    for (; frame <= frame_limit && action.battle_phase != PHASE_BATTLE_OVER; ++frame) {
        ASSERT_TRUE(me.drive()) << "frame " << frame << ": the drag did not select its row";
        KitTestClearDrawCalls();
        KitTestClearSounds();
        run_frame();
        const std::string at = "frame " + std::to_string(frame) + " phase " + std::to_string(action.battle_phase);
        ASSERT_EQ(main_loop.scene, SCENE_BATTLE) << at;

        const std::vector<KitDrawCall> drawn = KitTestDrawCalls();
        int life = 0, max_life = 0;
        shown_life(drawn, 20, &life, &max_life);
        ASSERT_LE(max_life, 100) << at;
        ASSERT_LE(life, max_life) << at << ": the player's life drawn beyond the maximum";
        shown_life(drawn, 520, &life, &max_life);
        ASSERT_LE(max_life, 100) << at;
        ASSERT_LE(life, max_life) << at << ": the opponent's life drawn beyond the maximum";
        ASSERT_LE(player.max_life, 100) << at;
        ASSERT_LE(opponent.max_life, 100) << at;

        Side* const sides[2] = {&player, &opponent};
        for (int s = 0; s < 2; ++s) {
            const Side& side = *sides[s];
            const std::string row = at + (s == 0 ? " player row " : " opponent row ");
            for (int i = 0; i < SLOT_ROW_LEN; ++i) {
                ASSERT_GE(side.slots[i], 0) << row << i;
                ASSERT_LE(side.slots[i], i < SLOT_COUNT ? LAST_SKILL_ID : 0) << row << i;
            }
            for (int i = 0; i < AP_ROW_LEN; ++i) {
                ASSERT_GE(side.ap[i], 0) << row << i;
                ASSERT_LE(side.ap[i], i < SLOT_COUNT ? 148 : 0) << row << i;
            }
            // Only an action after this frame's cap may leave an AP above 99; the next cap cuts it.
            for (int i = 0; i < SLOT_COUNT; ++i) {
                over_99[s][i] = side.ap[i] > 99 ? over_99[s][i] + 1 : 0;
                ASSERT_LE(over_99[s][i], 1) << row << i << " AP " << side.ap[i];
            }
        }
        for (int i = 0; i < SLOT_COUNT; ++i) {
            for (int v : {player.saved_slots[i], command_list.target_view[i], command_list.swap_view[i]}) {
                ASSERT_GE(v, 0) << at << " saved or view row " << i;
                ASSERT_LE(v, LAST_SKILL_ID) << at << " saved or view row " << i;
            }
        }
        ASSERT_GE(action.current_skill, 0) << at;
        ASSERT_LE(action.current_skill, LAST_SKILL_ID) << at;
        ASSERT_TRUE(action.opponent_choice == NO_CHOICE ||
                    (action.opponent_choice >= 0 && action.opponent_choice < SLOT_COUNT))
            << at << " choice " << action.opponent_choice;
        ASSERT_TRUE((action.selected_slot >= 1 && action.selected_slot <= SLOT_COUNT) ||
                    action.selected_slot == NO_SLOT)
            << at << " selected " << action.selected_slot;
        ASSERT_GE(action.target_slot, 0) << at;
        ASSERT_LE(action.target_slot, SLOT_COUNT) << at;

        // The opponent thinks 50 whole frames and decides in the 51st.
        if (action.battle_phase == PHASE_OPPONENT_THINK) {
            ++thinking;
            ASSERT_EQ(action.phase_timer, thinking) << at;
        } else {
            if (thinking > 0 && action.battle_phase != PHASE_BATTLE_OVER) {
                ASSERT_EQ(thinking, 50) << at;
            }
            thinking = 0;
        }
    }
    ASSERT_EQ(action.battle_phase, PHASE_BATTLE_OVER) << "no end in " << frame_limit << " frames";
    EXPECT_TRUE(player.life < 1 || opponent.life < 1 || action.unusable_slot_count == SLOT_COUNT)
        << "an end without a fallen side or a stalemate";
}

INSTANTIATE_TEST_SUITE_P(EveryStage, OpponentBattle, ::testing::ValuesIn(soak_cases()));
