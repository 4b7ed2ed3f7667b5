// The player (index 0) and the opponents of stages 1..17, with each opponent's figure.
// Poses: idle = base + t, hit = base + 40 + t, casting = base + 20 + t; base 1 on "a.bmp",
// 0 on "a2.bmp". Stage 17 has tiles of its own. Included by opponents.cpp only.
#pragma once

#include "opponents.h"

constexpr OpponentTable opponent_table = {
    {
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
    },
    {
        // sheet, fixed tiles, t, idle, hit, casting
        /*  0 */ {OPPONENT_SHEET_A, false, 0, 0, 0, 0},
        /*  1 */ {OPPONENT_SHEET_A, false, 0, 1, 41, 21},
        /*  2 */ {OPPONENT_SHEET_A, false, 4, 5, 45, 25},
        /*  3 */ {OPPONENT_SHEET_A, false, 5, 6, 46, 26},
        /*  4 */ {OPPONENT_SHEET_A, false, 6, 7, 47, 27},
        /*  5 */ {OPPONENT_SHEET_A, false, 7, 8, 48, 28},
        /*  6 */ {OPPONENT_SHEET_A, false, 8, 9, 49, 29},
        /*  7 */ {OPPONENT_SHEET_A2, false, 0, 0, 40, 20},
        /*  8 */ {OPPONENT_SHEET_A2, false, 1, 1, 41, 21},
        /*  9 */ {OPPONENT_SHEET_A2, false, 2, 2, 42, 22},
        /* 10 */ {OPPONENT_SHEET_A2, false, 3, 3, 43, 23},
        /* 11 */ {OPPONENT_SHEET_A2, false, 4, 4, 44, 24},
        /* 12 */ {OPPONENT_SHEET_A2, false, 9, 9, 49, 29},
        /* 13 */ {OPPONENT_SHEET_A2, false, 6, 6, 46, 26},
        /* 14 */ {OPPONENT_SHEET_A2, false, 7, 7, 47, 27},
        /* 15 */ {OPPONENT_SHEET_A2, false, 8, 8, 48, 28},
        /* 16 */ {OPPONENT_SHEET_A2, false, 5, 5, 45, 25},
        /* 17 */ {OPPONENT_SHEET_A2, true, 0, 59, 99, 79},
    },
};
