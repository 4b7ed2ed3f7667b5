// The canvas: blends, the transparency key, clipping and the geometry of every draw kind.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "kit.h"
#include "kit_internal.h"
#include "kit_testing.h"

namespace {

// Packs 0xRRGGBB with no clamping; callers pass channels in 0..255.
uint32_t rgb(int r, int g, int b) { return (uint32_t)(r << 16 | g << 8 | b); }

GraphicHandle make(int w, int h, std::vector<uint32_t> px) { return KitTestMakeImage(w, h, px.data()); }

// The blend is set to none first so the fill replaces every pixel whatever mode was left, then one
// filled rectangle covers the 640 by 480 screen.
void fill_screen(uint32_t c) {
    SetBlendMode(BLEND_NONE, 0);
    DrawRectangle(0, 0, 640, 480, c, 1);
}

// Each draw kind, asked to put the 1x1 picture `h` (colour `c`) on the pixel (10, 10).
struct Kind {
    const char* name;
    // Gets the handle, its colour (unused by these kinds) and the transparency flag.
    std::function<void(GraphicHandle h, uint32_t c, int transparent)> draw;
};

const std::vector<Kind>& kinds() {
    // Stretched corners 10..11 exclude right and bottom, so cover pixel (10, 10) alone; a 1x1
    // odd-sized picture turns about that pixel's middle; at scale 3 it becomes a 3x3 block around
    // it.
    static const std::vector<Kind> k = {
        {"DrawImage", [](GraphicHandle h, uint32_t, int t) { DrawImage(10, 10, h, t); }},
        {"DrawImageMirrored", [](GraphicHandle h, uint32_t, int t) { DrawImageMirrored(10, 10, h, t); }},
        {"DrawImageStretched", [](GraphicHandle h, uint32_t, int t) { DrawImageStretched(10, 10, 11, 11, h, t); }},
        {"DrawImageRotated", [](GraphicHandle h, uint32_t, int t) { DrawImageRotated(10, 10, 1.0, 0.0, h, t); }},
        {"DrawImageRotated x3 90deg",
         [](GraphicHandle h, uint32_t, int t) { DrawImageRotated(10, 10, 3.0, M_PI / 2, h, t); }},
    };
    return k;
}

class Canvas : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(KitTestStart(), 0); }
    void TearDown() override { KitTestEnd(); }
};

// Each case is drawn by every kind, by a rectangle and by both pixel calls, each over a fresh
// fill, and all must give the same pixel.
TEST_F(Canvas, BlendsPerChannelWithTheLevelClamped) {
    struct Case {
        // Levels outside 0..255 clamp: -5 acts as 0, 300 and 408 as 255. Alpha 128 of (0, 50, 255)
        // over (200, 100, 0) gives 200 - 100, 100 - 25 (6400 / 255 truncated) and 0 + 128;
        // subtract at 50 gives 200 - 19 = 181 and 100 - 29 = 71.
        int mode, p;
        uint32_t d, s, want;
    } cases[] = {
        {BLEND_NONE, 10, rgb(200, 100, 0), rgb(0, 50, 255), rgb(0, 50, 255)},
        {BLEND_ALPHA, 128, rgb(200, 100, 0), rgb(0, 50, 255), rgb(100, 75, 128)},
        {BLEND_ALPHA, 0, rgb(200, 100, 0), rgb(0, 50, 255), rgb(200, 100, 0)},
        {BLEND_ALPHA, 255, rgb(200, 100, 0), rgb(0, 50, 255), rgb(0, 50, 255)},
        {BLEND_ALPHA, 300, rgb(200, 100, 0), rgb(0, 50, 255), rgb(0, 50, 255)},
        {BLEND_ALPHA, -5, rgb(200, 100, 0), rgb(0, 50, 255), rgb(200, 100, 0)},
        {BLEND_ADD, 255, rgb(200, 100, 0), rgb(100, 50, 255), rgb(255, 150, 255)},
        {BLEND_ADD, 128, rgb(200, 100, 0), rgb(100, 50, 255), rgb(250, 125, 128)},
        {BLEND_ADD, 408, rgb(200, 100, 0), rgb(100, 50, 255), rgb(255, 150, 255)},
        {BLEND_SUB, 255, rgb(200, 100, 0), rgb(100, 150, 255), rgb(100, 0, 0)},
        {BLEND_SUB, 50, rgb(200, 100, 0), rgb(100, 150, 255), rgb(181, 71, 0)},
    };
    for (const Case& c : cases) {
        GraphicHandle h = make(1, 1, {c.s});
        // Fills, blends, then resets the mode to none before reading the pixel.
        auto check = [&](const char* what, const std::function<void()>& draw) {
            fill_screen(c.d);
            SetBlendMode(c.mode, c.p);
            draw();
            SetBlendMode(BLEND_NONE, 0);
            EXPECT_EQ(KitTestPixel(10, 10), c.want) << what << " mode " << c.mode << " p " << c.p;
        };
        // The transparency flag is on, but no case's source is black, so the key never applies.
        for (const Kind& k : kinds()) check(k.name, [&] { k.draw(h, c.s, 1); });
        check("DrawRectangle", [&] { DrawRectangle(10, 10, 11, 11, c.s, 1); });
        check("blend_pixel", [&] { kit::blend_pixel(10, 10, c.s); });
        // Full coverage must equal the plain blend.
        check("blend_pixel_coverage 255", [&] { kit::blend_pixel_coverage(10, 10, c.s, 255); });
    }
}

