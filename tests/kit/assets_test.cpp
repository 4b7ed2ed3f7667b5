// The generated pictures and sounds, loaded through the kit exactly as the two programs load them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kit.h"
#include "kit_internal.h"
#include "kit_testing.h"
#include "test_folder.h"

namespace {

std::string g_dir;
std::unique_ptr<test_folder::Scratch> g_scratch;
std::string g_set_up_failure;  // why the generated files are not there, when they are not

class Assets : public ::testing::Test {
protected:
    // Generated once for the suite; a generation that failed fails every test (in SetUp), where an
    // assertion here would only have skipped them.
    static void SetUpTestSuite() {
        g_scratch = std::make_unique<test_folder::Scratch>("assets-test");
        g_dir = g_scratch->path();
        g_set_up_failure.clear();
        if (!g_scratch->made())
            g_set_up_failure = "no folder could be made under " + test_folder::temp_root();
        else if (int rc = test_folder::run({std::string(BIN_DIR) + "/make_assets", g_dir}); rc != 0)
            g_set_up_failure = std::string(BIN_DIR) + "/make_assets exited " + std::to_string(rc);
    }
    static void TearDownTestSuite() { g_scratch.reset(); }
    void SetUp() override {
        ASSERT_EQ(g_set_up_failure, "");
        ASSERT_EQ(KitTestStart(), 0);
    }
    void TearDown() override { KitTestEnd(); }
};

std::string path(const std::string& f) { return g_dir + "/" + f; }

struct SheetSpec {
    const char* file;
    int count, rows, tile_w, tile_h;
};
// As start-up cuts them: ten tiles to a row.
const SheetSpec kSheets[] = {
    {"a2.bmp", 100, 10, 50, 50}, {"c.bmp", 120, 12, 64, 64},   {"a.bmp", 100, 10, 50, 50},
    {"b.bmp", 70, 7, 100, 100},  {"d.bmp", 110, 11, 100, 100}, {"suuji.bmp", 100, 10, 20, 20},
    {"haikei.bmp", 100, 10, 64, 64},
};

const SheetSpec& sheet_spec_of(const std::string& file) {
    for (auto& s : kSheets)
        if (file == s.file) return s;
    throw std::runtime_error(file);
}

std::vector<GraphicHandle> tiles(const std::string& file) {
    const SheetSpec& s = sheet_spec_of(file);
    std::vector<GraphicHandle> h(s.count, -1);
    LoadImageTiles(path(file).c_str(), s.count, 10, s.rows, s.tile_w, s.tile_h, h.data());
    return h;
}

int max_channel(uint32_t p) { return std::max({(int)(p >> 16 & 255), (int)(p >> 8 & 255), (int)(p & 255)}); }

int visible(const kit::Image& img, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    if (x1 < 0) x1 = img.w;
    if (y1 < 0) y1 = img.h;
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) n += img.px[(size_t)y * img.w + x] != 0;
    return n;
}

std::vector<int> range(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; i++) v.push_back(i);
    return v;
}

