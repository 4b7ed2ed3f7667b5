// The player (index 0) and the opponents of stages 1..17, with each opponent's figure.
// Poses: idle = base + t, hit = base + 40 + t, casting = base + 20 + t, where t is the figure's
// place on its sheet; base 1 on "a.bmp", 0 on "a2.bmp". Stage 17 has tiles of its own.
// Included by opponents.cpp only.
#pragma once

#include <iterator>

#include "opponents.h"

constexpr const char* opponent_names[] = {
    /*  0 */ "アルベルト",
    /*  1 */ "エミリ",
    /*  2 */ "ゴンザレス",
    /*  3 */ "マイカ",
    /*  4 */ "オメガ",
    /*  5 */ "ナナシ",
    /*  6 */ "ギンダコ",
    /*  7 */ "ブラウン",
    /*  8 */ "ユリコ",
    /*  9 */ "クロック",
    /* 10 */ "リナ",
    /* 11 */ "ブブスカ",
    /* 12 */ "ジン",
    /* 13 */ "ヒマワリコ",
    /* 14 */ "ヨシノリ",
    /* 15 */ "モゾモゾ",
    /* 16 */ "ゴエモン",
    /* 17 */ "ヴェスカ",
};
static_assert(std::size(opponent_names) == OPPONENT_COUNT, "a name for the player and each stage's opponent");

constexpr OpponentPicture opponent_pictures[] = {
    // sheet, idle, hit, casting       t
    /*  0 */ {OPPONENT_SHEET_A, 0, 0, 0},          // the player: drawn by the battle itself
    /*  1 */ {OPPONENT_SHEET_A, 1, 41, 21},        // 0
    /*  2 */ {OPPONENT_SHEET_A, 5, 45, 25},        // 4
    /*  3 */ {OPPONENT_SHEET_A, 6, 46, 26},        // 5
    /*  4 */ {OPPONENT_SHEET_A, 7, 47, 27},        // 6
    /*  5 */ {OPPONENT_SHEET_A, 8, 48, 28},        // 7
    /*  6 */ {OPPONENT_SHEET_A, 9, 49, 29},        // 8
    /*  7 */ {OPPONENT_SHEET_A2, 0, 40, 20},       // 0
    /*  8 */ {OPPONENT_SHEET_A2, 1, 41, 21},       // 1
    /*  9 */ {OPPONENT_SHEET_A2, 2, 42, 22},       // 2
    /* 10 */ {OPPONENT_SHEET_A2, 3, 43, 23},       // 3
    /* 11 */ {OPPONENT_SHEET_A2, 4, 44, 24},       // 4
    /* 12 */ {OPPONENT_SHEET_A2, 9, 49, 29},       // 9
    /* 13 */ {OPPONENT_SHEET_A2, 6, 46, 26},       // 6
    /* 14 */ {OPPONENT_SHEET_A2, 7, 47, 27},       // 7
    /* 15 */ {OPPONENT_SHEET_A2, 8, 48, 28},       // 8
    /* 16 */ {OPPONENT_SHEET_A2, 5, 45, 25},       // 5
    /* 17 */ {OPPONENT_SHEET_A2, 59, 99, 79},      // own tiles
};
static_assert(std::size(opponent_pictures) == STAGE_COUNT + 1, "a figure for each stage");
