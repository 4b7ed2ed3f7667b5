// Text drawing: placement, advances, faces, clipping and the format limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit.h"
#include "kit_testing.h"
#include "test_folder.h"

namespace {

// The size of the draw target; capture reads every pixel of it.
constexpr int W = 640, H = 480;

// Starts inverted (left at W, right at -1), so the first ink pixel ink_of sees sets all four
// edges.
struct Box {
    int left = W, top = H, right = -1, bottom = -1;  // inclusive; right < 0: no ink
    bool empty() const { return right < 0; }
};

// Row-major, pixel (x, y) at index y × W + x, the layout that ink_of and advance_of index by.
std::vector<uint32_t> capture() {
    std::vector<uint32_t> px(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) px[y * W + x] = KitTestPixel(x, y);
    return px;
}

// Any nonzero pixel counts as ink, which relies on ClearDrawTarget leaving zero behind.
Box ink_of(const std::vector<uint32_t>& px) {
    Box b;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (px[y * W + x]) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// Clears first, so only this string's ink is measured.
Box draw_and_measure(int x, int y, const char* s, ColorValue c = 0xFFFFFF) {
    ClearDrawTarget();
    DrawTextAt(x, y, s, c);
    return ink_of(capture());
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(KitTestStart(), 0);
        // Weight 4 draws the regular weight, as the face test below shows against weight 3.
        SetDefaultFontWeight(4);
    }
    void TearDown() override { KitTestEnd(); }
};

TEST_F(TextTest, InkLiesInTheLineBoxInTheTextColour) {
    struct Case {
        int size;
        const char* text;
    };
    const Case cases[] = {
        {12, "あ漢ア"}, {12, "Agj|"}, {15, "ヨシア「」"}, {25, "Merivande Tholas labyrinth"}, {14, "オート･アビリティ【】"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetDefaultFontSize(c.size);
        Box b = draw_and_measure(100, 200, c.text, MakeColor(255, 0, 0));
        ASSERT_FALSE(b.empty());
        EXPECT_GE(b.left, 100);
        // Ink starts within a third of the size of the given point: at size 12, columns 100 to
        // 104.
        EXPECT_LE(b.left, 100 + c.size / 3);
        EXPECT_GE(b.top, 200);
        EXPECT_LE(b.top, 200 + c.size / 3);
        // At size 12, the lowest ink row must be above 215.
        EXPECT_LT(b.bottom, 200 + c.size + 3);
        // Solid strokes reach the full colour; no other channel appears.
        uint32_t brightest = 0;
        for (uint32_t p : capture()) {
            // MakeColor(255, 0, 0) reads back as 0xFF0000, so the mask checks that no green or
            // blue appears, even at the softened edges.
            EXPECT_EQ(p & 0x00FFFF, 0u);
            brightest = std::max(brightest, p);
        }
        // At least one pixel reaches the full red, so solid strokes are not dimmed.
        EXPECT_EQ(brightest, 0xFF0000u);
    }
}

// Where a marker glyph lands after a prefix, relative to the marker drawn alone.
int advance_of(const char* prefix) {
    // The prefix alone and then the prefix plus "X": the first column where the two differ is
    // where X's ink begins. Subtracting X's left edge when drawn alone removes its own bearing and
    // leaves the prefix's advance.
    const int x0 = 20, y0 = 100;
    ClearDrawTarget();
    DrawTextAt(x0, y0, prefix, 0xFFFFFF);
    std::vector<uint32_t> without = capture();
    ClearDrawTarget();
    DrawTextAt(x0, y0, (std::string(prefix) + "X").c_str(), 0xFFFFFF);
    std::vector<uint32_t> with = capture();
    int first_new = W;
    for (int i = 0; i < W * H; ++i)
        if (with[i] != without[i]) first_new = std::min(first_new, i % W);
    int alone = draw_and_measure(x0, y0, "X").left;
    return first_new - alone;
}

TEST_F(TextTest, FullWidthAdvancesAnEmAndHalfWidthHalfOne) {
    struct Case {
        int size;
        const char* ten_chars;
        bool full;
    };
    const Case cases[] = {
        {12, "　　　　　　　　　　", true},  {12, "あいうえおかきくけこ", true},
        {12, "××××××××××", true},            {12, "～～～～～～～～～～", true},
        {12, "↓↓↓↓↓↓↓↓↓↓", true},            {12, "・・・・・・・・・・", true},
        {12, "          ", false},           {12, "･･････････", false},
        {12, "0123456789", false},           {15, "　　　　　　　　　　", true},
        {15, "魔王の契約が交わされるの", true}, {15, "          ", false},
        {15, "･･････････", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " " + c.ten_chars);
        SetDefaultFontSize(c.size);
        int chars = 0;
        // Counts UTF-8 lead bytes (any byte not of the form 10xxxxxx), so the count, not the
        // field's name, sets the width. The size-15 kanji line has 12 characters.
        for (const char* p = c.ten_chars; *p; ++p) chars += (*p & 0xC0) != 0x80;
        int got = advance_of(c.ten_chars);
        // Full width is exact, for example 10 × 12 = 120 pixels. Half width may round either way:
        // at size 15, 10 characters give 70 to 80.
        if (c.full) {
            EXPECT_EQ(got, chars * c.size);
        } else {
            EXPECT_GE(got, chars * (c.size / 2));
            EXPECT_LE(got, chars * ((c.size + 1) / 2));
        }
    }
}

TEST_F(TextTest, SizeChangesEveryFrameKeepEachSizesGlyphs) {
    SetDefaultFontSize(12);
    // Kept as the reference: after the sizes change, drawing at 12 again must give the same
    // pixels.
    Box small = draw_and_measure(10, 210, "ターン 12");
    std::vector<uint32_t> first = capture();
    int heights[5] = {};
    const int sizes[] = {22, 23, 24, 25, 12};
    for (int i = 0; i < 5; ++i) {
        SetDefaultFontSize(sizes[i]);
        Box b = draw_and_measure(10, 210, "ターン 12");
        heights[i] = b.bottom - b.top;
    }
    EXPECT_LT(heights[0], heights[3]);
    // Size 22 stands more than 5 pixels taller than size 12.
    EXPECT_GT(heights[0], small.bottom - small.top + 5);
    // The last size in the list is 12, so the target holds a size-12 drawing, compared with the
    // first.
    EXPECT_EQ(capture(), first);
}

TEST_F(TextTest, ClipsAtEveryEdge) {
    SetDefaultFontSize(12);
    // Above, below, far right, far left, and the two most extreme coordinates all draw nothing.
    EXPECT_TRUE(draw_and_measure(300, -100, "ターゲット選択").empty());
    EXPECT_TRUE(draw_and_measure(300, 5000, "ターゲット選択").empty());
    EXPECT_TRUE(draw_and_measure(100000, 100, "ターゲット選択").empty());
    EXPECT_TRUE(draw_and_measure(-100000, 100, "ターゲット選択").empty());
    EXPECT_TRUE(draw_and_measure(INT_MAX, INT_MAX, "ターゲット選択").empty());
    EXPECT_TRUE(draw_and_measure(INT_MIN, INT_MIN, "ターゲット選択").empty());

    // Six rows above the top: the ink is cut at row 0 and reaches no lower than row 6.
    Box top = draw_and_measure(300, -6, "ターゲット選択");
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.top, 0);
    EXPECT_LE(top.bottom, 6);

    // Glyphs past the right edge must not wrap into the next rows.
    Box right = draw_and_measure(632, 100, "ターゲット選択");
    ASSERT_FALSE(right.empty());
    EXPECT_GE(right.left, 632);
    EXPECT_LE(right.right, 639);

    // The ink is cut at column 0, and stays within the size-12 line that starts at y = 100.
    Box left = draw_and_measure(-6, 100, "ターゲット選択");
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.left, 0);
    EXPECT_LE(left.bottom, 112);
}

