// cardbattle's start-up: the kit, the loading screen with its seven steps, the save and the first
// scene.
#pragma once

constexpr int loading_step_count = 7;

// Opens the kit, loads everything behind the loading screen and sets the first scene; -1 when the
// kit cannot start.
int start_up();
// Loading steps 1 to 7, each ending with a present.
void load_assets();
void run_loading_step(int step);  // 1..loading_step_count
