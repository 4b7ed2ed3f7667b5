// The battle's overlays.
#include "battle_overlays.h"

void draw_battle_overlays() {}
void draw_turn_caption() {}
