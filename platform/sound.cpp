// Sound: SDL2_mixer chunks, each handle with its own fixed set of play buffers (mixer channels).
// Without an audio device (headless, or none could be opened) sounds still load and decode on
// SDL's dummy driver, nothing plays, and a buffer counts as busy for the sound's length in frames.
//
// WAV files, and all else but MP3, decode at load. An MP3 (the tunes) is opened at load, which is
// where a damaged one is refused, and decoded whole on a worker thread in the order loaded, with
// libmpg123, libsamplerate where its rate is not the mixer's, and an SDL_AudioStream into the
// mixer's format, to its own length. That is done without the audio device's lock, which the
// mixer holds for the whole of its own decode, so the device never stops mixing for a decode. A
// call that needs the decoded sound waits for it, and decodes it itself if the worker has not
// begun it, so it never waits for another's decode.
#include <SDL.h>
#include <SDL_mixer.h>
#include <mpg123.h>
#include <samplerate.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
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

// The mixer's output format, which decodes convert to.
struct PcmFormat {
    int rate = kRate;
    Uint16 format = AUDIO_S16SYS;
    int channels = 2;
};

// A tune being decoded. Whoever takes it off the queue (the worker, or a start that cannot wait)
// owns it until DONE; the main thread reads pcm only once it is DONE.
struct Decode {
    enum State { QUEUED, RUNNING, DONE };
    std::string file;
    std::vector<uint8_t> bytes;  // the file, read once at load
    PcmFormat to;
    State state = QUEUED;
    bool ok = false;           // once DONE: pcm holds the sound
    std::vector<uint8_t> pcm;  // in the mixer's format
    std::string error;
};

// Never destroyed: a program that exits without EndLibrary must not meet a joinable thread's
// destructor.
struct Worker {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::shared_ptr<Decode>> queue;
    std::thread thread;
    bool stop = false;
    long allow = -1;      // tests: steps the worker may still take (-1: any)
    bool waiting = false; // the worker waits for work or for leave to go on
};
Worker& worker = *new Worker;

struct Sound {
    std::string file;
    Mix_Chunk* chunk = nullptr;
    std::vector<uint8_t> pcm;        // a decoded tune's samples, which its chunk points into
    std::shared_ptr<Decode> decode;  // while decoding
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
    std::vector<Sound> sounds;  // index = handle; a released slot keeps an empty file name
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

// libmpg123 reads the file's bytes in memory.
struct MemoryReader {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

mpg123_ssize_t reader_read(void* handle, void* out, size_t n) {
    MemoryReader* r = static_cast<MemoryReader*>(handle);
    n = std::min(n, r->bytes->size() - r->at);
    std::memcpy(out, r->bytes->data() + r->at, n);
    r->at += n;
    return mpg123_ssize_t(n);
}

off_t reader_seek(void* handle, off_t offset, int whence) {
    MemoryReader* r = static_cast<MemoryReader*>(handle);
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off_t(r->at) : off_t(r->bytes->size());
    if (offset < -base || offset > off_t(r->bytes->size()) - base) return -1;
    r->at = size_t(base + offset);
    return off_t(r->at);
}

// The mixer keeps a channel's remaining bytes in an int: it plays nothing of a longer chunk.
std::atomic<size_t> chunk_limit{INT_MAX};

// Room for n more bytes at the end of out, or null (and why) past the chunk limit.
uint8_t* grow(std::vector<uint8_t>* out, size_t n, std::string* error) {
    const size_t at = out->size(), limit = chunk_limit;
    if (n > limit || at > limit - n) {
        *error = "longer than the mixer can play";
        return nullptr;
    }
    // Past the estimate, a quarter more rather than twice: each move holds the tune twice.
    if (at + n > out->capacity()) out->reserve(std::min(limit, std::max(at + n, at + at / 4)));
    out->resize(at + n);
    return out->data() + at;
}

// Turns libmpg123's 16-bit samples of one format into the mixer's format, appending them to out
// as they come, so a tune is held once. Where its rate is not the mixer's, libsamplerate changes
// it: SDL 2.26's stream loses up to 64 ms of a tune's end, more or less as the blocks put into it
// fall. SDL's stream then changes the encoding and the channels at the mixer's rate, where it
// keeps every sample; a tune at the mixer's rate goes through it alone, as it always did.
class Converter {
public:
    Converter() = default;
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() { close(); }

