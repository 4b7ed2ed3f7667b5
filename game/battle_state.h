// The battle's records: both sides, the running action, the deck analysis, the view rows of the
// command lists and the animation values. All static, living for the whole process.
#pragma once

constexpr int SLOT_COUNT = 10;    // command slots per side (indices 0..9)
constexpr int SLOT_ROW_LEN = 16;  // a slot row; entries 10..15 stay 0
constexpr int AP_ROW_LEN = 20;    // an AP row; entries 10..19 stay 0
constexpr int SLOT_ROW_COUNT = 6;
constexpr int AP_ROW_COUNT = 4;
constexpr int NO_SLOT = 12;       // selected_slot: nothing selected (reads as an empty slot)
constexpr int NO_CHOICE = -100;   // opponent_choice: nothing chosen

// Every value battle_phase takes.
enum BattlePhase {
    PHASE_PLAYER_INPUT = 0,
    PHASE_PLAYER_ATTACK = 1,
    PHASE_PLAYER_HEAL = 2,
    PHASE_PLAYER_AP_UP = 3,
    PHASE_PLAYER_TARGET_SKILL = 4,
    PHASE_PLAYER_FIELD = 5,
    PHASE_PLAYER_SHUFFLE_OWN = 6,
    PHASE_PLAYER_SHUFFLE_OPPONENT = 7,
    PHASE_PLAYER_SWAP = 8,
    PHASE_PLAYER_DRAIN_RETURN = 9,
    PHASE_OPPONENT_THINK = 10,
    PHASE_OPPONENT_ACT = 11,
    PHASE_OPPONENT_ACTION_END = 12,
    PHASE_OPPONENT_HEAL = 13,
    PHASE_OPPONENT_AP_UP = 14,
    PHASE_OPPONENT_SWAP = 17,
    PHASE_OPPONENT_TURN_END = 20,
    PHASE_OPPONENT_TROJAN = 21,
    PHASE_PLAYER_MANA_COUNT = 22,
    PHASE_PLAYER_MANA_HEAL = 23,
    PHASE_PLAYER_TURN_END = 30,
    PHASE_PLAYER_TROJAN = 31,
    PHASE_OPPONENT_MANA_COUNT = 32,
    PHASE_OPPONENT_MANA_HEAL = 33,
    PHASE_OPPONENT_SHUFFLE = 41,
    PHASE_OPPONENT_FIELD = 55,
    PHASE_OPPONENT_TARGET_SKILL = 56,
    PHASE_OPPONENT_DRAIN_RETURN = 58,
    PHASE_OPPONENT_SACRIFICE_HEAL = 59,
    PHASE_PLAYER_ELECTRIC_REPEAT = 60,
    PHASE_OPPONENT_ELECTRIC_REPEAT = 61,
    PHASE_PLAYER_HEAL_REPEAT = 70,
    PHASE_BATTLE_OVER = 99,
    PHASE_FIRST_MOVE_ROLL = 101,
    PHASE_PURGE_WAIT_OPPONENT = 302,
    PHASE_PURGE_WAIT_PLAYER = 303,
    PHASE_PLAYER_USABLE_CHECK = 333,
    PHASE_PLAYER_SALVAGE = 501,
    PHASE_PLAYER_ALL_AP_TWO = 502,
    PHASE_PLAYER_MATRYOSHKA = 503,
    PHASE_PLAYER_DISPEL = 504,
    PHASE_PLAYER_AP_DOUBLE = 505,
    PHASE_OPPONENT_BULLET = 598,
    PHASE_OPPONENT_SACRIFICE_BULLET = 599,
    PHASE_OPPONENT_MATRYOSHKA = 603,
    PHASE_OPPONENT_DISPEL = 604,
    PHASE_OPPONENT_ALL_AP_TWO = 605,
    PHASE_OPPONENT_AP_DOUBLE = 606,
    PHASE_OPPONENT_SALVAGE = 701,
    PHASE_OPPONENT_WAIT = 703,
    PHASE_OPPONENT_HEAL_REPEAT = 770,
    PHASE_PLAYER_WAIT = 830,
    PHASE_PLAYER_ATTACK_DONE = 888,
};

