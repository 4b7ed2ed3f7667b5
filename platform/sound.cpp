// Sound, playing: SDL2_mixer chunks for the effects, each handle with its own fixed set of play
// buffers (mixer channels), and the tunes streamed: each start of one is a play of its own, a
// ring the worker keeps decoded ahead (sound_worker.cpp) that the mixer's callback mixes in as
// its music. Without an audio device (headless, or none could be opened) sounds still load and
// decode on SDL's dummy driver, nothing plays, and a buffer counts as busy for the sound's
// length in frames.
//
// A tune (an MP3, FLAC or Ogg Vorbis) is checked at load, where a file with no tune in it is
// refused and its damage is said, and read from its file as it plays; an effect (WAV, ...) is
// decoded at load. A start decodes its tune's first buffer itself, so what a call returns and
// what the sound log says never depend on how far the worker has got.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
using kit::TuneFile;
using kit::TuneKind;
using kit::TunePlay;

constexpr int kMaxBuffers = 32;
constexpr int kRate = 44100;
constexpr int kFramesPerSecond = 60;
// A tune's ring holds three seconds; a start decodes its first quarter second itself.
constexpr int kRingSeconds = 3;
constexpr int kFirstFillDivisor = 4;

struct Buffer {
    int channel = -1;
    unsigned long serial = 0;  // start order; 0: never started
    long started_at = 0;       // the present of its last start
    long busy_until = 0;       // silent mode: the present from which it is free again
    std::shared_ptr<TunePlay> play;  // a tune's play on the device
};

struct Sound {
    std::string file;
    Mix_Chunk* chunk = nullptr;           // an effect, decoded at load
    std::vector<uint8_t> pcm;             // samples of the kit's own decode, which its chunk points into
    std::shared_ptr<const TuneFile> tune;  // a tune: its bytes, read as it plays
    TuneKind kind = TuneKind::NONE;
    int volume = MIX_MAX_VOLUME;
    long frames = -1;  // its length in presents, rounded up; -1: not known yet (a tune)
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
    // The plays the mixer's callback mixes: two lists, one the callback's, the other rebuilt and
    // handed over whole (Mix_HookMusic swaps them under the device's lock, held for no more).
    std::vector<TunePlay*> mixing[2];
    int mixing_now = 0;
    std::vector<std::shared_ptr<TunePlay>> plays;  // the plays in the callback's list, kept alive
};

SoundState snd;

PcmFormat mixer_format() {
    PcmFormat f;
    f.format = AUDIO_S16SYS;
    Mix_QuerySpec(&f.rate, &f.format, &f.channels);
    return f;
}

long frame_bytes() {
    PcmFormat f = mixer_format();
    return long(SDL_AUDIO_BITSIZE(f.format) / 8) * f.channels;
}

long presents_of(size_t bytes) {
    const long fb = frame_bytes(), rate = mixer_format().rate;
    if (fb <= 0 || rate <= 0) return 0;
    const long samples = long(bytes / size_t(fb));
    return (samples * kFramesPerSecond + rate - 1) / rate;
}

// The mixer's music: every tune's play, each at its own level, from its ring. Runs under the
// device's lock: it copies, never decodes. A ring that runs dry leaves silence (a gap) and the
// tune goes on from where it was.
std::atomic<Uint16> mix_format{AUDIO_S16SYS};  // the device's, set as the mixer opens

void SDLCALL mix_tunes(void* list, Uint8* stream, int len) {
    if (!list) return;
    const Uint16 format = mix_format;
    for (TunePlay* p : *static_cast<std::vector<TunePlay*>*>(list)) {
        int at = 0;
        while (at < len && !p->done) {
            const uint64_t r = p->read.load(std::memory_order_relaxed);
            const bool ended = p->ended.load(std::memory_order_acquire);
            const size_t have = size_t(p->written.load(std::memory_order_acquire) - r);
            if (have == 0) {
                if (ended) {
                    p->done = true;
                    break;
                }
                kit::ring_ran_dry(*p, r);
                if (p->written.load(std::memory_order_acquire) == r && !p->ended) break;
                continue;
            }
            const size_t size = p->ring.size(), from = size_t(r % size);
            const size_t n = std::min({have, size_t(len - at), size - from});
            SDL_MixAudioFormat(stream + at, p->ring.data() + from, format, Uint32(n), p->volume.load());
            p->read.store(r + n, std::memory_order_release);
            at += int(n);
        }
    }
}

// Hands the callback a list of the plays still going, and lets go of the rest.
void hand_over_plays() {
    if (!snd.mixer_open || snd.silent) return;
    std::vector<std::shared_ptr<TunePlay>> gone;
    std::vector<TunePlay*>& next = snd.mixing[1 - snd.mixing_now];
    next.clear();
    for (auto at = snd.plays.begin(); at != snd.plays.end();) {
        if ((*at)->done) {
            gone.push_back(*at);
            at = snd.plays.erase(at);
        } else {
            next.push_back(at->get());
            ++at;
        }
    }
    snd.mixing_now = 1 - snd.mixing_now;
    Mix_HookMusic(mix_tunes, &next);
    // The callback no longer sees the old list: what is done may go.
    for (const auto& p : gone) kit::worker_drop(p);
}

