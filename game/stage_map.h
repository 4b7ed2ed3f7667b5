// The stage map: icon layout, hover highlight, title letters and the hovered stage's preview.
#pragma once

// One map frame: the battle leftovers' resets, the hover test, the icons, the letters, the preview.
void run_stage_map();

// Where icon i (0..19) is placed in every map frame; icon 18 is never placed (false).
bool stage_icon_place(int icon, int* x, int* y);

// The icon tiles of "c.bmp" are square.
constexpr int stage_icon_size = 64;
// Whether (x, y) lies strictly inside icon i (0..19) as the last map frame laid it out; the hover
// and the frame head's click test both ask this.
bool on_stage_icon(int icon, int x, int y);
