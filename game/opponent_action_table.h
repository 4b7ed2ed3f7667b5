// The opponent's action tables: which phase each effect kind of the chosen row starts, and the
// pictures of its attacks in flight.
#pragma once

#include "battle_state.h"
#include "skill_ids.h"
#include "skills.h"

// Effect kind of the chosen row -> the phase it starts, and whether the row pays its AP now (the
// others pay at the hit, at the start of their phase or on arrival). An attack stays in phase 11.
struct OpponentDispatchRow {
    int effect_kind;
    int phase;
    bool pays_now;
};

constexpr OpponentDispatchRow opponent_dispatch_table[] = {
    {EFFECT_HEAL, PHASE_OPPONENT_HEAL, false},
    {EFFECT_AP_UP, PHASE_OPPONENT_AP_UP, false},
    {EFFECT_SWAP_ROW10, PHASE_OPPONENT_SWAP, false},
    {EFFECT_SHUFFLE, PHASE_OPPONENT_SHUFFLE, false},
    {EFFECT_FIELD, PHASE_OPPONENT_FIELD, true},
    {EFFECT_PICK_TARGET, PHASE_OPPONENT_TARGET_SKILL, false},
    {EFFECT_SALVAGE, PHASE_OPPONENT_SALVAGE, true},
    {EFFECT_SACRIFICE_HEAL, PHASE_OPPONENT_SACRIFICE_HEAL, false},
    {EFFECT_SACRIFICE_BULLET, PHASE_OPPONENT_SACRIFICE_BULLET, false},
    {EFFECT_ALL_AP_TWO, PHASE_OPPONENT_ALL_AP_TWO, true},
    {EFFECT_MATRYOSHKA, PHASE_OPPONENT_MATRYOSHKA, true},
    {EFFECT_DISPEL, PHASE_OPPONENT_DISPEL, true},
    {EFFECT_AP_DOUBLE, PHASE_OPPONENT_AP_DOUBLE, true},
};

// Which step clock a picture adds to its tile.
enum OpponentPictureClock {
    PICTURE_CLOCK_NONE = 0,
    PICTURE_CLOCK_PHASE2 = 2,  // anim_phase2: 0 / 10
    PICTURE_CLOCK_PHASE4 = 4,  // anim_phase4: 0, 10, 20, 30
};

// The creature that rides an attack ("d.bmp"), drawn at x overlay_dx + 170.
struct OpponentCreaturePicture {
    int skill;
    int tile;
    int clock;
    int dy;         // below projectile_y
    bool mirrored;  // faces the player
};

constexpr OpponentCreaturePicture opponent_creature_pictures[] = {
    {SKILL_POISON_SKULL, 8, PICTURE_CLOCK_PHASE2, -34, true},
    {SKILL_EVIL_WORM, 9, PICTURE_CLOCK_PHASE2, -24, true},
    {SKILL_JUDGEMENT, 40, PICTURE_CLOCK_PHASE2, -54, true},
    {SKILL_MONSTER_FISH, 41, PICTURE_CLOCK_PHASE4, -34, true},
    {SKILL_SALAMANDER, 42, PICTURE_CLOCK_PHASE4, -34, true},
    {SKILL_SOUL_STEAL, 79, PICTURE_CLOCK_PHASE4, -34, false},
};

constexpr int opponent_creature_x = 170;

// The object that falls on the player ("d.bmp").
struct OpponentFallingPicture {
    int skill;
    int tile;
};

constexpr OpponentFallingPicture opponent_falling_pictures[] = {
    {SKILL_METEOR, 23},
    {SKILL_MEGATON_HAMMER, 67},
};

// The comet's four copies trailing to the right: offset, additive level, scale.
struct OpponentCometCopy {
    int dx;
    int level;
    double scale;
};

constexpr OpponentCometCopy opponent_comet_copies[] = {
    {0, 240, 1.0},
    {40, 120, 1.0},
    {80, 60, 0.5},
    {120, 30, 0.5},
};

// The trail of the skills below 20: "a.bmp" tile 60 + id + anim_phase2 + effect_tile_base,
// copies 25 px apart up to opponent_x + 25.
constexpr int opponent_trail_first_tile = 60;
constexpr int opponent_trail_last_skill = 19;
constexpr int opponent_trail_lower_from = 10;  // ids from 10 on take effect_tile_base 10
constexpr int opponent_trail_pitch = 25;
constexpr int opponent_trail_dy = 25;
