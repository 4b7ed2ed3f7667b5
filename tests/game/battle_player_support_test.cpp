// The player's heals with the repeats of 46, the +3 AP of 7, the own-slot skills 28, 40 and 48,
// and the whole-field skills 12 and 29 of both sides, frame by frame.
#include <sys/stat.h>

#include <cctype>

#include "backdrop.h"
#include "backdrop_state.h"
#include "stage_map_state.h"
#include "support_test_util.h"

using battle_test::deal;
using battle_test::Drawn;
using battle_test::join;
using battle_test::set_ap;

// --- heals ---

struct HealCase {
    std::vector<int> slots;  // the heal in slot 1
    int ap;                  // slot 1's AP when the heal starts (heals pay nothing at the click)
    int planned;             // what the panel or the drain left in planned_amount
    // Life gained in the first frame, and also the value the heal pop-up must show.
    int gain;
    // Slot 1's AP after the first frame; the cases show whether the heal paid 1 or nothing.
    int ap_after;
};

// Prints only the skill in slot 1 and the starting AP, so a failing case can be found among the
// instantiated values.
void PrintTo(const HealCase& c, std::ostream* os) { *os << "skill " << c.slots[0] << " with " << c.ap << " AP"; }

class PlayerHealTest : public SupportTest, public ::testing::WithParamInterface<HealCase> {};

TEST_P(PlayerHealTest, GainsAtTheStartPaysWhereTheSkillPaysAndEndsIn29Frames) {
    const HealCase& c = GetParam();
    // The opponent is filled with ten 13s so the heal meets a full opposing side.
    set_up_sides(c.slots, {13, 13, 13, 13, 13, 13, 13, 13, 13, 13});
    player.ap[0] = c.ap;
    player.life = 50;
    action.planned_amount = c.planned;
    // The heal starts straight in its phase with slot 1 as the user, skipping the click; any
    // payment seen afterwards is made by the phase itself.
    begin_player(PHASE_PLAYER_HEAL, 1);

    run_frame();
    EXPECT_EQ(player.life, 50 + c.gain);
    EXPECT_EQ(action.heal_popup_value, c.gain);
    EXPECT_EQ(player.ap[0], c.ap_after);
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), 1);
    EXPECT_EQ(effects.heal_popup_x, player_x);
    EXPECT_EQ(effects.heal_popup_y, player_y - 1) << "placed at the figure, then risen once by this frame's overlays";

    // Counts the frames still needed to reach the turn end, so with the first frame the heal lasts
    // 28 + 1 = 29 frames.
    EXPECT_EQ(frames_until_phase(PHASE_PLAYER_TURN_END), 28);
    EXPECT_EQ(player.life, 50 + c.gain) << "healed once only";
    EXPECT_EQ(player.ap[0], c.ap_after);
    EXPECT_EQ(action.phase_timer, 0);
    // The sound count staying at 1 shows the heal sound started only in the first frame.
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), 1);
}

// Trace of the first case: slot 1 has 9 AP, so life goes 50 to 59 and the AP drops to 8. Skill 40
// with 4 AP still heals 18 and keeps the 4. Skill 46 heals 3 and pays its single AP. 47 alone
// heals 0, but with 15, 38, 45 and 46 beside it heals 9.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerHealTest,
                         ::testing::Values(
                             // the slot's AP before this heal's payment
                             HealCase{{6}, 9, 0, 9, 8},
                             HealCase{{6}, 1, 0, 1, 0},
                             HealCase{{31}, 9, 14, 14, 8},
                             // the drain's heal and 40's heal pay nothing more
                             HealCase{{39}, 9, 6, 6, 9},
                             HealCase{{40}, 4, 0, 18, 4},
                             HealCase{{46}, 1, 0, 3, 0},
                             // three times the light skills held
                             HealCase{{47, 15, 38, 45, 46}, 9, 0, 9, 8},
                             HealCase{{47}, 9, 0, 0, 8}));

// The fixture is the parameterised one, but GetParam is never called, so the test runs once.
TEST_F(PlayerHealTest, LifeAboveTheMaximumLastsUntilTheNextFramesClamp) {
    set_up_sides({6}, {});
    player.life = 95;
    begin_player(PHASE_PLAYER_HEAL, 1);
    run_frame();
    // 95 plus the default 9 AP of slot 1 gives 104, which stays above 100 for the rest of this
    // frame.
    EXPECT_EQ(player.life, 104);
    run_frame();
    EXPECT_EQ(player.life, 100);
}

