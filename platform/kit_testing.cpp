// In-process test hooks: a headless kit started without the environment.
#include "kit_testing.h"

#include <cstdlib>

#include "kit_internal.h"

namespace {

// Ends any kit still running, then starts a headless one with a fixed seed and local time. The
// sound list is cleared first, so a test sees only its own starts, and draws are recorded only if
// the start returned 0.
int start(uint32_t seed, LocalTime local_time, bool audio_device) {
    if (kit::started()) EndLibrary();
    kit::Config c;
    c.headless = true;
    c.audio_device = audio_device;
    c.seed_set = true;
    c.seed = seed;
    c.local_time_set = true;
    c.local_time = local_time;
    kit::recorded_sounds().clear();
    int r = kit::start_with(c);
    kit::set_draw_recording(r == 0);
    return r;
}

}  // namespace

int KitTestStart(uint32_t seed, LocalTime local_time) { return start(seed, local_time, false); }

int KitTestStartOnDiskAudio(const char* raw_file, uint32_t seed) {
    // SDL reads the driver and its file when audio starts; after that they may go.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw_file, 1);
    const int r = start(seed, {2026, 1, 1, 12, 0, 0}, true);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    return r;
}

void KitTestEnd() {
    if (kit::started()) EndLibrary();
    // Recording goes off even when no kit was running, so a later test does not inherit it.
    kit::set_draw_recording(false);
}

void KitTestSetInput(int x, int y, int buttons, std::initializer_list<int> keys) {
    // input_set takes a pointer and a count, so the keys are copied into a vector first.
    std::vector<int> k(keys);
    kit::input_set(x, y, buttons, k.data(), (int)k.size());
}

void KitTestSetLocalTime(LocalTime t) {
    // Writes the same two config fields that start fills for a fresh kit.
    kit::config().local_time_set = true;
    kit::config().local_time = t;
}

void KitTestCloseWindow() { kit::set_test_closed(true); }

uint32_t KitTestPixel(int x, int y) {
    // A position off the screen reads as 0, the same as a black pixel.
    if (x < 0 || y < 0 || x >= kit::kScreenW || y >= kit::kScreenH) return 0;
    return kit::back_buffer()[y * kit::kScreenW + x];
}

uint64_t KitTestBufferHash() { return kit::buffer_hash(kit::back_buffer(), kit::kScreenW * kit::kScreenH); }

long KitTestPresentCount() { return kit::present_count(); }

bool KitTestWritePng(const char* path) {
    return kit::write_png(path, kit::back_buffer(), kit::kScreenW, kit::kScreenH);
}

GraphicHandle KitTestMakeImage(int w, int h, const uint32_t* px) {
    // A size of zero or less, or no pixels, gives -1, as a failed load does.
    if (w <= 0 || h <= 0 || !px) return -1;
    kit::Image img;
    img.w = w;
    img.h = h;
    img.px.resize((size_t)w * h);
    // The top byte is masked off to keep pixels 0x00RRGGBB: 0xFF123456 becomes 0x123456, and
    // 0xFF000000 becomes 0, the black transparency key.
    for (size_t i = 0; i < img.px.size(); ++i) img.px[i] = px[i] & 0xFFFFFF;
    return kit::add_image(std::move(img));
}

std::vector<KitSoundEvent> KitTestSounds() {
    std::vector<KitSoundEvent> out;
    for (const kit::SoundEvent& e : kit::recorded_sounds())
        out.push_back({e.present, e.start, e.file, e.play_type, e.restart});
    return out;
}

void KitTestClearSounds() { kit::recorded_sounds().clear(); }

std::vector<KitDrawCall> KitTestDrawCalls() {
    std::vector<KitDrawCall> out;
    // Each op's string literal is copied into a std::string.
    for (const kit::DrawCall& d : kit::recorded_draws()) out.push_back({d.op, d.handle, d.x, d.y});
    return out;
}

void KitTestClearDrawCalls() { kit::recorded_draws().clear(); }
