// The command-list effects of both sides: how long each runs and where it hands the turn, what it
// does to the lists, the random draws it makes, and its pictures and sound.
#include <sys/stat.h>

#include "battle_list_effects.h"
#include "battle_test_util.h"
#include "skills.h"
#include "stage_map_state.h"

using battle_test::deal;
using battle_test::set_ap;

namespace {

// The same bare name is used to write the WAV, to load it and to match sound events, so all three
// must agree.
constexpr const char* effect_file = "mecha10.wav";

// effect_sound loaded from a silent stand-in of the game's file name.
void load_effect_sound() {
    // mkdtemp replaces the XXXXXX in the string's own buffer, so after the call dir_name holds the
    // directory that was made.
    std::string dir_name = test_folder::temp_root() + "/list-effect-sounds-XXXXXX";
    char* dir = &dir_name[0];
    if (mkdtemp(dir) == nullptr) return;
    const std::string path = std::string(dir) + "/" + effect_file;
    char cwd[4096];
    // The test changes into the temporary directory so the sound is loaded by its bare name, which
    // is what effect_sound_frames later matches. Any failure returns early and leaves effect_sound
    // as it was.
    if (getcwd(cwd, sizeof cwd) == nullptr || chdir(dir) != 0) return;
    if (battle_test::write_silent_wav(effect_file)) effect_sound = LoadSoundFile(effect_file, 3, -1);
    // The file is removed whether or not the write succeeded. The directory is removed only after
    // the working directory is back, because rmdir needs the directory to be empty and not in use.
    unlink(effect_file);
    if (chdir(cwd) == 0) rmdir(dir);
}

// The frames (1 = the first one run by the test) in which the effect sound started.
std::vector<long> effect_sound_frames(long presents_before) {
    std::vector<long> frames;
    for (const KitSoundEvent& e : KitTestSounds())
        if (e.start && e.file == effect_file) frames.push_back(e.present - presents_before + 1);
    return frames;
}

// The dispel's stirred order of the ten entries, which must be an order of them all.
std::vector<int> dispel_order() {
    // The order is returned even when it is not a permutation, so a caller's later lookups still
    // run after the failed check.
    std::vector<int> order(effects.dispel_order, effects.dispel_order + 10);
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << "not an order of the ten entries";
    return order;
}

bool is_auto(int id) {
    // These thirteen ids are what the tests take as auto abilities. Matryoshka and the dispel must
    // act on exactly these.
    static const int autos[] = {17, 18, 19, 20, 21, 22, 23, 33, 36, 50, 54, 61, 63};
    return std::find(std::begin(autos), std::end(autos), id) != std::end(autos);
}

std::vector<int> marks_of(const Side& s) { return std::vector<int>(s.changed_marks, s.changed_marks + SLOT_COUNT); }

// A row's mark is its own number (1..10), and 0 means the row was not marked.
const std::vector<int> all_marks = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const std::vector<int> no_marks(SLOT_COUNT, 0);

}  // namespace

class ListEffectTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // The sound and the d and b sheets are made again for every test, because each test starts
        // from a fresh battle.
        load_effect_sound();
        battle_test::make_stand_in_sheet(d_tiles, d_tile_count, 100);
        battle_test::make_stand_in_sheet(b_tiles, b_tile_count, 100);
    }

    // The state a click or the opponent's dispatch leaves behind when it starts the phase.
    static void enter(int phase) {
        action.battle_phase = phase;
        // The timer starts at 0 and the opponent's choice at row 2. Some tests override the choice
        // after calling this.
        action.phase_timer = 0;
        action.opponent_choice = 2;
    }

    // Runs the effect steps of a frame alone, as the battle frame runs them.
    static void run_effect_steps() {
        // These are the three steps a frame runs for list effects, in the frame's order. The tests
        // call them directly to skip the rest of the frame.
        run_list_effects_first();
        run_list_effects_second();
        draw_dispel_overlays();
    }
    static void run_effect_steps(int n) {
        for (int i = 0; i < n; ++i) run_effect_steps();
    }
};

// --- length, hand-over and sound ---

