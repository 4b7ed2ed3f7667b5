// The box list order, list position -> skill id: attacks grouped by element (physical, magic,
// fire, ice, wind, electric, light, dark), then the skills of no attack element, the nullifiers,
// and 50, 54, 61. Included by skills.cpp only.
#pragma once

#include <iterator>

#include "skills.h"

constexpr int skill_order[] = {
    /*  0     */ 0,
    /*  1-3   */ 13, 53, 27,
    /*  4-6   */ 48, 55, 56,
    /*  7-13  */ 8, 25, 29, 42, 44, 2, 57,
    /* 14-18  */ 3, 9, 14, 32, 41,
    /* 19-22  */ 24, 5, 1, 51,
    /* 23-28  */ 4, 10, 26, 30, 43, 52,
    /* 29-31  */ 15, 38, 45,
    /* 32-35  */ 11, 16, 37, 39,
    /* 36-53  */ 6, 28, 40, 46, 47, 31, 7, 34, 35, 49, 58, 59, 60, 62, 64, 12, 36, 33,
    /* 54-61  */ 17, 63, 18, 19, 20, 21, 22, 23,
    /* 62-64  */ 50, 54, 61,
};
static_assert(std::size(skill_order) == SKILL_COUNT, "a row for every skill id");
