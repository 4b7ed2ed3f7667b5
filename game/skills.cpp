// Lookups over the skill catalogue.
#include "skills.h"

#include "kit.h"
#include "skill_element_table.h"
#include "skill_ids.h"
#include "skill_names.h"
#include "skill_order_table.h"
#include "skill_panel_text.h"
#include "skill_table.h"

// Every named id is the row of its name.
static constexpr bool same_text(const char* a, const char* b)
{
    // Compares byte by byte until a ends or the bytes differ. The result is true only when both
    // strings end at the same place. For example, "ab" against "abc" stops at a's terminator, then
    // compares 0 with 'c' and gives false.
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Used only in the static_asserts below, so a skill_table row whose name is out of step with its
// id constant stops the build.
static constexpr bool row_named(int id, const char* name) { return same_text(skill_table[id].name, name); }

// Checks that the NO_SKILL row is the nameless row of class SKILL_CLASS_NONE, the row the lookups
// fall back to.
static_assert(row_named(NO_SKILL, "") && skill_table[NO_SKILL].skill_class == SKILL_CLASS_NONE);
static_assert(row_named(SKILL_SHOCKWAVE, "衝撃波"));
static_assert(row_named(SKILL_FIREBALL, "火炎弾"));
static_assert(row_named(SKILL_BUBBLE_ATTACK, "バブルアタック"));
static_assert(row_named(SKILL_THUNDER, "サンダー"));
static_assert(row_named(SKILL_ICHIMOKUREN, "イチモクレン"));
static_assert(row_named(SKILL_SUNSHINE, "サンシャイン"));
static_assert(row_named(SKILL_MOONLIGHT, "ムーンライト"));
static_assert(row_named(SKILL_METEOR, "隕石"));
static_assert(row_named(SKILL_BLOSSOM_STORM, "花吹雪"));
static_assert(row_named(SKILL_THUNDER_DRAGON, "電龍"));
static_assert(row_named(SKILL_POISON_SKULL, "ドクドクロ"));
static_assert(row_named(SKILL_TEMPEST, "テンペスト"));
static_assert(row_named(SKILL_ROLLING_BOULDER, "ゴロンゴロン"));
static_assert(row_named(SKILL_ICEBALL, "氷結弾"));
static_assert(row_named(SKILL_SHINING, "シャイニング"));
static_assert(row_named(SKILL_DARK_MATANGO, "ダークマタンゴ"));
static_assert(row_named(SKILL_NULL_PHYSICAL, "物理無効"));
static_assert(row_named(SKILL_NULL_FIRE, "火炎無効"));
static_assert(row_named(SKILL_NULL_ICE, "氷結無効"));
static_assert(row_named(SKILL_NULL_ELECTRIC, "電撃無効"));
static_assert(row_named(SKILL_NULL_WIND, "疾風無効"));
static_assert(row_named(SKILL_NULL_LIGHT, "光無効"));
static_assert(row_named(SKILL_NULL_DARK, "暗黒無効"));
static_assert(row_named(SKILL_TORNADO, "竜巻"));
static_assert(row_named(SKILL_SALAMANDER, "サラマンダ"));
static_assert(row_named(SKILL_CATFISH, "ナマズ"));
static_assert(row_named(SKILL_STATUE_THROW, "仏像投げ"));
static_assert(row_named(SKILL_MAGE_HEART, "魔道士の心"));
static_assert(row_named(SKILL_INFERNO, "インフェルノ"));
static_assert(row_named(SKILL_LIGHTNING, "ライトニング"));
static_assert(row_named(SKILL_CORAL_CROWN, "珊瑚の王冠"));
static_assert(row_named(SKILL_BLIZZARD_SWORD, "吹雪の剣"));
static_assert(row_named(SKILL_MANA_STONE, "マナストーン"));
static_assert(row_named(SKILL_SHUFFLE, "シャッフル"));
static_assert(row_named(SKILL_REVOLVING_LANTERN, "走馬灯"));
static_assert(row_named(SKILL_TROJAN_HORSE, "トロイの木馬"));
static_assert(row_named(SKILL_EVIL_WORM, "イビル･ワーム"));
static_assert(row_named(SKILL_JUDGEMENT, "天罰"));
static_assert(row_named(SKILL_LIFE_DRAIN, "ライフドレイン"));
static_assert(row_named(SKILL_OBLIVION_ELIXIR, "忘却の秘薬"));
static_assert(row_named(SKILL_MONSTER_FISH, "怪魚"));
static_assert(row_named(SKILL_FIRE_WHEEL, "火炎車輪"));
static_assert(row_named(SKILL_THUNDER_SWORD, "雷鳴の剣"));
static_assert(row_named(SKILL_FIRE_BLAST, "ファイアブラスト"));
static_assert(row_named(SKILL_FLASH_BEAT, "フラッシュビート"));
static_assert(row_named(SKILL_STAR_PIECE, "スターピース"));
static_assert(row_named(SKILL_SAGES_STONE, "賢者の石"));
static_assert(row_named(SKILL_OBLIVION_BULLET, "忘却の弾丸"));
static_assert(row_named(SKILL_SOUL_STEAL, "奪魂"));
static_assert(row_named(SKILL_SEVEN_STARS, "七星陣"));
static_assert(row_named(SKILL_WIND_GOD_CLOTH, "風神の布"));
static_assert(row_named(SKILL_THUNDER_GOD_DRUM, "雷神の太鼓"));
static_assert(row_named(SKILL_MEGATON_HAMMER, "メガトンハンマー"));
static_assert(row_named(SKILL_SNAKE_HEART, "スネークハート"));
static_assert(row_named(SKILL_BAROQUE_STONE, "バロックストン"));
static_assert(row_named(SKILL_POISON, "ポイズン"));
static_assert(row_named(SKILL_DRAGON_BREATH, "ドラゴンブレス"));
static_assert(row_named(SKILL_MATRYOSHKA, "マトリョーシカ"));
static_assert(row_named(SKILL_DISPEL, "ディスペル"));
static_assert(row_named(SKILL_SPIRIT_STONE, "精霊石"));
static_assert(row_named(SKILL_LIFELINE, "命綱"));
static_assert(row_named(SKILL_TWILIGHT_ORB, "黄昏の宝珠"));
static_assert(row_named(SKILL_NULL_MAGIC, "魔法無効"));
static_assert(row_named(SKILL_SALVAGE, "サルベージ"));

// The reverse of skill_order: skill id to list position. It holds only zeros until
// build_skill_list_pos has run.
int skill_list_pos[SKILL_COUNT];

// These refer into element_set_table itself; no copy of the sets is made.
const ElementSet& fire_set = element_set_table[ELEMENT_FIRE];
const ElementSet& ice_set = element_set_table[ELEMENT_ICE];
const ElementSet& electric_set = element_set_table[ELEMENT_ELECTRIC];

static bool valid_id(int id) { return id >= 0 && id <= LAST_SKILL_ID; }

// Any element outside ELEMENT_PHYSICAL..ELEMENT_MAGIC, ELEMENT_NONE included, is sent to the none
// row.
static bool valid_element(int element) { return element >= ELEMENT_PHYSICAL && element <= ELEMENT_MAGIC; }

// Any id outside 0..LAST_SKILL_ID reads row 0.
const SkillDef& skill_def(int id) { return skill_table[valid_id(id) ? id : 0]; }

bool is_auto_ability(int id) { return skill_def(id).skill_class == SKILL_CLASS_AUTO; }

const ElementSet& element_members(int element)
{
    // The none row has size 0, so a bad element gives an empty set and in_element_set returns
    // false for every id.
    return element_set_table[valid_element(element) ? element : ELEMENT_NONE];
}

// A linear scan of one row, at most seven ids as the table stands.
bool in_element_set(int element, int id)
{
    const ElementSet& set = element_members(element);
    for (int i = 0; i < set.size; ++i) {
        if (set.ids[i] == id) return true;
    }
    return false;
}

// ELEMENT_NONE and out-of-range elements give NO_SKILL, which is the nullifier_table row for none.
int nullifier_of(int element) { return nullifier_table[valid_element(element) ? element : ELEMENT_NONE]; }

void build_skill_list_pos()
{
    // For each position p, the id listed at p gets the value p. For example, position 1 holds 13,
    // so skill_list_pos[13] becomes 1. An id listed twice would keep its later position.
    for (int p = 0; p < SKILL_COUNT; ++p) skill_list_pos[skill_order[p]] = p;
}

int random_skill_id() { return 1 + RandomUpTo(LAST_SKILL_ID - 1); }

// This goes through skill_def, so an out-of-range id gets row 0's projectile kind.
ProjectileKind projectile_kind(int id) { return skill_def(id).projectile; }
