// The yardstick for the game's start-up: a plain SDL2 program that opens the game's files the usual
// SDL way and nothing more. Like the game's headless run it opens no window (no video subsystem) and
// plays into SDL's dummy audio driver: SDL_LoadBMP and a conversion to the screen's 32-bit format for
// each of the 11 pictures, Mix_LoadWAV for the 6 effects, Mix_LoadMUS (streamed, not decoded) for
// the 2 tunes with the first one started, IPAGothic found through fontconfig and one line rendered
// with SDL_ttf. When all that is done it writes "ready" to the file named by KIT_FRAME_LOG (the
// benchmark's pipe), as the game's frame log writes its line for the first map frame; then it exits.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

    const char* pictures[] = {"a2.bmp",    "c.bmp",      "a.bmp",       "b.bmp",      "d.bmp",     "suuji.bmp",
                              "haikei.bmp", "karuta.bmp", "karuta3.bmp", "butuzou.bmp", "karuta4.bmp"};
    SDL_Surface* surfaces[sizeof pictures / sizeof *pictures];
    for (size_t i = 0; i < sizeof pictures / sizeof *pictures; ++i) {
        SDL_Surface* raw = SDL_LoadBMP(pictures[i]);
        if (!raw) return fail(pictures[i], SDL_GetError());
        surfaces[i] = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB888, 0);
        SDL_FreeSurface(raw);
        if (!surfaces[i]) return fail(pictures[i], SDL_GetError());
    }
    const char* effects[] = {"smoke00.wav", "pyoro57_a.wav", "buble02.wav", "bosu10_c.wav", "mecha10.wav", "hit06.wav"};
    Mix_Chunk* chunks[sizeof effects / sizeof *effects];
    for (size_t i = 0; i < sizeof effects / sizeof *effects; ++i)
        if (!(chunks[i] = Mix_LoadWAV(effects[i]))) return fail(effects[i], Mix_GetError());
    Mix_Music* tunes[2] = {Mix_LoadMUS("m1.mp3"), Mix_LoadMUS("n28.mp3")};
    if (!tunes[0] || !tunes[1]) return fail("tunes", Mix_GetError());
    if (Mix_PlayMusic(tunes[0], -1) != 0) return fail("m1.mp3", Mix_GetError());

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
    for (Mix_Music* m : tunes) Mix_FreeMusic(m);
    for (Mix_Chunk* c : chunks) Mix_FreeChunk(c);
    for (SDL_Surface* s : surfaces) SDL_FreeSurface(s);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
    return 0;
}
