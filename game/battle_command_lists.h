// The command lists: both sides' slots as text rows, the target column, the bars over the lists
// and the click boxes under the pointer.
#pragma once

#include "kit.h"

// The list texts of the player's, the opponent's and the target rows.
void draw_list_rows();

// Which click box (player, opponent, centre) the pointer is in.
void update_hover_target();

// The pulsing bars over the list rows marked now: the selected slot, the changed slots of both
// sides, the opponent's choice, the targets and the swapped rows.
void draw_marked_row_bars();

// Rows of the command lists: 0 the player's, 1 the opponent's, 2 the target column, 3 the swap
// view (never drawn).
// True while the side of list row 0 or 1 cannot use the skill now (drawn brown).
bool skill_is_blocked_in_list(int skill, int row);
// The colour of entry n (1..10) of a list row; also sets text_grey to 50 or 255.
ColorValue list_entry_colour(int row, int n);
