// Sound: SDL2_mixer chunks, each handle with its own fixed set of play buffers (mixer channels).
// Without an audio device (headless, or none could be opened) sounds still load and decode on
// SDL's dummy driver, nothing plays, and a buffer counts as busy for the sound's length in frames.
//
// WAV files, and all else but MP3, decode at load. An MP3 (the tunes) is opened at load, which is
// where a damaged one is refused, and decoded whole on a worker thread in the order loaded; a call
// that needs the decoded sound waits for it. SDL_mixer holds the audio device's lock for a whole
// such decode, so each main-thread call that takes that lock holds the worker (MixerHold): it
// waits for the decode under way, as the lock would, and no later decode starts before it is done.
#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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

// A sound being decoded on the worker. The worker owns it from QUEUED to DONE; the main thread
// reads chunk only once it is DONE.
struct Decode {
    enum State { QUEUED, RUNNING, DONE };
    std::string file;
    std::vector<uint8_t> bytes;  // the file, read once at load
    Mix_Music* opened = nullptr; // load's check that the file opens; the worker frees it
    State state = QUEUED;
    Mix_Chunk* chunk = nullptr;  // once DONE: the sound, or null if the decode failed
};

// Never destroyed: a program that exits without EndLibrary must not meet a joinable thread's
// destructor.
struct Worker {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::shared_ptr<Decode>> queue;
    std::thread thread;
    bool stop = false;
    bool decoding = false;
    int held = 0;  // main-thread mixer calls waiting or under way: no decode starts meanwhile
};
Worker& worker = *new Worker;

struct Sound {
    std::string file;
    Mix_Chunk* chunk = nullptr;
    std::shared_ptr<Decode> decode;  // while decoding on the worker
    bool failed = false;             // its decode failed: the handle does nothing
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
    std::vector<Sound> sounds;  // index = handle; a freed slot keeps an empty file name
};

SoundState snd;

// The sound in the bytes, decoded whole. The source is closed here, not by the mixer: told to
// close it, the mixer keeps a source of 4 to 11 bytes (too short to tell) that it refuses.
Mix_Chunk* decode_chunk(const std::vector<uint8_t>& bytes) {
    SDL_RWops* src = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    Mix_Chunk* chunk = Mix_LoadWAV_RW(src, 0);
    if (src) SDL_RWclose(src);
    return chunk;
}

void decode_loop() {
    std::unique_lock<std::mutex> lock(worker.m);
    for (;;) {
        worker.cv.wait(lock, [] { return worker.stop || (!worker.queue.empty() && worker.held == 0); });
        if (worker.stop) return;
        std::shared_ptr<Decode> d = worker.queue.front();
        worker.queue.pop_front();
        d->state = Decode::RUNNING;
        worker.decoding = true;
        worker.cv.notify_all();
        lock.unlock();
        Mix_FreeMusic(d->opened);
        d->opened = nullptr;
        Mix_Chunk* chunk = decode_chunk(d->bytes);
        if (!chunk) kit::log_line("sound %s did not load: %s", d->file.c_str(), Mix_GetError());
        std::vector<uint8_t>().swap(d->bytes);
        lock.lock();
        d->chunk = chunk;
        d->state = Decode::DONE;
        worker.decoding = false;
        worker.cv.notify_all();
    }
}

void decode_later(const std::shared_ptr<Decode>& d) {
    std::lock_guard<std::mutex> lock(worker.m);
    if (!worker.thread.joinable()) {
        worker.stop = false;
        worker.thread = std::thread(decode_loop);
    }
    worker.queue.push_back(d);
    worker.cv.notify_all();
}

// Ends the worker: the decode under way finishes, queued ones are dropped.
void stop_worker() {
    std::unique_lock<std::mutex> lock(worker.m);
    if (!worker.thread.joinable()) return;
    worker.stop = true;
    worker.cv.notify_all();
    lock.unlock();
    worker.thread.join();
    lock.lock();
    for (const std::shared_ptr<Decode>& d : worker.queue) Mix_FreeMusic(d->opened);
    worker.queue.clear();
    worker.stop = false;
}

// For main-thread calls that take the audio device's lock: waits until `first` (if given) has
// left the queue, then for the decode under way, and keeps later ones from starting meanwhile.
class MixerHold {
public:
    explicit MixerHold(const Decode* first = nullptr) {
        std::unique_lock<std::mutex> lock(worker.m);
        if (!worker.thread.joinable()) return;
        if (first) worker.cv.wait(lock, [first] { return first->state != Decode::QUEUED; });
        ++worker.held;
        worker.cv.wait(lock, [] { return !worker.decoding; });
        counted_ = true;
    }
    ~MixerHold() {
        if (!counted_) return;
        std::lock_guard<std::mutex> lock(worker.m);
        --worker.held;
        worker.cv.notify_all();
    }
    MixerHold(const MixerHold&) = delete;
    MixerHold& operator=(const MixerHold&) = delete;

private:
    bool counted_ = false;
};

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

// Takes a finished decode into its sound; with wait, first waits for it to finish.
void settle(Sound& s, bool wait) {
    if (!s.decode) return;
    {
        std::unique_lock<std::mutex> lock(worker.m);
        if (wait)
            worker.cv.wait(lock, [&s] { return s.decode->state == Decode::DONE; });
        else if (s.decode->state != Decode::DONE)
            return;
    }
    s.chunk = s.decode->chunk;
    s.decode.reset();
    if (s.chunk)
        set_length(s);
    else
        s.failed = true;
}

