// The opponent's action: the dispatch of its chosen row, the flights of its attacks, its hit on
// the player rule by rule, the repeat of 4, the drain's return and the end of the action.
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "battle_test_util.h"
#include "opponent_action.h"
#include "opponent_flight.h"
#include "opponent_hit.h"
#include "skill_eval.h"
#include "skills.h"

using battle_test::deal;
using battle_test::make_stand_in_sheet;

namespace {

constexpr int used_row = 2;  // the chosen row of most cases (slot 3)

// Creates a unique directory under the test root, enters it, writes a silent buble02.wav, and
// loads it by that relative name into nullify_sound. It then deletes the file, returns to the
// saved directory and removes the new one. Any failure returns early and leaves nullify_sound as
// it was.
void load_nullify_sound() {
    std::string dir_name = test_folder::temp_root() + "/opponent-action-sounds-XXXXXX";
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs writable characters; this points
    // at the string's own buffer.
    char* dir = &dir_name[0];
    if (mkdtemp(dir) == nullptr) return;
    const std::string path = std::string(dir) + "/buble02.wav";
    char cwd[4096];
    // The working directory is saved before the change so it can be restored. If the save or the
    // change fails, nothing is written.
    if (getcwd(cwd, sizeof cwd) == nullptr || chdir(dir) != 0) return;
    if (battle_test::write_silent_wav("buble02.wav")) nullify_sound = LoadSoundFile("buble02.wav", 3, -1);
    unlink("buble02.wav");
    if (chdir(cwd) == 0) rmdir(dir);
}

}  // namespace

class OpponentActionTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        battle_test::load_stand_in_sounds();
        load_nullify_sound();
        make_stand_in_sheet(a_tiles, a_tile_count, 50);
        make_stand_in_sheet(d_tiles, d_tile_count, 100);
        uint32_t px[4] = {0x808080, 0x808080, 0x808080, 0x808080};
        butuzou_image = KitTestMakeImage(2, 2, px);
        for (int t = 0; t < a_tile_count; ++t) names[a_tiles[t]] = {"a", t};
        for (int t = 0; t < d_tile_count; ++t) names[d_tiles[t]] = {"d", t};
        names[butuzou_image] = {"butuzou", 0};
        KitTestClearSounds();
    }

    // The opponent has just chosen `row` holding `skill` with `ap`: the next frame is the first
    // of phase 11.
    static void choose(int skill, int ap, int row = used_row) {
        opponent.slots[row] = skill;
        opponent.ap[row] = ap;
        action.battle_phase = PHASE_OPPONENT_ACT;
        action.phase_timer = 0;
        action.opponent_choice = row;
        action.current_skill = skill;
    }

    // Frames until the phase leaves `phase` (that frame included); -1 past the limit.
    static int frames_while_phase(int phase, int limit = 500) {
        // The returned count includes the frame that changed the phase. A hit on the 43rd frame
        // returns 43, and a second call continues from there.
        for (int n = 1; n <= limit; ++n) {
            run_frame();
            if (action.battle_phase != phase) return n;
        }
        return -1;
    }

    // The draw calls of one step, named by sheet and tile; calls of other pictures are left out.
    std::vector<std::pair<std::string, battle_test::Drawn>> drawn_by(const std::function<void()>& step) {
        // Clears the recorded draws, runs the step, then keeps only draws whose handle is in
        // names, in call order, each as its op paired with sheet, tile and position.
        KitTestClearDrawCalls();
        step();
        std::vector<std::pair<std::string, battle_test::Drawn>> out;
        for (const KitDrawCall& c : KitTestDrawCalls()) {
            auto it = names.find(c.handle);
            if (it != names.end()) out.push_back({c.op, {it->second.first, it->second.second, c.x, c.y}});
        }
        return out;
    }

    // Maps a picture handle to its sheet name ("a", "d" or "butuzou") and its tile index within
    // that sheet.
    std::map<GraphicHandle, std::pair<std::string, int>> names;
};

// --- dispatch ---

struct DispatchCase {
    int skill;
    int phase;    // after the dispatch
    int ap_left;  // of the used row, from 5
};

// Lets gtest name a failing parameter by its skill.
void PrintTo(const DispatchCase& c, std::ostream* os) { *os << "skill " << c.skill; }

class OpponentDispatchTest : public OpponentActionTest, public ::testing::WithParamInterface<DispatchCase> {};

