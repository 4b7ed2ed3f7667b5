// The player's clicks: which box, effect kind and skill start which phase, and whether the click
// itself pays the used slot's AP.
#pragma once

#include "battle_panel_state.h"
#include "battle_state.h"
#include "skill_ids.h"
#include "skills.h"

constexpr int ANY_ATTACK = -1;  // the row takes every skill of its kind

enum ClickCondition {
    CLICK_ALWAYS = 0,
    CLICK_TARGET_CHOSEN,  // a row of the target column is chosen
    CLICK_LIFE_AHEAD,     // the player has more life than the opponent
};

struct ClickRow {
    int box;  // HoverTarget
    EffectKind kind;
    int skill;
    ClickCondition condition;
    int phase;
    bool pays_at_click;   // the heals pay at the start of their own phase
    bool clears_amount;   // the list effects start from planned_amount 0
};

inline constexpr ClickRow click_table[] = {
    {HOVER_OPPONENT, EFFECT_ATTACK, ANY_ATTACK, CLICK_ALWAYS, PHASE_PLAYER_ATTACK, true, false},
    {HOVER_OPPONENT, EFFECT_PICK_TARGET, SKILL_OBLIVION_BULLET, CLICK_TARGET_CHOSEN, PHASE_PLAYER_TARGET_SKILL, true, false},
    {HOVER_OPPONENT, EFFECT_DISPEL, SKILL_DISPEL, CLICK_ALWAYS, PHASE_PLAYER_DISPEL, true, false},
    {HOVER_OPPONENT, EFFECT_SHUFFLE, SKILL_SHUFFLE, CLICK_ALWAYS, PHASE_PLAYER_SHUFFLE_OPPONENT, true, false},
    {HOVER_PLAYER, EFFECT_HEAL, SKILL_SUNSHINE, CLICK_ALWAYS, PHASE_PLAYER_HEAL, false, false},
    {HOVER_PLAYER, EFFECT_HEAL, SKILL_CORAL_CROWN, CLICK_LIFE_AHEAD, PHASE_PLAYER_HEAL, false, false},
    {HOVER_PLAYER, EFFECT_AP_UP, SKILL_MOONLIGHT, CLICK_ALWAYS, PHASE_PLAYER_AP_UP, true, false},
    {HOVER_PLAYER, EFFECT_PICK_TARGET, SKILL_MAGE_HEART, CLICK_TARGET_CHOSEN, PHASE_PLAYER_TARGET_SKILL, true, false},
    {HOVER_PLAYER, EFFECT_PICK_TARGET, SKILL_OBLIVION_ELIXIR, CLICK_TARGET_CHOSEN, PHASE_PLAYER_TARGET_SKILL, true, false},
    {HOVER_PLAYER, EFFECT_HEAL, SKILL_STAR_PIECE, CLICK_ALWAYS, PHASE_PLAYER_HEAL, false, false},
    {HOVER_PLAYER, EFFECT_HEAL, SKILL_SAGES_STONE, CLICK_ALWAYS, PHASE_PLAYER_HEAL, false, false},
    {HOVER_PLAYER, EFFECT_SHUFFLE, SKILL_SHUFFLE, CLICK_ALWAYS, PHASE_PLAYER_SHUFFLE_OWN, true, false},
    {HOVER_CENTRE, EFFECT_FIELD, SKILL_TEMPEST, CLICK_ALWAYS, PHASE_PLAYER_FIELD, true, false},
    {HOVER_CENTRE, EFFECT_FIELD, SKILL_INFERNO, CLICK_ALWAYS, PHASE_PLAYER_FIELD, true, false},
    {HOVER_CENTRE, EFFECT_SWAP_ROW10, SKILL_REVOLVING_LANTERN, CLICK_ALWAYS, PHASE_PLAYER_SWAP, true, true},
    {HOVER_CENTRE, EFFECT_SALVAGE, SKILL_SALVAGE, CLICK_ALWAYS, PHASE_PLAYER_SALVAGE, true, true},
    {HOVER_CENTRE, EFFECT_ALL_AP_TWO, SKILL_TWILIGHT_ORB, CLICK_ALWAYS, PHASE_PLAYER_ALL_AP_TWO, true, true},
    {HOVER_CENTRE, EFFECT_AP_DOUBLE, SKILL_SPIRIT_STONE, CLICK_ALWAYS, PHASE_PLAYER_AP_DOUBLE, true, true},
    {HOVER_CENTRE, EFFECT_MATRYOSHKA, SKILL_MATRYOSHKA, CLICK_ALWAYS, PHASE_PLAYER_MATRYOSHKA, true, true},
};

// The creature that walks along under an attack's flight, from the "d.bmp" sheet; the tile steps
// with anim_phase2 or, for the four-step ones, with anim_phase4.
struct CreatureRow {
    int skill;
    int tile;
    bool four_steps;
    int dx;  // from overlay_dx
    int dy;  // above projectile_y
};

inline constexpr CreatureRow creature_table[] = {
    {SKILL_POISON_SKULL, 8, false, 320, 34},
    {SKILL_EVIL_WORM, 9, false, 320, 24},
    {SKILL_JUDGEMENT, 40, false, 320, 54},
    {SKILL_MONSTER_FISH, 41, true, 320, 34},
    {SKILL_SALAMANDER, 42, true, 320, 34},
    {SKILL_SOUL_STEAL, 39, true, 330, 34},
};

// The trail of the skills below 20: "a.bmp" tile 60 + id + anim_phase2 + effect_tile_base.
constexpr int trail_first_tile = 60;
constexpr int trail_last_skill = 19;
constexpr int trail_lower_from = 10;  // ids from 10 on take effect_tile_base 10
