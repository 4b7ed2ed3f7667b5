// The box's record: the copies owned of every skill id, kept for the whole process and saved, and
// the command-slot editor's selection and its over-use bookkeeping.
#pragma once

#include "skills.h"

constexpr int box_skill_ids = SKILL_COUNT + 1;  // ids 0..64 and one past the last, never owned
constexpr int starting_skill_last = 10;  // a new player owns one copy of each of ids 0..10
constexpr int box_slot_count = 10;

struct Box {
    int skill_stock[box_skill_ids] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int skill_free[box_skill_ids] = {};  // copies not placed, as the last box frame counted; < 0 over-use
    int new_mark[box_skill_ids] = {};  // k while skill k was won in the latest lottery
    int box_sel_slot = 1;        // 1..10, the slot being edited
    int box_sel_row = 0;         // list position 0..64 of the selected entry; 0 the empty entry
    int box_last_valid_row = 0;  // last entry placed by a list click; kept across visits
    int box_click_lock = 0;      // 1 from the opening until the button is released
    int deck_overuse = 0;        // the last box frame found a skill placed more often than owned
    int last_valid_slots[box_slot_count] = {};  // the slots of the last box frame without over-use
    int skill_box_x[box_skill_ids] = {};  // where each entry's name is drawn
    int skill_box_y[box_skill_ids] = {};
};

extern Box box;
