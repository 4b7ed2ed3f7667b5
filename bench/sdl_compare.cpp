// The same draw list through SDL2's own software renderer, for comparison with the canvas.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "frames.h"

// Holds SDL's software renderer drawing into its own screen-sized surface, a cache of textures so
// each picture is uploaded once, and the last blend mode and level read from the draw list, which
// later image and rectangle calls use.
struct SdlCanvas {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    // A handle with no image caches nullptr, so texture_of returns that null without trying again.
    std::map<std::pair<int, bool>, SDL_Texture*> textures;  // (handle, keyed)
    int mode = BLEND_NONE, level = 255;
};

namespace {

// The set is static and shared by every canvas, so each distinct message prints once per process.
void note(SdlCanvas*, const std::string& what) {
    static std::set<std::string> noted;
    if (noted.insert(what).second) fprintf(stderr, "bench: SDL's software renderer: %s\n", what.c_str());
}

// On a cache miss, wraps the kit image's pixels in a surface without copying them, builds a
// texture from it, then frees the surface; the result is cached even when null.
SDL_Texture* texture_of(SdlCanvas* c, int h, bool keyed) {
    auto it = c->textures.find({h, keyed});
    if (it != c->textures.end()) return it->second;
    SDL_Texture* t = nullptr;
    if (const kit::Image* img = kit::image_of(h)) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom((void*)img->px.data(), img->w, img->h, 32, img->w * 4,
                                                            SDL_PIXELFORMAT_RGB888);
        if (s) {
            // Key 0 makes black pixels transparent, matching the black borders of the pictures.
            if (keyed) SDL_SetColorKey(s, SDL_TRUE, 0);
            t = SDL_CreateTextureFromSurface(c->renderer, s);
            SDL_FreeSurface(s);
        }
    }
    c->textures[{h, keyed}] = t;
    return t;
}

// The kit's blend modes as SDL's: alpha and add take the level as the texture's or colour's
// alpha; SDL has no subtractive mode in its software renderer.
SDL_BlendMode blend_of(SdlCanvas* c) {
    switch (c->mode) {
        case BLEND_ALPHA: return SDL_BLENDMODE_BLEND;
        case BLEND_ADD: return SDL_BLENDMODE_ADD;
        case BLEND_SUB:
            note(c, "no subtractive blend: those draws are made additive");
            return SDL_BLENDMODE_ADD;
        default: return SDL_BLENDMODE_NONE;
    }
}

