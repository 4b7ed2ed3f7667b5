// The skill panel's texts: the description lines on rows 0-2 and the rows 8 and 9.
#pragma once

// One piece of a panel row: a text, or a number drawn with "%d", at panel_x + dx.
struct PanelPiece {
    int dx = 0;
    const char* text = nullptr;  // nullptr: the piece is the number
    int number = 0;
};

struct PanelRow {
    int count = 0;
    PanelPiece pieces[2];
};

// What rows 8 and 9 of the panel show for current_skill in this phase; condition is the
// PanelCondition of judge_selected_skill.
PanelRow panel_value_row(int condition);
PanelRow panel_amount_row(int condition);
// Rows 0-2 (the description), 8 and 9 at panel_x.
void draw_skill_panel(int condition);