TEST_F(Canvas, CoverageScalesTheLevel) {
    fill_screen(rgb(200, 100, 0));
    kit::blend_pixel_coverage(1, 1, rgb(0, 50, 255), 128);  // blend none: coverage acts as alpha
    EXPECT_EQ(KitTestPixel(1, 1), rgb(100, 75, 128));
    // With add at 255, coverage 128 halves the source: 200 + 100 * 128 / 255 = 250, 100 + 25 = 125
    // and 0 + 128.
    SetBlendMode(BLEND_ADD, 255);
    kit::blend_pixel_coverage(2, 2, rgb(100, 50, 255), 128);
    // Zero coverage leaves the pixel as it was.
    kit::blend_pixel_coverage(3, 3, rgb(100, 50, 255), 0);
    EXPECT_EQ(KitTestPixel(2, 2), rgb(250, 125, 128));
    EXPECT_EQ(KitTestPixel(3, 3), rgb(200, 100, 0));
}

TEST_F(Canvas, BlackSourcePixelsAreSkippedInEveryDrawKind) {
    GraphicHandle black = make(1, 1, {0});
    const uint32_t back = rgb(90, 90, 90);
    for (int mode : {BLEND_NONE, BLEND_ALPHA}) {
        for (const Kind& k : kinds()) {
            for (int transparent : {1, 0}) {
                fill_screen(back);
                SetBlendMode(mode, 128);
                k.draw(black, 0, transparent);
                SetBlendMode(BLEND_NONE, 0);
                // Keyed, the background shows; unkeyed, black is drawn like any colour: none gives
                // black, alpha 128 over 90 gives 90 - 11520 / 255 = 45.
                const uint32_t want = transparent ? back : (mode == BLEND_NONE ? 0 : rgb(45, 45, 45));
                EXPECT_EQ(KitTestPixel(10, 10), want) << k.name << " transparent " << transparent << " mode " << mode;
            }
        }
    }
    // A black rectangle is a colour, not a key.
    fill_screen(back);
    DrawRectangle(10, 10, 11, 11, 0, 1);
    EXPECT_EQ(KitTestPixel(10, 10), 0u);
}