struct LengthCase {
    const char* name;
    int phase;
    // Shuffle, for example, runs 21 frames. It is still in its phase after frames 1..20, leaves in
    // frame 21, and plays its sound in that frame.
    int frames;      // frames in the phase, the one that leaves it included
    int next;
    int sound_frame;  // 0: silent
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class ListEffectLengthTest : public ListEffectTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(ListEffectLengthTest, RunsItsFramesThenHandsTheTurnOnWithOneSound) {
    const LengthCase& c = GetParam();
    set_up_sides({34, 35, 17, 59, 1, 0, 50}, {64, 18, 62, 0, 2, 36, 60, 58});
    enter(c.phase);
    const long before = KitTestPresentCount();
    for (int frame = 1; frame < c.frames; ++frame) {
        run_frame();
        ASSERT_EQ(action.battle_phase, c.phase) << "frame " << frame;
        // The swap phases count one ahead. After frame k their timer is k+1, so their 50 frames
        // end where the 51-frame effects end.
        ASSERT_EQ(action.phase_timer, c.phase == PHASE_PLAYER_SWAP || c.phase == PHASE_OPPONENT_SWAP
                                          ? frame + 1
                                          : frame);
    }
    run_frame();
    EXPECT_EQ(action.battle_phase, c.next);
    EXPECT_EQ(action.phase_timer, 0);
    // Exactly one start of the effect sound is expected, or none at all for the waits.
    const std::vector<long> want = c.sound_frame ? std::vector<long>{c.sound_frame} : std::vector<long>{};
    EXPECT_EQ(effect_sound_frames(before), want);
}

INSTANTIATE_TEST_SUITE_P(
    BothSides, ListEffectLengthTest,
    ::testing::Values(LengthCase{"ShuffleOwn", PHASE_PLAYER_SHUFFLE_OWN, 21, PHASE_PLAYER_TURN_END, 21},
                      LengthCase{"ShuffleOpponent", PHASE_PLAYER_SHUFFLE_OPPONENT, 21, PHASE_PLAYER_TURN_END, 21},
                      LengthCase{"OpponentShuffle", PHASE_OPPONENT_SHUFFLE, 21, PHASE_OPPONENT_TURN_END, 21},
                      LengthCase{"Swap", PHASE_PLAYER_SWAP, 50, PHASE_PLAYER_TURN_END, 1},
                      LengthCase{"OpponentSwap", PHASE_OPPONENT_SWAP, 50, PHASE_OPPONENT_TURN_END, 1},
                      LengthCase{"Salvage", PHASE_PLAYER_SALVAGE, 51, PHASE_PLAYER_TURN_END, 1},
                      LengthCase{"OpponentSalvage", PHASE_OPPONENT_SALVAGE, 51, PHASE_OPPONENT_TURN_END, 1},
                      LengthCase{"Dispel", PHASE_PLAYER_DISPEL, 51, PHASE_PLAYER_TURN_END, 1},
                      LengthCase{"OpponentDispel", PHASE_OPPONENT_DISPEL, 51, PHASE_OPPONENT_TURN_END, 1},
                      LengthCase{"Matryoshka", PHASE_PLAYER_MATRYOSHKA, 51, PHASE_PLAYER_WAIT, 1},
                      LengthCase{"OpponentMatryoshka", PHASE_OPPONENT_MATRYOSHKA, 51, PHASE_OPPONENT_WAIT, 1},
                      LengthCase{"Wait", PHASE_PLAYER_WAIT, 21, PHASE_PLAYER_TURN_END, 0},
                      LengthCase{"OpponentWait", PHASE_OPPONENT_WAIT, 21, PHASE_OPPONENT_TURN_END, 0},
                      LengthCase{"AllApTwo", PHASE_PLAYER_ALL_AP_TWO, 51, PHASE_PLAYER_TURN_END, 1},
                      LengthCase{"OpponentAllApTwo", PHASE_OPPONENT_ALL_AP_TWO, 51, PHASE_OPPONENT_TURN_END, 1},
                      LengthCase{"ApDouble", PHASE_PLAYER_AP_DOUBLE, 21, PHASE_PLAYER_TURN_END, 1},
                      LengthCase{"OpponentApDouble", PHASE_OPPONENT_AP_DOUBLE, 21, PHASE_OPPONENT_TURN_END, 1}),
    [](const ::testing::TestParamInfo<LengthCase>& i) { return std::string(i.param.name); });

// The wait runs before the matryoshka in the frame, so it starts only in the frame after.
TEST_F(ListEffectTest, MatryoshkaAndItsWaitTakeSeventyTwoFrames) {
    const int pairs[2][3] = {{PHASE_PLAYER_MATRYOSHKA, PHASE_PLAYER_WAIT, PHASE_PLAYER_TURN_END},
                             {PHASE_OPPONENT_MATRYOSHKA, PHASE_OPPONENT_WAIT, PHASE_OPPONENT_TURN_END}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p[0]);
        enter(p[0]);
        // Matryoshka leaves after 51 frames with the wait's timer still at 0. One more frame
        // starts the wait, and then 20 frames reach turn end, for 51 + 1 + 20 = 72 frames.
        run_frames(51);
        ASSERT_EQ(action.battle_phase, p[1]);
        EXPECT_EQ(action.phase_timer, 0);
        run_frame();
        EXPECT_EQ(action.phase_timer, 1);
        EXPECT_EQ(frames_until_phase(p[2], 30), 20);
    }
}

// The player's AP changes leave the timer at 0, so the opponent, whose turn begins in the next
// frame, still thinks its full 51 frames.
TEST_F(ListEffectTest, OpponentThinksItsFullTimeAfterThePlayersApChange) {
    const int cases[2][2] = {{PHASE_PLAYER_ALL_AP_TWO, 51}, {PHASE_PLAYER_AP_DOUBLE, 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        set_up_sides({62, 60, 1}, {1});
        enter(c[0]);
        // The AP change runs its frames, then turn end takes one frame before the opponent thinks.
        // That gives 52 frames for all AP two and 22 for AP double.
        ASSERT_EQ(frames_until_phase(PHASE_OPPONENT_THINK, 100), c[1] + 1);
        // The frame in which thinking began counts as 1, so a full think ends with the count at 51
        // and the phase at the opponent's act.
        int thinking = 1;
        while (action.battle_phase == PHASE_OPPONENT_THINK && thinking < 100) {
            run_frame();
            ++thinking;
        }
        EXPECT_EQ(thinking, 51);
        EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_ACT);
    }
}

