// Opens the kit's real window for tests/e2e/kit_window.sh.
//   kit_window_probe [TITLE]             draws and presents until the window closes (KIT_FRAMES
//                                        ends it), prints the number of presents
//   kit_window_probe --inactive [TITLE]  checks that ProcessMessage holds while the window has
//                                        lost its focus or is minimised, and still sees a close,
//                                        and that a focus loss lets go of a held button
//   kit_window_probe --click [TITLE]     checks that a press and release between two frames
//                                        read as down for one read, then up
//   kit_window_probe --standstill [TITLE] checks that a window standing still (focus lost) shows
//                                        its last frame again when it is painted over and exposed,
//                                        resized, or unmapped and mapped again, and that SIGTERM
//                                        ends the wait
// Exits -1 if the kit cannot start, 1 if a check fails.
#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "kit.h"
#include "kit_window_outside.h"

namespace {

void push_window_event(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

void push_button(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = e.button.y = 100;
    SDL_PushEvent(&e);
}

void push_quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// Runs ProcessMessage while `later` fires from another thread after `delay_ms`; returns how
// long ProcessMessage took and what it returned. Timed from before the thread starts, so a hold
// until `later` lasts at least `delay_ms` however slowly the thread gets going.
template <class F>
long timed_process_message(int delay_ms, F later, int* result) {
    const auto t0 = std::chrono::steady_clock::now();
    std::thread t([=] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        later();
    });
    *result = ProcessMessage();
    const auto t1 = std::chrono::steady_clock::now();
    t.join();
    return (long)std::chrono::duration_cast<std::chrono::milliseconds>(t1 - t0).count();
}

int inactive_checks() {
    int failures = 0, r = 0;
    ProcessMessage();
    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    ProcessMessage();
    // Focus lost: held until it comes back.
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    long ms = timed_process_message(400, [] { push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED); }, &r);
    printf("focus lost: held %ld ms, returned %d\n", ms, r);
    if (ms < 300 || r != 0) ++failures;
    // Active again: no hold. A hold would last until the focus event that frees it, 2 s later.
    ms = timed_process_message(2000, [] { push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED); }, &r);
    printf("active: took %ld ms, returned %d\n", ms, r);
    if (ms >= 2000 || r != 0) ++failures;
    // Focus lost while the left button is held: SDL drops the capture first, so the release
    // will not reach us and the button must not stay down.
    push_button(SDL_MOUSEBUTTONDOWN);
    PresentBackBuffer();
    const int held = GetMouseButtons();
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    PresentBackBuffer();
    const int after = GetMouseButtons();
    printf("focus lost while held: buttons %d, then %d\n", held, after);
    if (held != MOUSE_LEFT || after != 0) ++failures;
    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    ProcessMessage();
    // Minimised, then closed while minimised: the close still ends the wait.
    push_window_event(SDL_WINDOWEVENT_MINIMIZED);
    ms = timed_process_message(400, [] { push_quit(); }, &r);
    printf("minimised then closed: held %ld ms, returned %d\n", ms, r);
    if (ms < 300 || r != -1) ++failures;
    return failures ? 1 : 0;
}

// A press and release that both come before the frame reads the buttons: SDL_PushEvent puts them
// in SDL's queue as the X11 driver would, the next pump reads both.
int click_checks() {
    int failures = 0;
    ProcessMessage();
    PresentBackBuffer();
    push_button(SDL_MOUSEBUTTONDOWN);
    push_button(SDL_MOUSEBUTTONUP);
    PresentBackBuffer();  // its pump reads both
    ProcessMessage();     // a pump with no read in between keeps the press
    const int first = GetMouseButtons();
    const int second = GetMouseButtons();
    PresentBackBuffer();
    const int next_frame = GetMouseButtons();
    printf("click within a frame: buttons %d, then %d, next frame %d\n", first, second, next_frame);
    if (first != MOUSE_LEFT || second != 0 || next_frame != 0) ++failures;
    // A held press reads down for as long as it is held, and up once released.
    push_button(SDL_MOUSEBUTTONDOWN);
    PresentBackBuffer();
    const int held1 = GetMouseButtons();
    PresentBackBuffer();
    const int held2 = GetMouseButtons();
    push_button(SDL_MOUSEBUTTONUP);
    PresentBackBuffer();
    const int released = GetMouseButtons();
    printf("held: %d, %d, released %d\n", held1, held2, released);
    if (held1 != MOUSE_LEFT || held2 != MOUSE_LEFT || released != 0) ++failures;
    return failures ? 1 : 0;
}

