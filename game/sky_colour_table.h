// The sky by the local time: rows from midnight on, split at the half hour from 16:00 to 17:59.
#pragma once

struct SkyRow {
    int from_minute;  // first minute of the day the row covers
    int red;
    int green;        // plus the set-up's random 0..10 where takes_random
    int blue;
    int base_alpha;   // before the set-up's random 0..15
    bool takes_random;
};

constexpr int sky_row_count = 15;

constexpr SkyRow sky_colour_table[sky_row_count] = {
    {0 * 60, 20, 22, 25, 70, true},
    {5 * 60, 60, 80, 110, 60, true},
    {6 * 60, 220, 220, 250, 40, true},
    {7 * 60, 200, 210, 250, 30, true},
    {8 * 60, 180, 200, 250, 25, true},
    {9 * 60, 160, 190, 250, 15, true},
    {10 * 60, 140, 180, 250, 10, false},
    {12 * 60, 120, 170, 250, 0, true},
    {14 * 60, 150, 170, 220, 10, true},
    {16 * 60, 170, 170, 190, 20, true},
    {16 * 60 + 30, 190, 170, 170, 30, true},
    {17 * 60, 210, 170, 110, 30, true},
    {17 * 60 + 30, 120, 170, 160, 40, true},
    {18 * 60, 60, 70, 80, 50, true},
    {19 * 60, 30, 40, 50, 60, true},
};
