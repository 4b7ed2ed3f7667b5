// The generated pictures and sounds, loaded through the kit exactly as the two programs load them.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "asset_table.h"
#include "face_table.h"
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

const AssetFile& row(AssetId id) { return asset_files[id]; }

// Cut as start-up cuts them.
std::vector<GraphicHandle> tiles(AssetId id) {
    const AssetFile& f = row(id);
    std::vector<GraphicHandle> h(f.tile_count, -1);
    LoadImageTiles(path(f.file).c_str(), f.tile_count, sheet_columns, f.tile_count / sheet_columns, f.tile_size,
                   f.tile_size, h.data());
    return h;
}

std::vector<const AssetFile*> of_kind(std::initializer_list<AssetKind> kinds) {
    std::vector<const AssetFile*> v;
    for (const AssetFile& f : asset_files)
        if (std::find(kinds.begin(), kinds.end(), f.kind) != kinds.end()) v.push_back(&f);
    return v;
}

bool is_free(const AssetFile& f, int k) {
    for (int r = 0; r < f.free.count; r++)
        if (k >= f.free.ranges[r].first && k <= f.free.ranges[r].last) return true;
    return false;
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
    for (const AssetFile* s : of_kind({TILE_SHEET})) {
        GraphicHandle whole = LoadImageFile(path(s->file).c_str(), 0);
        const kit::Image* img = kit::image_of(whole);
        ASSERT_NE(img, nullptr) << s->file;
        EXPECT_EQ(img->w, sheet_columns * s->tile_size) << s->file;
        EXPECT_EQ(img->h, s->tile_count / sheet_columns * s->tile_size) << s->file;
        for (GraphicHandle h : tiles(s->id)) {
            const kit::Image* t = kit::image_of(h);
            ASSERT_NE(t, nullptr) << s->file;
            EXPECT_EQ(t->w, s->tile_size);
            EXPECT_EQ(t->h, s->tile_size);
        }
    }
}

