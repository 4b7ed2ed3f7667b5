// The battle screen's furniture: the list frames, the card, names, turn number, lives and the two
// figures.
#pragma once

// Head of the HUD: list frames, current_skill and the panel position, the opponent's seals lifted
// during the player's input, the card, names, turn number, clamp_life of each side, life digits
// and bars.
void draw_hud_panel();

// The two figures with their poses.
void draw_figures();
