// The canvas's fast draws against plain per-pixel references: random pictures (black borders and
// holes, so the ink box is smaller than the picture) drawn anywhere on and off the screen, in
// every blend mode at every kind of level, over a random screen; the whole screen must match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "kit.h"
#include "kit_internal.h"
#include "kit_testing.h"

namespace {

constexpr int W = kit::kScreenW, H = kit::kScreenH;

struct Pic {
    int w, h;
    std::vector<uint32_t> px;
    GraphicHandle handle;
};

// The per-channel formulas, one pixel at a time.
uint32_t ref_blend(int mode, int p, uint32_t d, uint32_t s) {
    if (mode == BLEND_NONE || (mode == BLEND_ALPHA && p == 255)) return s;
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const int dc = (d >> shift) & 0xFF, sc = (s >> shift) & 0xFF;
        int c = dc;
        // Integer division truncates toward zero, so with d 200, s 0 and p 128 the step is -25600
        // / 255 = -100 and the channel ends at 100.
        if (mode == BLEND_ALPHA) c = dc + (sc - dc) * p / 255;
        // Add and subtract scale the source by the level first, then clamp to 0..255; subtracting
        // 150 at level 50 takes off 7500 / 255 = 29.
        if (mode == BLEND_ADD) c = std::min(255, dc + sc * p / 255);
        if (mode == BLEND_SUB) c = std::max(0, dc - sc * p / 255);
        out |= (uint32_t)c << shift;
    }
    return out;
}

// The expected screen, with the blend mode and clamped level the canvas was given; mode -1 marks a
// draw that leaves the screen as it was.
struct Ref {
    std::vector<uint32_t> px;
    int mode = BLEND_NONE, p = 0;
    void put(long long x, long long y, uint32_t s, bool key) {
        // Off-screen positions are dropped here, so reference loops may run over the whole
        // picture; with the key on, a black source pixel leaves the destination untouched.
        if (x < 0 || y < 0 || x >= W || y >= H || (key && s == 0)) return;
        uint32_t& d = px[y * W + x];
        d = ref_blend(mode, p, d, s);
    }
};

