// The comets of both sides: a "d.bmp" tile (plus anim_phase2) drawn four times, fading behind the
// projectile. The last four hold anim_phase2 at 0 while they fly, so they show their own tile; 48
// shows its lit tile while anim_phase4 is not 0.
#pragma once

#include "skill_ids.h"

struct CometRow {
    int skill;
    int tile;
    bool still;  // anim_phase2 is held at 0 while it flies
};

inline constexpr CometRow comet_table[] = {
    {SKILL_TORNADO, 5, false},
    {SKILL_WIND_GOD_CLOTH, 5, false},
    {SKILL_LIGHTNING, 2, false},
    {SKILL_BLIZZARD_SWORD, 4, false},
    {SKILL_CATFISH, 25, false},
    {SKILL_THUNDER_GOD_DRUM, 25, false},
    {SKILL_LIFE_DRAIN, 44, false},
    {SKILL_FIRE_WHEEL, 45, false},
    {SKILL_THUNDER_SWORD, 46, false},
    {SKILL_FIRE_BLAST, 47, false},
    {SKILL_DRAGON_BREATH, 47, true},
    {SKILL_FLASH_BEAT, 48, false},
    {SKILL_BAROQUE_STONE, 36, true},
    {SKILL_POISON, 37, true},
    {SKILL_OBLIVION_BULLET, 66, true},
};

constexpr int comet_bullet_tile_lit = 76;  // 48's tile while anim_phase4 is not 0
