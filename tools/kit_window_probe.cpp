// Opens the kit's real window, draws a moving bar each frame and presents until the window
// closes (KIT_FRAMES ends it). Prints the number of presents; exits -1 if the kit cannot start.
#include <cstdio>

#include "kit.h"

int main(int argc, char** argv) {
    ChangeWindowMode(1);
    SetWindowTitle(argc > 1 ? argv[1] : "kit window probe");
    if (StartLibrary() == -1) return -1;
    SetDrawTarget(BackBuffer);
    int frames = 0;
    while (ProcessMessage() == 0) {
        ClearDrawTarget();
        DrawRectangle(0, 0, 640, 480, MakeColor(20, 40, 80), 1);
        DrawRectangle(frames % 600, 200, frames % 600 + 40, 280, MakeColor(255, 200, 0), 1);
        SetCursorVisible(1);
        int x, y;
        GetMousePosition(&x, &y);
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