// From the click to the end of the turn: the drain's return hands its 6 to the heal, which pays
// nothing more.
TEST_F(SupportTest, DrainHealsSixAfterItsReturn) {
    // Only the opponent's side is given a skill to drain from.
    set_up_sides({39}, {13});
    player.life = 50;
    action.battle_phase = PHASE_PLAYER_INPUT;
    action.selected_slot = 1;
    // The click lands 25 pixels inside the opponent's figure, which is how the drain is aimed.
    main_loop.mouse_x = opponent_x + 25;
    main_loop.mouse_y = opponent_y + 25;
    // The button is pressed for exactly one frame and then released, so the click cannot repeat.
    KitTestSetInput(main_loop.mouse_x, main_loop.mouse_y, MOUSE_LEFT);
    run_frame();
    KitTestSetInput(main_loop.mouse_x, main_loop.mouse_y, 0);
    // Waiting up to 100 frames, the drain's flight and return take 66 frames before the heal phase
    // begins, with life still untouched.
    ASSERT_EQ(frames_until_phase(PHASE_PLAYER_HEAL, 100), 66);
    EXPECT_EQ(player.life, 50);
    run_frame();
    // The heal lands in the heal phase's first frame with the 6 the drain left in planned_amount.
    EXPECT_EQ(player.life, 56);
    EXPECT_EQ(action.heal_popup_value, 6);
    EXPECT_EQ(frames_until_phase(PHASE_PLAYER_TURN_END), 28);
    EXPECT_EQ(player.life, 56);
    // Slot 1 starts at 9, so 8 means one AP was taken at the click and neither the drain nor its
    // heal took more.
    EXPECT_EQ(player.ap[0], 8) << "paid at the click only";
}

// AP of slot 1 at the start, the frames in which life rose, and the frame of the hand-over to the
// turn end.
struct StarPieceCase {
    int ap;
    std::vector<int> heal_frames;
    int end_frame;
};

void PrintTo(const StarPieceCase& c, std::ostream* os) { *os << c.ap << " AP"; }

class StarPieceTest : public SupportTest, public ::testing::WithParamInterface<StarPieceCase> {};

TEST_P(StarPieceTest, HealsThreeOncePerApAndStopsAtZero) {
    const StarPieceCase& c = GetParam();
    // Ten slots with 46 first; the opponent holds one 13.
    set_up_sides({46, 13, 13, 13, 13, 13, 13, 13, 13, 13}, {13});
    player.ap[0] = c.ap;
    player.life = 10;
    begin_player(PHASE_PLAYER_HEAL, 1);

    std::vector<int> heal_frames;
    int end_frame = -1;
    // The 200-frame cap ends the loop if the phase never reaches the turn end.
    for (int n = 1; n <= 200 && end_frame < 0; ++n) {
        const int before = player.life;
        run_frame();
        if (player.life != before) {
            // Each rise must be exactly 3, so two heals can never merge into one frame.
            EXPECT_EQ(player.life - before, 3) << "frame " << n;
            heal_frames.push_back(n);
        }
        // Checked in every frame, so AP never dips below 0, even for a moment.
        EXPECT_GE(player.ap[0], 0);
        if (action.battle_phase == PHASE_PLAYER_TURN_END) end_frame = n;
    }
    EXPECT_EQ(heal_frames, c.heal_frames);
    EXPECT_EQ(end_frame, c.end_frame);
    EXPECT_EQ(player.ap[0], 0);
    // One heal sound for each heal, matching the number of heal frames.
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), static_cast<int>(c.heal_frames.size()));
}

// the next heal starts in the frame after the last one arrived: 29 frames per heal
INSTANTIATE_TEST_SUITE_P(Cases, StarPieceTest,
                         ::testing::Values(StarPieceCase{1, {1}, 29}, StarPieceCase{2, {1, 30}, 58},
                                           StarPieceCase{3, {1, 30, 59}, 87}));

// --- 7: +3 AP ---

TEST_F(SupportTest, MoonlightRaisesEveryOwnSlotByThreeInItsThirtiethFrame) {
    // Slot 1 holds 7; slot 3's 13 and the seven empty slots still gain.
    set_up_sides({7, 1, 13}, {});
    set_ap(player, {4, 2, 0, 0, 0, 0, 0, 0, 0, 5});
    begin_player(PHASE_PLAYER_AP_UP, 1);

    // For 29 frames nothing changes: no AP, no sound, and the phase stays.
    run_frames(29);
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_AP_UP);
    EXPECT_EQ(ap_of(player), (std::vector<int>{4, 2, 0, 0, 0, 0, 0, 0, 0, 5}));
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), 0);

    run_frame();
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_TURN_END);
    EXPECT_EQ(action.phase_timer, 0);
    // empty slots gain too
    EXPECT_EQ(ap_of(player), (std::vector<int>{7, 5, 3, 3, 3, 3, 3, 3, 3, 8}));
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), 1);
    // The opponent's ten slots keep the default 9, so only own slots gain.
    EXPECT_EQ(ap_of(opponent), std::vector<int>(10, 9));
}

// --- 28: the AP of the chosen slot grows by half ---

