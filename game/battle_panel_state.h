// The battle screen's own view state beside the records of battle_state.h: where the skill panel
// stands this turn, and the click boxes the pointer can be over.
#pragma once

#include "battle_screen.h"
#include "kit.h"
#include "state.h"

// Which of the three 50 x 50 click boxes the pointer is strictly inside.
enum HoverTarget {
    HOVER_NONE = 0,
    HOVER_PLAYER = 1,    // (player_x, player_y)
    HOVER_OPPONENT = 2,  // (opponent_x, opponent_y)
    HOVER_CENTRE = 3,    // (centre_x, centre_y)
};

constexpr int panel_shift_player = 0;
constexpr int panel_shift_opponent = 140;

// The skill panel and its card: 152 on the player's turn, 292 on the opponent's.
struct SkillPanel {
    int panel_shift_x = panel_shift_player;
    int panel_x = panel_shift_player + panel_base_x;
};

extern SkillPanel skill_panel;

// How the described skill's activation condition came out this frame.
enum PanelCondition {
    PANEL_CONDITION_NONE = 0,  // the skill has none
    PANEL_CONDITION_MET = 1,
    PANEL_CONDITION_FAILED = 2,
    PANEL_CONDITION_UNJUDGED = 3,  // a life condition outside phases 0 and 11
};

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

// The evaluation half of evaluate_selected_skill, without drawing; returns the condition's outcome.
// Does nothing (and returns PANEL_CONDITION_NONE) outside phases 0 and 11-14.
int judge_selected_skill();
// What rows 8 and 9 of the panel show for current_skill in this phase.
PanelRow panel_value_row(int condition);
PanelRow panel_amount_row(int condition);
// Rows 0-2 (the description), 8 and 9 at panel_x.
void draw_skill_panel(int condition);

// Rows of the command lists: 0 the player's, 1 the opponent's, 2 the target column, 3 the swap
// view (never drawn).
// True while the side of list row 0 or 1 cannot use the skill now (drawn brown).
bool skill_is_blocked_in_list(int skill, int row);
// The colour of entry n (1..10) of a list row; also sets text_grey to 50 or 255.
ColorValue list_entry_colour(int row, int n);

void reset_panel_state();