// Every value above once, in order: a phase added to the enumeration is added here too.
constexpr BattlePhase battle_phases[] = {
    PHASE_PLAYER_INPUT, PHASE_PLAYER_ATTACK, PHASE_PLAYER_HEAL, PHASE_PLAYER_AP_UP,
    PHASE_PLAYER_TARGET_SKILL, PHASE_PLAYER_FIELD, PHASE_PLAYER_SHUFFLE_OWN,
    PHASE_PLAYER_SHUFFLE_OPPONENT, PHASE_PLAYER_SWAP, PHASE_PLAYER_DRAIN_RETURN, PHASE_OPPONENT_THINK,
    PHASE_OPPONENT_ACT, PHASE_OPPONENT_ACTION_END, PHASE_OPPONENT_HEAL, PHASE_OPPONENT_AP_UP,
    PHASE_OPPONENT_SWAP, PHASE_OPPONENT_TURN_END, PHASE_OPPONENT_TROJAN, PHASE_PLAYER_MANA_COUNT,
    PHASE_PLAYER_MANA_HEAL, PHASE_PLAYER_TURN_END, PHASE_PLAYER_TROJAN, PHASE_OPPONENT_MANA_COUNT,
    PHASE_OPPONENT_MANA_HEAL, PHASE_OPPONENT_SHUFFLE, PHASE_OPPONENT_FIELD, PHASE_OPPONENT_TARGET_SKILL,
    PHASE_OPPONENT_DRAIN_RETURN, PHASE_OPPONENT_SACRIFICE_HEAL, PHASE_PLAYER_ELECTRIC_REPEAT,
    PHASE_OPPONENT_ELECTRIC_REPEAT, PHASE_PLAYER_HEAL_REPEAT, PHASE_BATTLE_OVER, PHASE_FIRST_MOVE_ROLL,
    PHASE_PURGE_WAIT_OPPONENT, PHASE_PURGE_WAIT_PLAYER, PHASE_PLAYER_USABLE_CHECK, PHASE_PLAYER_SALVAGE,
    PHASE_PLAYER_ALL_AP_TWO, PHASE_PLAYER_MATRYOSHKA, PHASE_PLAYER_DISPEL, PHASE_PLAYER_AP_DOUBLE,
    PHASE_OPPONENT_BULLET, PHASE_OPPONENT_SACRIFICE_BULLET, PHASE_OPPONENT_MATRYOSHKA,
    PHASE_OPPONENT_DISPEL, PHASE_OPPONENT_ALL_AP_TWO, PHASE_OPPONENT_AP_DOUBLE, PHASE_OPPONENT_SALVAGE,
    PHASE_OPPONENT_WAIT, PHASE_OPPONENT_HEAL_REPEAT, PHASE_PLAYER_WAIT, PHASE_PLAYER_ATTACK_DONE,
};
constexpr bool phases_in_order(int from = 1) {
    return from == int(sizeof battle_phases / sizeof *battle_phases) ||
           (battle_phases[from - 1] < battle_phases[from] && phases_in_order(from + 1));
}
static_assert(phases_in_order(), "each phase once, in the enumeration's order");

// A side's 54: armed while it attacks, counting after the other side took damage, heal at 16.
enum SnakeHeartState {
    SNAKE_IDLE = 0,
    SNAKE_ARMED = 1,
    SNAKE_COUNTING = 2,  // 2..15
    SNAKE_HEAL = 16,
};

// Set by a 45 hit that was not nullified; carried out at the head of the next battle frame.
enum ElectricPurge {
    PURGE_NONE = 0,
    PURGE_BY_PLAYER = 1,
    PURGE_BY_OPPONENT = 2,
};

// Indices of element_count.
enum ElementCountIndex {
    COUNT_FIRE = 0,
    COUNT_ELECTRIC = 1,
    COUNT_DARK = 2,
    COUNT_WIND = 3,
    COUNT_LIGHT = 4,
    COUNT_UNUSED = 5,
    COUNT_ICE = 6,
    COUNT_PHYSICAL = 7,
    COUNT_MAGIC = 8,
    ELEMENT_COUNT_LEN = 9,
};

