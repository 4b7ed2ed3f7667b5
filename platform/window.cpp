// The SDL2 backend: a 640 x 480 logical screen in a resizable window, letterboxed.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "kit_internal.h"

namespace kit {
namespace {

SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_texture = nullptr;
bool g_closed = false;
bool g_minimised = false;
bool g_focus = false;
bool g_had_focus = false;
bool g_captured = false;
bool g_presented = false;  // the texture holds the last presented picture
bool g_unpainted = false;  // exposed or resized since the window was last painted
uint64_t g_next_frame_us = 0;  // the 60 Hz pacer's next deadline
uint64_t g_present_wait_us = 0;  // how long a present blocks, averaged
int g_refresh = 0;  // the display's refresh rate, 0 if unknown

uint64_t now_us() { return SDL_GetPerformanceCounter() * 1000000ull / SDL_GetPerformanceFrequency(); }

// The kit's key numbers are PC scan codes (set 1): Escape is 1.
int key_code(SDL_Scancode s) {
    static const struct {
        SDL_Scancode sdl;
        int code;
    } table[] = {
        {SDL_SCANCODE_ESCAPE, 1},  {SDL_SCANCODE_1, 2},      {SDL_SCANCODE_2, 3},        {SDL_SCANCODE_3, 4},
        {SDL_SCANCODE_4, 5},       {SDL_SCANCODE_5, 6},      {SDL_SCANCODE_6, 7},        {SDL_SCANCODE_7, 8},
        {SDL_SCANCODE_8, 9},       {SDL_SCANCODE_9, 10},     {SDL_SCANCODE_0, 11},       {SDL_SCANCODE_BACKSPACE, 14},
        {SDL_SCANCODE_TAB, 15},    {SDL_SCANCODE_Q, 16},     {SDL_SCANCODE_W, 17},       {SDL_SCANCODE_E, 18},
        {SDL_SCANCODE_R, 19},      {SDL_SCANCODE_T, 20},     {SDL_SCANCODE_Y, 21},       {SDL_SCANCODE_U, 22},
        {SDL_SCANCODE_I, 23},      {SDL_SCANCODE_O, 24},     {SDL_SCANCODE_P, 25},       {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_LCTRL, 29},  {SDL_SCANCODE_A, 30},     {SDL_SCANCODE_S, 31},       {SDL_SCANCODE_D, 32},
        {SDL_SCANCODE_F, 33},      {SDL_SCANCODE_G, 34},     {SDL_SCANCODE_H, 35},       {SDL_SCANCODE_J, 36},
        {SDL_SCANCODE_K, 37},      {SDL_SCANCODE_L, 38},     {SDL_SCANCODE_LSHIFT, 42},  {SDL_SCANCODE_Z, 44},
        {SDL_SCANCODE_X, 45},      {SDL_SCANCODE_C, 46},     {SDL_SCANCODE_V, 47},       {SDL_SCANCODE_B, 48},
        {SDL_SCANCODE_N, 49},      {SDL_SCANCODE_M, 50},     {SDL_SCANCODE_RSHIFT, 54},  {SDL_SCANCODE_LALT, 56},
        {SDL_SCANCODE_SPACE, 57},  {SDL_SCANCODE_F1, 59},    {SDL_SCANCODE_F2, 60},      {SDL_SCANCODE_F3, 61},
        {SDL_SCANCODE_F4, 62},     {SDL_SCANCODE_F5, 63},    {SDL_SCANCODE_F6, 64},      {SDL_SCANCODE_F7, 65},
        {SDL_SCANCODE_F8, 66},     {SDL_SCANCODE_F9, 67},    {SDL_SCANCODE_F10, 68},     {SDL_SCANCODE_F11, 87},
        {SDL_SCANCODE_F12, 88},    {SDL_SCANCODE_UP, 200},   {SDL_SCANCODE_LEFT, 203},   {SDL_SCANCODE_RIGHT, 205},
        {SDL_SCANCODE_DOWN, 208},  {SDL_SCANCODE_RCTRL, 157}, {SDL_SCANCODE_RALT, 184},
    };
    for (const auto& e : table)
        if (e.sdl == s) return e.code;
    return 0;
}

SDL_Rect letterbox(int w, int h) {
    int x, y, rw, rh;
    letterbox_rect(w, h, &x, &y, &rw, &rh);
    return SDL_Rect{x, y, rw, rh};
}

void map_mouse(int wx, int wy) {
    int w = kScreenW, h = kScreenH;
    SDL_GetWindowSize(g_window, &w, &h);
    int x, y;
    window_to_screen(w, h, wx, wy, &x, &y);
    input_device_mouse(x, y);
}

// Follow the pointer outside the window while a button is held.
void capture_while_held() {
    const bool want = input_device_held() != 0;
    if (want != g_captured) {
        SDL_CaptureMouse(want ? SDL_TRUE : SDL_FALSE);
        g_captured = want;
    }
}

int button_bit(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return MOUSE_LEFT;
        case SDL_BUTTON_RIGHT: return MOUSE_RIGHT;
        case SDL_BUTTON_MIDDLE: return MOUSE_MIDDLE;
        default: return 0;
    }
}

// The last presented picture, letterboxed into the window as it is now.
void draw_texture() {
    int w = kScreenW, h = kScreenH;
    SDL_GetRendererOutputSize(g_renderer, &w, &h);
    SDL_Rect dst = letterbox(std::max(1, w), std::max(1, h));
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_renderer);
    if (g_presented) SDL_RenderCopy(g_renderer, g_texture, nullptr, &dst);
}

void handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: g_closed = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: g_closed = true; break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: g_minimised = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED: g_minimised = false; break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Without a compositor a window uncovered or resized shows what the server
                    // left there until it is painted; a running game paints at its next present.
                    g_unpainted = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    g_focus = g_had_focus = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    g_focus = false;
                    // SDL drops a mouse capture before it reports the loss, so releases made
                    // elsewhere never reach us; do not leave a button stuck down.
                    input_device_release_all();
                    capture_while_held();
                    break;
                default: break;
            }
            break;
        case SDL_MOUSEMOTION: map_mouse(e.motion.x, e.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
            map_mouse(e.button.x, e.button.y);
            input_device_button(button_bit(e.button.button), true);
            capture_while_held();
            break;
        case SDL_MOUSEBUTTONUP:
            map_mouse(e.button.x, e.button.y);
            input_device_button(button_bit(e.button.button), false);
            capture_while_held();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (int k = key_code(e.key.keysym.scancode)) input_device_key(k, e.type == SDL_KEYDOWN);
            break;
        default: break;
    }
}

void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

bool inactive() { return g_minimised || (g_had_focus && !g_focus); }

void wait_while_inactive() {
    if (!inactive()) return;
    while (!g_closed && !close_requested() && inactive()) {
        // Shows the last picture again; nothing of the game moves.
        if (g_unpainted) {
            draw_texture();
            SDL_RenderPresent(g_renderer);
            g_unpainted = false;
        }
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 100)) {
            handle(e);
            pump();
        }
    }
    g_next_frame_us = 0;  // no catching up on the frames spent waiting
}

// A display that cannot be opened is an error: left to itself SDL would fall back to its offscreen
// driver and run unseen, holding the one-copy lock. A driver the user names is taken as named.
bool start_video() {
    const char* chosen = getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        log_line("video could not start on SDL_VIDEODRIVER=%s: %s", chosen, SDL_GetError());
        return false;
    }
    const struct {
        const char* driver;
        const char* variable;
        const char* kind;
    } displays[] = {{"x11", "DISPLAY", "X11"}, {"wayland", "WAYLAND_DISPLAY", "Wayland"}};
    std::string tried;
    for (const auto& d : displays) {
        const char* name = getenv(d.variable);
        if (!name || !*name) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, d.driver);
        const bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (up) return true;
        if (!tried.empty()) tried += "; ";
        tried += std::string("the ") + d.kind + " display " + name + " (" + d.variable + "): " + SDL_GetError();
    }
    // StartLibrary has refused a start with neither variable set, so one of them was tried.
    log_line("no display could be opened: %s (KIT_HEADLESS=1 runs without one)", tried.c_str());
    return false;
}

