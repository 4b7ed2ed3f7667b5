// The save file "hako.txt": the ten command slots, the stage progress and the copies owned of skill
// ids 0..64, one character per value ('0' + v, ':' for 10), 88 characters without a line break.
#pragma once

constexpr int save_length = 88;
constexpr int save_read_limit = 100;  // the loader reads this far; the rest is never looked at
constexpr int save_stock_ids = 65;    // ids 0..64 are kept
constexpr int save_marker_at = 22;    // ':' here marks the current format
constexpr int save_stock_at = 23;

// Reads "hako.txt" once at start-up. Without one the progress is 0 and the slots (1..10) and the
// stock keep their starting values.
void load_game();
// Writes "hako.txt" in full or not at all (the old one stays), and an empty "hako.dat".
void save_game();

// The loader's and the writer's halves on memory; count is the number of characters read.
void read_save_chars(const char* chars, int count);
void write_save_chars(char out[save_length]);