// Rows of the slot table.
enum SlotRow {
    SLOT_ROW_PLAYER = 0,
    SLOT_ROW_OPPONENT = 1,
    SLOT_ROW_TARGET_VIEW = 2,
    SLOT_ROW_SWAP_VIEW = 3,
    SLOT_ROW_SAVED_PLAYER = 5,
};

struct Side {
    int slots[SLOT_ROW_LEN] = {};  // skill ids; [10..15] stay 0
    int ap[AP_ROW_LEN] = {};       // [10..19] stay 0
    int life = 0;
    int max_life = 0;
    int fire_sealed = 0;
    int ice_sealed = 0;
    int element_count[ELEMENT_COUNT_LEN] = {};
    int times_damaged = 0;
    int changed_marks[SLOT_COUNT] = {};  // 0, or the slot number 1..10 while marked
    int nullified_element = 0;           // Element
    int field_fire_nullified = 0;
    int snake_heart = SNAKE_IDLE;
    int has_seven_stars = 0;
    int has_lifeline = 0;
    int lifeline_falling = 0;
    int lifeline_x = 0;
    int lifeline_y = 0;
    int saved_slots[SLOT_ROW_LEN] = {};  // the player's: slots kept aside for the battle's end
};

struct BattleAction {
    int battle_phase = PHASE_PLAYER_INPUT;
    int phase_timer = 0;
    int scene_step = 0;
    int selected_slot = NO_SLOT;  // 1..10, 12 none
    int current_skill = 0;
    int effect_kind = 0;
    int element = 0;
    int planned_amount = 0;
    int hit_damage = 0;
    int field_damage_to_opponent = 0;
    int heal_popup_value = 1;
    int target_slot = 0;  // 1..10, 0 none
    int opponent_choice = NO_CHOICE;  // index 0..9, -100 none
    int opponent_acted = 0;
    int electric_purge = PURGE_NONE;
    int last_destroyed_skill = 0;
    int turn_count = 1;  // 1 until the first roll: the first battle's roll already shows the move order
    int odd_turn = 0;
    int opponent_moves_first = 0;
    int first_move_timer = 0;
    int unusable_slot_count = 0;
    int rapid_click_count = 0;
    int fire_uses = 0;
    int ice_uses = 0;
};

struct DeckAnalysis {
    // scan_holders
    int player_null_physical = 0;
    int player_null_fire = 0;
    int player_null_ice = 0;
    int player_null_electric = 0;
    int player_null_wind = 0;
    int player_null_light = 0;
    int player_null_dark = 0;
    int player_null_magic = 0;
    int opponent_null_fire = 0;
    int opponent_null_electric = 0;
    int opponent_null_wind = 0;
    int player_has_inferno = 0;
    int player_has_seven_stars_ai = 0;
    int player_ap_attack_max = 0;
    // analyse_decks
    int filled_slot_count = 0;
    int first_slot_dark = 0;
    int slot10_dark_side = 0;  // 1 player, 2 opponent, 0 neither
    int judgement_vs_dark10 = 0;
    int first_slot_fire = 0;
    int player_has_moonlight = 0;
    int player_has_tempest = 0;
    int player_has_meteor = 0;
    int player_has_lifeline_ai = 0;
    int player_meteor_count = 0;
    int opponent_has_flashbeat = 0;
    int opponent_has_bubble = 0;
    int opponent_has_salvage = 0;
    int opponent_has_trojan = 0;
    int opponent_bubble_count = 0;
    int opponent_fireblast_count = 0;
    int opponent_bubble_and_blast = 0;
    int opponent_ap_attack_count = 0;
    int player_high_ap_count = 0;
    int player_big_ap_sum = 0;
    int player_auto_count = 0;
    int unnullified_count = 0;
    int nullified_count = 0;
    int opponent_low_ap_count = 0;
    // cap_ap (read one frame late by the opponent's choice)
    int player_ap_1_2_count = 0;
    int player_ap_below_2_count = 0;
};

