// Lookups over the opponent, stage and deck tables.
#include "opponents.h"

#include "deck_table.h"
#include "opponent_table.h"
#include "stage_table.h"

static bool valid_stage(int stage) { return stage >= 1 && stage <= STAGE_COUNT; }

const char* opponent_name(int index)
{
    return index >= 0 && index < OPPONENT_COUNT ? opponent_table.names[index] : "";
}

const OpponentPicture& opponent_picture_of(int stage)
{
    return opponent_table.pictures[valid_stage(stage) ? stage : 1];
}

const StageRow& stage_row(int stage) { return stage_table.stages[valid_stage(stage) ? stage : 1]; }

const char* stage_label(int stage) { return stage_row(stage).label; }

// Row 0 of every stage table is all zeros: the empty deck for values outside the tables.
const int* stage_deck_row(int roll, int stage)
{
    if (stage < 0 || stage >= DECK_ROWS) stage = 0;
    switch (roll) {
    case 0: return opponent_deck_table.stage_decks_r0[stage];
    case 1: return opponent_deck_table.stage_decks_r1[stage];
    case 2: return opponent_deck_table.stage_decks_r2[stage];
    case 3: return opponent_deck_table.stage_decks_r3[stage];
    default: return opponent_deck_table.stage_decks_r0[0];
    }
}

const int* extra_deck_row(int row)
{
    if (row < 0 || row >= DECK_ROWS) return opponent_deck_table.stage_decks_r0[0];
    return opponent_deck_table.extra_stage_decks[row];
}
