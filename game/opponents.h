// Who the opponents are, how they look, how each stage is labelled and which decks an opponent
// can be dealt. The rows live in opponent_table.h, stage_table.h and deck_table.h.
#pragma once

constexpr int STAGE_COUNT = 17;                   // stages 1..17
constexpr int EXTRA_STAGE = STAGE_COUNT;          // the last stage deals from the extra decks
constexpr int OPPONENT_COUNT = STAGE_COUNT + 1;   // 0 is the player, s the opponent of stage s
constexpr int DECK_SIZE = 10;        // a row: the skill ids of slots 1..10
constexpr int DECK_ROLLS = 4;        // stage_decks_r0..r3
constexpr int EXTRA_DECK_COUNT = 8;  // extra_stage_decks rows 0..7

// The sheets the opponents' figures come from.
enum OpponentSheet {
    OPPONENT_SHEET_A = 0,   // "a.bmp": stages 1-6, pose base 1
    OPPONENT_SHEET_A2 = 1,  // "a2.bmp": stages 7-17, pose base 0
};

// One opponent's figure: the tiles of its three poses on its sheet, as the battle draws them.
// While blink_phase is 10 the battle's idle tile is 10 higher.
struct OpponentPicture {
    OpponentSheet sheet;
    int idle_tile;
    int hit_tile;
    int casting_tile;
};

struct StageRow {
    const char* label;          // the stage intro's label
    OpponentSheet preview_sheet;
    int preview_tile;           // the map preview and the intro picture
};

// Every table has a row for each index it is read by, checked against the counts above where the
// table is defined: a short table would read as zeros.
extern const char* const opponent_names[];            // by index 0..17
extern const OpponentPicture opponent_pictures[];     // by stage 1..17; entry 0 (the player) unused
extern const StageRow stage_rows[];                   // by stage 1..17; entry 0 unused
extern const int stage_decks_r0[][DECK_SIZE];         // by stage 1..16; row 0 the empty deck
extern const int stage_decks_r1[][DECK_SIZE];
extern const int stage_decks_r2[][DECK_SIZE];         // also the newest stage's
extern const int stage_decks_r3[][DECK_SIZE];
extern const int extra_stage_decks[][DECK_SIZE];      // rows 0..7, stage 17

// Index 0..17; out of range gives "".
const char* opponent_name(int index);
// Stage 1..17; out of range gives stage 1's.
const OpponentPicture& opponent_picture_of(int stage);
const StageRow& stage_row(int stage);
const char* stage_label(int stage);

// The ten skill ids of slots 1..10. roll 0..3 picks stage_decks_r0..r3, row is the stage;
// values outside the tables (the extra stage's too) give an empty deck.
const int* stage_deck_row(int roll, int stage);
const int* extra_deck_row(int row);
