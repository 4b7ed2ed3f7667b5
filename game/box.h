// The box: the owned skills and the editor of the player's ten command slots.
#pragma once

// Opens the box after a new press on the map's box icon (clicked_icon = ICON_BOX).
void open_box();
// The box's slot column, list and exit-button tests, in every frame with the left button down.
void run_box_input();
// One box frame: the counts and every picture of the scene.
void draw_box();
// Draws the slot names, counts the free copies and undoes a change that over-uses a skill.
void update_box_slots();

// The pieces drawn by box_list.cpp, in the box frame's order.
void draw_box_panel();
void draw_box_exit_button();
void draw_box_picture();
void draw_box_card();
void draw_box_list();
void draw_box_description();
void draw_box_exit_label();

// List position p (1..64): column 0..3 and line 1..16.
inline int box_list_column(int p) { return (p - 1) / 16; }
inline int box_list_line(int p) { return p - 16 * box_list_column(p); }
