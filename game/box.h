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
