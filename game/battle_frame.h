// One frame of the battle scene. Each step takes no arguments and works on the records of
// battle_state.h.
#pragma once

// Every sub-step of the battle, in its fixed order.
void run_battle_frame();