bool start(const char* title, bool windowed) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (!start_video()) return false;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    g_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenW, kScreenH, flags);
    if (!g_window) {
        log_line("window could not be created: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!g_renderer) g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!g_renderer) g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_SOFTWARE);
    if (g_renderer)
        g_texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kScreenW,
                                      kScreenH);
    if (!g_renderer || !g_texture) {
        log_line("renderer could not be created: %s", SDL_GetError());
        if (g_renderer) SDL_DestroyRenderer(g_renderer);
        SDL_DestroyWindow(g_window);
        g_renderer = nullptr;
        g_window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    g_closed = g_minimised = g_focus = g_had_focus = g_captured = g_presented = g_unpainted = false;
    g_next_frame_us = 0;
    g_present_wait_us = 0;
    // The rate the window's display runs at now; SDL_GetWindowDisplayMode would give the mode
    // a 640 x 480 fullscreen window would switch to, often 60 Hz on a faster screen.
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(g_window);
    g_refresh = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    pump();
    return true;
}

void stop() {
    if (g_captured) SDL_CaptureMouse(SDL_FALSE);
    g_captured = false;
    if (g_texture) SDL_DestroyTexture(g_texture);
    if (g_renderer) SDL_DestroyRenderer(g_renderer);
    if (g_window) SDL_DestroyWindow(g_window);
    g_texture = nullptr;
    g_renderer = nullptr;
    g_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void present(const uint32_t* px) {
    SDL_UpdateTexture(g_texture, nullptr, px, kScreenW * 4);
    g_presented = true;
    g_unpainted = false;
    draw_texture();
    const uint64_t before = now_us();
    SDL_RenderPresent(g_renderer);
    const uint64_t now = now_us();
    // Vsync may not wait (no compositor, a virtual display) or wait too little (a 144 Hz
    // screen); the game counts frames, so hold it to 60 Hz unless a 60 Hz vsync already does.
    const uint64_t frame_us = 16667;
    g_present_wait_us = (g_present_wait_us * 7 + (now - before)) / 8;
    const bool vsync_paces = g_refresh >= 55 && g_refresh <= 62 && g_present_wait_us > 4000;
    if (vsync_paces || g_next_frame_us == 0 || now > g_next_frame_us + 2 * frame_us) {
        g_next_frame_us = now + frame_us;
    } else {
        if (now + 1000 < g_next_frame_us) SDL_Delay((Uint32)((g_next_frame_us - now) / 1000));
        g_next_frame_us += frame_us;
    }
    pump();
}

bool closed() { return g_closed; }

void set_cursor_visible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void set_title(const char* title) {
    if (g_window) SDL_SetWindowTitle(g_window, title);
}

const Backend kWindow = {start, stop, present, pump, wait_while_inactive, closed, set_cursor_visible, set_title};

}  // namespace

void letterbox_rect(int w, int h, int* x, int* y, int* rw, int* rh) {
    w = std::max(1, w);
    h = std::max(1, h);
    // The largest 4:3 fit, centred; the bars stay black.
    if ((long long)w * kScreenH >= (long long)h * kScreenW) {
        *rh = h;
        *rw = std::max(1, (int)((long long)h * kScreenW / kScreenH));
    } else {
        *rw = w;
        *rh = std::max(1, (int)((long long)w * kScreenH / kScreenW));
    }
    *x = (w - *rw) / 2;
    *y = (h - *rh) / 2;
}

void window_to_screen(int win_w, int win_h, int wx, int wy, int* x, int* y) {
    int rx, ry, rw, rh;
    letterbox_rect(win_w, win_h, &rx, &ry, &rw, &rh);
    // Outside the picture the values run past 0..639 / 0..479, which a held drag relies on.
    *x = (int)std::floor((wx - rx) * (double)kScreenW / rw);
    *y = (int)std::floor((wy - ry) * (double)kScreenH / rh);
}

const Backend& window_backend() { return kWindow; }

void leave_signals_to_the_kit() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }

}  // namespace kit
