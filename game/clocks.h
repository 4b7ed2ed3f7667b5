// The frame's tail: the shared animation clocks, then the local time and the mouse sample.
#pragma once

// The shared clocks, then the local time and the mouse sample for the next frame.
void advance_frame_clocks();
void step_frame_clocks();
void sample_time_and_mouse();