// The kind is the one the skill evaluation gives the chosen skill on the opponent's turn.
TEST_P(OpponentDispatchTest, EffectKindStartsItsPhaseAndPaysOnlyWhereDue) {
    const DispatchCase& c = GetParam();
    choose(c.skill, 5);
    evaluate_selected_skill();
    dispatch_opponent_action();
    EXPECT_EQ(action.battle_phase, c.phase);
    EXPECT_EQ(opponent.ap[used_row], c.ap_left);
    EXPECT_EQ(action.phase_timer, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OpponentDispatchTest,
                         ::testing::Values(DispatchCase{6, PHASE_OPPONENT_HEAL, 5},
                                           DispatchCase{46, PHASE_OPPONENT_HEAL, 5},
                                           DispatchCase{47, PHASE_OPPONENT_HEAL, 5},
                                           DispatchCase{7, PHASE_OPPONENT_AP_UP, 5},
                                           DispatchCase{35, PHASE_OPPONENT_SWAP, 5},
                                           DispatchCase{34, PHASE_OPPONENT_SHUFFLE, 5},
                                           DispatchCase{12, PHASE_OPPONENT_FIELD, 4},
                                           DispatchCase{29, PHASE_OPPONENT_FIELD, 4},
                                           DispatchCase{28, PHASE_OPPONENT_TARGET_SKILL, 5},
                                           DispatchCase{64, PHASE_OPPONENT_SALVAGE, 4},
                                           DispatchCase{40, PHASE_OPPONENT_SACRIFICE_HEAL, 5},
                                           DispatchCase{48, PHASE_OPPONENT_SACRIFICE_BULLET, 5},
                                           DispatchCase{62, PHASE_OPPONENT_ALL_AP_TWO, 4},
                                           DispatchCase{58, PHASE_OPPONENT_MATRYOSHKA, 4},
                                           DispatchCase{59, PHASE_OPPONENT_DISPEL, 4},
                                           DispatchCase{60, PHASE_OPPONENT_AP_DOUBLE, 4},
                                           // attacks stay and pay at the hit
                                           DispatchCase{1, PHASE_OPPONENT_ACT, 5},
                                           DispatchCase{4, PHASE_OPPONENT_ACT, 5},
                                           DispatchCase{39, PHASE_OPPONENT_ACT, 5}));

// With 0 AP the dispatch still enters its phase, but the row stays at 0, not -1.
TEST_F(OpponentActionTest, DispatchRunsOnlyInPhaseElevenAndNeverTakesApBelowZero) {
    choose(62, 0);
    action.effect_kind = EFFECT_ALL_AP_TWO;
    dispatch_opponent_action();
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_ALL_AP_TWO);
    EXPECT_EQ(opponent.ap[used_row], 0);

    // a later frame of the list effect is not dispatched again
    opponent.ap[used_row] = 3;
    // Once the phase is no longer PHASE_OPPONENT_ACT, the dispatch does nothing, whatever the
    // effect kind. Phase and AP both stay.
    action.effect_kind = EFFECT_FIELD;
    dispatch_opponent_action();
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_ALL_AP_TWO);
    EXPECT_EQ(opponent.ap[used_row], 3);
}

// --- flights ---

struct OpponentFlightCase {
    int skill;
    // PHASE_OPPONENT_ACT for ordinary attacks, PHASE_OPPONENT_BULLET for 48.
    int phase;          // 11, or 598 for 48's bullet
    int x_frame1;       // projectile after the first frame
    int x_frame10;      // after the tenth
    int hit_frame;
    int falling_y_hit;  // the falling object in the hit frame
};

void PrintTo(const OpponentFlightCase& c, std::ostream* os) { *os << "skill " << c.skill << " in phase " << c.phase; }

class OpponentFlightTest : public OpponentActionTest, public ::testing::WithParamInterface<OpponentFlightCase> {};

// Worked through skill 1: x is 520 after frame 1 and 506 after frame 10. The hit comes on frame
// 43, so 33 more frames pass before the phase leaves. The hit parks the projectile at -500 and
// damages the player once. Skill 4 hits on frame 23 and skill 8 on frame 29.
TEST_P(OpponentFlightTest, WaitsNineFramesThenFliesToThePlayer) {
    const OpponentFlightCase& c = GetParam();
    // The row has 1 AP, so 4 pays its last point on the hit and ends instead of repeating.
    choose(c.skill, 1);  // 4 strikes once
    action.battle_phase = c.phase;
    action.planned_amount = 15;  // what the sacrifice leaves for the bullet
    action.element = skill_def(c.skill).element;

    run_frame();
    EXPECT_EQ(effects.projectile_x, c.x_frame1);
    EXPECT_EQ(effects.overlay_dx, -2);  // the creature picture starts at x 168
    // The falling object starts 10 to the right of the player.
    EXPECT_EQ(effects.falling_x, player_x + 10);
    run_frames(9);
    EXPECT_EQ(effects.projectile_x, c.x_frame10);
    EXPECT_EQ(frames_while_phase(c.phase), c.hit_frame - 10);
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_ACTION_END);
    EXPECT_EQ(effects.projectile_x, -500);
    EXPECT_EQ(effects.falling_y, c.falling_y_hit);
    EXPECT_EQ(player.times_damaged, 1);
}

INSTANTIATE_TEST_SUITE_P(Skills, OpponentFlightTest,
                         ::testing::Values(OpponentFlightCase{1, PHASE_OPPONENT_ACT, 520, 506, 43, 330},
                                           OpponentFlightCase{44, PHASE_OPPONENT_ACT, 520, 506, 43, 330},
                                           OpponentFlightCase{53, PHASE_OPPONENT_ACT, 520, 506, 43, 330},
                                           OpponentFlightCase{4, PHASE_OPPONENT_ACT, 508, 386, 23, 130},
                                           OpponentFlightCase{8, PHASE_OPPONENT_ACT, 320, 306, 29, 190},
                                           OpponentFlightCase{48, PHASE_OPPONENT_BULLET, 520, 506, 43, 330}));

// Skill 44 draws four rotated d tiles each frame from 10 through 42, 33 frames, and none before.
// Frame 43 is the hit and action end, with no comets.
TEST_F(OpponentActionTest, FlightPicturesShowFromTheTenthFrameUntilTheFrameBeforeTheHit) {
    choose(44, 5);
    std::vector<int> comet_frames;
    for (int n = 1; n <= 43; ++n) {
        int comets = 0;
        for (const auto& d : drawn_by(run_frame))
            if (d.first == "DrawImageRotated" && d.second.sheet == "d") ++comets;
        if (comets == 4) comet_frames.push_back(n);
        else EXPECT_EQ(comets, 0) << "frame " << n;
    }
    ASSERT_FALSE(comet_frames.empty());
    EXPECT_EQ(comet_frames.front(), 10);
    EXPECT_EQ(comet_frames.back(), 42);
    EXPECT_EQ(comet_frames.size(), 33u);
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_ACTION_END);
}

