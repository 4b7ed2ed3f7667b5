// Pictures: BMP files through SDL's loader, kept as 0x00RRGGBB; tile sheets; the PNG writer.
#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kit_internal.h"

namespace kit {
namespace {

std::vector<Image> g_images;

uint32_t le(const uint8_t* b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + i];
    return v;
}

// Refuses what SDL's reader would take too far: sizes no picture of ours has, and uncompressed
// pixel data the file is too short to hold (SDL would allocate first and find out later).
const char* check_header(const uint8_t* b, size_t size) {
    if (size < 26 || b[0] != 'B' || b[1] != 'M') return "not a BMP file";
    if (size > (size_t)1 << 28) return "too large";
    const uint32_t offset = le(b, 10, 4), header = le(b, 14, 4);
    if (size < 14 + (size_t)header) return "truncated header";
    long long w, h;
    uint32_t bpp, compression = 0;
    if (header == 12) {
        w = (int16_t)le(b, 18, 2);
        h = (int16_t)le(b, 20, 2);
        bpp = le(b, 24, 2);
    } else if (header >= 16) {
        w = (int32_t)le(b, 18, 4);
        h = (int32_t)le(b, 22, 4);
        bpp = le(b, 28, 2);
        if (header >= 20) compression = le(b, 30, 4);
    } else {
        return "unknown header";
    }
    if (h < 0) h = -h;
    constexpr long long kMaxSide = 16384;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return "bad size";
    // A few bytes of run-length data can claim a whole 16384 x 16384 picture, which SDL would
    // allocate (a gigabyte, three times over with the conversion); our largest sheet has about a
    // million pixels.
    constexpr long long kMaxPixels = 1 << 24;
    if (w * h > kMaxPixels) return "too many pixels";
    // Every depth SDL's reader takes; 15-bit pixels are stored in two bytes.
    if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8 && bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32)
        return "bad pixel depth";
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    const long long stride = (w * (bpp == 15 ? 16 : bpp) + 31) / 32 * 4;
    if (uncompressed && (long long)offset + stride * h > (long long)size) return "truncated pixel data";
    return nullptr;
}

}  // namespace

const char* decode_bmp(const uint8_t* data, size_t size, Image* out) {
    if (!data) return "no data";
    if (const char* why = check_header(data, size)) return why;
    SDL_Surface* raw = SDL_LoadBMP_RW(SDL_RWFromConstMem(data, (int)size), 1);
    if (!raw) return SDL_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(raw);
    if (!s) return SDL_GetError();
    if (s->w <= 0 || s->h <= 0) {
        SDL_FreeSurface(s);
        return "empty picture";
    }
    out->w = s->w;
    out->h = s->h;
    // Row by row into place, without first zeroing the whole picture.
    out->px.clear();
    out->px.reserve((size_t)s->w * s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const uint32_t* row = (const uint32_t*)((const uint8_t*)s->pixels + (size_t)y * s->pitch);
        out->px.insert(out->px.end(), row, row + s->w);
    }
    for (uint32_t& p : out->px) p &= 0xFFFFFF;
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return nullptr;
}

