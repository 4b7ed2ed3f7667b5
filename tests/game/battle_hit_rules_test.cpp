// One table of hits run from both sides: the player's hit on the opponent and the opponent's hit on
// the player follow the same guards and secondary effects, and differ only where each side has a
// rule of its own (when AP is paid, when fire and ice uses count, clouds, the hit pose, the phases).
#include <functional>
#include <string>
#include <tuple>

#include "backdrop_state.h"
#include "battle_player_action.h"
#include "battle_test_util.h"
#include "opponent_hit.h"
#include "skill_ids.h"
#include "skills.h"

using battle_test::deal;

namespace {

constexpr int used_row = 2;  // the attacker's row that holds the skill (slot 3)
constexpr int row_ap = 5;    // its AP when the hit lands

enum Striker { PLAYER_STRIKES, OPPONENT_STRIKES };

// Where the action goes after the hit, in either side's phases.
enum NextStep { ACTION_ENDS, STRIKES_AGAIN, DRAIN_RETURNS };

struct HitSides {
    Side& attacker;
    Side& defender;
};

HitSides sides_of(Striker who) {
    return who == PLAYER_STRIKES ? HitSides{player, opponent} : HitSides{opponent, player};
}

int phase_of(Striker who, NextStep next) {
    switch (next) {
    case ACTION_ENDS: return who == PLAYER_STRIKES ? PHASE_PLAYER_ATTACK_DONE : PHASE_OPPONENT_ACTION_END;
    case STRIKES_AGAIN: return who == PLAYER_STRIKES ? PHASE_PLAYER_ELECTRIC_REPEAT : PHASE_OPPONENT_ELECTRIC_REPEAT;
    case DRAIN_RETURNS: return who == PLAYER_STRIKES ? PHASE_PLAYER_DRAIN_RETURN : PHASE_OPPONENT_DRAIN_RETURN;
    }
    return -1;
}

// The hit of `skill` for `damage` as the strike fixed it, by either side's hit resolution.
void strike(Striker who, int skill, int element, int damage, int ap = row_ap) {
    HitSides s = sides_of(who);
    s.attacker.slots[used_row] = skill;
    s.attacker.ap[used_row] = ap;
    action.current_skill = skill;
    action.element = element;
    action.hit_damage = damage;
    action.last_destroyed_skill = -1;
    if (who == PLAYER_STRIKES) {
        action.battle_phase = PHASE_PLAYER_ATTACK;
        action.selected_slot = used_row + 1;
        action.rapid_click_count = 0;
        effects.projectile_x = 530;
        resolve_player_hit();
    } else {
        action.battle_phase = PHASE_OPPONENT_ACT;
        action.opponent_choice = used_row;
        effects.projectile_x = 44;
        resolve_opponent_hit();
    }
}

void load_nullify_sound() {
    std::string dir_name = test_folder::temp_root() + "/hit-rules-sounds-XXXXXX";
    char* dir = &dir_name[0];
    if (mkdtemp(dir) == nullptr) return;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr || chdir(dir) != 0) return;
    if (battle_test::write_silent_wav("buble02.wav")) nullify_sound = LoadSoundFile("buble02.wav", 3, -1);
    unlink("buble02.wav");
    if (chdir(cwd) == 0) rmdir(dir);
}

std::string striker_name(Striker who) { return who == PLAYER_STRIKES ? "Player" : "Opponent"; }

}  // namespace

class HitRulesTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        battle_test::load_stand_in_sounds();
        load_nullify_sound();
        KitTestClearSounds();
        backdrop.cloud_count = 3;
        backdrop.cloud_period = 60;
    }
};

// --- the rules both sides share ---