    bool is_open() const { return stream != nullptr; }

    bool open(long rate, int channels, const PcmFormat& to, std::string* error) {
        close();
        const bool resampling = rate != to.rate;
        stream = SDL_NewAudioStream(resampling ? AUDIO_F32SYS : AUDIO_S16SYS, Uint8(channels),
                                    resampling ? to.rate : int(rate), to.format, Uint8(to.channels), to.rate);
        if (!stream) {
            *error = SDL_GetError();
            return false;
        }
        if (resampling) {
            // The fastest of its band-limited converters: as true to the tone as the MP3 is.
            int err = 0;
            src = src_new(SRC_SINC_FASTEST, channels, &err);
            if (!src) {
                *error = src_strerror(err);
                close();
                return false;
            }
            this->channels = channels;
            ratio = double(to.rate) / double(rate);
            resampled.resize(size_t(8192) * size_t(channels));
        }
        return true;
    }

    // n bytes of samples in the format it was opened for.
    bool put(const uint8_t* data, size_t n, std::vector<uint8_t>* out, std::string* error) {
        if (!src) {
            if (SDL_AudioStreamPut(stream, data, int(n)) != 0) {
                *error = SDL_GetError();
                return false;
            }
            return take(out, error);
        }
        const size_t samples = n / sizeof(short);
        floats.resize(samples);
        src_short_to_float_array(reinterpret_cast<const short*>(data), floats.data(), int(samples));
        return resample(floats.data(), long(samples) / channels, false, out, error);
    }

    // What it still holds, the resampler's tail with it; then it is closed.
    bool finish(std::vector<uint8_t>* out, std::string* error) {
        if (!stream) return true;
        static const float none = 0;
        bool ok = !src || resample(&none, 0, true, out, error);
        if (ok && SDL_AudioStreamFlush(stream) != 0) {
            *error = SDL_GetError();
            ok = false;
        }
        ok = ok && take(out, error);
        close();
        return ok;
    }

private:
    void close() {
        if (stream) SDL_FreeAudioStream(stream);
        if (src) src_delete(src);
        stream = nullptr;
        src = nullptr;
    }

    bool resample(const float* in, long frames, bool last, std::vector<uint8_t>* out, std::string* error) {
        SRC_DATA job{};
        job.data_in = in;
        job.input_frames = frames;
        job.src_ratio = ratio;
        job.end_of_input = last ? 1 : 0;
        for (;;) {
            job.data_out = resampled.data();
            job.output_frames = long(resampled.size()) / channels;
            if (int err = src_process(src, &job)) {
                *error = src_strerror(err);
                return false;
            }
            if (job.output_frames_gen > 0) {
                const size_t bytes = size_t(job.output_frames_gen) * size_t(channels) * sizeof(float);
                if (SDL_AudioStreamPut(stream, resampled.data(), int(bytes)) != 0) {
                    *error = SDL_GetError();
                    return false;
                }
                if (!take(out, error)) return false;
            }
            job.data_in += job.input_frames_used * channels;
            job.input_frames -= job.input_frames_used;
            if (job.input_frames == 0 && (!last || job.output_frames_gen == 0)) return true;
            if (job.input_frames_used == 0 && job.output_frames_gen == 0) {
                *error = "the resampler took nothing";
                return false;
            }
        }
    }

