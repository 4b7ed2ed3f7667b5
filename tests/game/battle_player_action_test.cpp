// The player's clicks, attacks and hits: which click starts what and pays what, how long each
// flight lasts, the damage through nullifiers and 50, the secondary effects, 4's repeats, the
// drain's return and the pictures of a flight.
#include "backdrop.h"
#include "backdrop_state.h"
#include "battle_hit_rules.h"
#include "battle_panel_state.h"
#include "battle_player_action.h"
#include "battle_player_pictures.h"
#include "battle_test_util.h"
#include "battle_update.h"
#include "skill_eval.h"
#include "skills.h"

using battle_test::deal;
using battle_test::join;

namespace {

// Tests for the player's side of a battle, driven through shared global state (action, player,
// opponent, effects, clocks, backdrop) that ready() resets before each case. A click made by
// start_player_action or a whole run_frame picks a phase and pays AP. The flight is then flown
// frame by frame until the opponent's times_damaged changes, and resolve_player_hit settles
// damage, nullifiers, 50 and the secondary effects. Further tests cover thunder's repeat, the
// drain's return, the purge and the trail, comet, statue and creature pictures, which are compared
// as recorded draw calls mapped back to sheet and tile. The two constants are the point the tests
// press on to click the opponent.
constexpr int opponent_box_x = 545, opponent_box_y = 215;

// "smoke00.wav" and "buble02.wav" from stand-in files named as the game's, so that the sounds of
// a hit can be told apart.
void load_hit_sounds() {
    // mkdtemp rewrites the trailing XXXXXX in place, so the template must live in a writable
    // buffer.
    std::string dir_name = test_folder::temp_root() + "/player-hit-sounds-XXXXXX";
    // dir points into dir_name's own storage, so it must not outlive dir_name.
    char* dir = &dir_name[0];
    char cwd[4096];
    // If making the directory, reading the current one or entering it fails, the function returns
    // with the two sound handles left as they were.
    if (mkdtemp(dir) == nullptr || getcwd(cwd, sizeof cwd) == nullptr || chdir(dir) != 0) return;
    // The files are written and loaded under these exact names because sound_starts counts sound
    // starts by file name.
    if (battle_test::write_silent_wav("smoke00.wav")) damage_sound = LoadSoundFile("smoke00.wav", 3, -1);
    if (battle_test::write_silent_wav("buble02.wav")) nullify_sound = LoadSoundFile("buble02.wav", 3, -1);
    // Both files are unlinked before rmdir, which only removes an empty directory.
    unlink("smoke00.wav");
    unlink("buble02.wav");
    // The old working directory is restored first; if that fails, the temporary directory is left
    // in place.
    if (chdir(cwd) == 0) rmdir(dir);
}

// The n values the kit's generator gives for a seed, each drawn with its own range.
std::vector<int> draws_for(uint32_t seed, const std::vector<int>& ranges) {
    // Seeding here and again with KitTestStart(seed) later replays the same sequence, so a test
    // can compare a later draw against these values to learn how many draws the code under test
    // made.
    KitTestStart(seed);
    std::vector<int> v;
    // One RandomUpTo per entry, in order, so the result has as many values as ranges has entries.
    for (int n : ranges) v.push_back(RandomUpTo(n));
    return v;
}

}  // namespace

// Fixture whose helpers set up an input phase, hold or release the button, fly a strike to its
// hit, or resolve a hit directly, all on the globals every test shares.
class PlayerAttackTest : public BattleTest {
protected:
    // A fresh player's input phase with slot 1 selected; the kit and its pictures are kept.
    static void ready(const std::vector<int>& mine, const std::vector<int>& theirs) {
        // Everything not set below starts from its reset value, so no case carries over state from
        // the one before.
        reset_game_state();
        main_loop.scene = SCENE_BATTLE;
        // The first list fills the player's slots and the second the opponent's; the click tests
        // expect slot 1 to hold 9 AP after this.
        set_up_sides(mine, theirs);
        action.battle_phase = PHASE_PLAYER_INPUT;
        // selected_slot counts from 1, and its AP is player.ap[0], which the tests check.
        action.selected_slot = 1;
    }
    // The pointer as the previous frame sampled it, with the button held from now on.
    static void hold_on(int x, int y) {
        main_loop.mouse_x = x;
        main_loop.mouse_y = y;
        // The button stays held on every following frame until release() is called.
        KitTestSetInput(x, y, MOUSE_LEFT);
    }
    // Keeps the pointer where it was and lifts the button.
    static void release() { KitTestSetInput(main_loop.mouse_x, main_loop.mouse_y, 0); }

    // A strike of the current skill as the click leaves it, flown by the phase-1 handler alone
    // until its hit; returns the frames flown.
    static int fly_to_hit() {
        // The hit is detected as a change from this count rather than a nonzero value, so hits
        // made before the call are not mistaken for it.
        const int hits = opponent.times_damaged;
        // Capped at 200 frames; -1 means no hit came, and callers assert a positive result.
        for (int n = 1; n <= 200; ++n) {
            // Only the phase-1 handler runs, not a whole frame, so input handling and drawing
            // cannot change the strike while it flies.
            run_player_attack();
            if (opponent.times_damaged != hits) return n;
        }
        return -1;
    }

    // The hit of `skill` with its own element and `damage`, as the phase-1 handler calls it.
    static void hit_with(int skill, int damage) {
        action.battle_phase = PHASE_PLAYER_ATTACK;
        action.current_skill = skill;
        action.effect_kind = EFFECT_ATTACK;
        // The element comes from the skill's own definition, so a nullifier of that element in the
        // defender's slots applies.
        action.element = skill_def(skill).element;
        action.hit_damage = damage;
        // Both amounts are set to the damage, so the hit sees the same value whichever field it
        // reads.
        action.planned_amount = damage;
        resolve_player_hit();
    }
};

// --- the click table ---

struct ClickCase {
    // Also used as the gtest case name, so it may hold only letters, digits and underscores.
    const char* name;
    int skill;
    // The HOVER_ value written straight into command_list.hover_target; no pointer position is
    // involved.
    int box;
    int target_slot;
    // The opponent is set to 80, so the heal_31 rows start at 100 and do not start at 50.
    int player_life;
    int phase;   // the phase the click leaves
    int ap;      // slot 1's AP after the click (9 before)
    int amount;  // planned_amount after the click (5 before)
};

// Makes gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class ClickTest : public PlayerAttackTest, public ::testing::WithParamInterface<ClickCase> {};