std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> v;
    for (auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

TEST_F(Assets, SheetsHaveTheirSizesAndEveryTileLoads) {
    for (auto& s : kSheets) {
        GraphicHandle whole = LoadImageFile(path(s.file).c_str(), 0);
        const kit::Image* img = kit::image_of(whole);
        ASSERT_NE(img, nullptr) << s.file;
        EXPECT_EQ(img->w, 10 * s.tile_w) << s.file;
        EXPECT_EQ(img->h, s.rows * s.tile_h) << s.file;
        for (GraphicHandle h : tiles(s.file)) {
            const kit::Image* t = kit::image_of(h);
            ASSERT_NE(t, nullptr) << s.file;
            EXPECT_EQ(t->w, s.tile_w);
            EXPECT_EQ(t->h, s.tile_h);
        }
    }
}

TEST_F(Assets, SingleImagesFitTheirPlaces) {
    struct {
        const char* file;
        int w, h;
        bool exact;
    } images[] = {{"karuta.bmp", 210, 230, true}, {"karuta3.bmp", 130, 66, true}, {"karuta4.bmp", 530, 108, true},
                  {"butuzou.bmp", 80, 80, false}, {"gazou.bmp", 560, 400, false}, {"gazou2.bmp", 560, 400, false},
                  {"gazou3.bmp", 560, 400, false}};
    for (auto& i : images) {
        const kit::Image* img = kit::image_of(LoadImageFile(path(i.file).c_str(), 0));
        ASSERT_NE(img, nullptr) << i.file;
        if (i.exact) {
            EXPECT_EQ(img->w, i.w) << i.file;
            EXPECT_EQ(img->h, i.h) << i.file;
        } else {
            EXPECT_LE(img->w, i.w) << i.file;
            EXPECT_LE(img->h, i.h) << i.file;
        }
        EXPECT_GT(visible(*img), img->w * img->h / 4) << i.file;
    }
    // The card frame's picture window and the plates are dark but solid, so white text reads on them.
    const kit::Image* card = kit::image_of(LoadImageFile(path("karuta.bmp").c_str(), 0));
    EXPECT_EQ(visible(*card, 7, 82, 107, 182), 100 * 100);
    EXPECT_EQ(visible(*card, 7, 20, 203, 80), 196 * 60);
}

// Black is the transparent colour: anything meant to be seen keeps a channel of at least 16.
TEST_F(Assets, EveryVisiblePixelIsClearOfBlack) {
    const char* files[] = {"a2.bmp",      "c.bmp",       "a.bmp",       "b.bmp",     "d.bmp",
                           "suuji.bmp",   "haikei.bmp",  "karuta.bmp",  "karuta3.bmp", "butuzou.bmp",
                           "karuta4.bmp", "gazou.bmp",   "gazou2.bmp",  "gazou3.bmp"};
    for (const char* f : files) {
        const kit::Image* img = kit::image_of(LoadImageFile(path(f).c_str(), 0));
        ASSERT_NE(img, nullptr) << f;
        int dim = 0;
        for (uint32_t p : img->px) dim += p != 0 && max_channel(p) < 16;
        EXPECT_EQ(dim, 0) << f;
    }
}

// Tiles the player reads or must see, and tiles that must show nothing.
TEST_F(Assets, ReadableTilesAreDrawnAndUnusedOnesStayBlack) {
    struct Case {
        const char* file;
        std::vector<int> drawn, black;
    } cases[] = {
        {"suuji.bmp", join({range(0, 29), range(31, 31), range(33, 57), range(60, 68), range(70, 78), range(80, 87),
                            range(90, 97)}),
         {30, 32, 58, 59, 69, 79, 88, 89, 98, 99}},
        {"a2.bmp", join({range(0, 29), range(40, 77), range(79, 83), range(90, 91), {99}}),
         join({range(30, 39), {78}, range(84, 89), range(92, 98)})},
        {"c.bmp", join({range(1, 29), range(31, 47), {49, 50, 51, 52, 53, 58}, range(60, 97)}),
         join({{0, 30, 48}, range(54, 57), {59, 98, 99}, range(100, 119)})},
        {"a.bmp", join({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, range(11, 22), range(24, 29), {32, 34, 41, 42}, range(45, 51),
                        range(53, 67), range(69, 77), {79, 80, 81}, range(83, 86), {90, 91}, range(93, 96)}),
         {10, 23, 30, 31, 33, 35, 36, 37, 38, 39, 40, 43, 44, 52, 68, 78, 82, 87, 88, 89, 92, 97, 98, 99}},
        {"b.bmp", join({range(1, 65), {67, 68}}), {0, 66, 69}},
        {"d.bmp", join({range(0, 2), range(4, 23), {25}, range(30, 33), range(35, 37), range(39, 59), range(61, 63),
                        range(65, 67), range(69, 76), range(79, 80), range(82, 99), {109}}),
         join({{3, 24, 26, 27, 28, 29, 34, 38, 60, 64, 68, 77, 78, 81}, range(100, 108)})},
        {"haikei.bmp", join({range(0, 6), {8, 9}, range(10, 16), range(18, 24), range(26, 58), range(60, 68)}),
         join({{7, 17, 25, 59, 69}, range(70, 99)})},
    };
    for (auto& c : cases) {
        std::vector<GraphicHandle> h = tiles(c.file);
        for (int k : c.drawn) EXPECT_GT(visible(*kit::image_of(h[k])), 0) << c.file << " tile " << k;
        for (int k : c.black) EXPECT_EQ(visible(*kit::image_of(h[k])), 0) << c.file << " tile " << k;
    }
}

// Where the layout lets a tile show anything: content outside would overlap something else.
TEST_F(Assets, TilesStayInsideTheirLayoutLimits) {
    struct Case {
        const char* file;
        std::vector<int> tiles;
        int x0, y0, x1, y1;  // the allowed box, right and bottom excluded
    } cases[] = {
        {"suuji.bmp", {20, 21, 31}, 0, 7, 1, 15},           // one pixel column per life point
        {"suuji.bmp", {12, 22, 14, 24, 17, 27, 37}, 10, 0, 20, 20},  // the box draws them at x -10
        {"suuji.bmp", {37, 38, 39}, 0, 0, 20, 10},          // only ten rows of the bottom reach the screen
        {"suuji.bmp", {13, 14, 15, 16}, 0, 15, 20, 20},     // the upper bar row lies on the row above
        {"suuji.bmp", range(0, 9), 3, 1, 17, 16},           // digits sit 10-15 px apart
        {"suuji.bmp", range(40, 49), 3, 1, 17, 16},
        {"suuji.bmp", join({range(33, 36), range(70, 78)}), 6, 6, 14, 14},  // stars: a few pixels of sky
        {"c.bmp", range(80, 97), 2, 30, 28, 50},            // lamps 28 px apart, clear of the title
        {"c.bmp", join({range(20, 29), range(60, 79)}), 5, 0, 59, 64},  // letters 56 px apart
        {"c.bmp", range(50, 53), 0, 0, 64, 28},             // the exit button's visible rows
        {"d.bmp", range(92, 95), 0, 0, 100, 75},            // reward rows are 75 px apart
        {"d.bmp", {82}, 0, 0, 75, 75},
        {"a.bmp", {53, 54, 55, 56, 57, 58, 59, 42}, 20, 0, 50, 50},  // the shield leaves the figure clear
    };
    for (auto& c : cases) {
        std::vector<GraphicHandle> h = tiles(c.file);
        for (int k : c.tiles) {
            const kit::Image* t = kit::image_of(h[k]);
            EXPECT_EQ(visible(*t), visible(*t, c.x0, c.y0, c.x1, c.y1)) << c.file << " tile " << k;
        }
    }
    // The reward frame is open in the middle: the picture shows through it.
    const kit::Image* f = kit::image_of(tiles("d.bmp")[82]);
    EXPECT_EQ(visible(*f, 6, 6, 69, 69), 0);
    // Rotated tiles and the centre of markers, sparks and auras stay clear.
    for (int k : {50, 2, 12, 22, 32, 4, 14, 24, 34, 3, 13})
        EXPECT_EQ(visible(*kit::image_of(tiles("a.bmp")[k]), 22, 22, 28, 28), 0) << "a.bmp tile " << k;
}

TEST_F(Assets, StatesThePlayerMustTellApartDiffer) {
    struct Case {
        const char* file;
        int a, b;
    } cases[] = {
        {"a2.bmp", 67, 76}, {"a2.bmp", 76, 77}, {"a2.bmp", 67, 77},       // loading cells
        {"suuji.bmp", 12, 22}, {"suuji.bmp", 15, 13}, {"suuji.bmp", 25, 23},  // cursor, bar colours
        {"c.bmp", 80, 90}, {"c.bmp", 19, 49}, {"c.bmp", 50, 52}, {"c.bmp", 60, 70}, {"c.bmp", 60, 20},
        {"d.bmp", 13, 2}, {"b.bmp", 67, 68}, {"a2.bmp", 81, 82},
    };
    for (auto& c : cases) {
        std::vector<GraphicHandle> h = tiles(c.file);
        EXPECT_NE(kit::image_of(h[c.a])->px, kit::image_of(h[c.b])->px) << c.file << " " << c.a << "/" << c.b;
    }
    // Every stage plaque, its highlight, every digit and every figure pose is its own picture.
    auto all_differ = [](const char* file, std::vector<int> ks) {
        std::vector<GraphicHandle> h = tiles(file);
        for (size_t i = 0; i < ks.size(); i++)
            for (size_t j = i + 1; j < ks.size(); j++)
                EXPECT_NE(kit::image_of(h[ks[i]])->px, kit::image_of(h[ks[j]])->px) << file << " " << ks[i] << "/" << ks[j];
    };
    all_differ("c.bmp", join({range(1, 17), range(31, 47)}));
    all_differ("suuji.bmp", join({range(0, 9), range(40, 49)}));
    all_differ("a.bmp", {0, 20, 1, 11, 21, 41, 5, 15, 25, 45, 9, 19, 29, 49});
    all_differ("a2.bmp", {0, 10, 20, 40, 59, 69, 79, 99});
    all_differ("b.bmp", range(1, 64));
}

struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

Wav read_wav(const std::string& file) {
    Wav w;
    std::ifstream in(file, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](size_t i) { return (int)(unsigned char)b[i] | (int)(unsigned char)b[i + 1] << 8; };
    auto u32 = [&](size_t i) { return (uint32_t)u16(i) | (uint32_t)u16(i + 2) << 16; };
    if (b.size() < 44 || std::string(b.data(), 4) != "RIFF" || std::string(b.data() + 8, 4) != "WAVE") return w;
    for (size_t i = 12; i + 8 <= b.size();) {
        std::string id(b.data() + i, 4);
        uint32_t n = u32(i + 4);
        if (id == "fmt ") w.format = u16(i + 8), w.channels = u16(i + 10), w.rate = (int)u32(i + 12), w.bits = u16(i + 22);
        if (id == "data")
            for (size_t k = 0; k + 1 < n && i + 8 + k + 1 < b.size(); k += 2) w.samples.push_back((int16_t)u16(i + 8 + k));
        i += 8 + n + (n & 1);
    }
    return w;
}

TEST_F(Assets, EffectsAreShortFullScaleAndLoad) {
    struct {
        const char* file;
        double min_s, max_s;
    } effects[] = {{"smoke00.wav", 0.25, 0.35}, {"pyoro57_a.wav", 0.4, 0.5}, {"buble02.wav", 0.3, 0.5},
                   {"bosu10_c.wav", 0.03, 0.08}, {"mecha10.wav", 0.4, 0.6}, {"hit06.wav", 0.2, 0.4}};
    for (auto& e : effects) {
        EXPECT_NE(LoadSoundFile(path(e.file).c_str(), 3, -1), -1) << e.file;
        Wav w = read_wav(path(e.file));
        EXPECT_EQ(w.format, 1) << e.file;
        EXPECT_EQ(w.channels, 1) << e.file;
        EXPECT_EQ(w.rate, 44100) << e.file;
        EXPECT_EQ(w.bits, 16) << e.file;
        double seconds = (double)w.samples.size() / 44100;
        EXPECT_GE(seconds, e.min_s) << e.file;
        EXPECT_LE(seconds, e.max_s) << e.file;
        int peak = 0;
        for (int16_t s : w.samples) peak = std::max(peak, std::abs((int)s));
        EXPECT_GT(peak, 0.8 * 32767) << e.file;
        // No step at either end.
        ASSERT_FALSE(w.samples.empty());
        EXPECT_LT(std::abs(w.samples.back()), 400) << e.file;
    }
    EXPECT_NE(LoadSoundFile(path("m1.mp3").c_str(), 3, -1), -1);
    EXPECT_NE(LoadSoundFile(path("n28.mp3").c_str(), 3, -1), -1);
}

}  // namespace
