// The battle's end: the three endings with their frames, banner, music, scene and restored slots;
// the lifeline's drop, its sparkles and the revival; an ending that runs on whatever reaches the
// slots after it began.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "battle_end.h"
#include "battle_test_util.h"
#include "stage_map_state.h"

namespace {

const std::vector<int> pre_battle_slots = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
// Slots as a battle may leave them: 2 and 6 destroyed, 1 turned into 37, the rest shuffled.
const std::vector<int> battle_worn_slots = {37, 0, 4, 3, 5, 0, 9, 10, 8, 7};

class BattleEnd : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        ASSERT_TRUE(battle_test::load_built_assets());
        set_up_sides(pre_battle_slots, {1, 2, 3});
        battle_test::deal(player, battle_worn_slots);
        // A phase that changes nothing by itself, so only the ending moves.
        action.battle_phase = PHASE_PLAYER_INPUT;
        stage_map.clicked_icon = 3;
    }

    // Frames until the battle scene is left, the leaving frame included; -1 past the limit.
    static int frames_until_scene_change(int limit = 400) {
        for (int n = 1; n <= limit; ++n) {
            KitTestClearDrawCalls();
            run_frame();
            if (main_loop.scene != SCENE_BATTLE) return n;
        }
        return -1;
    }

    static bool drawn(GraphicHandle h, int x, int y) {
        for (const KitDrawCall& d : KitTestDrawCalls())
            if (d.op == "DrawImage" && d.handle == h && d.x == x && d.y == y) return true;
        return false;
    }

    // The two words of the banner, tiles 50..53 and 54..57, one tile's gap between them.
    static bool banner_drawn() {
        for (int k = 0; k < 4; ++k)
            if (!drawn(suuji_tiles[50 + k], 220 + 20 * k, 130) || !drawn(suuji_tiles[54 + k], 320 + 20 * k, 130))
                return false;
        return true;
    }

    static int sound_halts(const char* file) {
        int n = 0;
        for (const KitSoundEvent& e : KitTestSounds())
            if (!e.start && e.file == file) ++n;
        return n;
    }

    static std::vector<int> drop_ys(int x) {
        std::vector<int> ys;
        for (const KitDrawCall& d : KitTestDrawCalls())
            if (d.op == "DrawImage" && d.handle == c_tiles[58] && d.x == x) ys.push_back(d.y);
        return ys;
    }
};