// --- the hit ---

// What a hit leaves behind. A case starts from "the hit lands for its damage and changes nothing
// else" and states what differs.
struct HitOutcome {
    // Defaults describe a full-life player and opponent with nothing else changed.
    int life = 100;
    int max_life = 100;
    int opponent_max_life = 100;
    std::vector<int> slots;
    // All nine is what every slot holds after deal here, so any AP change in a case must be
    // stated.
    std::vector<int> ap = std::vector<int>(SLOT_COUNT, 9);
    // changed_marks per slot; 0 means unmarked, and a mark holds the 1-based slot number.
    std::vector<int> marks = std::vector<int>(SLOT_COUNT, 0);
    int nullified_element = 0;
    int fire_sealed = 0;
    int ice_sealed = 0;
    int last_destroyed = -1;  // untouched
    int purge = PURGE_NONE;
    int phase = PHASE_OPPONENT_ACTION_END;
    int row_ap = 4;  // from 5
    int snake_heart = SNAKE_IDLE;
    // The one sound the hit must start: smoke00.wav when it lands, buble02.wav when nullified.
    const char* sound = "smoke00.wav";
};

struct HitCase {
    const char* name;
    std::vector<int> player_slots;
    // opponent_slots is dealt first and the used row then overwritten, so it matters only for
    // skills such as 54 held elsewhere.
    std::vector<int> opponent_slots;  // the used row (index 2) is set to the skill
    int skill;
    int damage;  // hit_damage as the strike fixed it
    int phase;   // 11, or 598
    int element; // -1: the skill's own
    // Receives the default outcome, already at 100 minus damage, and edits only what this case
    // changes.
    std::function<void(HitOutcome&)> expect;
};

void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

// The copy keeps every other field, so a case can change more after it, as 57 and 48 do. row_ap
// stays 4, so a nullified strike still pays.
HitOutcome nullified_by(HitOutcome o, int element) {
    o.life = 100;
    o.nullified_element = element;
    o.sound = "buble02.wav";
    return o;
}

class OpponentHitTest : public OpponentActionTest, public ::testing::WithParamInterface<HitCase> {};

// Sets up the hit as a strike would leave it. last_destroyed_skill starts at -1 so an untouched
// one can be told from 0. projectile_x starts at 44 so its reset to -500 can be seen.
TEST_P(OpponentHitTest, ResolvesTheRulesInOrder) {
    const HitCase& c = GetParam();
    deal(player, c.player_slots);
    deal(opponent, c.opponent_slots);
    opponent.slots[used_row] = c.skill;
    opponent.ap[used_row] = 5;
    action.battle_phase = c.phase;
    action.opponent_choice = used_row;
    action.current_skill = c.skill;
    // -1 in the case means the element of the skill itself.
    action.element = c.element >= 0 ? c.element : skill_def(c.skill).element;
    action.hit_damage = c.damage;
    action.last_destroyed_skill = -1;
    effects.projectile_x = 44;

    HitOutcome want;
    // LifeStopsAtZero starts from -30 here and states 0.
    want.life = 100 - c.damage;
    want.slots = slots_of(player);
    c.expect(want);

    resolve_opponent_hit();

    EXPECT_EQ(player.life, want.life);
    EXPECT_EQ(player.max_life, want.max_life);
    EXPECT_EQ(opponent.max_life, want.opponent_max_life);
    EXPECT_EQ(slots_of(player), want.slots);
    EXPECT_EQ(ap_of(player), want.ap);
    EXPECT_EQ(std::vector<int>(player.changed_marks, player.changed_marks + SLOT_COUNT), want.marks);
    EXPECT_EQ(player.nullified_element, want.nullified_element);
    EXPECT_EQ(player.fire_sealed, want.fire_sealed);
    EXPECT_EQ(player.ice_sealed, want.ice_sealed);
    EXPECT_EQ(action.last_destroyed_skill, want.last_destroyed);
    EXPECT_EQ(action.electric_purge, want.purge);
    EXPECT_EQ(action.battle_phase, want.phase);
    EXPECT_EQ(opponent.ap[used_row], want.row_ap);
    EXPECT_EQ(opponent.snake_heart, want.snake_heart);
    // every resolved hit counts and marks the turn as acted, nullified or not
    EXPECT_EQ(player.times_damaged, 1);
    EXPECT_EQ(action.opponent_acted, 1);
    EXPECT_EQ(action.phase_timer, 0);
    EXPECT_EQ(battle_test::sound_starts(want.sound), 1);
    // Exactly one of the two sounds plays, never both.
    EXPECT_EQ(battle_test::sound_starts("smoke00.wav") + battle_test::sound_starts("buble02.wav"), 1);
    EXPECT_EQ(effects.damage_popup_x, player_x);
    EXPECT_EQ(effects.damage_popup_y, player_y);
    EXPECT_EQ(effects.hit_spark_x, player_x);
    EXPECT_EQ(effects.hit_spark_y, player_y);
    // The drain's projectile flies back and is not parked, so its position is checked only for
    // other endings.
    if (want.phase != PHASE_OPPONENT_DRAIN_RETURN) {
        EXPECT_EQ(effects.projectile_x, -500);
    }
}

