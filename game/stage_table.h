// One row per stage 1..17: the intro label, and the preview and intro picture (the opponent's
// idle tile). The stage number is also the opponent's index and the deck row. Included by
// opponents.cpp only.
#pragma once

#include <iterator>

#include "opponents.h"

constexpr StageRow stage_rows[] = {
    // label, preview sheet, preview tile
    /*  0 */ {"", OPPONENT_SHEET_A, 0},
    /*  1 */ {"stage 01", OPPONENT_SHEET_A, 1},
    /*  2 */ {"stage 02", OPPONENT_SHEET_A, 5},
    /*  3 */ {"stage 03", OPPONENT_SHEET_A, 6},
    /*  4 */ {"stage 04", OPPONENT_SHEET_A, 7},
    /*  5 */ {"stage 05", OPPONENT_SHEET_A, 8},
    /*  6 */ {"stage 06", OPPONENT_SHEET_A, 9},
    /*  7 */ {"stage 07", OPPONENT_SHEET_A2, 0},
    /*  8 */ {"stage 08", OPPONENT_SHEET_A2, 1},
    /*  9 */ {"stage 09", OPPONENT_SHEET_A2, 2},
    /* 10 */ {"stage 10", OPPONENT_SHEET_A2, 3},
    /* 11 */ {"stage 11", OPPONENT_SHEET_A2, 4},
    /* 12 */ {"stage 12", OPPONENT_SHEET_A2, 9},
    /* 13 */ {"stage 13", OPPONENT_SHEET_A2, 6},
    /* 14 */ {"stage 14", OPPONENT_SHEET_A2, 7},
    /* 15 */ {"stage 15", OPPONENT_SHEET_A2, 8},
    /* 16 */ {"stage 16", OPPONENT_SHEET_A2, 5},
    /* 17 */ {"stage extra", OPPONENT_SHEET_A2, 59},
};
static_assert(std::size(stage_rows) == STAGE_COUNT + 1, "a row for each stage");
