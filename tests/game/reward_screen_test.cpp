// The victory step and the reward lottery: the rows a stage grants, the screen's timeline of
// reveals, sounds and frames, the draws and their odds, the grant with its new marks, the saves
// around it, the lamps, the texts, and a won battle carried through to the stage map.
#include <sys/stat.h>

#include <cmath>
#include <iterator>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "battle_test_util.h"
#include "box_state.h"
#include "clocks.h"
#include "game_main.h"
#include "reward_screen.h"
#include "reward_state.h"
#include "reward_text_table.h"
#include "save_file.h"
#include "save_test_util.h"
#include "skills.h"
#include "stage_map_state.h"
#include "test_bmp.h"

namespace {

// Reads the whole file as bytes. A file that cannot be opened reads as an empty string, so
// comparisons against it fail instead of throwing.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Uses stat, which follows links, so a link to nothing counts as absent.
bool exists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
}

// The characters write_save_chars makes from the current state. Comparing the file on disk with
// this shows a save holds exactly the state at that moment.
std::string save_of_state() {
    char out[save_length];
    write_save_chars(out);
    return std::string(out, save_length);
}

// Each test runs with the built assets and a fixed font size and weight. The pixels of drawn text
// then stay the same from run to run, so buffer hashes can be compared.
class Reward : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        ASSERT_TRUE(battle_test::load_built_assets());
        SetDefaultFontSize(12);
        SetDefaultFontWeight(4);
    }

    // A battle at the stage just won, as the battle's end hands it over.
    static void won(int stage, int progress) {
        // Both current_stage and battle_stage name the won stage. Setting the scene to victory
        // makes the next game_frame run the victory step before any reward frame.
        stage_map.current_stage = stage;
        stage_map.battle_stage = stage;
        stage_map.stage_progress = progress;
        main_loop.scene = SCENE_VICTORY;
    }

    // Clears the recorded draws and sounds first, so KitTestDrawCalls and KitTestSounds hold only
    // what this one frame did.
    static void frame() {
        KitTestClearDrawCalls();
        KitTestClearSounds();
        game_frame();
    }

    // The handle drawn stretched into row r's picture box in the last frame; -2 if none.
    static GraphicHandle row_picture(int r) {
        // Rows are matched by the stretched draw's top-left corner: row 0 at (30, 60), row 2 at
        // (30, 210). If several draws land there, the last one wins.
        GraphicHandle h = -2;
        for (const KitDrawCall& d : KitTestDrawCalls())
            if (d.op == "DrawImageStretched" && d.x == 30 && d.y == 60 + 75 * r) h = d.handle;
        return h;
    }

    // Only an unstretched DrawImage with this exact handle and corner counts.
    static bool drawn(GraphicHandle h, int x, int y) {
        for (const KitDrawCall& d : KitTestDrawCalls())
            if (d.op == "DrawImage" && d.handle == h && d.x == x && d.y == y) return true;
        return false;
    }

    ScratchDir dir;
};

TEST_F(Reward, RowsPerStage) {
    // Index 0 pads the table so a stage indexes it directly. The count rises by one every three
    // stages and stays at 5 from stage 13 on.
    const int rows_of_stage[] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 5};
    static_assert(std::size(rows_of_stage) == STAGE_COUNT + 1, "a row count for every stage");
    for (int stage = 1; stage <= STAGE_COUNT; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        EXPECT_EQ(reward_row_count(stage), rows_of_stage[stage]);
        won(stage, max_stage_progress);
        // After the timer-1 frame the prizes are drawn. No row is revealed yet, because the first
        // reveal comes at timer 41.
        for (int n = 0; n < 3; ++n) frame();  // the victory frame, then timers 0 and 1
        for (int r = 0; r < reward_rows; ++r) {
            if (r < rows_of_stage[stage]) {
                EXPECT_GE(reward.reward_skill[r], 1) << "row " << r;
                EXPECT_LE(reward.reward_skill[r], LAST_SKILL_ID) << "row " << r;
                // At timer 1 every row still spins, so its picture is the reel's skill, not the
                // prize.
                EXPECT_EQ(row_picture(r), b_tiles[reward.reel_skill[r]]) << "row " << r;
                EXPECT_TRUE(drawn(d_tiles[82], 30, 60 + 75 * r)) << "row " << r;
            } else {
                EXPECT_EQ(reward.reward_skill[r], 0) << "row " << r;
                EXPECT_EQ(reward.reel_skill[r], 0) << "row " << r;
                // Rows past the count still draw a picture, but get no d_tiles[82] frame.
                EXPECT_EQ(row_picture(r), b_tiles[0]) << "a row beyond the count still draws tile 0";
                EXPECT_FALSE(drawn(d_tiles[82], 30, 60 + 75 * r)) << "row " << r;
            }
        }
    }
}