// Slots 17, 18, 19, 20, 21, 22, 23 and 63 nullify physical, fire, ice, electric, wind, light, dark
// and magic hits, in any slot. 50 turns every landed hit into 7 damage.
INSTANTIATE_TEST_SUITE_P(
    Rules, OpponentHitTest,
    ::testing::Values(
        HitCase{"PlainHit", {1, 2}, {}, 13, 10, PHASE_OPPONENT_ACT, -1, [](HitOutcome&) {}},
        HitCase{"LifeStopsAtZero", {}, {}, 13, 130, PHASE_OPPONENT_ACT, -1, [](HitOutcome& o) { o.life = 0; }},
        // each nullifier against its element, anywhere in the list
        HitCase{"PhysicalNullified", {1, 2, 3, 4, 5, 6, 7, 8, 9, 17}, {}, 13, 10, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o = nullified_by(o, ELEMENT_PHYSICAL); }},
        HitCase{"FireNullified", {18}, {}, 2, 9, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o = nullified_by(o, ELEMENT_FIRE); }},
        HitCase{"IceNullified", {19}, {}, 9, 8, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o = nullified_by(o, ELEMENT_ICE); }},
        HitCase{"WindNullified", {21}, {}, 1, 5, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o = nullified_by(o, ELEMENT_WIND); }},
        HitCase{"LightNullified", {0, 22}, {}, 15, 11, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o = nullified_by(o, ELEMENT_LIGHT); }},
        HitCase{"DarkNullified", {23}, {}, 11, 20, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o = nullified_by(o, ELEMENT_DARK); }},
        HitCase{"MagicNullified", {63}, {}, 56, 7, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o = nullified_by(o, ELEMENT_MAGIC); }},
        HitCase{"OtherElementsNullifierDoesNothing", {18, 19, 20, 21, 22, 23, 63}, {}, 13, 10, PHASE_OPPONENT_ACT,
                -1, [](HitOutcome&) {}},
        // 49 has no element: no slot, empty or not, nullifies it
        HitCase{"SoulStealHasNoNullifier", {17, 0, 0}, {}, 49, 30, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o.max_life = 70; }},
        // seven stars
        HitCase{"SevenStarsDealSeven", {1, 50}, {}, 57, 16, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) {
                    // 7 instead of the planned 16: 100 - 7.
                    o.life = 93;
                    // 57 costs the opponent its planned 16 of max life, 100 - 16, landed or not.
                    o.opponent_max_life = 84;
                }},
        HitCase{"SevenStarsBehindNullifier", {18, 50}, {}, 2, 9, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o = nullified_by(o, ELEMENT_FIRE); }},
        HitCase{"NullifierBehindSevenStars", {50, 18}, {}, 2, 9, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o = nullified_by(o, ELEMENT_FIRE); }},
        HitCase{"SevenStarsLeaveZeroAtZero", {50}, {}, 16, 0, PHASE_OPPONENT_ACT, -1, [](HitOutcome&) {}},
        // the opponent's 54 arms with every hit and counts only after damage
        HitCase{"SnakeHeartCountsAfterDamage", {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 54}, 13, 10, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o.snake_heart = SNAKE_COUNTING; }},
        HitCase{"SnakeHeartIdleAfterNullifiedHit", {17}, {54}, 13, 10, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o = nullified_by(o, ELEMENT_PHYSICAL); }},
        // secondary effects: landed, then nullified
        HitCase{"SoulStealMaxLife", {}, {}, 49, 1, PHASE_OPPONENT_ACT, -1, [](HitOutcome& o) { o.max_life = 99; }},
        HitCase{"HammerTakesSlotTen", {1, 2, 3, 4, 5, 6, 7, 8, 9, 30}, {}, 53, 3, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) {
                    // 53 empties slot 10 (index 9), marks it 10, and records the 30 it held as the
                    // last destroyed skill.
                    o.slots[9] = 0;
                    o.marks[9] = 10;
                    o.last_destroyed = 30;
                }},
        HitCase{"HammerOnEmptySlotTen", {1}, {}, 53, 3, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) {
                    // An empty slot 10 is still marked, and 0 is recorded as destroyed.
                    o.marks[9] = 10;
                    o.last_destroyed = 0;
                }},
        HitCase{"HammerNullified", {1, 2, 3, 4, 5, 6, 7, 8, 17, 30}, {}, 53, 3, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o = nullified_by(o, ELEMENT_PHYSICAL); }},
        HitCase{"PoisonMaxLife", {}, {}, 56, 7, PHASE_OPPONENT_ACT, -1, [](HitOutcome& o) { o.max_life = 93; }},
        HitCase{"DragonBreathCostsTheOpponent", {}, {}, 57, 16, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o.opponent_max_life = 84; }},
        HitCase{"DragonBreathNullifiedStillCosts", {18}, {}, 57, 16, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) {
                    o = nullified_by(o, ELEMENT_FIRE);
                    o.opponent_max_life = 84;
                }},
        HitCase{"WormTakesSlotOne", {5, 6}, {}, 37, 6, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) {
                    // 37 and 44 replace slot 1 with themselves and mark it 1.
                    o.slots[0] = 37;
                    o.marks[0] = 1;
                }},
        HitCase{"FireBlastTakesSlotOne", {5, 6}, {}, 44, 9, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) {
                    o.slots[0] = 44;
                    o.marks[0] = 1;
                }},
        HitCase{"WormNullified", {23, 6}, {}, 37, 6, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o = nullified_by(o, ELEMENT_DARK); }},
        HitCase{"FireBlastNullified", {18, 6}, {}, 44, 9, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o = nullified_by(o, ELEMENT_FIRE); }},
        HitCase{"FishSealsFire", {}, {}, 41, 7, PHASE_OPPONENT_ACT, -1, [](HitOutcome& o) { o.fire_sealed = 1; }},
        HitCase{"WheelSealsIce", {}, {}, 42, 7, PHASE_OPPONENT_ACT, -1, [](HitOutcome& o) { o.ice_sealed = 1; }},
        HitCase{"FishNullifiedNoSeal", {19}, {}, 41, 7, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o = nullified_by(o, ELEMENT_ICE); }},
        HitCase{"WheelNullifiedNoSeal", {18}, {}, 42, 7, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o = nullified_by(o, ELEMENT_FIRE); }},
        HitCase{"DrainFliesBack", {}, {}, 39, 6, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o.phase = PHASE_OPPONENT_DRAIN_RETURN; }},
        HitCase{"DrainNullifiedEndsLikeAnyHit", {23}, {}, 39, 6, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o = nullified_by(o, ELEMENT_DARK); }},
        HitCase{"FlashBeatPurges", {}, {}, 45, 5, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o.purge = PURGE_BY_OPPONENT; }},
        HitCase{"FlashBeatNullified", {22}, {}, 45, 5, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o = nullified_by(o, ELEMENT_LIGHT); }},
        HitCase{"BubbleTakesFireSlotOne", {57, 2}, {}, 3, 6, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) {
                    // 3 destroys slot 1 here because it holds 57; the 9 in the next case is left
                    // alone.
                    o.slots[0] = 0;
                    o.marks[0] = 1;
                    o.last_destroyed = 57;
                }},
        HitCase{"BubbleLeavesOtherSlotOne", {9, 2}, {}, 3, 6, PHASE_OPPONENT_ACT, -1, [](HitOutcome&) {}},
        HitCase{"BubbleNullified", {2, 19}, {}, 3, 6, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o = nullified_by(o, ELEMENT_ICE); }},
        HitCase{"MeteorDrainsAp", {1, 2, 3}, {}, 8, 4, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) {
                    // 8 takes 1 AP from every slot, 9 to 8, and marks all ten slots 1..10.
                    o.ap = {8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
                    o.marks = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
                }},
        HitCase{"MeteorNullified", {18}, {}, 8, 4, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o = nullified_by(o, ELEMENT_FIRE); }},
        // 4: the repeat while the row has AP left, unless a strike is nullified
        HitCase{"ThunderRepeats", {}, {}, 4, 2, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o.phase = PHASE_OPPONENT_ELECTRIC_REPEAT; }},
        HitCase{"ThunderNullifiedEndsSeries", {20}, {}, 4, 2, PHASE_OPPONENT_ACT, -1,
                [](HitOutcome& o) { o = nullified_by(o, ELEMENT_ELECTRIC); }},
        // 48's bullet was paid for by its sacrifice
        HitCase{"BulletPaysNothing", {}, {}, 48, 15, PHASE_OPPONENT_BULLET, -1,
                [](HitOutcome& o) { o.row_ap = 5; }},
        HitCase{"BulletNullifiedByMagicGuard", {63}, {}, 48, 15, PHASE_OPPONENT_BULLET, -1,
                [](HitOutcome& o) {
                    // 63 nullifies the bullet's magic, and the bullet's row still keeps its 5 AP.
                    o = nullified_by(o, ELEMENT_MAGIC);
                    o.row_ap = 5;
                }}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

