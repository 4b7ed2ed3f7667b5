// The yardstick for the game's start-up: a plain SDL2 program that opens the game's files the usual
// SDL way and nothing more. Like the game's headless run it opens no window (no video subsystem) and
// plays into SDL's dummy audio driver: SDL_LoadBMP and a conversion to the screen's 32-bit format for
// each picture of the game's asset list, Mix_LoadWAV for its effects, Mix_LoadMUS (streamed, not
// decoded) for its tunes with the map music started, IPAGothic found through fontconfig and one line rendered
// with SDL_ttf. When all that is done it writes "ready" to the file named by KIT_FRAME_LOG (the
// benchmark's pipe), as the game's frame log writes its line for the first map frame; then it exits.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "asset_table.h"

namespace {

int fail(const char* what, const char* why) {
    fprintf(stderr, "plain_sdl_start: %s: %s\n", what, why);
    return 1;
}

std::string font_file(const char* family) {
    std::string found;
    FcConfig* cfg = FcInitLoadConfigAndFonts();
    if (!cfg) return found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(cfg, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* match = FcFontMatch(cfg, pattern, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) found = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(cfg);
    return found;
}

}  // namespace

int main(int, char**) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_AUDIO) != 0) return fail("SDL_Init", SDL_GetError());
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) return fail("Mix_OpenAudio", Mix_GetError());
    if (TTF_Init() != 0) return fail("TTF_Init", TTF_GetError());

    SDL_Surface* surfaces[ASSET_COUNT] = {};
    Mix_Chunk* chunks[ASSET_COUNT] = {};
    Mix_Music* tunes[ASSET_COUNT] = {};
    for (const AssetFile& f : asset_files) {
        if (f.kind == TILE_SHEET || f.kind == SINGLE_IMAGE) {
            SDL_Surface* raw = SDL_LoadBMP(f.file);
            if (!raw) return fail(f.file, SDL_GetError());
            surfaces[f.id] = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB888, 0);
            SDL_FreeSurface(raw);
            if (!surfaces[f.id]) return fail(f.file, SDL_GetError());
        } else if (f.kind == SOUND_EFFECT) {
            if (!(chunks[f.id] = Mix_LoadWAV(f.file))) return fail(f.file, Mix_GetError());
        } else if (!(tunes[f.id] = Mix_LoadMUS(f.file))) {
            return fail(f.file, Mix_GetError());
        }
    }
    if (Mix_PlayMusic(tunes[ASSET_MAP_MUSIC], -1) != 0) return fail(asset_files[ASSET_MAP_MUSIC].file, Mix_GetError());

    const std::string face = font_file("IPAGothic");
    TTF_Font* font = face.empty() ? nullptr : TTF_OpenFont(face.c_str(), 12);
    if (!font) return fail("IPAGothic", face.empty() ? "not found" : TTF_GetError());
    SDL_Surface* line = TTF_RenderUTF8_Blended(font, "ターン 12  攻撃力 34", SDL_Color{255, 255, 255, 255});
    if (!line) return fail("text", TTF_GetError());

    if (const char* log = getenv("KIT_FRAME_LOG")) {
        if (FILE* f = fopen(log, "w")) {
            fputs("ready\n", f);
            fclose(f);
        }
    }

    SDL_FreeSurface(line);
    TTF_CloseFont(font);
    TTF_Quit();
    Mix_HaltMusic();
    for (Mix_Music* m : tunes)
        if (m) Mix_FreeMusic(m);
    for (Mix_Chunk* c : chunks)
        if (c) Mix_FreeChunk(c);
    for (SDL_Surface* s : surfaces) SDL_FreeSurface(s);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
    return 0;
}