void copy(SdlCanvas* c, int h, bool keyed, const SDL_Rect& dst, double degrees, bool flip) {
    SDL_Texture* t = texture_of(c, h, keyed);
    if (!t) return;
    // The colour key only hides pixels under a blending mode, so keyed draws with no blend still
    // use SDL's blend mode.
    SDL_SetTextureBlendMode(t, keyed && c->mode == BLEND_NONE ? SDL_BLENDMODE_BLEND : blend_of(c));
    // The level counts only outside BLEND_NONE; for example BLEND_ALPHA at 128 draws the texture
    // at about half strength.
    SDL_SetTextureAlphaMod(t, (Uint8)(c->mode == BLEND_NONE ? 255 : c->level));
    // RenderCopyEx is used only to rotate or flip, turning about the rectangle's centre since no
    // centre point is given.
    if (degrees == 0 && !flip)
        SDL_RenderCopy(c->renderer, t, nullptr, &dst);
    else
        SDL_RenderCopyEx(c->renderer, t, nullptr, &dst, degrees, nullptr, flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

}  // namespace

SdlCanvas* sdl_canvas_for(const kit::TracedFrame& f) {
    SdlCanvas* c = new SdlCanvas;
    // RGB888 keeps the same 32-bit layout as the back buffer, which sdl_differences relies on.
    c->surface = SDL_CreateRGBSurfaceWithFormat(0, kit::kScreenW, kit::kScreenH, 32, SDL_PIXELFORMAT_RGB888);
    c->renderer = c->surface ? SDL_CreateSoftwareRenderer(c->surface) : nullptr;
    if (!c->renderer) {
        fprintf(stderr, "bench: no SDL software renderer: %s\n", SDL_GetError());
        exit(1);
    }
    // Textures are made before timing, as a program would at load time.
    for (const kit::TracedCall& k : f.calls) {
        // Image, mirrored and rotated calls keep the handle in i[2]; a stretched call keeps it in
        // i[4], after its four corners.
        if (k.op == kit::TRACE_IMAGE || k.op == kit::TRACE_MIRRORED) texture_of(c, k.i[2], k.i[3] != 0);
        if (k.op == kit::TRACE_ROTATED) texture_of(c, k.i[2], k.i[3] != 0);
        if (k.op == kit::TRACE_STRETCHED) texture_of(c, k.i[4], k.i[5] != 0);
    }
    return c;
}

void sdl_replay(SdlCanvas* c, const kit::TracedFrame& f) {
    SDL_Renderer* r = c->renderer;
    for (const kit::TracedCall& k : f.calls) {
        const int* i = k.i;
        switch (k.op) {
            case kit::TRACE_CLEAR:
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
                SDL_RenderClear(r);
                break;
            case kit::TRACE_BLEND:
                // Out-of-range modes fall back to BLEND_NONE, and the level is clamped so the
                // later Uint8 cast cannot wrap; for example 300 becomes 255.
                c->mode = i[0] < BLEND_NONE || i[0] > BLEND_SUB ? BLEND_NONE : i[0];
                c->level = std::min(255, std::max(0, i[1]));
                break;
            case kit::TRACE_IMAGE:
            case kit::TRACE_MIRRORED: {
                const kit::Image* img = kit::image_of(i[2]);
                if (img) copy(c, i[2], i[3] != 0, SDL_Rect{i[0], i[1], img->w, img->h}, 0, k.op == kit::TRACE_MIRRORED);
                break;
            }
            case kit::TRACE_STRETCHED:
                // Stretched calls carry corners, not a size: 100,60,400,360 gives a 300 x 300
                // rectangle.
                copy(c, i[4], i[5] != 0, SDL_Rect{i[0], i[1], i[2] - i[0], i[3] - i[1]}, 0, false);
                break;
            case kit::TRACE_ROTATED: {
                const kit::Image* img = kit::image_of(i[2]);
                if (!img) break;
                // The scale multiplies the picture's size, and the rectangle is centred on the
                // point: 50 x 50 at scale 10 around (300,240) is 500 x 500 at (50,-10).
                const int w = (int)std::lround(img->w * k.d[0]), h = (int)std::lround(img->h * k.d[0]);
                // Our angles are radians, clockwise on the screen; SDL's are degrees, also clockwise.
                copy(c, i[2], i[3] != 0, SDL_Rect{i[0] - w / 2, i[1] - h / 2, w, h}, k.d[1] * 180.0 / M_PI, i[4] != 0);
                break;
            }
            case kit::TRACE_RECTANGLE: {
                const uint32_t col = (uint32_t)i[4];
                SDL_SetRenderDrawBlendMode(r, blend_of(c));
                SDL_SetRenderDrawColor(r, col >> 16 & 0xFF, col >> 8 & 0xFF, col & 0xFF,
                                       (Uint8)(c->mode == BLEND_NONE ? 255 : c->level));
                // Rectangles are traced as corners too, so width and height are differences.
                const SDL_Rect rect{i[0], i[1], i[2] - i[0], i[3] - i[1]};
                if (i[5])
                    SDL_RenderFillRect(r, &rect);
                else
                    SDL_RenderDrawRect(r, &rect);
                break;
            }
            // Text is skipped, so its pixels count among px_differ.
            case kit::TRACE_TEXT: note(c, "no text: the frame's text lines are left out"); break;
            default: break;
        }
    }
}

long sdl_differences(SdlCanvas* c) {
    long n = 0;
    const uint32_t* ours = kit::back_buffer();
    for (int y = 0; y < kit::kScreenH; ++y) {
        // Rows are walked by pitch because surface rows may be padded; the top byte is masked off
        // before comparing.
        const uint32_t* row = (const uint32_t*)((const uint8_t*)c->surface->pixels + (size_t)y * c->surface->pitch);
        for (int x = 0; x < kit::kScreenW; ++x) n += (row[x] & 0xFFFFFF) != ours[y * kit::kScreenW + x];
    }
    return n;
}
