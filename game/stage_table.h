// One row per stage 1..17: the intro label, the stage-map icon and its highlight ("c.bmp"), the
// preview and intro picture, and whether the stage deals from extra_stage_decks. The stage number
// is also the opponent's index and the deck row. Included by opponents.cpp only.
#pragma once

#include "opponents.h"

constexpr StageTable stage_table = {{
    // label, icon, highlight, preview sheet, preview tile, extra decks
    /*  0 */ {"", 0, 0, OPPONENT_SHEET_A, 0, false},
    /*  1 */ {"stage 01", 1, 31, OPPONENT_SHEET_A, 1, false},
    /*  2 */ {"stage 02", 2, 32, OPPONENT_SHEET_A, 5, false},
    /*  3 */ {"stage 03", 3, 33, OPPONENT_SHEET_A, 6, false},
    /*  4 */ {"stage 04", 4, 34, OPPONENT_SHEET_A, 7, false},
    /*  5 */ {"stage 05", 5, 35, OPPONENT_SHEET_A, 8, false},
    /*  6 */ {"stage 06", 6, 36, OPPONENT_SHEET_A, 9, false},
    /*  7 */ {"stage 07", 7, 37, OPPONENT_SHEET_A2, 0, false},
    /*  8 */ {"stage 08", 8, 38, OPPONENT_SHEET_A2, 1, false},
    /*  9 */ {"stage 09", 9, 39, OPPONENT_SHEET_A2, 2, false},
    /* 10 */ {"stage 10", 10, 40, OPPONENT_SHEET_A2, 3, false},
    /* 11 */ {"stage 11", 11, 41, OPPONENT_SHEET_A2, 4, false},
    /* 12 */ {"stage 12", 12, 42, OPPONENT_SHEET_A2, 9, false},
    /* 13 */ {"stage 13", 13, 43, OPPONENT_SHEET_A2, 6, false},
    /* 14 */ {"stage 14", 14, 44, OPPONENT_SHEET_A2, 7, false},
    /* 15 */ {"stage 15", 15, 45, OPPONENT_SHEET_A2, 8, false},
    /* 16 */ {"stage 16", 16, 46, OPPONENT_SHEET_A2, 5, false},
    /* 17 */ {"stage extra", 17, 47, OPPONENT_SHEET_A2, 59, true},
}};
