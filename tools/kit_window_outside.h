// kit_window_probe's view of the kit's window from an X connection of its own, as another client
// sees it (kept apart: Xlib's names clash with the kit's).
#pragma once

class Outside {
  public:
    ~Outside();
    bool open();  // the kit's SDL window, and a second connection to its display
    unsigned long pixel(int x, int y);  // 0xRRGGBB as the server holds it
    // Waits until the pixel is `want`; false only after a time a hang alone reaches.
    bool wait_pixel(int x, int y, unsigned long want);
    void fill(unsigned long rgb);  // paints over the window's 640 x 480 top left
    void expose();                 // the server tells the window its whole area needs painting
    void resize(int w, int h);
    void unmap_and_map();

  private:
    void* dpy_ = nullptr;
    unsigned long win_ = 0;
    void* gc_ = nullptr;
};