// One row count's timeline. frames counts the reward-scene frames until the stage map takes over.
struct TimelineCase {
    int stage;
    std::vector<int> reveals;  // timer of each row's reveal
    std::vector<int> sounds;   // timers of "hit06.wav"
    int frames;
};

void PrintTo(const TimelineCase& c, std::ostream* os) { *os << "stage " << c.stage; }

class RewardTimeline : public Reward, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(RewardTimeline, RevealsSoundsAndFramesShown) {
    const TimelineCase& c = GetParam();
    const int rows = static_cast<int>(c.reveals.size());
    won(c.stage, max_stage_progress);
    // The victory frame switches the scene to the reward screen but draws nothing itself.
    frame();
    ASSERT_EQ(main_loop.scene, SCENE_REWARD);
    EXPECT_TRUE(KitTestDrawCalls().empty()) << "the victory frame shows no reward screen";

    std::vector<int> sounds;
    std::vector<int> stock_after_grant;
    int shown = 0;
    // The 600-frame cap stops a scene that never ends from hanging the test.
    while (main_loop.scene == SCENE_REWARD && shown < 600) {
        // The timer is read before the frame runs, so t is the timer value that frame was drawn
        // with.
        const int t = action.phase_timer;
        frame();
        ++shown;
        for (const KitSoundEvent& e : KitTestSounds()) {
            ASSERT_TRUE(e.start);
            EXPECT_EQ(e.file, "hit06.wav");
            EXPECT_EQ(e.play_type, PLAY_BACK);
            EXPECT_EQ(e.restart, 1);
            sounds.push_back(t);
        }
        // A frame in which the reel happens to show the won skill tells nothing.
        for (int r = 0; r < rows; ++r) {
            if (reward.reel_skill[r] == reward.reward_skill[r]) continue;
            // For example, row 1 of stage 6 shows its reel below timer 81 and its prize from 81
            // on.
            const int skill = t >= c.reveals[r] ? reward.reward_skill[r] : reward.reel_skill[r];
            ASSERT_EQ(row_picture(r), b_tiles[skill]) << "row " << r << " at timer " << t;
        }
        // The stock is taken right after the timer-1 frame, the grant. The final comparison then
        // proves that no later frame adds to it.
        if (t == 1) stock_after_grant.assign(box.skill_stock, box.skill_stock + box_skill_ids);
    }
    EXPECT_EQ(shown, c.frames);
    EXPECT_EQ(main_loop.scene, SCENE_STAGE_MAP);
    // The timer is back at 0 when the map takes over, so the next scene starts from a cleared
    // timer.
    EXPECT_EQ(action.phase_timer, 0);
    EXPECT_EQ(sounds, c.sounds);
    EXPECT_EQ(std::vector<int>(box.skill_stock, box.skill_stock + box_skill_ids), stock_after_grant)
        << "the skills are granted once";
}

