// The element sets counted by the per-frame element counts, and each element's nullifier, by
// element 0..8. 46 (light), 62 and 64 (electric) carry an element but belong to no set.
#pragma once

#include <iterator>

#include "skill_ids.h"
#include "skills.h"

inline constexpr ElementSet element_set_table[] = {
    /* 0 none     */ {0, {}},
    /* 1 physical */ {3, {13, 27, 53}},
    /* 2 fire     */ {7, {2, 8, 25, 29, 42, 44, 57}},
    /* 3 ice      */ {5, {3, 9, 14, 32, 41}},
    /* 4 electric */ {6, {4, 10, 26, 30, 43, 52}},
    /* 5 wind     */ {4, {1, 5, 24, 51}},
    /* 6 light    */ {3, {15, 38, 45}},
    /* 7 dark     */ {4, {11, 16, 37, 39}},
    /* 8 magic    */ {3, {48, 55, 56}},
};
static_assert(std::size(element_set_table) == ELEMENT_COUNT, "a row for every element");

inline constexpr int nullifier_table[] = {
    /* 0 none     */ NO_SKILL,
    /* 1 physical */ SKILL_NULL_PHYSICAL,
    /* 2 fire     */ SKILL_NULL_FIRE,
    /* 3 ice      */ SKILL_NULL_ICE,
    /* 4 electric */ SKILL_NULL_ELECTRIC,
    /* 5 wind     */ SKILL_NULL_WIND,
    /* 6 light    */ SKILL_NULL_LIGHT,
    /* 7 dark     */ SKILL_NULL_DARK,
    /* 8 magic    */ SKILL_NULL_MAGIC,
};
static_assert(std::size(nullifier_table) == ELEMENT_COUNT, "a row for every element");
