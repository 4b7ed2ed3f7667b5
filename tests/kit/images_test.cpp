// Pictures: BMP variants through the loader, damaged files, tile sheets and the PNG writer.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit.h"
#include "kit_testing.h"
#include "test_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each value goes out low byte first, as every BMP field is little-endian: 0x1234 gives the bytes
// 34 12.
void put16(Bytes& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
// The low half goes first, so 0x00FF0000 becomes the bytes 00 00 FF 00.
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A small BMP writer. `values` are 0x00RRGGBB colours, or palette indices when a palette is given.
// 16-bit pictures are 5-6-5 bit fields, 15-bit ones plain 5-5-5; `v4` writes a 108-byte header with 32-bit bit fields.
Bytes make_bmp(int w, int h, int bpp, bool top_down, const std::vector<uint32_t>& palette,
               const std::vector<uint32_t>& values, bool v4 = false) {
    // Each row is padded to a multiple of 4 bytes. For example, 3 pixels at 24 bits give (72 + 31)
    // / 32 * 4 = 12 bytes, of which 9 are used. The 15-bit layout takes 16 bits a pixel, so 3
    // pixels need 8 bytes.
    const int stride = (w * (bpp == 15 ? 16 : bpp) + 31) / 32 * 4;
    const bool fields = bpp == 16 || v4;
    const int header = v4 ? 108 : 40;
    // The three 4-byte masks follow a 40-byte header only; the 108-byte header holds its masks
    // inside itself.
    const int masks = (fields && !v4) ? 12 : 0;
    // The pixel data starts after the 14-byte file header, the info header, any masks and 4 bytes
    // per palette entry. For example, 8 bits with six colours gives 14 + 40 + 24 = 78.
    const int offset = 14 + header + masks + (int)palette.size() * 4;
    Bytes b{'B', 'M'};
    put32(b, offset + stride * h);
    put32(b, 0);
    put32(b, offset);
    put32(b, header);
    put32(b, w);
    // A negative height marks top-down rows; the cast stores its two's complement.
    put32(b, top_down ? (uint32_t)-h : (uint32_t)h);
    put16(b, 1);
    put16(b, bpp);
    // Compression 3 means the pixels are read through the masks; 0 means plain pixels.
    put32(b, fields ? 3 : 0);
    put32(b, stride * h);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, (uint32_t)palette.size());
    put32(b, 0);
    if (v4) {
        put32(b, 0x00FF0000);
        put32(b, 0x0000FF00);
        put32(b, 0x000000FF);
        put32(b, 0);  // no alpha
        while ((int)b.size() < 14 + header) b.push_back(0);
    } else if (fields) {
        put32(b, 0xF800);
        put32(b, 0x07E0);
        put32(b, 0x001F);
    }
    // The top byte is cleared, so each palette entry is written as blue, green, red, 0.
    for (uint32_t c : palette) put32(b, c & 0xFFFFFF);
    for (int r = 0; r < h; ++r) {
        // Rows are written bottom first unless the picture is top-down; `y` picks the source row
        // for each written row.
        const int y = top_down ? r : h - 1 - r;
        Bytes row(stride, 0);
        for (int x = 0; x < w; ++x) {
            const uint32_t v = values[y * w + x];
            if (bpp < 8) {
                const int bit = x * bpp;
                // Small pixels fill each byte from its high bits. For example, at 2 bits, x = 2
                // gives bit 4 and a shift of 8 - 2 - 4 = 2.
                row[bit / 8] |= (uint8_t)(v << (8 - bpp - bit % 8));
            } else if (bpp == 8) {
                row[x] = (uint8_t)v;
            } else if (bpp == 15) {
                // This keeps the top 5 bits of each channel. For example, 0x0A141E gives 1 << 10 |
                // 2 << 5 | 3 = 0x0443.
                const uint32_t p = ((v >> 19) & 0x1F) << 10 | ((v >> 11) & 0x1F) << 5 | ((v >> 3) & 0x1F);
                row[2 * x] = p & 0xFF;
                row[2 * x + 1] = p >> 8;
            } else if (bpp == 16) {
                // Green keeps 6 bits here, matching the 0x07E0 mask written above.
                const uint32_t p = ((v >> 19) & 0x1F) << 11 | ((v >> 10) & 0x3F) << 5 | ((v >> 3) & 0x1F);
                row[2 * x] = p & 0xFF;
                row[2 * x + 1] = p >> 8;
            } else {
                // Pixels are stored as blue, green, red; at 32 bits the fourth byte stays 0 from
                // the zeroed row, as the alpha mask is 0.
                const int n = bpp / 8;
                row[n * x] = v & 0xFF;
                row[n * x + 1] = (v >> 8) & 0xFF;
                row[n * x + 2] = (v >> 16) & 0xFF;
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

// In this run's own scratch folder, removed at exit, when a test fails too.
std::string temp_path(const std::string& name) {
    // The static makes one folder serve every call in the run; it is made on the first call.
    static const test_folder::Scratch scratch("kit-images");
    return scratch / name;
}

// An empty `b` still leaves an empty file behind. EXPECT rather than ASSERT is used here, since
// this function returns a value.
std::string write_file(const std::string& name, const Bytes& b) {
    const std::string p = temp_path(name);
    FILE* f = fopen(p.c_str(), "wb");
    EXPECT_TRUE(f);
    if (f) {
        if (!b.empty()) fwrite(b.data(), 1, b.size(), f);
        fclose(f);
    }
    return p;
}

// The six colours of the 3 x 2 test picture, row by row; black is among them.
const std::vector<uint32_t> kColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x0A141E};

// Every test starts the kit in its test mode and ends it afterwards.
class Images : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(KitTestStart(), 0); }
    void TearDown() override { KitTestEnd(); }
};

// Each case loads one file and draws it over grey, so the grey left beside and below shows the
// picture kept its 3 x 2 size.
TEST_F(Images, EveryBmpVariantLoadsAsTheSameColours) {
    // These indices in order give the palette cases the same colours as kColours.
    const std::vector<uint32_t> idx = {0, 1, 2, 3, 4, 5};
    struct Case {
        const char* name;
        Bytes file;
        std::vector<uint32_t> want;
        // The 15- and 16-bit files drop the low 3 bits of each channel, so a channel may be up to
        // 7 off.
        int tolerance;
    } cases[] = {
        {"24-bit", make_bmp(3, 2, 24, false, {}, kColours), kColours, 0},
        {"24-bit top-down", make_bmp(3, 2, 24, true, {}, kColours), kColours, 0},
        {"32-bit", make_bmp(3, 2, 32, false, {}, kColours), kColours, 0},
        {"32-bit v4 bit fields", make_bmp(3, 2, 32, false, {}, kColours, true), kColours, 0},
        {"16-bit 5-6-5", make_bmp(3, 2, 16, false, {}, kColours), kColours, 8},
        {"15-bit 5-5-5", make_bmp(3, 2, 15, false, {}, kColours), kColours, 8},
        {"8-bit palette", make_bmp(3, 2, 8, false, kColours, idx), kColours, 0},
        {"8-bit palette top-down", make_bmp(3, 2, 8, true, kColours, idx), kColours, 0},
        {"4-bit palette", make_bmp(3, 2, 4, false, kColours, idx), kColours, 0},
        {"1-bit palette", make_bmp(3, 2, 1, false, {0x000000, 0xC86432}, {1, 0, 1, 0, 1, 1}),
         {0xC86432, 0, 0xC86432, 0, 0xC86432, 0xC86432}, 0},
        {"2-bit palette", make_bmp(3, 2, 2, false, {0x000000, 0xC86432, 0x0A141E, 0xFFFFFF}, {1, 2, 3, 0, 1, 2}),
         {0xC86432, 0x0A141E, 0xFFFFFF, 0, 0xC86432, 0x0A141E}, 0},
    };
    for (const Case& c : cases) {
        const std::string path = write_file("variant.bmp", c.file);
        GraphicHandle h = LoadImageFile(path.c_str(), 0);
        ASSERT_GE(h, 0) << c.name;
        ClearDrawTarget();
        DrawRectangle(0, 0, 10, 10, 0x808080, 1);
        DrawImage(0, 0, h, 0);
        for (int i = 0; i < 6; ++i) {
            // i % 3 and i / 3 are the column and row of the i-th colour in the 3 x 2 picture.
            const uint32_t got = KitTestPixel(i % 3, i / 3), want = c.want[i];
            for (int shift : {16, 8, 0})
                EXPECT_NEAR((int)((got >> shift) & 0xFF), (int)((want >> shift) & 0xFF), c.tolerance)
                    << c.name << " pixel " << i << " got " << std::hex << got;
        }
        EXPECT_EQ(KitTestPixel(3, 0), 0x808080u) << c.name << ": wider than 3 pixels";
        EXPECT_EQ(KitTestPixel(0, 2), 0x808080u) << c.name << ": taller than 2 pixels";
        // Black is the key whatever the file's format.
        DrawRectangle(0, 0, 10, 10, 0x808080, 1);
        // Pixel (1, 1) holds want[4]: it is black in most cases, so grey must show through. In the
        // 1- and 2-bit cases it is 0xC86432, which must be drawn.
        DrawImage(0, 0, h, 1);
        EXPECT_EQ(KitTestPixel(1, 1), c.want[4] ? c.want[4] : 0x808080u) << c.name;
        // Each case writes the same name afresh.
        unlink(path.c_str());
    }
}

TEST_F(Images, DamagedOrForeignFilesGiveMinusOne) {
    const Bytes good = make_bmp(3, 2, 24, false, {}, kColours);
    // `cut` keeps only the first n bytes of the good file.
    auto cut = [&](size_t n) { return Bytes(good.begin(), good.begin() + n); };
    Bytes huge = good;  // claims 100000 x 100000 pixels
    // Bytes 18-21 hold the width and 22-25 the height: A0 86 01 00 is 0x186A0, which is 100000.
    huge[18] = 0xA0, huge[19] = 0x86, huge[20] = 0x01, huge[21] = 0;
    huge[22] = 0xA0, huge[23] = 0x86, huge[24] = 0x01, huge[25] = 0;
    // 8-bit run-length data claiming 16384 x 16384 pixels: the end-of-picture mark alone
    Bytes rle = make_bmp(4, 1, 8, false, {0, 0xFFFFFF}, {0, 1, 0, 1});
    // 00 40 00 00 is 0x4000, which is 16384.
    rle[18] = 0x00, rle[19] = 0x40, rle[20] = rle[21] = 0;
    rle[22] = 0x00, rle[23] = 0x40, rle[24] = rle[25] = 0;
    // Byte 30 is the compression field.
    rle[30] = 1;  // BI_RLE8
    // This drops the file's one 4-byte row of pixels and leaves the two-byte end-of-picture mark
    // 0, 1 in its place.
    rle.resize(rle.size() - 4);
    rle.push_back(0), rle.push_back(1);
    Bytes depth = good;  // 7 bits per pixel
    // Byte 28 is the bits-per-pixel field.
    depth[28] = 7;
    Bytes zero_w = good;
    zero_w[18] = zero_w[19] = zero_w[20] = zero_w[21] = 0;
    Bytes far_offset = good;  // pixel data said to start past the end
    // This sets the data offset to 0xFFFF, far past the 78-byte file.
    far_offset[10] = 0xFF, far_offset[11] = 0xFF;
    // Index 200 points past a palette of two colours.
    Bytes bad_index = make_bmp(3, 2, 8, false, {0xFF0000, 0x00FF00}, {0, 1, 200, 1, 0, 1});
    const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    const std::string text = "not a picture at all\n";
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"signature only", cut(2)},
        {"file header only", cut(14)},
        {"header cut", cut(30)},
        {"pixels cut", cut(good.size() - 5)},
        {"huge size", huge},
        {"run-length data claiming a quarter of a billion pixels", rle},
        {"7-bit depth", depth},
        {"zero width", zero_w},
        {"offset past the end", far_offset},
        {"palette index out of range", bad_index},
        {"png", png},
        {"text", Bytes(text.begin(), text.end())},
    };
    for (const Case& c : cases) {
        const std::string path = write_file("damaged.bmp", c.file);
        EXPECT_EQ(LoadImageFile(path.c_str(), 0), -1) << c.name;
        // The slots are preset to 7, so the test sees the loader write -1 into each slot rather
        // than leave it alone.
        GraphicHandle tiles[4] = {7, 7, 7, 7};
        LoadImageTiles(path.c_str(), 4, 2, 2, 1, 1, tiles);
        for (GraphicHandle t : tiles) EXPECT_EQ(t, -1) << c.name;
        unlink(path.c_str());
    }
    // A missing file and a null path are refused the same way.
    EXPECT_EQ(LoadImageFile(temp_path("missing.bmp").c_str(), 0), -1);
    EXPECT_EQ(LoadImageFile(nullptr, 0), -1);
}