// The click is judged on the kind the panel gives the skill, so the table meets the real kinds.
TEST_P(ClickTest, StartsThePhaseAndPaysAsTheRowSays) {
    const ClickCase c = GetParam();
    // The skill under test fills slot 1; the opponent holds a single 13.
    ready({c.skill, 13, 2, 0}, {13});
    player.life = c.player_life;
    opponent.life = 80;
    action.current_skill = c.skill;
    // The panel judges the skill's kind first; planned_amount is overwritten with 5 afterwards so
    // the amount column shows only what the click itself does.
    judge_selected_skill();
    action.planned_amount = 5;
    action.target_slot = c.target_slot;
    command_list.hover_target = c.box;
    // Stands for a held button without running a frame.
    main_loop.mouse_down = 1;
    start_player_action();
    EXPECT_EQ(action.battle_phase, c.phase);
    EXPECT_EQ(player.ap[0], c.ap);
    EXPECT_EQ(action.planned_amount, c.amount);
    // The timer is 0 in every row, whether or not the click started a phase.
    EXPECT_EQ(action.phase_timer, 0);
}

// An AP of 8 means the click paid one AP; 9 means it paid nothing, either because nothing started
// or because the heal pays later. An amount of 0 shows that the centre skills 35, 64, 62, 60 and
// 58 clear planned_amount on the click.
const ClickCase click_cases[] = {
    {"attack_on_opponent", 13, HOVER_OPPONENT, 0, 100, PHASE_PLAYER_ATTACK, 8, 5},
    {"bullet_48_with_target", 48, HOVER_OPPONENT, 3, 100, PHASE_PLAYER_TARGET_SKILL, 8, 5},
    {"dispel_59", 59, HOVER_OPPONENT, 0, 100, PHASE_PLAYER_DISPEL, 8, 5},
    {"shuffle_34_opponent", 34, HOVER_OPPONENT, 0, 100, PHASE_PLAYER_SHUFFLE_OPPONENT, 8, 5},
    {"shuffle_34_own", 34, HOVER_PLAYER, 0, 100, PHASE_PLAYER_SHUFFLE_OWN, 8, 5},
    {"heal_6_pays_later", 6, HOVER_PLAYER, 0, 100, PHASE_PLAYER_HEAL, 9, 5},
    {"heal_31_ahead", 31, HOVER_PLAYER, 0, 100, PHASE_PLAYER_HEAL, 9, 5},
    {"heal_46", 46, HOVER_PLAYER, 0, 100, PHASE_PLAYER_HEAL, 9, 5},
    {"heal_47", 47, HOVER_PLAYER, 0, 100, PHASE_PLAYER_HEAL, 9, 5},
    {"moonlight_7", 7, HOVER_PLAYER, 0, 100, PHASE_PLAYER_AP_UP, 8, 5},
    {"own_slot_28", 28, HOVER_PLAYER, 2, 100, PHASE_PLAYER_TARGET_SKILL, 8, 5},
    {"own_slot_40", 40, HOVER_PLAYER, 2, 100, PHASE_PLAYER_TARGET_SKILL, 8, 5},
    {"tempest_12", 12, HOVER_CENTRE, 0, 100, PHASE_PLAYER_FIELD, 8, 5},
    {"inferno_29", 29, HOVER_CENTRE, 0, 100, PHASE_PLAYER_FIELD, 8, 5},
    {"swap_35", 35, HOVER_CENTRE, 0, 100, PHASE_PLAYER_SWAP, 8, 0},
    {"salvage_64", 64, HOVER_CENTRE, 0, 100, PHASE_PLAYER_SALVAGE, 8, 0},
    {"all_ap_two_62", 62, HOVER_CENTRE, 0, 100, PHASE_PLAYER_ALL_AP_TWO, 8, 0},
    {"ap_double_60", 60, HOVER_CENTRE, 0, 100, PHASE_PLAYER_AP_DOUBLE, 8, 0},
    {"matryoshka_58", 58, HOVER_CENTRE, 0, 100, PHASE_PLAYER_MATRYOSHKA, 8, 0},
    // combinations that start nothing
    {"attack_on_own_figure", 13, HOVER_PLAYER, 0, 100, PHASE_PLAYER_INPUT, 9, 5},
    {"attack_on_centre", 13, HOVER_CENTRE, 0, 100, PHASE_PLAYER_INPUT, 9, 5},
    {"attack_nowhere", 13, HOVER_NONE, 0, 100, PHASE_PLAYER_INPUT, 9, 5},
    {"bullet_48_without_target", 48, HOVER_OPPONENT, 0, 100, PHASE_PLAYER_INPUT, 9, 5},
    {"bullet_48_on_own_figure", 48, HOVER_PLAYER, 3, 100, PHASE_PLAYER_INPUT, 9, 5},
    {"own_slot_28_on_opponent", 28, HOVER_OPPONENT, 2, 100, PHASE_PLAYER_INPUT, 9, 5},
    {"own_slot_40_without_target", 40, HOVER_PLAYER, 0, 100, PHASE_PLAYER_INPUT, 9, 5},
    {"heal_31_behind", 31, HOVER_PLAYER, 0, 50, PHASE_PLAYER_INPUT, 9, 5},
    {"heal_6_on_opponent", 6, HOVER_OPPONENT, 0, 100, PHASE_PLAYER_INPUT, 9, 5},
    {"auto_17", 17, HOVER_OPPONENT, 0, 100, PHASE_PLAYER_INPUT, 9, 5},
    {"empty_slot", 0, HOVER_OPPONENT, 0, 100, PHASE_PLAYER_INPUT, 9, 5},
    {"tempest_on_opponent", 12, HOVER_OPPONENT, 0, 100, PHASE_PLAYER_INPUT, 9, 5},
};

// Each instance is named after its row, so a failure names the case directly.
INSTANTIATE_TEST_SUITE_P(Rows, ClickTest, ::testing::ValuesIn(click_cases),
                         [](const ::testing::TestParamInfo<ClickCase>& i) { return std::string(i.param.name); });

// Each case changes one condition of an otherwise valid click of 44 on the opponent; none may
// change the phase or pay AP.
TEST_F(PlayerAttackTest, NoClickWithoutHeldButtonApSelectionOrInputPhase) {
    struct Case {
        const char* what;
        int mouse_down, ap, selected, phase, sealed;
    };
    const Case cases[] = {
        {"button up", 0, 9, 1, PHASE_PLAYER_INPUT, 0},
        {"no AP", 1, 0, 1, PHASE_PLAYER_INPUT, 0},
        {"nothing selected", 1, 9, NO_SLOT, PHASE_PLAYER_INPUT, 0},
        {"opponent thinking", 1, 9, 1, PHASE_OPPONENT_THINK, 0},
        {"fire sealed", 1, 9, 1, PHASE_PLAYER_INPUT, 1},
    };
    for (const Case& c : cases) {
        // ready is called on every case, so a seal or AP from the previous case does not leak into
        // the next.
        ready({44}, {13});
        player.fire_sealed = c.sealed;
        player.ap[0] = c.ap;
        action.current_skill = 44;
        judge_selected_skill();
        // The slot is changed after judge_selected_skill, so the skill is still judged from slot 1
        // and only the click sees NO_SLOT.
        action.selected_slot = c.selected;
        action.battle_phase = c.phase;
        command_list.hover_target = HOVER_OPPONENT;
        main_loop.mouse_down = c.mouse_down;
        start_player_action();
        // The expected phase is the one the case set, which checks that the phase was left
        // untouched.
        EXPECT_EQ(action.battle_phase, c.phase) << c.what;
        EXPECT_EQ(player.ap[0], c.ap) << c.what;
    }
}