// Other phases are left alone by every handler.
TEST_F(ListEffectTest, NothingHappensOutsideTheEffectPhases) {
    set_up_sides({17, 0, 34}, {18, 0, 35});
    const int phases[] = {PHASE_PLAYER_INPUT, PHASE_PLAYER_ATTACK, PHASE_OPPONENT_ACT, PHASE_PLAYER_TURN_END,
                          PHASE_OPPONENT_TURN_END, PHASE_PLAYER_DRAIN_RETURN};
    for (int phase : phases) {
        action.battle_phase = phase;
        // A timer of 5 that nothing resets shows that no handler stepped the phase. No draw calls
        // and no sound starts are allowed either.
        action.phase_timer = 5;
        KitTestClearDrawCalls();
        run_effect_steps();
        EXPECT_EQ(action.battle_phase, phase);
        EXPECT_EQ(action.phase_timer, 5);
        EXPECT_TRUE(KitTestDrawCalls().empty()) << phase;
    }
    EXPECT_EQ(slots_of(player), (std::vector<int>{17, 0, 34, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ap_of(player), std::vector<int>(10, 9));
    EXPECT_TRUE(KitTestSounds().empty());
}

// --- what each effect does to the lists ---

struct ListCase {
    const char* name;
    int phase;
    std::vector<int> player_slots, player_ap, opponent_slots, opponent_ap;
    int last_destroyed;
    std::vector<int> want_player_slots, want_player_ap, want_opponent_slots, want_opponent_ap;
    std::vector<int> want_player_marks, want_opponent_marks;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ListEffectResultTest : public ListEffectTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListEffectResultTest, ChangesTheListsAndMarksTheChangedRows) {
    const ListCase& c = GetParam();
    deal(player, c.player_slots);
    set_ap(player, c.player_ap);
    deal(opponent, c.opponent_slots);
    set_ap(opponent, c.opponent_ap);
    action.last_destroyed_skill = c.last_destroyed;
    enter(c.phase);
    // A single step must make the whole change, and ten more steps must leave the lists as they
    // are. Slot ids must also stay within the skill range on both sides.
    run_effect_steps();
    EXPECT_EQ(slots_of(player), c.want_player_slots);
    EXPECT_EQ(ap_of(player), c.want_player_ap);
    EXPECT_EQ(slots_of(opponent), c.want_opponent_slots);
    EXPECT_EQ(ap_of(opponent), c.want_opponent_ap);
    EXPECT_EQ(marks_of(player), c.want_player_marks);
    EXPECT_EQ(marks_of(opponent), c.want_opponent_marks);
    // the rest of the phase changes nothing more
    run_effect_steps(10);
    EXPECT_EQ(slots_of(player), c.want_player_slots);
    EXPECT_EQ(ap_of(opponent), c.want_opponent_ap);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        EXPECT_TRUE(player.slots[i] >= 0 && player.slots[i] <= LAST_SKILL_ID);
        EXPECT_TRUE(opponent.slots[i] >= 0 && opponent.slots[i] <= LAST_SKILL_ID);
    }
}

const std::vector<int> ap9(10, 9);
// mixed_ap holds edge values for doubling. 0 stays 0 and 50 becomes 100. In mixed_ap_other, 49
// becomes 98 and 99 is held at 100.
const std::vector<int> mixed_ap = {1, 2, 3, 4, 5, 6, 7, 8, 0, 50};
const std::vector<int> mixed_ap_other = {49, 0, 99, 7, 9, 12, 3, 1, 2, 30};

// Salvage fills only empty slots of both sides, giving each the last-destroyed skill, AP 9 and a
// mark. In the first case, the player's empty rows 2, 4 and 10 become 17 with marks 2, 4 and 10,
// and the opponent's rows 1, 3 and 4 are marked. Matryoshka turns auto abilities into 58, keeps
// their AP, and marks only those rows. The AP changes mark all ten rows on both sides.
INSTANTIATE_TEST_SUITE_P(
    BothSides, ListEffectResultTest,
    ::testing::Values(
        // salvage: only the empty slots, both sides, AP 9
        ListCase{"SalvageOfA17",
                 PHASE_PLAYER_SALVAGE,
                 {64, 0, 1, 0, 2, 3, 4, 5, 6, 0}, mixed_ap,
                 {0, 9, 0, 0, 10, 11, 12, 13, 14, 15}, mixed_ap_other,
                 17,
                 {64, 17, 1, 17, 2, 3, 4, 5, 6, 17}, {1, 9, 3, 9, 5, 6, 7, 8, 0, 9},
                 {17, 9, 17, 17, 10, 11, 12, 13, 14, 15}, {9, 0, 9, 9, 9, 12, 3, 1, 2, 30},
                 {0, 2, 0, 4, 0, 0, 0, 0, 0, 10}, {1, 0, 3, 4, 0, 0, 0, 0, 0, 0}},
        ListCase{"OpponentSalvageOfA17",
                 PHASE_OPPONENT_SALVAGE,
                 {64, 0, 1}, mixed_ap,
                 {64, 9}, mixed_ap_other,
                 17,
                 {64, 17, 1, 17, 17, 17, 17, 17, 17, 17}, {1, 9, 3, 9, 9, 9, 9, 9, 9, 9},
                 {64, 9, 17, 17, 17, 17, 17, 17, 17, 17}, {49, 0, 9, 9, 9, 9, 9, 9, 9, 9},
                 {0, 2, 0, 4, 5, 6, 7, 8, 9, 10}, {0, 0, 3, 4, 5, 6, 7, 8, 9, 10}},
        // nothing destroyed yet: the gaps stay empty but take AP 9 and a mark
        ListCase{"SalvageBeforeAnyDestruction",
                 PHASE_PLAYER_SALVAGE,
                 {64, 0, 1}, mixed_ap,
                 {5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, mixed_ap_other,
                 0,
                 {64, 0, 1, 0, 0, 0, 0, 0, 0, 0}, {1, 9, 3, 9, 9, 9, 9, 9, 9, 9},
                 {5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, mixed_ap_other,
                 {0, 2, 0, 4, 5, 6, 7, 8, 9, 10}, no_marks},
        // a last-destroyed value that is no skill id never reaches a slot
        ListCase{"SalvageOfNoSkillId",
                 PHASE_OPPONENT_SALVAGE,
                 {64, 0}, ap9,
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, ap9,
                 65,
                 {64, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ap9,
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, ap9,
                 {0, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 10}},
        // matryoshka: every auto ability of both sides, AP kept; 58 itself and the rest untouched
        ListCase{"Matryoshka",
                 PHASE_PLAYER_MATRYOSHKA,
                 {58, 17, 33, 1, 50, 54, 0, 61, 36, 34}, mixed_ap,
                 {63, 18, 19, 20, 21, 22, 23, 58, 59, 0}, mixed_ap_other,
                 0,
                 {58, 58, 58, 1, 58, 58, 0, 58, 58, 34}, mixed_ap,
                 {58, 58, 58, 58, 58, 58, 58, 58, 59, 0}, mixed_ap_other,
                 {0, 2, 3, 0, 5, 6, 0, 8, 9, 0}, {1, 2, 3, 4, 5, 6, 7, 0, 0, 0}},
        ListCase{"OpponentMatryoshka",
                 PHASE_OPPONENT_MATRYOSHKA,
                 {1, 2, 3}, mixed_ap,
                 {17, 2, 3}, mixed_ap_other,
                 0,
                 {1, 2, 3, 0, 0, 0, 0, 0, 0, 0}, mixed_ap,
                 {58, 2, 3, 0, 0, 0, 0, 0, 0, 0}, mixed_ap_other,
                 no_marks, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // all AP 2: every slot, empty ones and auto abilities included
        ListCase{"AllApTwo",
                 PHASE_PLAYER_ALL_AP_TWO,
                 {62, 17, 0}, mixed_ap,
                 {1, 0, 36}, mixed_ap_other,
                 0,
                 {62, 17, 0, 0, 0, 0, 0, 0, 0, 0}, std::vector<int>(10, 2),
                 {1, 0, 36, 0, 0, 0, 0, 0, 0, 0}, std::vector<int>(10, 2),
                 all_marks, all_marks},
        ListCase{"OpponentAllApTwo",
                 PHASE_OPPONENT_ALL_AP_TWO,
                 {1}, mixed_ap,
                 {62}, mixed_ap_other,
                 0,
                 {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, std::vector<int>(10, 2),
                 {62, 0, 0, 0, 0, 0, 0, 0, 0, 0}, std::vector<int>(10, 2),
                 all_marks, all_marks},
        // doubled, with anything from 50 on at 100
        ListCase{"ApDouble",
                 PHASE_PLAYER_AP_DOUBLE,
                 {60, 1}, mixed_ap,
                 {2}, mixed_ap_other,
                 0,
                 {60, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {2, 4, 6, 8, 10, 12, 14, 16, 0, 100},
                 {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {98, 0, 100, 14, 18, 24, 6, 2, 4, 60},
                 all_marks, all_marks},
        ListCase{"OpponentApDouble",
                 PHASE_OPPONENT_AP_DOUBLE,
                 {1}, mixed_ap_other,
                 {60}, mixed_ap,
                 0,
                 {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {98, 0, 100, 14, 18, 24, 6, 2, 4, 60},
                 {60, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {2, 4, 6, 8, 10, 12, 14, 16, 0, 100},
                 all_marks, all_marks}),
    [](const ::testing::TestParamInfo<ListCase>& i) { return std::string(i.param.name); });

TEST_F(ListEffectTest, DoubledApOfOneHundredShowsAsNinetyNineByTheNextFrame) {
    set_up_sides({60, 1}, {2});
    set_ap(player, {3, 50});
    enter(PHASE_PLAYER_AP_DOUBLE);
    // This is the frame in which the effect doubles 50 to 100. The cap takes it to 99 one frame
    // later, while 3 becomes 6 with no cap needed.
    run_frame();
    EXPECT_EQ(player.ap[1], 100);  // cap_ap ran before the effect
    run_frame();
    EXPECT_EQ(player.ap[1], 99);
    EXPECT_EQ(player.ap[0], 6);
}

// --- the row-10 swap ---

struct SwapCase {
    const char* name;
    int phase;
    int opponent_choice;
    // The player pays when the click happens. The opponent pays 1 from its chosen row's AP in the
    // first frame, unless its choice is off the list.
    int want_opponent_ap9_after;  // after any payment; what crosses to the player
};

void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class SwapTest : public ListEffectTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwapTest, BarsCrossAndSlotTenChangesSidesInTheLastFrame) {
    const SwapCase& c = GetParam();
    set_up_sides({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {11, 12, 13, 14, 15, 16, 24, 25, 26, 35});
    player.ap[9] = 4;
    opponent.ap[9] = 6;
    enter(c.phase);
    action.opponent_choice = c.opponent_choice;

    run_effect_steps();
    // The first step puts the bars at 12 and 480 - 12, and shows the opponent's row-10 skill 35 in
    // the swap view.
    EXPECT_EQ(command_list.swap_bar_player_x, 12);
    EXPECT_EQ(command_list.swap_bar_opponent_x, 468);
    EXPECT_EQ(command_list.swap_view[9], 35);
    EXPECT_EQ(opponent.ap[9], c.want_opponent_ap9_after);  // paid in the first frame
    for (int frame = 2; frame <= 49; ++frame) {
        run_effect_steps();
        // The player's bar moves 12 pixels per frame until frame 39 (468), and from frame 40 it is
        // at 480. The opponent's bar mirrors it as 480 minus that value.
        const int step = frame < 40 ? 12 * frame : 480;
        ASSERT_EQ(command_list.swap_bar_player_x, step) << frame;
        ASSERT_EQ(command_list.swap_bar_opponent_x, 480 - step) << frame;
    }
    // Up to frame 49 neither slot 10 nor its AP has moved.
    EXPECT_EQ(player.slots[9], 10);
    EXPECT_EQ(player.ap[9], 4);
    EXPECT_EQ(opponent.ap[9], c.want_opponent_ap9_after);

    // In frame 50 slot 10 and its AP change sides. The player takes the opponent's AP after any
    // payment (6, or 5 when the opponent paid), the opponent takes 4, and both bars are parked at
    // -200.
    run_effect_steps();
    EXPECT_EQ(player.ap[9], c.want_opponent_ap9_after);
    EXPECT_EQ(opponent.ap[9], 4);
    EXPECT_EQ(command_list.swap_bar_player_x, -200);
    EXPECT_EQ(command_list.swap_bar_opponent_x, -200);
    // nothing else moved
    EXPECT_EQ(slots_of(player), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 35}));
    EXPECT_EQ(slots_of(opponent), (std::vector<int>{11, 12, 13, 14, 15, 16, 24, 25, 26, 10}));
    EXPECT_EQ(ap_of(opponent), (std::vector<int>{9, 9, 9, 9, 9, 9, 9, 9, 9, 4}));
    EXPECT_EQ(marks_of(player), no_marks);
    EXPECT_EQ(marks_of(opponent), no_marks);
}

INSTANTIATE_TEST_SUITE_P(BothSides, SwapTest,
                         ::testing::Values(SwapCase{"PlayerPaidAtTheClick", PHASE_PLAYER_SWAP, 9, 6},
                                           SwapCase{"OpponentPaysInTheFirstFrame", PHASE_OPPONENT_SWAP, 9, 5},
                                           // a choice off the list pays nothing and reads nothing
                                           SwapCase{"OpponentWithNoChoice", PHASE_OPPONENT_SWAP, NO_CHOICE, 6}),
                         [](const ::testing::TestParamInfo<SwapCase>& i) { return std::string(i.param.name); });

TEST_F(ListEffectTest, OpponentPaymentNeverTakesAnApBelowZero) {
    set_up_sides({1}, {35, 34});
    set_ap(opponent, {0, 0});
    enter(PHASE_OPPONENT_SWAP);
    // Choice 0 with AP 0 in the swap, and then choice 1 in the shuffle, must both leave the AP at
    // 0.
    action.opponent_choice = 0;
    run_effect_steps(50);
    enter(PHASE_OPPONENT_SHUFFLE);
    action.opponent_choice = 1;
    run_effect_steps(21);
    EXPECT_EQ(opponent.ap[0], 0);
    EXPECT_EQ(opponent.ap[1], 0);
}

// --- the shuffle and the dispel's random draws ---

struct ShuffleCase {
    const char* name;
    int phase;
    bool shuffles_player;
    bool opponent_pays;
};

void PrintTo(const ShuffleCase& c, std::ostream* os) { *os << c.name; }

class ShuffleTest : public ListEffectTest, public ::testing::WithParamInterface<ShuffleCase> {};

// The target side's slots are shuffled in the last frame, each skill with its AP; the other side
// is left alone.
TEST_P(ShuffleTest, ShufflesTheTargetSideInTheLastFrameEachSkillWithItsAp) {
    const ShuffleCase& c = GetParam();
    bool moved = false;
    // Several seeds are tried because any one of them might happen to leave the order unchanged.
    // The test only needs at least one of them to move a slot.
    for (uint32_t seed : {1u, 7u, 12345u}) {
        SCOPED_TRACE(seed);
        KitTestStart(seed);
        reset_assets();  // the restarted kit holds no pictures
        const std::vector<int> ids = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        const std::vector<int> aps = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
        deal(player, ids);
        set_ap(player, aps);
        deal(opponent, {31, 32, 33, 34, 35, 36, 37, 38, 39, 40});
        set_ap(opponent, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
        for (int i = 0; i < SLOT_COUNT; ++i) player.changed_marks[i] = opponent.changed_marks[i] = 0;
        enter(c.phase);
        // Choice 3 means that, when the opponent shuffles, it pays from its row-4 AP.
        action.opponent_choice = 3;

        Side& target = c.shuffles_player ? player : opponent;
        const Side& other = c.shuffles_player ? opponent : player;
        const Side target_before = target;
        const Side untouched = other;
        run_effect_steps(20);
        ASSERT_EQ(slots_of(target), slots_of(target_before));
        // After 20 steps the target is still unchanged and the payment has not happened. Both land
        // in the 21st frame, unlike the swap, which pays in its first frame.
        ASSERT_EQ(opponent.ap[3], 5) << "paid before the last frame";
        run_effect_steps();

        // each id kept its AP: the ids 1..10 or 31..40 are told apart, and so are the player's APs
        std::vector<std::pair<int, int>> pairs, pairs_before;
        for (int i = 0; i < SLOT_COUNT; ++i) {
            pairs.push_back({target.slots[i], target.ap[i]});
            pairs_before.push_back({target_before.slots[i], target_before.ap[i]});
        }
        if (pairs != pairs_before) moved = true;
        // The sort compares the (id, AP) pairs as multisets. Each id must end up with its own AP
        // wherever it lands, and the marks must stay clear.
        std::sort(pairs.begin(), pairs.end());
        std::sort(pairs_before.begin(), pairs_before.end());
        EXPECT_EQ(pairs, pairs_before);
        EXPECT_EQ(slots_of(other), slots_of(untouched));
        std::vector<int> other_ap = ap_of(untouched);
        // Only the opponent's shuffle costs anything, and the cost is 1 from the opponent's row 4.
        if (c.opponent_pays) other_ap[3] -= 1;
        EXPECT_EQ(ap_of(other), other_ap);
        EXPECT_EQ(marks_of(player), no_marks);
        EXPECT_EQ(marks_of(opponent), no_marks);
    }
    EXPECT_TRUE(moved) << "no seed moved a slot";
}

INSTANTIATE_TEST_SUITE_P(BothSides, ShuffleTest,
                         ::testing::Values(ShuffleCase{"Own", PHASE_PLAYER_SHUFFLE_OWN, true, false},
                                           ShuffleCase{"Opponent", PHASE_PLAYER_SHUFFLE_OPPONENT, false, false},
                                           ShuffleCase{"ByTheOpponent", PHASE_OPPONENT_SHUFFLE, true, true}),
                         [](const ::testing::TestParamInfo<ShuffleCase>& i) { return std::string(i.param.name); });

struct DispelCase {
    const char* name;
    int phase;
    bool dispels_player;
    int next;
};

void PrintTo(const DispelCase& c, std::ostream* os) { *os << c.name; }

class DispelTest : public ListEffectTest, public ::testing::WithParamInterface<DispelCase> {
protected:
    // The other side gets nothing but auto abilities, the dispeller's side none.
    static Side& target() { return GetParam().dispels_player ? player : opponent; }
    static Side& dispeller() { return GetParam().dispels_player ? opponent : player; }
};

// Two dispels in one battle: each destroys the first auto ability in its own stirred order, and
// the auto ability's slot keeps its AP.
TEST_P(DispelTest, DestroysTheFirstAutoAbilityInTheStirredOrderWhichItKeeps) {
    const DispelCase& c = GetParam();
    const std::vector<int> autos = {17, 18, 19, 20, 21, 22, 23, 33, 36, 50};
    // Every one of the target's slots holds an auto ability with AP equal to its row number, so
    // the first entry of the stirred order is always the one destroyed.
    deal(target(), autos);
    set_ap(target(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // The dispeller's list holds 59 twice plus two commands, and it must come through unchanged.
    deal(dispeller(), {59, 59, 1, 2});
    const std::vector<int> dispeller_before = slots_of(dispeller());

    enter(c.phase);
    run_effect_steps();
    const int first = dispel_order()[0];  // every slot holds an auto ability
    std::vector<int> want = autos;
    want[first] = 0;
    EXPECT_EQ(slots_of(target()), want);
    // Only the skill is removed. The AP stays at first + 1, the row is marked with its own number,
    // and the destroyed id becomes the last-destroyed skill.
    EXPECT_EQ(target().ap[first], first + 1) << "the AP stays";
    EXPECT_EQ(action.last_destroyed_skill, autos[first]);
    EXPECT_EQ(effects.dispel_found, 1);
    std::vector<int> marks = no_marks;
    marks[first] = first + 1;
    EXPECT_EQ(marks_of(target()), marks);
    EXPECT_EQ(slots_of(dispeller()), dispeller_before);
    run_effect_steps(50);
    ASSERT_EQ(action.battle_phase, c.next);

    enter(c.phase);
    run_effect_steps();
    int second = -1;
    // The second dispel stirs a new order and skips rows already emptied, taking the first row
    // that still holds an ability.
    for (int r : dispel_order()) {
        if (want[r] != 0) {
            second = r;
            break;
        }
    }
    ASSERT_GE(second, 0);
    want[second] = 0;
    EXPECT_EQ(slots_of(target()), want);
    EXPECT_EQ(action.last_destroyed_skill, autos[second]);
}

TEST_P(DispelTest, FindingNothingDestroysNothingButStillStirsAndRuns) {
    const DispelCase& c = GetParam();
    battle_test::make_stand_in_sheet(d_tiles, d_tile_count, 100);
    battle_test::make_stand_in_sheet(b_tiles, b_tile_count, 100);
    load_effect_sound();
    deal(target(), {1, 58, 0, 34, 59, 64});
    // The target holds no auto ability, while the dispeller's own auto abilities must not be
    // touched.
    deal(dispeller(), {17, 18, 50});  // the dispeller's own are safe
    action.last_destroyed_skill = 44;
    enter(c.phase);
    int spark_frames = 0;
    int card_draws = 0;
    for (int frame = 1; frame <= 51; ++frame) {
        KitTestClearDrawCalls();
        run_effect_steps();
        bool sparks = false;
        for (const KitDrawCall& d : KitTestDrawCalls()) {
            if (d.handle == b_tiles[44]) ++card_draws;
            sparks = sparks || d.handle == d_tiles[65];
        }
        spark_frames += sparks ? 1 : 0;
        // The sound starts once, in frame 1, and the running count stays at 1 for all 51 frames.
        ASSERT_EQ(battle_test::sound_starts(effect_file), 1) << frame;
    }
    EXPECT_EQ(action.battle_phase, c.next);
    EXPECT_EQ(slots_of(target()), (std::vector<int>{1, 58, 0, 34, 59, 64, 0, 0, 0, 0}));
    EXPECT_EQ(slots_of(dispeller()), (std::vector<int>{17, 18, 50, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(action.last_destroyed_skill, 44);
    EXPECT_EQ(effects.dispel_found, 0);
    EXPECT_EQ(card_draws, 0);
    // Sparks (d tile 65) are drawn in 50 of the 51 frames. No card of the last-destroyed skill 44
    // is drawn, because nothing was found.
    EXPECT_EQ(spark_frames, 50) << "every frame but the last";
    // Even when nothing is found, the stirred order must still be a permutation of the ten rows.
    dispel_order();
}

INSTANTIATE_TEST_SUITE_P(BothSides, DispelTest,
                         ::testing::Values(DispelCase{"OfThePlayer", PHASE_PLAYER_DISPEL, false, PHASE_PLAYER_TURN_END},
                                           DispelCase{"OfTheOpponent", PHASE_OPPONENT_DISPEL, true,
                                                      PHASE_OPPONENT_TURN_END}),
                         [](const ::testing::TestParamInfo<DispelCase>& i) { return std::string(i.param.name); });

// Over the whole catalogue: exactly the thirteen auto abilities are taken, 58 and the commands kept.
TEST_F(ListEffectTest, MatryoshkaAndDispelTakeTheAutoAbilitiesOnly) {
    for (int id = 1; id <= LAST_SKILL_ID; ++id) {
        SCOPED_TRACE(id);
        deal(player, {id});
        deal(opponent, {id});
        // One opponent matryoshka turns an auto ability into 58 on both sides. The opponent is
        // dealt again afterwards, so the dispel sees the original id.
        enter(PHASE_OPPONENT_MATRYOSHKA);
        run_effect_steps();
        EXPECT_EQ(player.slots[0], is_auto(id) ? 58 : id);
        EXPECT_EQ(opponent.slots[0], is_auto(id) ? 58 : id);

        deal(opponent, {id});
        // Resetting this to 0 lets a non-auto id leave it at 0, which separates a destruction from
        // no destruction.
        action.last_destroyed_skill = 0;
        enter(PHASE_PLAYER_DISPEL);
        run_effect_steps();
        EXPECT_EQ(opponent.slots[0], is_auto(id) ? 0 : id);
        EXPECT_EQ(action.last_destroyed_skill, is_auto(id) ? id : 0);
    }
}

// Each dispel and each matryoshka, of either side, moves the centre picture on; their phases lift it.
TEST_F(ListEffectTest, CentrePictureAdvancesPerEffectAndRisesPerFrame) {
    const int phases[] = {PHASE_PLAYER_DISPEL, PHASE_OPPONENT_MATRYOSHKA, PHASE_OPPONENT_DISPEL,
                          PHASE_PLAYER_MATRYOSHKA};
    // The variant moves forward by one per effect, wrapping after 2, so the four effects give 1,
    // 2, 0, 1. In the same phases the lift falls by one per frame, reaching -51 after 51 steps.
    const int want_variant[] = {1, 2, 0, 1};
    for (int k = 0; k < 4; ++k) {
        effects.centre_sprite_lift = 0;
        enter(phases[k]);
        run_effect_steps();
        EXPECT_EQ(effects.centre_sprite_variant, want_variant[k]) << phases[k];
        run_effect_steps(50);
        EXPECT_EQ(effects.centre_sprite_lift, -51) << phases[k];
        EXPECT_EQ(effects.centre_sprite_variant, want_variant[k]);
    }
    // the other effects leave both alone
    const int others[] = {PHASE_PLAYER_SALVAGE, PHASE_PLAYER_ALL_AP_TWO, PHASE_OPPONENT_WAIT};
    for (int phase : others) {
        effects.centre_sprite_lift = 0;
        enter(phase);
        run_effect_steps(5);
        EXPECT_EQ(effects.centre_sprite_lift, 0) << phase;
        // The last variant set by the loop above was 1, and the salvage, AP and wait phases must
        // leave it there.
        EXPECT_EQ(effects.centre_sprite_variant, 1) << phase;
    }
}

// --- pictures ---

class ListEffectDrawingTest : public ListEffectTest {
protected:
    static constexpr uint32_t grey = 100;

    void SetUp() override {
        ListEffectTest::SetUp();
        GraphicHandle probe_px[1];
        // The probe is tile 0 of a one-tile sheet, with channel value 1 as the pixel check below
        // shows.
        battle_test::make_stand_in_sheet(probe_px, 1, 10);  // grey 1
        probe = probe_px[0];
    }

    static void grey_screen() {
        SetBlendMode(BLEND_NONE, 0);
        DrawRectangle(0, 0, 640, 480, MakeColor(grey, grey, grey), 1);
        // The grey fill is removed from the draw log so that only the step's own calls are
        // counted.
        KitTestClearDrawCalls();
    }

    // A plain draw after the step lands unblended: the step left the mode at none.
    void expect_blend_none_after() const {
        DrawImage(0, 0, probe, 1);
        // Under any blend the grey 100 background would change this pixel, so reading exactly
        // 0x010101 shows that the probe replaced it.
        EXPECT_EQ(KitTestPixel(5, 5), 0x010101u);
    }

    static int channel(int x, int y) { return static_cast<int>(KitTestPixel(x, y) & 0xFF); }
    // This is the add-blend model for one channel, capped at 255. For example, added(44, 180) =
    // 100 + 7920 / 255 = 131.
    static int added(int src, int level) { return std::min(255, static_cast<int>(grey) + src * level / 255); }
    // This is the alpha-blend model. For example, alpha(20, 215) = 100 + (-80 * 215) / 255 = 100 -
    // 67 = 33.
    static int alpha(int src, int level) { return static_cast<int>(grey) + (src - static_cast<int>(grey)) * level / 255; }

    static std::vector<KitDrawCall> calls(const char* op) {
        std::vector<KitDrawCall> out;
        for (const KitDrawCall& c : KitTestDrawCalls())
            if (c.op == op) out.push_back(c);
        return out;
    }

    GraphicHandle probe = -1;
};

struct GlyphCase {
    int phase;
    int cx, cy;
    int anim_phase2, spin_angle;
    int tile, angle;
};

void PrintTo(const GlyphCase& c, std::ostream* os) { *os << "phase " << c.phase << " spin " << c.spin_angle; }

class ShuffleGlyphTest : public ListEffectDrawingTest, public ::testing::WithParamInterface<GlyphCase> {};

TEST_P(ShuffleGlyphTest, TurnsOverTheShuffledSideInAddBlend) {
    const GlyphCase& c = GetParam();
    enter(c.phase);
    clocks.anim_phase2 = c.anim_phase2;
    clocks.spin_angle = c.spin_angle;
    grey_screen();
    run_effect_steps();
    const std::vector<KitDrawCall> drawn = calls("DrawImageRotated");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].handle, d_tiles[c.tile]);
    EXPECT_EQ(drawn[0].x, c.cx);
    EXPECT_EQ(drawn[0].y, c.cy);
    EXPECT_EQ(effects.effect_angle, c.angle);
    // The test takes tile t of a sheet to have channel value t + 1, so glyph tile 43 is expected
    // to read added(44, 180) at its centre.
    EXPECT_NEAR(channel(c.cx, c.cy), added(c.tile + 1, 180), 1);
    expect_blend_none_after();
}

// The player's own shuffle and the opponent's shuffle both turn over the player's side at 75,145,
// while the shuffle of the opponent's list is at 545,145. The tile is 43 with anim_phase2 at 0 and
// 53 with it at 10. Spin 8 gives angle -191 and spin 352 gives -8447.
INSTANTIATE_TEST_SUITE_P(Cases, ShuffleGlyphTest,
                         ::testing::Values(GlyphCase{PHASE_PLAYER_SHUFFLE_OWN, 75, 145, 0, 0, 43, 0},
                                           GlyphCase{PHASE_PLAYER_SHUFFLE_OPPONENT, 545, 145, 10, 8, 53, -191},
                                           GlyphCase{PHASE_OPPONENT_SHUFFLE, 75, 145, 0, 352, 43, -8447}));

TEST_F(ListEffectDrawingTest, DispelCardFadesByFourPerFrame) {
    deal(opponent, {1, 19});
    enter(PHASE_PLAYER_DISPEL);
    for (int frame = 1; frame <= 51; ++frame) {
        grey_screen();
        run_list_effects_first();
        const std::vector<KitDrawCall> drawn = calls("DrawImage");
        ASSERT_EQ(drawn.size(), 1u) << frame;
        EXPECT_EQ(drawn[0].handle, b_tiles[19]);
        EXPECT_EQ(drawn[0].x, 280);
        EXPECT_EQ(drawn[0].y, 120);
        // The card loses 4 alpha per frame, from 251 in frame 1 down to 51 in frame 51. In frame
        // 10 it is drawn at level 215, which gives channel 33 over the grey.
        ASSERT_NEAR(channel(330, 170), alpha(20, 255 - 4 * frame), 1) << frame;
    }
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_TURN_END);
    expect_blend_none_after();
}

struct SparkCase {
    int phase;
    int t;
    std::vector<int> ys;
    // level is the add level expected at that row. It is 200 through t 39 and falls to 50 at t 40.
    int lone_y;  // a row only the highest copy covers
    int level;
};

void PrintTo(const SparkCase& c, std::ostream* os) { *os << "phase " << c.phase << " t " << c.t; }

class DispelSparkTest : public ListEffectDrawingTest, public ::testing::WithParamInterface<SparkCase> {};

TEST_P(DispelSparkTest, RiseOverTheDispelledSide) {
    const SparkCase& c = GetParam();
    action.battle_phase = c.phase;
    action.phase_timer = c.t;
    grey_screen();
    draw_dispel_overlays();
    // The sparks sit 25 pixels left of the dispelled figure, which is the opponent for the
    // player's dispel and the player for the opponent's.
    const int x = (c.phase == PHASE_PLAYER_DISPEL ? opponent_x : player_x) - 25;
    std::vector<int> ys;
    for (const KitDrawCall& d : calls("DrawImage")) {
        EXPECT_EQ(d.handle, d_tiles[65]);
        EXPECT_EQ(d.x, x);
        ys.push_back(d.y);
    }
    EXPECT_EQ(ys, c.ys);
    EXPECT_NEAR(channel(x + 50, c.lone_y), added(66, c.level), 1);
    expect_blend_none_after();
}

// One copy always stays at y 190 and is drawn first. The others rise one pixel per frame, and a
// new one starts at 190 every 15 frames. For example, t 15 gives 175 plus a fresh copy at 190, and
// t 40 gives 150, 165 and 180.
INSTANTIATE_TEST_SUITE_P(Cases, DispelSparkTest,
                         ::testing::Values(SparkCase{PHASE_PLAYER_DISPEL, 1, {190, 189}, 189, 200},
                                           SparkCase{PHASE_OPPONENT_DISPEL, 14, {190, 176}, 180, 200},
                                           SparkCase{PHASE_PLAYER_DISPEL, 15, {190, 175, 190}, 180, 200},
                                           SparkCase{PHASE_OPPONENT_DISPEL, 39, {190, 151, 166, 181}, 155, 200},
                                           SparkCase{PHASE_PLAYER_DISPEL, 40, {190, 150, 165, 180}, 155, 50}));

// --- on the built pictures, kept for looking at ---

TEST_F(ListEffectTest, ScreensOfADispelAndAShuffle) {
    ASSERT_TRUE(battle_test::load_built_assets()) << "the built pictures and sounds could not be made or loaded";
    text_colour = MakeColor(255, 255, 255);
    blue_colour = MakeColor(45, 135, 255);
    SetDefaultFontSize(12);
    SetDefaultFontWeight(4);
    stage_map.current_stage = 3;
    set_up_sides({59, 1, 2, 34, 17, 45, 3, 4, 9, 36}, {3, 5, 7, 10, 12, 20, 31, 44, 50, 61});
    action.turn_count = 4;
    const std::string dir = std::string(BIN_DIR) + "/../screenshots";
    // Any error from mkdir, including the directory already existing, is ignored. The PNG writes
    // below are still checked.
    mkdir(dir.c_str(), 0755);

    action.current_skill = 59;
    action.selected_slot = 1;
    enter(PHASE_PLAYER_DISPEL);
    run_frames(12);
    // After 12 frames the opponent's list, which holds auto abilities 20, 50 and 61, must already
    // have shown a find. The 39 frames that follow complete the 51 frames of the dispel.
    EXPECT_EQ(effects.dispel_found, 1);
    EXPECT_TRUE(KitTestWritePng((dir + "/battle_dispel.png").c_str()));
    run_frames(39);
    ASSERT_EQ(action.battle_phase, PHASE_PLAYER_TURN_END);

    action.current_skill = 34;
    action.selected_slot = 4;
    enter(PHASE_PLAYER_SHUFFLE_OPPONENT);
    // The shot is taken 10 frames into the shuffle of the opponent's list, while the 21-frame
    // phase is still running.
    run_frames(10);
    EXPECT_TRUE(KitTestWritePng((dir + "/battle_shuffle.png").c_str()));
}
