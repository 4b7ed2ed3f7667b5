// Sound: SDL2_mixer chunks, each handle with its own fixed set of play buffers (mixer channels).
// Without an audio device (headless, or none could be opened) sounds still load and decode on
// SDL's dummy driver, nothing plays, and a buffer counts as busy for the sound's length in frames.
#include <SDL.h>
#include <SDL_mixer.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "kit_internal.h"

namespace {

constexpr int kMaxBuffers = 32;
constexpr int kRate = 44100;
constexpr int kFramesPerSecond = 60;

struct Buffer {
    int channel = -1;
    unsigned long serial = 0;  // start order; 0: never started
    long started_at = 0;       // the present of its last start
    long busy_until = 0;       // silent mode: the present from which it is free again
};

struct Sound {
    std::string file;
    Mix_Chunk* chunk = nullptr;
    int volume = MIX_MAX_VOLUME;
    long frames = 0;  // its length in presents, rounded up
    std::vector<Buffer> buffers;
};

struct SoundState {
    bool up = false;
    bool mixer_open = false;
    bool silent = true;  // no device plays: headless, or the device did not open
    unsigned long next_serial = 1;
    int channels = 0;
    std::vector<Sound> sounds;  // index = handle; a freed slot keeps an empty file name
};

SoundState snd;

Sound* sound_of(SoundHandle h) {
    if (!snd.up || h < 0 || h >= int(snd.sounds.size())) return nullptr;
    Sound& s = snd.sounds[h];
    return s.file.empty() ? nullptr : &s;
}

bool open_mixer() {
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) return false;
    snd.mixer_open = true;
    Mix_AllocateChannels(0);
    return true;
}

// The dummy driver decodes like a real one and plays into nothing.
bool open_dummy_mixer() {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!ok) return false;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::string(driver) != "dummy") {
        // Audio was already up on a real driver; switch it over rather than open a device.
        if (SDL_AudioInit("dummy") != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    }
    if (!open_mixer()) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

bool buffer_busy(const Buffer& b) {
    if (b.serial == 0) return false;
    if (snd.silent) return kit::present_count() < b.busy_until;
    return Mix_Playing(b.channel) != 0;
}

void halt_buffer(Buffer& b) {
    if (!snd.silent && b.channel >= 0 && Mix_Playing(b.channel)) Mix_HaltChannel(b.channel);
    b.busy_until = 0;
}

}  // namespace

namespace kit {

bool sound_start_up(bool headless) {
    snd = SoundState{};
    snd.up = true;
    Mix_Init(MIX_INIT_MP3);
    if (!headless) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            if (open_mixer()) {
                const char* driver = SDL_GetCurrentAudioDriver();
                snd.silent = driver && std::string(driver) == "dummy";  // SDL's last resort
                if (snd.silent) log_line("no audio device; the game runs silent");
                return true;
            }
            log_line("no audio device (%s); the game runs silent", Mix_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            log_line("no audio (%s); the game runs silent", SDL_GetError());
        }
    }
    if (!open_dummy_mixer()) log_line("sounds cannot be decoded: %s", SDL_GetError());
    return true;
}