TEST_F(Canvas, EveryDrawClipsAtEachEdgeAndFarOff) {
    // 4 x 4 picture, pixel (x, y) = 1 + x + 4y in the red channel.
    std::vector<uint32_t> px;
    // Red i + 1 keeps every pixel non-black, so none is keyed away.
    for (int i = 0; i < 16; ++i) px.push_back((uint32_t)(i + 1) << 16);
    GraphicHandle h = make(4, 4, px);
    auto at = [](int x, int y) { return (uint32_t)(1 + x + 4 * y) << 16; };

    struct Edge {
        int x, y;          // top left of the picture
        int sx, sy, vx, vy;  // a source pixel and the screen pixel it must land on
    } edges[] = {
        {-2, -2, 2, 2, 0, 0}, {638, 478, 1, 1, 639, 479}, {-3, 478, 3, 0, 0, 478}, {638, -3, 0, 3, 638, 0},
    };
    // At (-2, -2) source (2, 2) lands on (0, 0); at (638, 478) source (1, 1) lands on (639, 479);
    // the other two cross one edge each way.
    for (const Edge& e : edges) {
        ClearDrawTarget();
        DrawImage(e.x, e.y, h, 1);
        EXPECT_EQ(KitTestPixel(e.vx, e.vy), at(e.sx, e.sy)) << "DrawImage at " << e.x << "," << e.y;
        ClearDrawTarget();
        DrawImageStretched(e.x, e.y, e.x + 4, e.y + 4, h, 1);
        EXPECT_EQ(KitTestPixel(e.vx, e.vy), at(e.sx, e.sy)) << "stretched at " << e.x << "," << e.y;
        ClearDrawTarget();
        // An even size puts the centre on a pixel corner, so a centre two pixels in from the top
        // left places every source pixel where DrawImage does.
        DrawImageRotated(e.x + 2, e.y + 2, 1.0, 0.0, h, 1);
        EXPECT_EQ(KitTestPixel(e.vx, e.vy), at(e.sx, e.sy)) << "rotated at " << e.x << "," << e.y;
        ClearDrawTarget();
        DrawImageMirrored(e.x, e.y, h, 1);
        // The mirrored draw shows column 3 - sx at the same place.
        EXPECT_EQ(KitTestPixel(e.vx, e.vy), at(3 - e.sx, e.sy)) << "mirrored at " << e.x << "," << e.y;
    }

    // Far off in every direction: nothing drawn, nothing touched out of bounds.
    ClearDrawTarget();
    // The hash of the cleared screen, compared after every far draw.
    const uint64_t empty = KitTestBufferHash();
    const int far[][2] = {{INT_MIN, 0}, {INT_MAX, 0}, {0, INT_MIN}, {0, INT_MAX}, {INT_MIN, INT_MIN},
                          {INT_MAX, INT_MAX}, {-500, -500}, {-50, 100}, {640, 0}, {0, 480}, {0, 800}};
    // Adds d but stops at INT_MAX, so the far corners cannot overflow.
    auto plus = [](int v, int d) { return v > INT_MAX - d ? INT_MAX : v + d; };
    for (auto& f : far) {
        const int x = f[0], y = f[1];
        DrawImage(x, y, h, 1);
        DrawImageMirrored(x, y, h, 1);
        DrawImageStretched(x, y, plus(x, 4), plus(y, 4), h, 1);
        DrawImageRotated(plus(x, 2), plus(y, 2), 1.0, M_PI, h, 1);
        DrawRectangle(x, y, plus(x, 4), plus(y, 4), 0xFFFFFF, 1);
        EXPECT_EQ(KitTestBufferHash(), empty) << "drawn at " << x << "," << y;
    }
    DrawImageRotated(-2000, 240, 20.0, -8447.0, h, 1);  // 80 px wide at most: still off screen
    EXPECT_EQ(KitTestBufferHash(), empty);

    // Spanning the whole int range still lands correctly: the screen is its middle.
    DrawImageStretched(INT_MIN, INT_MIN, INT_MAX, INT_MAX, h, 1);
    // Stretched over 2^32 - 1 pixels each way, screen pixel 0 lies 2^31 from the start; with
    // centre sampling (2 * 2^31 + 1) * 4 / (2 * (2^32 - 1)) is just over 2, so source (2, 2).
    EXPECT_EQ(KitTestPixel(0, 0), at(2, 2));
    DrawRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0x123456, 1);
    // A rectangle spanning the int range reaches the last pixel too.
    EXPECT_EQ(KitTestPixel(639, 479), 0x123456u);
}

TEST_F(Canvas, HandlesThatFailedDrawNothing) {
    ClearDrawTarget();
    const uint64_t empty = KitTestBufferHash();
    // -1 and a handle never made both fail: -1 returned, nothing drawn.
    for (GraphicHandle h : {-1, 99999}) {
        EXPECT_EQ(DrawImage(0, 0, h, 1), -1);
        EXPECT_EQ(DrawImageMirrored(0, 0, h, 1), -1);
        EXPECT_EQ(DrawImageStretched(0, 0, 10, 10, h, 1), -1);
        EXPECT_EQ(DrawImageRotated(5, 5, 1.0, 0.0, h, 1), -1);
    }
    EXPECT_EQ(KitTestBufferHash(), empty);
}