TEST_F(Images, TilesOfASheetTooSmallAreMinusOneOrClipped) {
    // A 50 x 30 sheet cut into 20 x 20 tiles, 4 columns: the grid reaches beyond it.
    std::vector<uint32_t> px(50 * 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x) px[y * 50 + x] = (uint32_t)((x + 1) << 16 | (y + 1) << 8 | 1);
    const std::string path = write_file("sheet.bmp", make_bmp(50, 30, 24, false, {}, px));
    GraphicHandle t[10];
    LoadImageTiles(path.c_str(), 10, 4, 3, 20, 20, t);
    // Tiles 0-2 and 4-6 start inside; 3 and 7 start at x 60, 8 and 9 at y 40: outside.
    const bool inside[10] = {true, true, true, false, true, true, true, false, false, false};
    // Tile k starts at sheet (k % 4 * 20, k / 4 * 20).
    for (int k = 0; k < 10; ++k) EXPECT_EQ(t[k] >= 0, inside[k]) << "tile " << k;

    ClearDrawTarget();
    DrawImage(100, 100, t[5], 0);  // tile 5: sheet (20, 20), 20 x 10 of it inside
    EXPECT_EQ(KitTestPixel(100, 100), (uint32_t)(21 << 16 | 21 << 8 | 1));
    // Tile pixel (19, 9) is sheet (39, 29), so it reads red 40 and green 30.
    EXPECT_EQ(KitTestPixel(119, 109), (uint32_t)(40 << 16 | 30 << 8 | 1));
    // Tile row 10 is sheet row 30, one past the sheet's last row.
    EXPECT_EQ(KitTestPixel(100, 110), 0u) << "below the sheet the tile is black";
    ClearDrawTarget();
    DrawRectangle(0, 0, 640, 480, 0x333333, 1);
    DrawImageRotated(200, 200, 1.0, 0.0, t[6], 1);  // tile 6 keeps its 20 x 20 size: centred on (200, 200)
    // Top-left (190, 190) is tile 6's first pixel, sheet (40, 20).
    EXPECT_EQ(KitTestPixel(190, 190), (uint32_t)(41 << 16 | 21 << 8 | 1));
    EXPECT_EQ(KitTestPixel(199, 199), (uint32_t)(50 << 16 | 30 << 8 | 1));
    // Sheet column 50 lies outside the sheet. Its black is the key here, as the last argument is
    // 1, so the grey underneath shows.
    EXPECT_EQ(KitTestPixel(200, 190), 0x333333u) << "right of the sheet the tile is transparent";

    GraphicHandle none[3] = {5, 5, 5};
    EXPECT_EQ(LoadImageTiles(temp_path("missing.bmp").c_str(), 3, 3, 1, 10, 10, none), -1);
    for (GraphicHandle h : none) EXPECT_EQ(h, -1);
    // A tile no picture could be: refused, not a terabyte of black.
    GraphicHandle huge[2] = {5, 5};
    // A 2^20 x 2^20 tile would be 2^40 pixels.
    EXPECT_EQ(LoadImageTiles(path.c_str(), 2, 1, 2, 1 << 20, 1 << 20, huge), -1);
    for (GraphicHandle h : huge) EXPECT_EQ(h, -1);
    unlink(path.c_str());
}