// The turned draw as the canvas first had it: every pixel of the clipped bounding box visited,
// the source found by stepping along the row in 32.32 fixed point from where the row's span
// (widened by a pixel, then trimmed) begins.
void ref_rotated(Ref& r, int cx, int cy, double scale, double angle, const Pic& img, bool key, bool mirror) {
    // fmod keeps the sign, so a negative angle stays negative; its cosine and sine give the same
    // turn as the unreduced angle.
    const double a = std::fmod(angle, 2.0 * M_PI);
    const double c = std::cos(a), sn = std::sin(a);
    const double ox = img.w / 2.0, oy = img.h / 2.0;
    // An odd width or height puts the centre on a pixel's middle, so the middle pixel lands on
    // (cx, cy); for an even size the centre is a pixel corner.
    const double px0 = cx + (img.w % 2) * 0.5, py0 = cy + (img.h % 2) * 0.5;
    double minx = 1e300, maxx = -1e300, miny = 1e300, maxy = -1e300;
    // The four corners, turned and scaled, give the extent of the drawn picture.
    for (double qx : {-ox, ox})
        for (double qy : {-oy, oy}) {
            const double rx = (qx * c - qy * sn) * scale, ry = (qx * sn + qy * c) * scale;
            minx = std::min(minx, rx), maxx = std::max(maxx, rx);
            miny = std::min(miny, ry), maxy = std::max(maxy, ry);
        }
    // The box is widened by one pixel each way, then clipped to the screen.
    const int x0 = (int)std::max(0.0, std::floor(px0 + minx) - 1), y0 = (int)std::max(0.0, std::floor(py0 + miny) - 1);
    const int x1 = (int)std::min((double)W, std::ceil(px0 + maxx) + 1), y1 = (int)std::min((double)H, std::ceil(py0 + maxy) + 1);
    // Inverse turn: a step of one pixel right on screen moves the source point by ic in u and -is
    // in v, here also held in 32.32 fixed point.
    const double ic = c / scale, is = sn / scale, kOne = 4294967296.0;
    const long long du = std::llround(ic * kOne), dv = std::llround(-is * kOne);
    const long long wmax = (long long)img.w << 32, hmax = (long long)img.h << 32;
    for (int dy = y0; dy < y1; ++dy) {
        // Sampling is at pixel centres: for a 4x2 picture at (100, 100), angle 0, scale 1, screen
        // x 98 gives u = 98.5 - 100 + 2 = 0.5, so column 0 lands on x 98.
        const double ry = dy + 0.5 - py0;
        const double u0 = (x0 + 0.5 - px0) * ic + ry * is + ox;
        const double v0 = -(x0 + 0.5 - px0) * is + ry * ic + oy;
        double lo = 0, hi = x1 - x0;
        // Narrows [lo, hi], in pixels from x0, to where the coordinate lies within 0..size; a step
        // of almost zero keeps the coordinate fixed along the row, which is kept whole or, when
        // more than a pixel outside, dropped.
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
        limit(u0, ic, img.w);
        limit(v0, -is, img.h);
        // The row never crosses the picture.
        if (hi < lo) continue;
        // The span is widened by a pixel at each end and trimmed to the box; exact inclusion comes
        // from the fixed-point test below.
        const int from = x0 + std::max(0, (int)std::floor(lo) - 1);
        const int to = std::min(x1, x0 + (int)std::ceil(hi) + 1);
        const double off = from - x0;
        // The starting point is rounded once at the span's start; from there only integer steps
        // are added, so the whole row shares that rounding.
        long long u = std::llround((u0 + off * ic) * kOne), v = std::llround((v0 - off * is) * kOne);
        for (int dx = from; dx < to; ++dx, u += du, v += dv) {
            // Any pixel whose u or v falls outside the picture in fixed point is skipped, whatever
            // the span bounds said.
            if (u < 0 || v < 0 || u >= wmax || v >= hmax) continue;
            int sx = (int)(u >> 32);
            // The flip is applied to the sampled column, so it happens in picture space, before
            // the turn.
            if (mirror) sx = img.w - 1 - sx;
            r.put(dx, dy, img.px[(size_t)(v >> 32) * img.w + sx], key);
        }
    }
}

// Run with each kind of blend rows the processor has: plain everywhere, SSE2 and AVX2 on x86-64.
class CanvasExact : public ::testing::TestWithParam<kit::RowKind> {
  protected:
    // set_row_kind returns the kind it actually took; a different answer means the processor lacks
    // the asked rows, and the test is skipped.
    void SetUp() override {
        ASSERT_EQ(KitTestStart(), 0);
        // Kept so TearDown can put back the rows the canvas had, for the tests that follow.
        started_with = kit::row_kind();
        if (kit::set_row_kind(GetParam()) != GetParam()) GTEST_SKIP() << "this processor lacks these rows";
        ref.px.assign((size_t)W * H, 0);
    }
    void TearDown() override {
        kit::set_row_kind(started_with);
        KitTestEnd();
    }