// A 4 x 2 picture, every pixel its own colour: p(x, y) = 0x10 * (1 + x + 4y) in blue.
class Rotated : public Canvas {
  protected:
    GraphicHandle pic = -1;
    // Blue from 0x10 to 0x80: every pixel differs and none is black, so none is keyed.
    static uint32_t p(int x, int y) { return (uint32_t)(0x10 * (1 + x + 4 * y)); }
    void SetUp() override {
        Canvas::SetUp();
        std::vector<uint32_t> px;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) px.push_back(p(x, y));
        pic = make(4, 2, px);
    }
    // Draws at (100, 100) and checks that p(x, y) lands on where(x, y) and nothing else is drawn.
    void expect(double angle, const std::function<std::pair<int, int>(int, int)>& where) {
        ClearDrawTarget();
        DrawImageRotated(100, 100, 1.0, angle, pic, 1);
        // Counting non-black pixels in the 20 by 20 around the centre; exactly 8 means each source
        // pixel lands once, none doubled or lost.
        int drawn = 0;
        for (int y = 90; y < 110; ++y)
            for (int x = 90; x < 110; ++x) drawn += KitTestPixel(x, y) != 0;
        EXPECT_EQ(drawn, 8) << "angle " << angle;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                auto [dx, dy] = where(x, y);
                EXPECT_EQ(KitTestPixel(dx, dy), p(x, y)) << "angle " << angle << " pixel " << x << "," << y;
            }
    }
};

TEST_F(Rotated, CentreLandsOnThePointAndPositiveTurnsClockwise) {
    // At angle 0 the 4x2 picture is centred on the corner at (100, 100), spanning x 98..101 and y
    // 99..100.
    expect(0.0, [](int x, int y) { return std::make_pair(98 + x, 99 + y); });
    // A quarter turn clockwise: the top-left pixel goes to the top right.
    expect(M_PI / 2, [](int x, int y) { return std::make_pair(100 - y, 98 + x); });
    // A half turn takes the top-left pixel to (101, 100).
    expect(M_PI, [](int x, int y) { return std::make_pair(101 - x, 100 - y); });
    // A negative quarter turn goes the other way: the top-left pixel ends at the bottom left, (99,
    // 101).
    expect(-M_PI / 2, [](int x, int y) { return std::make_pair(99 + y, 101 - x); });
    // Thousands of radians keep their precision.
    expect(1000 * 2 * M_PI + M_PI / 2, [](int x, int y) { return std::make_pair(100 - y, 98 + x); });
}

TEST_F(Rotated, OddSizesTurnAboutTheirMiddlePixel) {
    // 3 x 1: the middle pixel stays on (100, 100) at every quarter turn.
    GraphicHandle bar = make(3, 1, {0x100000, 0x001000, 0x000010});
    // For each quarter turn, where the red end and then the blue end must land.
    const int ends[4][4] = {{99, 100, 101, 100}, {100, 99, 100, 101}, {101, 100, 99, 100}, {100, 101, 100, 99}};
    for (int q = 0; q < 4; ++q) {
        ClearDrawTarget();
        DrawImageRotated(100, 100, 1.0, q * M_PI / 2, bar, 1);
        EXPECT_EQ(KitTestPixel(100, 100), 0x001000u) << q;
        EXPECT_EQ(KitTestPixel(ends[q][0], ends[q][1]), 0x100000u) << q;
        EXPECT_EQ(KitTestPixel(ends[q][2], ends[q][3]), 0x000010u) << q;
    }
}

TEST_F(Rotated, HugeWholeRadianAnglesMatchTheirReducedAngle) {
    for (double a : {-8447.0, 1230.0, -1031.0}) {
        // remainder in long double reduces the angle to within pi of zero; at scale 10 a small
        // error in the turn shows as moved pixels, compared through the hashes.
        const double reduced = (double)std::remainder((long double)a, 2 * (long double)M_PI);
        ClearDrawTarget();
        DrawImageRotated(300, 200, 10.0, reduced, pic, 1);
        const uint64_t want = KitTestBufferHash();
        ClearDrawTarget();
        DrawImageRotated(300, 200, 10.0, a, pic, 1);
        EXPECT_EQ(KitTestBufferHash(), want) << a;
    }
}

