// The box's record: the copies owned of every skill id, kept for the whole process and saved.
#pragma once

constexpr int box_skill_ids = 66;  // ids 0..65; 65 is never owned
constexpr int starting_skill_last = 10;  // a new player owns one copy of each of ids 0..10

struct Box {
    int skill_stock[box_skill_ids] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int new_mark[box_skill_ids] = {};  // k while skill k was won in the latest lottery
};

extern Box box;
