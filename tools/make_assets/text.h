// Text drawn into pictures with the kit's own font code: the kit draws white text into its
// back buffer, and we read the coverage back and paint it in our colours.
#pragma once

#include <string>

#include "canvas.h"

namespace ma {

struct TextStyle {
    int size = 12;
    Col fg = rgb(255, 255, 255);
    Col edge = 0;        // 0: no edge
    int edge_px = 1;
    bool bold = false;   // thickened by one pixel
    bool mincho = false; // the serif face
};

struct TextMask {
    int w = 0, h = 0;
    std::vector<uint8_t> cov;  // 0..255, row by row
    uint8_t at(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0 : cov[(size_t)y * w + x]; }
};

bool text_start();  // starts the kit headless; false if it cannot
void text_end();
bool text_works();  // the kit draws glyphs

// The text's inked pixels, cropped to their bounding box.
TextMask text_mask(const std::string& s, const TextStyle& st);
// Paints the mask with its top-left inked pixel at (x, y).
void stamp(Canvas& c, const TextMask& m, int x, int y, const TextStyle& st);
// Centres the inked text on (cx, cy).
void text_centred(Canvas& c, const std::string& s, double cx, double cy, const TextStyle& st);
// Inked text starting at (x, y), its top at y.
void text_left(Canvas& c, const std::string& s, int x, int y, const TextStyle& st);
// The largest size up to st.size whose text fits in w x h.
int fit_size(const std::string& s, TextStyle st, int w, int h);

}  // namespace ma