// The generator's manifest lists every file it wrote, and nothing else is there.
TEST_F(Assets, TheManifestListsEveryFileWritten) {
    std::ostringstream expected;
    const char* kinds[] = {"sheet", "image", "effect", "tune"};
    for (const AssetFile& f : asset_files) {
        expected << f.file << " cardbattle " << kinds[f.kind];
        if (f.kind == TILE_SHEET) expected << " " << f.tile_count << " " << f.tile_size << "\n";
        else expected << " - -\n";
    }
    for (const char* face : face_files) expected << face << " storyscene image - -\n";
    std::ifstream in(path(".manifest"));
    ASSERT_TRUE(in) << "no .manifest";
    std::string listed, line;
    while (std::getline(in, line))
        if (line.empty() || line[0] != '#') listed += line + "\n";
    EXPECT_EQ(listed, expected.str());

    std::set<std::string> written, named;
    std::istringstream lines(expected.str());
    while (std::getline(lines, line)) named.insert(line.substr(0, line.find(' ')));
    named.insert(".manifest");
    DIR* d = opendir(g_dir.c_str());
    ASSERT_NE(d, nullptr);
    while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") written.insert(e->d_name);
    closedir(d);
    EXPECT_EQ(written, named);

    // --manifest prints the same without writing anything.
    const std::string printed = g_dir + "-printed";
    ASSERT_EQ(test_folder::run({std::string(BIN_DIR) + "/make_assets", "--manifest"}, true, printed), 0);
    std::ifstream a(path(".manifest")), b(printed);
    const std::string in_dir((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    const std::string on_stdout((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    std::remove(printed.c_str());
    EXPECT_EQ(on_stdout, in_dir);
}

TEST_F(Assets, SingleImagesFitTheirPlaces) {
    struct Place {
        std::string file;
        int w, h;
        bool exact;
    };
    std::vector<Place> images = {{row(ASSET_KARUTA).file, 210, 230, true},
                                 {row(ASSET_KARUTA3).file, 130, 66, true},
                                 {row(ASSET_KARUTA4).file, 530, 108, true},
                                 {row(ASSET_BUTUZOU).file, 80, 80, false}};
    for (const AssetFile* f : of_kind({SINGLE_IMAGE}))
        EXPECT_TRUE(std::any_of(images.begin(), images.end(), [&](const Place& p) { return p.file == f->file; }))
            << f->file << " has no place to fit";
    for (const char* face : face_files) images.push_back({face, 560, 400, false});  // above the dialogue lines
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
    const kit::Image* card = kit::image_of(LoadImageFile(path(row(ASSET_KARUTA).file).c_str(), 0));
    EXPECT_EQ(visible(*card, 7, 82, 107, 182), 100 * 100);
    EXPECT_EQ(visible(*card, 7, 20, 203, 80), 196 * 60);
}

// Black is the transparent colour: anything meant to be seen keeps a channel of at least 16.
TEST_F(Assets, EveryVisiblePixelIsClearOfBlack) {
    std::vector<const char*> files;
    for (const AssetFile* f : of_kind({TILE_SHEET, SINGLE_IMAGE})) files.push_back(f->file);
    files.insert(files.end(), std::begin(face_files), std::end(face_files));
    for (const char* f : files) {
        const kit::Image* img = kit::image_of(LoadImageFile(path(f).c_str(), 0));
        ASSERT_NE(img, nullptr) << f;
        int dim = 0;
        for (uint32_t p : img->px) dim += p != 0 && max_channel(p) < 16;
        EXPECT_EQ(dim, 0) << f;
    }
}

// Every tile of a sheet is drawn but the free ones, which stay all black.
TEST_F(Assets, EveryTileIsDrawnButTheFreeOnes) {
    for (const AssetFile* s : of_kind({TILE_SHEET})) {
        std::vector<GraphicHandle> h = tiles(s->id);
        for (int k = 0; k < s->tile_count; k++) {
            const int lit = visible(*kit::image_of(h[k]));
            if (is_free(*s, k)) EXPECT_EQ(lit, 0) << s->file << " tile " << k << " is free but drawn";
            else EXPECT_GT(lit, 0) << s->file << " tile " << k << " is blank";
        }
    }
}

// Where the layout lets a tile show anything: content outside would overlap something else.
TEST_F(Assets, TilesStayInsideTheirLayoutLimits) {
    struct Case {
        AssetId sheet;
        std::vector<int> tiles;
        int x0, y0, x1, y1;  // the allowed box, right and bottom excluded
    } cases[] = {
        {ASSET_SUUJI, {20, 21, 31}, 0, 7, 1, 15},           // one pixel column per life point
        {ASSET_SUUJI, {12, 22, 14, 24, 17, 27, 37}, 10, 0, 20, 20},  // the box draws them at x -10
        {ASSET_SUUJI, {37, 38, 39}, 0, 0, 20, 10},          // only ten rows of the bottom reach the screen
        {ASSET_SUUJI, {13, 14, 15, 16}, 0, 15, 20, 20},     // the upper bar row lies on the row above
        {ASSET_SUUJI, range(0, 9), 3, 1, 17, 16},           // digits sit 10-15 px apart
        {ASSET_SUUJI, range(40, 49), 3, 1, 17, 16},
        {ASSET_SUUJI, join({range(33, 36), range(70, 78)}), 6, 6, 14, 14},  // stars: a few pixels of sky
        {ASSET_C, range(80, 97), 2, 30, 28, 50},            // lamps 28 px apart, clear of the title
        {ASSET_C, join({range(20, 29), range(60, 79)}), 5, 0, 59, 64},  // letters 56 px apart
        {ASSET_C, range(50, 53), 0, 0, 64, 28},             // the exit button's visible rows
        {ASSET_D, range(92, 95), 0, 0, 100, 75},            // reward rows are 75 px apart
        {ASSET_D, {82}, 0, 0, 75, 75},
        {ASSET_A, {53, 54, 55, 56, 57, 58, 59, 42}, 20, 0, 50, 50},  // the shield leaves the figure clear
    };
    for (auto& c : cases) {
        std::vector<GraphicHandle> h = tiles(c.sheet);
        for (int k : c.tiles) {
            const kit::Image* t = kit::image_of(h[k]);
            EXPECT_EQ(visible(*t), visible(*t, c.x0, c.y0, c.x1, c.y1)) << row(c.sheet).file << " tile " << k;
        }
    }
    // The reward frame is open in the middle: the picture shows through it.
    const kit::Image* f = kit::image_of(tiles(ASSET_D)[82]);
    EXPECT_EQ(visible(*f, 6, 6, 69, 69), 0);
    // Rotated tiles and the centre of markers, sparks and auras stay clear.
    for (int k : {50, 2, 12, 22, 32, 4, 14, 24, 34, 3, 13})
        EXPECT_EQ(visible(*kit::image_of(tiles(ASSET_A)[k]), 22, 22, 28, 28), 0) << row(ASSET_A).file << " tile " << k;
}

TEST_F(Assets, StatesThePlayerMustTellApartDiffer) {
    struct Case {
        AssetId sheet;
        int a, b;
    } cases[] = {
        {ASSET_A2, 67, 76}, {ASSET_A2, 76, 77}, {ASSET_A2, 67, 77},       // loading cells
        {ASSET_SUUJI, 12, 22}, {ASSET_SUUJI, 15, 13}, {ASSET_SUUJI, 25, 23},  // cursor, bar colours
        {ASSET_C, 80, 90}, {ASSET_C, 19, 49}, {ASSET_C, 50, 52}, {ASSET_C, 60, 70}, {ASSET_C, 60, 20},
        {ASSET_D, 13, 2}, {ASSET_B, 67, 68}, {ASSET_A2, 81, 82},
    };
    for (auto& c : cases) {
        std::vector<GraphicHandle> h = tiles(c.sheet);
        EXPECT_NE(kit::image_of(h[c.a])->px, kit::image_of(h[c.b])->px) << row(c.sheet).file << " " << c.a << "/" << c.b;
    }
    // Every stage plaque, its highlight, every digit and every figure pose is its own picture.
    auto all_differ = [](AssetId sheet, std::vector<int> ks) {
        const char* file = row(sheet).file;
        std::vector<GraphicHandle> h = tiles(sheet);
        for (size_t i = 0; i < ks.size(); i++)
            for (size_t j = i + 1; j < ks.size(); j++)
                EXPECT_NE(kit::image_of(h[ks[i]])->px, kit::image_of(h[ks[j]])->px) << file << " " << ks[i] << "/" << ks[j];
    };
    all_differ(ASSET_C, join({range(1, 17), range(31, 47)}));
    all_differ(ASSET_SUUJI, join({range(0, 9), range(40, 49)}));
    all_differ(ASSET_A, {0, 20, 1, 11, 21, 41, 5, 15, 25, 45, 9, 19, 29, 49});
    all_differ(ASSET_A2, {0, 10, 20, 40, 59, 69, 79, 99});
    all_differ(ASSET_B, range(1, 64));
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
    struct Length {
        AssetId id;
        double min_s, max_s;
    } lengths[] = {{ASSET_DAMAGE_SOUND, 0.25, 0.35}, {ASSET_HEAL_SOUND, 0.4, 0.5},   {ASSET_NULLIFY_SOUND, 0.3, 0.5},
                   {ASSET_CLICK_SOUND, 0.03, 0.08},  {ASSET_EFFECT_SOUND, 0.4, 0.6}, {ASSET_IMPACT_SOUND, 0.2, 0.4}};
    for (const AssetFile* f : of_kind({SOUND_EFFECT}))
        EXPECT_TRUE(std::any_of(std::begin(lengths), std::end(lengths), [&](const Length& l) { return l.id == f->id; }))
            << f->file << " has no length to keep";
    for (const Length& l : lengths) {
        const char* file = row(l.id).file;
        EXPECT_NE(LoadSoundFile(path(file).c_str(), 3, -1), -1) << file;
        Wav w = read_wav(path(file));
        EXPECT_EQ(w.format, 1) << file;
        EXPECT_EQ(w.channels, 1) << file;
        EXPECT_EQ(w.rate, 44100) << file;
        EXPECT_EQ(w.bits, 16) << file;
        double seconds = (double)w.samples.size() / 44100;
        EXPECT_GE(seconds, l.min_s) << file;
        EXPECT_LE(seconds, l.max_s) << file;
        int peak = 0;
        for (int16_t s : w.samples) peak = std::max(peak, std::abs((int)s));
        EXPECT_GT(peak, 0.8 * 32767) << file;
        // No step at either end.
        ASSERT_FALSE(w.samples.empty());
        EXPECT_LT(std::abs(w.samples.back()), 400) << file;
    }
    for (const AssetFile* f : of_kind({TUNE})) EXPECT_NE(LoadSoundFile(path(f->file).c_str(), 3, -1), -1) << f->file;
}

}  // namespace
