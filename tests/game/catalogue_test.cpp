// Cross-checks of the constant tables against each other, so that a slipped digit or character
// in one of them shows up without the test restating the table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "opponents.h"
#include "skill_ids.h"
#include "skills.h"

namespace {

// The text is copied into a std::string and searched bytewise, so multi-byte characters match only
// as whole byte sequences.
bool contains(const char* text, const std::string& part) { return std::string(text).find(part) != std::string::npos; }

// Returns true as soon as any of the PANEL_LINE_COUNT description lines holds part.
bool panel_mentions(int id, const std::string& part)
{
    for (int k = 0; k < PANEL_LINE_COUNT; ++k) {
        if (contains(skill_def(id).panel_lines[k], part)) return true;
    }
    return false;
}

// Collects every id from 0 to SKILL_COUNT - 1 for which pred holds, including the empty skill 0.
std::set<int> ids_where(bool (*pred)(int))
{
    std::set<int> out;
    for (int id = 0; id < SKILL_COUNT; ++id) {
        if (pred(id)) out.insert(id);
    }
    return out;
}

// Both ends are included, so range(17, 23) holds seven ids.
std::set<int> range(int a, int b)
{
    std::set<int> out;
    for (int i = a; i <= b; ++i) out.insert(i);
    return out;
}

// a is taken by value, so the caller's set is left unchanged and the union comes back as a new
// set.
std::set<int> join(std::set<int> a, const std::set<int>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// The seven ids 17 to 23 and the six listed ids make thirteen auto abilities.
const std::set<int> auto_abilities = join(range(17, 23), {33, 36, 50, 54, 61, 63});

}  // namespace

// --- box list order ---

TEST(SkillOrder, IsAPermutationStartingWithTheEmptySkill)
{
    std::set<int> seen;
    for (int p = 0; p < SKILL_COUNT; ++p) {
        // Each entry has to be a real skill id. Together with the distinct count below, this shows
        // that no id is listed twice.
        ASSERT_GE(skill_order[p], 0) << p;
        ASSERT_LE(skill_order[p], LAST_SKILL_ID) << p;
        seen.insert(skill_order[p]);
    }
    EXPECT_EQ(seen.size(), size_t(SKILL_COUNT));
    EXPECT_EQ(skill_order[0], 0);
}

TEST(SkillOrder, ListPositionIsItsInverse)
{
    // Every slot is set to -1 first, so a slot that build_skill_list_pos fails to fill cannot pass
    // by holding an earlier value.
    for (int id = 0; id < SKILL_COUNT; ++id) skill_list_pos[id] = -1;
    build_skill_list_pos();
    // Both compositions are checked, so the table must be the inverse in both directions.
    for (int p = 0; p < SKILL_COUNT; ++p) EXPECT_EQ(skill_list_pos[skill_order[p]], p) << p;
    for (int id = 0; id < SKILL_COUNT; ++id) EXPECT_EQ(skill_order[skill_list_pos[id]], id) << id;
    EXPECT_EQ(skill_list_pos[0], 0);
}

TEST(SkillOrder, GroupsTheBoxListAsDescribed)
{
    // attacks by element (physical, magic, fire, ice, wind, electric, light, dark), then the
    // skills outside every set, then the nullifiers, then 50, 54, 61
    const int element_run[] = {ELEMENT_PHYSICAL, ELEMENT_MAGIC, ELEMENT_FIRE,  ELEMENT_ICE,
                               ELEMENT_WIND,     ELEMENT_ELECTRIC, ELEMENT_LIGHT, ELEMENT_DARK};
    // Position 0 holds the empty skill, so the element groups start at position 1, each filling
    // element_members(e).size positions in a row.
    int p = 1;
    for (int e : element_run) {
        for (int k = 0; k < element_members(e).size; ++k, ++p) {
            EXPECT_TRUE(in_element_set(e, skill_order[p])) << "position " << p << " element " << e;
        }
    }
    // The element groups fill positions 1 to 35, so the next group starts at 36.
    EXPECT_EQ(p, 36);
    for (; p <= 53; ++p) {
        int id = skill_order[p];
        // Positions 36 to 53 hold no set member and no auto ability other than 36 and 33, which
        // sit at 52 and 53.
        EXPECT_FALSE(is_auto_ability(id) && id != 36 && id != 33) << p;
        for (int e = 1; e <= 8; ++e) EXPECT_FALSE(in_element_set(e, id)) << p;
    }
    EXPECT_EQ(skill_order[51], 12);
    EXPECT_EQ(skill_order[52], 36);
    EXPECT_EQ(skill_order[53], 33);
    // Positions 54 to 61 hold the eight nullifiers in any order, so they are compared as a set.
    std::set<int> nullifiers(skill_order + 54, skill_order + 62);
    EXPECT_EQ(nullifiers, join(range(17, 23), {63}));
    EXPECT_EQ(skill_order[62], 50);
    EXPECT_EQ(skill_order[63], 54);
    EXPECT_EQ(skill_order[64], 61);
}

// --- classes, elements, sets and nullifiers ---

TEST(SkillCatalogue, AutoAbilitiesAreExactlyTheListedOnes)
{
    // Both sets are compared whole, which catches a missing auto ability and an extra one alike.
    EXPECT_EQ(ids_where(is_auto_ability), auto_abilities);
    EXPECT_EQ(skill_def(0).skill_class, SKILL_CLASS_NONE);
    for (int id = 1; id <= LAST_SKILL_ID; ++id) {
        if (!auto_abilities.count(id)) {
            EXPECT_EQ(skill_def(id).skill_class, SKILL_CLASS_COMMAND) << id;
        }
    }
}

TEST(SkillCatalogue, ElementSetsAgreeWithTheSkillElements)
{
    // These three ids have an element between physical and magic but are expected to belong to no
    // set.
    const std::set<int> outside_sets = {46, 62, 64};
    for (int id = 1; id <= LAST_SKILL_ID; ++id) {
        int e = skill_def(id).element;
        int sets_holding = 0;
        // A skill may sit only in the set of its own element, and sets_holding counts how many
        // sets hold it.
        for (int s = 1; s <= 8; ++s) {
            if (!in_element_set(s, id)) continue;
            ++sets_holding;
            EXPECT_EQ(s, e) << "skill " << id << " sits in the set of element " << s;
        }
        // Membership is expected exactly when the element lies in the physical to magic range and
        // the id is not one of the three exceptions.
        bool expect_member = e >= ELEMENT_PHYSICAL && e <= ELEMENT_MAGIC && !outside_sets.count(id);
        EXPECT_EQ(sets_holding, expect_member ? 1 : 0) << id;
    }
    // no padding slot of a set leaks in as a member
    for (int s = 1; s <= 8; ++s) EXPECT_FALSE(in_element_set(s, 0)) << s;
    // Comparing addresses shows that the named sets are the very objects element_members returns,
    // not copies that could drift apart.
    EXPECT_EQ(&fire_set, &element_members(ELEMENT_FIRE));
    EXPECT_EQ(&ice_set, &element_members(ELEMENT_ICE));
    EXPECT_EQ(&electric_set, &element_members(ELEMENT_ELECTRIC));
}

TEST(SkillCatalogue, SetsOutsideTheElementsAreEmpty)
{
    // Elements outside 1 to 8, whether special, none, 9 or 100, give an empty set, no membership
    // and nullifier 0.
    for (int e : {int(ELEMENT_SPECIAL), int(ELEMENT_NONE), 9, 100}) {
        EXPECT_EQ(element_members(e).size, 0) << e;
        EXPECT_FALSE(in_element_set(e, 13)) << e;
        EXPECT_EQ(nullifier_of(e), 0) << e;
    }
}

TEST(SkillCatalogue, EachElementHasItsOwnNullifier)
{
    // the nullifier's first line names the element it cancels
    const char* element_text[9] = {"", "物理", "火炎", "氷結", "電撃", "疾風", "光", "暗黒", "魔法"};
    std::set<int> seen;
    for (int e = 1; e <= 8; ++e) {
        int n = nullifier_of(e);
        seen.insert(n);
        EXPECT_EQ(skill_def(n).player_turn_kind, EFFECT_AUTO) << e;
        // rfind with position 0 can match only at the start, so this checks that the first line
        // begins with the element's word.
        EXPECT_EQ(std::string(skill_def(n).panel_lines[0]).rfind(element_text[e], 0), 0u) << e;
        EXPECT_TRUE(contains(skill_def(n).name, element_text[e])) << e;
    }
    // Eight elements giving eight distinct ids means no two elements share a nullifier.
    EXPECT_EQ(seen, join(range(17, 23), {63}));
}

TEST(SkillCatalogue, ElementFieldsFollowTheRules)
{
    std::set<int> keeping, special;
    for (int id = 0; id < SKILL_COUNT; ++id) {
        if (skill_def(id).keeps_element) keeping.insert(id);
        if (skill_def(id).element == ELEMENT_SPECIAL) special.insert(id);
        // Every element, the empty skill's included, lies between ELEMENT_SPECIAL and
        // ELEMENT_MAGIC.
        EXPECT_GE(skill_def(id).element, ELEMENT_SPECIAL) << id;
        EXPECT_LE(skill_def(id).element, ELEMENT_MAGIC) << id;
    }
    EXPECT_EQ(keeping, join(range(17, 23), {58, 63}));
    EXPECT_EQ(special, std::set<int>{59});
}

// --- effect kinds ---

TEST(SkillCatalogue, EffectKindsMatchTheirMeaning)
{
    struct Case {
        EffectKind kind;
        std::set<int> player_turn, opponent_turn;
    };
    // the attacks: every set member but the field skill 29 and the sacrifice 48, and 49 (no element)
    std::set<int> attacks = {49};
    for (int e = 1; e <= 8; ++e) {
        for (int k = 0; k < element_members(e).size; ++k) attacks.insert(element_members(e).ids[k]);
    }
    attacks.erase(29);
    attacks.erase(48);
    const Case cases[] = {
        {EFFECT_HEAL, {6, 31, 46, 47}, {6, 31, 46, 47}},
        {EFFECT_AP_UP, {7}, {7}},
        {EFFECT_AUTO, join(range(17, 23), {63}), join(range(17, 23), {63})},
        {EFFECT_PICK_TARGET, {28, 40, 48}, {28}},
        {EFFECT_FIELD, {12, 29}, {12, 29}},
        {EFFECT_SHUFFLE, {34}, {34}},
        {EFFECT_SWAP_ROW10, {35}, {35}},
        {EFFECT_SALVAGE, {64}, {64}},
        {EFFECT_SACRIFICE_HEAL, {}, {40}},
        {EFFECT_ALL_AP_TWO, {62}, {62}},
        {EFFECT_MATRYOSHKA, {58}, {58}},
        {EFFECT_DISPEL, {59}, {59}},
        {EFFECT_AP_DOUBLE, {60}, {60}},
        {EFFECT_SACRIFICE_BULLET, {}, {48}},
        {EFFECT_BLOCKED, {33, 54, 61}, {33, 54, 61}},
        {EFFECT_NONE, {0, 36, 50}, {0, 36, 50}},
        {EFFECT_SEALED, {}, {}},
        {EFFECT_ATTACK, attacks, attacks},
    };
    // A skill has one player_turn_kind, so the cases' player sets cannot overlap. Their sizes add
    // up to SKILL_COUNT only when every skill's kind appears among the cases; the opponent side is
    // compared per case but not counted.
    size_t covered = 0;
    for (const Case& c : cases) {
        std::set<int> player, opponent;
        for (int id = 0; id < SKILL_COUNT; ++id) {
            if (skill_def(id).player_turn_kind == c.kind) player.insert(id);
            if (skill_def(id).opponent_turn_kind == c.kind) opponent.insert(id);
        }
        EXPECT_EQ(player, c.player_turn) << "kind " << c.kind;
        EXPECT_EQ(opponent, c.opponent_turn) << "kind " << c.kind;
        covered += player.size();
    }
    EXPECT_EQ(covered, size_t(SKILL_COUNT));  // no skill carries a kind outside the list
    // an attack's description names its target
    for (int id : attacks) {
        // Every attack must mention the opponent word in its first or second line.
        EXPECT_TRUE(contains(skill_def(id).panel_lines[0], "対戦相手") ||
                    contains(skill_def(id).panel_lines[1], "対戦相手"))
            << id;
    }
}

// --- amounts and conditions ---

TEST(SkillCatalogue, AmountRulesAgreeWithTheDescriptions)
{
    for (int id = 0; id < SKILL_COUNT; ++id) {
        const SkillDef& s = skill_def(id);
        SCOPED_TRACE("skill " + std::to_string(id));
        // Example of the fixed rule: skill 56 has amount_n 7 and its first line holds "7ダメージ". For
        // the counting rules, skill 25 counts its own slots and its third line ends in "×" then
        // "3", so its amount_n has to be 3.
        switch (s.amount_rule) {
        case AMOUNT_FIXED:
            EXPECT_TRUE(panel_mentions(id, std::to_string(s.amount_n) + "ダメージ") ||
                        panel_mentions(id, std::to_string(s.amount_n) + "ポイント"));
            EXPECT_EQ(s.amount_low, 0);
            EXPECT_EQ(s.amount_high, 0);
            break;
        case AMOUNT_RANDOM:
            EXPECT_LT(s.amount_low, s.amount_high);
            EXPECT_TRUE(panel_mentions(id, std::to_string(s.amount_low) + "～" + std::to_string(s.amount_high)));
            EXPECT_EQ(s.amount_n, 0);
            break;
        case AMOUNT_OWN_COUNT:
        case AMOUNT_TARGET_COUNT:
            EXPECT_GE(s.amount_set, ELEMENT_PHYSICAL);
            EXPECT_LE(s.amount_set, ELEMENT_MAGIC);
            EXPECT_TRUE(panel_mentions(id, "×" + std::to_string(s.amount_n)));
            EXPECT_TRUE(panel_mentions(id, "の数"));
            break;
        default:
            EXPECT_EQ(s.amount_n, 0);
            EXPECT_EQ(s.amount_low, 0);
            EXPECT_EQ(s.amount_high, 0);
        }
        // amount_set is used only by the counting rules and must be ELEMENT_NONE for all others.
        if (s.amount_rule != AMOUNT_OWN_COUNT && s.amount_rule != AMOUNT_TARGET_COUNT) {
            EXPECT_EQ(s.amount_set, ELEMENT_NONE);
        }
        // an attack always computes its damage; 48's is set by its sacrifice
        if (s.player_turn_kind == EFFECT_ATTACK) {
            // An attack's rule must produce a number, so neither the no-amount rule nor the zero
            // rule is allowed.
            EXPECT_NE(s.amount_rule, AMOUNT_NONE);
            EXPECT_NE(s.amount_rule, AMOUNT_ZERO);
        }
        // auto abilities compute nothing
        if (is_auto_ability(id)) {
            EXPECT_TRUE(s.amount_rule == AMOUNT_NONE || s.amount_rule == AMOUNT_ZERO);
        }
    }
}

// The amounts the skills' own phases set: a changed number must change the skill's description with it.
TEST(SkillCatalogue, NamedAmountsAgreeWithTheDescriptions)
{
    struct Case {
        int id;
        int amount;
        const char* unit;
    };
    const Case cases[] = {
        {SKILL_MOONLIGHT, MOONLIGHT_AP_GAIN, "ポイントUP"},
        {SKILL_INFERNO, INFERNO_DAMAGE, "ダメージ"},
        {SKILL_TROJAN_HORSE, TROJAN_HORSE_DAMAGE, "ダメージ"},
        {SKILL_LIFE_DRAIN, LIFE_DRAIN_HEAL, "ポイント回復"},
        {SKILL_OBLIVION_ELIXIR, OBLIVION_ELIXIR_HEAL, "ポイント回復"},
        {SKILL_OBLIVION_BULLET, OBLIVION_BULLET_DAMAGE, "ダメージ"},
        {SKILL_SEVEN_STARS, SEVEN_STARS_DAMAGE, "になる"},
        {SKILL_POISON, POISON_MAX_LIFE_LOSS, "ポイント減少"},
        {SKILL_DRAGON_BREATH, DRAGON_BREATH_MAX_LIFE_LOSS, "ポイント減少"},
    };
    // Each constant followed by its unit must appear in the skill's own description, so changing a
    // constant without its text fails here.
    for (const Case& c : cases) EXPECT_TRUE(panel_mentions(c.id, std::to_string(c.amount) + c.unit)) << c.id;
}

TEST(SkillCatalogue, CountingSkillsCountTheRightSide)
{
    // 25, 30, 47 count their own slots ("セット中の"), 38 the other side's ("対戦相手が所持する")
    std::set<int> own, target;
    for (int id = 0; id < SKILL_COUNT; ++id) {
        if (skill_def(id).amount_rule == AMOUNT_OWN_COUNT) own.insert(id);
        if (skill_def(id).amount_rule == AMOUNT_TARGET_COUNT) target.insert(id);
    }
    // Only the counted elements 2, 4, 6 and 7 have a word. For any other amount_set the word is
    // empty, and find of an empty string returns 0, so that check always passes.
    const char* counted_word[9] = {"", "", "火炎", "", "電撃", "", "光", "暗黒", ""};
    for (int id : own) {
        EXPECT_TRUE(panel_mentions(id, "セット中の")) << id;
        EXPECT_TRUE(panel_mentions(id, counted_word[skill_def(id).amount_set])) << id;
    }
    for (int id : target) {
        EXPECT_TRUE(panel_mentions(id, "対戦相手が所持する")) << id;
        EXPECT_TRUE(panel_mentions(id, counted_word[skill_def(id).amount_set])) << id;
    }
    // Besides the text checks, the two sides' members are fixed exactly.
    EXPECT_EQ(own, (std::set<int>{25, 30, 47}));
    EXPECT_EQ(target, std::set<int>{38});
}

TEST(SkillCatalogue, ConditionsAgreeWithTheDescriptions)
{
    struct Case {
        ActivationCondition condition;
        std::set<int> ids;
        const char* words;
    };
    const Case cases[] = {
        {CONDITION_LIFE_ABOVE, {31}, "ライフの値が高い時のみ発動可能"},
        {CONDITION_LIFE_BELOW, {32, 43}, "ライフの値が低い時のみ発動可能"},
        {CONDITION_ODD_TURN, {51}, "奇数ターン"},
        {CONDITION_EVEN_TURN, {52}, "偶数ターン"},
    };
    // Every id found under some condition is collected here, so the loop below can require
    // CONDITION_NONE from all the rest.
    std::set<int> conditional;
    for (const Case& c : cases) {
        std::set<int> got;
        for (int id = 0; id < SKILL_COUNT; ++id) {
            if (skill_def(id).condition == c.condition) got.insert(id);
        }
        EXPECT_EQ(got, c.ids) << c.words;
        for (int id : c.ids) EXPECT_TRUE(panel_mentions(id, c.words)) << id;
        conditional.insert(got.begin(), got.end());
    }
    for (int id = 0; id < SKILL_COUNT; ++id) {
        if (!conditional.count(id)) {
            EXPECT_EQ(skill_def(id).condition, CONDITION_NONE) << id;
        }
    }
}

TEST(SkillCatalogue, OnlyTheMeteorFallsAndTheDragonFliesStraight)
{
    for (int id = 0; id < SKILL_COUNT; ++id) {
        // Skill 8 falls, skill 10 flies straight and every other id spins, including the
        // out-of-table ids -1 and 65 checked below.
        ProjectileKind want = id == 8 ? PROJECTILE_FALLING : id == 10 ? PROJECTILE_STRAIGHT : PROJECTILE_SPINNING;
        EXPECT_EQ(projectile_kind(id), want) << id;
    }
    EXPECT_EQ(projectile_kind(-1), PROJECTILE_SPINNING);
    EXPECT_EQ(projectile_kind(65), PROJECTILE_SPINNING);
}

TEST(SkillCatalogue, EmptySkillAndIdsOutsideTheTableGiveRowZero)
{
    for (int id : {0, -1, 65, 1000}) {
        const SkillDef& s = skill_def(id);
        // Each out-of-table id returns a reference to the very same row as id 0, checked by
        // address, not an equal copy.
        EXPECT_EQ(&s, &skill_def(0)) << id;
        EXPECT_STREQ(s.name, "");
        for (int k = 0; k < PANEL_LINE_COUNT; ++k) EXPECT_STREQ(s.panel_lines[k], "");
        EXPECT_EQ(s.player_turn_kind, EFFECT_NONE);
        EXPECT_EQ(s.opponent_turn_kind, EFFECT_NONE);
        EXPECT_EQ(s.amount_rule, AMOUNT_ZERO);
        EXPECT_EQ(s.element, ELEMENT_NONE);
        EXPECT_FALSE(is_auto_ability(id));
    }
}

// --- names and texts ---

TEST(SkillTexts, NamesAreDistinctAndTheListsDifferOnlyWhereTheyShould)
{
    std::set<std::string> names;
    for (int id = 1; id <= LAST_SKILL_ID; ++id) {
        EXPECT_STRNE(skill_def(id).name, "") << id;
        names.insert(skill_def(id).name);
        // Skill 37's label spelling differs from its name, and the salvage list differs for 37 and
        // 54. The expected spellings are in TrickyTextsByteForByte.
        if (id != 37) {
            EXPECT_STREQ(label_name_list[id], skill_def(id).name) << id;
        }
        if (id != 37 && id != 54) {
            EXPECT_STREQ(salvage_name_list[id], skill_def(id).name) << id;
        }
    }
    // Together with the non-empty check, 64 distinct names means no two skills from 1 to
    // LAST_SKILL_ID share a name.
    EXPECT_EQ(names.size(), 64u);
}

TEST(SkillTexts, PanelLinesAreFilledFromTheTop)
{
    for (int id = 1; id <= LAST_SKILL_ID; ++id) {
        const char* const* lines = skill_def(id).panel_lines;
        EXPECT_STRNE(lines[0], "") << id;
        bool ended = false;
        for (int k = 0; k < PANEL_LINE_COUNT; ++k) {
            // The null check comes before lines[k][0] is read, and it is an ASSERT so the test
            // stops before dereferencing a null line.
            ASSERT_NE(lines[k], nullptr) << id;
            if (ended) {
                EXPECT_STREQ(lines[k], "") << id << " line " << k;
            }
            // Once an empty line appears, every later line in that description must be empty too.
            if (lines[k][0] == '\0') ended = true;
        }
    }
}

TEST(SkillTexts, OnlyTheKnownLinesEndInABlank)
{
    std::set<std::pair<int, int>> got;
    for (int id = 0; id < SKILL_COUNT; ++id) {
        for (int k = 0; k < PANEL_LINE_COUNT; ++k) {
            std::string line = skill_def(id).panel_lines[k];
            // half looks for a trailing ASCII space. ideographic looks for the three-byte sequence
            // the code names that way; line.size() >= 3 keeps compare within the string.
            bool half = !line.empty() && line.back() == ' ';
            bool ideographic = line.size() >= 3 && line.compare(line.size() - 3, 3, "\xE3\x80\x80") == 0;
            if (half || ideographic) got.insert({id, k});
            if (half) {
                EXPECT_TRUE(k == 0) << id;
            }
            if (ideographic) {
                EXPECT_TRUE(k == 1) << id;
            }
        }
    }
    EXPECT_EQ(got, (std::set<std::pair<int, int>>{{4, 0}, {7, 0}, {28, 0}, {2, 1}, {14, 1}}));
}

TEST(SkillTexts, MiddleDotsAreWhereTheyBelong)
{
    const std::string half_dot = "\xEF\xBD\xA5";  // U+FF65
    const std::string full_dot = "\xE3\x83\xBB";  // U+30FB
    std::set<int> half, full;
    for (int id = 0; id < SKILL_COUNT; ++id) {
        for (int k = 0; k < PANEL_LINE_COUNT; ++k) {
            if (contains(skill_def(id).panel_lines[k], half_dot)) half.insert(id);
            if (contains(skill_def(id).panel_lines[k], full_dot)) full.insert(id);
        }
        // Skill 37 is left out here because its name is expected to contain the half dot, as
        // TrickyTextsByteForByte shows.
        if (id != 37) {
            EXPECT_FALSE(contains(skill_def(id).name, half_dot) || contains(skill_def(id).name, full_dot)) << id;
        }
    }
    EXPECT_EQ(half, std::set<int>{37});
    EXPECT_EQ(full, (std::set<int>{58, 59}));
}

TEST(SkillTexts, TrickyTextsByteForByte)
{
    struct Case {
        const char* what;
        const char* got;
        const char* want;
    };
    const Case cases[] = {
        {"name 37", skill_def(37).name, "イビル\xEF\xBD\xA5ワーム"},
        {"label 37", label_name_list[37], "イビル\xE3\x83\xBBワーム"},
        {"salvage 37", salvage_name_list[37], "イブル\xE3\x83\xBBワーム"},
        {"salvage 54", salvage_name_list[54], "蛇の心"},
        {"name 54", skill_def(54).name, "スネークハート"},
        {"salvage 0", salvage_name_list[0], "無し"},
        {"label 0", label_name_list[0], ""},
        {"auto tag", auto_ability_tag, "【オート\xEF\xBD\xA5アビリティ】"},
        {"2 line 2", skill_def(2).panel_lines[1], "威力は\xE3\x80\x80この戦闘中\xE3\x80\x80"},
        {"2 line 3", skill_def(2).panel_lines[2], "火炎スキルが発動された回数\xEF\xBC\x8B\xEF\xBC\x97"},
        {"4 line 1", skill_def(4).panel_lines[0], "対戦相手に電撃属性攻撃 "},
        {"4 line 2", skill_def(4).panel_lines[1], "1\xEF\xBD\x9E" "3ダメージ\xE3\x80\x80発動に成功した場合"},
        {"7 line 1", skill_def(7).panel_lines[0], "使用者の所持する "},
        {"14 line 2", skill_def(14).panel_lines[1], "威力は\xE3\x80\x80この戦闘中\xE3\x80\x80"},
        {"14 line 3", skill_def(14).panel_lines[2], "氷結スキルが発動された回数\xC3\x97\xEF\xBC\x92"},
        {"25 line 3", skill_def(25).panel_lines[2], "火炎スキルの数\xC3\x97" "3"},
        {"28 line 1", skill_def(28).panel_lines[0], "使用者の所持する "},
        {"28 line 2", skill_def(28).panel_lines[1], "対象の コマンドAPを50%UPする"},
        {"37 line 3", skill_def(37).panel_lines[2], "「イビル\xEF\xBD\xA5ワーム」に変化する"},
        {"58 line 1", skill_def(58).panel_lines[0], "全ての【オート\xE3\x83\xBBアビリティ】は"},
        {"59 line 2", skill_def(59).panel_lines[1], "【オート\xE3\x83\xBBアビリティ】を"},
        {"11 line 2", skill_def(11).panel_lines[1], "対戦相手はライフの20\xEF\xBC\x85喪失"},
        {"56 line 1", skill_def(56).panel_lines[0], "対戦相手に魔法属性攻撃\xE3\x80\x80" "7ダメージ"},
        {"56 line 3", skill_def(56).panel_lines[2], "7ポイント減少する"},
    };
    for (const Case& c : cases) {
        // The lengths are compared too, so a byte-level difference is reported along with the
        // string mismatch. Literals such as "\xC3\x97" "3" are split because a hex escape would
        // otherwise take the following digit into itself.
        EXPECT_EQ(std::strlen(c.got), std::strlen(c.want)) << c.what;
        EXPECT_STREQ(c.got, c.want) << c.what;
    }
}

TEST(SkillTexts, PoisonKeepsSevenInRuleAndPanel)
{
    EXPECT_EQ(skill_def(56).amount_rule, AMOUNT_FIXED);
    // The fixed amount of 7 matches "7ダメージ" and "7ポイント減少する" in skill 56's description lines.
    EXPECT_EQ(skill_def(56).amount_n, 7);
}

// --- opponents and stages ---

TEST(Opponents, NamesAreDistinctAndOutOfRangeIsEmpty)
{
    std::set<std::string> names;
    for (int i = 0; i < OPPONENT_COUNT; ++i) {
        EXPECT_STRNE(opponent_name(i), "") << i;
        names.insert(opponent_name(i));
    }
    EXPECT_EQ(names.size(), size_t(OPPONENT_COUNT));
    EXPECT_STREQ(opponent_name(0), "アルベルト");
    // Ids below zero and from 18 up give an empty name.
    EXPECT_STREQ(opponent_name(-1), "");
    EXPECT_STREQ(opponent_name(18), "");
}

// The poses of one figure lie 20 and 40 tiles below its idle tile, at its place t (0..9) on the
// sheet; the extra stage's have tiles of their own.
TEST(Opponents, EachFigureHasItsOwnColumnOfPoses)
{
    std::set<int> places_a, places_a2;
    for (int s = 1; s < EXTRA_STAGE; ++s) {
        const OpponentPicture& p = opponent_picture_of(s);
        SCOPED_TRACE("stage " + std::to_string(s));
        // Stages 1 to 6 use sheet A and every later stage before the extra one uses sheet A2.
        EXPECT_EQ(p.sheet, s <= 6 ? OPPONENT_SHEET_A : OPPONENT_SHEET_A2);
        // Tiles on sheet A are offset by one, so its place is idle_tile - 1, while on A2 the place
        // is idle_tile itself. Stage 16, with idle tile 5, sits at place 5.
        const int t = p.idle_tile - (p.sheet == OPPONENT_SHEET_A ? 1 : 0);
        EXPECT_GE(t, 0);
        EXPECT_LE(t, 9);
        EXPECT_EQ(p.casting_tile, p.idle_tile + 20);
        EXPECT_EQ(p.hit_tile, p.idle_tile + 40);
        (p.sheet == OPPONENT_SHEET_A ? places_a : places_a2).insert(t);
    }
    // no two opponents of one sheet share a figure
    EXPECT_EQ(places_a.size(), 6u);
    EXPECT_EQ(places_a2.size(), 10u);
    // the known out-of-order ones
    EXPECT_EQ(opponent_picture_of(12).idle_tile, 9);
    EXPECT_EQ(opponent_picture_of(16).idle_tile, 5);

    const OpponentPicture& extra = opponent_picture_of(EXTRA_STAGE);
    EXPECT_EQ(extra.sheet, OPPONENT_SHEET_A2);
    // The extra stage keeps the same pose offsets: 59 + 20 = 79 for casting and 59 + 40 = 99 for
    // hit.
    EXPECT_EQ(extra.idle_tile, 59);
    EXPECT_EQ(extra.hit_tile, 99);
    EXPECT_EQ(extra.casting_tile, 79);
    // Stage 0 and stages past the extra one fall back to stage 1's picture, checked by address.
    EXPECT_EQ(&opponent_picture_of(0), &opponent_picture_of(1));
    EXPECT_EQ(&opponent_picture_of(EXTRA_STAGE + 1), &opponent_picture_of(1));
}

TEST(Stages, LabelsByStage)
{
    for (int s = 1; s <= STAGE_COUNT; ++s) {
        char want[16];
        // %02d pads with a zero, so stage 5 expects "stage 05".
        std::snprintf(want, sizeof want, "stage %02d", s);
        EXPECT_STREQ(stage_label(s), s == EXTRA_STAGE ? "stage extra" : want) << s;
    }
    // Stages 0 and 18 fall back to stage 1's row.
    EXPECT_EQ(&stage_row(0), &stage_row(1));
    EXPECT_EQ(&stage_row(18), &stage_row(1));
}

// --- decks ---

TEST(Decks, EveryDealtValueIsASkillAndRowZeroIsEmpty)
{
    // table points to rows of DECK_SIZE ints. Rows first to last must hold real skill ids, and
    // when first is 1, row 0 must be all empty.
    const auto check = [](const int (*table)[DECK_SIZE], int first, int last, const char* name) {
        for (int r = first; r <= last; ++r) {
            for (int k = 0; k < DECK_SIZE; ++k) {
                EXPECT_GE(table[r][k], 1) << name << " row " << r << " slot " << k + 1;
                EXPECT_LE(table[r][k], LAST_SKILL_ID) << name << " row " << r << " slot " << k + 1;
            }
        }
        if (first == 1) {
            for (int k = 0; k < DECK_SIZE; ++k) EXPECT_EQ(table[0][k], 0) << name << " row 0";
        }
    };
    check(stage_decks_r0, 1, EXTRA_STAGE - 1, "r0");
    check(stage_decks_r1, 1, EXTRA_STAGE - 1, "r1");
    check(stage_decks_r2, 1, EXTRA_STAGE - 1, "r2");
    check(stage_decks_r3, 1, EXTRA_STAGE - 1, "r3");
    // The extra table is checked from row 0, because every one of its rows is a real deck.
    check(extra_stage_decks, 0, EXTRA_DECK_COUNT - 1, "extra");
}

TEST(Decks, RowLookupPicksTheTableAndGivesEmptyDecksOutside)
{
    // The four roll tables are listed in roll order, so a roll selects its table by index.
    const int (*tables[DECK_ROLLS])[DECK_SIZE] = {stage_decks_r0, stage_decks_r1, stage_decks_r2, stage_decks_r3};
    for (int roll = 0; roll < DECK_ROLLS; ++roll) {
        for (int s = 1; s < EXTRA_STAGE; ++s) EXPECT_EQ(stage_deck_row(roll, s), tables[roll][s]) << roll << " " << s;
    }
    for (int e = 0; e < EXTRA_DECK_COUNT; ++e) EXPECT_EQ(extra_deck_row(e), extra_stage_decks[e]);
    // The extra stage's stage row is dealt before its extra row replaces it.
    const int* outside[] = {stage_deck_row(4, 1),  stage_deck_row(-1, 1), stage_deck_row(0, EXTRA_STAGE),
                            stage_deck_row(3, EXTRA_STAGE), stage_deck_row(0, 30), stage_deck_row(0, -1),
                            extra_deck_row(-1),    extra_deck_row(EXTRA_DECK_COUNT), extra_deck_row(30)};
    for (const int* row : outside) {
        for (int k = 0; k < DECK_SIZE; ++k) EXPECT_EQ(row[k], 0);
    }
}

TEST(Decks, RowsMayRepeatASkill)
{
    const auto copies = [](const int* row, int id) {
        int n = 0;
        for (int k = 0; k < DECK_SIZE; ++k) n += row[k] == id;
        return n;
    };
    // Roll 0 of stage 15 holds four copies of skill 15 and roll 1 holds four of skill 33, so a
    // deck may hold more copies of a skill than one.
    EXPECT_EQ(copies(stage_deck_row(0, 15), 15), 4);
    EXPECT_EQ(copies(stage_deck_row(1, 15), 33), 4);
}
