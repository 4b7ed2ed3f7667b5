// Opens the kit's real window for tests/e2e/kit_window.sh.
//   kit_window_probe [TITLE]             draws and presents until the window closes (KIT_FRAMES
//                                        ends it), prints the number of presents
//   kit_window_probe --inactive [TITLE]  checks that ProcessMessage holds while the window has
//                                        lost its focus or is minimised, and still sees a close,
//                                        and that a focus loss lets go of a held button
// Exits -1 if the kit cannot start, 1 if a check fails.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "kit.h"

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

}  // namespace

int main(int argc, char** argv) {
    const bool inactive = argc > 1 && strcmp(argv[1], "--inactive") == 0;
    const char* title = argc > 1 + inactive ? argv[1 + inactive] : "kit window probe";
    ChangeWindowMode(1);
    SetWindowTitle(title);
    if (StartLibrary() == -1) return -1;
    SetDrawTarget(BackBuffer);
    if (inactive) {
        const int rc = inactive_checks();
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