// Row r is revealed at timer 41 + 40r, and its sound plays one frame earlier, at 40 + 40r. Screens
// with four or five rows add a sound at 400. The frame totals are 202, 322, 382, 422 and 461 for
// one to five rows. Stage 17 matches stage 13 because both have five rows.
INSTANTIATE_TEST_SUITE_P(
    Reward, RewardTimeline,
    ::testing::Values(TimelineCase{3, {41}, {40}, 202},
                      TimelineCase{6, {41, 81}, {40, 80}, 322},
                      TimelineCase{9, {41, 81, 121}, {40, 80, 120}, 382},
                      TimelineCase{12, {41, 81, 121, 161}, {40, 80, 120, 160, 400}, 422},
                      TimelineCase{13, {41, 81, 121, 161, 201}, {40, 80, 120, 160, 200, 400}, 461},
                      TimelineCase{17, {41, 81, 121, 161, 201}, {40, 80, 120, 160, 200, 400}, 461}),
    [](const ::testing::TestParamInfo<TimelineCase>& info) { return "stage" + std::to_string(info.param.stage); });

TEST_F(Reward, LampsBlinkAtRandomButEightAndNineStayOff) {
    // Odd letters start at 10 and even ones at -40. These non-zero values let the final loop prove
    // the lottery resets every one of them.
    for (int j = 0; j < title_letter_count; ++j) stage_map.letter_state[j] = j % 2 ? 10 : -40;
    // Stage 2 has a single row, so this screen takes the one-row total of 202 frames.
    won(2, 18);
    frame();
    int frames = 0;
    while (main_loop.scene == SCENE_REWARD) {
        const bool first = action.phase_timer == 0;
        frame();
        ++frames;
        int lit = 0;
        for (int i = 0; i < 10; ++i) {
            // Lamp i sits at x = 30 + 28i, y = 10: lamp 9 at x = 282. It is drawn lit from
            // c_tiles[90 + i] or off from c_tiles[80 + i].
            const bool on = drawn(c_tiles[90 + i], 30 + 28 * i, 10);
            const bool off = drawn(c_tiles[80 + i], 30 + 28 * i, 10);
            ASSERT_NE(on, off) << "lamp " << i << " is drawn once, lit or off";
            if (i >= 8) {
                ASSERT_TRUE(off) << "lamp " << i;
            }
            lit += on;
        }
        if (first) {
            EXPECT_EQ(lit, 1) << "all off on entry, then one toggled";
        }
        // Nine title tiles, suuji_tiles[60..68] at x = 280 + 20k, y = 20, are drawn on every
        // reward frame.
        for (int k = 0; k <= 8; ++k) ASSERT_TRUE(drawn(suuji_tiles[60 + k], 280 + 20 * k, 20)) << "title tile " << k;
    }
    EXPECT_EQ(frames, 202);
    for (int j = 0; j < title_letter_count; ++j) EXPECT_EQ(stage_map.letter_state[j], 0) << "letter " << j;
}

// One reward frame at timer 1: one lamp of the first eight lit, each reel whose clock is 0 on a
// new skill while the others keep theirs, and the five prizes drawn, every one a real skill.
TEST_F(Reward, OneFrameLightsALampTurnsTheReelsDueAndDrawsThePrizes) {
    // Calling run_reward_screen directly skips game_frame and the victory step. Only this one
    // frame's work on the lamps, reels and prizes is seen.
    won(17, 18);
    main_loop.scene = SCENE_REWARD;
    action.phase_timer = 1;
    // Reels 0, 1, 3 and 4 run on anim_phase4, anim_phase2, anim_phase3 and anim_phase2, as
    // clock_of_reel pairs them below. All of these are 0, so those reels turn.
    clocks.anim_phase4 = 0;
    clocks.anim_phase2 = 0;
    clocks.anim_phase2_slow = 10;  // reel 2 keeps its picture
    clocks.anim_phase3 = 0;
    // A known value in reel 2 shows whether that reel was left untouched.
    reward.reel_skill[2] = 33;
    run_reward_screen();
    for (int r = 0; r < 5; ++r) {
        if (r == 2) {
            EXPECT_EQ(reward.reel_skill[r], 33) << "reel 2 turned without its clock";
            continue;
        }
        EXPECT_GE(reward.reel_skill[r], 1) << "reel " << r;
        EXPECT_LE(reward.reel_skill[r], LAST_SKILL_ID) << "reel " << r;
    }
    for (int r = 0; r < 5; ++r) {
        EXPECT_GE(reward.reward_skill[r], 1) << "row " << r;
        EXPECT_LE(reward.reward_skill[r], LAST_SKILL_ID) << "row " << r;
    }
    int lit = 0;
    for (int i = 0; i < 10; ++i) {
        // A lamp is either 0 or 10, and 10 is allowed only for the first eight.
        EXPECT_TRUE(stage_map.letter_state[i] == 0 || (i < 8 && stage_map.letter_state[i] == 10)) << "lamp " << i;
        lit += stage_map.letter_state[i] == 10;
    }
    EXPECT_EQ(lit, 1);
}