TEST_F(OpponentActionTest, MeteorApLossStopsAtZero) {
    deal(player, {1, 2, 3});
    // Floors at 0: 0 stays 0, 1 drops to 0, 2 to 1, and 9 to 8.
    battle_test::set_ap(player, {0, 1, 2, 0, 0, 0, 0, 0, 0, 9});
    choose(8, 5);
    action.element = ELEMENT_FIRE;
    action.hit_damage = 4;
    resolve_opponent_hit();
    EXPECT_EQ(ap_of(player), (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0, 0, 8}));
}

TEST_F(OpponentActionTest, ThunderFromLastApEndsTheAction) {
    // The hit pays the row's last AP, so there is no repeat and the action ends.
    choose(4, 1);
    action.element = ELEMENT_ELECTRIC;
    action.hit_damage = 3;
    resolve_opponent_hit();
    EXPECT_EQ(opponent.ap[used_row], 0);
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_ACTION_END);
}

// --- frame-exact hand-overs ---

// The hit frame is the first of the action end's 51; the spark shows for its first ten.
TEST_F(OpponentActionTest, ActionEndLastsFiftyOneFramesFromTheHitAndCountsTheFireUse) {
    // 18 nullifies fire 2, so life stays 100.
    deal(player, {18});
    choose(2, 5);
    EXPECT_EQ(frames_while_phase(PHASE_OPPONENT_ACT), 43);
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_ACTION_END);
    EXPECT_EQ(player.nullified_element, ELEMENT_FIRE);
    EXPECT_EQ(player.life, 100);
    // fire_uses is not counted at the hit, even though the fire was nullified.
    EXPECT_EQ(action.fire_uses, 0);
    // Frames 43 through 52 show the spark; frame 53 parks it at -500.
    run_frames(9);  // frame 52
    EXPECT_EQ(effects.hit_spark_x, player_x);
    run_frame();
    EXPECT_EQ(effects.hit_spark_x, -500);
    // 40 more frames reach the turn end at frame 93, where the fire use is counted.
    EXPECT_EQ(frames_until_phase(PHASE_OPPONENT_TURN_END), 93 - 53);
    EXPECT_EQ(action.phase_timer, 0);
    EXPECT_EQ(action.fire_uses, 1);
    EXPECT_EQ(action.ice_uses, 0);
}

