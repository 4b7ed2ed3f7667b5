// The benchmark's frames: recorded from the game driven by a replay, or built to the same plan.
#pragma once

#include <string>
#include <vector>

#include "kit_internal.h"

struct BenchFrame {
    std::string name;
    kit::TracedFrame frame;
    bool recorded;  // false: built here, no hash from the game to check against
};

// Runs the game headless in this process (the working folder must hold the assets), records the
// stage map, a battle frame in the player's input, the box and a rainy battle frame, builds the
// busiest attack frame and the lottery, and leaves the kit running with the game's pictures
// loaded. Exits the process with a message when the game does not reach a frame.
std::vector<BenchFrame> record_frames(const std::string& source_dir);

// Draws the frame's calls into the back buffer through the kit's calls.
void replay(const kit::TracedFrame& f);

// Draws the frame's calls with SDL's software renderer into a 640 x 480 surface (sdl_compare.cpp);
// what it cannot draw as the canvas does is listed once on standard error.
struct SdlCanvas;
SdlCanvas* sdl_canvas_for(const kit::TracedFrame& f);
void sdl_replay(SdlCanvas* c, const kit::TracedFrame& f);
// Pixels that differ from the kit's back buffer after both drew the same frame.
long sdl_differences(SdlCanvas* c);
