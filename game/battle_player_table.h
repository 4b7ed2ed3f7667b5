// The player's clicks: which box, effect kind and skill start which phase, and whether the click
// itself pays the used slot's AP.
#pragma once

#include "battle_panel_state.h"
#include "battle_state.h"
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
    {HOVER_OPPONENT, EFFECT_PICK_TARGET, 48, CLICK_TARGET_CHOSEN, PHASE_PLAYER_TARGET_SKILL, true, false},
    {HOVER_OPPONENT, EFFECT_DISPEL, 59, CLICK_ALWAYS, PHASE_PLAYER_DISPEL, true, false},
    {HOVER_OPPONENT, EFFECT_SHUFFLE, 34, CLICK_ALWAYS, PHASE_PLAYER_SHUFFLE_OPPONENT, true, false},
    {HOVER_PLAYER, EFFECT_HEAL, 6, CLICK_ALWAYS, PHASE_PLAYER_HEAL, false, false},
    {HOVER_PLAYER, EFFECT_HEAL, 31, CLICK_LIFE_AHEAD, PHASE_PLAYER_HEAL, false, false},
    {HOVER_PLAYER, EFFECT_AP_UP, 7, CLICK_ALWAYS, PHASE_PLAYER_AP_UP, true, false},
    {HOVER_PLAYER, EFFECT_PICK_TARGET, 28, CLICK_TARGET_CHOSEN, PHASE_PLAYER_TARGET_SKILL, true, false},
    {HOVER_PLAYER, EFFECT_PICK_TARGET, 40, CLICK_TARGET_CHOSEN, PHASE_PLAYER_TARGET_SKILL, true, false},
    {HOVER_PLAYER, EFFECT_HEAL, 46, CLICK_ALWAYS, PHASE_PLAYER_HEAL, false, false},
    {HOVER_PLAYER, EFFECT_HEAL, 47, CLICK_ALWAYS, PHASE_PLAYER_HEAL, false, false},
    {HOVER_PLAYER, EFFECT_SHUFFLE, 34, CLICK_ALWAYS, PHASE_PLAYER_SHUFFLE_OWN, true, false},
    {HOVER_CENTRE, EFFECT_FIELD, 12, CLICK_ALWAYS, PHASE_PLAYER_FIELD, true, false},
    {HOVER_CENTRE, EFFECT_FIELD, 29, CLICK_ALWAYS, PHASE_PLAYER_FIELD, true, false},
    {HOVER_CENTRE, EFFECT_SWAP_ROW10, 35, CLICK_ALWAYS, PHASE_PLAYER_SWAP, true, true},
    {HOVER_CENTRE, EFFECT_SALVAGE, 64, CLICK_ALWAYS, PHASE_PLAYER_SALVAGE, true, true},
    {HOVER_CENTRE, EFFECT_ALL_AP_TWO, 62, CLICK_ALWAYS, PHASE_PLAYER_ALL_AP_TWO, true, true},
    {HOVER_CENTRE, EFFECT_AP_DOUBLE, 60, CLICK_ALWAYS, PHASE_PLAYER_AP_DOUBLE, true, true},
    {HOVER_CENTRE, EFFECT_MATRYOSHKA, 58, CLICK_ALWAYS, PHASE_PLAYER_MATRYOSHKA, true, true},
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
    {11, 8, false, 320, 34},
    {37, 9, false, 320, 24},
    {38, 40, false, 320, 54},
    {41, 41, true, 320, 34},
    {25, 42, true, 320, 34},
    {49, 39, true, 330, 34},
};

// The comets: a "d.bmp" tile drawn four times, fading behind the projectile. 48's tile is
// chosen by anim_phase4; the last four hold their tile still.
struct CometRow {
    int skill;
    int tile;
    bool still;  // anim_phase2 is held at 0 while it flies
};

inline constexpr CometRow comet_table[] = {
    {24, 5, false}, {51, 5, false}, {30, 2, false}, {32, 4, false}, {26, 25, false},
    {52, 25, false}, {39, 44, false}, {42, 45, false}, {43, 46, false}, {44, 47, false},
    {57, 47, true}, {45, 48, false}, {55, 36, true}, {56, 37, true}, {48, 66, true},
};
