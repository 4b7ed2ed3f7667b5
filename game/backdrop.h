// The battle's landscape: rolled at each battle set-up, painted and animated in every battle frame.
#pragma once

// Sky, night event, stars, pillars, scenery, clouds and a clear weather for a new battle.
void set_up_backdrop();

// The whole background of a battle frame, under everything else; advances what moves in it and
// the weather. Leaves the blend mode at none.
void draw_backdrop();

// A whole-field skill darkens the sky, every frame it lasts: a clear weather turns dark.
void darken_sky();

// Row 0..14 of sky_colour_table for a local time.
int sky_row_of(int hour, int minute);
