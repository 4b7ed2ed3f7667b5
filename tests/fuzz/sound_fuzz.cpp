// libFuzzer target: any bytes given to the kit's sound loader (WAV, and MP3 through the mixer's
// decoder) load or are refused; nothing else.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0) std::abort();
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As LoadSoundFile: the bytes are closed here, not by the mixer (which leaves some open).
    SDL_RWops* src = SDL_RWFromConstMem(data, int(size));
    Mix_Chunk* chunk = Mix_LoadWAV_RW(src, 0);
    if (src) SDL_RWclose(src);
    if (chunk) Mix_FreeChunk(chunk);
    return 0;
}
