// The battle screen's own view state beside the records of battle_state.h: where the skill panel
// stands this turn, and the click boxes the pointer can be over.
#pragma once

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

// Back to the start-of-process panel.
void reset_panel_state();