TEST_F(OpponentActionTest, IceUseCountsAtTheEnd) {
    choose(3, 5);
    // Skill 3 lands for 6 with no nullifier, and the ice use is counted at the turn end, frame 93.
    EXPECT_EQ(frames_until_phase(PHASE_OPPONENT_TURN_END), 93);
    EXPECT_EQ(action.ice_uses, 1);
    EXPECT_EQ(action.fire_uses, 0);
    EXPECT_EQ(player.life, 94);
}

// The strike start clears the shield of the last hit and fixes the amount.
TEST_F(OpponentActionTest, StrikeStartClearsTheShieldsAndFixesTheAmount) {
    player.nullified_element = ELEMENT_FIRE;
    player.field_fire_nullified = 1;
    choose(10, 5);  // random 1..15, drawn anew in every frame of the flight
    run_frame();
    EXPECT_EQ(player.nullified_element, 0);
    EXPECT_EQ(player.field_fire_nullified, 0);
    // The amount fixed on frame 1 is the one that lands on frame 43, after 41 frames of new draws.
    // The row pays 1 then, 5 to 4.
    const int fixed = action.hit_damage;
    run_frames(41);
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_ACT);
    run_frame();
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_ACTION_END);
    EXPECT_EQ(player.life, 100 - fixed);
    EXPECT_EQ(opponent.ap[used_row], 4);
}

struct SevenStarsCase {
    int skill;
    int opponent_times_damaged;
};

void PrintTo(const SevenStarsCase& c, std::ostream* os) { *os << "skill " << c.skill; }

class OpponentSevenStarsTest : public OpponentActionTest, public ::testing::WithParamInterface<SevenStarsCase> {};

// 16 plans 0 before the player has hit the opponent, 57 plans 16: both deal 7.
TEST_P(OpponentSevenStarsTest, EveryHitDealsSeven) {
    // 50 on the player makes every hit 7, so both skills leave 93 whatever was planned.
    deal(player, {1, 50});
    opponent.times_damaged = GetParam().opponent_times_damaged;
    choose(GetParam().skill, 5);
    EXPECT_EQ(frames_while_phase(PHASE_OPPONENT_ACT), 43);
    EXPECT_EQ(player.life, 93);
}

INSTANTIATE_TEST_SUITE_P(Skills, OpponentSevenStarsTest,
                         ::testing::Values(SevenStarsCase{16, 0}, SevenStarsCase{16, 30}, SevenStarsCase{57, 0}));

// A hit is spotted as a rise in times_damaged. With 3 AP, 4 strikes every 23 frames, at 23, 46 and
// 69, each for 1..3, and stops with the row at 0.
TEST_F(OpponentActionTest, ThunderStrikesOncePerApWithANewAmountEach) {
    choose(4, 3);
    std::vector<int> hit_frames, damages;
    int life = player.life;
    for (int n = 1; n <= 200 && action.battle_phase != PHASE_OPPONENT_ACTION_END; ++n) {
        run_frame();
        if (player.times_damaged > static_cast<int>(hit_frames.size())) {
            hit_frames.push_back(n);
            damages.push_back(life - player.life);
            life = player.life;
        }
    }
    EXPECT_EQ(hit_frames, (std::vector<int>{23, 46, 69}));
    for (int d : damages) {
        EXPECT_GE(d, 1);
        EXPECT_LE(d, 3);
    }
    EXPECT_EQ(opponent.ap[used_row], 0);
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_ACTION_END);
}

// Two AP, two strikes of 7 each: 100 - 14 = 86, ending on frame 46.
TEST_F(OpponentActionTest, ThunderAgainstSevenStarsDealsSevenEachStrike) {
    deal(player, {50});
    choose(4, 2);
    EXPECT_EQ(frames_until_phase(PHASE_OPPONENT_ACTION_END, 100), 46);
    EXPECT_EQ(player.life, 86);
    EXPECT_EQ(player.times_damaged, 2);
}

// 20 nullifies the first strike on frame 23. That strike pays once, 3 to 2, and the remaining AP
// is never used.
TEST_F(OpponentActionTest, ThunderNullifiedEndsTheSeriesWithApLeft) {
    deal(player, {20});
    choose(4, 3);
    EXPECT_EQ(frames_while_phase(PHASE_OPPONENT_ACT), 23);
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_ACTION_END);
    EXPECT_EQ(player.life, 100);
    EXPECT_EQ(opponent.ap[used_row], 2);
}

// The repeat runs before the attack in the frame after a hit: that frame is the next strike's
// first, and its amount is the repeat's draw.
TEST_F(OpponentActionTest, RepeatStartsTheNextStrikeInItsOwnFrame) {
    choose(4, 2);
    run_frames(23);
    ASSERT_EQ(action.battle_phase, PHASE_OPPONENT_ELECTRIC_REPEAT);
    run_frame();
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_ACT);
    // The repeat frame already advanced the new strike. Its x of 508 is the first-frame position
    // of 4 in the flight table.
    EXPECT_EQ(action.phase_timer, 2);
    EXPECT_EQ(effects.projectile_x, 508);
    EXPECT_GE(action.hit_damage, 1);
    EXPECT_LE(action.hit_damage, 3);
}