// What a hit leaves on the defender and the attacker. A case starts from "the hit lands for its
// damage and changes nothing else" and states what differs.
struct SharedOutcome {
    int life = 100;  // the defender's
    int max_life = 100;
    int attacker_max_life = 100;
    std::vector<int> slots;  // the defender's; as dealt unless the case says
    std::vector<int> ap = std::vector<int>(SLOT_COUNT, 9);
    std::vector<int> marks = std::vector<int>(SLOT_COUNT, 0);
    int nullified_element = 0;
    int fire_sealed = 0;
    int ice_sealed = 0;
    int last_destroyed = -1;  // untouched
    bool purge = false;
    int attacker_snake_heart = SNAKE_IDLE;
    NextStep next = ACTION_ENDS;
    bool nullify_sound = false;
};

struct SharedHitCase {
    const char* name;
    std::vector<int> defender_slots;
    std::vector<int> attacker_slots;  // the used row is set to the skill
    int skill;                        // struck with its own element
    int damage;
    std::function<void(SharedOutcome&)> expect;
    std::vector<int> defender_ap = {};  // all 9 unless given
};

void PrintTo(const SharedHitCase& c, std::ostream* os) { *os << c.name; }

SharedOutcome nullified(SharedOutcome o, int element) {
    o.life = 100;
    o.nullified_element = element;
    o.nullify_sound = true;
    return o;
}

class SharedHitRuleTest : public HitRulesTest,
                          public ::testing::WithParamInterface<std::tuple<SharedHitCase, Striker>> {};

TEST_P(SharedHitRuleTest, BothSidesResolveTheHitAlike) {
    const SharedHitCase& c = std::get<0>(GetParam());
    const Striker who = std::get<1>(GetParam());
    HitSides s = sides_of(who);
    deal(s.defender, c.defender_slots);
    deal(s.attacker, c.attacker_slots);
    if (!c.defender_ap.empty()) battle_test::set_ap(s.defender, c.defender_ap);
    const int element = skill_def(c.skill).element;

    SharedOutcome want;
    want.life = 100 - c.damage;
    want.slots = slots_of(s.defender);
    if (!c.defender_ap.empty()) want.ap = c.defender_ap;
    c.expect(want);

    strike(who, c.skill, element, c.damage);

    EXPECT_EQ(s.defender.life, want.life);
    EXPECT_EQ(s.defender.max_life, want.max_life);
    EXPECT_EQ(s.attacker.max_life, want.attacker_max_life);
    EXPECT_EQ(slots_of(s.defender), want.slots);
    EXPECT_EQ(ap_of(s.defender), want.ap);
    EXPECT_EQ(std::vector<int>(s.defender.changed_marks, s.defender.changed_marks + SLOT_COUNT), want.marks);
    EXPECT_EQ(s.defender.nullified_element, want.nullified_element);
    EXPECT_EQ(s.defender.fire_sealed, want.fire_sealed);
    EXPECT_EQ(s.defender.ice_sealed, want.ice_sealed);
    EXPECT_EQ(action.last_destroyed_skill, want.last_destroyed);
    const int purge = who == PLAYER_STRIKES ? PURGE_BY_PLAYER : PURGE_BY_OPPONENT;
    EXPECT_EQ(action.electric_purge, want.purge ? purge : PURGE_NONE);
    EXPECT_EQ(s.attacker.snake_heart, want.attacker_snake_heart);
    EXPECT_EQ(action.battle_phase, phase_of(who, want.next));
    EXPECT_EQ(action.phase_timer, 0);
    // every resolved hit counts, nullified or not
    EXPECT_EQ(s.defender.times_damaged, 1);
    EXPECT_EQ(s.attacker.times_damaged, 0);
    EXPECT_EQ(battle_test::sound_starts("buble02.wav"), want.nullify_sound ? 1 : 0);
    EXPECT_EQ(battle_test::sound_starts("smoke00.wav"), want.nullify_sound ? 0 : 1);
    const int fig_x = who == PLAYER_STRIKES ? opponent_x : player_x;
    const int fig_y = who == PLAYER_STRIKES ? opponent_y : player_y;
    EXPECT_EQ(effects.damage_popup_x, fig_x);
    EXPECT_EQ(effects.damage_popup_y, fig_y);
    EXPECT_EQ(effects.hit_spark_x, fig_x);
    EXPECT_EQ(effects.hit_spark_y, fig_y);
    if (want.next != DRAIN_RETURNS) {
        EXPECT_EQ(effects.projectile_x, -500);
    } else {
        EXPECT_EQ(effects.projectile_x, fig_x);
        EXPECT_EQ(effects.projectile_y, fig_y);
    }

    // Where the sides differ on every hit: the player paid at its click, the opponent pays at
    // its hit; only the player's hit counts fire and ice uses, gathers clouds and starts the
    // opponent's hit pose; only the opponent's marks its turn as acted.
    const bool by_player = who == PLAYER_STRIKES;
    EXPECT_EQ(s.attacker.ap[used_row], by_player ? row_ap : row_ap - 1);
    EXPECT_EQ(action.fire_uses, by_player && element == ELEMENT_FIRE ? 1 : 0);
    EXPECT_EQ(action.ice_uses, by_player && element == ELEMENT_ICE ? 1 : 0);
    const bool clouds = by_player && (element == ELEMENT_ICE || element == ELEMENT_WIND);
    EXPECT_EQ(backdrop.cloud_count, clouds ? 4 : 3);
    EXPECT_EQ(backdrop.cloud_period, by_player && element == ELEMENT_WIND ? 56 : 60);
    EXPECT_EQ(effects.opponent_hit_pose, by_player && want.life < 100 ? 1 : 0);
    EXPECT_EQ(action.opponent_acted, by_player ? 0 : 1);
}