void sound_shut_down() {
    if (!snd.up) return;
    if (snd.mixer_open) {
        Mix_HaltChannel(-1);
        for (Sound& s : snd.sounds)
            if (s.chunk) Mix_FreeChunk(s.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Mix_Quit();
    snd = SoundState{};
}

// For the kit's own tests: per buffer, the present it started at (-1: free), and its volume.
std::vector<long> sound_buffer_starts(SoundHandle h) {
    std::vector<long> out;
    if (Sound* s = sound_of(h))
        for (const Buffer& b : s->buffers) out.push_back(buffer_busy(b) ? b.started_at : -1);
    return out;
}

std::vector<int> sound_buffer_volumes(SoundHandle h) {
    std::vector<int> out;
    if (Sound* s = sound_of(h))
        for (const Buffer& b : s->buffers) out.push_back(Mix_Volume(b.channel, -1));
    return out;
}

}  // namespace kit

SoundHandle LoadSoundFile(const char* file, int buffers, int /*unused*/) {
    if (!snd.up || !file || !*file) return -1;
    if (!snd.mixer_open) {
        kit::log_line("sound %s not loaded: no mixer", file);
        return -1;
    }
    // WAV, and MP3 through the mixer's decoder. The file is opened and closed here, not by
    // Mix_LoadWAV: told to close it, the mixer keeps open a file of 4 to 11 bytes (too short to
    // tell) that it refuses.
    SDL_RWops* src = SDL_RWFromFile(file, "rb");
    Mix_Chunk* chunk = Mix_LoadWAV_RW(src, 0);  // no file: the mixer's own message, as before
    if (src) SDL_RWclose(src);
    if (!chunk) {
        kit::log_line("sound %s did not load: %s", file, Mix_GetError());
        return -1;
    }
    Sound s;
    s.file = file;
    s.chunk = chunk;
    int rate = kRate, channels = 2;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&rate, &format, &channels);
    long frame_bytes = long(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    if (frame_bytes > 0 && rate > 0) {
        long samples = long(chunk->alen) / frame_bytes;
        s.frames = (samples * kFramesPerSecond + rate - 1) / rate;
    }
    int n = buffers < 1 ? 1 : buffers > kMaxBuffers ? kMaxBuffers : buffers;
    if (Mix_AllocateChannels(snd.channels + n) < snd.channels + n) {
        kit::log_line("sound %s not loaded: no mixer channels left", file);
        Mix_FreeChunk(chunk);
        return -1;
    }
    snd.channels += n;
    s.buffers.resize(n);
    for (int i = 0; i < n; ++i) {
        s.buffers[i].channel = snd.channels - n + i;
        Mix_Volume(s.buffers[i].channel, s.volume);
    }
    snd.sounds.push_back(std::move(s));
    return SoundHandle(snd.sounds.size() - 1);
}

int SetSoundLevel(int level, SoundHandle h) {
    Sound* s = sound_of(h);
    if (!s) return -1;
    level = level < 0 ? 0 : level > 255 ? 255 : level;
    // Perceived loudness: the gain is the square root of the level's share.
    s->volume = int(std::lround(MIX_MAX_VOLUME * std::sqrt(level / 255.0)));
    for (Buffer& b : s->buffers) Mix_Volume(b.channel, s->volume);
    return 0;
}

int StartSound(SoundHandle h, int play_type, int restart) {
    Sound* s = sound_of(h);
    if (!s) return -1;
    kit::record_sound(kit::SoundEvent{kit::present_count(), true, s->file, play_type, restart});
    if (!restart) {
        // Without restart a sound that is still playing just goes on.
        for (const Buffer& b : s->buffers)
            if (buffer_busy(b)) return 0;
    }
    Buffer* pick = nullptr;
    for (Buffer& b : s->buffers)
        if (!buffer_busy(b)) {
            pick = &b;
            break;
        }
    if (!pick) {
        pick = &s->buffers[0];
        for (Buffer& b : s->buffers)
            if (b.serial < pick->serial) pick = &b;
    }
    halt_buffer(*pick);
    pick->serial = snd.next_serial++;
    pick->started_at = kit::present_count();
    bool loop = play_type == PLAY_LOOP;
    if (snd.silent) {
        pick->busy_until = loop ? LONG_MAX : kit::present_count() + s->frames;
        return 0;
    }
    Mix_Volume(pick->channel, s->volume);
    if (Mix_PlayChannel(pick->channel, s->chunk, loop ? -1 : 0) < 0) return -1;
    if (play_type == PLAY_WAIT)
        while (Mix_Playing(pick->channel)) SDL_Delay(1);
    return 0;
}

int HaltSound(SoundHandle h) {
    Sound* s = sound_of(h);
    if (!s) return -1;
    kit::record_sound(kit::SoundEvent{kit::present_count(), false, s->file, 0, 0});
    for (Buffer& b : s->buffers) halt_buffer(b);
    return 0;
}
