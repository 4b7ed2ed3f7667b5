// The layer that explains the battle: centre pictures, sparks, glows, shields, pop-ups, prompts and the turn caption.
#pragma once

void draw_battle_overlays();
void draw_turn_caption();