struct MageHeartCase {
    // used_slot holds skill 28 and target_slot is the slot it boosts; both count from 1.
    int used_slot, target_slot;
    int target_ap;  // after the click's payment
    // Target AP expected once the boost has landed.
    int want_ap;
};

void PrintTo(const MageHeartCase& c, std::ostream* os) {
    *os << "slot " << c.used_slot << " on slot " << c.target_slot << " with " << c.target_ap;
}

class MageHeartTest : public SupportTest, public ::testing::WithParamInterface<MageHeartCase> {};

TEST_P(MageHeartTest, BoostsTheChosenSlotAsTheBarLeavesAndEndsIn47Frames) {
    const MageHeartCase& c = GetParam();
    // All ten slots hold 13 except the used one, so slots other than the target stay at the
    // default 9 AP.
    std::vector<int> slots(10, 13);
    slots[c.used_slot - 1] = 28;
    set_up_sides(slots, {});
    player.ap[c.target_slot - 1] = c.target_ap;
    begin_player(PHASE_PLAYER_TARGET_SKILL, c.used_slot);
    // The target is set after the phase begins, standing in for the choice made at the click.
    action.target_slot = c.target_slot;

    run_frames(28);
    EXPECT_EQ(player.ap[c.target_slot - 1], c.target_ap);
    // The bar's x falls 12 per frame from 340, so it sits at 340 - 336 = 4 after 28 frames, and
    // the boost has not landed yet.
    EXPECT_EQ(command_list.target_bar_x, 340 - 12 * 28);
    run_frame();
    // In the 29th frame the bar is set to 0 and the target gains half its AP, rounded down.
    EXPECT_EQ(player.ap[c.target_slot - 1], c.want_ap);
    EXPECT_EQ(command_list.target_bar_x, 0);
    EXPECT_EQ(battle_test::sound_starts("pyoro57_a.wav"), 1);

    // 18 more frames, 47 in all, before the turn ends and the target is cleared.
    EXPECT_EQ(frames_until_phase(PHASE_PLAYER_TURN_END), 47 - 29);
    EXPECT_EQ(player.ap[c.target_slot - 1], c.want_ap);
    EXPECT_EQ(action.target_slot, 0);
    EXPECT_EQ(action.phase_timer, 0);
    // Every other slot, the used one included when it differs from the target, keeps 9, so the
    // phase takes no AP.
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (i == c.target_slot - 1) continue;
        EXPECT_EQ(player.ap[i], 9) << "slot " << i + 1;
    }
}

// More traces: 5 gains 2 to 7; 1 gains 0 and stays 1; 9 gains 4 to 13. When the used slot is also
// the target and holds 0 after paying, the boost on 1 gives 1 and paying leaves 0.
INSTANTIATE_TEST_SUITE_P(Cases, MageHeartTest,
                         ::testing::Values(
                             // 5 AP before the click: boosted on its 5, then the click's AP paid
                             MageHeartCase{3, 3, 4, 6},
                             MageHeartCase{1, 4, 5, 7},
                             MageHeartCase{1, 4, 1, 1},
                             MageHeartCase{1, 10, 0, 0},
                             MageHeartCase{10, 1, 9, 13},
                             MageHeartCase{2, 2, 0, 0}));

// --- 40 and 48: a slot given up ---

struct SacrificeCase {
    // Either 40, whose sacrifice leads to a heal, or 48, whose sacrifice leads to a shot.
    int skill;
    int used_slot, target_slot;
};

void PrintTo(const SacrificeCase& c, std::ostream* os) {
    *os << c.skill << " in slot " << c.used_slot << " on slot " << c.target_slot;
}

class PlayerSacrificeTest : public SupportTest, public ::testing::WithParamInterface<SacrificeCase> {};

