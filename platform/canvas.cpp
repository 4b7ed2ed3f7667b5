// The canvas: a 640 x 480 software back buffer, the blend mode, and every picture draw.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit_internal.h"

namespace kit {
namespace {

uint32_t g_buffer[kScreenW * kScreenH];
int g_mode = BLEND_NONE;
int g_param = 255;

inline int chan(uint32_t c, int shift) { return (int)((c >> shift) & 0xFF); }

// One channel under mode m with level p (0..255).
inline int mix(int m, int d, int s, int p) {
    switch (m) {
        case BLEND_ALPHA: return d + (s - d) * p / 255;
        case BLEND_ADD: return std::min(255, d + s * p / 255);
        case BLEND_SUB: return std::max(0, d - s * p / 255);
        default: return s;
    }
}

inline uint32_t blend(int m, int p, uint32_t d, uint32_t s) {
    if (m == BLEND_NONE) return s & 0xFFFFFF;
    return (uint32_t)mix(m, chan(d, 16), chan(s, 16), p) << 16 |
           (uint32_t)mix(m, chan(d, 8), chan(s, 8), p) << 8 | (uint32_t)mix(m, chan(d, 0), chan(s, 0), p);
}

inline void put(int x, int y, uint32_t s) {
    uint32_t& d = g_buffer[y * kScreenW + x];
    d = blend(g_mode, g_param, d, s);
}

// A rectangle clipped to the screen; empty when x0 >= x1 or y0 >= y1. 64-bit so far-off
// coordinates cannot overflow while clipping.
struct Span {
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Span clip(long long x0, long long y0, long long x1, long long y1) {
    Span s;
    s.x0 = (int)std::max(0LL, x0);
    s.y0 = (int)std::max(0LL, y0);
    s.x1 = (int)std::min((long long)kScreenW, x1);
    s.y1 = (int)std::min((long long)kScreenH, y1);
    return s;
}

bool g_record = false;

}  // namespace

uint32_t* back_buffer() { return g_buffer; }

void set_draw_recording(bool on) {
    g_record = on;
    recorded_draws().clear();
}

bool draw_recording() { return g_record; }

void record_draw(const char* op, GraphicHandle h, int x, int y) {
    // Only in-process tests list draws; a cap keeps a long test from growing without bound.
    if (!g_record) return;
    std::vector<DrawCall>& v = recorded_draws();
    if (v.size() < 200000) v.push_back({op, h, x, y});
}

void blend_pixel(int x, int y, uint32_t rgb) {
    if ((unsigned)x >= (unsigned)kScreenW || (unsigned)y >= (unsigned)kScreenH) return;
    put(x, y, rgb);
}

void blend_pixel_coverage(int x, int y, uint32_t rgb, int coverage) {
    if ((unsigned)x >= (unsigned)kScreenW || (unsigned)y >= (unsigned)kScreenH) return;
    coverage = std::clamp(coverage, 0, 255);
    if (coverage == 0) return;
    uint32_t& d = g_buffer[y * kScreenW + x];
    if (g_mode == BLEND_NONE)
        d = blend(BLEND_ALPHA, coverage, d, rgb);
    else
        d = blend(g_mode, g_param * coverage / 255, d, rgb);
}

uint64_t buffer_hash(const uint32_t* px, int count) {
    uint64_t h = 14695981039346656037ull;
    for (int i = 0; i < count; ++i) {
        uint32_t p = px[i];
        for (int b = 0; b < 4; ++b) {
            h ^= (p >> (8 * b)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    return h;
}

}  // namespace kit

using kit::Image;
using kit::image_of;

int SetDrawTarget(int target) {
    // Only the back buffer is drawn to; the front buffer is what the window shows.
    return target == BackBuffer ? 0 : -1;
}

int ClearDrawTarget() {
    std::memset(kit::g_buffer, 0, sizeof kit::g_buffer);
    return 0;
}

int SetBlendMode(int mode, int param) {
    if (mode < BLEND_NONE || mode > BLEND_SUB) mode = BLEND_NONE;
    kit::g_mode = mode;
    kit::g_param = std::clamp(param, 0, 255);
    return 0;
}

ColorValue MakeColor(int r, int g, int b) {
    return (ColorValue)(std::clamp(r, 0, 255) << 16 | std::clamp(g, 0, 255) << 8 | std::clamp(b, 0, 255));
}

int DrawImage(int x, int y, GraphicHandle h, int transparent) {
    const Image* img = image_of(h);
    if (!img) return -1;
    kit::record_draw("DrawImage", h, x, y);
    kit::Span s = kit::clip(x, y, (long long)x + img->w, (long long)y + img->h);
    for (int dy = s.y0; dy < s.y1; ++dy) {
        const uint32_t* row = &img->px[(size_t)(dy - y) * img->w];
        for (int dx = s.x0; dx < s.x1; ++dx) {
            uint32_t c = row[dx - x];
            if (transparent && c == 0) continue;
            kit::put(dx, dy, c);
        }
    }
    return 0;
}

int DrawImageMirrored(int x, int y, GraphicHandle h, int transparent) {
    const Image* img = image_of(h);
    if (!img) return -1;
    kit::record_draw("DrawImageMirrored", h, x, y);
    kit::Span s = kit::clip(x, y, (long long)x + img->w, (long long)y + img->h);
    for (int dy = s.y0; dy < s.y1; ++dy) {
        const uint32_t* row = &img->px[(size_t)(dy - y) * img->w];
        for (int dx = s.x0; dx < s.x1; ++dx) {
            uint32_t c = row[img->w - 1 - (dx - x)];
            if (transparent && c == 0) continue;
            kit::put(dx, dy, c);
        }
    }
    return 0;
}

int DrawImageStretched(int x1, int y1, int x2, int y2, GraphicHandle h, int transparent) {
    const Image* img = image_of(h);
    if (!img) return -1;
    kit::record_draw("DrawImageStretched", h, x1, y1);
    const long long w = (long long)x2 - x1, ht = (long long)y2 - y1;
    if (w <= 0 || ht <= 0) return 0;
    kit::Span s = kit::clip(x1, y1, x2, y2);
    for (int dy = s.y0; dy < s.y1; ++dy) {
        // Nearest source pixel to the destination pixel's centre.
        const long long sy = ((2LL * (dy - y1) + 1) * img->h) / (2 * ht);
        const uint32_t* row = &img->px[(size_t)sy * img->w];
        for (int dx = s.x0; dx < s.x1; ++dx) {
            const long long sx = ((2LL * (dx - x1) + 1) * img->w) / (2 * w);
            uint32_t c = row[sx];
            if (transparent && c == 0) continue;
            kit::put(dx, dy, c);
        }
    }
    return 0;
}

int DrawImageRotated(int cx, int cy, double scale, double angle, GraphicHandle h, int transparent,
                     int mirror) {
    const Image* img = image_of(h);
    if (!img) return -1;
    kit::record_draw("DrawImageRotated", h, cx, cy);
    if (!(scale > 0) || !std::isfinite(scale) || !std::isfinite(angle)) return 0;
    // Angles reach thousands of radians: reduce before sin/cos.
    const double a = std::fmod(angle, 2.0 * M_PI);
    const double c = std::cos(a), sn = std::sin(a);
    // The picture's centre (w/2, h/2) lands on (cx, cy): for an even size that is the corner
    // between pixels, for an odd size the middle pixel, which then lands on pixel (cx, cy).
    const double ox = img->w / 2.0, oy = img->h / 2.0;
    const double px0 = cx + (img->w % 2) * 0.5, py0 = cy + (img->h % 2) * 0.5;
    // Bounding box of the turned, scaled picture.
    double minx = 1e300, maxx = -1e300, miny = 1e300, maxy = -1e300;
    for (double qx : {-ox, ox})
        for (double qy : {-oy, oy}) {
            const double rx = (qx * c - qy * sn) * scale, ry = (qx * sn + qy * c) * scale;
            minx = std::min(minx, rx), maxx = std::max(maxx, rx);
            miny = std::min(miny, ry), maxy = std::max(maxy, ry);
        }
    const double lim = 1e9;  // far beyond the screen either way; keeps the casts defined
    auto to_ll = [&](double v) { return (long long)std::clamp(v, -lim, lim); };
    kit::Span s = kit::clip(to_ll(std::floor(px0 + minx)) - 1, to_ll(std::floor(py0 + miny)) - 1,
                            to_ll(std::ceil(px0 + maxx)) + 1, to_ll(std::ceil(py0 + maxy)) + 1);
    if (s.empty()) return 0;
    // Inverse map: source = R(-a) * (destination centre - (cx, cy)) / scale + centre.
    const double ic = c / scale, is = sn / scale;
    for (int dy = s.y0; dy < s.y1; ++dy) {
        const double ry = dy + 0.5 - py0;
        const double rx0 = s.x0 + 0.5 - px0;
        double u = rx0 * ic + ry * is + ox;
        double v = -rx0 * is + ry * ic + oy;
        for (int dx = s.x0; dx < s.x1; ++dx, u += ic, v -= is) {
            if (u < 0 || v < 0 || u >= img->w || v >= img->h) continue;
            const int sx = (int)u, sy = (int)v;
            uint32_t col = img->px[(size_t)sy * img->w + (mirror ? img->w - 1 - sx : sx)];
            if (transparent && col == 0) continue;
            kit::put(dx, dy, col);
        }
    }
    return 0;
}

int DrawRectangle(int x1, int y1, int x2, int y2, ColorValue colour, int fill) {
    kit::record_draw("DrawRectangle", -1, x1, y1);
    const uint32_t col = colour & 0xFFFFFF;
    if (x2 <= x1 || y2 <= y1) return 0;
    auto fill_rect = [&](long long ax, long long ay, long long bx, long long by) {
        kit::Span s = kit::clip(ax, ay, bx, by);
        for (int dy = s.y0; dy < s.y1; ++dy)
            for (int dx = s.x0; dx < s.x1; ++dx) kit::put(dx, dy, col);
    };
    if (fill) {
        fill_rect(x1, y1, x2, y2);
    } else {
        // A one-pixel outline inside the rectangle; each pixel drawn once.
        fill_rect(x1, y1, x2, (long long)y1 + 1);
        if (y2 - 1 > y1) fill_rect(x1, (long long)y2 - 1, x2, y2);
        fill_rect(x1, (long long)y1 + 1, (long long)x1 + 1, (long long)y2 - 1);
        if (x2 - 1 > x1) fill_rect((long long)x2 - 1, (long long)y1 + 1, x2, (long long)y2 - 1);
    }
    return 0;
}