TEST_F(Rotated, ScaleHalfAndThree) {
    // 4 x 4 in 2 x 2 blocks of colour: at half scale each block is one pixel.
    std::vector<uint32_t> px(16);
    const uint32_t block[4] = {0x100000, 0x001000, 0x000010, 0x101010};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) px[y * 4 + x] = block[(y / 2) * 2 + x / 2];
    GraphicHandle blocks = make(4, 4, px);
    ClearDrawTarget();
    DrawImageRotated(100, 100, 0.5, 0.0, blocks, 1);
    EXPECT_EQ(KitTestPixel(99, 99), block[0]);
    EXPECT_EQ(KitTestPixel(100, 99), block[1]);
    EXPECT_EQ(KitTestPixel(99, 100), block[2]);
    EXPECT_EQ(KitTestPixel(100, 100), block[3]);
    int drawn = 0;
    for (int y = 90; y < 110; ++y)
        for (int x = 90; x < 110; ++x) drawn += KitTestPixel(x, y) != 0;
    EXPECT_EQ(drawn, 4);

    // 2 x 2 at scale 3: each pixel becomes a 3 x 3 block around the centre.
    GraphicHandle four = make(2, 2, {block[0], block[1], block[2], block[3]});
    ClearDrawTarget();
    DrawImageRotated(100, 100, 3.0, 0.0, four, 1);
    for (int y = 94; y < 106; ++y)
        for (int x = 94; x < 106; ++x) {
            uint32_t want = 0;
            // The 6x6 block covers 97..102 each way, each quadrant one source colour; everywhere
            // else stays black.
            if (x >= 97 && x < 103 && y >= 97 && y < 103) want = block[(y >= 100) * 2 + (x >= 100)];
            EXPECT_EQ(KitTestPixel(x, y), want) << x << "," << y;
        }
}