TEST_P(PlayerSacrificeTest, EmptiesTheChosenSlotWithItsApAndHandsOverNextFrame) {
    const SacrificeCase& c = GetParam();
    // Ten different skills, so the emptied slot's former skill can be told apart from the others.
    std::vector<int> slots = {1, 2, 3, 4, 5, 6, 9, 10, 11, 13};
    slots[c.used_slot - 1] = c.skill;
    set_up_sides(slots, {});
    // AP 1 to 10, so the slot number shows which slot's AP was cleared.
    set_ap(player, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    player.life = 50;
    // Read before the phase runs, since the sacrifice empties this slot.
    const int victim = player.slots[c.target_slot - 1];
    begin_player(PHASE_PLAYER_TARGET_SKILL, c.used_slot);
    action.target_slot = c.target_slot;

    run_frame();
    EXPECT_EQ(player.slots[c.target_slot - 1], 0);
    EXPECT_EQ(player.ap[c.target_slot - 1], 0);
    // The changed mark holds the slot's own number, counting from 1.
    EXPECT_EQ(player.changed_marks[c.target_slot - 1], c.target_slot);
    EXPECT_EQ(action.last_destroyed_skill, victim);
    EXPECT_EQ(action.target_slot, 0);
    EXPECT_EQ(command_list.target_bar_x, 0);
    EXPECT_EQ(action.phase_timer, 0);
    EXPECT_EQ(player.life, 50) << "the next phase starts in the next frame";
    // Only the follow-on phase differs between the two skills.
    if (c.skill == 40) {
        EXPECT_EQ(action.battle_phase, PHASE_PLAYER_HEAL);
        const int used_ap = player.ap[c.used_slot - 1];
        run_frame();
        // 40's heal adds 18: 50 becomes 68.
        EXPECT_EQ(player.life, 68);
        EXPECT_EQ(player.ap[c.used_slot - 1], used_ap) << "the heal of 40 pays nothing";
        EXPECT_EQ(frames_until_phase(PHASE_PLAYER_TURN_END), 28);
    } else {
        EXPECT_EQ(action.battle_phase, PHASE_PLAYER_ATTACK);
        // The shot after 48 is prepared with 15.
        EXPECT_EQ(action.planned_amount, 15);
    }
}

// Two cases give up the very slot that holds the sacrificing skill.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerSacrificeTest,
                         ::testing::Values(SacrificeCase{40, 2, 5}, SacrificeCase{40, 2, 2}, SacrificeCase{48, 3, 10},
                                           SacrificeCase{48, 7, 7}));

// From the click on the opponent to the hit: the shot after the sacrifice keeps its 15 and the
// element of 48, so 63 stops it and 50 cuts it to 7.
struct BulletChainCase {
    // Used as the test name suffix, so it must hold only letters, digits and underscores.
    const char* name;
    std::vector<int> opponent_slots;
    int loss;
};

class PlayerBulletChainTest : public SupportTest, public ::testing::WithParamInterface<BulletChainCase> {};

TEST_P(PlayerBulletChainTest, ClickSacrificeAndShot) {
    const BulletChainCase& c = GetParam();
    // 48 in slot 1, and slot 3 (holding 2) is the slot given up.
    set_up_sides({48, 1, 2}, c.opponent_slots);
    action.battle_phase = PHASE_PLAYER_INPUT;
    action.selected_slot = 1;
    // The slot to give up is chosen before the click.
    action.target_slot = 3;
    main_loop.mouse_x = opponent_x + 25;
    main_loop.mouse_y = opponent_y + 25;
    KitTestSetInput(main_loop.mouse_x, main_loop.mouse_y, MOUSE_LEFT);
    run_frame();
    KitTestSetInput(main_loop.mouse_x, main_loop.mouse_y, 0);
    EXPECT_EQ(player.slots[2], 0) << "given up in the click's frame";
    EXPECT_EQ(player.ap[0], 8) << "paid at the click only";
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_ATTACK);
    // The shot reaches the attack's end 34 frames after the click frame.
    EXPECT_EQ(frames_until_phase(PHASE_PLAYER_ATTACK_DONE, 100), 34);
    EXPECT_EQ(opponent.life, 100 - c.loss);
    // The shot itself takes no AP after the click's 1.
    EXPECT_EQ(player.ap[0], 8);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerBulletChainTest,
                         ::testing::Values(BulletChainCase{"plain", {13}, 15}, BulletChainCase{"magic_guard", {63}, 0},
                                           BulletChainCase{"seven_stars", {50}, 7}),
                         [](const ::testing::TestParamInfo<BulletChainCase>& info) {
                             // Gives readable test names such as
                             // Cases/PlayerBulletChainTest.ClickSacrificeAndShot/plain.
                             return std::string(info.param.name);
                         });

// --- whole field ---

struct InfernoCase {
    const char* name;
    // Compared with PHASE_PLAYER_FIELD to choose which side starts the skill and which phase
    // should follow.
    int phase;
    std::vector<int> player_slots, opponent_slots;
    // Written into player.field_fire_nullified before the phase starts.
    int player_flag;  // the player's fire flag as the phase starts
    int player_loss, opponent_loss;
    int player_hits, opponent_hits;  // times_damaged gained
    // Counts of smoke00.wav and buble02.wav starts.
    int smoke, buble;
    // Expected value of action.fire_uses after the burn.
    int fire_uses;
    // Expected snake_heart of each side; SNAKE_COUNTING where a held 54 reacts.
    int player_snake, opponent_snake;
};

void PrintTo(const InfernoCase& c, std::ostream* os) { *os << c.name; }

class InfernoTest : public SupportTest, public ::testing::WithParamInterface<InfernoCase> {};