int standstill_checks() {
    const unsigned long kPicture = 0x3060c0;
    Outside out;
    if (!out.open()) {
        printf("the kit's X window or a second connection could not be had\n");
        return 1;
    }
    ProcessMessage();
    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    ProcessMessage();
    ClearDrawTarget();
    DrawRectangle(0, 0, 640, 480, MakeColor(0x30, 0x60, 0xc0), 1);
    PresentBackBuffer();
    if (!out.wait_pixel(320, 240, kPicture)) {
        printf("the presented frame never showed\n");
        return 1;
    }
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    std::atomic<bool> waiting{true};
    int failures = 0;
    std::thread other([&] {
        // Painted over (as a window closed over it leaves its picture), then exposed.
        out.fill(0xff0000);
        const bool painted = out.pixel(320, 240) == 0xff0000;
        out.expose();
        const bool exposed = out.wait_pixel(320, 240, kPicture);
        printf("painted over: %s; exposed: %s\n", painted ? "red" : "not red", exposed ? "shown again" : "left as it was");
        if (!painted || !exposed) ++failures;
        // Resized wider: the picture letterboxed in the middle, black bars at the sides.
        out.fill(0xff0000);
        out.resize(800, 480);
        const bool resized = out.wait_pixel(40, 240, 0) && out.wait_pixel(400, 240, kPicture);
        printf("resized: %s\n", resized ? "shown letterboxed" : "not shown again");
        if (!resized) ++failures;
        // Unmapped and mapped again.
        out.unmap_and_map();
        const bool mapped = out.wait_pixel(400, 240, kPicture);
        printf("mapped again: %s\n", mapped ? "shown again" : "not shown");
        if (!mapped) ++failures;
        // Still standing still: a signal closes it as a close does.
        if (!waiting) ++failures;
        printf("still waiting: %s\n", waiting ? "yes" : "no");
        kill(getpid(), SIGTERM);
    });
    const int r = ProcessMessage();
    waiting = false;
    other.join();
    printf("SIGTERM while standing still: returned %d\n", r);
    if (r != -1) ++failures;
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 && strncmp(argv[1], "--", 2) == 0 ? argv[1] : "";
    const int first = *mode ? 2 : 1;
    const char* title = argc > first ? argv[first] : "kit window probe";
    ChangeWindowMode(1);
    SetWindowTitle(title);
    if (StartLibrary() == -1) return -1;
    SetDrawTarget(BackBuffer);
    if (*mode) {
        const int rc = strcmp(mode, "--inactive") == 0     ? inactive_checks()
                       : strcmp(mode, "--click") == 0      ? click_checks()
                       : strcmp(mode, "--standstill") == 0 ? standstill_checks()
                                                           : (printf("unknown mode %s\n", mode), 1);
        EndLibrary();
        return rc;
    }
    int frames = 0;
    while (ProcessMessage() == 0) {
        ClearDrawTarget();
        DrawRectangle(0, 0, 640, 480, MakeColor(20, 40, 80), 1);
        DrawRectangle(frames % 600, 200, frames % 600 + 40, 280, MakeColor(255, 200, 0), 1);
        SetCursorVisible(1);
        PresentBackBuffer();
        ++frames;
        if (IsKeyDown(KEY_ESCAPE)) break;
    }
    HaltMusic();
    StopOneShotSound();
    EndLibrary();
    printf("%d\n", frames);
    return 0;
}