// --- flights, frame by frame ---

struct FlightCase {
    const char* name;
    int skill;
    int ap;
    // A flight of 34 means the hit lands in the 34th frame counting the click frame as frame 1.
    int frames;  // from the click frame, which counts as the first
};

void PrintTo(const FlightCase& c, std::ostream* os) { *os << c.name; }

class FlightTest : public PlayerAttackTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(FlightTest, ClickFrameStartsTheFlightWhichHitsOnTime) {
    const FlightCase c = GetParam();
    ready({c.skill}, {13, 13});
    player.ap[0] = c.ap;
    // The opponent's box is pressed before the first frame, so that frame is the click.
    hold_on(opponent_box_x, opponent_box_y);
    run_frame();
    // The click frame already starts the attack and pays the AP, but no hit has landed yet.
    ASSERT_EQ(action.battle_phase, PHASE_PLAYER_ATTACK);
    EXPECT_EQ(player.ap[0], c.ap - 1);
    EXPECT_EQ(opponent.times_damaged, 0);
    int frames = 1;
    // Capped at 200 frames so a strike that never lands fails on the frame count instead of
    // hanging.
    while (opponent.times_damaged == 0 && frames < 200) {
        run_frame();
        ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    // At the hit frame the projectile is set to x -500, the phase moves to done and the timer
    // restarts at 0.
    EXPECT_EQ(effects.projectile_x, -500);
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_ATTACK_DONE);
    EXPECT_EQ(action.phase_timer, 0);
    if (c.skill == 8) {
        // The meteor's falling picture ends its drop at y 190.
        EXPECT_EQ(effects.falling_y, 190);
    }
}

// Thunder is given only its last AP so that no repeat follows and only the single 19-frame flight
// is measured.
INSTANTIATE_TEST_SUITE_P(Skills, FlightTest,
                         ::testing::Values(FlightCase{"most_attacks_13", 13, 9, 34},
                                           FlightCase{"thunder_4_last_ap", 4, 1, 19},
                                           FlightCase{"meteor_8_from_above", 8, 9, 20},
                                           FlightCase{"statue_27", 27, 9, 68}),
                         [](const ::testing::TestParamInfo<FlightCase>& i) { return std::string(i.param.name); });

// The click frame counts as click 1.
TEST_F(PlayerAttackTest, StatueDealsOnePerClickStartingFromOne) {
    ready({27}, {13});
    opponent.life = 90;
    hold_on(opponent_box_x, opponent_box_y);
    run_frame();
    ASSERT_EQ(action.battle_phase, PHASE_PLAYER_ATTACK);
    EXPECT_EQ(action.rapid_click_count, 1);
    // Each release-then-press pair takes two frames and adds one click: 1 + 5 = 6 clicks after 1 +
    // 10 = 11 frames.
    for (int i = 0; i < 5; ++i) {
        release();
        run_frame();
        hold_on(opponent_box_x, opponent_box_y);
        run_frame();
    }
    // Releasing before waiting keeps the rest of the flight from adding clicks.
    release();
    EXPECT_EQ(action.rapid_click_count, 6);
    // The statue's 68-frame flight has 68 - 11 = 57 frames left after the clicking.
    EXPECT_EQ(frames_until_phase(PHASE_PLAYER_ATTACK_DONE, 100), 68 - 11);
    // Six clicks deal 6, taking 90 to 84, and the count resets to 0 at the hit.
    EXPECT_EQ(action.hit_damage, 6);
    EXPECT_EQ(opponent.life, 84);
    EXPECT_EQ(action.rapid_click_count, 0);
}

// --- damage: nullifiers and 50 ---

struct DamageCase {
    const char* name;
    int element;
    // The opponent's slots from slot 1; the position of a nullifier varies between rows.
    std::vector<int> defender;
    int damage;
    int dealt;
    // The element the hit records as nullified, 0 when nothing stopped it.
    int nullified_element;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamageTest : public PlayerAttackTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageTest, NullifiedHitsDealNothingYetCount) {
    const DamageCase c = GetParam();
    ready({13}, c.defender);
    // The sounds are loaded after ready, and the recorded starts are cleared next, so only this
    // hit's sounds are counted.
    load_hit_sounds();
    KitTestClearSounds();
    // 13 has no secondary effect; the element is the case's
    action.current_skill = 13;
    // The element is taken from the case, not from 13's definition.
    action.element = c.element;
    action.hit_damage = c.damage;
    action.battle_phase = PHASE_PLAYER_ATTACK;
    resolve_player_hit();
    EXPECT_EQ(action.hit_damage, c.dealt);
    EXPECT_EQ(opponent.life, 100 - c.dealt);
    // A nullified hit still counts as one time damaged.
    EXPECT_EQ(opponent.times_damaged, 1);
    EXPECT_EQ(opponent.nullified_element, c.nullified_element);
    // The hit pose is shown only when at least 1 is dealt.
    EXPECT_EQ(effects.opponent_hit_pose, c.dealt >= 1 ? 1 : 0);
    // An unstopped hit plays smoke00.wav even when it deals 0; a nullified hit plays only
    // buble02.wav.
    EXPECT_EQ(battle_test::sound_starts("smoke00.wav"), c.nullified_element == 0 ? 1 : 0);
    EXPECT_EQ(battle_test::sound_starts("buble02.wav"), c.nullified_element == 0 ? 0 : 1);
    // The popup and spark sit at the opponent in every row, nullified or not.
    EXPECT_EQ(effects.damage_popup_x, opponent_x);
    EXPECT_EQ(effects.hit_spark_x, opponent_x);
    EXPECT_EQ(effects.hit_spark_y, opponent_y);
}