TEST_P(InfernoTest, BurnsBothSidesInTheThirtiethFrame) {
    const InfernoCase& c = GetParam();
    set_up_sides(c.player_slots, c.opponent_slots);
    player.field_fire_nullified = c.player_flag;
    // Cleared so the 19 seen afterwards can only come from this phase.
    action.planned_amount = 0;
    if (c.phase == PHASE_PLAYER_FIELD)
        begin_player(c.phase, 1);
    else
        begin_opponent(c.phase, 0);
    // The phase each side's field skill hands over to.
    const int next = c.phase == PHASE_PLAYER_FIELD ? PHASE_PLAYER_TURN_END : PHASE_OPPONENT_ACTION_END;

    // 29 quiet frames; both lives must still be 100.
    run_frames(29);
    EXPECT_EQ(player.life, 100);
    EXPECT_EQ(opponent.life, 100);
    run_frame();
    EXPECT_EQ(action.battle_phase, next);
    // handed over at 0; the opponent's action end counts the frame it is entered in
    EXPECT_EQ(action.phase_timer, next == PHASE_OPPONENT_ACTION_END ? 1 : 0);
    EXPECT_EQ(player.life, 100 - c.player_loss);
    EXPECT_EQ(opponent.life, 100 - c.opponent_loss);
    EXPECT_EQ(action.hit_damage, c.player_loss) << "the player's pop-up";
    EXPECT_EQ(action.field_damage_to_opponent, c.opponent_loss) << "the opponent's pop-up";
    EXPECT_EQ(effects.damage_popup_x, player_x);
    EXPECT_EQ(effects.damage_popup2_x, opponent_x);
    EXPECT_EQ(action.planned_amount, 19);
    // times_damaged rises only on a side that actually lost life.
    EXPECT_EQ(player.times_damaged, c.player_hits);
    EXPECT_EQ(opponent.times_damaged, c.opponent_hits);
    EXPECT_EQ(battle_test::sound_starts("smoke00.wav"), c.smoke);
    EXPECT_EQ(battle_test::sound_starts("buble02.wav"), c.buble);
    EXPECT_EQ(action.fire_uses, c.fire_uses);
    EXPECT_EQ(player.snake_heart, c.player_snake);
    EXPECT_EQ(opponent.snake_heart, c.opponent_snake);
}

// Damage is 19 per side. A held 50 cuts it to 7, a held 18 stops it, and 18 with 50 stops it too.
// When no life is lost, a buble sound replaces a smoke sound.
INSTANTIATE_TEST_SUITE_P(
    Cases, InfernoTest,
    ::testing::Values(
        InfernoCase{"player", 5, {29}, {1}, 0, 19, 19, 0, 1, 2, 0, 1, 0, 0},
        InfernoCase{"opponent", 55, {1}, {29}, 0, 19, 19, 1, 0, 2, 0, 0, 0, 0},
        InfernoCase{"both hold 18", 5, {29, 18}, {18}, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0},
        InfernoCase{"opponent holds 50", 5, {29}, {50}, 0, 19, 7, 0, 1, 2, 0, 1, 0, 0},
        InfernoCase{"player holds 50", 55, {50}, {29}, 0, 7, 19, 1, 0, 2, 0, 0, 0, 0},
        InfernoCase{"player holds 18 and 50", 55, {18, 50}, {29}, 0, 0, 19, 0, 0, 1, 1, 0, 0, 0},
        InfernoCase{"opponent holds 18 and 50", 5, {29}, {50, 18}, 0, 19, 0, 0, 0, 1, 1, 1, 0, 0},
        // the flag of the player's own 29 this turn still stands in the opponent's
        InfernoCase{"player's flag still up", 55, {1}, {29}, 1, 0, 19, 0, 0, 1, 1, 0, 0, 0},
        InfernoCase{"both hold 54", 5, {29, 54}, {54}, 0, 19, 19, 0, 1, 2, 0, 1, SNAKE_COUNTING, SNAKE_COUNTING},
        InfernoCase{"54 of a spared side's foe", 55, {54}, {29, 18, 54}, 0, 19, 0, 1, 0, 1, 1, 0, 0,
                    SNAKE_COUNTING}),
    [](const ::testing::TestParamInfo<InfernoCase>& info) {
        std::string s;
        // Replaces each character that is not a letter or digit with an underscore, so "player's
        // flag still up" becomes player_s_flag_still_up.
        for (const char* p = info.param.name; *p; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return s;
    });

TEST_F(SupportTest, InfernoLeavesNoLifeBelowZero) {
    set_up_sides({29}, {});
    player.life = 5;
    opponent.life = 12;
    begin_player(PHASE_PLAYER_FIELD, 1);
    // The 30th frame burns 19 from 5 and from 12; both lives stop at 0, not at -14 and -7.
    run_frames(30);
    EXPECT_EQ(player.life, 0);
    EXPECT_EQ(opponent.life, 0);
}

struct TempestCase {
    int phase;
    std::vector<int> player_slots, opponent_slots;
    int player_life, opponent_life;
    int player_flag, opponent_flag;
    // Sound counts as in InfernoCase.
    int smoke, buble;
};

void PrintTo(const TempestCase& c, std::ostream* os) {
    *os << "phase " << c.phase << " player " << join(c.player_slots) << " opponent " << join(c.opponent_slots);
}

class TempestTest : public SupportTest, public ::testing::WithParamInterface<TempestCase> {};

TEST_P(TempestTest, LeavesBothLivesAtOneWhateverEitherHolds) {
    const TempestCase& c = GetParam();
    set_up_sides(c.player_slots, c.opponent_slots);
    // Starting lives differ by case, 1, 5, 37 and 100 among them, yet each one must end at 1.
    player.life = c.player_life;
    opponent.life = c.opponent_life;
    player.field_fire_nullified = c.player_flag;
    opponent.field_fire_nullified = c.opponent_flag;
    if (c.phase == PHASE_PLAYER_FIELD)
        begin_player(c.phase, 1);
    else
        begin_opponent(c.phase, 0);

    const int next = c.phase == PHASE_PLAYER_FIELD ? PHASE_PLAYER_TURN_END : PHASE_OPPONENT_ACTION_END;
    // The handover takes 30 frames, the same as 29's.
    EXPECT_EQ(frames_until_phase(next), 30);
    EXPECT_EQ(player.life, 1);
    EXPECT_EQ(opponent.life, 1);
    // Falling to 1 does not count as being damaged on either side.
    EXPECT_EQ(player.times_damaged, 0);
    EXPECT_EQ(opponent.times_damaged, 0);
    // Only the player's flag is compared; the opponent's is set but never checked.
    EXPECT_EQ(player.field_fire_nullified, c.player_flag) << "12 sets no flag";
    EXPECT_EQ(battle_test::sound_starts("smoke00.wav"), c.smoke);
    EXPECT_EQ(battle_test::sound_starts("buble02.wav"), c.buble);
}

// The second case starts both lives at 1, so 12 leaves them unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, TempestTest,
                         ::testing::Values(
                             // every nullifier and 50 on the player's side, 50 and 18 on the other
                             TempestCase{5, {12, 17, 18, 19, 20, 21, 22, 23, 63, 50}, {50, 18}, 100, 100, 0, 0, 2, 0},
                             TempestCase{5, {12}, {}, 1, 1, 0, 0, 2, 0},
                             TempestCase{55, {50, 18}, {12}, 37, 5, 1, 0, 1, 1},
                             TempestCase{55, {}, {12, 50}, 100, 100, 0, 1, 1, 1}));

