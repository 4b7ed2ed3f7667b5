/*
 * Holds the battle screen's one skill panel position and restores its defaults.
 */
#include "battle_panel_state.h"

SkillPanel skill_panel;

void reset_panel_state() { skill_panel = SkillPanel{}; }