TEST_F(Rotated, MirrorFlagFlipsBeforeTurning) {
    ClearDrawTarget();
    // The last argument is the mirror flag.
    DrawImageRotated(100, 100, 1.0, 0.0, pic, 1, 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(KitTestPixel(98 + (3 - x), 99 + y), p(x, y));
}

// A copy far larger than its picture is blended from a pre-scaled picture, four pixels at a
// time: each pixel must still be the per-channel formula applied to the pixel the copy samples
// there (found by drawing the same copy plainly on black).
TEST_F(Canvas, LargeAddAndSubCopiesBlendEachPixelExactly) {
    std::mt19937 gen(7);
    std::vector<uint32_t> px(23 * 17);
    // Black one in five: keyed pixels that draw nothing in either pass.
    for (uint32_t& c : px) c = gen() % 5 == 0 ? 0 : gen() & 0xFFFFFF;
    const GraphicHandle pic = make(23, 17, px);
    std::vector<uint32_t> back(640 * 480);
    for (uint32_t& c : back) c = gen() & 0xFFFFFF;
    // A full-screen picture of random colours, the background the blended copy goes over.
    const GraphicHandle ground = make(640, 480, back);
    struct Case {
        int mode, level, mirror;
        double scale, angle;
    };
    const Case cases[] = {{BLEND_ADD, 150, 0, 9.0, 3.0},  {BLEND_ADD, 255, 1, 31.0, -23.0},
                          {BLEND_ADD, 1, 0, 12.5, 0.0},   {BLEND_SUB, 50, 0, 9.0, 7.0},
                          {BLEND_SUB, 255, 1, 20.0, -191.0}};
    for (const Case& c : cases) {
        ClearDrawTarget();
        SetBlendMode(BLEND_NONE, 0);
        // Drawn on black with no blend, the screen holds the source pixel sampled at each place;
        // keyed places stay 0, and a 0 source adds or subtracts nothing, so the formula below
        // holds there as well.
        DrawImageRotated(301, 222, c.scale, c.angle, pic, 1, c.mirror);
        std::vector<uint32_t> sampled(640 * 480);
        for (int i = 0; i < 640 * 480; ++i) sampled[i] = KitTestPixel(i % 640, i / 640);
        // Transparency off so black background pixels are laid down too and the screen equals back
        // exactly.
        DrawImage(0, 0, ground, 0);
        SetBlendMode(c.mode, c.level);
        DrawImageRotated(301, 222, c.scale, c.angle, pic, 1, c.mirror);
        SetBlendMode(BLEND_NONE, 0);
        int wrong = 0;
        for (int i = 0; i < 640 * 480; ++i) {
            uint32_t want = 0;
            for (int shift : {0, 8, 16}) {
                const int d = (int)(back[i] >> shift & 0xFF), s = (int)(sampled[i] >> shift & 0xFF);
                // The scaled term: s 200 at level 150 gives 30000 / 255 = 117.
                const int t = s * c.level / 255;
                const int v = c.mode == BLEND_ADD ? std::min(255, d + t) : std::max(0, d - t);
                want |= (uint32_t)v << shift;
            }
            wrong += KitTestPixel(i % 640, i / 640) != want;
        }
        EXPECT_EQ(wrong, 0) << "mode " << c.mode << " level " << c.level << " scale " << c.scale;
    }
}

TEST_F(Canvas, StretchedShrinksAndKeepsIdentity) {
    // 100 x 100, red = column + 1, green = row + 1.
    std::vector<uint32_t> px(100 * 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) px[y * 100 + x] = rgb(x + 1, y + 1, 0);
    GraphicHandle h = make(100, 100, px);

    ClearDrawTarget();
    // 100 pixels shrunk to 75 each way.
    DrawImageStretched(30, 60, 105, 135, h, 1);
    // i of -1 and 75 check that nothing spills past either edge.
    for (int i = -1; i <= 75; ++i) {
        const bool inside = i >= 0 && i < 75;
        EXPECT_EQ(KitTestPixel(30 + i, 100) != 0, inside) << "column " << i;
        EXPECT_EQ(KitTestPixel(50, 60 + i) != 0, inside) << "row " << i;
    }
    // Columns sample the source in order, from its first to its last, skipping at most one.
    int last = 0;
    for (int i = 0; i < 75; ++i) {
        // Red minus one is the sampled source column; the row check reads green the same way.
        const int col = (int)(KitTestPixel(30 + i, 100) >> 16) - 1;
        const int row = (int)((KitTestPixel(50, 60 + i) >> 8) & 0xFF) - 1;
        // A square source into a square target, so columns and rows are sampled alike.
        EXPECT_EQ(col, row);
        if (i == 0) {
            EXPECT_EQ(col, 0);
        }
        if (i == 74) {
            EXPECT_EQ(col, 99);
        }
        if (i > 0) {
            // The ratio is 100 / 75 = 4 / 3, so consecutive columns step by 1 or 2.
            EXPECT_TRUE(col - last == 1 || col - last == 2) << i;
        }
        last = col;
    }

    ClearDrawTarget();
    DrawImage(10, 18, h, 1);
    const uint64_t plain = KitTestBufferHash();
    ClearDrawTarget();
    DrawImageStretched(10, 18, 110, 118, h, 1);
    // A stretch to the picture's own size must equal the plain draw, pixel for pixel.
    EXPECT_EQ(KitTestBufferHash(), plain);

    // Corners the wrong way round draw nothing.
    ClearDrawTarget();
    DrawImageStretched(110, 118, 10, 18, h, 1);
    EXPECT_EQ(KitTestPixel(50, 50), 0u);
}

TEST_F(Canvas, MirroredFlipsLeftRightAtItsTopLeft) {
    // Values 1 to 6 are faint blues, not black.
    GraphicHandle h = make(3, 2, {1, 2, 3, 4, 5, 6});
    ClearDrawTarget();
    DrawImageMirrored(5, 7, h, 1);
    const uint32_t want[2][3] = {{3, 2, 1}, {6, 5, 4}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(KitTestPixel(5 + x, 7 + y), want[y][x]);
    // The neighbours on either side stay untouched.
    EXPECT_EQ(KitTestPixel(4, 7), 0u);
    EXPECT_EQ(KitTestPixel(8, 7), 0u);
}

TEST_F(Canvas, RectanglesExcludeRightAndBottom) {
    ClearDrawTarget();
    DrawRectangle(10, 20, 15, 23, 0xABCDEF, 1);
    int n = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (KitTestPixel(x, y)) {
                ++n;
                EXPECT_TRUE(x >= 10 && x < 15 && y >= 20 && y < 23) << x << "," << y;
            }
    // 5 columns by 3 rows.
    EXPECT_EQ(n, 15);
    ClearDrawTarget();
    DrawRectangle(10, 20, 15, 24, 0xABCDEF, 0);  // outline: 5 x 4 border, the 3 x 2 inside empty
    n = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) n += KitTestPixel(x, y) != 0;
    // The 5 by 4 border is 20 pixels minus the 3 by 2 inside, 14.
    EXPECT_EQ(n, 14);
    EXPECT_EQ(KitTestPixel(12, 22), 0u);
    // (14, 23) is the bottom-right corner, the last pixel included.
    EXPECT_EQ(KitTestPixel(14, 23), 0xABCDEFu);
    // The whole screen, as the sky fills it.
    DrawRectangle(0, 0, 640, 480, 0x010203, 1);
    EXPECT_EQ(KitTestPixel(0, 0), 0x010203u);
    EXPECT_EQ(KitTestPixel(639, 479), 0x010203u);
}

TEST_F(Canvas, MakeColorPacksAndClamps) {
    EXPECT_EQ(MakeColor(255, 255, 255), 0xFFFFFFu);
    EXPECT_EQ(MakeColor(45, 135, 255), 0x2D87FFu);
    EXPECT_EQ(MakeColor(0, 0, 0), 0u);
    // 300 and 256 clamp to 255, -4 to 0.
    EXPECT_EQ(MakeColor(300, -4, 256), 0xFF00FFu);
}

TEST_F(Canvas, BackBufferKeepsItsPictureAcrossPresents) {
    DrawRectangle(0, 0, 10, 10, 0x445566, 1);
    // Presenting twice leaves the back buffer's picture in place.
    PresentBackBuffer();
    PresentBackBuffer();
    EXPECT_EQ(KitTestPixel(5, 5), 0x445566u);
    ClearDrawTarget();
    // ClearDrawTarget empties it to black.
    EXPECT_EQ(KitTestPixel(5, 5), 0u);
}

TEST_F(Canvas, DrawCallsAreListedForTests) {
    GraphicHandle h = make(1, 1, {1});
    // Empties the list before the draws under test.
    KitTestClearDrawCalls();
    DrawImage(3, 4, h, 1);
    DrawImageRotated(7, 8, 1.0, 0.5, h, 1);
    DrawImage(1, 1, -1, 1);  // a failed handle is no draw
    auto calls = KitTestDrawCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, "DrawImage");
    EXPECT_EQ(calls[0].x, 3);
    EXPECT_EQ(calls[1].op, "DrawImageRotated");
    // Each entry keeps the call's name, handle and position.
    EXPECT_EQ(calls[1].handle, h);
    EXPECT_EQ(calls[1].y, 8);
}

}  // namespace

