// The stage map: icon layout, hover highlight, title letters and the hovered stage's preview.
#pragma once

// One map frame: the battle leftovers' resets, the hover test, the icons, the letters, the preview.
void run_stage_map();

// Where icon i (0..19) is placed in every map frame; icon 18 is never placed (false).
bool stage_icon_place(int icon, int* x, int* y);
