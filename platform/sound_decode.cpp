// Decoding: a sound's bytes and the mixer's format in, its samples or a reason out. The kit
// decodes an MP3 itself: libmpg123 at the tune's own rate, resyncing over damage as a media
// player does, libsamplerate where the rate is not the mixer's, and an SDL_AudioStream into the
// mixer's encoding and channels, to the tune's own length and held once. A FLAC or an Ogg Vorbis
// goes the same way from libFLAC or libvorbisfile, at load; the rest (WAV, Opus, ...) the mixer
// decodes whole, where it plays it whole.
#include <SDL.h>
#include <SDL_mixer.h>
#include <FLAC/stream_decoder.h>
#include <mpg123.h>
#include <samplerate.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "sound_internal.h"

namespace kit {
namespace {

constexpr size_t kBlock = 65536;

// The mixer keeps a channel's remaining bytes in an int: it plays nothing of a longer chunk.
std::atomic<size_t> chunk_limit{INT_MAX};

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

// libmpg123 open on the bytes: every rate in 16 bits (the encoding it picks first anyway),
// quiet (a damaged tune is the kit's to log), and searching past damage as far as it must: its
// default gives up after 1 KiB of bytes that are no frame, and with them the rest of the tune.
class Mp3 {
public:
    explicit Mp3(const std::vector<uint8_t>& bytes) : reader{&bytes} {}
    Mp3(const Mp3&) = delete;
    Mp3& operator=(const Mp3&) = delete;
    ~Mp3() {
        if (mh) mpg123_delete(mh);
    }

    bool open(std::string* error) {
        int err = MPG123_OK;
        mh = mpg123_new(nullptr, &err);
        if (!mh) {
            *error = mpg123_plain_strerror(err);
            return false;
        }
        mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        mpg123_param(mh, MPG123_RESYNC_LIMIT, -1, 0);
        mpg123_format_none(mh);
        const long* rates = nullptr;
        size_t rate_count = 0;
        mpg123_rates(&rates, &rate_count);
        for (size_t i = 0; i < rate_count; ++i) mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (mpg123_replace_reader_handle(mh, reader_read, reader_seek, nullptr) != MPG123_OK ||
            mpg123_open_handle(mh, &reader) != MPG123_OK) {
            *error = mpg123_strerror(mh);
            return false;
        }
        return true;
    }

    mpg123_handle* handle() const { return mh; }

private:
    MemoryReader reader;
    mpg123_handle* mh = nullptr;
};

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
        // Whatever goes in is at the mixer's rate by now: resampled floats, or the tune's own.
        stream = SDL_NewAudioStream(resampling ? AUDIO_F32SYS : AUDIO_S16SYS, Uint8(channels), to.rate, to.format,
                                    Uint8(to.channels), to.rate);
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