struct SkyCase {
    // The backdrop's weather before the skill and what it must be after.
    int weather_before, weather_after;
};

class FieldSkyTest : public SupportTest, public ::testing::WithParamInterface<SkyCase> {};

TEST_P(FieldSkyTest, DarkensTheSkyForTheRestOfTheBattle) {
    set_up_sides({12}, {});
    backdrop.weather = GetParam().weather_before;
    // Zeroed so the 30 seen later must come from the skill.
    backdrop.sky_overlay_alpha = 0;
    sky_colour = MakeColor(100, 150, 200);
    begin_player(PHASE_PLAYER_FIELD, 1);
    // Sky colour, weather and overlay alpha change in the phase's first frame.
    run_frame();
    EXPECT_EQ(backdrop.weather, GetParam().weather_after);
    EXPECT_EQ(sky_colour, MakeColor(20, 20, 20));
    EXPECT_EQ(backdrop.sky_overlay_alpha, 30);
    // 69 more frames carry past the phase's end, and the darkening must still be there.
    run_frames(29 + 40);
    EXPECT_NE(action.battle_phase, PHASE_PLAYER_FIELD);
    EXPECT_EQ(backdrop.weather, GetParam().weather_after);
    EXPECT_EQ(sky_colour, MakeColor(20, 20, 20));
    EXPECT_EQ(backdrop.sky_overlay_alpha, 30);
}

// Only clear weather turns dark; rain and snow are kept, though the colour and overlay still
// change.
INSTANTIATE_TEST_SUITE_P(Cases, FieldSkyTest,
                         ::testing::Values(SkyCase{WEATHER_CLEAR, WEATHER_DARK}, SkyCase{WEATHER_RAIN, WEATHER_RAIN},
                                           SkyCase{WEATHER_SNOW, WEATHER_SNOW}));

// --- pictures ---

