// The frame head's input step.
#pragma once

// The left button's click tests for the current scene.
void handle_frame_input();
