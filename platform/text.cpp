// Text: UTF-8 lines drawn with SDL2_ttf; glyph coverage is blended into the canvas.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "kit_internal.h"

namespace {

constexpr int kDefaultSize = 16;
constexpr int kDefaultThickness = 6;
constexpr int kBoldThickness = 7;
constexpr int kMaxSize = 256;
constexpr int kFormatBytes = 1024;

enum FaceId { FACE_GOTHIC = 0, FACE_MINCHO = 1, FACE_COUNT };
constexpr const char* kFamilies[FACE_COUNT] = {"IPAGothic", "IPAMincho"};

// One rendered code point; (ox, oy) places the bitmap relative to the pen and the line top.
struct Glyph {
    int ox = 0, oy = 0, w = 0, h = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;
};

struct Font {
    TTF_Font* ttf = nullptr;
    int ascent = 0;
    std::unordered_map<uint32_t, Glyph> glyphs;
};

struct FaceFile {
    bool looked_up = false;
    std::string path;  // empty: not found
};

struct TextState {
    bool ttf_up = false;
    int size = kDefaultSize;
    int thickness = kDefaultThickness;
    int face = FACE_GOTHIC;
    FaceFile files[FACE_COUNT];
    // (face, size, bold) -> font; a null ttf remembers a font that failed to open.
    std::map<std::tuple<int, int, bool>, Font> fonts;
};

TextState text;

bool equal_ignoring_case(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char ca = *a, cb = *b;
        if (ca >= 'A' && ca <= 'Z') ca = char(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = char(cb - 'A' + 'a');
        if (ca != cb) return false;
    }
    return *a == *b;
}

// The file of a family, only if fontconfig has that very family (its fallbacks lack the kana).
// A fresh configuration per kit run, so a test can point FONTCONFIG_FILE elsewhere.
std::string find_family_file(const char* family) {
    FcConfig* cfg = FcInitLoadConfigAndFonts();
    if (!cfg) return "";
    std::string found;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(cfg, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(cfg, pattern, &result);
    if (match) {
        bool same_family = false;
        FcChar8* name = nullptr;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            if (equal_ignoring_case(reinterpret_cast<const char*>(name), family)) same_family = true;
        FcChar8* file = nullptr;
        if (same_family && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            found = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(cfg);
    return found;
}

const std::string& face_file(int face) {
    FaceFile& f = text.files[face];
    if (!f.looked_up) {
        f.looked_up = true;
        f.path = find_family_file(kFamilies[face]);
        if (f.path.empty()) kit::log_line("font %s not found; its text is not drawn", kFamilies[face]);
    }
    return f.path;
}

Font* current_font() {
    if (!text.ttf_up) return nullptr;
    bool bold = text.thickness >= kBoldThickness;
    auto key = std::make_tuple(text.face, text.size, bold);
    auto it = text.fonts.find(key);
    if (it != text.fonts.end()) return it->second.ttf ? &it->second : nullptr;
    Font& font = text.fonts[key];
    const std::string& path = face_file(text.face);
    if (path.empty()) return nullptr;
    // SDL_ttf's point size at its 72 dpi is a pixel em.
    font.ttf = TTF_OpenFont(path.c_str(), text.size);
    if (!font.ttf) {
        kit::log_line("font %s size %d did not open: %s", path.c_str(), text.size, TTF_GetError());
        return nullptr;
    }
    TTF_SetFontStyle(font.ttf, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    TTF_SetFontKerning(font.ttf, 0);
    font.ascent = TTF_FontAscent(font.ttf);
    return &font;
}

// Keeps only the box that has ink, so drawing skips the empty margins.
void trim_to_ink(Glyph& g) {
    int left = g.w, right = -1, top = g.h, bottom = -1;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (g.coverage[size_t(y) * g.w + x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) {
        g.w = g.h = 0;
        g.coverage.clear();
        return;
    }
    int w = right - left + 1, h = bottom - top + 1;
    std::vector<uint8_t> ink(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ink[size_t(y) * w + x] = g.coverage[size_t(y + top) * g.w + x + left];
    g.coverage.swap(ink);
    g.ox += left;
    g.oy += top;
    g.w = w;
    g.h = h;
}

const Glyph& glyph_of(Font& font, uint32_t cp) {
    auto it = font.glyphs.find(cp);
    if (it != font.glyphs.end()) return it->second;
    Glyph& g = font.glyphs[cp];
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font.ttf, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
    g.advance = advance;
    if (TTF_GetFontStyle(font.ttf) & TTF_STYLE_BOLD) {
        // SDL_ttf lays bold lines out with the regular advances; its metrics add the overhang.
        TTF_SetFontStyle(font.ttf, TTF_STYLE_NORMAL);
        if (TTF_GlyphMetrics32(font.ttf, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
        TTF_SetFontStyle(font.ttf, TTF_STYLE_BOLD);
        TTF_GlyphMetrics32(font.ttf, cp, &minx, &maxx, &miny, &maxy, &advance);
    }
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font.ttf, cp, SDL_Color{255, 255, 255, 255});
    if (!s) return g;  // a blank glyph (a space) may render nothing
    // SDL_ttf puts the pen at the surface's left edge and the line top at its top edge, unless
    // the glyph reaches left of the pen or above the ascent; then the surface grows that way.
    g.ox = minx < 0 ? minx : 0;
    g.oy = maxy > font.ascent ? font.ascent - maxy : 0;
    g.w = s->w;
    g.h = s->h;
    g.coverage.assign(size_t(g.w) * g.h, 0);
    if (SDL_LockSurface(s) == 0) {
        for (int y = 0; y < g.h; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < g.w; ++x) {
                uint32_t px = 0;
                std::memcpy(&px, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
                uint8_t r, gr, b, a;
                SDL_GetRGBA(px, s->format, &r, &gr, &b, &a);
                g.coverage[size_t(y) * g.w + x] = a;
            }
        }
        SDL_UnlockSurface(s);
    }
    SDL_FreeSurface(s);
    trim_to_ink(g);
    return g;
}

// Next code point of a UTF-8 string; a malformed byte reads as U+FFFD.
uint32_t next_code_point(const unsigned char*& p) {
    unsigned c = *p++;
    if (c < 0x80) return c;
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = c & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if ((*p & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    return cp;
}

void draw_glyph(const Glyph& g, long pen_x, int top, uint32_t rgb) {
    long left = pen_x + g.ox;
    long y0 = long(top) + g.oy;
    for (int gy = 0; gy < g.h; ++gy) {
        long sy = y0 + gy;
        if (sy < 0) continue;
        if (sy >= kit::kScreenH) break;
        if (left >= kit::kScreenW || left + g.w <= 0) continue;
        kit::blend_coverage_span(int(left), int(sy), rgb, &g.coverage[size_t(gy) * g.w], g.w);
    }
}

int draw_line(int x, int y, const char* s, ColorValue colour) {
    if (s && kit::draw_trace()) kit::trace_call(kit::TRACE_TEXT, {x, y, (int)colour}, 0, 0, s);
    if (!kit::started() || !s) return -1;
    Font* font = current_font();
    if (!font) return -1;
    uint32_t rgb = colour & 0xFFFFFFu;
    long pen = x;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        if (pen >= kit::kScreenW) break;  // the rest of the line is off the right edge
        uint32_t cp = next_code_point(p);
        if (cp < 0x20) continue;  // no control characters in a one-line draw
        const Glyph& g = glyph_of(*font, cp);
        long top = long(y) + g.oy;
        if (pen + g.ox + g.w > 0 && top + g.h > 0 && top < kit::kScreenH) draw_glyph(g, pen, y, rgb);
        pen += g.advance;
    }
    return 0;
}

// Cuts a truncated UTF-8 sequence off the end of buf.
void trim_partial_sequence(char* buf, size_t len) {
    size_t start = len;
    while (start > 0 && (static_cast<unsigned char>(buf[start - 1]) & 0xC0) == 0x80 && len - start < 3) --start;
    if (start == 0) return;
    unsigned lead = static_cast<unsigned char>(buf[start - 1]);
    if (lead < 0xC0) return;  // ASCII or stray continuation bytes: leave them
    size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (len - (start - 1) < need) buf[start - 1] = '\0';
}

}  // namespace

namespace kit {

void text_settings(int* size, int* thickness, int* face) {
    *size = text.size;
    *thickness = text.thickness;
    *face = text.face;
}

bool text_start_up() {
    text.size = kDefaultSize;
    text.thickness = kDefaultThickness;
    text.face = FACE_GOTHIC;
    for (FaceFile& f : text.files) f = FaceFile{};
    text.fonts.clear();
    if (TTF_Init() != 0) {
        log_line("SDL_ttf did not start: %s; no text is drawn", TTF_GetError());
        text.ttf_up = false;
        return false;
    }
    text.ttf_up = true;
    return true;
}

void text_shut_down() {
    for (auto& entry : text.fonts)
        if (entry.second.ttf) TTF_CloseFont(entry.second.ttf);
    text.fonts.clear();
    if (text.ttf_up) TTF_Quit();
    text.ttf_up = false;
}

}  // namespace kit

int DrawTextAt(int x, int y, const char* s, ColorValue colour, ColorValue /*edge: no outline*/) {
    return draw_line(x, y, s, colour);
}

int DrawFormattedText(int x, int y, ColorValue colour, const char* format, ...) {
    if (!format) return -1;
    char buf[kFormatBytes + 1];
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0) return -1;
    if (n > kFormatBytes) trim_partial_sequence(buf, kFormatBytes);
    return draw_line(x, y, buf, colour);
}

int SetDefaultFontSize(int size) {
    if (kit::draw_trace()) kit::trace_call(kit::TRACE_FONT_SIZE, {size});
    text.size = size <= 0 ? kDefaultSize : size > kMaxSize ? kMaxSize : size;
    return 0;
}

int SetDefaultFontWeight(int thickness) {
    if (kit::draw_trace()) kit::trace_call(kit::TRACE_FONT_WEIGHT, {thickness});
    text.thickness = thickness < 0 ? kDefaultThickness : thickness;
    return 0;
}

int SetDefaultFontFace(const char* face, int /*charset*/) {
    // The Windows faces the programs name, mapped to the IPA faces that stand in for them.
    if (!face || !*face) {
        text.face = FACE_GOTHIC;
    } else if (std::strstr(face, "明朝") || equal_ignoring_case(face, "IPAMincho") ||
               equal_ignoring_case(face, "MS Mincho")) {
        text.face = FACE_MINCHO;
    } else if (std::strstr(face, "ゴシック") || equal_ignoring_case(face, "IPAGothic") ||
               equal_ignoring_case(face, "MS Gothic")) {
        text.face = FACE_GOTHIC;
    } else {
        kit::log_line("font face \"%s\" unknown; using %s", face, kFamilies[FACE_GOTHIC]);
        text.face = FACE_GOTHIC;
    }
    if (kit::draw_trace()) kit::trace_call(kit::TRACE_FONT_FACE, {text.face});
    return 0;
}