TEST_F(SupportTest, HealSparklesFollowTheBubbleUntilItArrives) {
    // Slot 1 holds 6 with the default 9 AP.
    set_up_sides({6}, {});
    begin_player(PHASE_PLAYER_HEAL, 1);
    for (int n = 1; n <= 29; ++n) {
        // Each frame_drawing call runs one frame, so 29 calls bring the heal to its turn end
        // without a separate run_frame.
        const std::vector<Drawn> sparkles = of_tiles(frame_drawing("DrawImage"), "a", {66, 76});
        if (n < 29) {
            ASSERT_EQ(sparkles.size(), 6u) << "frame " << n;
            EXPECT_EQ(sparkles[0].x, player_x) << "frame " << n;
            // The first sparkle rises 5 per frame from the figure: at frame 10 it is 50 pixels
            // above.
            EXPECT_EQ(sparkles[0].y, player_y - 5 * n) << "frame " << n;
        } else {
            EXPECT_TRUE(sparkles.empty()) << "the arrival frame";
        }
    }
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_TURN_END);
}

// A glow around the player: the tiles it shows, its spread in frame n (0: none drawn).
struct GlowCase {
    // Test name suffix, letters and underscores only.
    const char* name;
    std::vector<int> slots;
    int phase;
    std::vector<int> tiles;
    int frames;
    // Maps frame n to the glow's spread from the figure, or 0 when no glow may be drawn.
    int (*spread)(int n);
};

void PrintTo(const GlowCase& c, std::ostream* os) { *os << c.name; }

class PlayerGlowTest : public SupportTest, public ::testing::WithParamInterface<GlowCase> {};

TEST_P(PlayerGlowTest, FourCopiesSpreadFromTheFigure) {
    const GlowCase& c = GetParam();
    std::vector<int> slots = c.slots;
    // Pads the given skills to ten slots with 13.
    slots.resize(10, 13);
    set_up_sides(slots, {});
    begin_player(c.phase, 1);
    // Slot 2 is targeted so 28 has a slot to boost; the other phases do not use it.
    action.target_slot = 2;
    for (int n = 1; n <= c.frames; ++n) {
        const std::vector<Drawn> glow = of_tiles(frame_drawing("DrawImageRotated"), "a", c.tiles);
        const int d = c.spread(n);
        if (d == 0) {
            EXPECT_TRUE(glow.empty()) << "frame " << n;
        } else {
            // glow_at gives the four positions at distance d around the figure.
            EXPECT_EQ(positions(glow), glow_at(player_x, player_y, d)) << "frame " << n;
        }
    }
}

// Mage heart: spread 1 up to frame 28, then n - 26 (3 at frame 29, 20 at frame 46), and none at
// frame 47.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerGlowTest,
    ::testing::Values(
        // 40's heal, in every frame of it, the arrival's included
        GlowCase{"heal_of_40", {40}, PHASE_PLAYER_HEAL, {76, 86}, 29, [](int n) { return n; }},
        // 7, from the second count to the 30th, not in the frame it ends
        GlowCase{"moonlight", {7}, PHASE_PLAYER_AP_UP, {67, 77}, 30, [](int n) { return n < 30 ? n + 1 : 0; }},
        // 28 stays close while the bar slides, then spreads
        GlowCase{"mage_heart", {28}, PHASE_PLAYER_TARGET_SKILL, {65, 75}, 47,
                 [](int n) { return n < 29 ? 1 : n < 47 ? n - 26 : 0; }}),
    [](const ::testing::TestParamInfo<GlowCase>& info) { return std::string(info.param.name); });

TEST_F(SupportTest, WholeFieldRowsSpreadFromTheMiddleInEveryFrame) {
    struct Case {
        int skill, phase;
        const char* sheet;
        std::vector<int> tiles;
    };
    // 29 is started by the player and drawn from sheet "a"; 12 is started by the opponent and
    // drawn from sheet "d".
    for (const Case& c : {Case{29, PHASE_PLAYER_FIELD, "a", {60, 70}}, Case{12, PHASE_OPPONENT_FIELD, "d", {36}}}) {
        SCOPED_TRACE(c.skill);
        // Both sides hold the skill, so the test passes whichever side starts it.
        set_up_sides({c.skill}, {c.skill});
        if (c.phase == PHASE_PLAYER_FIELD)
            begin_player(c.phase, 1);
        else
            begin_opponent(c.phase, 0);
        for (int n = 1; n <= 30; ++n) {
            const std::vector<Drawn> rows = of_tiles(frame_drawing("DrawImageRotated"), c.sheet, c.tiles);
            // Twelve tiles: six pairs, one going left and one going right.
            ASSERT_EQ(rows.size(), 12u) << "frame " << n;
            // The rows fall 10 per frame from 50 above the figure and stop at the figure from
            // frame 5 on; 25 is added after that cap.
            const int y = std::min(player_y - 50 + 10 * n, player_y) + 25;
            for (int k = 0; k < 6; ++k) {
                // At n = 1 and k = 0 the left copy is at 252 and the right copy at 274; both
                // copies use the left copy's tile.
                EXPECT_EQ(rows[2 * k], (Drawn{c.sheet, rows[2 * k].tile, 260 - 8 * n + 25 * k, y})) << "frame " << n;
                EXPECT_EQ(rows[2 * k + 1], (Drawn{c.sheet, rows[2 * k].tile, 260 + 14 * n + 25 * k, y})) << "frame " << n;
            }
        }
        // After 30 frames the phase has moved on.
        EXPECT_NE(action.battle_phase, c.phase);
    }
}

