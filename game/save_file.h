// The save file "hako.txt": the ten command slots, the stage progress and the copies owned of skill
// ids 0..64, one character per value ('0' + v, ':' for 10), 88 characters without a line break.
#pragma once

// The names. Both live in the folder the game runs in; a hako.txt that is a symbolic link is
// saved through, so its new copy is made beside the link's target.
constexpr const char save_name[] = "hako.txt";
// "hako.dat" is emptied at every save and never read; only a regular file is: one that is a link
// or something else than a file is left as it was.
constexpr const char save_companion_name[] = "hako.dat";
// A save's new copy: the six X's become a random suffix, and the copy is created afresh, never an
// existing file or a link, so a leftover of a save cut off never stands in the way.
constexpr const char save_temp_pattern[] = "hako.txt.XXXXXX";
constexpr int save_temp_suffix_length = 6;
constexpr int save_temp_prefix_length = int(sizeof save_temp_pattern) - 1 - save_temp_suffix_length;

// The fields, by their first character.
constexpr int save_slots_at = 0;  // ten slots, slot 1 first, each two digits
constexpr int save_slot_chars = 2;
constexpr int save_progress_at = 20;  // two digits, 01..18
constexpr int save_progress_chars = 2;
constexpr int save_marker_at = 22;  // ':' here marks the current format
constexpr int save_stock_at = 23;   // one count per skill id 0..64
constexpr int save_stock_ids = 65;
constexpr int save_length = save_stock_at + save_stock_ids;  // 88
static_assert(save_slots_at + 10 * save_slot_chars == save_progress_at, "the slots come first");
static_assert(save_progress_at + save_progress_chars == save_marker_at, "then the progress, then the marker");
static_assert(save_marker_at + 1 == save_stock_at && save_length == 88, "then the counts, to 88");

constexpr int save_read_limit = 100;  // the loader reads this far; the rest is never looked at

// Reads "hako.txt" once at start-up. Without one (or with something there that is not a regular
// file) the progress is 0 and the slots (1..10) and the stock keep their starting values.
void load_game();
// Writes an empty "hako.dat", then "hako.txt" in full or not at all (the old one stays). A file
// root makes new there is the folder owner's.
void save_game();

// The loader's and the writer's halves on memory; count is the number of characters read.
void read_save_chars(const char* chars, int count);
void write_save_chars(char out[save_length]);
