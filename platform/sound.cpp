// Sound, playing: SDL2_mixer chunks, each handle with its own fixed set of play buffers (mixer
// channels). Without an audio device (headless, or none could be opened) sounds still load and
// decode on SDL's dummy driver, nothing plays, and a buffer counts as busy for the sound's
// length in frames.
//
// A tune (an MP3) is checked at load, where a file with no tune in it is refused, and decoded on
// the kit's worker (sound_worker.cpp, sound_decode.cpp); everything else is decoded at load. A
// start needs the decoded tune, for whether it plays at all, and waits for it; a level or a halt
// needs only the handle. So what a call returns and what the sound log says never depend on how
// far the worker has got.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "kit_internal.h"
#include "sound_internal.h"

namespace {

using kit::PcmFormat;
using kit::TuneDecode;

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
    std::vector<uint8_t> pcm;             // a decoded tune's samples, which its chunk points into
    std::shared_ptr<TuneDecode> decode;  // while decoding
    bool failed = false;                  // its decode failed: it never starts
    int volume = MIX_MAX_VOLUME;
    long frames = 0;  // its length in presents, rounded up
    std::vector<Buffer> buffers;
};

struct SoundState {
    bool up = false;
    bool mixer_open = false;
    bool silent = true;  // no device plays: headless, or the device did not open
    unsigned long next_serial = 1;
    int channels = 0;    // given to buffers
    int allocated = 0;   // mixer channels allocated, channels or more
    std::vector<Sound> sounds;  // index = handle; a released slot keeps an empty file name
};

SoundState snd;

PcmFormat mixer_format() {
    PcmFormat f;
    f.format = AUDIO_S16SYS;
    Mix_QuerySpec(&f.rate, &f.format, &f.channels);
    return f;
}

// Its length in presents, from the decoded chunk.
void set_length(Sound& s) {
    int rate = kRate, channels = 2;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&rate, &format, &channels);
    long frame_bytes = long(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    if (frame_bytes > 0 && rate > 0) {
        long samples = long(s.chunk->alen) / frame_bytes;
        s.frames = (samples * kFramesPerSecond + rate - 1) / rate;
    }
}

// Takes a finished decode into its sound. With wait, first waits for it to end, or decodes it
// here if the worker has not taken it.
void settle(Sound& s, bool wait) {
    if (!s.decode) return;
    if (wait)
        kit::await_decode(s.decode);
    else if (!kit::decode_done(*s.decode))
        return;
    kit::DecodedTune& d = s.decode->out;
    if (d.end == kit::DecodedTune::DECODED) {
        s.pcm.swap(d.pcm);
        // A quick chunk points into the samples, which stay the sound's own: the mixer allocates
        // only the Mix_Chunk.
        s.chunk = Mix_QuickLoad_RAW(s.pcm.data(), Uint32(s.pcm.size()));
        if (!s.chunk) kit::log_line("sound %s did not load: %s", s.file.c_str(), Mix_GetError());
    }
    s.decode.reset();
    if (s.chunk) {
        set_length(s);
    } else {
        s.failed = true;
        std::vector<uint8_t>().swap(s.pcm);
    }
}

// A loaded sound's handle stands until it is released, whether or not its tune decodes.
Sound* sound_of(SoundHandle h) {
    if (!snd.up || h < 0 || h >= int(snd.sounds.size())) return nullptr;
    Sound& s = snd.sounds[h];
    settle(s, false);
    return s.file.empty() ? nullptr : &s;
}

bool open_mixer() {
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) return false;
    snd.mixer_open = true;
    Mix_AllocateChannels(0);
    return true;
}

// Channels for n more buffers, allocated ahead in blocks.
bool add_channels(int n) {
    if (snd.channels + n > snd.allocated) {
        int want = std::max(snd.channels + n, std::max(32, snd.allocated * 2));
        int got = Mix_AllocateChannels(want);
        if (got < snd.channels + n) {
            snd.allocated = Mix_AllocateChannels(snd.allocated);
            return false;
        }
        snd.allocated = got;
    }
    snd.channels += n;
    return true;
}

// The whole file, or false and why it cannot be read (null: it is not there).
bool read_file(const char* file, std::vector<uint8_t>* out, const char** error) {
    FILE* f = fopen(file, "rb");
    if (!f) {
        *error = errno == ENOENT ? nullptr : strerror(errno);
        return false;
    }
    try {
        struct stat st;
        if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            out->resize(size_t(st.st_size));
            out->resize(fread(out->data(), 1, out->size(), f));
        }
        uint8_t chunk[65536];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) out->insert(out->end(), chunk, chunk + n);
    } catch (const std::bad_alloc&) {
        fclose(f);
        *error = "out of memory";
        return false;
    }
    fclose(f);
    return true;
}