TEST_F(SupportTest, OpponentsWholeFieldShowsItsCentrePictureFirst) {
    set_up_sides({}, {29});
    begin_opponent(PHASE_OPPONENT_FIELD, 0);
    // Clears earlier calls, so only the next frame's drawing is inspected.
    KitTestClearDrawCalls();
    run_frame();
    std::vector<std::string> order;
    for (const KitDrawCall& d : KitTestDrawCalls()) {
        auto it = names.find(d.handle);
        // Skips handles that are not in names, which are pictures the checks cannot identify.
        if (it == names.end()) continue;
        // The centre picture is a sheet "d" tile that is a multiple of 10, no greater than 30,
        // drawn at 275, 75.
        const bool centre = d.op == "DrawImage" && it->second.first == "d" && it->second.second % 10 == 0 &&
                            it->second.second <= 30 && d.x == 275 && d.y == 75;
        const bool row = d.op == "DrawImageRotated" && it->second.first == "a" && it->second.second % 10 == 0;
        if (centre) order.push_back("centre");
        if (row) order.push_back("row");
    }
    // the overlays show the described skill's picture once more, over the rows
    std::vector<std::string> expected{"centre"};
    // Twelve rows between the first centre picture and the second.
    expected.insert(expected.end(), 12, "row");
    expected.push_back("centre");
    EXPECT_EQ(order, expected);
}

// --- on the built pictures, kept for looking at ---

TEST_F(BattleTest, ScreensOfAHealADarkSkyAndASacrifice) {
    // The PNGs are meant to be looked at, so real assets are required rather than test stubs.
    ASSERT_TRUE(battle_test::load_built_assets()) << "the built pictures and sounds could not be made or loaded";
    text_colour = MakeColor(255, 255, 255);
    blue_colour = MakeColor(45, 135, 255);
    SetDefaultFontSize(12);
    SetDefaultFontWeight(4);
    // Stage 3 is set before set_up_backdrop.
    stage_map.current_stage = 3;
    set_up_backdrop();
    backdrop.weather = WEATHER_CLEAR;
    set_up_sides({6, 29, 46, 7, 28, 40, 48, 12, 1, 2}, {40, 13, 19, 12, 29, 36, 6, 46, 7, 28});
    player.life = 40;
    opponent.life = 60;
    action.turn_count = 3;
    const std::string dir = std::string(BIN_DIR) + "/../screenshots";
    // The return value is ignored, so an existing folder does not stop the test.
    mkdir(dir.c_str(), 0755);

    // Each scene sets the phase state directly instead of clicking.
    action.selected_slot = 1;
    action.current_skill = 6;
    action.effect_kind = EFFECT_HEAL;
    action.battle_phase = PHASE_PLAYER_HEAL;
    action.phase_timer = 0;
    run_frames(12);
    EXPECT_TRUE(KitTestWritePng((dir + "/support_heal.png").c_str()));
    // 12 frames plus 17 more make the heal's 29.
    ASSERT_EQ(frames_until_phase(PHASE_PLAYER_TURN_END), 17);

    action.selected_slot = 2;
    action.current_skill = 29;
    action.effect_kind = EFFECT_FIELD;
    action.battle_phase = PHASE_PLAYER_FIELD;
    action.phase_timer = 0;
    run_frames(15);
    EXPECT_EQ(backdrop.weather, WEATHER_DARK);
    EXPECT_TRUE(KitTestWritePng((dir + "/support_dark_sky.png").c_str()));
    // 15 frames plus 15 more make 29's 30-frame phase.
    ASSERT_EQ(frames_until_phase(PHASE_PLAYER_TURN_END), 15);

    action.opponent_choice = 0;
    action.current_skill = 40;
    action.effect_kind = EFFECT_SACRIFICE_HEAL;
    action.battle_phase = PHASE_OPPONENT_SACRIFICE_HEAL;
    action.phase_timer = 0;
    run_frames(10);
    // Index 5 is the opponent's sixth slot, which held 36.
    EXPECT_EQ(opponent.slots[5], 0) << "36 given up";
    EXPECT_TRUE(KitTestWritePng((dir + "/support_sacrifice.png").c_str()));

    // Choice 3 is the opponent's fourth slot, which holds 12.
    action.opponent_choice = 3;
    action.current_skill = 12;
    action.effect_kind = EFFECT_FIELD;
    action.battle_phase = PHASE_OPPONENT_FIELD;
    action.phase_timer = 0;
    run_frames(12);
    EXPECT_TRUE(KitTestWritePng((dir + "/support_opponent_tempest.png").c_str()));
}