namespace {

// The canvas blends all channels at once; it must equal the plain per-channel formulas.
TEST(BlendFormulas, MatchThePerChannelFormulaOnRandomPixels) {
    ASSERT_EQ(KitTestStart(), 0);
    std::mt19937 r(12345);
    // Each channel starts at the source value, so a mode outside the three formulas returns the
    // source as it is.
    auto reference = [](int mode, int p, uint32_t d, uint32_t s) {
        uint32_t out = 0;
        for (int shift : {16, 8, 0}) {
            const int dc = (d >> shift) & 0xFF, sc = (s >> shift) & 0xFF;
            int c = sc;
            if (mode == BLEND_ALPHA) c = dc + (sc - dc) * p / 255;
            if (mode == BLEND_ADD) c = std::min(255, dc + sc * p / 255);
            if (mode == BLEND_SUB) c = std::max(0, dc - sc * p / 255);
            out |= (uint32_t)c << shift;
        }
        return out;
    };
    for (int i = 0; i < 200000; ++i) {
        const int mode = 1 + (int)(r() % 3), p = (int)(r() % 256);
        const uint32_t d = r() & 0xFFFFFF, s = r() & 0xFFFFFF;
        // The destination is written straight into the back buffer; no draw is needed.
        kit::back_buffer()[0] = d;
        SetBlendMode(mode, p);
        kit::blend_pixel(0, 0, s);
        // ASSERT stops at the first mismatch, printing the inputs in hex.
        ASSERT_EQ(KitTestPixel(0, 0), reference(mode, p, d, s))
            << "mode " << mode << " p " << p << std::hex << " d " << d << " s " << s;
    }
    // Restores blend none for whatever runs next.
    SetBlendMode(BLEND_NONE, 0);
    KitTestEnd();
}

}  // namespace