// Every skill 1..64 is equally likely, for the prizes and the reels: each count lies within five
// standard deviations of its expectation, and nothing outside 1..64 appears.
TEST_F(Reward, DrawsAreEvenOverTheSkills) {
    reset_assets();  // only the numbers matter here
    std::map<int, int> prizes, reels;
    int prize_draws = 0, reel_draws = 0;
    stage_map.current_stage = 17;
    main_loop.scene = SCENE_REWARD;
    // Prizes: many lotteries' second frames, saved nowhere (the folder is gone).
    const std::string gone = dir.file("gone");
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    // At stage 17 each lottery draws five prizes, giving 3000 × 5 = 15000 prize draws.
    for (int lottery = 0; lottery < 3000; ++lottery) {
        // Setting the timer back to 1 makes each call redo the prize draw.
        action.phase_timer = 1;
        run_reward_screen();
        for (int r = 0; r < reward_rows; ++r) ++prizes[reward.reward_skill[r]];
        prize_draws += reward_rows;
    }
    // Back in the scratch folder, no save file there shows the failed saves left nothing behind.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    EXPECT_FALSE(exists(save_name));
    // Reels: first frames, which spin without a prize, on the running clocks.
    for (int n = 0; n < 24000; ++n) {
        // The clocks are read before the frame, because a reel turns only when its clock is 0
        // during that frame.
        const int clock_of_reel[reward_rows] = {clocks.anim_phase4, clocks.anim_phase2, clocks.anim_phase2_slow,
                                                clocks.anim_phase3, clocks.anim_phase2};
        action.phase_timer = 0;
        run_reward_screen();
        for (int r = 0; r < reward_rows; ++r)
            if (clock_of_reel[r] == 0) {
                ++reels[reward.reel_skill[r]];
                ++reel_draws;
            }
        // Moving the clocks on lets each reel's clock come round to 0 again and again over the
        // 24000 frames.
        advance_frame_clocks();
    }
    for (auto* counts : {&prizes, &reels}) {
        const int draws = counts == &prizes ? prize_draws : reel_draws;
        SCOPED_TRACE(counts == &prizes ? "prizes" : "reels");
        // Each count is binomial. For 15000 prize draws: expected = 15000/64 ≈ 234.4, standard
        // deviation = √(15000·(1/64)·(63/64)) ≈ 15.2, so the tolerance is about 76.
        const double p = 1.0 / 64, expected = draws * p, tolerance = 5 * std::sqrt(draws * p * (1 - p));
        for (int k = 1; k <= 64; ++k) EXPECT_NEAR((*counts)[k], expected, tolerance) << "skill " << k;
        int outside = 0;
        // Any key outside 1..64 counts as outside, including 0, which marks a row that drew no
        // skill.
        for (const auto& kv : *counts) outside += (kv.first < 1 || kv.first > 64) ? kv.second : 0;
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(Reward, TheGrantAddsACopyPerRowMarksItNewAndCountsTheEmptyRows) {
    bool saw_duplicate = false;
    for (int stage : {1, 4, 7, 10, 13}) {
        for (int round = 1; round <= 12; ++round) {
            SCOPED_TRACE("stage " + std::to_string(stage) + " round " + std::to_string(round));
            reset_game_state();  // the random numbers run on, so each round draws anew
            // Stock already held for skill 40 shows the grant adds to what is there instead of
            // overwriting it.
            box.skill_stock[40] = 2;
            box.new_mark[12] = 12;  // from an earlier lottery: only a battle set-up clears it
            const std::vector<int> before(box.skill_stock, box.skill_stock + box_skill_ids);
            won(stage, 18);
            for (int n = 0; n < 3; ++n) frame();
            const int rows = reward_row_count(stage);
            std::vector<int> won_copies(box_skill_ids, 0);
            for (int r = 0; r < rows; ++r) ++won_copies[reward.reward_skill[r]];
            // Each empty row adds a copy to id 0. At stage 4, two rows are filled, so id 0 gains
            // 3.
            won_copies[0] += reward_rows - rows;
            for (int k = 0; k < box_skill_ids; ++k) {
                ASSERT_EQ(box.skill_stock[k], before[k] + won_copies[k]) << "skill " << k;
                if (k >= 1) {
                    // The new mark for a won skill is its own id. Skill 12 keeps the mark seeded
                    // above, and every other skill has 0.
                    const int mark = won_copies[k] > 0 ? k : (k == 12 ? 12 : 0);
                    ASSERT_EQ(box.new_mark[k], mark) << "skill " << k;
                }
                if (k >= 1 && won_copies[k] >= 2) saw_duplicate = true;
            }
            // Id 0 starts at 1, as ids 0..10 do after a reset. Stage 1 therefore ends at 1 + 4 =
            // 5.
            EXPECT_EQ(box.skill_stock[0], 1 + 5 - rows);
        }
    }
    // Over 60 rounds, seeing the same skill in two rows proves the rows draw independently, with
    // repeats allowed.
    EXPECT_TRUE(saw_duplicate) << "no round gave two rows the same skill";
}

// saved_at_victory tells whether the victory frame writes a file at all. progress_after and
// progress_field give the progress in memory and as its two saved characters.
struct SaveCase {
    const char* name;
    int stage, progress;
    bool saved_at_victory;
    int progress_after;
    const char* progress_field;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class RewardSave : public Reward, public ::testing::WithParamInterface<SaveCase> {};

// The victory saves the unlock before the lottery; the frame of the grant saves again, whatever
// the stage, so a player who quits during the lottery keeps the skills just won.
TEST_P(RewardSave, TheVictorySavesTheUnlockAndTheGrantSavesTheSkills) {
    const SaveCase& c = GetParam();
    // A dealt hand whose slots can be checked in the file.
    battle_test::deal(player, {4, 9, 1, 0, 2});
    won(c.stage, c.progress);
    // The file's stock part as it would be before any grant, for comparison after each frame.
    const std::string before_grant_stock = save_of_state().substr(save_stock_at);

    frame();  // the victory frame
    EXPECT_EQ(stage_map.stage_progress, c.progress_after);
    ASSERT_EQ(exists(save_name), c.saved_at_victory);
    if (c.saved_at_victory) {
        const std::string file = read_file(save_name);
        EXPECT_EQ(file.substr(save_slots_at, 10 * save_slot_chars), save_test::slots_text({4, 9, 1, 0, 2}));
        EXPECT_EQ(file.substr(save_progress_at, save_progress_chars), c.progress_field);
        EXPECT_EQ(file.substr(save_stock_at), before_grant_stock) << "saved before the grant";
        EXPECT_EQ(file, save_of_state());
    }
    frame();  // timer 0
    if (c.saved_at_victory) {
        EXPECT_EQ(read_file(save_name).substr(save_stock_at), before_grant_stock);
    }
    // Removing the companion file means its reappearance proves the grant frame ran a full save.
    unlink(save_companion_name);

    frame();  // timer 1: the grant
    ASSERT_TRUE(exists(save_name));
    EXPECT_TRUE(exists(save_companion_name));
    const std::string file = read_file(save_name);
    EXPECT_EQ(file, save_of_state());
    EXPECT_EQ(file.substr(save_progress_at, save_progress_chars), c.progress_field);
    EXPECT_NE(file.substr(save_stock_at), before_grant_stock) << "the skills just won are in the file";

    // With the save removed, any file seen after the remaining frames would come from a later
    // save.
    unlink(save_name);
    while (main_loop.scene == SCENE_REWARD) frame();
    EXPECT_FALSE(exists(save_name)) << "nothing else in the lottery saves";
}

// In these cases the progress becomes stage + 1 when it was no more than the stage: 1 gives 2, 0
// gives 2, 17 gives 18. A win at an older stage, 3 with progress 5, leaves it and writes nothing
// at victory.
INSTANTIATE_TEST_SUITE_P(Reward, RewardSave,
                         ::testing::Values(SaveCase{"newest_stage", 1, 1, true, 2, "02"},
                                           SaveCase{"newest_without_save_file", 1, 0, true, 2, "02"},
                                           SaveCase{"older_stage", 3, 5, false, 5, "05"},
                                           SaveCase{"extra_stage", 17, 17, true, 18, "18"}),
                         [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// The whole way from the opponent's fall to the map: 121 battle frames, the last of them also the
// victory step, then 202 lottery frames; the save holds the pre-battle slots.
TEST_F(Reward, AWonBattleReachesTheMapWithTheSlotsAndSkillsSaved) {
    set_up_sides({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2});
    // This hand differs from the set-up slots 1..10. The file's "01…10" then shows that the
    // victory save takes the pre-battle slots, not the dealt ones.
    battle_test::deal(player, {0, 2, 37, 4, 10, 9, 8, 7, 6, 0});
    action.battle_phase = PHASE_PLAYER_INPUT;
    won(1, 1);
    main_loop.scene = SCENE_BATTLE;
    // With the opponent already at 0 life, the battle ends as soon as frames run.
    opponent.life = 0;
    int frames = 0;
    while (main_loop.scene == SCENE_BATTLE && frames < 200) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 121);
    EXPECT_EQ(main_loop.scene, SCENE_REWARD);
    EXPECT_EQ(stage_map.stage_progress, 2);
    ASSERT_TRUE(exists(save_name));
    EXPECT_EQ(read_file(save_name).substr(0, save_marker_at), "0102030405060708091002");
    while (main_loop.scene == SCENE_REWARD && frames < 600) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 121 + 202);
    EXPECT_EQ(main_loop.scene, SCENE_STAGE_MAP);
    EXPECT_EQ(read_file(save_name), save_of_state());
    // Ids 0..10 start with one copy, so the stage-1 prize ends with 2 of those, or 1 of any other.
    EXPECT_EQ(box.skill_stock[reward.reward_skill[0]], reward.reward_skill[0] <= 10 ? 2 : 1);
    // Stage 1 fills one row, so the four empty rows add 4 to id 0.
    EXPECT_EQ(box.skill_stock[0], 1 + 4);
    frame();
    EXPECT_EQ(main_loop.scene, SCENE_STAGE_MAP) << "the map runs from the next frame on";
}

// Each row's texts as drawn by hand from the shown skill: the name at 120 and the lines at 230,
// 20 apart, from the third frame on, following the reel until the row stops.
TEST_F(Reward, TextsFollowTheShownSkill) {
    won(5, 18);
    frame();
    // Redraws this frame's recorded images onto a cleared target, then adds the texts the screen
    // should show. Equal hashes mean the screen drew those texts and nothing else.
    auto by_hand = [](bool texts) {
        const std::vector<KitDrawCall> calls = KitTestDrawCalls();
        ClearDrawTarget();
        for (const KitDrawCall& d : calls) {
            if (d.op == "DrawImage") DrawImage(d.x, d.y, d.handle, 1);
            // A row's picture is always stretched to 75 by 75.
            if (d.op == "DrawImageStretched") DrawImageStretched(d.x, d.y, d.x + 75, d.y + 75, d.handle, 1);
        }
        if (!texts) return KitTestBufferHash();
        for (int r = 0; r < 2; ++r) {
            // The frame just run has already moved the timer on by one, so the timer it drew with
            // is phase_timer - 1. Row r shows its prize from 41 + 40r.
            const int k = action.phase_timer - 1 >= 41 + 40 * r ? reward.reward_skill[r] : reward.reel_skill[r];
            const int y0 = 70 + 75 * r;
            DrawTextAt(120, y0, skill_def(k).name, MakeColor(255, 255, 255), 0);
            for (int n = 0; n < 3; ++n)
                if (reward_text_lines[k][n][0] != '\0')
                    DrawTextAt(230, y0 + 20 * n, reward_text_lines[k][n], MakeColor(255, 255, 255), 0);
        }
        return KitTestBufferHash();
    };
    // The chosen timers sit around the first reveal at 41 and the second at 81. Timers 0 and 1
    // draw no text.
    for (int t : {0, 1, 2, 3, 40, 41, 60, 81, 200}) {
        SCOPED_TRACE("timer " + std::to_string(t));
        while (action.phase_timer < t) frame();
        ASSERT_EQ(action.phase_timer, t);
        frame();
        const uint64_t shown = KitTestBufferHash();
        EXPECT_EQ(shown, by_hand(t >= 2));
    }
}

TEST_F(Reward, TheScreensOwnDescriptions) {
    // The battle panel's lines, the auto-ability tag first for 36 and 50.
    for (int k : {1, 5, 6, 9, 10, 11, 15, 26, 27, 29, 31, 37, 38, 39, 40, 41, 42, 44, 49, 51, 52, 55, 62, 64}) {
        SCOPED_TRACE(k);
        // These skills' reward lines are the battle panel's lines exactly.
        for (int n = 0; n < REWARD_TEXT_LINES; n++) EXPECT_STREQ(reward_text_lines[k][n], skill_def(k).panel_lines[n]);
    }
    for (int k : {36, 50}) {
        SCOPED_TRACE(k);
        // For 36 and 50 the panel's first two lines move down one place, below the tag.
        EXPECT_STREQ(reward_text_lines[k][0], "【オート･アビリティ】");
        EXPECT_STREQ(reward_text_lines[k][1], skill_def(k).panel_lines[0]);
        EXPECT_STREQ(reward_text_lines[k][2], skill_def(k).panel_lines[1]);
    }
    struct Case {
        int k, line;
        const char* text;
    } const cases[] = {
        {2, 1, "威力は　火炎スキルが発動された回数＋7"},
        {2, 2, ""},
        {4, 0, "対戦相手に電撃属性攻撃　1～3ダメージ"},
        {12, 0, "全員のライフを　1にする"},
        {17, 1, "物理攻撃を受けた時　その効果を打ち消す"},
        {33, 2, "セット中の　マナストーンの数と同じ値のライフ回復する"},
        {35, 0, "使用者と対戦相手の　"},
        {43, 1, "このスキルは　対戦相手よりも　"},
        {54, 2, "このスキルの所持者のライフは1ポイント回復する"},
        {56, 0, "対戦相手に魔法属性攻撃　6ダメージ"},
        {56, 2, "6ポイント減少する"},
        {59, 0, "対戦相手が所持する【オート･アビリティ】を"},
        {61, 1, "致死ダメージを受けたとき　ライフを1の状態で復帰する"},
        {63, 0, "【オート･アビリティ】"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.k) + " line " + std::to_string(c.line));
        EXPECT_STREQ(reward_text_lines[c.k][c.line], c.text);
    }
    EXPECT_STREQ(skill_def(37).name, "イビル･ワーム");
    // Every skill has a non-empty first line, so no row's text area stays blank.
    for (int k = 1; k <= LAST_SKILL_ID; k++) EXPECT_NE(reward_text_lines[k][0][0], '\0') << k;
}

// The lottery of a stage-13 win with three rows stopped and two still spinning, kept for looking at.
TEST_F(Reward, LotteryScreen) {
    won(13, 18);
    while (action.phase_timer < 150 || main_loop.scene != SCENE_REWARD) frame();
    frame();
    const std::string shots = std::string(BIN_DIR) + "/../screenshots";
    // An existing screenshots folder makes mkdir fail, which is ignored; the PNG is still written
    // there.
    mkdir(shots.c_str(), 0755);
    EXPECT_TRUE(KitTestWritePng((shots + "/reward_lottery.png").c_str()));
}

}  // namespace
