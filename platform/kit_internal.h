// Shared between the kit's own files; the programs never include it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "kit.h"

// The start tunes glibc's heap (core.cpp). Not elsewhere, and not under a sanitizer that brings
// its own allocator, where glibc's settings mean nothing.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KIT_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KIT_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__GLIBC__) && !defined(KIT_OWN_ALLOCATOR)
#include <malloc.h>
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD) && defined(M_ARENA_MAX)
#define KIT_HEAP_TUNING 1
#endif
#endif
#ifndef KIT_HEAP_TUNING
#define KIT_HEAP_TUNING 0
#endif

namespace kit {

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;

// Pixels are 0x00RRGGBB; black (0) is the transparency key.
struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    // The box of its non-black pixels, [ink_x0, ink_x1) x [ink_y0, ink_y1), set by add_image;
    // draws that leave black pixels alone skip what lies outside it. Empty when all is black.
    int ink_x0 = 0, ink_y0 = 0, ink_x1 = 0, ink_y1 = 0;
};

// What StartLibrary read from the environment (or what kit_testing set).
struct Config {
    bool headless = false;
    bool audio_device = false;  // in-process tests: headless, but sound on SDL's audio driver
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

// Rows of blends under mode m at level p (1..255): out[i] = blend(out[i], src[i]) for n pixels
// of each of rows rows, each next row out_step and src_step pixels on; with key a black source
// pixel leaves out[i] as it is. The canvas has plain rows on every processor; on x86-64
// blend_rows.h builds these two as well, and the canvas uses the fastest the processor has.
#if defined(__x86_64__)
void blend_rows_base(int m, bool key, uint32_t* out, int out_step, const uint32_t* src, int src_step, int n,
                     int rows, int p);
void blend_rows_avx2(int m, bool key, uint32_t* out, int out_step, const uint32_t* src, int src_step, int n,
                     int rows, int p);

// A turned draw's source pixels along a screen row, out[i] at (u + i du, v + i dv) in 32.32
// fixed point, all inside the w-wide picture; with AVX2's gather.
void gather_row_avx2(uint32_t* out, const uint32_t* src, int w, long long u, long long v, long long du,
                     long long dv, int n, bool mirror);
#endif

// The rows the canvas blends with: plain C++, the base SIMD set (SSE2 on x86-64) or AVX2 (with
// its gather for turned draws). All give the same pixels.
enum RowKind { ROWS_PLAIN, ROWS_BASE, ROWS_AVX2 };
RowKind row_kind();  // at start, the fastest the processor has
// Tests: the rows to use, or the next kind down where the processor lacks them; returns the
// kind now in use.
RowKind set_row_kind(RowKind want);

// Writes one pixel under the current blend mode, clipped to the screen.
void blend_pixel(int x, int y, uint32_t rgb);
// Same, scaled by a coverage of 0..255 (antialiased glyph edges).
void blend_pixel_coverage(int x, int y, uint32_t rgb, int coverage);
// blend_pixel_coverage for the n pixels from (x, y) rightwards, coverage[i] for pixel i.
void blend_coverage_span(int x, int y, uint32_t rgb, const uint8_t* coverage, int n);

// Text (text.cpp).
bool text_start_up();
void text_shut_down();

// Sound (sound.cpp); headless: no device, sounds still load and starts are logged.
bool sound_start_up(bool headless);
void sound_shut_down();
// LoadSoundFile on bytes already read, under a name for the log.
SoundHandle load_sound_bytes(const char* name, std::vector<uint8_t> bytes, int buffers);
// Frees a sound; its handle does nothing from then on.
void release_sound(SoundHandle h);

// The kit's own log: one line on standard error.
void log_line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// A picture or sound file that is not in the current folder. The first names the folder; the
// others are gathered into one line, logged at a present once loading has stopped, or at the end.
void log_missing_file(const char* kind, const char* file);
void flush_missing_files(bool at_end);
void reset_missing_files();

// Test hooks (kit_testing.h reads these).
struct DrawCall {
    const char* op;  // a string literal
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

// ---- Between the kit's own files (core, window, headless, input, clock, images). ----

// A place the frames go: an SDL window or nowhere.
struct Backend {
    bool (*start)(const char* title, bool windowed);
    void (*stop)();
    void (*present)(const uint32_t* px);  // shows the picture, pumps events, paces
    void (*pump)();                       // reads pending events into the input state
    void (*wait_while_inactive)();        // returns at once, or once active again or closed
    bool (*closed)();
    void (*set_cursor_visible)(bool visible);
    void (*set_title)(const char* title);
};
const Backend& window_backend();
const Backend& headless_backend();
const Backend* active_backend();  // null while the kit is not running
// The window's letterbox: where the 640 x 480 picture lies in a window of w x h, and a window
// position (in the same units) as a screen pixel.
void letterbox_rect(int w, int h, int* x, int* y, int* rw, int* rh);
void window_to_screen(int win_w, int win_h, int wx, int wy, int* x, int* y);

// A close asked for by SIGTERM, SIGINT or SIGHUP (core.cpp); both backends end their waits on it.
bool close_requested();
// Tests: how long after the first signal another is still the same request (1000 ms).
void set_signals_together_ms(int ms);
// Tells SDL to leave the signals alone, before it first starts (window.cpp).
void leave_signals_to_the_kit();

// Starts the kit with this configuration (StartLibrary reads it from the environment).
int start_with(const Config& c);
void set_test_closed(bool closed);  // KitTestCloseWindow
// The one-copy lock for this title: a descriptor to close at the end, -1 if another copy holds
// it, -2 if no lock file could be made (the kit then runs unlocked).
int lock_title(const std::string& title);
void set_draw_recording(bool on);   // in-process tests only: draws and sounds are listed
bool draw_recording();

// Input (input.cpp). The device side writes these; replays and tests override them.
struct ReplayEntry {
    long frame = 0;
    bool quit = false;
    int x = 0, y = 0, buttons = 0;
    std::vector<int> keys;
};
// Parses a replay file's text; bad lines are skipped and counted in *bad (may be null).
std::vector<ReplayEntry> parse_replay(const std::string& text, int* bad);
void input_reset();
bool input_load_replay(const std::string& file);
bool input_from_devices();        // false while a replay or a test drives the input
void input_on_present(long presents);  // applies the replay lines due after that many presents
bool replay_quit_due(long presents);
void input_device_mouse(int x, int y);
// A device button (a MOUSE_* bit) pressed or released; a press reads as down at the next
// GetMouseButtons even when released before it.
void input_device_button(int bit, bool down);
int input_device_held();  // the device buttons held now (0 while a replay or a test drives)
void input_device_key(int code, bool down);
void input_device_release_all();
void input_set(int x, int y, int buttons, const int* keys, int key_count);  // tests

// Clock and chance (clock.cpp).
void clock_start(bool seed_set, uint32_t seed);
uint64_t steady_ms();

// Hash of the back buffer as the frame log writes it: FNV-1a 64 over each pixel's 4 bytes, little-endian.
uint64_t buffer_hash(const uint32_t* px, int count);

// A BMP file's bytes as a picture: null, or why it is refused (images.cpp).
const char* decode_bmp(const uint8_t* data, size_t size, Image* out);

// PNG writer (images.cpp).
bool write_png(const char* path, const uint32_t* px, int w, int h);

// Test hooks: the lists behind kit_testing.h.
std::vector<SoundEvent>& recorded_sounds();
std::vector<DrawCall>& recorded_draws();

}  // namespace kit

namespace kit {

// The benchmarks' recorded frames: every drawing call of the presents asked for, with all it was
// given, so the frame can be drawn again without the game. Off unless a trace is set.
enum TraceOp {
    TRACE_CLEAR, TRACE_BLEND, TRACE_IMAGE, TRACE_MIRRORED, TRACE_STRETCHED, TRACE_ROTATED,
    TRACE_RECTANGLE, TRACE_TEXT, TRACE_FONT_SIZE, TRACE_FONT_WEIGHT, TRACE_FONT_FACE
};
struct TracedCall {
    TraceOp op;
    int i[6];
    double d[2];
    std::string text;
};
struct TracedFrame {
    long present;             // the present that showed it
    std::vector<TracedCall> calls;  // starts with the blend mode and font the frame began with
    uint64_t hash;            // the frame log's hash of what it showed
};
struct DrawTrace {
    std::vector<long> wanted;  // presents to keep
    std::vector<TracedFrame> frames;
    std::vector<TracedCall> current;
};
void set_draw_trace(DrawTrace* t);  // null: off
DrawTrace* draw_trace();
void trace_call(TraceOp op, std::initializer_list<int> i, double d0 = 0, double d1 = 0, const char* text = nullptr);
void trace_present(long present, uint64_t hash);  // core.cpp, before the present is counted
// The font settings as SetDefaultFontSize/Weight/Face last left them (face 0 gothic, 1 mincho).
void text_settings(int* size, int* thickness, int* face);

}  // namespace kit