Sound* sound_of(SoundHandle h) {
    if (!snd.up || h < 0 || h >= int(snd.sounds.size())) return nullptr;
    Sound& s = snd.sounds[h];
    settle(s, false);
    return s.file.empty() || s.failed ? nullptr : &s;
}

bool open_mixer() {
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) return false;
    snd.mixer_open = true;
    Mix_AllocateChannels(0);
    return true;
}

// Channels for n more buffers. Allocated ahead in blocks: allocating takes the audio device's
// lock, which a decode on the worker holds.
bool add_channels(int n) {
    if (snd.channels + n > snd.allocated) {
        int want = std::max(snd.channels + n, std::max(32, snd.allocated * 2));
        MixerHold hold;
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

// The whole file, or false when it cannot be opened.
bool read_file(const char* file, std::vector<uint8_t>* out) {
    FILE* f = fopen(file, "rb");
    if (!f) return false;
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        out->resize(size_t(st.st_size));
        out->resize(fread(out->data(), 1, out->size(), f));
    }
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) out->insert(out->end(), chunk, chunk + n);
    fclose(f);
    return true;
}

// Whether the mixer takes the bytes for an MP3: its own test (detect_music_type in SDL_mixer's
// music.c), which sends them to the MP3 decoder and no other.
bool typed_mp3(const std::vector<uint8_t>& b) {
    return b.size() >= 12 && (std::memcmp(b.data(), "ID3", 3) == 0 || (b[0] == 0xFF && (b[1] & 0xE6) == 0xE2));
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
    if (!snd.silent && b.channel >= 0 && Mix_Playing(b.channel)) {
        MixerHold hold;
        Mix_HaltChannel(b.channel);
    }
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
    stop_worker();
    if (snd.mixer_open) {
        Mix_HaltChannel(-1);
        for (Sound& s : snd.sounds) {
            // A decode the worker never started has no chunk.
            if (s.decode && s.decode->state == Decode::DONE) s.chunk = s.decode->chunk;
            if (s.chunk) Mix_FreeChunk(s.chunk);
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Mix_Quit();
    snd = SoundState{};
}

// For the kit's own tests: per buffer, the present it started at (-1: free), and its volume;
// whether a sound is still being decoded.
std::vector<long> sound_buffer_starts(SoundHandle h) {
    std::vector<long> out;
    if (Sound* s = sound_of(h))
        for (const Buffer& b : s->buffers) out.push_back(buffer_busy(b) ? b.started_at : -1);
    return out;
}

bool sound_decoding(SoundHandle h) {
    if (!snd.up || h < 0 || h >= int(snd.sounds.size())) return false;
    const Sound& s = snd.sounds[h];
    if (!s.decode) return false;
    std::lock_guard<std::mutex> lock(worker.m);
    return s.decode->state != Decode::DONE;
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
    std::vector<uint8_t> bytes;
    if (!read_file(file, &bytes)) {
        kit::log_line("sound %s did not load: cannot open it", file);
        return -1;
    }
    if (bytes.size() > size_t(INT_MAX)) {  // the mixer reads memory through an int-sized window
        kit::log_line("sound %s did not load: too large", file);
        return -1;
    }
    Sound s;
    s.file = file;
    // What the mixer takes for an MP3 is opened here, which refuses what its decode would refuse,
    // and decoded on the worker. Anything else is decoded at once, never beside a decode on the
    // worker: only the MP3 decoder, opened with the mixer, is safe to share.
    Mix_Music* opened = nullptr;
    if (typed_mp3(bytes)) {
        opened = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        if (!opened) {
            kit::log_line("sound %s did not load: %s", file, Mix_GetError());
            return -1;
        }
    } else {
        MixerHold hold;
        s.chunk = decode_chunk(bytes);
        if (!s.chunk) {
            kit::log_line("sound %s did not load: %s", file, Mix_GetError());
            return -1;
        }
    }
    int n = buffers < 1 ? 1 : buffers > kMaxBuffers ? kMaxBuffers : buffers;
    if (!add_channels(n)) {
        kit::log_line("sound %s not loaded: no mixer channels left", file);
        MixerHold hold;
        if (s.chunk) Mix_FreeChunk(s.chunk);
        if (opened) Mix_FreeMusic(opened);
        return -1;
    }
    s.buffers.resize(n);
    for (int i = 0; i < n; ++i) {
        s.buffers[i].channel = snd.channels - n + i;
        Mix_Volume(s.buffers[i].channel, s.volume);
    }
    if (opened) {
        s.decode = std::make_shared<Decode>();
        s.decode->file = file;
        s.decode->bytes.swap(bytes);
        s.decode->opened = opened;
        decode_later(s.decode);
    } else {
        set_length(s);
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
    // A device plays the decoded sound, and a silent buffer is busy for its length, so a start
    // waits for a decode under way; except a silent loop, which needs neither: busy until halted.
    // It is recorded at once, as its file opened at load, and a file that opens decodes (the
    // mixer's decode fails after that only for want of memory). With a device the worker is held
    // from here to the play, so no later decode takes the device's lock in between.
    std::optional<MixerHold> hold;
    if (!snd.silent) hold.emplace(s->decode.get());
    if (s->decode && (!snd.silent || play_type != PLAY_LOOP)) {
        settle(*s, true);
        if (s->failed) return -1;
    }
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
    hold.reset();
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
