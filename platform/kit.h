// The multimedia kit: window, drawing, text, sound, input, time and chance.
// The programs reach SDL only through these calls. Strings are UTF-8.
#pragma once

#include <cstdint>

using GraphicHandle = int;  // -1: failed; calls given -1 do nothing
using SoundHandle = int;    // -1: failed; calls given -1 do nothing
using ColorValue = unsigned int;  // 0x00RRGGBB; 0 is black

struct LocalTime {
    int year, month, day, hour, minute, second;
};

enum BlendMode { BLEND_NONE = 0, BLEND_ALPHA = 1, BLEND_ADD = 2, BLEND_SUB = 3 };

enum PlayType { PLAY_WAIT = 0, PLAY_BACK = 1, PLAY_LOOP = 2 };

enum KeyCode { KEY_ESCAPE = 1 };

enum MouseButton { MOUSE_LEFT = 1, MOUSE_RIGHT = 2, MOUSE_MIDDLE = 4 };

enum DrawTarget { BackBuffer = 0, FrontBuffer = 1 };

// window and loop
int ChangeWindowMode(int windowed);  // 1 a window, 0 full screen; before StartLibrary only, else -1
int SetWindowTitle(const char* title);
int StartLibrary();        // 0, or -1 (no display, or another copy with this title runs)
int ProcessMessage();      // 0, or -1 once the window is closed; blocks while inactive
int PresentBackBuffer();   // waits for the vertical blank (60 Hz pacing)
int EndLibrary();
int HaltMusic();
int StopOneShotSound();

// drawing
int SetDrawTarget(int target);
int ClearDrawTarget();
int DrawImage(int x, int y, GraphicHandle h, int transparent);
int DrawImageStretched(int x1, int y1, int x2, int y2, GraphicHandle h, int transparent);
int DrawImageRotated(int cx, int cy, double scale, double angle, GraphicHandle h, int transparent,
                     int mirror = 0);
int DrawImageMirrored(int x, int y, GraphicHandle h, int transparent);
int DrawRectangle(int x1, int y1, int x2, int y2, ColorValue colour, int fill);
int SetBlendMode(int mode, int param);
ColorValue MakeColor(int r, int g, int b);

// images
GraphicHandle LoadImageFile(const char* file, int flag);
// Fills out[0..count-1]; tiles that lie wholly outside the bitmap (or all, on failure) are -1.
int LoadImageTiles(const char* file, int count, int columns, int rows, int tile_w, int tile_h,
                   GraphicHandle* out);

// text
int DrawTextAt(int x, int y, const char* text, ColorValue colour, ColorValue edge = 0);
int DrawFormattedText(int x, int y, ColorValue colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int SetDefaultFontSize(int size);
int SetDefaultFontWeight(int thickness);
int SetDefaultFontFace(const char* face, int charset);

// sound
SoundHandle LoadSoundFile(const char* file, int buffers, int unused);
int SetSoundLevel(int level, SoundHandle s);
int StartSound(SoundHandle s, int play_type, int restart);
int HaltSound(SoundHandle s);

// input
int GetMousePosition(int* x, int* y);
int GetMouseButtons();
int IsKeyDown(int key);
int SetCursorVisible(int visible);

// time and chance
int GetTickMilliseconds(int ignored);
int GetLocalDateTime(LocalTime* t);
int RandomUpTo(int n);  // 0..n inclusive

// the system's sleep, in milliseconds
void Sleep(int ms);