// Lets go of plays the mixer has finished; cheap when none has.
void sweep_plays() {
    for (const auto& p : snd.plays)
        if (p->done) {
            hand_over_plays();
            return;
        }
}

// Its length in presents, from the decoded chunk.
void set_length(Sound& s) { s.frames = presents_of(s.chunk->alen); }

// A tune's length in presents: it is decoded through once (no device plays it, but a start that
// does not loop is busy for that long). A signal cuts it short, as the program is ending.
long tune_frames(Sound& s) {
    if (s.frames >= 0) return s.frames;
    std::string why;
    std::unique_ptr<kit::TuneStream> stream = kit::open_tune(s.tune, s.kind, mixer_format(), &why);
    size_t bytes = 0;
    std::vector<uint8_t> out;
    while (stream) {
        if (kit::close_requested()) return presents_of(bytes);
        out.clear();
        kit::TuneStream::Status st = kit::TuneStream::FAILED;
        try {
            st = stream->step(&out);
        } catch (const std::bad_alloc&) {
        }
        bytes += out.size();
        if (st != kit::TuneStream::MORE) break;
    }
    s.frames = presents_of(bytes);
    return s.frames;
}

// A loaded sound's handle stands until it is released.
Sound* sound_of(SoundHandle h) {
    if (!snd.up || h < 0 || h >= int(snd.sounds.size())) return nullptr;
    sweep_plays();
    Sound& s = snd.sounds[h];
    return s.file.empty() ? nullptr : &s;
}

bool open_mixer() {
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) return false;
    snd.mixer_open = true;
    mix_format = mixer_format().format;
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

// Reads what fd holds to its end into out; a pipe or a device that has nothing yet is waited on,
// a signal's close ending the wait. False and why (null: the program is ending).
bool read_all(int fd, std::vector<uint8_t>* out, const char** error) {
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n > 0) {
            try {
                out->insert(out->end(), chunk, chunk + n);
            } catch (const std::bad_alloc&) {
                *error = "out of memory";
                return false;
            }
            continue;
        }
        if (n == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            *error = strerror(errno);
            return false;
        }
        if (kit::close_requested()) {
            *error = nullptr;
            return false;
        }
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 100);
    }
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
    if (b.play) return !b.play->done;
    return Mix_Playing(b.channel) != 0;
}

void halt_buffer(Buffer& b) {
    if (b.play) {
        b.play->done = true;
        hand_over_plays();
        b.play.reset();
    }
    if (!snd.silent && b.channel >= 0 && Mix_Playing(b.channel)) Mix_HaltChannel(b.channel);
    b.busy_until = 0;
}

// A sound's chunk and samples go; the handle stays taken.
void free_sound(Sound& s) {
    for (Buffer& b : s.buffers) halt_buffer(b);
    if (s.chunk) Mix_FreeChunk(s.chunk);  // before its samples: a quick chunk points into them
    s = Sound{};
}

