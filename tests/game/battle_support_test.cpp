// The helpers both sides share: the AP payment, the boost of 28 with its own-slot quirk, the heals
// a slot pays for, the sparkles that string out by their own draws and the glow's four turned
// copies.
#include "battle_support.h"

#include "battle_test_util.h"
#include "skill_ids.h"
#include "skills.h"

using battle_test::Drawn;

namespace {

// The n values the kit's generator gives for a seed, each drawn with its own range.
std::vector<int> draws_for(uint32_t seed, const std::vector<int>& ranges) {
    KitTestStart(seed);
    std::vector<int> v;
    for (int n : ranges) v.push_back(RandomUpTo(n));
    return v;
}

}  // namespace

class SharedSupportTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        battle_test::make_stand_in_sheet(a_tiles, a_tile_count, 50);
    }
    // The kit restarted on a seed, with the stand-in pictures made again.
    static void restart(uint32_t seed) {
        KitTestStart(seed);
        battle_test::make_stand_in_sheet(a_tiles, a_tile_count, 50);
    }
    // The pictures drawn since the last clear, by their "a.bmp" tile.
    static std::vector<Drawn> drawn() {
        std::vector<Drawn> v;
        for (const KitDrawCall& d : KitTestDrawCalls()) {
            if (d.op == "SetBlendMode") continue;
            int tile = -1;
            for (int k = 0; k < a_tile_count; ++k)
                if (a_tiles[k] == d.handle) tile = k;
            v.push_back({d.op == "DrawImageRotated" ? "r a" : "a", tile, d.x, d.y});
        }
        return v;
    }
};

struct ApCase {
    const char* name;
    int entry;  // pay_ap's entry; boost_ap's target is entry + 1
    int used_slot;
    int ap_before;
    int ap_after_pay;
    int ap_after_boost;
};

void PrintTo(const ApCase& c, std::ostream* os) { *os << c.name; }

class ApTest : public SharedSupportTest, public ::testing::WithParamInterface<ApCase> {};

// A boost of a slot by another adds half its AP; the 28 boosting its own slot is boosted on the
// AP it had before its own payment and then pays again, so it ends one short of the plain boost
// of that AP.
TEST_P(ApTest, PaysOneAndBoostsByHalf) {
    const ApCase& c = GetParam();
    player.ap[c.entry] = c.ap_before;
    support::pay_ap(player, c.entry);
    EXPECT_EQ(player.ap[c.entry], c.ap_after_pay);
    player.ap[c.entry] = c.ap_before;
    support::boost_ap(player, c.entry + 1, c.used_slot);
    EXPECT_EQ(player.ap[c.entry], c.ap_after_boost);
}