// The hit lands on frame 43 for 6, and the same frame starts the return. 33 more frames, 34
// counting the hit frame, hand a heal of the 6 drained to PHASE_OPPONENT_HEAL with the timer
// reset.
TEST_F(OpponentActionTest, DrainReturnsForThirtyFourFramesThenHandsTheHealOfSix) {
    choose(39, 5);
    EXPECT_EQ(frames_while_phase(PHASE_OPPONENT_ACT), 43);
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_DRAIN_RETURN);
    EXPECT_EQ(effects.projectile_x, player_x + 14);  // its first frame is the hit frame
    EXPECT_EQ(player.life, 94);
    EXPECT_EQ(opponent.ap[used_row], 4);
    EXPECT_EQ(frames_while_phase(PHASE_OPPONENT_DRAIN_RETURN), 33);
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_HEAL);
    EXPECT_EQ(action.phase_timer, 0);
    EXPECT_EQ(action.planned_amount, 6);
    EXPECT_EQ(effects.projectile_x, 526);
}

// The drain's return frame draws exactly six a-tile 76 sparkles, each within 25 px of (64, 190).
// With anim_phase2 at 10, the first lies exactly there.
TEST_F(OpponentActionTest, DrainDrawsSixSparklesAtTheDrain) {
    action.battle_phase = PHASE_OPPONENT_DRAIN_RETURN;
    action.phase_timer = 0;
    effects.projectile_x = player_x;
    effects.projectile_y = player_y;
    clocks.anim_phase2 = 10;
    const auto drawn = drawn_by(run_opponent_action);
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_EQ(drawn[0].second, (battle_test::Drawn{"a", 76, 64, 190}));
    for (const auto& d : drawn) {
        EXPECT_EQ(d.first, "DrawImage");
        EXPECT_EQ(d.second.tile, 76);
        EXPECT_LE(std::abs(d.second.x - 64), 25);
        EXPECT_LE(std::abs(d.second.y - 190), 25);
    }
}