const SharedHitCase shared_hit_cases[] = {
    {"Lands", {1, 2}, {}, 13, 10, [](SharedOutcome&) {}},
    {"LifeStopsAtZero", {}, {}, 13, 130, [](SharedOutcome& o) { o.life = 0; }},
    // each nullifier against its element, anywhere in the list
    {"PhysicalNullified", {1, 2, 3, 4, 5, 6, 7, 8, 9, 17}, {}, 13, 10,
     [](SharedOutcome& o) { o = nullified(o, ELEMENT_PHYSICAL); }},
    {"FireNullified", {18}, {}, 2, 9, [](SharedOutcome& o) { o = nullified(o, ELEMENT_FIRE); }},
    {"IceNullified", {0, 0, 19}, {}, 9, 8, [](SharedOutcome& o) { o = nullified(o, ELEMENT_ICE); }},
    {"ElectricNullified", {20}, {}, 4, 2, [](SharedOutcome& o) { o = nullified(o, ELEMENT_ELECTRIC); }},
    {"WindNullified", {21}, {}, 1, 5, [](SharedOutcome& o) { o = nullified(o, ELEMENT_WIND); }},
    {"LightNullified", {22}, {}, 15, 11, [](SharedOutcome& o) { o = nullified(o, ELEMENT_LIGHT); }},
    {"DarkNullified", {23}, {}, 11, 20, [](SharedOutcome& o) { o = nullified(o, ELEMENT_DARK); }},
    {"MagicNullified", {63}, {}, 56, 7, [](SharedOutcome& o) { o = nullified(o, ELEMENT_MAGIC); }},
    {"OtherElementsNullifiersDoNothing", {18, 19, 20, 21, 22, 23, 63}, {}, 13, 10, [](SharedOutcome&) {}},
    // 49 has no element: neither an empty slot nor any nullifier stops it
    {"NoElementNoNullifier", {17, 0, 0, 63}, {}, 49, 30, [](SharedOutcome& o) { o.max_life = 70; }},
    // 50 turns what still deals damage into 7, and nothing into nothing
    {"SevenStarsDealSeven", {1, 50}, {}, 13, 16, [](SharedOutcome& o) { o.life = 93; }},
    {"SevenStarsRaiseOneToSeven", {50}, {}, 13, 1, [](SharedOutcome& o) { o.life = 93; }},
    {"SevenStarsLeaveZero", {50}, {}, 16, 0, [](SharedOutcome&) {}},
    {"NullifierBeforeSevenStars", {18, 50}, {}, 2, 9, [](SharedOutcome& o) { o = nullified(o, ELEMENT_FIRE); }},
    {"SevenStarsBeforeNullifier", {50, 0, 0, 18}, {}, 2, 9,
     [](SharedOutcome& o) { o = nullified(o, ELEMENT_FIRE); }},
    // the attacker's 54 arms on any hit and counts when the hit dealt damage
    {"SnakeHeartCounts", {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 54}, 13, 10,
     [](SharedOutcome& o) { o.attacker_snake_heart = SNAKE_COUNTING; }},
    {"SnakeHeartIdleWhenNullified", {17}, {54}, 13, 10,
     [](SharedOutcome& o) { o = nullified(o, ELEMENT_PHYSICAL); }},
    {"SnakeHeartIdleWhenNothingDealt", {}, {54}, 16, 0, [](SharedOutcome&) {}},
    // secondary effects: landed, then nullified
    {"SoulStealMaxLifeAfterDamage", {}, {}, 49, 1, [](SharedOutcome& o) { o.max_life = 99; }},
    {"HammerTakesSlotTen", {1, 2, 3, 4, 5, 6, 7, 8, 9, 30}, {}, 53, 3,
     [](SharedOutcome& o) {
         o.slots[9] = 0;
         o.marks[9] = 10;
         o.last_destroyed = 30;
     }},
    {"HammerOnEmptySlotTen", {1}, {}, 53, 3,
     [](SharedOutcome& o) {
         o.marks[9] = 10;
         o.last_destroyed = 0;
     }},
    {"HammerNullified", {1, 2, 3, 4, 5, 6, 7, 8, 17, 30}, {}, 53, 3,
     [](SharedOutcome& o) { o = nullified(o, ELEMENT_PHYSICAL); }},
    {"PoisonMaxLife", {}, {}, 56, 7, [](SharedOutcome& o) { o.max_life = 93; }},
    {"PoisonNullified", {63}, {}, 56, 7, [](SharedOutcome& o) { o = nullified(o, ELEMENT_MAGIC); }},
    {"BaroqueStoneNullified", {63, 31}, {}, 55, 2, [](SharedOutcome& o) { o = nullified(o, ELEMENT_MAGIC); }},
    {"DragonBreathBurnsItsUser", {}, {}, 57, 16, [](SharedOutcome& o) { o.attacker_max_life = 84; }},
    {"DragonBreathNullifiedStillBurns", {18}, {}, 57, 16,
     [](SharedOutcome& o) {
         o = nullified(o, ELEMENT_FIRE);
         o.attacker_max_life = 84;
     }},
    {"DragonBreathAgainstSevenStars", {50}, {}, 57, 16,
     [](SharedOutcome& o) {
         o.life = 93;
         o.attacker_max_life = 84;
     }},
    {"WormTakesSlotOne", {5, 6}, {}, 37, 6,
     [](SharedOutcome& o) {
         o.slots[0] = 37;
         o.marks[0] = 1;
     }},
    {"WormOnEmptyList", {}, {}, 37, 6,
     [](SharedOutcome& o) {
         o.slots[0] = 37;
         o.marks[0] = 1;
     }},
    {"WormNullified", {23, 6}, {}, 37, 6, [](SharedOutcome& o) { o = nullified(o, ELEMENT_DARK); }},
    {"FireBlastTakesSlotOne", {5, 6}, {}, 44, 9,
     [](SharedOutcome& o) {
         o.slots[0] = 44;
         o.marks[0] = 1;
     }},
    {"FireBlastNullified", {18, 6}, {}, 44, 9, [](SharedOutcome& o) { o = nullified(o, ELEMENT_FIRE); }},
    {"BubbleWashesFireSlotOne", {57, 2}, {}, 3, 6,
     [](SharedOutcome& o) {
         o.slots[0] = 0;
         o.marks[0] = 1;
         o.last_destroyed = 57;
     }},
    {"BubbleLeavesOtherSlotOne", {9, 2}, {}, 3, 6, [](SharedOutcome&) {}},
    {"BubbleNullified", {2, 19}, {}, 3, 6, [](SharedOutcome& o) { o = nullified(o, ELEMENT_ICE); }},
    {"FishSealsFire", {}, {}, 41, 7, [](SharedOutcome& o) { o.fire_sealed = 1; }},
    {"FishNullified", {19}, {}, 41, 7, [](SharedOutcome& o) { o = nullified(o, ELEMENT_ICE); }},
    {"WheelSealsIce", {}, {}, 42, 7, [](SharedOutcome& o) { o.ice_sealed = 1; }},
    {"WheelNullified", {18}, {}, 42, 7, [](SharedOutcome& o) { o = nullified(o, ELEMENT_FIRE); }},
    {"FlashBeatPurges", {}, {}, 45, 5, [](SharedOutcome& o) { o.purge = true; }},
    {"FlashBeatNullified", {22}, {}, 45, 5, [](SharedOutcome& o) { o = nullified(o, ELEMENT_LIGHT); }},
    {"MeteorShakesEverySlot", {1, 2, 3}, {}, 8, 4,
     [](SharedOutcome& o) {
         o.ap = {8, 0, 0, 1, 8, 8, 8, 8, 8, 8};
         o.marks = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
     },
     {9, 1, 0, 2, 9, 9, 9, 9, 9, 9}},
    {"MeteorNullified", {18}, {}, 8, 4, [](SharedOutcome& o) { o = nullified(o, ELEMENT_FIRE); }},
    // the phases after the hit
    {"DrainFliesBack", {}, {}, 39, 6, [](SharedOutcome& o) { o.next = DRAIN_RETURNS; }},
    {"DrainNullifiedEnds", {23}, {}, 39, 6, [](SharedOutcome& o) { o = nullified(o, ELEMENT_DARK); }},
    {"ThunderStrikesAgain", {}, {}, 4, 2, [](SharedOutcome& o) { o.next = STRIKES_AGAIN; }},
    {"ThunderAgainstSevenStarsStrikesAgain", {50}, {}, 4, 2,
     [](SharedOutcome& o) {
         o.life = 93;
         o.next = STRIKES_AGAIN;
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, SharedHitRuleTest,
                         ::testing::Combine(::testing::ValuesIn(shared_hit_cases),
                                            ::testing::Values(PLAYER_STRIKES, OPPONENT_STRIKES)),
                         [](const ::testing::TestParamInfo<std::tuple<SharedHitCase, Striker>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    striker_name(std::get<1>(info.param));
                         });

// --- the rules that differ ---

// The player's hit cuts the life back to 0 before 49 copies it; the opponent's cuts it after, so
// the player's maximum is left negative until the clamp of the next frame's panel raises it.
TEST_F(HitRulesTest, SoulStealBelowZeroCopiesTheLifeBeforeOrAfterTheCut) {
    opponent.life = 20;
    strike(PLAYER_STRIKES, 49, ELEMENT_NONE, 30);
    EXPECT_EQ(opponent.life, 0);
    EXPECT_EQ(opponent.max_life, 0);

    player.life = 20;
    strike(OPPONENT_STRIKES, 49, ELEMENT_NONE, 30);
    EXPECT_EQ(player.life, 0);
    EXPECT_EQ(player.max_life, -10);
}

// 55 turns one slot into a random skill: the slot it draws when that one is filled, slot 1 when
// it is empty. With only slots 1 to 4 filled, a run of stones never fills an empty slot, lands on
// slot 1 for the empty draws and on the other filled slots too, and leaves the AP alone.
TEST_F(HitRulesTest, BaroqueStoneTurnsAFilledSlotOrElseSlotOne) {
    for (Striker who : {PLAYER_STRIKES, OPPONENT_STRIKES}) {
        SCOPED_TRACE(striker_name(who));
        HitSides s = sides_of(who);
        std::vector<int> landed(SLOT_COUNT, 0);
        for (int n = 0; n < 200; ++n) {
            deal(s.defender, {30, 31, 32, 33});
            battle_test::set_ap(s.defender, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0});
            for (int& m : s.defender.changed_marks) m = 0;
            s.defender.life = 100;
            strike(who, SKILL_BAROQUE_STONE, skill_def(SKILL_BAROQUE_STONE).element, 2);
            int marked = -1;
            for (int i = 0; i < SLOT_COUNT; ++i) {
                if (s.defender.changed_marks[i] == 0) continue;
                ASSERT_EQ(marked, -1) << "a second slot marked: " << i + 1;
                ASSERT_EQ(s.defender.changed_marks[i], i + 1);
                marked = i;
            }
            ASSERT_GE(marked, 0) << "no slot marked";
            ASSERT_LT(marked, 4) << "an empty slot filled";
            EXPECT_GE(s.defender.slots[marked], 1);
            EXPECT_LE(s.defender.slots[marked], LAST_SKILL_ID);
            std::vector<int> others = slots_of(s.defender);
            others[marked] = 30 + marked;
            ASSERT_EQ(others, (std::vector<int>{30, 31, 32, 33, 0, 0, 0, 0, 0, 0}));
            ASSERT_EQ(ap_of(s.defender), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
            EXPECT_EQ(action.last_destroyed_skill, -1);
            landed[marked] += 1;
        }
        // six of the ten slots drawn are empty: slot 1 takes those too, more than the other three together
        EXPECT_GT(landed[0], landed[1] + landed[2] + landed[3]) << battle_test::join(landed);
        for (int i = 1; i < 4; ++i) EXPECT_GT(landed[i], 0) << "slot " << i + 1 << " never drawn";
    }
}

// With one AP left at the hit the player's 4 strikes again (the repeat pays), while the
// opponent's pays that AP at the hit and ends. The player's ended series also clears the skill.
TEST_F(HitRulesTest, ThunderWithOneApLeftAtTheHit) {
    strike(PLAYER_STRIKES, 4, ELEMENT_ELECTRIC, 2, 1);
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_ELECTRIC_REPEAT);
    EXPECT_EQ(player.ap[used_row], 1);
    EXPECT_EQ(action.current_skill, 4);

    strike(OPPONENT_STRIKES, 4, ELEMENT_ELECTRIC, 2, 1);
    EXPECT_EQ(action.battle_phase, PHASE_OPPONENT_ACTION_END);
    EXPECT_EQ(opponent.ap[used_row], 0);
    EXPECT_EQ(action.current_skill, 4);

    strike(PLAYER_STRIKES, 4, ELEMENT_ELECTRIC, 2, 0);
    EXPECT_EQ(action.battle_phase, PHASE_PLAYER_ATTACK_DONE);
    EXPECT_EQ(action.current_skill, 0);
}

// Only the player's statue counts clicks: the opponent's 27 deals the damage its strike fixed.
TEST_F(HitRulesTest, RapidClicksSetOnlyThePlayersDamage) {
    action.rapid_click_count = 25;
    action.battle_phase = PHASE_PLAYER_ATTACK;
    action.selected_slot = used_row + 1;
    action.current_skill = 27;
    action.element = skill_def(27).element;
    action.hit_damage = 1;
    resolve_player_hit();
    EXPECT_EQ(opponent.life, 75);
    EXPECT_EQ(action.rapid_click_count, 0);

    action.rapid_click_count = 25;
    action.battle_phase = PHASE_OPPONENT_ACT;
    action.opponent_choice = used_row;
    action.hit_damage = 11;
    resolve_opponent_hit();
    EXPECT_EQ(player.life, 89);
}
