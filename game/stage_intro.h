// The title card between the click on a stage and the battle: 81 frames, then the battle scene.
#pragma once

constexpr int intro_caption_length = 26;

// One intro frame; runs while the scene is the stage intro.
void run_stage_intro();

// Characters of the caption shown at caption step k.
int caption_length_at(int step);
