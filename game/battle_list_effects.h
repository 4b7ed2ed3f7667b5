// The command-list effects of both sides: shuffles, the slot-10 swap, salvage, dispel, matryoshka and the AP changes.
#pragma once

void run_list_effects_first();
void run_list_effects_second();
void draw_dispel_overlays();