namespace {

// The whole file as 0x00RRGGBB, or false (logged) when it cannot be read.
bool load_bmp(const char* file, Image* out) {
    if (!file) return false;
    std::vector<uint8_t> bytes;
    FILE* f = fopen(file, "rb");
    if (!f) {
        if (errno == ENOENT)
            log_missing_file("picture", file);
        else
            log_line("picture %s did not load: %s", file, strerror(errno));
        return false;
    }
    // A file of known size is read in one piece (just past the decoder's limit at most, so a
    // larger one is still refused as too large); anything else in chunks.
    constexpr size_t kLimit = (size_t)1 << 28;
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        bytes.resize(std::min((size_t)st.st_size, kLimit + 1));
        bytes.resize(fread(bytes.data(), 1, bytes.size(), f));
    }
    uint8_t chunk[65536];
    size_t n;
    while (bytes.size() <= kLimit && (n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    if (const char* why = decode_bmp(bytes.data(), bytes.size(), out)) {
        log_line("picture %s did not load: %s", file, why);
        return false;
    }
    return true;
}

}  // namespace

GraphicHandle add_image(Image img) {
    int x0 = img.w, y0 = img.h, x1 = 0, y1 = 0;
    for (int y = 0; y < img.h; ++y) {
        const uint32_t* row = &img.px[(size_t)y * img.w];
        int l = 0, r = img.w;
        while (l < r && row[l] == 0) ++l;
        if (l == r) continue;
        while (row[r - 1] == 0) --r;
        x0 = std::min(x0, l), x1 = std::max(x1, r);
        y0 = std::min(y0, y), y1 = y + 1;
    }
    if (x1 > x0 && y1 > y0) img.ink_x0 = x0, img.ink_y0 = y0, img.ink_x1 = x1, img.ink_y1 = y1;
    g_images.push_back(std::move(img));
    return (GraphicHandle)g_images.size() - 1;
}

const Image* image_of(GraphicHandle h) {
    if (h < 0 || (size_t)h >= g_images.size()) return nullptr;
    const Image& img = g_images[h];
    return img.w > 0 && img.h > 0 ? &img : nullptr;
}

void release_images() {
    g_images.clear();
    g_images.shrink_to_fit();
}

bool write_png(const char* path, const uint32_t* px, int w, int h) {
    FILE* f = fopen(path, "wb");
    if (!f) {
        log_line("screenshot %s could not be created: %s", path, strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row((size_t)w * 3);
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    if (ok) {
        png_init_io(png, f);
        png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 3);  // screenshots of replays: speed over size
        png_write_info(png, info);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint32_t p = px[(size_t)y * w + x];
                row[x * 3] = (p >> 16) & 0xFF;
                row[x * 3 + 1] = (p >> 8) & 0xFF;
                row[x * 3 + 2] = p & 0xFF;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (fclose(f) != 0) ok = false;
    if (!ok) log_line("screenshot %s could not be written", path);
    return ok;
}

}  // namespace kit

GraphicHandle LoadImageFile(const char* file, int) {
    kit::Image img;
    if (!kit::load_bmp(file, &img)) return -1;
    return kit::add_image(std::move(img));
}

int LoadImageTiles(const char* file, int count, int columns, int rows, int tile_w, int tile_h,
                   GraphicHandle* out) {
    if (!out || count <= 0) return -1;
    for (int k = 0; k < count; ++k) out[k] = -1;
    // No picture is wider or taller than 16384 (the decoder refuses more), so neither is a tile.
    if (columns <= 0 || rows <= 0 || tile_w <= 0 || tile_h <= 0 || tile_w > 16384 || tile_h > 16384) {
        kit::log_line("tile sheet %s: bad tile layout", file ? file : "(null)");
        return -1;
    }
    kit::Image sheet;
    if (!kit::load_bmp(file, &sheet)) return -1;
    int missing = 0;
    for (int k = 0; k < count; ++k) {
        const long long x0 = (long long)(k % columns) * tile_w, y0 = (long long)(k / columns) * tile_h;
        if (x0 >= sheet.w || y0 >= sheet.h) {
            ++missing;
            continue;
        }
        // A tile cut by the sheet's edge keeps its size; the part outside stays black (transparent).
        kit::Image t;
        t.w = tile_w;
        t.h = tile_h;
        const bool whole = x0 + tile_w <= sheet.w && y0 + tile_h <= sheet.h;
        if (whole) {
            t.px.reserve((size_t)tile_w * tile_h);
            for (int y = 0; y < tile_h; ++y) {
                const uint32_t* row = &sheet.px[(size_t)(y0 + y) * sheet.w + x0];
                t.px.insert(t.px.end(), row, row + tile_w);
            }
        } else {
            t.px.assign((size_t)tile_w * tile_h, 0);
            for (int y = 0; y < tile_h && y0 + y < sheet.h; ++y)
                for (int x = 0; x < tile_w && x0 + x < sheet.w; ++x)
                    t.px[(size_t)y * tile_w + x] = sheet.px[(size_t)(y0 + y) * sheet.w + (x0 + x)];
        }
        out[k] = kit::add_image(std::move(t));
    }
    if (missing) kit::log_line("tile sheet %s: %d of %d tiles lie outside the picture", file, missing, count);
    return 0;
}