// A play of the tune on the device: its first buffer decoded here, the rest by the worker.
bool start_play(Sound& s, Buffer& b, bool loop) {
    auto p = std::make_shared<TunePlay>();
    p->file = s.file;
    p->bytes = s.tune;
    p->kind = s.kind;
    p->to = mixer_format();
    p->loop = loop;
    p->volume = s.volume;
    const size_t second = size_t(p->to.rate) * size_t(frame_bytes());
    std::string why;
    try {
        p->ring.resize(second * kRingSeconds);
        p->stream = kit::open_tune(s.tune, s.kind, p->to, &why);
    } catch (const std::bad_alloc&) {
        why = "out of memory";
    }
    if (!p->stream) {
        kit::log_line("sound %s cannot play: %s", s.file.c_str(), why.c_str());
        return false;
    }
    kit::fill_play(*p, second / kFirstFillDivisor, nullptr);
    kit::worker_keep_filled(p);
    snd.plays.push_back(p);
    b.play = p;
    hand_over_plays();
    return true;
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
    if (snd.mixer_open) Mix_HookMusic(nullptr, nullptr);  // the callback mixes no tune from here on
    sound_mixer_waits(false);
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

// A sound from its bytes, in memory or (fd >= 0) in the file they came from.
SoundHandle load_sound(const char* name, std::shared_ptr<const TuneFile> file, int buffers) {
    if (!snd.up || !name || !*name) return -1;
    if (!snd.mixer_open) {
        log_line("sound %s not loaded: no mixer", name);
        return -1;
    }
    Sound s;
    s.file = name;
    uint8_t head[35] = {};
    const size_t got = file->read(0, head, sizeof head);
    s.kind = tune_kind(head, got);
    std::string why, damage;
    if (s.kind != TuneKind::NONE) {
        // The kit's own kinds are tunes: checked here, where a file with no tune in it is refused,
        // and decoded as they play. The mixer never sees an MP3 (its libmpg123 talks on stderr).
        why = check_tune(*file, s.kind, &damage, [] { return !close_requested(); });
        s.tune = file;
    } else {
        // Anything else the mixer decodes whole, now.
        std::vector<uint8_t> bytes;
        try {
            if (file->size() > size_t(INT_MAX)) {  // the mixer reads memory through an int-sized window
                why = "too large";
            } else {
                bytes.resize(file->size());
                bytes.resize(file->read(0, bytes.data(), bytes.size()));
            }
        } catch (const std::bad_alloc&) {
            why = "out of memory";
        }
        if (why.empty()) {
            s.chunk = decode_sound(bytes, mixer_format(), &s.pcm, &why);
            if (!s.chunk && why.empty()) why = "not a sound the mixer can decode";
        }
    }
    if (!why.empty()) {
        log_line("sound %s did not load: %s", name, why.c_str());
        if (s.chunk) Mix_FreeChunk(s.chunk);
        return -1;
    }
    int n = buffers < 1 ? 1 : buffers > kMaxBuffers ? kMaxBuffers : buffers;
    if (!add_channels(n)) {
        log_line("sound %s not loaded: no mixer channels left", name);
        if (s.chunk) Mix_FreeChunk(s.chunk);
        return -1;
    }
    if (!damage.empty()) log_line("sound %s is damaged: %s; the rest plays", name, damage.c_str());
    s.buffers.resize(n);
    for (int i = 0; i < n; ++i) {
        s.buffers[i].channel = snd.channels - n + i;
        Mix_Volume(s.buffers[i].channel, s.volume);
    }
    if (s.chunk) set_length(s);
    snd.sounds.push_back(std::move(s));
    return SoundHandle(snd.sounds.size() - 1);
}

SoundHandle load_sound_bytes(const char* name, std::vector<uint8_t> bytes, int buffers) {
    if (bytes.empty()) {
        if (snd.up && name && *name) log_line("sound %s did not load: the file is empty", name);
        return -1;
    }
    std::shared_ptr<const TuneFile> file;
    try {
        file = std::make_shared<const TuneFile>(std::move(bytes));
    } catch (const std::bad_alloc&) {
        log_line("sound %s did not load: out of memory", name);
        return -1;
    }
    return load_sound(name, std::move(file), buffers);
}

void release_sound(SoundHandle h) {
    if (!snd.up || h < 0 || h >= int(snd.sounds.size())) return;
    Sound& s = snd.sounds[h];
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

std::vector<int> sound_buffer_volumes(SoundHandle h) {
    std::vector<int> out;
    if (Sound* s = sound_of(h))
        for (const Buffer& b : s->buffers) out.push_back(Mix_Volume(b.channel, -1));
    return out;
}

void sound_wait_decoded(SoundHandle h) {
    if (Sound* s = sound_of(h))
        if (s->tune) tune_frames(*s);
}

size_t sound_ring_bytes() { return size_t(mixer_format().rate) * size_t(frame_bytes()) * kRingSeconds; }

}  // namespace kit

SoundHandle LoadSoundFile(const char* file, int buffers, int /*unused*/) {
    if (!snd.up || !file || !*file) return -1;
    if (!snd.mixer_open) {
        kit::log_line("sound %s not loaded: no mixer", file);
        return -1;
    }
    // Opened without waiting: a pipe with no writer would keep the open waiting for good.
    const int fd = open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            kit::log_missing_file("sound", file);
        else
            kit::log_line("sound %s did not load: %s", file, strerror(errno));
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (st.st_size == 0) {
            close(fd);
            kit::log_line("sound %s did not load: the file is empty", file);
            return -1;
        }
        // A tune is read from its file as it plays, never held whole.
        std::shared_ptr<const kit::TuneFile> f;
        try {
            f = std::make_shared<const kit::TuneFile>(fd, size_t(st.st_size));
        } catch (const std::bad_alloc&) {
            close(fd);
            kit::log_line("sound %s did not load: out of memory", file);
            return -1;
        }
        return kit::load_sound(file, std::move(f), buffers);
    }
    std::vector<uint8_t> bytes;
    const char* error = nullptr;
    const bool read = read_all(fd, &bytes, &error);
    close(fd);
    if (!read) {
        if (error) kit::log_line("sound %s did not load: %s", file, error);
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
    for (Buffer& b : s->buffers) {
        Mix_Volume(b.channel, s->volume);
        if (b.play) b.play->volume = s->volume;
    }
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
        pick->busy_until = loop ? LONG_MAX : kit::present_count() + (s->tune ? tune_frames(*s) : s->frames);
        return 0;
    }
    if (s->tune) {
        if (!start_play(*s, *pick, loop)) return -1;
        if (play_type == PLAY_WAIT)
            while (!pick->play->done) SDL_Delay(1);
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