// A nullifier of the strike's element in any slot (3rd and 10th included) stops it; one of another
// element stops nothing. Against 50 a dark strike deals 7 whether 16 or 1 was planned, and 18 with
// 50 stops a fire strike in either order.
const DamageCase damage_cases[] = {
    {"physical_17", ELEMENT_PHYSICAL, {0, 0, 17}, 10, 0, ELEMENT_PHYSICAL},
    {"fire_18", ELEMENT_FIRE, {18}, 10, 0, ELEMENT_FIRE},
    {"ice_19", ELEMENT_ICE, {1, 1, 1, 1, 1, 1, 1, 1, 1, 19}, 10, 0, ELEMENT_ICE},
    {"electric_20", ELEMENT_ELECTRIC, {20}, 10, 0, ELEMENT_ELECTRIC},
    {"wind_21", ELEMENT_WIND, {21}, 10, 0, ELEMENT_WIND},
    {"light_22", ELEMENT_LIGHT, {22}, 10, 0, ELEMENT_LIGHT},
    {"dark_23", ELEMENT_DARK, {23}, 10, 0, ELEMENT_DARK},
    {"magic_63", ELEMENT_MAGIC, {63}, 10, 0, ELEMENT_MAGIC},
    {"other_nullifier_stops_nothing", ELEMENT_FIRE, {17, 19, 20, 21, 22, 23, 63}, 10, 10, 0},
    // 49 has no element: the defender's empty slots must not count as its nullifier
    {"no_element_on_empty_slots", ELEMENT_NONE, {}, 1, 1, 0},
    {"seven_stars_16", ELEMENT_DARK, {50}, 16, 7, 0},
    {"seven_stars_1", ELEMENT_DARK, {13, 50}, 1, 7, 0},
    {"fire_18_before_50", ELEMENT_FIRE, {18, 50}, 16, 0, ELEMENT_FIRE},
    {"fire_50_before_18", ELEMENT_FIRE, {50, 18}, 16, 0, ELEMENT_FIRE},
    {"zero_stays_zero", ELEMENT_PHYSICAL, {13}, 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamageTest, ::testing::ValuesIn(damage_cases),
                         [](const ::testing::TestParamInfo<DamageCase>& i) { return std::string(i.param.name); });

TEST_F(PlayerAttackTest, LifeBelowOneBecomesZero) {
    ready({13}, {13});
    // 100 - 130 would be -30; life is held at 0.
    hit_with(13, 130);
    EXPECT_EQ(opponent.life, 0);
}

// Against 50 the strike's own start sets 7, so even a planned 0 or a statue of 25 clicks deals 7.
TEST_F(PlayerAttackTest, SevenStarsMakeEveryUnstoppedStrikeSeven) {
    // clicks of 0 leaves rapid_click_count as the strike's start left it.
    struct Case {
        int skill, planned, clicks, dealt;
        std::vector<int> defender;
    };
    // With 17 also in the slots the statue is stopped and deals 0, even against 50.
    const Case cases[] = {
        {57, 16, 0, 7, {50}},
        {16, 0, 0, 7, {50}},
        {27, 0, 25, 7, {50}},
        {27, 0, 25, 0, {50, 17}},
    };
    for (const Case& c : cases) {
        ready({c.skill}, c.defender);
        // ready does not set has_seven_stars; analyse_decks reads it from the opponent's slots.
        analyse_decks();
        ASSERT_EQ(opponent.has_seven_stars, 1);
        action.current_skill = c.skill;
        action.effect_kind = EFFECT_ATTACK;
        action.element = skill_def(c.skill).element;
        action.planned_amount = c.planned;
        action.battle_phase = PHASE_PLAYER_ATTACK;
        // One phase-1 frame starts the strike; the clicks are written after it so the start cannot
        // overwrite them.
        run_player_attack();
        if (c.clicks > 0) action.rapid_click_count = c.clicks;
        ASSERT_GT(fly_to_hit(), 0);
        EXPECT_EQ(action.hit_damage, c.dealt) << "skill " << c.skill;
        EXPECT_EQ(opponent.life, 100 - c.dealt) << "skill " << c.skill;
    }
}

TEST_F(PlayerAttackTest, ElementsCountAndStirTheCloudsNullifiedOrNot) {
    struct Case {
        int element;
        std::vector<int> defender;
        int fire, ice, clouds, period;
    };
    // Fire and ice hits count their uses, ice and wind each add one cloud (3 to 4), and wind takes
    // the period from 60 to 56; each of these happens whether or not the hit is nullified.
    // Electric and dark change none of them.
    const Case cases[] = {
        {ELEMENT_FIRE, {}, 1, 0, 3, 60},          {ELEMENT_FIRE, {18}, 1, 0, 3, 60},
        {ELEMENT_ICE, {}, 0, 1, 4, 60},           {ELEMENT_ICE, {19}, 0, 1, 4, 60},
        {ELEMENT_WIND, {}, 0, 0, 4, 56},          {ELEMENT_WIND, {21}, 0, 0, 4, 56},
        {ELEMENT_ELECTRIC, {}, 0, 0, 3, 60},      {ELEMENT_DARK, {}, 0, 0, 3, 60},
    };
    for (const Case& c : cases) {
        ready({13}, c.defender);
        action.fire_uses = action.ice_uses = 0;
        backdrop.cloud_count = 3;
        backdrop.cloud_period = 60;
        action.current_skill = 13;
        action.element = c.element;
        action.hit_damage = 5;
        resolve_player_hit();
        EXPECT_EQ(action.fire_uses, c.fire) << c.element;
        EXPECT_EQ(action.ice_uses, c.ice) << c.element;
        EXPECT_EQ(backdrop.cloud_count, c.clouds) << c.element;
        EXPECT_EQ(backdrop.cloud_period, c.period) << c.element;
    }
}

// However many ice and wind hits a battle sees, the backdrop never reads past its cloud table
// nor waits on a period below zero.
TEST_F(PlayerAttackTest, CloudsStayInsideTheTableOverALongBattle) {
    // An empty opponent side, so no nullifier stops any of the 400 hits.
    ready({13}, {});
    set_up_backdrop();
    for (int i = 0; i < 400; ++i) {
        action.current_skill = 24;
        // Every third hit is ice and the rest wind, giving 134 ice and 266 wind hits; 266 wind
        // steps of 4 would take the period far below 0 if nothing stopped it.
        action.element = i % 3 == 0 ? ELEMENT_ICE : ELEMENT_WIND;
        action.hit_damage = 0;
        resolve_player_hit();
        ASSERT_LE(backdrop.cloud_count, CLOUD_ENTRIES);
        ASSERT_GE(backdrop.cloud_period, 0);
        // Drawing on every other hit checks that the backdrop's own drawing also keeps the count
        // inside the table.
        if (i % 2 == 0) draw_backdrop();
        ASSERT_LE(backdrop.cloud_count, CLOUD_ENTRIES);
    }
    // The count still grows to at least 19 over the battle.
    EXPECT_GE(backdrop.cloud_count, 19);
}

TEST_F(PlayerAttackTest, SnakeHeartArmsOnlyOnDamage) {
    struct Case {
        std::vector<int> defender;
        int damage;
        int state;
    };
    // Only a damaging, unstopped hit moves the state to counting; a hit stopped by 17 or one
    // dealing 0 leaves it idle.
    const Case cases[] = {
        {{13}, 5, SNAKE_COUNTING},
        {{17}, 5, SNAKE_IDLE},  // nullified
        {{13}, 0, SNAKE_IDLE},
    };
    for (const Case& c : cases) {
        // 54 sits in the player's fourth slot.
        ready({13, 13, 13, 54}, c.defender);
        hit_with(13, c.damage);
        EXPECT_EQ(player.snake_heart, c.state) << join(c.defender) << " " << c.damage;
    }
    // no 54 in the player's slots: the state is left alone
    ready({13}, {13});
    // Without 54 in the player's slots, a state already part-way through counting is not reset by
    // the hit.
    player.snake_heart = SNAKE_COUNTING + 3;
    hit_with(13, 5);
    EXPECT_EQ(player.snake_heart, SNAKE_COUNTING + 3);
}

// --- secondary effects ---

struct EffectCase {
    const char* name;
    int skill;
    std::vector<int> defender;  // slot 6 holds the nullifier in the nullified cases
    std::vector<int> want_slots;
    // Expected opponent AP after the hit; ap0 means unchanged.
    std::vector<int> want_ap;
    // Expected marks per slot; a changed slot is marked with its own 1-based number, so slot 1
    // gets 1 and slot 10 gets 10.
    std::vector<int> want_marks;
    int opponent_max_life;
    int player_max_life;
    int fire_sealed, ice_sealed, purge;
    int last_destroyed;  // 99 before the hit
    int phase;
};

void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

class EffectTest : public PlayerAttackTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectTest, AppliedOnlyWhenNotNullified) {
    const EffectCase c = GetParam();
    ready({c.skill}, c.defender);
    // AP runs 0, 1, 2 repeating across the slots, so the hit's effect on AP can be read slot by
    // slot.
    for (int i = 0; i < SLOT_COUNT; ++i) opponent.ap[i] = i % 3;
    action.last_destroyed_skill = 99;
    hit_with(c.skill, 4);
    EXPECT_EQ(slots_of(opponent), c.want_slots);
    EXPECT_EQ(ap_of(opponent), c.want_ap);
    EXPECT_EQ(std::vector<int>(opponent.changed_marks, opponent.changed_marks + SLOT_COUNT), c.want_marks);
    EXPECT_EQ(opponent.max_life, c.opponent_max_life);
    EXPECT_EQ(player.max_life, c.player_max_life);
    EXPECT_EQ(opponent.fire_sealed, c.fire_sealed);
    EXPECT_EQ(opponent.ice_sealed, c.ice_sealed);
    EXPECT_EQ(action.electric_purge, c.purge);
    EXPECT_EQ(action.last_destroyed_skill, c.last_destroyed);
    EXPECT_EQ(action.battle_phase, c.phase);
}

