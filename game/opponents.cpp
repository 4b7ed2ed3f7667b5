// Lookups over the opponent, stage and deck tables.
#include "opponents.h"

#include "deck_table.h"
#include "opponent_table.h"
#include "stage_table.h"

// The map's preview and the intro show the opponent's idle figure.
static constexpr bool previews_are_idle_figures()
{
    for (int s = 1; s <= STAGE_COUNT; ++s) {
        if (stage_rows[s].preview_sheet != opponent_pictures[s].sheet) return false;
        if (stage_rows[s].preview_tile != opponent_pictures[s].idle_tile) return false;
    }
    return true;
}
static_assert(previews_are_idle_figures(), "a stage's preview is its opponent's idle tile");

static bool valid_stage(int stage) { return stage >= 1 && stage <= STAGE_COUNT; }

const char* opponent_name(int index)
{
    return index >= 0 && index < OPPONENT_COUNT ? opponent_names[index] : "";
}

const OpponentPicture& opponent_picture_of(int stage) { return opponent_pictures[valid_stage(stage) ? stage : 1]; }

const StageRow& stage_row(int stage) { return stage_rows[valid_stage(stage) ? stage : 1]; }

const char* stage_label(int stage) { return stage_row(stage).label; }

// Row 0 of every stage table is all zeros: the empty deck for values outside the tables.
const int* stage_deck_row(int roll, int stage)
{
    if (stage < 0 || stage >= EXTRA_STAGE) stage = 0;
    switch (roll) {
    case 0: return stage_decks_r0[stage];
    case 1: return stage_decks_r1[stage];
    case 2: return stage_decks_r2[stage];
    case 3: return stage_decks_r3[stage];
    default: return stage_decks_r0[0];
    }
}

const int* extra_deck_row(int row)
{
    if (row < 0 || row >= EXTRA_DECK_COUNT) return stage_decks_r0[0];
    return extra_stage_decks[row];
}
