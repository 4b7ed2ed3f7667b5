// The canvas: a 640 x 480 software back buffer, the blend mode, and every picture draw.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "kit_internal.h"

namespace kit {
namespace {

uint32_t g_buffer[kScreenW * kScreenH];
int g_mode = BLEND_NONE;
int g_param = 255;

// Blends work on all three channels at once: red and blue in two 16-bit lanes of one word,
// green alone. Every lane keeps its own carry room, so the results equal the per-channel
// formulas exactly (a test compares them over many random pixels).

// floor(y / 255) for each 16-bit lane y <= 65025.
inline uint32_t div255_lanes(uint32_t y) { return ((y + 0x00010001u + ((y >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu; }
inline uint32_t div255(uint32_t y) { return (y + 1 + (y >> 8)) >> 8; }

// s * p / 255 per channel.
inline uint32_t scale_rgb(uint32_t s, int p) {
    const uint32_t rb = div255_lanes((s & 0x00FF00FFu) * (uint32_t)p);
    const uint32_t g = div255(((s >> 8) & 0xFF) * (uint32_t)p);
    return rb | g << 8;
}

// One pixel under mode M with level p (0..255): alpha d + (s - d) * p / 255 (truncated toward
// zero), add min(255, d + s * p / 255), subtract max(0, d - s * p / 255).
template <int M>
inline uint32_t blend_t(uint32_t d, uint32_t s, int p) {
    if constexpr (M == BLEND_NONE) {
        (void)d, (void)p;
        return s;
    } else if constexpr (M == BLEND_ADD) {
        const uint32_t t = scale_rgb(s, p);
        uint32_t rb = (d & 0x00FF00FFu) + (t & 0x00FF00FFu);
        uint32_t over = rb & 0x01000100u;
        rb = (rb | (over - (over >> 8))) & 0x00FF00FFu;
        uint32_t g = (d & 0xFF00u) + (t & 0xFF00u);
        over = g & 0x10000u;
        g = (g | (over - (over >> 8))) & 0xFF00u;
        return rb | g;
    } else if constexpr (M == BLEND_SUB) {
        const uint32_t t = scale_rgb(s, p);
        uint32_t rb = ((d & 0x00FF00FFu) | 0x01000100u) - (t & 0x00FF00FFu);
        uint32_t keep = rb & 0x01000100u;
        rb &= (keep - (keep >> 8)) & 0x00FF00FFu;
        uint32_t g = ((d & 0xFF00u) | 0x10000u) - (t & 0xFF00u);
        keep = g & 0x10000u;
        g &= (keep - (keep >> 8)) & 0xFF00u;
        return rb | g;
    } else {
        const uint32_t d_rb = d & 0x00FF00FFu, s_rb = s & 0x00FF00FFu;
        const uint32_t up = (s_rb | 0x01000100u) - d_rb;  // 0x100 + s - d per lane
        const uint32_t ge = up & 0x01000100u;             // lanes where s >= d
        const uint32_t ge_mask = (ge - (ge >> 8)) & 0x00FF00FFu;
        const uint32_t pos = up & ge_mask;
        const uint32_t neg = (((d_rb | 0x01000100u) - s_rb) & 0x00FF00FFu) & ~ge_mask;
        const uint32_t rb = d_rb + div255_lanes(pos * (uint32_t)p) - div255_lanes(neg * (uint32_t)p);
        const int dg = (int)((d >> 8) & 0xFF), sg = (int)((s >> 8) & 0xFF);
        const int g = sg >= dg ? dg + (int)div255((uint32_t)(sg - dg) * (uint32_t)p)
                               : dg - (int)div255((uint32_t)(dg - sg) * (uint32_t)p);
        return rb | (uint32_t)g << 8;
    }
}

// Rows of blends one pixel at a time, for processors without the SIMD rows (and for tests);
// branch-free, so the compiler may vectorise them. Adding or subtracting black changes nothing,
// so keeping keyed black is right for every mode.
template <int M, bool KEY>
void plain_rows(uint32_t* out, int out_step, const uint32_t* src, int src_step, int n, int rows, int p) {
    for (int r = 0; r < rows; ++r, out += out_step, src += src_step)
        for (int i = 0; i < n; ++i) {
            const uint32_t d = out[i], s = src[i], b = blend_t<M>(d, s, p);
            out[i] = KEY && s == 0 ? d : b;
        }
}

RowKind best_rows() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2") ? ROWS_AVX2 : ROWS_BASE;
#else
    return ROWS_PLAIN;
#endif
}

RowKind g_rows = best_rows();

// A row of blends: blend_rows.h's SIMD rows on x86-64 (AVX2 where the processor has it), the
// plain ones elsewhere.
template <int M, bool KEY>
inline void blend_rows(uint32_t* out, int out_step, const uint32_t* src, int src_step, int n, int rows, int p) {
#if defined(__x86_64__)
    if (g_rows == ROWS_AVX2) return blend_rows_avx2(M, KEY, out, out_step, src, src_step, n, rows, p);
    if (g_rows == ROWS_BASE) return blend_rows_base(M, KEY, out, out_step, src, src_step, n, rows, p);
#endif
    plain_rows<M, KEY>(out, out_step, src, src_step, n, rows, p);
}

template <int M, bool KEY>
inline void blend_row(uint32_t* out, const uint32_t* src, int n, int p) {
    blend_rows<M, KEY>(out, 0, src, 0, n, 1, p);
}

// The same with the key chosen at run time.
template <int M>
inline void blend_row(uint32_t* out, const uint32_t* src, int n, int p, bool key) {
    if (key)
        blend_row<M, true>(out, src, n, p);
    else
        blend_row<M, false>(out, src, n, p);
}

inline uint32_t blend(int m, int p, uint32_t d, uint32_t s) {
    switch (m) {
        case BLEND_ALPHA: return blend_t<BLEND_ALPHA>(d, s, p);
        case BLEND_ADD: return blend_t<BLEND_ADD>(d, s, p);
        case BLEND_SUB: return blend_t<BLEND_SUB>(d, s, p);
        default: return s & 0xFFFFFF;
    }
}

inline void put(int x, int y, uint32_t s) {
    uint32_t& d = g_buffer[y * kScreenW + x];
    d = blend(g_mode, g_param, d, s);
}

// Calls f with the current blend mode as a compile-time constant, so each draw's inner loop is
// built once per mode. A level of 0 changes nothing; alpha at 255 is a plain copy.
template <class F>
void with_mode(F&& f) {
    if (g_mode != BLEND_NONE && g_param == 0) return;
    switch (g_mode) {
        case BLEND_ALPHA:
            if (g_param == 255)
                f(std::integral_constant<int, BLEND_NONE>{});
            else
                f(std::integral_constant<int, BLEND_ALPHA>{});
            break;
        case BLEND_ADD: f(std::integral_constant<int, BLEND_ADD>{}); break;
        case BLEND_SUB: f(std::integral_constant<int, BLEND_SUB>{}); break;
        default: f(std::integral_constant<int, BLEND_NONE>{}); break;
    }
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
DrawTrace* g_trace = nullptr;

// Keyed draws leave black pixels alone, and so do adding and subtracting: those draws need only
// the picture's ink box, left..right (in picture columns) and top..bottom.
Span ink_span(Span s, const Image* img, long long x, long long y, int transparent, bool mirrored) {
    if (!transparent && g_mode != BLEND_ADD && g_mode != BLEND_SUB) return s;
    const long long l = mirrored ? img->w - img->ink_x1 : img->ink_x0;
    const long long r = mirrored ? img->w - img->ink_x0 : img->ink_x1;
    s.x0 = (int)std::max<long long>(s.x0, x + l);
    s.x1 = (int)std::min<long long>(s.x1, x + r);
    s.y0 = (int)std::max<long long>(s.y0, y + img->ink_y0);
    s.y1 = (int)std::min<long long>(s.y1, y + img->ink_y1);
    return s;
}

}  // namespace

void set_draw_trace(DrawTrace* t) {
    g_trace = t;
    if (t) t->current.clear();
}

DrawTrace* draw_trace() { return g_trace; }

void trace_call(TraceOp op, std::initializer_list<int> i, double d0, double d1, const char* text) {
    if (!g_trace) return;
    TracedCall c{op, {}, {d0, d1}, text ? text : ""};
    int k = 0;
    for (int v : i) c.i[k++] = v;
    g_trace->current.push_back(std::move(c));
}

void trace_present(long present, uint64_t hash) {
    if (!g_trace) return;
    DrawTrace& t = *g_trace;
    if (std::find(t.wanted.begin(), t.wanted.end(), present) != t.wanted.end())
        t.frames.push_back({present, t.current, hash});
    t.current.clear();
    int size, thickness, face;
    text_settings(&size, &thickness, &face);
    trace_call(TRACE_BLEND, {g_mode, g_param});
    trace_call(TRACE_FONT_SIZE, {size});
    trace_call(TRACE_FONT_WEIGHT, {thickness});
    trace_call(TRACE_FONT_FACE, {face});
}

uint32_t* back_buffer() { return g_buffer; }

RowKind row_kind() { return g_rows; }

RowKind set_row_kind(RowKind want) {
    g_rows = std::min(want, best_rows());
    return g_rows;
}

void set_draw_recording(bool on) {
    g_record = on;
    recorded_draws().clear();
}

bool draw_recording() { return g_record; }

void record_draw(const char* op, GraphicHandle h, int x, int y) {
    // Only in-process tests list draws. A long test that never clears keeps the latest ones.
    if (!g_record) return;
    std::vector<DrawCall>& v = recorded_draws();
    if (v.size() >= 400000) v.erase(v.begin(), v.begin() + 200000);
    v.push_back({op, h, x, y});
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

void blend_coverage_span(int x, int y, uint32_t rgb, const uint8_t* coverage, int n) {
    if ((unsigned)y >= (unsigned)kScreenH) return;
    const int from = std::max(0, -x), to = std::min(n, kScreenW - x);
    uint32_t* row = &g_buffer[y * kScreenW];
    // The mode is looked at once per span; per pixel, as blend_pixel_coverage does it.
    auto run = [&](auto mode, bool scaled) {
        constexpr int M = decltype(mode)::value;
        for (int i = from; i < to; ++i) {
            const int c = coverage[i];
            if (c == 0) continue;
            uint32_t& d = row[x + i];
            d = blend_t<M>(d, rgb, scaled ? g_param * c / 255 : c);
        }
    };
    switch (g_mode) {
        case BLEND_ALPHA: run(std::integral_constant<int, BLEND_ALPHA>{}, true); break;
        case BLEND_ADD: run(std::integral_constant<int, BLEND_ADD>{}, true); break;
        case BLEND_SUB: run(std::integral_constant<int, BLEND_SUB>{}, true); break;
        default: run(std::integral_constant<int, BLEND_ALPHA>{}, false); break;
    }
}

namespace {

constexpr uint64_t kFnvPrime = 1099511628211ull;

uint64_t fnv_power(uint64_t n) {
    uint64_t result = 1, base = kFnvPrime;
    for (; n; n >>= 1, base *= base)
        if (n & 1) result *= base;
    return result;
}

}  // namespace

uint64_t buffer_hash(const uint32_t* px, int count) {
    constexpr uint64_t kPrime2 = kFnvPrime * kFnvPrime;
    uint64_t h = 14695981039346656037ull;
    int i = 0;
    while (i < count) {
        const uint32_t p = px[i];
        if (p == 0) {
            // A zero byte only multiplies by the prime, so a run of black pixels is one
            // multiplication by a power of it. Cleared screens hash quickly.
            int j = i + 1;
            while (j < count && px[j] == 0) ++j;
            h *= fnv_power(4ull * (uint64_t)(j - i));
            i = j;
            continue;
        }
        h = (h ^ (p & 0xFF)) * kFnvPrime;
        h = (h ^ ((p >> 8) & 0xFF)) * kFnvPrime;
        if ((p >> 24) == 0) {
            h = (h ^ ((p >> 16) & 0xFF)) * kPrime2;  // the top byte is 0: its xor is a no-op
        } else {
            h = (h ^ ((p >> 16) & 0xFF)) * kFnvPrime;
            h = (h ^ (p >> 24)) * kFnvPrime;
        }
        ++i;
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
    if (kit::g_trace) kit::trace_call(kit::TRACE_CLEAR, {});
    std::memset(kit::g_buffer, 0, sizeof kit::g_buffer);
    return 0;
}

int SetBlendMode(int mode, int param) {
    if (kit::g_trace) kit::trace_call(kit::TRACE_BLEND, {mode, param});
    if (mode < BLEND_NONE || mode > BLEND_SUB) mode = BLEND_NONE;
    kit::g_mode = mode;
    kit::g_param = std::clamp(param, 0, 255);
    return 0;
}

ColorValue MakeColor(int r, int g, int b) {
    return (ColorValue)(std::clamp(r, 0, 255) << 16 | std::clamp(g, 0, 255) << 8 | std::clamp(b, 0, 255));
}

namespace {

// Copies rows of a picture: src_x(dx) gives the source column for a screen column; a run of
// increasing columns is blended straight from the picture's row, others through a gathered row.
template <bool Straight, class SrcX>
void draw_rows(const Image* img, kit::Span s, int src_y0, int transparent, SrcX src_x) {
    const int p = kit::g_param;
    const int n = s.x1 - s.x0;
    uint32_t gathered[kit::kScreenW];
    kit::with_mode([&](auto mode) {
        constexpr int M = decltype(mode)::value;
        auto rows = [&](auto key) {
            constexpr bool K = decltype(key)::value;
            if constexpr (Straight) {
                const uint32_t* from = &img->px[(size_t)(s.y0 - src_y0) * img->w + src_x(s.x0)];
                kit::blend_rows<M, K>(&kit::g_buffer[s.y0 * kit::kScreenW + s.x0], kit::kScreenW, from, img->w, n,
                                      s.y1 - s.y0, p);
                return;
            }
            for (int dy = s.y0; dy < s.y1; ++dy) {
                const uint32_t* row = &img->px[(size_t)(dy - src_y0) * img->w];
                for (int i = 0; i < n; ++i) gathered[i] = row[src_x(s.x0 + i)];
                kit::blend_row<M, K>(&kit::g_buffer[dy * kit::kScreenW + s.x0], gathered, n, p);
            }
        };
        if (transparent)
            rows(std::true_type{});
        else
            rows(std::false_type{});
    });
}

}  // namespace

int DrawImage(int x, int y, GraphicHandle h, int transparent) {
    const Image* img = image_of(h);
    if (!img) return -1;
    kit::record_draw("DrawImage", h, x, y);
    if (kit::g_trace) kit::trace_call(kit::TRACE_IMAGE, {x, y, h, transparent});
    kit::Span s = kit::ink_span(kit::clip(x, y, (long long)x + img->w, (long long)y + img->h), img, x, y,
                                transparent, false);
    if (!s.empty()) draw_rows<true>(img, s, y, transparent, [x](int dx) { return dx - x; });
    return 0;
}

int DrawImageMirrored(int x, int y, GraphicHandle h, int transparent) {
    const Image* img = image_of(h);
    if (!img) return -1;
    kit::record_draw("DrawImageMirrored", h, x, y);
    if (kit::g_trace) kit::trace_call(kit::TRACE_MIRRORED, {x, y, h, transparent});
    kit::Span s = kit::ink_span(kit::clip(x, y, (long long)x + img->w, (long long)y + img->h), img, x, y,
                                transparent, true);
    const int last = img->w - 1;
    if (!s.empty()) draw_rows<false>(img, s, y, transparent, [x, last](int dx) { return last - (dx - x); });
    return 0;
}

int DrawImageStretched(int x1, int y1, int x2, int y2, GraphicHandle h, int transparent) {
    const Image* img = image_of(h);
    if (!img) return -1;
    kit::record_draw("DrawImageStretched", h, x1, y1);
    if (kit::g_trace) kit::trace_call(kit::TRACE_STRETCHED, {x1, y1, x2, y2, h, transparent});
    const long long w = (long long)x2 - x1, ht = (long long)y2 - y1;
    if (w <= 0 || ht <= 0) return 0;
    kit::Span s = kit::clip(x1, y1, x2, y2);
    if (s.empty()) return 0;
    // Nearest source pixel to each destination pixel's centre.
    std::vector<int> cols(s.x1 - s.x0);
    for (int dx = s.x0; dx < s.x1; ++dx) cols[dx - s.x0] = (int)(((2LL * ((long long)dx - x1) + 1) * img->w) / (2 * w));
    const int p = kit::g_param;
    const int n = s.x1 - s.x0;
    uint32_t gathered[kit::kScreenW];
    kit::with_mode([&](auto mode) {
        constexpr int M = decltype(mode)::value;
        long long last_sy = -1;
        for (int dy = s.y0; dy < s.y1; ++dy) {
            const long long sy = ((2LL * ((long long)dy - y1) + 1) * img->h) / (2 * ht);
            // Rows that repeat a source row reuse its gathered pixels.
            if (sy != last_sy) {
                const uint32_t* row = &img->px[(size_t)sy * img->w];
                for (int i = 0; i < n; ++i) gathered[i] = row[cols[i]];
                last_sy = sy;
            }
            kit::blend_row<M>(&kit::g_buffer[dy * kit::kScreenW + s.x0], gathered, n, p, transparent != 0);
        }
    });
    return 0;
}

namespace {

long long floor_div(long long a, long long b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Narrows [k0, k1) to the steps k at which lo <= a + k * step < hi.
void steps_inside(long long a, long long step, long long lo, long long hi, int& k0, int& k1) {
    long long from, to;
    if (step == 0) {
        if (a < lo || a >= hi) k1 = k0;
        return;
    }
    if (step > 0) {
        from = -floor_div(a - lo, step);  // ceil((lo - a) / step)
        to = -floor_div(a - hi, step);    // ceil((hi - a) / step)
    } else {
        from = floor_div(a - hi, -step) + 1;
        to = floor_div(a - lo, -step) + 1;
    }
    if (from > k0) k0 = (int)std::min<long long>(from, k1);
    if (to < k1) k1 = (int)std::max<long long>(to, k0);
}

}  // namespace

int DrawImageRotated(int cx, int cy, double scale, double angle, GraphicHandle h, int transparent,
                     int mirror) {
    const Image* img = image_of(h);
    if (!img) return -1;
    kit::record_draw("DrawImageRotated", h, cx, cy);
    if (kit::g_trace) kit::trace_call(kit::TRACE_ROTATED, {cx, cy, h, transparent, mirror}, scale, angle);
    // Below 1/10000 every picture is far under a pixel; it also bounds the fixed-point steps.
    if (!(scale >= 1e-4) || !std::isfinite(scale) || !std::isfinite(angle)) return 0;
    // Angles reach thousands of radians: reduce before sin/cos.
    const double a = std::fmod(angle, 2.0 * M_PI);
    const double c = std::cos(a), sn = std::sin(a);
    // The picture's centre (w/2, h/2) lands on (cx, cy): for an even size that is the corner
    // between pixels, for an odd size the middle pixel, which then lands on pixel (cx, cy).
    const double ox = img->w / 2.0, oy = img->h / 2.0;
    const double px0 = cx + (img->w % 2) * 0.5, py0 = cy + (img->h % 2) * 0.5;
    // Bounding box of the turned, scaled picture, clipped before any pixel is visited.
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
    // Inverse map: source = R(-a) * (destination pixel centre - centre point) / scale + (w/2, h/2),
    // stepped along each row in 32.32 fixed point.
    const double ic = c / scale, is = sn / scale;
    const double kOne = 4294967296.0;
    const long long du = std::llround(ic * kOne), dv = std::llround(-is * kOne);
    const long long wmax = (long long)img->w << 32, hmax = (long long)img->h << 32;
    const int p = kit::g_param;
    const int iw = img->w;
    const uint32_t* src = img->px.data();
    const bool key = transparent != 0;
    auto inside = [&](long long u, long long v) { return u >= 0 && v >= 0 && u < wmax && v < hmax; };
    uint32_t gathered[kit::kScreenW];
    // Keyed, added and subtracted draws leave black alone: only the ink box's columns and rows
    // (in source coordinates, mirrored when the picture is) are visited.
    const bool ink_only = key || kit::g_mode == BLEND_ADD || kit::g_mode == BLEND_SUB;
    const long long ink_u0 = (long long)(mirror ? img->w - img->ink_x1 : img->ink_x0) << 32;
    const long long ink_u1 = (long long)(mirror ? img->w - img->ink_x0 : img->ink_x1) << 32;
    const long long ink_v0 = (long long)img->ink_y0 << 32, ink_v1 = (long long)img->ink_y1 << 32;
    kit::with_mode([&](auto mode) {
        constexpr int M = decltype(mode)::value;
        for (int dy = s.y0; dy < s.y1; ++dy) {
            const double ry = dy + 0.5 - py0;
            const double u0 = (s.x0 + 0.5 - px0) * ic + ry * is + ox;
            const double v0 = -(s.x0 + 0.5 - px0) * is + ry * ic + oy;
            // The columns where 0 <= u < w and 0 <= v < h (u and v are linear in the column),
            // widened by a pixel, then trimmed exactly in fixed point: the span is convex.
            double lo = 0, hi = s.x1 - s.x0;
            auto limit = [&](double start, double step, double size) {
                if (std::fabs(step) < 1e-12) {
                    if (start < -1 || start > size + 1) hi = -1;
                    return;
                }
                double t0 = (0 - start) / step, t1 = (size - start) / step;
                if (t0 > t1) std::swap(t0, t1);
                lo = std::max(lo, t0);
                hi = std::min(hi, t1);
            };
            limit(u0, ic, img->w);
            limit(v0, -is, img->h);
            if (hi < lo) continue;
            int x_from = s.x0 + std::max(0, (int)std::floor(lo) - 1);
            int x_to = std::min(s.x1, s.x0 + (int)std::ceil(hi) + 1);
            const double off = x_from - s.x0;
            long long u = std::llround((u0 + off * ic) * kOne), v = std::llround((v0 - off * is) * kOne);
            while (x_from < x_to && !inside(u, v)) ++x_from, u += du, v += dv;
            while (x_to > x_from && !inside(u + du * (x_to - 1 - x_from), v + dv * (x_to - 1 - x_from))) --x_to;
            if (ink_only && x_to > x_from) {
                // Only the steps that land in the ink box; the same steps, so the same pixels.
                int k0 = 0, k1 = x_to - x_from;
                steps_inside(u, du, ink_u0, ink_u1, k0, k1);
                steps_inside(v, dv, ink_v0, ink_v1, k0, k1);
                if (k1 <= k0) continue;
                x_from += k0, x_to = x_from + (k1 - k0);
                u += du * k0, v += dv * k0;
            }
            // Gather the row's source pixels, then blend them in one pass.
            const int n = x_to - x_from;
            if (n <= 0) continue;
#if defined(__x86_64__)
            if (kit::g_rows == kit::ROWS_AVX2) {
                kit::gather_row_avx2(gathered, src, iw, u, v, du, dv, n, mirror != 0);
                kit::blend_row<M>(&kit::g_buffer[dy * kit::kScreenW + x_from], gathered, n, p, key);
                continue;
            }
#endif
            auto gather = [&](auto mirrored) {
                for (int i = 0; i < n; ++i, u += du, v += dv) {
                    int sx = (int)(u >> 32);
                    if constexpr (decltype(mirrored)::value) sx = iw - 1 - sx;
                    gathered[i] = src[(size_t)(v >> 32) * iw + sx];
                }
            };
            if (mirror)
                gather(std::true_type{});
            else
                gather(std::false_type{});
            kit::blend_row<M>(&kit::g_buffer[dy * kit::kScreenW + x_from], gathered, n, p, key);
        }
    });
    return 0;
}

int DrawRectangle(int x1, int y1, int x2, int y2, ColorValue colour, int fill) {
    kit::record_draw("DrawRectangle", -1, x1, y1);
    if (kit::g_trace) kit::trace_call(kit::TRACE_RECTANGLE, {x1, y1, x2, y2, (int)colour, fill});
    const uint32_t col = colour & 0xFFFFFF;
    if (x2 <= x1 || y2 <= y1) return 0;
    // One colour under one level: a screen row of it, blended row by row.
    const bool plain = kit::g_mode == BLEND_NONE || (kit::g_mode == BLEND_ALPHA && kit::g_param == 255);
    uint32_t colour_row[kit::kScreenW];
    if (!plain) std::fill(colour_row, colour_row + kit::kScreenW, col);
    auto fill_rect = [&](long long ax, long long ay, long long bx, long long by) {
        kit::Span s = kit::clip(ax, ay, bx, by);
        if (s.empty()) return;
        if (plain) {
            for (int dy = s.y0; dy < s.y1; ++dy) {
                uint32_t* out = &kit::g_buffer[dy * kit::kScreenW];
                std::fill(out + s.x0, out + s.x1, col);
            }
            return;
        }
        kit::with_mode([&](auto mode) {
            constexpr int M = decltype(mode)::value;
            kit::blend_rows<M, false>(&kit::g_buffer[s.y0 * kit::kScreenW + s.x0], kit::kScreenW, colour_row, 0,
                                      s.x1 - s.x0, s.y1 - s.y0, kit::g_param);
        });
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
