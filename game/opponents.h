// Who the opponents are, how they look, how each stage is labelled and which decks an opponent
// can be dealt. The rows live in opponent_table.h, stage_table.h and deck_table.h.
#pragma once

constexpr int OPPONENT_COUNT = 18;   // 0 is the player, s (1..17) the opponent of stage s
constexpr int STAGE_COUNT = 17;      // stages 1..17
constexpr int EXTRA_STAGE = 17;
constexpr int DECK_ROWS = 30;        // room in each deck table
constexpr int DECK_ROW_LENGTH = 30;
constexpr int DECK_SIZE = 10;        // a deal copies the first ten values of a row
constexpr int DECK_ROLLS = 4;        // stage_decks_r0..r3
constexpr int EXTRA_DECK_COUNT = 8;  // extra_stage_decks rows 0..7

// The sheets the opponents' figures come from.
enum OpponentSheet {
    OPPONENT_SHEET_A = 0,   // "a.bmp": stages 1-6, pose base 1
    OPPONENT_SHEET_A2 = 1,  // "a2.bmp": stages 7-17, pose base 0
};

// One opponent's figure. idle = base + t, hit = base + 40 + t, casting = base + 20 + t;
// while blink_phase is 10 the battle's idle tile is 10 higher.
struct OpponentPicture {
    OpponentSheet sheet;
    bool fixed_tiles;  // stage 17: its own tiles; opponent_picture is left as it was
    int offset;        // t, the opponent's opponent_picture (0 where fixed_tiles)
    int idle_tile;
    int hit_tile;
    int casting_tile;
};

struct OpponentTable {
    const char* names[OPPONENT_COUNT];
    OpponentPicture pictures[OPPONENT_COUNT];  // by stage 1..17; entry 0 (the player) unused
};

struct StageRow {
    const char* label;          // the stage intro's label
    int icon_tile;              // "c.bmp" tile of the stage-map icon
    int highlight_tile;         // "c.bmp" tile of the highlighted icon
    OpponentSheet preview_sheet;
    int preview_tile;           // the map preview and the intro picture
    bool extra_decks;           // deals a random extra_stage_decks row
};

struct StageTable {
    StageRow stages[STAGE_COUNT + 1];  // by stage 1..17; entry 0 unused
};

struct OpponentDeckTable {
    int stage_decks_r0[DECK_ROWS][DECK_ROW_LENGTH];  // rows by stage 1..16
    int stage_decks_r1[DECK_ROWS][DECK_ROW_LENGTH];
    int stage_decks_r2[DECK_ROWS][DECK_ROW_LENGTH];  // also the newest stage's
    int stage_decks_r3[DECK_ROWS][DECK_ROW_LENGTH];
    int extra_stage_decks[DECK_ROWS][DECK_ROW_LENGTH];  // rows 0..7, stage 17
};

extern const OpponentTable opponent_table;
extern const StageTable stage_table;
extern const OpponentDeckTable opponent_deck_table;

// Index 0..17; out of range gives "".
const char* opponent_name(int index);
// Stage 1..17; out of range gives stage 1's.
const OpponentPicture& opponent_picture_of(int stage);
const StageRow& stage_row(int stage);
const char* stage_label(int stage);

// The ten skill ids of slots 1..10. roll 0..3 picks stage_decks_r0..r3, row is the stage;
// values outside the tables give an empty deck.
const int* stage_deck_row(int roll, int stage);
const int* extra_deck_row(int row);