    // A picture with a black margin on some sides, black holes and sometimes a white pixel.
    Pic picture(int w, int h) {
        // The handle stays -1 until the kit image is made below.
        Pic p{w, h, std::vector<uint32_t>((size_t)w * h), -1};
        // Left and right margins up to half the width and a top margin up to half the height; only
        // half of mr is used on the right.
        const int ml = (int)(rng() % (w / 2 + 1)), mr = (int)(rng() % (w / 2 + 1)), mt = (int)(rng() % (h / 2 + 1));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool margin = x < ml || x >= w - mr / 2 || y < mt;
                // About one pixel in five is black, a hole the key can skip; some are white, the
                // top of every channel.
                const uint32_t c = rng() % 5 == 0 ? 0 : rng() % 9 == 0 ? 0xFFFFFF : rng() & 0xFFFFFF;
                p.px[(size_t)y * w + x] = margin ? 0 : c;
            }
        p.handle = KitTestMakeImage(w, h, p.px.data());
        return p;
    }

    void random_screen() {
        // The screen gets black, white or random colours, and the same pixels go into the canvas
        // so both start alike.
        for (uint32_t& c : ref.px) c = rng() % 7 == 0 ? 0xFFFFFF * (rng() & 1) : rng() & 0xFFFFFF;
        std::copy(ref.px.begin(), ref.px.end(), kit::back_buffer());
    }

    // A random mode and level, the edge levels often.
    void random_mode() {
        // Levels at and beside both ends, 127 and 128 for rounding, and 300 to check that the
        // canvas clamps.
        static const int levels[] = {0, 1, 2, 127, 128, 254, 255, 300};
        ref.mode = (int)(rng() % 4);
        const int p = rng() % 2 ? levels[rng() % 8] : (int)(rng() % 256);
        SetBlendMode(ref.mode, p);
        // The reference keeps the clamped level the canvas is expected to use.
        ref.p = std::clamp(p, 0, 255);
        // At level 0 alpha, add and subtract all leave the screen unchanged, so the reference draw
        // is skipped.
        if (ref.mode != BLEND_NONE && ref.p == 0) ref.mode = -1;  // changes nothing
    }

    // A place where the picture lies across an edge, wholly inside, or just outside.
    int coordinate(int size, int screen) {
        // One of four placements: straddling the low edge, straddling the high edge, starting on
        // screen, or wholly off by up to four pixels.
        switch (rng() % 4) {
            case 0: return -size + (int)(rng() % (size + 1));
            case 1: return screen - (int)(rng() % (size + 1));
            case 2: return (int)(rng() % screen);
            default: return rng() % 2 ? -size - (int)(rng() % 5) : screen + (int)(rng() % 5);
        }
    }

    // FAIL reports only the first differing pixel and leaves this function; callers check
    // HasFailure to end their loop.
    void expect_same(const char* what, int i) {
        const uint32_t* got = kit::back_buffer();
        for (int k = 0; k < W * H; ++k)
            if (got[k] != ref.px[k]) {
                FAIL() << what << " case " << i << ": pixel (" << k % W << ", " << k / W << ") is " << std::hex
                       << got[k] << ", the reference " << ref.px[k];
            }
    }

    // A fixed seed, so every run, and each test, sees the same cases.
    std::mt19937 rng{2024};
    Ref ref;
    kit::RowKind started_with = kit::ROWS_PLAIN;
};

// Runs the reference draw only when the mode changes the screen.
void ref_mode_guard(Ref& r, const std::function<void()>& f) {
    if (r.mode >= 0) f();
}

TEST_P(CanvasExact, PlainMirroredAndStretchedDraws) {
    for (int i = 0; i < 600; ++i) {
        const Pic pic = picture(1 + (int)(rng() % 70), 1 + (int)(rng() % 70));
        random_screen();
        random_mode();
        // Two draws in three use the transparency key.
        const bool key = rng() % 3 != 0;
        // Cases cycle through plain, mirrored and stretched draws.
        const int kind = i % 3;
        const int x = coordinate(pic.w, W), y = coordinate(pic.h, H);
        if (kind == 0) {
            DrawImage(x, y, pic.handle, key);
            ref_mode_guard(ref, [&] {
                for (int sy = 0; sy < pic.h; ++sy)
                    for (int sx = 0; sx < pic.w; ++sx) ref.put(x + sx, y + sy, pic.px[sy * pic.w + sx], key);
            });
        } else if (kind == 1) {
            DrawImageMirrored(x, y, pic.handle, key);
            ref_mode_guard(ref, [&] {
                for (int sy = 0; sy < pic.h; ++sy)
                    for (int sx = 0; sx < pic.w; ++sx)
                        ref.put(x + pic.w - 1 - sx, y + sy, pic.px[sy * pic.w + sx], key);
            });
        } else {
            // The stretched size is independent of the picture's, up to 300 each way, so both
            // shrinking and enlarging occur.
            const int w = 1 + (int)(rng() % 300), h = 1 + (int)(rng() % 300);
            const int x1 = coordinate(w, W), y1 = coordinate(h, H);
            DrawImageStretched(x1, y1, x1 + w, y1 + h, pic.handle, key);
            ref_mode_guard(ref, [&] {
                for (int dy = 0; dy < h; ++dy)
                    for (int dx = 0; dx < w; ++dx) {
                        // The source pixel nearest each destination pixel's centre.
                        const int sx = (int)((2LL * dx + 1) * pic.w / (2LL * w));
                        // A picture 3 wide stretched to 5: dx 0, 2 and 4 give 1, 5 and 9 times 3
                        // over 10, that is columns 0, 1 and 2.
                        const int sy = (int)((2LL * dy + 1) * pic.h / (2LL * h));
                        ref.put(x1 + dx, y1 + dy, pic.px[sy * pic.w + sx], key);
                    }
            });
        }
        expect_same(kind == 0 ? "DrawImage" : kind == 1 ? "DrawImageMirrored" : "DrawImageStretched", i);
        // Stops at the first failing case so one fault does not flood the output.
        if (HasFailure()) return;
    }
}

