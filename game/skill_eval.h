// What the described skill would do now: effect_kind, element and planned_amount of current_skill.
#pragma once

// The phases in which a side chooses or acts, whose frames judge and show the described skill:
// 0 and 11-14.
bool is_panel_phase(int phase);

// target_slot back to 0 unless current_skill picks an own slot (28, 40, 48).
void reset_target_slot();

// Settles effect_kind, element and planned_amount of current_skill and draws the skill panel.
void evaluate_selected_skill();

// The evaluation half of evaluate_selected_skill, without drawing; returns the condition's outcome
// (a PanelCondition). Does nothing (and returns PANEL_CONDITION_NONE) outside phases 0 and 11-14.
int judge_selected_skill();
