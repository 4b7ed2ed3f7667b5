// The battle screen's panel, lists and HUD: the steps of the battle frame that read the skill
// under the player's selection and show both sides. run_battle_frame calls them in its order.
#pragma once

// Head of the HUD: list frames, current_skill and the panel position, the opponent's seals lifted
// during the player's input, the card, names, turn number, clamp_life of each side, life digits
// and bars.
void draw_hud_panel();

// target_slot back to 0 unless current_skill picks an own slot (28, 40, 48).
void reset_target_slot();

// The list texts of the player's, the opponent's and the target rows.
void draw_list_rows();

// Settles effect_kind, element and planned_amount of current_skill and draws the skill panel.
void evaluate_selected_skill();

// Which click box (player, opponent, centre) the pointer is in.
void update_hover_target();

// The translucent bars over the lists.
void draw_highlight_bars();

// The two figures with their poses.
void draw_figures();
