// Shared between the kit's own files; the programs never include it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit.h"

namespace kit {

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;

// Pixels are 0x00RRGGBB; black (0) is the transparency key.
struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
};

// What StartLibrary read from the environment (or what kit_testing set).
struct Config {
    bool headless = false;
    std::string replay_file;
    long frames = -1;          // presents until the window counts as closed; -1: no limit
    bool seed_set = false;
    uint32_t seed = 0;
    bool local_time_set = false;
    LocalTime local_time{};
    std::string shot_dir;
    std::vector<long> shots;
    std::string frame_log;
    std::string sound_log;
};

Config& config();
bool started();
long present_count();  // presents made so far; the frame being drawn ends with this number

// The back buffer, kScreenW * kScreenH pixels.
uint32_t* back_buffer();

// Images (canvas.cpp / images.cpp).
GraphicHandle add_image(Image img);
const Image* image_of(GraphicHandle h);
void release_images();

// Writes one pixel under the current blend mode, clipped to the screen.
void blend_pixel(int x, int y, uint32_t rgb);
// Same, scaled by a coverage of 0..255 (antialiased glyph edges).
void blend_pixel_coverage(int x, int y, uint32_t rgb, int coverage);

// Text (text.cpp).
bool text_start_up();
void text_shut_down();

// Sound (sound.cpp); headless: no device, sounds still load and starts are logged.
bool sound_start_up(bool headless);
void sound_shut_down();

// The kit's own log: one line on standard error.
void log_line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Test hooks (kit_testing.h reads these).
struct DrawCall {
    std::string op;
    GraphicHandle handle;
    int x, y;
};
void record_draw(const char* op, GraphicHandle h, int x, int y);
struct SoundEvent {
    long present;
    bool start;  // false: halt
    std::string file;
    int play_type;
    int restart;
};
void record_sound(const SoundEvent& e);

}  // namespace kit