// The view of the command lists.
struct CommandList {
    int target_view[SLOT_ROW_LEN] = {};  // slot table row 2
    int swap_view[SLOT_ROW_LEN] = {};    // slot table row 3
    int target_bar_x = 340;
    int swap_bar_player_x = -300;
    int swap_bar_opponent_x = -300;
    int swap_row = 10;
    int opponent_target_bar_x = 0;
    int opponent_target_shown = 0;
    int target_frame_rows = 10;
    int hover_target = 0;  // HoverTarget
    int text_grey = 255;
};

// Positions, counters and values of the battle's animations, each moved by the phases that use it.
struct BattleEffects {
    // changed marks
    int changed_mark_shown = 0;
    int changed_mark_timer = 0;
    // snake-heart +1 pop-ups (the pop-ups' start values are the program's; a battle keeps them)
    int player_regen_popup_x = 0;
    int player_regen_popup_y = 0;
    int opponent_regen_popup_x = 0;
    int opponent_regen_popup_y = 0;
    // Trojan and mana-stone walks
    int trojan_figure_x = 0;
    int trojan_exit_x = 0;
    int mana_figure_x = 0;
    int mana_exit_x = 0;
    int mana_count = 0;
    int trojan_popup_x = 0;
    int trojan_popup_y = 0;
    int trojan_popup_value = 0;
    int heal_popup_x = 50;
    int heal_popup_y = 60;
    int hit_spark_x = -50;
    int hit_spark_y = 60;
    int centre_sprite_lift = 0;
    int dispel_order[SLOT_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};  // the slots a dispel searches, in order
    // the opponent's hit pose: frames shown, 1..70; 0 at rest
    int opponent_hit_pose = 0;
    // the running action's pictures: -500 in x or y hides the projectile
    int projectile_x = -500;
    int projectile_y = -500;
    int projectile2_x = -500;   // the second row of a whole-field skill
    int falling_x = 0;          // the object falling on the defender
    int falling_y = 0;
    int overlay_dx = 0;         // drift of an attack's creature picture
    int effect_angle = 0;       // whole radians, for the rotated draws
    int effect_tile_base = 0;   // 0 for skill ids below 10, 10 for 10..19
    int damage_tenth = 0;
    int heal_bubble_frames = 0;
    // number pop-ups: y -100 hides one
    int damage_popup_x = 50;    // shows hit_damage
    int damage_popup_y = 60;
    int damage_popup2_x = 50;   // shows field_damage_to_opponent
    int damage_popup2_y = 60;
    // the skill-name bubble and the swing of effect kind 11's picture
    int skill_label_x = 150;
    int skill_label_y = 150;
    int swing_angle = 0;        // whole degrees
    int swing_back = 0;         // 0 forward, 1 back
    // the dispel and matryoshka centre pictures
    int centre_sprite_variant = 0;  // 0, 1, 2
    int dispel_found = 0;
    // the sparkles of a drain, a heal bubble or a lifeline drop: each sparkle draws the next
    // one's values
    int sparkle_level = 130;  // 10..250
    int sparkle_dx = 0;       // -5..5
    int sparkle_dy = 0;
    int sparkle_coin = 0;     // 1 alpha, 0 add
};

extern Side player;
extern Side opponent;
extern BattleAction action;
extern DeckAnalysis analysis;
extern CommandList command_list;
extern BattleEffects effects;

// Row r of the slot table (0 player, 1 opponent, 2 target view, 3 swap view, 5 saved player
// slots); any other row is a row of zeros.
int* slot_row(int row);
// Row r of the AP table (0 player, 1 opponent, 2 and 3 the views' constant 9s); any other row
// reads zeros.
const int* ap_row(int row);

// The player's AP of selected_slot; no slot selected (12) reads 0.
int selected_slot_ap();

// The side holds the skill in at least one of its ten slots.
bool side_holds(const Side& side, int skill);
// Number of the side's ten slots holding the skill.
int side_count(const Side& side, int skill);