const std::vector<int> ap0 = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0};
const std::vector<int> no_marks(10, 0);
constexpr int done = PHASE_PLAYER_ATTACK_DONE;

// Meteor 8 lowers every AP by one without going below 0 (0, 1, 2 become 0, 0, 1) and marks all ten
// slots. Hammer 53 clears slot 10 and records what it held, 0 when it was empty. Breath 57 takes
// the player's max life to 84 even when nullified. Drain 39 goes on to its return unless
// nullified. Every other nullified row keeps slots, AP and marks as they were, and keeps 99.
const EffectCase effect_cases[] = {
    {"soul_49", 49, {13}, {13, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ap0, no_marks, 96, 100, 0, 0, 0, 99, done},
    {"hammer_53", 53, {1, 0, 0, 0, 0, 0, 0, 0, 0, 26}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ap0,
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 10}, 100, 100, 0, 0, 0, 26, done},
    {"hammer_53_empty_slot_10", 53, {1}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ap0,
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 10}, 100, 100, 0, 0, 0, 0, done},
    {"hammer_53_nullified", 53, {1, 0, 0, 0, 0, 17, 0, 0, 0, 26}, {1, 0, 0, 0, 0, 17, 0, 0, 0, 26}, ap0,
     no_marks, 100, 100, 0, 0, 0, 99, done},
    {"poison_56", 56, {1}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ap0, no_marks, 93, 100, 0, 0, 0, 99, done},
    {"poison_56_nullified", 56, {1, 0, 0, 0, 0, 63}, {1, 0, 0, 0, 0, 63, 0, 0, 0, 0}, ap0, no_marks, 100,
     100, 0, 0, 0, 99, done},
    {"breath_57", 57, {1}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ap0, no_marks, 100, 84, 0, 0, 0, 99, done},
    {"breath_57_nullified_still_costs", 57, {1, 0, 0, 0, 0, 18}, {1, 0, 0, 0, 0, 18, 0, 0, 0, 0}, ap0,
     no_marks, 100, 84, 0, 0, 0, 99, done},
    {"worm_37", 37, {1, 2}, {37, 2, 0, 0, 0, 0, 0, 0, 0, 0}, ap0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 100, 100,
     0, 0, 0, 99, done},
    {"worm_37_nullified", 37, {1, 2, 0, 0, 0, 23}, {1, 2, 0, 0, 0, 23, 0, 0, 0, 0}, ap0, no_marks, 100,
     100, 0, 0, 0, 99, done},
    {"blast_44", 44, {0, 2}, {44, 2, 0, 0, 0, 0, 0, 0, 0, 0}, ap0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 100,
     100, 0, 0, 0, 99, done},
    {"blast_44_nullified", 44, {1, 0, 0, 0, 0, 18}, {1, 0, 0, 0, 0, 18, 0, 0, 0, 0}, ap0, no_marks, 100,
     100, 0, 0, 0, 99, done},
    {"bubble_3_on_fire", 3, {57, 2}, {0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, ap0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     100, 100, 0, 0, 0, 57, done},
    {"bubble_3_on_other", 3, {13, 2}, {13, 2, 0, 0, 0, 0, 0, 0, 0, 0}, ap0, no_marks, 100, 100, 0, 0, 0,
     99, done},
    {"bubble_3_nullified", 3, {57, 0, 0, 0, 0, 19}, {57, 0, 0, 0, 0, 19, 0, 0, 0, 0}, ap0, no_marks, 100,
     100, 0, 0, 0, 99, done},
    {"fish_41_seals_fire", 41, {1}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ap0, no_marks, 100, 100, 1, 0, 0, 99,
     done},
    {"fish_41_nullified", 41, {1, 0, 0, 0, 0, 19}, {1, 0, 0, 0, 0, 19, 0, 0, 0, 0}, ap0, no_marks, 100,
     100, 0, 0, 0, 99, done},
    {"wheel_42_seals_ice", 42, {1}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ap0, no_marks, 100, 100, 0, 1, 0, 99,
     done},
    {"wheel_42_nullified", 42, {1, 0, 0, 0, 0, 18}, {1, 0, 0, 0, 0, 18, 0, 0, 0, 0}, ap0, no_marks, 100,
     100, 0, 0, 0, 99, done},
    {"drain_39", 39, {1}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ap0, no_marks, 100, 100, 0, 0, 0, 99,
     PHASE_PLAYER_DRAIN_RETURN},
    {"drain_39_nullified", 39, {1, 0, 0, 0, 0, 23}, {1, 0, 0, 0, 0, 23, 0, 0, 0, 0}, ap0, no_marks, 100,
     100, 0, 0, 0, 99, done},
    {"flash_45_purges", 45, {1}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ap0, no_marks, 100, 100, 0, 0,
     PURGE_BY_PLAYER, 99, done},
    {"flash_45_nullified", 45, {1, 0, 0, 0, 0, 22}, {1, 0, 0, 0, 0, 22, 0, 0, 0, 0}, ap0, no_marks, 100,
     100, 0, 0, 0, 99, done},
    {"meteor_8_shakes_ap", 8, {1}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0},
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 100, 100, 0, 0, 0, 99, done},
    {"meteor_8_nullified", 8, {1, 0, 0, 0, 0, 18}, {1, 0, 0, 0, 0, 18, 0, 0, 0, 0}, ap0, no_marks, 100,
     100, 0, 0, 0, 99, done},
};