struct EndingCase {
    const char* name;
    int player_life, opponent_life, unusable;
    std::vector<int> opponent_slots;
    int frames;  // the frame that changes the scene
    int scene;
    bool banner;
    int scene_step;  // at the change
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class Ending : public BattleEnd, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(Ending, RunsItsFramesThenRestoresTheSlotsAndLeaves) {
    const EndingCase& c = GetParam();
    player.life = c.player_life;
    opponent.life = c.opponent_life;
    action.unusable_slot_count = c.unusable;
    battle_test::deal(opponent, c.opponent_slots);
    KitTestClearSounds();

    int banners = 0;
    for (int n = 1; n < c.frames; ++n) {
        KitTestClearDrawCalls();
        run_frame();
        ASSERT_EQ(main_loop.scene, SCENE_BATTLE) << "frame " << n;
        ASSERT_EQ(action.battle_phase, PHASE_BATTLE_OVER) << "frame " << n;
        banners += banner_drawn();
    }
    EXPECT_EQ(slots_of(player), battle_worn_slots) << "the slots come back only at the scene change";
    EXPECT_EQ(battle_test::sound_starts("m1.mp3"), 0);
    EXPECT_EQ(stage_map.clicked_icon, 3);

    KitTestClearDrawCalls();
    run_frame();
    banners += banner_drawn();
    EXPECT_EQ(main_loop.scene, c.scene);
    EXPECT_EQ(action.scene_step, c.scene_step);
    EXPECT_EQ(banners, c.banner ? c.frames : 0);
    EXPECT_EQ(slots_of(player), pre_battle_slots);
    EXPECT_EQ(stage_map.clicked_icon, ICON_NONE);
    EXPECT_EQ(sound_halts("n28.mp3"), c.scene_step) << "every running ending halts the battle music at each step";
    int map_music_starts = 0;
    for (const KitSoundEvent& e : KitTestSounds()) {
        if (!e.start || e.file != "m1.mp3") continue;
        ++map_music_starts;
        EXPECT_EQ(e.play_type, PLAY_LOOP);
        EXPECT_EQ(e.restart, 1);
    }
    EXPECT_EQ(map_music_starts, 1);
}

INSTANTIATE_TEST_SUITE_P(
    BattleEnd, Ending,
    ::testing::Values(
        EndingCase{"victory", 100, 0, 0, {1, 2}, 121, SCENE_VICTORY, false, 121},
        EndingCase{"defeat", 0, 100, 0, {1, 2}, 261, SCENE_STAGE_MAP, true, 261},
        EndingCase{"stalemate", 100, 100, 10, {1, 2}, 261, SCENE_STAGE_MAP, true, 261},
        // Both branches count: two steps a frame, so the victory's test passes first.
        EndingCase{"both_fall", 0, 0, 0, {1, 2}, 61, SCENE_VICTORY, true, 122},
        // The opponent's drop brings it back; the player's defeat runs its full length.
        EndingCase{"both_fall_opponent_holds_61", 0, 0, 0, {61, 2}, 261, SCENE_STAGE_MAP, true, 261}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

TEST_F(BattleEnd, TheOpponentRevivedWhileThePlayersDefeatRuns) {
    player.life = 0;
    opponent.life = 0;
    battle_test::deal(opponent, {61, 2});
    run_frames(39);
    EXPECT_EQ(opponent.life, 1);
    EXPECT_EQ(opponent.lifeline_falling, 0);
    EXPECT_EQ(action.battle_phase, PHASE_BATTLE_OVER);
    EXPECT_EQ(action.scene_step, 39) << "only the defeat counts";
}

struct LifelineSide {
    const char* name;
    bool player_side;
    int figure_x;
    int ending_frames;
    int ending_scene;
};

void PrintTo(const LifelineSide& c, std::ostream* os) { *os << c.name; }

class Lifeline : public BattleEnd, public ::testing::WithParamInterface<LifelineSide> {
protected:
    Side& side() const { return GetParam().player_side ? player : opponent; }
};

TEST_P(Lifeline, TwoHeldAreSpentAtOnceAndTheDropBringsBackOneLife) {
    const LifelineSide& c = GetParam();
    Side& s = side();
    battle_test::deal(s, {61, 4, 61, 5});
    battle_test::set_ap(s, {9, 7, 5, 3});
    if (c.player_side) {
        // The pre-battle slots are what the battle ends with.
        for (int i = 0; i < SLOT_COUNT; ++i) player.saved_slots[i] = player.slots[i];
    }
    s.life = -3;
    KitTestClearSounds();

    KitTestClearDrawCalls();
    run_frame();
    EXPECT_EQ(slots_of(s), (std::vector<int>{0, 4, 0, 5, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ap_of(s), (std::vector<int>{9, 7, 5, 3, 9, 9, 9, 9, 9, 9})) << "the emptied slots keep their AP";
    EXPECT_EQ(std::vector<int>(s.changed_marks, s.changed_marks + 4), (std::vector<int>{1, 0, 3, 0}));
    EXPECT_EQ(s.lifeline_falling, 1);
    EXPECT_EQ(s.lifeline_x, c.figure_x - 5);
    std::vector<int> ys = drop_ys(c.figure_x - 5);

    for (int n = 2; n <= 38; ++n) {
        KitTestClearDrawCalls();
        run_frame();
        const std::vector<int> more = drop_ys(c.figure_x - 5);
        ys.insert(ys.end(), more.begin(), more.end());
        ASSERT_EQ(s.life, 0) << "frame " << n;
        ASSERT_EQ(s.lifeline_falling, 1) << "frame " << n;
        ASSERT_NE(action.battle_phase, PHASE_BATTLE_OVER) << "frame " << n;
    }
    EXPECT_EQ(battle_test::sound_starts("mecha10.wav"), 0);

    KitTestClearDrawCalls();
    run_frame();
    const std::vector<int> last = drop_ys(c.figure_x - 5);
    ys.insert(ys.end(), last.begin(), last.end());
    EXPECT_EQ(s.life, 1);
    EXPECT_EQ(s.lifeline_falling, 0);
    EXPECT_EQ(s.lifeline_y, 800);
    EXPECT_EQ(battle_test::sound_starts("mecha10.wav"), 1);
    std::vector<int> expected_ys;
    for (int y = 0; y <= 190; y += 5) expected_ys.push_back(y);
    EXPECT_EQ(ys, expected_ys);
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_INPUT) << "the battle went on";

    // With no 61 left, the next fall ends the battle.
    run_frames(5);
    s.life = -2;
    EXPECT_EQ(frames_until_scene_change(), c.ending_frames);
    EXPECT_EQ(main_loop.scene, c.ending_scene);
    EXPECT_EQ(battle_test::sound_starts("mecha10.wav"), 1);
}

// The fault mended: a 61 that reaches a fallen side after the frame's holder scan (a
// transformation late in the frame of the fall) is not used once the ending has begun; the
// ending runs to its scene change instead of leaving the battle stuck at phase 99.
TEST_P(Lifeline, ANewlyHeld61DoesNotStopAnEndingThatHasBegun) {
    const LifelineSide& c = GetParam();
    Side& s = side();
    s.life = 0;
    run_frame();
    ASSERT_EQ(action.battle_phase, PHASE_BATTLE_OVER);
    ASSERT_EQ(action.scene_step, 1);
    s.slots[3] = 61;  // arrived after the scan of the frame of the fall
    for (int n = 2; n < c.ending_frames; ++n) {
        run_frame();
        ASSERT_EQ(s.has_lifeline, 1) << "the scan sees the 61";
        ASSERT_EQ(s.lifeline_falling, 0) << "frame " << n;
        ASSERT_EQ(s.slots[3], 61) << "frame " << n;
        ASSERT_EQ(action.scene_step, n) << "frame " << n;
        ASSERT_EQ(main_loop.scene, SCENE_BATTLE) << "frame " << n;
    }
    run_frame();
    EXPECT_EQ(main_loop.scene, c.ending_scene);
    EXPECT_EQ(s.life, 0);
}

INSTANTIATE_TEST_SUITE_P(BattleEnd, Lifeline,
                         ::testing::Values(LifelineSide{"player", true, player_x, 261, SCENE_STAGE_MAP},
                                           LifelineSide{"opponent", false, opponent_x, 121, SCENE_VICTORY}),
                         [](const ::testing::TestParamInfo<LifelineSide>& info) { return std::string(info.param.name); });

// Each sparkle draws the values of the next: the player's six first, then the opponent's, around
// each drop where this frame's move left it.
TEST_F(BattleEnd, SparklesFollowTheDropsAndDrawTheNextValuesInOrder) {
    // Nothing has drawn a random number since the fixture started the kit with its seed.
    clocks.anim_phase2 = 10;
    player.life = opponent.life = 0;
    player.lifeline_falling = opponent.lifeline_falling = 1;
    player.lifeline_x = 45;
    player.lifeline_y = 100;
    opponent.lifeline_x = 515;
    opponent.lifeline_y = 20;
    effects.sparkle_dx = 3;
    effects.sparkle_dy = -4;
    KitTestClearDrawCalls();
    check_battle_end();
    std::vector<battle_test::Drawn> got;
    for (const KitDrawCall& d : KitTestDrawCalls())
        if (d.op == "DrawImage" && d.handle == a_tiles[76]) got.push_back({"a", 76, d.x, d.y});
    const BattleEffects after = effects;

    ASSERT_EQ(KitTestStart(seed()), 0);
    std::vector<battle_test::Drawn> expected;
    int dx = 3, dy = -4, level = 0, blend = 0;
    for (const auto& drop : {std::pair<int, int>{45, 105}, std::pair<int, int>{515, 25}}) {
        for (int k = 0; k < 6; ++k) {
            expected.push_back({"a", 76, drop.first + k * dx, drop.second + k * dy});
            level = RandomUpTo(240) + 10;
            dx = RandomUpTo(10) - 5;
            dy = RandomUpTo(10) - 5;
            blend = RandomUpTo(1);
        }
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(after.sparkle_level, level);
    EXPECT_EQ(after.sparkle_dx, dx);
    EXPECT_EQ(after.sparkle_dy, dy);
    EXPECT_EQ(after.sparkle_coin, blend);
}

// The defeat banner over a battle that is being lost, kept for looking at.
TEST_F(BattleEnd, DefeatScreen) {
    text_colour = MakeColor(255, 255, 255);
    SetDefaultFontSize(12);
    stage_map.current_stage = 4;
    set_up_sides({1, 2, 28, 33, 18}, {3, 5, 7, 10, 12, 20});
    action.battle_phase = PHASE_PLAYER_INPUT;
    action.turn_count = 7;
    player.life = 0;
    opponent.life = 41;
    run_frames(30);
    ASSERT_EQ(main_loop.scene, SCENE_BATTLE);
    EXPECT_TRUE(banner_drawn());
    const std::string dir = std::string(BIN_DIR) + "/../screenshots";
    mkdir(dir.c_str(), 0755);
    EXPECT_TRUE(KitTestWritePng((dir + "/battle_defeat.png").c_str()));
}

}  // namespace