    // Moves what the stream holds to the end of out.
    bool take(std::vector<uint8_t>* out, std::string* error) {
        const int n = SDL_AudioStreamAvailable(stream);
        if (n <= 0) return true;
        uint8_t* at = grow(out, size_t(n), error);
        if (!at) return false;
        if (SDL_AudioStreamGet(stream, at, n) != n) {
            *error = SDL_GetError();
            return false;
        }
        return true;
    }

    SDL_AudioStream* stream = nullptr;
    SRC_STATE* src = nullptr;  // null: the tune is at the mixer's rate
    int channels = 0;
    double ratio = 1;
    std::vector<float> floats, resampled;
};

// Tests may hold the worker between steps (taking a decode, each block of one); the main thread
// never waits here. False once the kit is ending.
bool worker_step() {
    std::unique_lock<std::mutex> lock(worker.m);
    worker.waiting = true;
    worker.cv.notify_all();
    worker.cv.wait(lock, [] { return worker.stop || worker.allow != 0; });
    worker.waiting = false;
    if (worker.allow > 0) --worker.allow;
    return !worker.stop;
}

enum class DecodeEnd { DECODED, REFUSED, STOPPED };

// Room for the whole tune at once, from its length, so the samples are not moved as they grow.
// False when it is longer than the mixer can play.
bool reserve_tune(mpg123_handle* mh, long rate, Decode& d) {
    const off_t samples = mpg123_length(mh);  // after mpg123_scan, exact for one format
    if (samples <= 0 || rate <= 0) return true;
    const double frames = rate == d.to.rate ? double(samples) : std::ceil(double(samples) * d.to.rate / rate) + 16;
    // A damaged header may claim any length; no MP3 expands more than about 180 times (8 kbit/s
    // at 8 kHz mono, played as 44.1 kHz stereo), so a claim past that is not believed.
    const double claimed = frames * (SDL_AUDIO_BITSIZE(d.to.format) / 8) * d.to.channels;
    const double bytes = std::min(claimed, double(d.bytes.size()) * 200);
    if (bytes > double(chunk_limit)) {
        d.error = "longer than the mixer can play";
        return false;
    }
    d.pcm.reserve(size_t(bytes));
    return true;
}

DecodeEnd decode_mp3_into(Decode& d, bool on_worker) {
    struct Handle {
        mpg123_handle* mh = nullptr;
        ~Handle() {
            if (mh) mpg123_delete(mh);
        }
    } h;
    MemoryReader reader{&d.bytes};
    int err = MPG123_OK;
    h.mh = mpg123_new(nullptr, &err);
    if (!h.mh) {
        d.error = mpg123_plain_strerror(err);
        return DecodeEnd::REFUSED;
    }
    mpg123_param(h.mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);  // a damaged tune is the kit's to log
    // Every rate in 16 bits, the encoding libmpg123 picks first anyway.
    mpg123_format_none(h.mh);
    const long* rates = nullptr;
    size_t rate_count = 0;
    mpg123_rates(&rates, &rate_count);
    for (size_t i = 0; i < rate_count; ++i)
        mpg123_format(h.mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_replace_reader_handle(h.mh, reader_read, reader_seek, nullptr) != MPG123_OK ||
        mpg123_open_handle(h.mh, &reader) != MPG123_OK) {
        d.error = mpg123_strerror(h.mh);
        return DecodeEnd::REFUSED;
    }
    mpg123_scan(h.mh);  // the length, for reserve_tune; without it there is only no estimate
    Converter converter;
    std::vector<uint8_t> block(65536);
    for (;;) {
        if (on_worker && !worker_step()) return DecodeEnd::STOPPED;
        size_t got = 0;
        const int r = mpg123_read(h.mh, block.data(), block.size(), &got);
        if (r != MPG123_OK && r != MPG123_DONE && r != MPG123_NEW_FORMAT) {
            d.error = mpg123_strerror(h.mh);
            return DecodeEnd::REFUSED;
        }
        // The bytes that come with a new format are the old format's last.
        if (got > 0) {
            if (!converter.is_open()) {
                d.error = "samples before their format";
                return DecodeEnd::REFUSED;
            }
            if (!converter.put(block.data(), got, &d.pcm, &d.error)) return DecodeEnd::REFUSED;
        }
        if (r == MPG123_DONE) return converter.finish(&d.pcm, &d.error) ? DecodeEnd::DECODED : DecodeEnd::REFUSED;
        if (r == MPG123_NEW_FORMAT) {
            if (!converter.finish(&d.pcm, &d.error)) return DecodeEnd::REFUSED;
            long rate = 0;
            int channels = 0, encoding = 0;
            if (mpg123_getformat(h.mh, &rate, &channels, &encoding) != MPG123_OK) {
                d.error = mpg123_strerror(h.mh);
                return DecodeEnd::REFUSED;
            }
            if (d.pcm.capacity() == 0 && !reserve_tune(h.mh, rate, d)) return DecodeEnd::REFUSED;
            if (!converter.open(rate, channels, d.to, &d.error)) return DecodeEnd::REFUSED;
        }
    }
}

// Decodes the MP3 in d's bytes into d's pcm, in the mixer's format. On the worker each block is a
// step, and the decode stops when the kit ends under it. A failed allocation refuses the tune.
DecodeEnd decode_mp3(Decode& d, bool on_worker) {
    DecodeEnd end = DecodeEnd::REFUSED;
    try {
        end = decode_mp3_into(d, on_worker);
    } catch (const std::bad_alloc&) {
        d.error = "out of memory";
    }
    d.ok = end == DecodeEnd::DECODED;
    return end;
}

void finish(Decode& d) {
    std::vector<uint8_t>().swap(d.bytes);
    if (!d.ok) {
        kit::log_line("sound %s did not load: %s", d.file.c_str(), d.error.c_str());
        std::vector<uint8_t>().swap(d.pcm);
    }
}

void decode_loop() {
    for (;;) {
        std::shared_ptr<Decode> d;
        {
            std::unique_lock<std::mutex> lock(worker.m);
            worker.waiting = true;
            worker.cv.notify_all();
            worker.cv.wait(lock, [] { return worker.stop || (!worker.queue.empty() && worker.allow != 0); });
            worker.waiting = false;
            if (worker.stop) return;
            if (worker.allow > 0) --worker.allow;
            d = worker.queue.front();
            worker.queue.pop_front();
            d->state = Decode::RUNNING;
        }
        const DecodeEnd end = decode_mp3(*d, true);
        if (end != DecodeEnd::STOPPED) finish(*d);
        std::lock_guard<std::mutex> lock(worker.m);
        d->state = Decode::DONE;
        worker.cv.notify_all();
        if (end == DecodeEnd::STOPPED) return;
    }
}

void decode_later(const std::shared_ptr<Decode>& d) {
    std::unique_lock<std::mutex> lock(worker.m);
    if (!worker.thread.joinable()) {
        worker.stop = false;
        try {
            worker.thread = std::thread(decode_loop);
        } catch (const std::system_error&) {
            // No thread to be had (no memory for its stack): the tune decodes here.
            d->state = Decode::RUNNING;
            lock.unlock();
            decode_mp3(*d, false);
            finish(*d);
            lock.lock();
            d->state = Decode::DONE;
            return;
        }
    }
    worker.queue.push_back(d);
    worker.cv.notify_all();
}

// Ends the worker: a decode under way stops at its next block, queued ones are dropped.
void stop_worker() {
    std::unique_lock<std::mutex> lock(worker.m);
    if (worker.thread.joinable()) {
        worker.stop = true;
        worker.cv.notify_all();
        lock.unlock();
        worker.thread.join();
        lock.lock();
    }
    worker.queue.clear();
    worker.stop = false;
    worker.allow = -1;
    worker.waiting = false;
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

// Takes a finished decode into its sound. With wait, first waits for it to finish, or decodes
// it here if it has not left the queue.
void settle(Sound& s, bool wait) {
    if (!s.decode) return;
    Decode& d = *s.decode;
    {
        std::unique_lock<std::mutex> lock(worker.m);
        if (wait && d.state == Decode::QUEUED) {
            auto at = std::find(worker.queue.begin(), worker.queue.end(), s.decode);
            if (at != worker.queue.end()) worker.queue.erase(at);
            d.state = Decode::RUNNING;
            lock.unlock();
            decode_mp3(d, false);
            finish(d);
            lock.lock();
            d.state = Decode::DONE;
        } else if (wait) {
            worker.cv.wait(lock, [&d] { return d.state == Decode::DONE; });
        } else if (d.state != Decode::DONE) {
            return;
        }
    }
    if (d.ok) {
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
    Mix_Init(MIX_INIT_MP3);
    mpg123_init();  // a no-op in libmpg123 1.27 and later; older ones need it once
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
    // What the mixer takes for an MP3 is opened here by the mixer, which refuses what its decode
    // would refuse, and decoded later; anything else is decoded at once.
    const bool tune = typed_mp3(bytes);
    if (tune) {
        Mix_Music* opened = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        if (!opened) {
            log_line("sound %s did not load: %s", name, Mix_GetError());
            return -1;
        }
        Mix_FreeMusic(opened);
    } else {
        s.chunk = decode_chunk(bytes);
        if (!s.chunk) {
            log_line("sound %s did not load: %s", name, Mix_GetError());
            return -1;
        }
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
        s.decode = std::make_shared<Decode>();
        s.decode->file = name;
        s.decode->bytes.swap(bytes);
        Mix_QuerySpec(&s.decode->to.rate, &s.decode->to.format, &s.decode->to.channels);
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
    if (s.decode) settle(s, true);
    const int buffers = int(s.buffers.size());
    free_sound(s);
    if (h + 1 == int(snd.sounds.size())) {  // the last one loaded gives its channels back
        snd.sounds.pop_back();
        snd.channels -= buffers;
    }
}

// For the kit's own tests: per buffer, the present it started at (-1: free), and its volume;
// whether a sound is still being decoded; the worker held between its steps; and the longest
// chunk a decode may give (returns the one before).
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

bool sound_decode_begun(SoundHandle h) {
    if (!snd.up || h < 0 || h >= int(snd.sounds.size())) return false;
    const Sound& s = snd.sounds[h];
    if (!s.decode) return !s.file.empty();
    std::lock_guard<std::mutex> lock(worker.m);
    return s.decode->state != Decode::QUEUED;
}

std::vector<int> sound_buffer_volumes(SoundHandle h) {
    std::vector<int> out;
    if (Sound* s = sound_of(h))
        for (const Buffer& b : s->buffers) out.push_back(Mix_Volume(b.channel, -1));
    return out;
}

void sound_wait_decoded(SoundHandle h) {
    if (!snd.up || h < 0 || h >= int(snd.sounds.size()) || !snd.sounds[h].decode) return;
    const Decode& d = *snd.sounds[h].decode;
    std::unique_lock<std::mutex> lock(worker.m);
    worker.cv.wait(lock, [&d] { return d.state == Decode::DONE; });
}

size_t sound_chunk_limit(size_t bytes) { return chunk_limit.exchange(bytes); }

void sound_worker_allow(long steps) {
    std::lock_guard<std::mutex> lock(worker.m);
    worker.allow = steps;
    worker.cv.notify_all();
}

void sound_worker_wait_held() {
    std::unique_lock<std::mutex> lock(worker.m);
    if (!worker.thread.joinable()) return;
    worker.cv.wait(lock, [] { return worker.waiting && (worker.allow == 0 || worker.queue.empty()); });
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
    // A device plays the decoded sound, and a silent buffer is busy for its length, so a start
    // waits for its decode; except a silent loop, which needs neither: busy until halted. It is
    // recorded at once, as its file opened at load; should its decode fail later (logged), the
    // loop stays busy and plays nothing, as it would have on a device.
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