INSTANTIATE_TEST_SUITE_P(Skills, EffectTest, ::testing::ValuesIn(effect_cases),
                         [](const ::testing::TestParamInfo<EffectCase>& i) { return std::string(i.param.name); });

// 55 whatever the draws: the new skill is a real one and lands in a real slot (where it lands is
// checked for both sides in battle_hit_rules_test.cpp).
TEST_F(PlayerAttackTest, BaroqueStoneLandsARealSkill) {
    // 2000 rounds reach many different draws for the new skill and its slot.
    for (int n = 0; n < 2000; ++n) {
        // A mix of filled and empty slots, so the stone can land on either kind.
        ready({55}, {1, 2, 0, 4, 0, 6, 7, 0, 9, 10});
        const std::vector<int> before = slots_of(opponent);
        hit_with(55, 2);
        int changed = 0;
        for (int i = 0; i < SLOT_COUNT; ++i) {
            if (opponent.slots[i] == before[i]) continue;
            ++changed;
            ASSERT_GE(opponent.slots[i], 1);
            ASSERT_LE(opponent.slots[i], LAST_SKILL_ID);
        }
        // At most one slot changes, and any changed slot holds a skill from 1 to LAST_SKILL_ID.
        ASSERT_LE(changed, 1);
    }
    // a nullified stone changes no slot and draws nothing
    ready({55}, {1, 0, 0, 0, 0, 63});
    // The first draw after seeding 7; reseeding and hitting, then finding that same value as the
    // next draw, shows the hit drew nothing.
    const std::vector<int> next = draws_for(7, {1000});
    KitTestStart(7);
    hit_with(55, 2);
    EXPECT_EQ(slots_of(opponent), (std::vector<int>{1, 0, 0, 0, 0, 63, 0, 0, 0, 0}));
    EXPECT_EQ(RandomUpTo(1000), next[0]);
}

// --- 4's repeats ---

TEST_F(PlayerAttackTest, ThunderStrikesOncePerApAndPaysEachRepeat) {
    struct Case {
        const char* what;
        int ap;
        std::vector<int> defender;
        int strikes;
        int ap_left;
        // -1 means the expected life is 100 minus the sum of the strikes recorded.
        int life;  // the opponent's, from 100
    };
    // Nine AP give nine strikes and leave 0; against 50 each deals 7, so 100 - 63. A strike
    // stopped by 20 ends the series after one strike, leaving 8.
    const Case cases[] = {
        {"one AP", 1, {13}, 1, 0, -1},
        {"nine AP", 9, {13}, 9, 0, -1},
        {"nine AP on 50", 9, {50}, 9, 0, 100 - 63},
        {"stopped by 20", 9, {20}, 1, 8, 100},
    };
    for (const Case& c : cases) {
        ready({4}, c.defender);
        player.ap[0] = c.ap;
        // Pressed before the loop, so only the first frame sees the click; every frame after it
        // runs with the button released.
        hold_on(opponent_box_x, opponent_box_y);
        std::vector<int> strikes;
        int last = 0;
        // Capped at 400 frames so a series that never finishes fails instead of hanging.
        for (int n = 0; n < 400 && action.battle_phase != PHASE_PLAYER_ATTACK_DONE; ++n) {
            run_frame();
            release();
            // Each change of times_damaged records that strike's damage and checks that paying
            // never took AP below 0.
            if (opponent.times_damaged != last) {
                last = opponent.times_damaged;
                strikes.push_back(action.hit_damage);
                ASSERT_GE(player.ap[0], 0);
            }
        }
        EXPECT_EQ(action.battle_phase, PHASE_PLAYER_ATTACK_DONE) << c.what;
        EXPECT_EQ(static_cast<int>(strikes.size()), c.strikes) << c.what << ": " << join(strikes);
        EXPECT_EQ(player.ap[0], c.ap_left) << c.what;
        // The finished series clears the current skill.
        EXPECT_EQ(action.current_skill, 0) << c.what;
        int sum = 0;
        for (int d : strikes) {
            sum += d;
            // Against 13 each strike's damage must lie from 1 to 3.
            if (c.defender[0] == 13) {
                EXPECT_GE(d, 1) << c.what;
                EXPECT_LE(d, 3) << c.what;
            }
        }
        EXPECT_EQ(opponent.life, c.life >= 0 ? c.life : 100 - sum) << c.what;
    }
}

// Each strike after the first is 19 frames again: the repeat starts it in its own frame.
TEST_F(PlayerAttackTest, RepeatStartsTheNextStrikeInItsFrame) {
    ready({4}, {13});
    player.ap[0] = 3;
    hold_on(opponent_box_x, opponent_box_y);
    // The click frame; 18 more frames reach the repeat, which is 19 counting the click.
    run_frame();
    release();
    EXPECT_EQ(frames_until_phase(PHASE_PLAYER_ELECTRIC_REPEAT), 18);
    EXPECT_EQ(player.ap[0], 2);
    // The repeat frame itself pays the next AP (2 to 1), restarts the attack and puts the
    // projectile back at player_x + 26.
    run_frame();
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_ATTACK);
    EXPECT_EQ(player.ap[0], 1);
    EXPECT_EQ(effects.projectile_x, player_x + 26);
    EXPECT_EQ(frames_until_phase(PHASE_PLAYER_ELECTRIC_REPEAT), 18);
}

// Each repeat rolls its amount in 4's range again, and pays one AP while the slot has it.
TEST_F(PlayerAttackTest, RepeatDrawsTheAmountAndNeverPaysBelowZero) {
    const SkillDef& thunder = skill_def(4);
    ready({4}, {13});
    // Indexed by amount, so it needs amount_high + 1 entries.
    std::vector<int> amounts_seen(thunder.amount_high + 1, 0);
    for (int n = 0; n < 100; ++n) {
        action.current_skill = 4;
        action.effect_kind = EFFECT_ATTACK;
        action.battle_phase = PHASE_PLAYER_ELECTRIC_REPEAT;
        // AP is refilled each round, so every repeat pays from 2 down to 1.
        player.ap[0] = 2;
        run_player_electric_repeat();
        ASSERT_GE(action.planned_amount, thunder.amount_low);
        ASSERT_LE(action.planned_amount, thunder.amount_high);
        amounts_seen[action.planned_amount] += 1;
        EXPECT_EQ(player.ap[0], 1);
        EXPECT_EQ(action.battle_phase, PHASE_PLAYER_ATTACK);
    }
    // Over 100 repeats every amount in the range shows up at least once.
    for (int a = thunder.amount_low; a <= thunder.amount_high; ++a) EXPECT_GT(amounts_seen[a], 0) << a;

    // a slot that has lost its AP since the hit ends the series instead of paying
    action.battle_phase = PHASE_PLAYER_ELECTRIC_REPEAT;
    // The amount is still drawn, but no AP is paid; the series ends and the skill is cleared.
    player.ap[0] = 0;
    run_player_electric_repeat();
    EXPECT_GE(action.planned_amount, thunder.amount_low);
    EXPECT_LE(action.planned_amount, thunder.amount_high);
    EXPECT_EQ(player.ap[0], 0);
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_ATTACK_DONE);
    EXPECT_EQ(action.current_skill, 0);
}

