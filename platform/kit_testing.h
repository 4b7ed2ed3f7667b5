// In-process tests: run the kit headless, script the input, read back what was drawn and played.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "kit.h"

struct KitSoundEvent {
    long present;   // the present number of the frame that started or halted it
    bool start;     // false: a halt
    std::string file;
    int play_type;
    int restart;
};

struct KitDrawCall {
    std::string op;  // "DrawImage", "DrawImageRotated", ...
    GraphicHandle handle;
    int x, y;
};

// Starts the kit headless (no window, no audio device) with a fixed seed and local time.
// Ends a kit left running by an earlier test first. Returns StartLibrary's result.
int KitTestStart(uint32_t seed = 1, LocalTime local_time = {2026, 1, 1, 12, 0, 0});
void KitTestEnd();
// As KitTestStart, but sounds play on SDL's disk driver, which mixes in real time into raw_file.
int KitTestStartOnDiskAudio(const char* raw_file, uint32_t seed = 1);

// The input the kit reports from now on, until the next call.
void KitTestSetInput(int x, int y, int buttons, std::initializer_list<int> keys = {});
void KitTestSetLocalTime(LocalTime t);
// Makes ProcessMessage report a closed window.
void KitTestCloseWindow();

uint32_t KitTestPixel(int x, int y);  // 0x00RRGGBB of the back buffer
uint64_t KitTestBufferHash();         // FNV-1a over the back buffer, as the frame log writes it
long KitTestPresentCount();
bool KitTestWritePng(const char* path);

// A picture made from pixels (0x00RRGGBB, row by row), as if loaded from a file.
GraphicHandle KitTestMakeImage(int w, int h, const uint32_t* px);

std::vector<KitSoundEvent> KitTestSounds();
void KitTestClearSounds();
std::vector<KitDrawCall> KitTestDrawCalls();
void KitTestClearDrawCalls();
