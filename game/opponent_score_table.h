// The opponent's score of a row, for the skills whose score is a plain number: a fixed value, or
// a lower one while the player holds the nullifier that spoils the skill. The skills whose score
// depends on the battle are scored in opponent_choice.cpp (`by_state`).
#pragma once

#include <iterator>

#include "skill_ids.h"
#include "skills.h"

struct FixedScore {
    bool by_state;     // scored in code from the battle state
    int score;
    int player_holds;  // NO_SKILL, or a nullifier 17..23 / 63
    int score_then;    // the score while the player holds it
};

inline constexpr FixedScore BY_STATE = {true, 0, NO_SKILL, 0};

inline constexpr FixedScore fixed_score_table[] = {
    /*  0 */ {false, 0, NO_SKILL, 0},
    /*  1 */ BY_STATE,
    /*  2 */ BY_STATE,
    /*  3 */ BY_STATE,
    /*  4 */ BY_STATE,
    /*  5 */ BY_STATE,
    /*  6 */ BY_STATE,
    /*  7 */ BY_STATE,
    /*  8 */ BY_STATE,
    /*  9 */ {false, 7, SKILL_NULL_ICE, 1},
    /* 10 */ {false, 8, SKILL_NULL_ELECTRIC, 1},
    /* 11 */ BY_STATE,
    /* 12 */ {false, 4, NO_SKILL, 0},
    /* 13 */ {false, 10, SKILL_NULL_PHYSICAL, 2},
    /* 14 */ BY_STATE,
    /* 15 */ {false, 16, SKILL_NULL_LIGHT, 1},
    /* 16 */ BY_STATE,
    /* 17 */ {false, 0, NO_SKILL, 0},
    /* 18 */ {false, 0, NO_SKILL, 0},
    /* 19 */ {false, 0, NO_SKILL, 0},
    /* 20 */ {false, 0, NO_SKILL, 0},
    /* 21 */ {false, 0, NO_SKILL, 0},
    /* 22 */ {false, 0, NO_SKILL, 0},
    /* 23 */ {false, 0, NO_SKILL, 0},
    /* 24 */ {false, 9, SKILL_NULL_WIND, 1},
    /* 25 */ BY_STATE,
    /* 26 */ BY_STATE,
    /* 27 */ {false, 4, NO_SKILL, 0},
    /* 28 */ BY_STATE,
    /* 29 */ BY_STATE,
    /* 30 */ BY_STATE,
    /* 31 */ BY_STATE,
    /* 32 */ BY_STATE,
    /* 33 */ {false, 0, NO_SKILL, 0},
    /* 34 */ BY_STATE,
    /* 35 */ BY_STATE,
    /* 36 */ {false, 0, NO_SKILL, 0},
    /* 37 */ BY_STATE,
    /* 38 */ BY_STATE,
    /* 39 */ BY_STATE,
    /* 40 */ BY_STATE,
    /* 41 */ BY_STATE,
    /* 42 */ BY_STATE,
    /* 43 */ BY_STATE,
    /* 44 */ BY_STATE,
    /* 45 */ BY_STATE,
    /* 46 */ BY_STATE,
    /* 47 */ BY_STATE,
    /* 48 */ BY_STATE,
    /* 49 */ BY_STATE,
    /* 50 */ {false, 0, NO_SKILL, 0},
    /* 51 */ BY_STATE,
    /* 52 */ BY_STATE,
    /* 53 */ BY_STATE,
    /* 54 */ {false, 0, NO_SKILL, 0},
    /* 55 */ {false, 8, SKILL_NULL_MAGIC, 2},
    /* 56 */ {false, 8, SKILL_NULL_MAGIC, 2},
    /* 57 */ BY_STATE,
    /* 58 */ BY_STATE,
    /* 59 */ BY_STATE,
    /* 60 */ {false, 15, NO_SKILL, 0},
    /* 61 */ {false, 0, NO_SKILL, 0},
    /* 62 */ BY_STATE,
    /* 63 */ {false, 0, NO_SKILL, 0},
    /* 64 */ BY_STATE,
};
static_assert(std::size(fixed_score_table) == SKILL_COUNT, "a row for every skill id");