// --- 39's drain and 45's purge ---

TEST_F(PlayerAttackTest, DrainFliesHomeFromTheHitFrameThenHeals) {
    ready({39}, {13});
    hold_on(opponent_box_x, opponent_box_y);
    // The click frame pays the one AP the drain costs.
    run_frame();
    release();
    // The hit frame already starts the return: the projectile sits at opponent_x - 14 and the
    // timer reads 1.
    EXPECT_EQ(frames_until_phase(PHASE_PLAYER_DRAIN_RETURN), 33);
    EXPECT_EQ(effects.projectile_x, opponent_x - 14);
    EXPECT_EQ(effects.projectile_y, opponent_y);
    EXPECT_EQ(action.phase_timer, 1);
    // After 33 more frames the projectile reaches x 44 and the phase turns to a heal of 6 with the
    // timer at 0.
    EXPECT_EQ(frames_until_phase(PHASE_PLAYER_HEAL), 33);
    EXPECT_EQ(effects.projectile_x, 44);
    EXPECT_EQ(action.planned_amount, 6);
    EXPECT_EQ(action.phase_timer, 0);
    EXPECT_EQ(player.ap[0], 8);
    // the heal of 6 begins in the next frame and the slot pays nothing more
    player.life = 50;
    run_frame();
    EXPECT_EQ(player.life, 56);
    EXPECT_EQ(player.ap[0], 8);
}