// ALSA prints its own failures on stderr (eight lines at every start on a machine with no sound
// card) before the kit's one line says the game runs silent. SDL loads libasound when it tries
// the driver; a handler set on the same library first keeps it quiet. It stays loaded, as the
// handler must stay set; without libasound there is nothing to quiet.
void alsa_says_nothing(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa() {
    static void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"))) set(alsa_says_nothing);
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

// A sound's chunk and samples go; the handle stays taken.
void free_sound(Sound& s) {
    for (Buffer& b : s.buffers) halt_buffer(b);
    if (s.chunk) Mix_FreeChunk(s.chunk);  // before its samples: a quick chunk points into them
    s = Sound{};
}

}  // namespace

namespace kit {

bool sound_start_up(bool headless) {
    snd = SoundState{};
    snd.up = true;
    if (!headless) {
        quiet_alsa();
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
    stop_worker();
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

SoundHandle load_sound_bytes(const char* name, std::vector<uint8_t> bytes, int buffers) {
    if (!snd.up || !name || !*name) return -1;
    if (!snd.mixer_open) {
        log_line("sound %s not loaded: no mixer", name);
        return -1;
    }
    if (bytes.size() > size_t(INT_MAX)) {  // the mixer reads memory through an int-sized window
        log_line("sound %s did not load: too large", name);
        return -1;
    }
    Sound s;
    s.file = name;
    // What the mixer would take for an MP3 is the kit's own to decode, never the mixer's (whose
    // libmpg123 talks on stderr): checked here, where a file with no tune in it is refused, and
    // decoded on the worker. Anything else is decoded at once.
    const bool tune = typed_mp3(bytes);
    std::string why;
    if (tune) {
        why = check_tune(bytes);
    } else {
        s.chunk = decode_sound(bytes, mixer_format(), &s.pcm, &why);
    }
    if (!why.empty() || (!tune && !s.chunk)) {
        log_line("sound %s did not load: %s", name, why.c_str());
        return -1;
    }
    int n = buffers < 1 ? 1 : buffers > kMaxBuffers ? kMaxBuffers : buffers;
    if (!add_channels(n)) {
        log_line("sound %s not loaded: no mixer channels left", name);
        if (s.chunk) Mix_FreeChunk(s.chunk);
        return -1;
    }
    s.buffers.resize(n);
    for (int i = 0; i < n; ++i) {
        s.buffers[i].channel = snd.channels - n + i;
        Mix_Volume(s.buffers[i].channel, s.volume);
    }
    if (tune) {
        s.decode = std::make_shared<TuneDecode>();
        s.decode->file = name;
        s.decode->bytes.swap(bytes);
        s.decode->to = mixer_format();
        decode_later(s.decode);
    } else {
        set_length(s);
    }
    snd.sounds.push_back(std::move(s));
    return SoundHandle(snd.sounds.size() - 1);
}

void release_sound(SoundHandle h) {
    if (!snd.up || h < 0 || h >= int(snd.sounds.size())) return;
    Sound& s = snd.sounds[h];
    if (s.decode) forget_decode(s.decode);
    const int buffers = int(s.buffers.size());
    free_sound(s);
    if (h + 1 == int(snd.sounds.size())) {  // the last one loaded gives its channels back
        snd.sounds.pop_back();
        snd.channels -= buffers;
    }
}

std::vector<long> sound_buffer_starts(SoundHandle h) {
    std::vector<long> out;
    if (Sound* s = sound_of(h))
        for (const Buffer& b : s->buffers) out.push_back(buffer_busy(b) ? b.started_at : -1);
    return out;
}

bool sound_decoding(SoundHandle h) {
    if (!snd.up || h < 0 || h >= int(snd.sounds.size())) return false;
    const Sound& s = snd.sounds[h];
    return s.decode && !decode_done(*s.decode);
}

bool sound_decode_begun(SoundHandle h) {
    if (!snd.up || h < 0 || h >= int(snd.sounds.size())) return false;
    const Sound& s = snd.sounds[h];
    return s.decode ? decode_begun(*s.decode) : !s.file.empty();
}

std::vector<int> sound_buffer_volumes(SoundHandle h) {
    std::vector<int> out;
    if (Sound* s = sound_of(h))
        for (const Buffer& b : s->buffers) out.push_back(Mix_Volume(b.channel, -1));
    return out;
}

void sound_wait_decoded(SoundHandle h) {
    if (snd.up && h >= 0 && h < int(snd.sounds.size()) && snd.sounds[h].decode) wait_decoded(*snd.sounds[h].decode);
}

}  // namespace kit

SoundHandle LoadSoundFile(const char* file, int buffers, int /*unused*/) {
    if (!snd.up || !file || !*file) return -1;
    if (!snd.mixer_open) {
        kit::log_line("sound %s not loaded: no mixer", file);
        return -1;
    }
    std::vector<uint8_t> bytes;
    const char* error = nullptr;
    if (!read_file(file, &bytes, &error)) {
        if (!error)
            kit::log_missing_file("sound", file);
        else
            kit::log_line("sound %s did not load: %s", file, error);
        return -1;
    }
    return kit::load_sound_bytes(file, std::move(bytes), buffers);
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
    // Whether it plays at all is the decode's to say, so every start of a tune waits for it, as a
    // device needs the samples and a silent buffer the length.
    settle(*s, true);
    if (s->failed) return -1;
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