TEST_F(Images, ScreenshotPngHoldsTheBackBuffer) {
    ClearDrawTarget();
    DrawRectangle(0, 0, 640, 1, 0x102030, 1);
    // This fills only the bottom-right pixel, so the PNG's last byte can be checked.
    DrawRectangle(639, 479, 640, 480, 0xFFFFFF, 1);
    const std::string path = temp_path("shot.png");
    ASSERT_TRUE(KitTestWritePng(path.c_str()));
    png_image img{};
    // libpng's simplified reader needs the version set before the read begins.
    img.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&img, path.c_str()));
    EXPECT_EQ(img.width, 640u);
    EXPECT_EQ(img.height, 480u);
    // Reading as RGB gives 3 bytes per pixel, so 3 * 640 is row 1's first byte and the last byte
    // is the bottom-right pixel's blue.
    img.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(img));
    ASSERT_TRUE(png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(rgb[0], 0x10);
    EXPECT_EQ(rgb[1], 0x20);
    EXPECT_EQ(rgb[2], 0x30);
    EXPECT_EQ(rgb[3 * 640], 0);  // row 1 is black
    EXPECT_EQ(rgb[rgb.size() - 1], 0xFF);
    // A file in a directory that is not there cannot be written, so the writer reports failure.
    EXPECT_FALSE(KitTestWritePng("/nonexistent-dir/shot.png"));
    unlink(path.c_str());
}

}  // namespace