TEST_F(TextTest, FormattedTextStopsAfter1024Bytes) {
    SetDefaultFontSize(12);
    // 1020 half-width spaces, then letters: the cut keeps "ABCD" and drops "EFGH".
    std::string spaces(1020, ' ');
    ClearDrawTarget();
    // x = 100 − 6 × 1020 = −6020. At size 12 each space is 6 pixels, so A lands at 100, and 1020
    // spaces plus "ABCD" make the 1024 bytes kept.
    DrawFormattedText(100 - 6 * 1020, 100, 0xFFFFFF, "%sABCDEFGH", spaces.c_str());
    Box b = ink_of(capture());
    ASSERT_FALSE(b.empty());
    EXPECT_GE(b.left, 100);
    // A spans 100 to 105, and D starts at 118. Ink past 118 but short of 124 shows that D was
    // drawn and E was not.
    EXPECT_GT(b.right, 100 + 3 * 6);
    EXPECT_LT(b.right, 100 + 4 * 6);

    // A cut inside a multi-byte character drops that character, not garbage.
    std::string spaces2(1022, ' ');
    ClearDrawTarget();
    // 1022 spaces plus the three bytes of あ make 1025, so the cut falls inside あ. Spaces leave no
    // ink, so the target stays empty.
    DrawFormattedText(100 - 6 * 1022, 100, 0xFFFFFF, "%sあ", spaces2.c_str());
    EXPECT_TRUE(ink_of(capture()).empty());

    ClearDrawTarget();
    // A formatted number must land exactly where the same text drawn plainly does.
    DrawFormattedText(112, 40, 0xFFFFFF, "%d", 100);
    Box hundred = ink_of(capture());
    EXPECT_EQ(hundred.left, draw_and_measure(112, 40, "100").left);
    EXPECT_EQ(hundred.right, draw_and_measure(112, 40, "100").right);
}

