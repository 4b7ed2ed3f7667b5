// What the box shows beside the slot column: the list, the card picture, the description, the
// panel behind the list and the exit button.
#pragma once

#include "skills.h"

// The list holds every skill but the empty slot, column by column.
constexpr int box_list_columns = 4;
constexpr int box_list_lines = 16;  // entries per column
static_assert(box_list_columns * box_list_lines == LAST_SKILL_ID, "a list place for every skill");

// The pieces in the box frame's order.
void draw_box_panel();
void draw_box_exit_button();
void draw_box_picture();
void draw_box_card();
void draw_box_list();
void draw_box_description();
void draw_box_exit_label();

// List position p (1..64): column 0..3 and line 1..16.
inline int box_list_column(int p) { return (p - 1) / box_list_lines; }
inline int box_list_line(int p) { return p - box_list_lines * box_list_column(p); }