TEST_P(CanvasExact, RotatedAtManyAnglesAndScales) {
    static const double scales[] = {0.25, 0.5, 1.0, 1.5, 2.0, 3.0, 7.0, 10.0};
    for (int i = 0; i < 500; ++i) {
        const Pic pic = picture(1 + (int)(rng() % 60), 1 + (int)(rng() % 60));
        random_screen();
        random_mode();
        const bool key = rng() % 3 != 0, mirror = rng() % 4 == 0;
        // Half the scales come from the list; the rest run from 0.2 to 10.19 in steps of 0.01.
        const double scale = rng() % 2 ? scales[rng() % 8] : 0.2 + (rng() % 1000) / 100.0;
        // Whole radians as the game turns its trails, right angles, and any angle.
        const double angle = rng() % 3 == 0 ? (double)(int)(rng() % 400) - 100
                             : rng() % 2  ? (rng() % 4) * M_PI / 2
                                          : (rng() % 100000) / 1000.0 - 50;
        // The longest side scaled, used as the size when placing the centre across edges.
        const int reach = (int)(std::max(pic.w, pic.h) * scale);
        const int cx = coordinate(reach, W), cy = coordinate(reach, H);
        DrawImageRotated(cx, cy, scale, angle, pic.handle, key, mirror);
        ref_mode_guard(ref, [&] { ref_rotated(ref, cx, cy, scale, angle, pic, key, mirror); });
        expect_same("DrawImageRotated", i);
        if (HasFailure()) {
            // A second failure line gives the inputs needed to replay the case.
            ADD_FAILURE() << "scale " << scale << " angle " << angle << " at " << cx << "," << cy << " picture "
                          << pic.w << "x" << pic.h << " key " << key << " mirror " << mirror;
            return;
        }
    }
}

TEST_P(CanvasExact, RectanglesFilledAndOutlined) {
    for (int i = 0; i < 400; ++i) {
        random_screen();
        random_mode();
        const int w = 1 + (int)(rng() % 700), h = 1 + (int)(rng() % 500);
        const int x1 = coordinate(w, W), y1 = coordinate(h, H);
        // Black one time in five: a rectangle's black is a colour, so the reference passes key
        // false.
        const uint32_t colour = rng() % 5 == 0 ? 0 : rng() & 0xFFFFFF;
        const bool fill = rng() % 3 != 0;
        DrawRectangle(x1, y1, x1 + w, y1 + h, colour, fill);
        ref_mode_guard(ref, [&] {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (fill || x == 0 || y == 0 || x == w - 1 || y == h - 1) ref.put(x1 + x, y1 + y, colour, false);
        });
        expect_same("DrawRectangle", i);
        if (HasFailure()) return;
    }
}

