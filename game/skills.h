// The skill vocabulary: enumerations, the SkillDef record and the lookups every battle rule,
// screen and the opponent's choice read. The rows live in skill_table.h, skill_panel_text.h,
// skill_names.h, skill_element_table.h and skill_order_table.h; nothing here changes at run
// time but skill_list_pos.
#pragma once

// Every table with a row per skill id states its size against SKILL_COUNT where it is defined.
constexpr int SKILL_COUNT = 65;       // ids 0..64; 0 is the empty slot
constexpr int LAST_SKILL_ID = SKILL_COUNT - 1;
constexpr int PANEL_LINE_COUNT = 3;   // description rows 0..2 of the battle skill panel
constexpr int ELEMENT_COUNT = 9;      // ELEMENT_NONE..ELEMENT_MAGIC

enum SkillClass {
    SKILL_CLASS_NONE = 0,     // id 0
    SKILL_CLASS_COMMAND = 1,  // has AP, activated from its slot
    SKILL_CLASS_AUTO = 2,     // acts by itself while it sits in a slot
};

enum Element {
    ELEMENT_SPECIAL = -1,  // set only by 59
    ELEMENT_NONE = 0,
    ELEMENT_PHYSICAL = 1,
    ELEMENT_FIRE = 2,
    ELEMENT_ICE = 3,
    ELEMENT_ELECTRIC = 4,
    ELEMENT_WIND = 5,
    ELEMENT_LIGHT = 6,
    ELEMENT_DARK = 7,
    ELEMENT_MAGIC = 8,
};

// What the described skill does now; -1, 0 and 19 all start nothing. 15-18 do not occur.
enum EffectKind {
    EFFECT_BLOCKED = -1,
    EFFECT_NONE = 0,
    EFFECT_ATTACK = 1,
    EFFECT_HEAL = 2,
    EFFECT_AP_UP = 3,
    EFFECT_AUTO = 4,
    EFFECT_PICK_TARGET = 5,
    EFFECT_FIELD = 6,
    EFFECT_SHUFFLE = 7,
    EFFECT_SWAP_ROW10 = 8,
    EFFECT_SALVAGE = 9,
    EFFECT_SACRIFICE_HEAL = 10,
    EFFECT_ALL_AP_TWO = 11,
    EFFECT_MATRYOSHKA = 12,
    EFFECT_DISPEL = 13,
    EFFECT_AP_DOUBLE = 14,
    EFFECT_SEALED = 19,
    EFFECT_SACRIFICE_BULLET = 20,
};

// How the panel computes planned_amount.
enum AmountRule {
    AMOUNT_NONE = 0,               // planned_amount left unchanged
    AMOUNT_ZERO,
    AMOUNT_FIXED,                  // amount_n
    AMOUNT_RANDOM,                 // amount_low..amount_high: RandomUpTo(high - low) + low
    AMOUNT_USED_SLOT_AP,
    AMOUNT_FIRE_USES_PLUS_7,
    AMOUNT_TWICE_ICE_USES,
    AMOUNT_TURN_COUNT,
    AMOUNT_FIFTH_OF_TARGET_LIFE,
    AMOUNT_TIMES_HIT,
    AMOUNT_OWN_COUNT,              // amount_n x the acting side's count of amount_set
    AMOUNT_TARGET_COUNT,           // amount_n x the other side's count of amount_set
    AMOUNT_RAPID_CLICKS,
};

enum ActivationCondition {
    CONDITION_NONE = 0,
    CONDITION_LIFE_ABOVE,   // 31
    CONDITION_LIFE_BELOW,   // 32, 43
    CONDITION_ODD_TURN,     // 51
    CONDITION_EVEN_TURN,    // 52
};

enum ProjectileKind {
    PROJECTILE_SPINNING = 0,
    PROJECTILE_STRAIGHT = 1,  // 10: flies without spinning
    PROJECTILE_FALLING = 2,   // 8: falls from above onto the target
};

struct SkillDef {
    const char* name;                 // "" for id 0
    SkillClass skill_class;
    Element element;
    bool keeps_element;               // 17-23, 58, 63: the panel leaves `element` as it was
    EffectKind player_turn_kind;      // before conditions and seals
    EffectKind opponent_turn_kind;
    AmountRule amount_rule;
    int amount_n;                     // AMOUNT_FIXED constant, or the count multiplier
    int amount_low, amount_high;      // AMOUNT_RANDOM range
    Element amount_set;               // AMOUNT_OWN_COUNT / AMOUNT_TARGET_COUNT: the counted set
    ActivationCondition condition;
    ProjectileKind projectile;
    const char* const* panel_lines;   // PANEL_LINE_COUNT lines; "" draws nothing
};

// The members of one element set, as counted by the per-frame element counts.
struct ElementSet {
    int size;
    int ids[8];
};

// Row `id` of the catalogue; ids outside 0..64 give row 0, the empty slot.
const SkillDef& skill_def(int id);

bool is_auto_ability(int id);

// Element 1..8; any other value gives an empty set.
const ElementSet& element_members(int element);
bool in_element_set(int element, int id);
extern const ElementSet& fire_set;
extern const ElementSet& ice_set;
extern const ElementSet& electric_set;

// The nullifying auto ability of element 1..8 (17-23, 63); 0 for anything else (49's element 0).
int nullifier_of(int element);

// Box list order: position p -> skill id (position 0 holds 0).
extern const int skill_order[];
// Its inverse, skill id -> list position; filled by build_skill_list_pos() at start-up.
extern int skill_list_pos[SKILL_COUNT];
void build_skill_list_pos();

// Names as the skill label bubble (1..64) and 64's salvage row (0..64) spell them.
extern const char* const label_name_list[];
extern const char* const salvage_name_list[];

// The panel's row-9 tag of an auto ability (half-width middle dot, unlike 58's and 59's lines).
extern const char* const auto_ability_tag;

// A skill id 1..LAST_SKILL_ID at random, from one RandomUpTo draw: the reward reels, the rewards
// and 55's petrified slot.
int random_skill_id();

// Flight of an attack's projectile; ids outside 0..64 spin.
ProjectileKind projectile_kind(int id);