TEST_F(TextTest, MinchoFaceDiffersFromTheDefaultAndBoldIsHeavier) {
    SetDefaultFontSize(15);
    const char* line = "その全てを集めたときに、魔王の契約が交わされるの。";
    draw_and_measure(40, 410, line);
    std::vector<uint32_t> gothic = capture();
    // Switches to the Mincho face; the empty name at the later call goes back to the default.
    SetDefaultFontFace("ＭＳ 明朝", -1);
    Box mincho_box = draw_and_measure(40, 410, line);
    std::vector<uint32_t> mincho = capture();
    ASSERT_FALSE(mincho_box.empty());
    EXPECT_NE(gothic, mincho);
    // A different face, yet the line keeps its width to within 4 pixels.
    EXPECT_NEAR(mincho_box.right - mincho_box.left, ink_of(gothic).right - ink_of(gothic).left, 4);

    auto ink_sum = [](const std::vector<uint32_t>& px) {
        long sum = 0;
        // The text is white, so the low byte alone measures how much ink each pixel holds.
        for (uint32_t p : px) sum += p & 0xFF;
        return sum;
    };
    SetDefaultFontFace("", -1);
    SetDefaultFontWeight(3);
    draw_and_measure(40, 410, line);
    EXPECT_EQ(capture(), gothic);  // 3 and 4 both draw the regular weight
    SetDefaultFontWeight(7);
    draw_and_measure(40, 410, line);
    // Weight 7 must put down more than 10% more ink than the regular weight.
    EXPECT_GT(ink_sum(capture()), ink_sum(gothic) * 11 / 10);
}

TEST_F(TextTest, OddInputDrawsSafely) {
    SetDefaultFontSize(12);
    EXPECT_TRUE(draw_and_measure(10, 10, "").empty());
    // A null string; the result is not checked, only that the call returns.
    DrawTextAt(10, 10, nullptr, 0xFFFFFF);
    // Broken UTF-8 and control characters: no crash, the valid neighbours still draw.
    Box b = draw_and_measure(10, 10, "A\xE3\x81\n\xFF\x80Z\t");
    EXPECT_FALSE(b.empty());
    EXPECT_GE(b.left, 10);
}

TEST(TextWithoutFonts, MissingFontDrawsNothingAndComesBackWithTheFont) {
    // In a folder of this run's own: suites run side by side would read each other's file.
    const test_folder::Scratch folder("kit-text");
    ASSERT_TRUE(folder.made());
    const std::string conf = folder / "no-fonts.conf";
    FILE* f = std::fopen(conf.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // A fontconfig file that names no font, so the kit starts with none to draw with.
    std::fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", f);
    std::fclose(f);
    const char* old = std::getenv("FONTCONFIG_FILE");
    // Copied, because the pointer from getenv may not survive the setenv below.
    std::string saved = old ? old : "";
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    // The kit still starts with no fonts; it just draws no text.
    ASSERT_EQ(KitTestStart(), 0);
    SetDefaultFontSize(12);
    ClearDrawTarget();
    DrawTextAt(10, 10, "ターン", 0xFFFFFF);
    DrawFormattedText(10, 30, 0xFFFFFF, "%d", 42);
    EXPECT_TRUE(ink_of(capture()).empty());
    if (old)
        setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    else
        unsetenv("FONTCONFIG_FILE");
    // A new start with the restored configuration finds the fonts again.
    ASSERT_EQ(KitTestStart(), 0);
    SetDefaultFontSize(12);
    EXPECT_FALSE(draw_and_measure(10, 10, "ターン").empty());
    KitTestEnd();
    // With the kit ended, drawing text returns -1.
    EXPECT_EQ(DrawTextAt(10, 10, "ターン", 0xFFFFFF), -1);  // the kit is not running
}

}  // namespace