TEST_F(PlayerAttackTest, FlashBeatPurgeReplacesTheWait) {
    // The player holds 45 and 4; the opponent holds 13, 30 and 10.
    ready({45, 4}, {13, 30, 10});
    hold_on(opponent_box_x, opponent_box_y);
    run_frame();
    release();
    EXPECT_EQ(frames_until_phase(PHASE_PLAYER_ATTACK_DONE), 33);
    EXPECT_EQ(action.electric_purge, PURGE_BY_PLAYER);
    // The frame after the done phase enters the purge wait instead of the usual wait.
    run_frame();
    EXPECT_EQ(action.battle_phase, PHASE_PURGE_WAIT_PLAYER);
    // After the purge the player keeps only 45 and the opponent only 13.
    EXPECT_EQ(slots_of(player), (std::vector<int>{45, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(slots_of(opponent), (std::vector<int>{13, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// --- pictures ---

class AttackPictureTest : public PlayerAttackTest {
protected:
    void SetUp() override {
        PlayerAttackTest::SetUp();
        // Sheet a has 50 tiles and sheet d has 100; the statue's picture is a_tiles[0], so drawn()
        // reports it as tile 0 of a.
        battle_test::make_stand_in_sheet(a_tiles, a_tile_count, 50);
        battle_test::make_stand_in_sheet(d_tiles, d_tile_count, 100);
        butuzou_image = a_tiles[0];
    }
    // The kit restarted on a seed, with the stand-in pictures made again.
    static void restart(uint32_t seed) {
        // Restarting the kit drops the pictures, so both sheets and the statue's handle are made
        // again.
        KitTestStart(seed);
        battle_test::make_stand_in_sheet(a_tiles, a_tile_count, 50);
        battle_test::make_stand_in_sheet(d_tiles, d_tile_count, 100);
        butuzou_image = a_tiles[0];
    }
    // The calls of one flying frame of `skill` with the projectile at x.
    static std::vector<battle_test::Drawn> flying_frame(int skill, int planned, int x) {
        // Only the skill, amount and projectile position are set; the clocks and effects keep
        // whatever the test gave them.
        action.current_skill = skill;
        action.planned_amount = planned;
        effects.projectile_x = x;
        effects.projectile_y = player_y;
        // Earlier calls are cleared, so drawn() returns only this frame's calls.
        KitTestClearDrawCalls();
        draw_attack_flight();
        return drawn();
    }
    static std::vector<battle_test::Drawn> drawn() {
        std::vector<battle_test::Drawn> v;
        for (const KitDrawCall& d : KitTestDrawCalls()) {
            // Blend mode changes are not draws and are left out of the comparison.
            if (d.op == "SetBlendMode") continue;
            // Rotated draws are labelled with an "r " before the sheet name.
            v.push_back({d.op == "DrawImageRotated" ? "r " + sheet_of(d.handle) : sheet_of(d.handle),
                         tile_of(d.handle), d.x, d.y});
        }
        return v;
    }
    static std::string sheet_of(GraphicHandle h) {
        for (int k = 0; k < d_tile_count; ++k)
            if (d_tiles[k] == h) return "d";
        for (int k = 0; k < a_tile_count; ++k)
            if (a_tiles[k] == h) return "a";
        // A handle that is in neither sheet is reported as "?", with tile -1.
        return "?";
    }
    static int tile_of(GraphicHandle h) {
        for (int k = 0; k < d_tile_count; ++k)
            if (d_tiles[k] == h) return k;
        for (int k = 0; k < a_tile_count; ++k)
            if (a_tiles[k] == h) return k;
        return -1;
    }
};

using battle_test::Drawn;

TEST_F(AttackPictureTest, TrailCopiesStopShortOfTheOpponent) {
    clocks.anim_phase2 = 10;
    // 13 planned 10 from x 300: of its 12 copies the 10 short of 545 are shown
    std::vector<Drawn> want;
    // Tile 60 + 13 + anim_phase2 10 + 10 = 93. With planned 10 there are 12 copies at 300 + 25k; k
    // = 10 would fall at 550, which is past 545, so only k = 0 to 9 (up to 525) are drawn, at
    // player_y + 25.
    for (int k = 0; k < 10; ++k) want.push_back({"r a", 60 + 13 + 10 + 10, 300 + 25 * k, player_y + 25});
    EXPECT_EQ(flying_frame(13, 10, 300), want);
    EXPECT_EQ(effects.damage_tenth, 1);
    EXPECT_EQ(effects.effect_tile_base, 10);
    // after each copy the turn follows the spin clock, 12 radians further per copy
    clocks.spin_angle = 100;
    flying_frame(13, 10, 300);
    EXPECT_EQ(effects.effect_angle, 145);  // trunc(1.745 + 12 x 12)
    // skills below 10 take the lower tiles
    clocks.anim_phase2 = 0;
    // Below 10 the tile is 60 + 1 + 0 = 61, with no added 10. Planned 0 still gives 2 copies, at
    // 64 and 89, both at y 215.
    EXPECT_EQ(flying_frame(1, 0, 64), (std::vector<Drawn>{{"r a", 61, 64, 215}, {"r a", 61, 89, 215}}));
    // the falling meteor shows its glow and itself, and no trail copy
    effects.falling_x = 530;
    effects.falling_y = 100;
    // The glow is drawn 28 px above the meteor (72 against 100), both with tile 23 of d.
    EXPECT_EQ(flying_frame(8, 4, 400), (std::vector<Drawn>{{"r d", 23, 530, 72}, {"r d", 23, 530, 100}}));
}

TEST_F(AttackPictureTest, TrailDrawsOneLevelPerCopyShownOrNot) {
    for (int planned : {0, 3, 40}) {
        // One draw below 150 for each of the planned + 2 copies, then a marker draw. From x 500
        // most copies lie past 545 and are not shown, yet each still makes its draw.
        std::vector<int> ranges(planned + 2, 150);
        ranges.push_back(100000);
        const std::vector<int> want = draws_for(3, ranges);
        restart(3);
        flying_frame(13, planned, 500);
        EXPECT_EQ(RandomUpTo(100000), want.back()) << planned;
    }
}

// On black, an additive white copy shows its level: the first copy's left edge and the last
// copy's right edge are covered by no other copy.
TEST_F(AttackPictureTest, TrailLevelsEndAtTheBrightestCopy) {
    // White is 0xFFFFFF, so the copy's level shows in the red channel that >> 16 reads.
    const std::vector<uint32_t> white(50 * 50, 0xFFFFFF);
    for (int planned : {0, 1, 3, 6}) {
        const std::vector<int> want = draws_for(4, std::vector<int>(planned + 2, 150));
        restart(4);
        // Tile 80 is the one 10 takes with anim_phase2 at 0.
        a_tiles[80] = KitTestMakeImage(50, 50, white.data());  // 10's tile: 60 + 10 + 0 + 10
        clocks.anim_phase2 = 0;
        effects.effect_angle = 0;
        // A black target, so each additive copy's level shows on its own where no other copy
        // covers it.
        ClearDrawTarget();
        flying_frame(10, planned, 100);
        // With two or more copies the first copy's level is 80 plus its draw; with fewer the first
        // copy shows at 160. x 80 is 20 px left of the copy drawn at 100.
        const int first = planned < 2 ? 160 : 80 + want[0];
        EXPECT_NEAR(static_cast<int>(KitTestPixel(80, 215) >> 16), first, 1) << planned;
        // The last copy is drawn at 100 + 25 (planned + 1); 20 px to its right it must read 240.
        const int last_x = 100 + 25 * (planned + 1) + 20;
        EXPECT_NEAR(static_cast<int>(KitTestPixel(last_x, 215) >> 16), 240, 1) << planned;
        // 10's copies after the first are not turned
        EXPECT_EQ(effects.effect_angle, 0) << planned;
    }
}

TEST_F(AttackPictureTest, CometStatueAndCreature) {
    clocks.anim_phase2 = 10;
    clocks.anim_phase4 = 20;
    // a comet that keeps stepping with the clock
    EXPECT_EQ(flying_frame(24, 8, 200), (std::vector<Drawn>{{"r d", 15, 200, 190},
                                                             {"r d", 15, 160, 190},
                                                             {"r d", 15, 120, 190},
                                                             {"r d", 15, 80, 190}}));
    // the comet turns against the spin clock, by whole radians
    clocks.spin_angle = 3;
    flying_frame(24, 8, 200);
    EXPECT_EQ(effects.effect_angle, -71);  // trunc(0.017 - 72)
    // 55 holds the clock at 0 and shows its tile itself
    EXPECT_EQ(flying_frame(55, 2, 200)[0], (Drawn{"r d", 36, 200, 190}));
    EXPECT_EQ(clocks.anim_phase2, 0);
    // 48's bullet looks by anim_phase4
    EXPECT_EQ(flying_frame(48, 15, 200)[0], (Drawn{"r d", 76, 200, 190}));
    clocks.anim_phase4 = 0;
    EXPECT_EQ(flying_frame(48, 15, 200)[0], (Drawn{"r d", 66, 200, 190}));

    // the statue: its shadow 10 px behind, then the statue turned by the clicks
    action.rapid_click_count = 2;
    // The shadow comes first at 110, then the statue at 120, both tile 0 of a; two clicks give an
    // angle of -47.
    EXPECT_EQ(flying_frame(27, 0, 120), (std::vector<Drawn>{{"r a", 0, 110, 190}, {"r a", 0, 120, 190}}));
    EXPECT_EQ(effects.effect_angle, -47);

    // the creature under 41's flight, from overlay_dx
    action.current_skill = 41;
    // With overlay_dx 90 and anim_phase4 30 the creature is one unrotated draw of d tile 71 at
    // (410, 156).
    effects.overlay_dx = 90;
    effects.projectile_y = player_y;
    clocks.anim_phase4 = 30;
    KitTestClearDrawCalls();
    draw_attack_creature();
    EXPECT_EQ(drawn(), (std::vector<Drawn>{{"d", 71, 410, 156}}));
}

// --- on the built pictures, kept for looking at ---

TEST_F(PlayerAttackTest, ScreensOfFlightsAndADrain) {
    // These shots need the built pictures and sounds; without them the test fails at once.
    ASSERT_TRUE(battle_test::load_built_assets()) << "the built pictures and sounds could not be made or loaded";
    text_colour = MakeColor(255, 255, 255);
    SetDefaultFontSize(12);
    const std::string dir = std::string(BIN_DIR) + "/../screenshots";
    // The result of mkdir is not checked, so a directory left from an earlier run is used as it
    // is; only the PNG writes are checked.
    mkdir(dir.c_str(), 0755);
    struct Shot {
        int skill;
        int planned;
        int frames;  // after the click frame
        int phase;   // the phase the shot is taken in
        const char* file;
    };
    const Shot shots[] = {
        {13, 14, 14, PHASE_PLAYER_ATTACK, "/battle_attack_trail.png"},
        {8, 9, 10, PHASE_PLAYER_ATTACK, "/battle_attack_meteor.png"},
        {24, 9, 16, PHASE_PLAYER_ATTACK, "/battle_attack_comet.png"},
        {39, 9, 45, PHASE_PLAYER_DRAIN_RETURN, "/battle_drain_return.png"},
    };
    for (const Shot& s : shots) {
        // Several filled slots on both sides, so the screen shows full panels.
        ready({s.skill, 1, 2, 3}, {5, 7, 10, 12, 20});
        set_up_backdrop();
        action.turn_count = 3;
        action.current_skill = s.skill;
        hold_on(opponent_box_x, opponent_box_y);
        run_frame();
        release();
        // The click frame must have started the attack before the shot's frames are counted.
        ASSERT_EQ(action.battle_phase, PHASE_PLAYER_ATTACK) << s.file;
        // Set after the click frame, so the shot shows this amount whatever the click left.
        action.planned_amount = s.planned;
        run_frames(s.frames);
        // The drain shot, 45 frames after the click, must already be on its way home.
        EXPECT_EQ(action.battle_phase, s.phase) << s.file;
        // Saves the last drawn frame to the screenshot file.
        EXPECT_TRUE(KitTestWritePng((dir + s.file).c_str()));
    }
}
