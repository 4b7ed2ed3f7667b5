/*
 * Reaches the kit's SDL window through SDL, then opens a second Xlib connection to the same
 * display with a graphics context on that window. It reads pixels back from the server and paints,
 * exposes, resizes or remaps the window as another client would. open() must succeed before any
 * other method is called. Each change ends in XSync, so the server has handled it before the
 * caller reads pixels.
 */
#include "kit_window_outside.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace {
Display* as_display(void* d) { return static_cast<Display*>(d); }
}  // namespace

Outside::~Outside() {
    if (gc_) XFreeGC(as_display(dpy_), static_cast<GC>(gc_));
    if (dpy_) XCloseDisplay(as_display(dpy_));
}

bool Outside::open() {
    // Tries window ids 1 to 63 and keeps the first window that SDL reports as X11.
    for (Uint32 id = 1; id < 64 && !win_; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) {
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            if (SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11) win_ = info.info.x11.window;
        }
    if (!win_) return false;
    dpy_ = XOpenDisplay(nullptr);
    if (!dpy_) return false;
    gc_ = XCreateGC(as_display(dpy_), win_, 0, nullptr);
    return gc_ != nullptr;
}

unsigned long Outside::pixel(int x, int y) {
    XImage* img = XGetImage(as_display(dpy_), win_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return ~0ul;
    // Masking keeps only the 24 RGB bits, whatever the visual puts above them.
    const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
    XDestroyImage(img);
    return p;
}

bool Outside::wait_pixel(int x, int y, unsigned long want) {
    // 6000 rounds of 10 ms sleep, plus the reads, is at least 60 s. A failed read returns ~0ul,
    // which never matches a 24-bit colour, so the wait goes on.
    for (int i = 0; i < 6000; ++i) {
        if (pixel(x, y) == want) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void Outside::fill(unsigned long rgb) {
    XSetForeground(as_display(dpy_), static_cast<GC>(gc_), rgb);
    XFillRectangle(as_display(dpy_), win_, static_cast<GC>(gc_), 0, 0, 640, 480);
    XSync(as_display(dpy_), False);
}

void Outside::expose() {
    // A width and height of 0 mean the rest of the window. True makes the server send an Expose
    // event.
    XClearArea(as_display(dpy_), win_, 0, 0, 0, 0, True);
    XSync(as_display(dpy_), False);
}

void Outside::resize(int w, int h) {
    XResizeWindow(as_display(dpy_), win_, w, h);
    XSync(as_display(dpy_), False);
}

void Outside::unmap_and_map() {
    XUnmapWindow(as_display(dpy_), win_);
    XSync(as_display(dpy_), False);
    XMapWindow(as_display(dpy_), win_);
    XSync(as_display(dpy_), False);
}
