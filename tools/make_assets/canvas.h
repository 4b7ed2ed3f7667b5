// A plain pixel canvas and the shapes the pictures are built from. Pixels are 0x00RRGGBB and
// black is "nothing here": the programs draw every picture with black as the transparent colour.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace ma {

using Col = uint32_t;

constexpr Col rgb(int r, int g, int b) {
    return (Col)((r < 0 ? 0 : r > 255 ? 255 : r) << 16 | (g < 0 ? 0 : g > 255 ? 255 : g) << 8 |
                 (b < 0 ? 0 : b > 255 ? 255 : b));
}
inline int red(Col c) { return (c >> 16) & 255; }
inline int green(Col c) { return (c >> 8) & 255; }
inline int blue(Col c) { return c & 255; }
Col mix(Col a, Col b, double t);  // t 0: a, 1: b
Col scale(Col c, double f);       // brightness
Col add(Col a, Col b);            // saturating
inline Col lighter(Col c, double t = 0.4) { return mix(c, rgb(255, 255, 255), t); }
inline Col darker(Col c, double t = 0.4) { return mix(c, rgb(0, 0, 0), t); }

constexpr double kPi = 3.14159265358979323846;

struct Canvas {
    int w = 0, h = 0;
    std::vector<Col> px;
    Canvas() = default;
    Canvas(int w_, int h_) : w(w_), h(h_), px((size_t)w_ * h_, 0) {}
    bool in(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    Col get(int x, int y) const { return in(x, y) ? px[(size_t)y * w + x] : 0; }
    void set(int x, int y, Col c) {
        if (in(x, y)) px[(size_t)y * w + x] = c;
    }
    // Keeps the brighter of each channel: glows on black.
    void lift(int x, int y, Col c);
};

// Fills every pixel whose centre satisfies inside(x + 0.5, y + 0.5).
template <class F>
void fill_if(Canvas& c, F inside, Col col, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    if (x1 < 0) x1 = c.w;
    if (y1 < 0) y1 = c.h;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > c.w) x1 = c.w;
    if (y1 > c.h) y1 = c.h;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            if (inside(x + 0.5, y + 0.5)) c.px[(size_t)y * c.w + x] = col;
}

// Paints each pixel with shade(x + 0.5, y + 0.5); a result of 0 leaves the pixel alone.
template <class F>
void paint(Canvas& c, F shade) {
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            Col v = shade(x + 0.5, y + 0.5);
            if (v) c.px[(size_t)y * c.w + x] = v;
        }
}

struct Pt {
    double x, y;
};

void rect(Canvas& c, int x0, int y0, int x1, int y1, Col col);  // right and bottom excluded
void frame(Canvas& c, int x0, int y0, int x1, int y1, int t, Col col);
void round_rect(Canvas& c, double x0, double y0, double x1, double y1, double r, Col col);
void circle(Canvas& c, double cx, double cy, double r, Col col);
void ring(Canvas& c, double cx, double cy, double r_out, double r_in, Col col);
void ellipse(Canvas& c, double cx, double cy, double rx, double ry, Col col);
// Part of a ring between angles a0 and a1 (radians, 0 = right, clockwise on screen).
void arc(Canvas& c, double cx, double cy, double r_out, double r_in, double a0, double a1, Col col);
void line(Canvas& c, double x0, double y0, double x1, double y1, double width, Col col);
void polyline(Canvas& c, const std::vector<Pt>& pts, double width, Col col);
void polygon(Canvas& c, const std::vector<Pt>& pts, Col col);
void star(Canvas& c, double cx, double cy, double r_out, double r_in, int points, double turn,
          Col col);
// A soft radial glow (brightest at the centre), merged with lift().
void glow(Canvas& c, double cx, double cy, double r, Col col, double power = 1.5);
// An outline of `t` pixels in `col` around every non-black pixel.
void outline(Canvas& c, Col col, int t = 1);

// Copies src onto dst at (x, y); black source pixels are skipped.
void blit(Canvas& dst, const Canvas& src, int x, int y);
Canvas mirrored(const Canvas& src);
Canvas crop(const Canvas& src, int x, int y, int w, int h);
// Shifts row y sideways by shift(y) pixels (a figure that leans).
template <class F>
Canvas sheared(const Canvas& src, F shift) {
    Canvas out(src.w, src.h);
    for (int y = 0; y < src.h; y++) {
        int d = (int)std::lround(shift(y));
        for (int x = 0; x < src.w; x++) out.set(x + d, y, src.get(x, y));
    }
    return out;
}
// Turned about the canvas centre by `a` radians (nearest pixel).
Canvas rotated(const Canvas& src, double a);
// Every visible pixel keeps a channel of at least 16; darker ones become transparent.
void clean_dark(Canvas& c);

// A picture made of equal tiles, 10 to a row.
struct Sheet {
    int tile_w, tile_h, count;
    Canvas img;
    Sheet(int tw, int th, int n) : tile_w(tw), tile_h(th), count(n), img(tw * 10, th * ((n + 9) / 10)) {}
    void put(int k, const Canvas& tile) {
        for (int y = 0; y < tile_h && y < tile.h; y++)
            for (int x = 0; x < tile_w && x < tile.w; x++)
                img.set((k % 10) * tile_w + x, (k / 10) * tile_h + y, tile.get(x, y));
    }
    Canvas tile(int k) const { return crop(img, (k % 10) * tile_w, (k / 10) * tile_h, tile_w, tile_h); }
};

}  // namespace ma
