// The command-list effects of both sides.
#include "battle_list_effects.h"

void run_list_effects_first() {}
void run_list_effects_second() {}
void draw_dispel_overlays() {}