INSTANTIATE_TEST_SUITE_P(Cases, ApTest,
                         ::testing::Values(ApCase{"another_slot", 2, 1, 10, 9, 15},
                                           ApCase{"odd_ap_rounds_down", 0, 5, 7, 6, 10},
                                           ApCase{"one_ap_gains_nothing", 9, 1, 1, 0, 1},
                                           ApCase{"own_slot", 3, 4, 9, 8, 14},
                                           ApCase{"own_slot_at_zero", 3, 4, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<ApCase>& i) { return std::string(i.param.name); });

TEST_F(SharedSupportTest, EntriesAndSlotsOutsideTheListChangeNothing) {
    for (int i = 0; i < SLOT_COUNT; ++i) player.ap[i] = 9;
    support::pay_ap(player, -1);
    support::pay_ap(player, SLOT_COUNT);
    support::boost_ap(player, 0, 1);
    support::boost_ap(player, SLOT_COUNT + 1, 1);
    for (int i = 0; i < SLOT_COUNT; ++i) EXPECT_EQ(player.ap[i], 9) << i;
}

struct PaidHealCase {
    const char* name;
    int skill;
    int entry;
    int gain;
    int ap_after;  // of entry 4, which holds 5 AP
};

void PrintTo(const PaidHealCase& c, std::ostream* os) { *os << c.name; }

class PaidHealTest : public SharedSupportTest, public ::testing::WithParamInterface<PaidHealCase> {};

// The heals a slot pays for give the same on either side: the sunshine the AP its slot had before
// paying, the crown the planned amount, the star piece its n, the sage's stone its n per light
// skill. The drain and the elixir are paid elsewhere, so a slot pays nothing for them.
TEST_P(PaidHealTest, GivesTheSkillsHealAndPaysItsSlot) {
    const PaidHealCase& c = GetParam();
    for (Side* side : {&player, &opponent}) {
        SCOPED_TRACE(side == &player ? "player" : "opponent");
        for (int i = 0; i < SLOT_COUNT; ++i) side->ap[i] = 5;
        side->element_count[COUNT_LIGHT] = 3;
        action.current_skill = c.skill;
        action.planned_amount = 8;
        EXPECT_EQ(support::pay_for_heal(*side, c.entry), c.gain);
        EXPECT_EQ(side->ap[4], c.ap_after);
        for (int i = 0; i < SLOT_COUNT; ++i) {
            if (i == 4) continue;
            EXPECT_EQ(side->ap[i], 5) << "entry " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaidHealTest,
    ::testing::Values(PaidHealCase{"sunshine", SKILL_SUNSHINE, 4, 5, 4},
                      PaidHealCase{"sunshine_without_a_slot", SKILL_SUNSHINE, -1, 0, 5},
                      PaidHealCase{"coral_crown", SKILL_CORAL_CROWN, 4, 8, 4},
                      PaidHealCase{"star_piece", SKILL_STAR_PIECE, 4, skill_def(SKILL_STAR_PIECE).amount_n, 4},
                      PaidHealCase{"sages_stone", SKILL_SAGES_STONE, 4, 3 * skill_def(SKILL_SAGES_STONE).amount_n, 4},
                      PaidHealCase{"life_drain", SKILL_LIFE_DRAIN, 4, 0, 5},
                      PaidHealCase{"oblivion_elixir", SKILL_OBLIVION_ELIXIR, 4, 0, 5}),
    [](const ::testing::TestParamInfo<PaidHealCase>& i) { return std::string(i.param.name); });

// Each sparkle sits at the offsets the one before it drew: four draws per sparkle, the last four
// kept for the first sparkle of the next call.
TEST_F(SharedSupportTest, SparklesStringOutByTheirOwnDraws) {
    std::vector<int> ranges;
    for (int k = 0; k < 6; ++k) ranges.insert(ranges.end(), {240, 10, 10, 1});
    ranges.push_back(100000);
    const std::vector<int> want = draws_for(9, ranges);
    restart(9);
    effects.sparkle_dx = 2;
    effects.sparkle_dy = -1;
    clocks.anim_phase2 = 10;
    KitTestClearDrawCalls();
    support::draw_sparkles(300, 190);
    const std::vector<Drawn> d = drawn();
    ASSERT_EQ(d.size(), 6u);
    EXPECT_EQ(d[0], (Drawn{"a", 76, 300, 190}));
    for (int k = 1; k < 6; ++k) {
        const int* v = &want[4 * (k - 1)];
        EXPECT_EQ(d[k], (Drawn{"a", 76, 300 + k * (v[1] - 5), 190 + k * (v[2] - 5)})) << k;
    }
    EXPECT_EQ(effects.sparkle_level, 10 + want[20]);
    EXPECT_EQ(effects.sparkle_dx, want[21] - 5);
    EXPECT_EQ(effects.sparkle_dy, want[22] - 5);
    EXPECT_EQ(effects.sparkle_coin, want[23]);
    EXPECT_EQ(RandomUpTo(100000), want[24]);
}

// The four copies sit d off the figure's centre; the angle drawn is the one the last glow left,
// and the glow leaves the spin clock's angle in radians, cut to a whole number.
TEST_F(SharedSupportTest, GlowDrawsFourCopiesAndTakesTheSpinClocksAngle) {
    clocks.spin_angle = 120;
    KitTestClearDrawCalls();
    support::draw_glow(100, 50, 6, 90, a_tiles[3]);
    EXPECT_EQ(drawn(), (std::vector<Drawn>{
                           {"r a", 3, 131, 81}, {"r a", 3, 119, 81}, {"r a", 3, 131, 69}, {"r a", 3, 119, 69}}));
    EXPECT_EQ(effects.effect_angle, 2);  // 120 degrees are 2.09 radians
}