// A 45 that lands: the purge of the next frame, 21 frames of wait, then the 51 of the end.
TEST_F(OpponentActionTest, FlashBeatPurgesWaitsAndEnds) {
    deal(player, {4, 10, 1});
    choose(45, 5);
    // The purge clears the opponent's own slot 0 as well. The used row keeps its 45, and the
    // player's 1 survives where 4 and 10 go.
    opponent.slots[0] = 26;
    EXPECT_EQ(frames_while_phase(PHASE_OPPONENT_ACT), 43);
    EXPECT_EQ(action.electric_purge, PURGE_BY_OPPONENT);
    // The purge takes the next frame. The wait then runs 20 frames to the action end, and 50 more
    // reach the turn end.
    EXPECT_EQ(frames_until_phase(PHASE_PURGE_WAIT_OPPONENT), 1);
    EXPECT_EQ(slots_of(player), (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(opponent.slots[0], 0);
    EXPECT_EQ(opponent.slots[used_row], 45);
    EXPECT_EQ(frames_until_phase(PHASE_OPPONENT_ACTION_END), 20);
    EXPECT_EQ(frames_until_phase(PHASE_OPPONENT_TURN_END), 50);
}

TEST_F(OpponentActionTest, BulletFliesDealsFifteenAndPaysNothing) {
    // The bullet deals planned_amount, 15, on frame 43 and leaves the row's 4 AP alone.
    choose(48, 4);
    action.battle_phase = PHASE_OPPONENT_BULLET;
    action.planned_amount = 15;
    action.element = ELEMENT_MAGIC;
    EXPECT_EQ(frames_while_phase(PHASE_OPPONENT_BULLET), 43);
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_ACTION_END);
    EXPECT_EQ(player.life, 85);
    EXPECT_EQ(opponent.ap[used_row], 4);
}

// --- pictures ---

struct PictureCase {
    const char* name;
    int skill;
    int planned;
    int projectile_x;
    int anim_phase2, anim_phase4;
    std::vector<std::pair<std::string, battle_test::Drawn>> want;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class OpponentPictureTest : public OpponentActionTest, public ::testing::WithParamInterface<PictureCase> {};

// Poses a mid-flight frame: timer 20, a projectile at the case's x and y 190, the falling object
// at (60, 100) and spin 16. Only named pictures are compared, in draw order.
TEST_P(OpponentPictureTest, FlightFrameDrawsThePicturesOfTheSkill) {
    const PictureCase& c = GetParam();
    action.current_skill = c.skill;
    action.planned_amount = c.planned;
    action.phase_timer = 20;
    effects.projectile_x = c.projectile_x;
    effects.projectile_y = 190;
    effects.falling_x = 60;
    effects.falling_y = 100;
    clocks.anim_phase2 = c.anim_phase2;
    clocks.anim_phase4 = c.anim_phase4;
    clocks.spin_angle = 16;
    EXPECT_EQ(drawn_by(draw_opponent_flight), c.want);
}

using battle_test::Drawn;
const std::string rot = "DrawImageRotated";

// Comet-like skills draw four copies 40 px apart from the projectile. Trails draw one copy per
// point of planned amount, 25 px apart at y + 25. Falling skills draw at the falling x, at y - 28
// and y. The statue draws at x - 10 and x. 49 draws nothing here.
INSTANTIATE_TEST_SUITE_P(
    Skills, OpponentPictureTest,
    ::testing::Values(
        PictureCase{"Comet", 44, 9, 300, 10, 0,
                    {{rot, {"d", 57, 300, 190}}, {rot, {"d", 57, 340, 190}}, {rot, {"d", 57, 380, 190}},
                     {rot, {"d", 57, 420, 190}}}},
        // 57 stops the shared clock and shows its own tile
        PictureCase{"DragonBreath", 57, 16, 300, 10, 0,
                    {{rot, {"d", 47, 300, 190}}, {rot, {"d", 47, 340, 190}}, {rot, {"d", 47, 380, 190}},
                     {rot, {"d", 47, 420, 190}}}},
        PictureCase{"BulletLit", 48, 15, 200, 10, 20,
                    {{rot, {"d", 76, 200, 190}}, {rot, {"d", 76, 240, 190}}, {rot, {"d", 76, 280, 190}},
                     {rot, {"d", 76, 320, 190}}}},
        PictureCase{"BulletDark", 48, 15, 200, 0, 0,
                    {{rot, {"d", 66, 200, 190}}, {rot, {"d", 66, 240, 190}}, {rot, {"d", 66, 280, 190}},
                     {rot, {"d", 66, 320, 190}}}},
        PictureCase{"TrailOneCopyPerPoint", 1, 3, 300, 10, 0,
                    {{rot, {"a", 71, 300, 215}}, {rot, {"a", 71, 325, 215}}, {rot, {"a", 71, 350, 215}}}},
        // copies at opponent_x + 25 and beyond are left out
        PictureCase{"TrailStopsAtTheOpponent", 5, 5, 500, 0, 0,
                    {{rot, {"a", 65, 500, 215}}, {rot, {"a", 65, 525, 215}}}},
        PictureCase{"TrailOfTheTeens", 13, 2, 300, 10, 0,
                    {{rot, {"a", 93, 300, 215}}, {rot, {"a", 93, 325, 215}}}},
        PictureCase{"Meteor", 8, 4, 300, 0, 0, {{rot, {"d", 23, 60, 72}}, {rot, {"d", 23, 60, 100}}}},
        PictureCase{"Hammer", 53, 3, 300, 0, 0, {{rot, {"d", 67, 60, 72}}, {rot, {"d", 67, 60, 100}}}},
        PictureCase{"Statue", 27, 11, 300, 0, 0, {{rot, {"butuzou", 0, 290, 190}}, {rot, {"butuzou", 0, 300, 190}}}},
        PictureCase{"NothingForSoulSteal", 49, 1, 300, 0, 0, {}}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

TEST_F(OpponentActionTest, StoppedClockStaysAtZeroAfterTheComet) {
    // 55 sets anim_phase2 to 0 as it draws, while 44 leaves it at 10.
    action.current_skill = 55;
    clocks.anim_phase2 = 10;
    draw_opponent_flight();
    EXPECT_EQ(clocks.anim_phase2, 0);
    action.current_skill = 44;
    clocks.anim_phase2 = 10;
    draw_opponent_flight();
    EXPECT_EQ(clocks.anim_phase2, 10);
}

// Every copy of the trail takes its brightness draw, drawn or not, so the draws after it stay in
// step with the seed.
TEST_F(OpponentActionTest, TrailDrawsALevelForEveryCopy) {
    // Reference run on seed 7: six draws up to 240, then the next draw up to 1000.
    ASSERT_EQ(KitTestStart(7), 0);
    for (int k = 0; k < 6; ++k) RandomUpTo(240);
    const int want = RandomUpTo(1000);

    ASSERT_EQ(KitTestStart(7), 0);
    // Skill 2 with amount 6 has six trail copies, but only two are drawn from x 500. The next draw
    // must still equal the reference.
    action.current_skill = 2;
    action.planned_amount = 6;
    effects.projectile_x = 500;  // only two copies are drawn
    draw_opponent_flight();
    EXPECT_EQ(RandomUpTo(1000), want);
}

TEST_F(OpponentActionTest, TrailAnglesAreWholeRadiansAndTheDragonsStaysStraight) {
    clocks.spin_angle = 16;
    action.planned_amount = 2;
    effects.projectile_x = 300;
    action.current_skill = 1;
    draw_opponent_flight();
    EXPECT_EQ(effects.effect_angle, 24);  // trunc(16 x 0.017453292 + 24)
    action.current_skill = 10;
    draw_opponent_flight();
    // 10 leaves the angle at 0.
    EXPECT_EQ(effects.effect_angle, 0);
    action.current_skill = 44;
    draw_opponent_flight();
    EXPECT_EQ(effects.effect_angle, -383);  // trunc(0.017453292 - 24 x 16)
}

struct CreatureCase {
    int skill;
    int anim_phase2, anim_phase4;
    std::pair<std::string, Drawn> want;
};

void PrintTo(const CreatureCase& c, std::ostream* os) { *os << "skill " << c.skill; }

class OpponentCreatureTest : public OpponentActionTest, public ::testing::WithParamInterface<CreatureCase> {};

// Each case draws exactly one picture at x 168, from overlay_dx -2, with its y set by the skill.
// All are mirrored except 49's.
TEST_P(OpponentCreatureTest, RidesTheAttackFacingThePlayer) {
    const CreatureCase& c = GetParam();
    action.current_skill = c.skill;
    effects.overlay_dx = -2;
    effects.projectile_y = 190;
    clocks.anim_phase2 = c.anim_phase2;
    clocks.anim_phase4 = c.anim_phase4;
    const auto drawn = drawn_by(draw_opponent_creature);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], c.want);
}

INSTANTIATE_TEST_SUITE_P(Skills, OpponentCreatureTest,
                         ::testing::Values(CreatureCase{11, 10, 0, {"DrawImageMirrored", {"d", 18, 168, 156}}},
                                           CreatureCase{37, 0, 0, {"DrawImageMirrored", {"d", 9, 168, 166}}},
                                           CreatureCase{38, 10, 0, {"DrawImageMirrored", {"d", 50, 168, 136}}},
                                           CreatureCase{41, 10, 30, {"DrawImageMirrored", {"d", 71, 168, 156}}},
                                           CreatureCase{25, 0, 20, {"DrawImageMirrored", {"d", 62, 168, 156}}},
                                           CreatureCase{49, 10, 30, {"DrawImage", {"d", 109, 168, 156}}}));