    // Moves out what it still holds, the resampler's tail with it; then it is closed.
    bool drain(std::vector<uint8_t>* out, std::string* error) {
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

// Room for the whole tune at once, from its length, so the samples are not moved as they grow.
// False when it is longer than the mixer can play.
bool reserve_tune(mpg123_handle* mh, long rate, size_t file_bytes, const PcmFormat& to, DecodedTune* d) {
    const off_t samples = mpg123_length(mh);  // after mpg123_scan, exact for one format
    if (samples <= 0 || rate <= 0) return true;
    const double frames = rate == to.rate ? double(samples) : std::ceil(double(samples) * to.rate / rate) + 16;
    // A damaged header may claim any length; no MP3 expands more than about 180 times (8 kbit/s
    // at 8 kHz mono, played as 44.1 kHz stereo), so a claim past that is not believed.
    const double claimed = frames * (SDL_AUDIO_BITSIZE(to.format) / 8) * to.channels;
    const double bytes = std::min(claimed, double(file_bytes) * 200);
    if (bytes > double(chunk_limit)) {
        d->reason = "longer than the mixer can play";
        return false;
    }
    d->pcm.reserve(size_t(bytes));
    return true;
}

// What a decode skipped: stretches between frames, and what follows the last one that is no
// tag. Said in the kit's one line about the tune.
struct Skipped {
    size_t between = 0;
    int places = 0;
    size_t after = 0;

    // The frame just decoded began at `at` and was `size` bytes long.
    void frame(off_t at, size_t size) {
        if (next >= 0 && at > next) {
            between += size_t(at - next);
            ++places;
        }
        next = at + off_t(size);
    }

    // At the end: what lies after the last frame, less the tags a tune may end with.
    void end(const std::vector<uint8_t>& b) {
        if (next < 0 || size_t(next) >= b.size()) return;
        size_t end = b.size();
        if (end - size_t(next) >= 128 && std::memcmp(b.data() + end - 128, "TAG", 3) == 0) end -= 128;  // ID3v1
        if (end - size_t(next) >= 32 && std::memcmp(b.data() + end - 32, "APETAGEX", 8) == 0) {
            const uint8_t* f = b.data() + end - 32;
            const size_t size = size_t(f[12]) | size_t(f[13]) << 8 | size_t(f[14]) << 16 | size_t(f[15]) << 24;
            const size_t whole = size + ((f[23] & 0x80) ? 32 : 0);  // the footer, and a header if it has one
            if (whole <= end - size_t(next)) end -= whole;
        }
        after = end - size_t(next);
    }

    std::string said() const {
        char line[160] = "";
        if (places > 0)
            snprintf(line, sizeof line, "%zu bytes in %d place%s that hold no MPEG audio were skipped", between,
                     places, places == 1 ? "" : "s");
        if (after > 0) {
            const size_t n = std::strlen(line);
            snprintf(line + n, sizeof line - n, "%s%zu bytes after its last whole frame were left out",
                     n ? ", and " : "", after);
        }
        return line;
    }

    off_t next = -1;  // where the frame after the last one should begin
};

DecodedTune::End decode_into(const std::vector<uint8_t>& bytes, const PcmFormat& to, bool (*step)(), DecodedTune* d) {
    Mp3 mp3(bytes);
    if (!mp3.open(&d->reason)) return DecodedTune::REFUSED;
    mpg123_handle* mh = mp3.handle();
    mpg123_scan(mh);  // the length, for reserve_tune; without it there is only no estimate
    Converter converter;
    Skipped skipped;
    // The frames go into the converter in blocks of 64 KiB: SDL's stream rounds a sample by
    // whether its SIMD or its plain code takes it, which is a matter of where the blocks fall,
    // and the tunes have always been decoded so.
    std::vector<uint8_t> block;
    block.reserve(kBlock);
    auto put_block = [&] {
        const bool ok = block.empty() || converter.put(block.data(), block.size(), &d->pcm, &d->reason);
        block.clear();
        return ok;
    };
    for (;;) {
        if (step && !step()) return DecodedTune::STOPPED;
        off_t number = 0;
        unsigned char* audio = nullptr;
        size_t got = 0;
        const int r = mpg123_decode_frame(mh, &number, &audio, &got);
        if (r != MPG123_OK && r != MPG123_DONE && r != MPG123_NEW_FORMAT) {
            d->reason = mpg123_strerror(mh);
            return DecodedTune::REFUSED;
        }
        if (r == MPG123_OK) {
            mpg123_frameinfo info{};
            if (mpg123_info(mh, &info) == MPG123_OK && info.framesize > 0)
                skipped.frame(mpg123_framepos(mh), size_t(info.framesize));
        }
        // Samples that come with a new format are the old format's last.
        if (got > 0 && !converter.is_open()) {
            d->reason = "samples before their format";
            return DecodedTune::REFUSED;
        }
        while (got > 0) {
            const size_t n = std::min(got, kBlock - block.size());
            block.insert(block.end(), audio, audio + n);
            audio += n;
            got -= n;
            if (block.size() == kBlock && !put_block()) return DecodedTune::REFUSED;
        }
        if (r == MPG123_DONE) {
            if (!put_block() || !converter.drain(&d->pcm, &d->reason)) return DecodedTune::REFUSED;
            skipped.end(bytes);
            d->damage = skipped.said();
            return DecodedTune::DECODED;
        }
        if (r == MPG123_NEW_FORMAT) {
            if (!put_block() || !converter.drain(&d->pcm, &d->reason)) return DecodedTune::REFUSED;
            long rate = 0;
            int channels = 0, encoding = 0;
            if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK) {
                d->reason = mpg123_strerror(mh);
                return DecodedTune::REFUSED;
            }
            if (d->pcm.capacity() == 0 && !reserve_tune(mh, rate, bytes.size(), to, d)) return DecodedTune::REFUSED;
            if (!converter.open(rate, channels, to, &d->reason)) return DecodedTune::REFUSED;
        }
    }
}

// Room for a whole sound of `samples` frames at `rate` in the mixer's format, reserved at once.
bool reserve_sound(double samples, long rate, size_t file_bytes, const PcmFormat& to, std::vector<uint8_t>* pcm,
                   std::string* why) {
    if (samples <= 0 || rate <= 0 || pcm->capacity() > 0) return true;
    const double claimed = (samples * to.rate / double(rate) + 16) * (SDL_AUDIO_BITSIZE(to.format) / 8) * to.channels;
    // A damaged header may claim any length: past 200 times the file it is not believed here, and
    // the samples grow as they come.
    const double want = std::min(claimed, double(file_bytes) * 200);
    if (want > double(chunk_limit)) {
        *why = "longer than the mixer can play";
        return false;
    }
    pcm->reserve(size_t(want));
    return true;
}

// libvorbisfile reads the file's bytes in memory.
size_t ogg_read(void* out, size_t size, size_t count, void* handle) {
    MemoryReader* r = static_cast<MemoryReader*>(handle);
    const size_t n = size == 0 ? 0 : std::min(count, (r->bytes->size() - r->at) / size);
    std::memcpy(out, r->bytes->data() + r->at, n * size);
    r->at += n * size;
    return n;
}

int ogg_seek(void* handle, ogg_int64_t offset, int whence) {
    return reader_seek(handle, off_t(offset), whence) < 0 ? -1 : 0;
}

long ogg_tell(void* handle) { return long(static_cast<MemoryReader*>(handle)->at); }

// An Ogg Vorbis, decoded whole with libvorbisfile (the decoder the mixer uses here) at its own
// rate, then through the converter like a tune's.
bool decode_vorbis(const std::vector<uint8_t>& bytes, const PcmFormat& to, std::vector<uint8_t>* pcm, std::string* why) {
    MemoryReader reader{&bytes};
    OggVorbis_File vf;
    const ov_callbacks callbacks = {ogg_read, ogg_seek, nullptr, ogg_tell};
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0) {
        *why = "not an Ogg Vorbis stream that can be read";
        return false;
    }
    struct Closer {
        OggVorbis_File* vf;
        ~Closer() { ov_clear(vf); }
    } closer{&vf};
    Converter converter;
    long rate = 0;
    int channels = 0, section = -1;
    std::vector<char> block(kBlock);
    for (;;) {
        int at = 0;
        const long n = ov_read(&vf, block.data(), int(block.size()), SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &at);
        if (n == OV_HOLE) continue;  // a gap in the stream: what follows plays
        if (n < 0) {
            *why = "a damaged Ogg Vorbis stream";
            return false;
        }
        if (n == 0) return converter.drain(pcm, why);
        if (at != section) {
            const vorbis_info* info = ov_info(&vf, at);
            if (!info || info->channels < 1) {
                *why = "a damaged Ogg Vorbis stream";
                return false;
            }
            if (info->rate != rate || info->channels != channels) {
                if (!converter.drain(pcm, why)) return false;
                rate = info->rate;
                channels = info->channels;
                if (!reserve_sound(double(std::max<ogg_int64_t>(ov_pcm_total(&vf, -1), 0)), rate, bytes.size(), to, pcm,
                                   why) ||
                    !converter.open(rate, channels, to, why))
                    return false;
            }
            section = at;
        }
        if (!converter.put(reinterpret_cast<const uint8_t*>(block.data()), size_t(n), pcm, why)) return false;
    }
}

// A FLAC, decoded whole with libFLAC (the decoder the mixer uses here), its samples in 16 bits
// as the mixer's own decode gives them, then through the converter like a tune's.
struct FlacJob {
    FlacJob(const std::vector<uint8_t>& bytes, const PcmFormat& to, std::vector<uint8_t>* pcm, std::string* why)
        : reader{&bytes}, to(&to), pcm(pcm), why(why) {}
    MemoryReader reader;
    const PcmFormat* to;
    std::vector<uint8_t>* pcm;
    std::string* why;
    Converter converter;
    long rate = 0;
    int channels = 0;
    FLAC__uint64 total = 0;
    std::vector<int16_t> block;
    bool failed = false;
};

FLAC__StreamDecoderReadStatus flac_read(const FLAC__StreamDecoder*, FLAC__byte out[], size_t* n, void* job) {
    MemoryReader& r = static_cast<FlacJob*>(job)->reader;
    *n = std::min(*n, r.bytes->size() - r.at);
    std::memcpy(out, r.bytes->data() + r.at, *n);
    r.at += *n;
    return *n ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
}

FLAC__StreamDecoderSeekStatus flac_seek(const FLAC__StreamDecoder*, FLAC__uint64 to, void* job) {
    MemoryReader& r = static_cast<FlacJob*>(job)->reader;
    if (to > r.bytes->size()) return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    r.at = size_t(to);
    return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus flac_tell(const FLAC__StreamDecoder*, FLAC__uint64* at, void* job) {
    *at = static_cast<FlacJob*>(job)->reader.at;
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus flac_length(const FLAC__StreamDecoder*, FLAC__uint64* n, void* job) {
    *n = static_cast<FlacJob*>(job)->reader.bytes->size();
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool flac_eof(const FLAC__StreamDecoder*, void* job) {
    const MemoryReader& r = static_cast<FlacJob*>(job)->reader;
    return r.at >= r.bytes->size();
}

FLAC__StreamDecoderWriteStatus flac_write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                          const FLAC__int32* const channel[], void* data) {
    FlacJob& job = *static_cast<FlacJob*>(data);
    const long rate = long(frame->header.sample_rate);
    const int channels = int(frame->header.channels), bits = int(frame->header.bits_per_sample);
    const size_t n = frame->header.blocksize;
    try {
        if (rate != job.rate || channels != job.channels) {
            if (!job.converter.drain(job.pcm, job.why) ||
                !reserve_sound(double(job.total), rate, job.reader.bytes->size(), *job.to, job.pcm, job.why) ||
                !job.converter.open(rate, channels, *job.to, job.why)) {
                job.failed = true;
                return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
            }
            job.rate = rate;
            job.channels = channels;
        }
        job.block.resize(n * size_t(channels));
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) {
                const FLAC__int32 v = channel[c][i];
                job.block[i * size_t(channels) + size_t(c)] = int16_t(bits > 16 ? v >> (bits - 16) : v * (1 << (16 - bits)));
            }
        if (!job.converter.put(reinterpret_cast<const uint8_t*>(job.block.data()), job.block.size() * 2, job.pcm, job.why)) {
            job.failed = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
    } catch (const std::bad_alloc&) {
        *job.why = "out of memory";
        job.failed = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void flac_metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* m, void* job) {
    if (m->type == FLAC__METADATA_TYPE_STREAMINFO) static_cast<FlacJob*>(job)->total = m->data.stream_info.total_samples;
}

// A damaged frame is skipped, and the decode goes on with the next.
void flac_error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

bool decode_flac(const std::vector<uint8_t>& bytes, const PcmFormat& to, std::vector<uint8_t>* pcm, std::string* why) {
    FlacJob job(bytes, to, pcm, why);
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    if (!decoder) {
        *why = "out of memory";
        return false;
    }
    bool ok = FLAC__stream_decoder_init_stream(decoder, flac_read, flac_seek, flac_tell, flac_length, flac_eof,
                                               flac_write, flac_metadata, flac_error,
                                               &job) == FLAC__STREAM_DECODER_INIT_STATUS_OK &&
              FLAC__stream_decoder_process_until_end_of_stream(decoder) && !job.failed;
    if (!ok && !job.failed)
        *why = FLAC__stream_decoder_get_state(decoder) == FLAC__STREAM_DECODER_MEMORY_ALLOCATION_ERROR
                   ? "out of memory"
                   : "a damaged FLAC stream";
    FLAC__stream_decoder_delete(decoder);
    return ok && job.converter.drain(pcm, why);
}

// The mixer's own decode closes a source it is told to close, except one of 4 to 11 bytes (too
// short to tell) that it refuses: the source is closed here.
Mix_Chunk* mixer_decode(const std::vector<uint8_t>& bytes) {
    SDL_RWops* src = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    Mix_Chunk* chunk = Mix_LoadWAV_RW(src, 0);
    if (src) SDL_RWclose(src);
    return chunk;
}

// The kit's own decoder for the bytes, if they are a FLAC or an Ogg Vorbis (by the magic and, in
// Ogg, the first packet's); null for what the mixer decodes whole (WAV and Ogg Opus among them).
using OwnDecoder = bool (*)(const std::vector<uint8_t>&, const PcmFormat&, std::vector<uint8_t>*, std::string*);
OwnDecoder own_decoder(const std::vector<uint8_t>& b) {
    if (b.size() >= 4 && std::memcmp(b.data(), "fLaC", 4) == 0) return decode_flac;
    if (b.size() >= 35 && std::memcmp(b.data(), "OggS", 4) == 0 && std::memcmp(b.data() + 28, "\x01vorbis", 7) == 0)
        return decode_vorbis;
    return nullptr;
}

}  // namespace

bool typed_mp3(const std::vector<uint8_t>& b) {
    // detect_music_type in SDL_mixer's music.c, which sends these to its MP3 decoder and no other.
    return b.size() >= 12 && (std::memcmp(b.data(), "ID3", 3) == 0 || (b[0] == 0xFF && (b[1] & 0xE6) == 0xE2));
}

std::string check_tune(const std::vector<uint8_t>& bytes) {
    Mp3 mp3(bytes);
    std::string error;
    if (!mp3.open(&error)) return error;
    for (;;) {
        off_t number = 0;
        unsigned char* audio = nullptr;
        size_t got = 0;
        const int r = mpg123_decode_frame(mp3.handle(), &number, &audio, &got);
        if (got > 0) return "";
        if (r == MPG123_DONE) return "it holds no sound";
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) return mpg123_strerror(mp3.handle());
    }
}

DecodedTune decode_tune(const std::vector<uint8_t>& bytes, const PcmFormat& to, bool (*step)()) {
    DecodedTune d;
    try {
        d.end = decode_into(bytes, to, step, &d);
    } catch (const std::bad_alloc&) {
        d.end = DecodedTune::REFUSED;
        d.reason = "out of memory";
    }
    if (d.end != DecodedTune::DECODED) std::vector<uint8_t>().swap(d.pcm);
    return d;
}

Mix_Chunk* decode_sound(const std::vector<uint8_t>& bytes, const PcmFormat& to, std::vector<uint8_t>* pcm,
                        std::string* why) {
    if (bytes.empty()) {
        *why = "the file is empty";
        return nullptr;
    }
    // The mixer puts what its FLAC and Vorbis decoders give through a stream that, changing the
    // rate, loses the sound's end (23 ms of a FLAC at 22.05 kHz, 64 ms at 8 kHz; 1.7 ms of a Vorbis
    // at 48 kHz): the kit decodes them as it does a tune.
    if (OwnDecoder decode = own_decoder(bytes)) {
        bool ok = false;
        try {
            ok = decode(bytes, to, pcm, why);
        } catch (const std::bad_alloc&) {
            *why = "out of memory";
        }
        if (ok && pcm->empty()) *why = "it holds no sound";
        if (!ok || pcm->empty()) {
            std::vector<uint8_t>().swap(*pcm);
            return nullptr;
        }
        // A quick chunk points into the samples, which stay the sound's own.
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(pcm->data(), Uint32(pcm->size()));
        if (!chunk) *why = Mix_GetError();
        return chunk;
    }
    Mix_Chunk* chunk = mixer_decode(bytes);
    if (!chunk) *why = Mix_GetError();
    return chunk;
}

size_t sound_chunk_limit(size_t bytes) { return chunk_limit.exchange(bytes); }

}  // namespace kit
