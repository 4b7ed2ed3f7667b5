// The element sets counted by the per-frame element counts, and each element's nullifier, by
// element 0..8. 46 (light), 62 and 64 (electric) carry an element but belong to no set.
#pragma once

#include "skills.h"

inline constexpr ElementSet element_set_table[ELEMENT_COUNT] = {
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

inline constexpr int nullifier_table[ELEMENT_COUNT] = {
    /* 0 none     */ 0,
    /* 1 physical */ 17,
    /* 2 fire     */ 18,
    /* 3 ice      */ 19,
    /* 4 electric */ 20,
    /* 5 wind     */ 21,
    /* 6 light    */ 22,
    /* 7 dark     */ 23,
    /* 8 magic    */ 63,
};
