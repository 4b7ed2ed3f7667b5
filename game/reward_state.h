// The reward lottery's record: what each row's reel shows while it spins, the skill each row won,
// and the screen's layout values. The lamps are the stage map's title-letter states.
#pragma once

constexpr int reward_rows = 5;

struct RewardScreen {
    int reel_skill[reward_rows] = {};    // 1..64 while spinning; 0 for a row beyond the count
    int reward_skill[reward_rows] = {};  // 1..64, drawn once per screen; 0 beyond the count
    // Set at the start of every reward frame.
    int reward_origin_x = 0;  // top-left of row 0's picture
    int reward_origin_y = 0;
    int reward_row_pitch = 0;  // row pitch and picture size
    int reward_name_x = 0;
    int reward_text_x = 0;
    int reward_row_text_y[reward_rows] = {};  // row r's name and first description line
};

extern RewardScreen reward;
