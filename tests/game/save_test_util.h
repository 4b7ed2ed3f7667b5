// Saves as the game writes them, laid out by the field places in game/save_file.h, so a test
// gives a save by its values (the ten slots, the progress, the counts of ids 0..64) and a change
// of the format is made here once. A save the game would not write is spelled out in its test.
#pragma once

#include <string>
#include <vector>

#include "save_file.h"

namespace save_test {

// The slots of a new game.
inline std::vector<int> first_slots() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}; }

// Counts for ids 0..64: n for the ids first..last, 0 for the others.
inline std::vector<int> counts(int n, int first = 0, int last = save_stock_ids - 1) {
    std::vector<int> v(save_stock_ids, 0);
    for (int i = first; i <= last && i < save_stock_ids; ++i) v[i] = n;
    return v;
}

// One value as one character: '0' + v, so 10 is ':'.
inline char save_char(int v) { return char('0' + v); }

// The 88 characters of a save. Slots and progress take two digits each; a shorter slot or count
// list leaves the rest 0.
inline std::string save_text(const std::vector<int>& slots, int progress, const std::vector<int>& stock) {
    std::string s(save_length, '0');
    for (int k = 0; k < 10 && k < int(slots.size()); ++k) {
        s[save_slots_at + save_slot_chars * k] = save_char(slots[k] / 10);
        s[save_slots_at + save_slot_chars * k + 1] = save_char(slots[k] % 10);
    }
    s[save_progress_at] = save_char(progress / 10);
    s[save_progress_at + 1] = save_char(progress % 10);
    s[save_marker_at] = ':';
    for (int i = 0; i < save_stock_ids && i < int(stock.size()); ++i) s[save_stock_at + i] = save_char(stock[i]);
    return s;
}

// The slot field alone, the first 20 characters of a save holding those slots.
inline std::string slots_text(const std::vector<int>& slots) {
    return save_text(slots, 0, {}).substr(save_slots_at, 10 * save_slot_chars);
}

}  // namespace save_test
