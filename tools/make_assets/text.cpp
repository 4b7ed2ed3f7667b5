/*
 * Turns strings into coverage masks by having the kit draw them white into its back buffer and
 * reading the pixels back, then paints those masks onto canvases. text_start must succeed before
 * text_mask can draw; until then, and after text_end, a string not already cached gives an empty
 * mask. Masks are cached by string, size, boldness and face, so a repeated label renders once, and
 * text_centred, text_left and fit_size all go through that cache.
 */
#include "text.h"

#include <algorithm>
#include <map>

#include "kit.h"
#include "kit_testing.h"

namespace ma {

namespace {
bool g_started = false;
std::map<std::string, TextMask> g_cache;
}  // namespace

bool text_start() {
    if (KitTestStart(1) != 0) return false;
    g_started = true;
    return true;
}

void text_end() {
    if (g_started) KitTestEnd();
    g_started = false;
}

TextMask text_mask(const std::string& s, const TextStyle& st) {
    // Colours and edge stay out of the key because the mask depends only on the glyphs.
    std::string key = s + "|" + std::to_string(st.size) + (st.bold ? "b" : "") + (st.mincho ? "m" : "");
    auto it = g_cache.find(key);
    if (it != g_cache.end()) return it->second;
    TextMask m;
    // This empty mask is not cached, so the same string is drawn properly once the kit has
    // started.
    if (!g_started) return m;
    SetDrawTarget(BackBuffer);
    SetBlendMode(BLEND_NONE, 0);
    ClearDrawTarget();
    SetDefaultFontFace(st.mincho ? "IPAMincho" : "IPAGothic", -1);
    SetDefaultFontSize(st.size);
    SetDefaultFontWeight(st.bold ? 7 : 4);
    const int ox = 8, oy = 8;
    DrawTextAt(ox, oy, s.c_str(), MakeColor(255, 255, 255), 0);
    int x0 = 640, y0 = 480, x1 = -1, y1 = -1;
    std::vector<uint8_t> full(640 * 480);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            uint32_t p = KitTestPixel(x, y);
            // Coverage is the brightest channel; pixels of 40 or more set the bounding box, and
            // fainter ones are kept only where they fall inside it.
            int v = std::max({(int)(p >> 16 & 255), (int)(p >> 8 & 255), (int)(p & 255)});
            full[y * 640 + x] = (uint8_t)v;
            if (v >= 40) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    if (x1 >= 0) {
        int extra = st.bold ? 1 : 0;
        m.w = x1 - x0 + 1 + extra;
        m.h = y1 - y0 + 1;
        m.cov.assign((size_t)m.w * m.h, 0);
        for (int y = 0; y < m.h; y++)
            for (int x = 0; x < m.w; x++) {
                int v = x < m.w - extra ? full[(y0 + y) * 640 + x0 + x] : 0;
                // Bold adds one column and takes each pixel's maximum with its left neighbour,
                // which thickens every stroke by a pixel.
                if (extra && x > 0) v = std::max(v, (int)full[(y0 + y) * 640 + x0 + x - 1]);
                // Values under 24 drop to zero, clearing faint fringes.
                m.cov[(size_t)y * m.w + x] = (uint8_t)(v < 24 ? 0 : v);
            }
    }
    g_cache[key] = m;
    return m;
}

bool text_works() { return text_mask("8", TextStyle{}).w > 0; }

void stamp(Canvas& c, const TextMask& m, int x, int y, const TextStyle& st) {
    int e = st.edge ? st.edge_px : 0;
    if (e) {
        for (int j = -e; j < m.h + e; j++)
            for (int i = -e; i < m.w + e; i++) {
                // An edge pixel is one covered less than 96 that lies within e pixels, in a
                // square, of a pixel covered 96 or more.
                if (m.at(i, j) >= 96) continue;
                bool near = false;
                for (int dy = -e; dy <= e && !near; dy++)
                    for (int dx = -e; dx <= e && !near; dx++)
                        if (m.at(i + dx, j + dy) >= 96) near = true;
                if (near) c.set(x + i, y + j, st.edge);
            }
    }
    for (int j = 0; j < m.h; j++)
        for (int i = 0; i < m.w; i++) {
            int v = m.at(i, j);
            if (!v) continue;
            // Blend against what lies below; never fade into the transparent black.
            Col below = c.get(x + i, y + j);
            // A zero pixel means nothing was drawn there; edged text then blends over its edge
            // colour instead.
            if (!below && st.edge) below = st.edge;
            if (!below) {
                if (v >= 100) c.set(x + i, y + j, st.fg);
            } else {
                // Edged text leans to the ink: half-covered pixels inside strokes stay light.
                double t = st.edge ? std::min(1.0, v / 140.0) : v / 255.0;
                c.set(x + i, y + j, mix(below, st.fg, t));
            }
        }
}

void text_centred(Canvas& c, const std::string& s, double cx, double cy, const TextStyle& st) {
    TextMask m = text_mask(s, st);
    stamp(c, m, (int)std::lround(cx - m.w / 2.0), (int)std::lround(cy - m.h / 2.0), st);
}

void text_left(Canvas& c, const std::string& s, int x, int y, const TextStyle& st) {
    stamp(c, text_mask(s, st), x, y, st);
}

int fit_size(const std::string& s, TextStyle st, int w, int h) {
    // Shrinks one size at a time but never below 6, which is returned even if the text still
    // overflows.
    for (; st.size > 6; st.size--) {
        TextMask m = text_mask(s, st);
        if (m.w <= w && m.h <= h) break;
    }
    return st.size;
}

}  // namespace ma