// Every channel value under every level: the scaling of add and subtract is exact for each pair.
TEST_P(CanvasExact, AddAndSubtractScaleEveryValueAtEveryLevel) {
    std::vector<uint32_t> ramp(256);
    // Red and blue run 0..255 along the row and green the other way, so every channel value meets
    // every level and no pixel is black.
    for (int v = 0; v < 256; ++v) ramp[v] = (uint32_t)(v << 16 | (255 - v) << 8 | v);
    const GraphicHandle h = KitTestMakeImage(256, 1, ramp.data());
    for (int mode : {BLEND_ADD, BLEND_SUB})
        for (int p = 1; p <= 255; ++p) {
            // Add starts from black and subtract from white, so the result shows the scaled term
            // alone; add at level 128 turns 255 into 128.
            const uint32_t under = mode == BLEND_ADD ? 0 : 0xFFFFFF;
            // Only the first row is reset, the only row the 256 by 1 draw touches.
            std::fill(kit::back_buffer(), kit::back_buffer() + W, under);
            SetBlendMode(mode, p);
            DrawImage(0, 0, h, 0);
            for (int v = 0; v < 256; ++v)
                ASSERT_EQ(kit::back_buffer()[v], ref_blend(mode, p, under, ramp[v])) << "mode " << mode << " level " << p << " value " << v;
        }
    // Leaves the blend as the following tests expect to find it.
    SetBlendMode(BLEND_NONE, 0);
}

// Text's glyph rows: a span of coverage blended as one pixel at a time would be, cut at both
// edges, in every mode.
TEST_P(CanvasExact, CoverageSpansMatchPixelByPixel) {
    for (int i = 0; i < 2000; ++i) {
        random_screen();
        random_mode();
        // x runs from -90 to 729 and y from -2 to 481, so spans start off the left, run past the
        // right, or lie on rows off screen.
        const int n = 1 + (int)(rng() % 80), x = -90 + (int)(rng() % 820), y = -2 + (int)(rng() % 484);
        std::vector<uint8_t> cov(n);
        // A third of the coverage values are zero, some full, the rest random.
        for (uint8_t& c : cov) c = rng() % 3 == 0 ? 0 : rng() % 4 == 0 ? 255 : (uint8_t)rng();
        const uint32_t colour = rng() & 0xFFFFFF;
        kit::blend_coverage_span(x, y, colour, cov.data(), n);
        // The span's result is kept, the starting screen (still held in ref.px) is put back, and
        // the same coverage is drawn one pixel at a time.
        std::vector<uint32_t> got(kit::back_buffer(), kit::back_buffer() + W * H);
        std::copy(ref.px.begin(), ref.px.end(), kit::back_buffer());
        for (int k = 0; k < n; ++k) kit::blend_pixel_coverage(x + k, y, colour, cov[k]);
        ASSERT_TRUE(std::equal(got.begin(), got.end(), kit::back_buffer())) << "case " << i << " x " << x << " y " << y;
    }
    SetBlendMode(BLEND_NONE, 0);
}

// Each test runs once per row kind; a kind the processor lacks skips in SetUp.
INSTANTIATE_TEST_SUITE_P(Blends, CanvasExact, ::testing::Values(kit::ROWS_PLAIN, kit::ROWS_BASE, kit::ROWS_AVX2),
                         [](const ::testing::TestParamInfo<kit::RowKind>& i) {
                             return i.param == kit::ROWS_PLAIN ? "Plain" : i.param == kit::ROWS_BASE ? "Base" : "Avx2";
                         });

// The canvas starts with the fastest rows the processor has (the plain ones only where there is
// nothing better), and asking for more than it has falls back to that.
TEST(CanvasRows, StartWithTheFastestAndFallBack) {
    const kit::RowKind at_start = kit::row_kind();
#if defined(__x86_64__)
    // __builtin_cpu_supports is the GCC and Clang check of the running processor.
    EXPECT_EQ(at_start, __builtin_cpu_supports("avx2") ? kit::ROWS_AVX2 : kit::ROWS_BASE);
#else
    EXPECT_EQ(at_start, kit::ROWS_PLAIN);
#endif
    EXPECT_EQ(kit::set_row_kind(kit::ROWS_PLAIN), kit::ROWS_PLAIN);
    // Asking for AVX2 yields the starting kind: AVX2 itself where present, otherwise the best
    // there is.
    EXPECT_EQ(kit::set_row_kind(kit::ROWS_AVX2), at_start);
    // Restores the starting rows for later tests.
    kit::set_row_kind(at_start);
}

}  // namespace
