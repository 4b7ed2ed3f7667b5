// Decoding: a sound's bytes and the mixer's format in, its samples or a reason out, a step at a
// time. The kit decodes an MP3 itself: libmpg123 at the tune's own rate, resyncing over damage as
// a media player does, libsamplerate where the rate is not the mixer's, and an SDL_AudioStream
// into the mixer's encoding and channels. A FLAC or an Ogg Vorbis goes the same way from libFLAC
// or libvorbisfile; the rest (WAV, Opus, ...) the mixer decodes whole, where it plays it whole.
// A stream holds only what its step gives: the tunes play as they decode (sound_worker.cpp).
#include <SDL.h>
#include <SDL_mixer.h>
#include <FLAC/stream_decoder.h>
#include <mpg123.h>
#include <samplerate.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "sound_internal.h"

namespace kit {

TuneFile::~TuneFile() {
    if (fd_ >= 0) close(fd_);
}

size_t TuneFile::read(size_t at, void* out, size_t n) const {
    if (at >= size_) return 0;
    n = std::min(n, size_ - at);
    size_t got = 0;
    if (fd_ < 0) {
        std::memcpy(out, bytes_.data() + at, n);
        got = n;
    } else {
        while (got < n) {
            const ssize_t r = pread(fd_, static_cast<uint8_t*>(out) + got, n - got, off_t(at + got));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += size_t(r);
        }
    }
    // Such a header's joint-stereo bound (its mode extension) set to the lowest.
    for (auto p = std::lower_bound(quiet_at.begin(), quiet_at.end(), at > 3 ? at - 3 : 0);
         p != quiet_at.end() && *p + 3 < at + got; ++p)
        if (*p + 3 >= at) static_cast<uint8_t*>(out)[*p + 3 - at] &= 0xCF;
    return got;
}

namespace {

constexpr size_t kBlock = 65536;

// The mixer keeps a channel's remaining bytes in an int: it plays nothing of a longer chunk.
std::atomic<size_t> chunk_limit{INT_MAX};

// A place in a tune's bytes, for the decoders' read callbacks, which ask for a few bytes at a
// time: a file is read ahead in blocks, not a system call for each frame's header.
class Cursor {
public:
    explicit Cursor(const TuneFile* file) : file(file) {}
    size_t size() const { return file->size(); }

    size_t read(void* out, size_t n) {
        uint8_t* to = static_cast<uint8_t*>(out);
        size_t done = 0;
        while (done < n) {
            if (at >= ahead_at && at < ahead_at + ahead.size()) {
                const size_t k = std::min(n - done, ahead_at + ahead.size() - at);
                std::memcpy(to + done, ahead.data() + (at - ahead_at), k);
                done += k;
                at += k;
                continue;
            }
            if (n - done >= kAhead) {  // a large read goes straight through
                const size_t k = file->read(at, to + done, n - done);
                done += k;
                at += k;
                break;
            }
            ahead.resize(kAhead);
            ahead.resize(file->read(at, ahead.data(), kAhead));
            ahead_at = at;
            if (ahead.empty()) break;
        }
        return done;
    }

    size_t at = 0;

private:
    static constexpr size_t kAhead = 65536;
    const TuneFile* file;
    std::vector<uint8_t> ahead;
    size_t ahead_at = 0;
};

mpg123_ssize_t reader_read(void* handle, void* out, size_t n) {
    return mpg123_ssize_t(static_cast<Cursor*>(handle)->read(out, n));
}

off_t reader_seek(void* handle, off_t offset, int whence) {
    Cursor* r = static_cast<Cursor*>(handle);
    const off_t size = off_t(r->size());
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off_t(r->at) : size;
    if (offset < -base || offset > size - base) return -1;
    r->at = size_t(base + offset);
    return off_t(r->at);
}

// libmpg123 open on the bytes: every rate in 16 bits (the encoding it picks first anyway),
// quiet (a damaged tune is the kit's to log), and searching past damage as far as it must: its
// default gives up after 1 KiB of bytes that are no frame, and with them the rest of the tune.
class Mp3 {
public:
    explicit Mp3(const TuneFile& file) : reader(&file) {}
    Mp3(const Mp3&) = delete;
    Mp3& operator=(const Mp3&) = delete;
    ~Mp3() {
        if (mh) mpg123_delete(mh);
    }

    bool open(std::string* error) {
        int err = MPG123_OK;
        mh = mpg123_new(nullptr, &err);
        if (!mh) {
            *error = err == MPG123_OUT_OF_MEM ? "out of memory" : "the MP3 decoder could not start";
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
            *error = "not MPEG audio that can be read";
            return false;
        }
        return true;
    }

    mpg123_handle* handle() const { return mh; }

private:
    Cursor reader;
    mpg123_handle* mh = nullptr;
};

// Turns 16-bit samples of one format into the mixer's format, appending them to out as they
// come. Where the rate is not the mixer's, libsamplerate changes it: SDL 2.26's stream loses up
// to 64 ms of a tune's end, more or less as the blocks put into it fall. One libsamplerate step
// changes the rate by at most 256 times: past that, two steps. SDL's stream then changes the
// encoding and the channels at the mixer's rate, where it keeps every sample; a tune at the
// mixer's rate goes through it alone, as it always did. More channels than SDL takes (8) are
// mixed down to two first.
class Converter {
public:
    Converter() = default;
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() { close(); }

    bool is_open() const { return stream != nullptr; }

    bool open(long rate, int channels, const PcmFormat& to, std::string* error) {
        close();
        if (rate <= 0 || channels < 1 || channels > 255) {
            *error = "a damaged header (" + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz)";
            return false;
        }
        const double ratio = double(to.rate) / double(rate);
        if (ratio > 65536 || ratio < 1.0 / 65536) {
            *error = "a sample rate the kit cannot play (" + std::to_string(rate) + " Hz)";
            return false;
        }
        in_channels = channels;
        this->channels = channels > 8 ? 2 : channels;
        const bool resampling = rate != to.rate;
        // Whatever goes in is at the mixer's rate by now: resampled floats, or the tune's own.
        stream = SDL_NewAudioStream(resampling ? AUDIO_F32SYS : AUDIO_S16SYS, Uint8(this->channels), to.rate, to.format,
                                    Uint8(to.channels), to.rate);
        if (!stream) {
            *error = "the mixer cannot take " + std::to_string(channels) + " channels";
            return false;
        }
        if (resampling) {
            // The fastest of its band-limited converters: as true to the tone as the MP3 is.
            const bool two = ratio > 256 || ratio < 1.0 / 256;
            const double first = two ? std::sqrt(ratio) : ratio;
            if (!stages[0].open(this->channels, first) || (two && !stages[1].open(this->channels, ratio / first))) {
                *error = "out of memory";
                close();
                return false;
            }
            resampling_stages = two ? 2 : 1;
        }
        return true;
    }

    // n bytes of 16-bit samples in the channels it was opened for.
    bool put(const uint8_t* data, size_t n, std::vector<uint8_t>* out, std::string* error) {
        if (in_channels != channels) {
            down_mix(reinterpret_cast<const int16_t*>(data), n / sizeof(int16_t) / size_t(in_channels));
            data = reinterpret_cast<const uint8_t*>(mixed.data());
            n = mixed.size() * sizeof(int16_t);
        }
        if (resampling_stages == 0) {
            if (SDL_AudioStreamPut(stream, data, int(n)) != 0) {
                *error = "out of memory";
                return false;
            }
            return take(out, error);
        }
        const size_t samples = n / sizeof(short);
        floats.resize(samples);
        src_short_to_float_array(reinterpret_cast<const short*>(data), floats.data(), int(samples));
        return resample(0, floats.data(), long(samples) / channels, false, out, error);
    }

    // Moves out what it still holds, the resampler's tail with it; then it is closed.
    bool drain(std::vector<uint8_t>* out, std::string* error) {
        if (!stream) return true;
        static const float none = 0;
        bool ok = resampling_stages == 0 || resample(0, &none, 0, true, out, error);
        if (ok && SDL_AudioStreamFlush(stream) != 0) {
            *error = "out of memory";
            ok = false;
        }
        ok = ok && take(out, error);
        close();
        return ok;
    }

private:
    struct Stage {
        SRC_STATE* src = nullptr;
        double ratio = 1;
        std::vector<float> out;
        bool open(int channels, double r) {
            int err = 0;
            src = src_new(SRC_SINC_FASTEST, channels, &err);
            ratio = r;
            out.resize(size_t(8192) * size_t(channels));
            return src != nullptr;
        }
        void close() {
            if (src) src_delete(src);
            src = nullptr;
        }
    };

    void close() {
        if (stream) SDL_FreeAudioStream(stream);
        for (Stage& s : stages) s.close();
        stream = nullptr;
        resampling_stages = 0;
    }

    // More channels than SDL's stream takes: the even ones to the left, the odd ones to the right.
    void down_mix(const int16_t* in, size_t frames) {
        mixed.resize(frames * 2);
        for (size_t i = 0; i < frames; ++i) {
            long sum[2] = {0, 0};
            for (int c = 0; c < in_channels; ++c) sum[c & 1] += in[i * size_t(in_channels) + size_t(c)];
            mixed[i * 2] = int16_t(sum[0] / ((in_channels + 1) / 2));
            mixed[i * 2 + 1] = int16_t(sum[1] / (in_channels / 2));
        }
    }

    // Frames into stage `at`: what it gives goes to the next stage, after the last into the stream.
    bool resample(int at, const float* in, long frames, bool last, std::vector<uint8_t>* out, std::string* error) {
        Stage& stage = stages[at == 0 ? 0 : 1];
        SRC_DATA job{};
        job.data_in = in;
        job.input_frames = frames;
        job.src_ratio = stage.ratio;
        job.end_of_input = last ? 1 : 0;
        for (;;) {
            job.data_out = stage.out.data();
            job.output_frames = long(stage.out.size()) / channels;
            if (src_process(stage.src, &job) != 0) {
                *error = "the resampler failed";
                return false;
            }
            if (job.output_frames_gen > 0) {
                if (at == 0 && resampling_stages == 2) {
                    if (!resample(1, stage.out.data(), job.output_frames_gen, false, out, error)) return false;
                } else {
                    const size_t bytes = size_t(job.output_frames_gen) * size_t(channels) * sizeof(float);
                    if (SDL_AudioStreamPut(stream, stage.out.data(), int(bytes)) != 0) {
                        *error = "out of memory";
                        return false;
                    }
                    if (!take(out, error)) return false;
                }
            }
            job.data_in += job.input_frames_used * channels;
            job.input_frames -= job.input_frames_used;
            if (job.input_frames == 0 && (!last || job.output_frames_gen == 0)) break;
            if (job.input_frames_used == 0 && job.output_frames_gen == 0) {
                *error = "the resampler failed";
                return false;
            }
        }
        if (last && at == 0 && resampling_stages == 2) {
            static const float none = 0;
            return resample(1, &none, 0, true, out, error);
        }
        return true;
    }

    // Moves what the stream holds to the end of out.
    bool take(std::vector<uint8_t>* out, std::string* error) {
        const int n = SDL_AudioStreamAvailable(stream);
        if (n <= 0) return true;
        const size_t at = out->size();
        out->resize(at + size_t(n));
        if (SDL_AudioStreamGet(stream, out->data() + at, n) != n) {
            *error = "out of memory";
            return false;
        }
        return true;
    }

    SDL_AudioStream* stream = nullptr;
    Stage stages[2];
    int resampling_stages = 0;  // 0: the tune is at the mixer's rate
    int in_channels = 0, channels = 0;
    std::vector<float> floats;
    std::vector<int16_t> mixed;
};

// The length of the MPEG audio frame whose 4-byte header is h, from its bit rate, sample rate
// and padding; 0 when h is no header of a frame of known length (a free-format one).
size_t mpeg_frame_size(const uint8_t* h) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
    const int version = (h[1] >> 3) & 3;  // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
    const int layer = 3 - ((h[1] >> 1) & 3);  // 0: I, 1: II, 2: III
    const int bits = h[2] >> 4, rate_index = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
    if (version == 1 || layer == 3 || bits == 0 || bits == 15 || rate_index == 3) return 0;
    static const int rates[3] = {44100, 48000, 32000};
    static const short kbps[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    const long rate = rates[rate_index] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const long bit_rate = kbps[version == 3 ? 0 : 1][layer][bits] * 1000L;
    if (layer == 0) return size_t((12 * bit_rate / rate + padding) * 4);
    if (layer == 2 && version != 3) return size_t(72 * bit_rate / rate + padding);
    return size_t(144 * bit_rate / rate + padding);
}

// Where a tune's audio begins: after an ID3v2 tag, and after the frame that holds an encoder's
// Xing, Info or VBRI tag (a frame with no sound in it).
size_t audio_start(const TuneFile& f) {
    uint8_t h[64] = {};
    size_t at = 0;
    if (f.read(0, h, 10) == 10 && std::memcmp(h, "ID3", 3) == 0) {
        at = 10 + (size_t(h[6] & 0x7F) << 21 | size_t(h[7] & 0x7F) << 14 | size_t(h[8] & 0x7F) << 7 | size_t(h[9] & 0x7F));
        if (h[5] & 0x10) at += 10;  // a footer
    }
    const size_t got = f.read(at, h, sizeof h);
    if (got < 4) return at;
    const size_t size = mpeg_frame_size(h);
    if (size == 0) return at;
    for (size_t i = 4; i + 4 <= std::min(got, size); ++i)
        if (std::memcmp(h + i, "Xing", 4) == 0 || std::memcmp(h + i, "Info", 4) == 0 || std::memcmp(h + i, "VBRI", 4) == 0)
            return at + size;
    return at;
}

// Whether libmpg123 decodes the frame with this header without a word on stderr: a layer II
// frame in joint stereo whose stereo bound lies past the last subband of its table (no encoder
// writes one; random bytes may hold one) makes it print a line of its own, whatever it is told.
bool quiet_header(unsigned long header) {
    const int version = int(header >> 19) & 3, layer = int(header >> 17) & 3;
    if (layer != 2 || version != 3 || ((header >> 6) & 3) != 1) return true;  // MPEG 1 layer II, joint stereo
    const int bits = int(header >> 12) & 15, rate_index = int(header >> 10) & 3;
    const int bound = 4 * (int(header >> 4) & 3) + 4;
    // The table's subbands, as the standard picks it for two channels: 8 (12 at 32 kHz) up to
    // 80 kbit/s, else 27 or 30.
    const int limit = bits >= 1 && bits <= 6 ? (rate_index == 2 ? 12 : 8) : 27;
    return bound <= limit;
}

// What a decode skipped: what lies before the first frame past where the audio begins, between
// frames, and after the last one that is no tag: every byte no decoded frame holds. Said in the
// kit's one line about the tune.
struct Skipped {
    explicit Skipped(const TuneFile& f) : next(off_t(audio_start(f))) {}

    size_t between = 0;
    int places = 0;
    size_t after = 0;

    // The frame just decoded began at `at` and was `size` bytes long.
    void frame(off_t at, size_t size) {
        if (at > next) {
            between += size_t(at - next);
            ++places;
        }
        next = std::max(next, at + off_t(size));
        framed = true;
    }

    // At the end: what lies after the last frame, less the tags a tune may end with.
    void end(const TuneFile& f) {
        if (!framed || size_t(next) >= f.size()) return;
        size_t end = f.size();
        uint8_t tag[128];
        if (end - size_t(next) >= 128 && f.read(end - 128, tag, 3) == 3 && std::memcmp(tag, "TAG", 3) == 0)
            end -= 128;  // ID3v1
        if (end - size_t(next) >= 32 && f.read(end - 32, tag, 32) == 32 && std::memcmp(tag, "APETAGEX", 8) == 0) {
            const size_t size = size_t(tag[12]) | size_t(tag[13]) << 8 | size_t(tag[14]) << 16 | size_t(tag[15]) << 24;
            const size_t whole = size + ((tag[23] & 0x80) ? 32 : 0);  // the footer, and a header if it has one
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

    off_t next;  // where the frame after the last one should begin
    bool framed = false;
};

// An MP3, a frame a step. The frames go into the converter in blocks of 64 KiB: SDL's stream
// rounds a sample by whether its SIMD or its plain code takes it, which is a matter of where the
// blocks fall, and the tunes have always been decoded so.
class Mp3Stream : public TuneStream {
public:
    Mp3Stream(const std::shared_ptr<const TuneFile>& file, const PcmFormat& to)
        : file(file), mp3(*file), to(to), skipped(*file) {
        block.reserve(kBlock);
    }

    bool open(std::string* why) {
        if (!mp3.open(why)) return false;
        mpg123_scan(mp3.handle());  // as the whole decodes did, so the samples stay the same
        return true;
    }

    Status step(std::vector<uint8_t>* out) override {
        if (finished) return END;
        mpg123_handle* mh = mp3.handle();
        off_t number = 0;
        unsigned char* audio = nullptr;
        size_t got = 0;
        const int r = mpg123_decode_frame(mh, &number, &audio, &got);
        if (r != MPG123_OK && r != MPG123_DONE && r != MPG123_NEW_FORMAT) return fail("not MPEG audio that can be decoded");
        if (r == MPG123_OK) {
            mpg123_frameinfo info{};
            if (mpg123_info(mh, &info) == MPG123_OK && info.framesize > 0)
                skipped.frame(mpg123_framepos(mh), size_t(info.framesize));
        }
        // Samples that come with a new format are the old format's last.
        if (got > 0 && !converter.is_open()) return fail("samples before their format");
        while (got > 0) {
            const size_t n = std::min(got, kBlock - block.size());
            block.insert(block.end(), audio, audio + n);
            audio += n;
            got -= n;
            if (block.size() == kBlock && !put_block(out)) return FAILED;
        }
        if (r == MPG123_DONE) {
            if (!put_block(out) || !converter.drain(out, &reason)) return FAILED;
            skipped.end(*file);
            finished = true;
            return END;
        }
        if (r == MPG123_NEW_FORMAT) {
            if (!put_block(out) || !converter.drain(out, &reason)) return FAILED;
            long rate = 0;
            int channels = 0, encoding = 0;
            if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK) return fail("not MPEG audio that can be decoded");
            if (!converter.open(rate, channels, to, &reason)) return FAILED;
        }
        return MORE;
    }

    std::string damage() const override { return skipped.said(); }

private:
    Status fail(const char* why) {
        reason = why;
        return FAILED;
    }

    bool put_block(std::vector<uint8_t>* out) {
        const bool ok = block.empty() || converter.put(block.data(), block.size(), out, &reason);
        block.clear();
        return ok;
    }

    std::shared_ptr<const TuneFile> file;
    Mp3 mp3;
    PcmFormat to;
    Converter converter;
    Skipped skipped;
    std::vector<uint8_t> block;
    bool finished = false;
};

// libvorbisfile reads the tune's bytes in order, as a stream: it plays every link of a chained
// file as it comes, each at its own rate and channels (opened seekable, it began a file whose
// first link was short at its second).
size_t ogg_read(void* out, size_t size, size_t count, void* handle) {
    if (size == 0) return 0;
    return static_cast<Cursor*>(handle)->read(out, count * size) / size;
}

class VorbisStream : public TuneStream {
public:
    VorbisStream(const std::shared_ptr<const TuneFile>& file, const PcmFormat& to) : file(file), reader(file.get()), to(to) {}
    ~VorbisStream() override {
        if (opened) ov_clear(&vf);
    }

    bool open(std::string* why) {
        const ov_callbacks callbacks = {ogg_read, nullptr, nullptr, nullptr};
        if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0) {
            *why = "not an Ogg Vorbis stream that can be read";
            return false;
        }
        opened = true;
        block.resize(kBlock);
        return true;
    }

    Status step(std::vector<uint8_t>* out) override {
        if (finished) return END;
        int at = 0;
        const long n = ov_read(&vf, block.data(), int(block.size()), SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &at);
        if (n == OV_HOLE) return MORE;  // a gap in the stream: what follows plays
        if (n < 0) {
            reason = "a damaged Ogg Vorbis stream";
            return FAILED;
        }
        if (n == 0) {
            finished = true;
            return converter.drain(out, &reason) ? END : FAILED;
        }
        const vorbis_info* info = ov_info(&vf, -1);
        if (!info || info->channels < 1) {
            reason = "a damaged Ogg Vorbis stream";
            return FAILED;
        }
        if (info->rate != rate || info->channels != channels) {
            if (!converter.drain(out, &reason)) return FAILED;
            rate = info->rate;
            channels = info->channels;
            if (!converter.open(rate, channels, to, &reason)) return FAILED;
        }
        return converter.put(reinterpret_cast<const uint8_t*>(block.data()), size_t(n), out, &reason) ? MORE : FAILED;
    }

private:
    std::shared_ptr<const TuneFile> file;
    Cursor reader;
    PcmFormat to;
    OggVorbis_File vf;
    bool opened = false, finished = false;
    Converter converter;
    long rate = 0;
    int channels = 0;
    std::vector<char> block;
};

// A FLAC, a frame a step, its samples in 16 bits as the mixer's own decode gives them.
class FlacStream : public TuneStream {
public:
    FlacStream(const std::shared_ptr<const TuneFile>& file, const PcmFormat& to) : file(file), reader(file.get()), to(to) {}
    ~FlacStream() override {
        if (decoder) FLAC__stream_decoder_delete(decoder);
    }

    bool open(std::string* why) {
        decoder = FLAC__stream_decoder_new();
        if (!decoder) {
            *why = "out of memory";
            return false;
        }
        if (FLAC__stream_decoder_init_stream(decoder, read, seek, tell, length, eof, write, nullptr, error, this) !=
            FLAC__STREAM_DECODER_INIT_STATUS_OK) {
            *why = "out of memory";
            return false;
        }
        return true;
    }

    Status step(std::vector<uint8_t>* out) override {
        if (finished) return END;
        this->out = out;
        const bool ok = FLAC__stream_decoder_process_single(decoder);
        this->out = nullptr;
        if (failed) return FAILED;
        const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder);
        if (!ok || state > FLAC__STREAM_DECODER_END_OF_STREAM) {
            reason = state == FLAC__STREAM_DECODER_MEMORY_ALLOCATION_ERROR ? "out of memory" : "a damaged FLAC stream";
            return FAILED;
        }
        if (state == FLAC__STREAM_DECODER_END_OF_STREAM) {
            finished = true;
            return converter.drain(out, &reason) ? END : FAILED;
        }
        return MORE;
    }

private:
    static FlacStream& of(void* job) { return *static_cast<FlacStream*>(job); }

    static FLAC__StreamDecoderReadStatus read(const FLAC__StreamDecoder*, FLAC__byte out[], size_t* n, void* job) {
        *n = of(job).reader.read(out, *n);
        return *n ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }
    static FLAC__StreamDecoderSeekStatus seek(const FLAC__StreamDecoder*, FLAC__uint64 to, void* job) {
        Cursor& r = of(job).reader;
        if (to > r.size()) return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
        r.at = size_t(to);
        return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
    }
    static FLAC__StreamDecoderTellStatus tell(const FLAC__StreamDecoder*, FLAC__uint64* at, void* job) {
        *at = of(job).reader.at;
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }
    static FLAC__StreamDecoderLengthStatus length(const FLAC__StreamDecoder*, FLAC__uint64* n, void* job) {
        *n = of(job).reader.size();
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    }
    static FLAC__bool eof(const FLAC__StreamDecoder*, void* job) {
        const Cursor& r = of(job).reader;
        return r.at >= r.size();
    }
    // A damaged frame is skipped, and the decode goes on with the next.
    static void error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

    static FLAC__StreamDecoderWriteStatus write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                const FLAC__int32* const channel[], void* data) {
        FlacStream& s = of(data);
        const long rate = long(frame->header.sample_rate);
        const int channels = int(frame->header.channels), bits = int(frame->header.bits_per_sample);
        const size_t n = frame->header.blocksize;
        try {
            if (rate != s.rate || channels != s.channels) {
                if (!s.converter.drain(s.out, &s.reason) || !s.converter.open(rate, channels, s.to, &s.reason)) {
                    s.failed = true;
                    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
                }
                s.rate = rate;
                s.channels = channels;
            }
            s.block.resize(n * size_t(channels));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) {
                    const FLAC__int32 v = channel[c][i];
                    s.block[i * size_t(channels) + size_t(c)] = int16_t(bits > 16 ? v >> (bits - 16) : v * (1 << (16 - bits)));
                }
            if (!s.converter.put(reinterpret_cast<const uint8_t*>(s.block.data()), s.block.size() * 2, s.out, &s.reason)) {
                s.failed = true;
                return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
            }
        } catch (const std::bad_alloc&) {
            s.reason = "out of memory";
            s.failed = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    std::shared_ptr<const TuneFile> file;
    Cursor reader;
    PcmFormat to;
    FLAC__StreamDecoder* decoder = nullptr;
    std::vector<uint8_t>* out = nullptr;  // during a step
    Converter converter;
    long rate = 0;
    int channels = 0;
    std::vector<int16_t> block;
    bool failed = false, finished = false;
};

// The mixer's own decode closes a source it is told to close, except one of 4 to 11 bytes (too
// short to tell) that it refuses: the source is closed here.
Mix_Chunk* mixer_decode(const std::vector<uint8_t>& bytes) {
    SDL_RWops* src = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    Mix_Chunk* chunk = Mix_LoadWAV_RW(src, 0);
    if (src) SDL_RWclose(src);
    return chunk;
}

// What the mixer's own decode is given: a RIFF WAVE or an Ogg (the kit takes the Vorbis ones
// before), by their first bytes.
bool mixer_may_decode(const std::vector<uint8_t>& b) {
    const uint8_t* p = b.data();
    if (b.size() < 12) return false;
    if (std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "WAVE", 4) == 0) return true;
    return std::memcmp(p, "OggS", 4) == 0;
}

}  // namespace

bool typed_mp3(const std::vector<uint8_t>& b) { return tune_kind(b.data(), b.size()) == TuneKind::MP3; }

TuneKind tune_kind(const uint8_t* b, size_t n) {
    // detect_music_type in SDL_mixer's music.c, which sends these to its MP3 decoder and no other.
    if (n >= 12 && (std::memcmp(b, "ID3", 3) == 0 || (b[0] == 0xFF && (b[1] & 0xE6) == 0xE2))) return TuneKind::MP3;
    if (n >= 4 && std::memcmp(b, "fLaC", 4) == 0) return TuneKind::FLAC;
    // In Ogg, by the first packet's: an Opus stays the mixer's.
    if (n >= 35 && std::memcmp(b, "OggS", 4) == 0 && std::memcmp(b + 28, "\x01vorbis", 7) == 0) return TuneKind::VORBIS;
    return TuneKind::NONE;
}

std::unique_ptr<TuneStream> open_tune(const std::shared_ptr<const TuneFile>& file, TuneKind kind, const PcmFormat& to,
                                      std::string* why) {
    try {
        switch (kind) {
        case TuneKind::MP3: {
            auto s = std::make_unique<Mp3Stream>(file, to);
            if (s->open(why)) return s;
            break;
        }
        case TuneKind::FLAC: {
            auto s = std::make_unique<FlacStream>(file, to);
            if (s->open(why)) return s;
            break;
        }
        case TuneKind::VORBIS: {
            auto s = std::make_unique<VorbisStream>(file, to);
            if (s->open(why)) return s;
            break;
        }
        case TuneKind::NONE:
            *why = "not a kind of tune the kit decodes";
            break;
        }
    } catch (const std::bad_alloc&) {
        *why = "out of memory";
    }
    return nullptr;
}

std::string check_tune(const TuneFile& file, TuneKind kind, std::string* damage, bool (*go_on)()) {
    damage->clear();
    if (file.size() == 0) return "the file is empty";
    if (kind != TuneKind::MP3) {
        // The first samples of a stream that holds the file (which it does not keep).
        PcmFormat to;
        to.format = AUDIO_S16SYS;
        std::string why;
        std::shared_ptr<const TuneFile> shared(&file, [](const TuneFile*) {});
        std::unique_ptr<TuneStream> s = open_tune(shared, kind, to, &why);
        if (!s) return why;
        std::vector<uint8_t> out;
        try {
            for (;;) {
                const TuneStream::Status st = s->step(&out);
                if (!out.empty()) return "";
                if (st == TuneStream::END) return "it holds no sound";
                if (st == TuneStream::FAILED) return s->reason;
                if (go_on && !go_on()) return "";
            }
        } catch (const std::bad_alloc&) {
            return "out of memory";
        }
    }
    Mp3 mp3(file);
    std::string error;
    if (!mp3.open(&error)) return error;
    for (;;) {
        off_t number = 0;
        unsigned char* audio = nullptr;
        size_t got = 0;
        const int r = mpg123_decode_frame(mp3.handle(), &number, &audio, &got);
        if (got > 0) break;
        if (r == MPG123_DONE) return "it holds no sound";
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) return "not MPEG audio that can be decoded";
    }
    // The frames from the start, walked as the decode takes them, not decoded: what lies
    // between them is what the decode will skip.
    Mp3 walk(file);
    if (!walk.open(&error)) return "";
    Skipped skipped(file);
    std::vector<size_t> quiet;
    for (long n = 0;; ++n) {
        if (go_on && n % 256 == 0 && !go_on()) return "";
        const int r = mpg123_framebyframe_next(walk.handle());
        if (r == MPG123_DONE) break;
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) return "";
        mpg123_frameinfo info{};
        if (mpg123_info(walk.handle(), &info) == MPG123_OK && info.framesize > 0)
            skipped.frame(mpg123_framepos(walk.handle()), size_t(info.framesize));
        unsigned long header = 0;
        unsigned char* body = nullptr;
        size_t body_bytes = 0;
        if (mpg123_framedata(walk.handle(), &header, &body, &body_bytes) == MPG123_OK && !quiet_header(header))
            quiet.push_back(size_t(mpg123_framepos(walk.handle())));
    }
    std::sort(quiet.begin(), quiet.end());
    file.quiet_at = quiet;
    skipped.end(file);
    *damage = skipped.said();
    return "";
}

std::string check_tune(const std::vector<uint8_t>& bytes) {
    std::string damage;
    return check_tune(TuneFile(bytes), TuneKind::MP3, &damage);
}

DecodedTune decode_whole(const std::shared_ptr<const TuneFile>& file, TuneKind kind, const PcmFormat& to, bool (*step)()) {
    DecodedTune d;
    try {
        if (kind == TuneKind::MP3 && file->quiet_at.empty()) {
            std::string damage;
            check_tune(*file, kind, &damage);  // finds the frames libmpg123 would complain of
        }
        std::unique_ptr<TuneStream> s = open_tune(file, kind, to, &d.reason);
        if (s) {
            const size_t limit = chunk_limit;
            for (;;) {
                if (step && !step()) {
                    d.end = DecodedTune::STOPPED;
                    break;
                }
                // Grown by a quarter rather than twice: each move holds the samples twice.
                if (d.pcm.capacity() - d.pcm.size() < kBlock * 8) d.pcm.reserve(d.pcm.size() + d.pcm.size() / 4 + kBlock * 8);
                const TuneStream::Status st = s->step(&d.pcm);
                if (d.pcm.size() > limit) {
                    d.reason = "longer than the mixer can play";
                    break;
                }
                if (st == TuneStream::FAILED) {
                    d.reason = s->reason;
                    break;
                }
                if (st == TuneStream::END) {
                    d.end = DecodedTune::DECODED;
                    d.damage = s->damage();
                    break;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        d.end = DecodedTune::REFUSED;
        d.reason = "out of memory";
    }
    if (d.end != DecodedTune::DECODED) std::vector<uint8_t>().swap(d.pcm);
    else if (d.pcm.capacity() > d.pcm.size() + d.pcm.size() / 8) d.pcm.shrink_to_fit();
    return d;
}

DecodedTune decode_tune(const std::vector<uint8_t>& bytes, const PcmFormat& to, bool (*step)()) {
    std::shared_ptr<const TuneFile> file;
    try {
        file = std::make_shared<const TuneFile>(bytes);
    } catch (const std::bad_alloc&) {
        DecodedTune d;
        d.reason = "out of memory";
        return d;
    }
    return decode_whole(file, TuneKind::MP3, to, step);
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
    const TuneKind kind = tune_kind(bytes.data(), bytes.size());
    if (kind != TuneKind::NONE) {
        DecodedTune d;
        try {
            d = decode_whole(std::make_shared<const TuneFile>(bytes), kind, to);
        } catch (const std::bad_alloc&) {
            d.reason = "out of memory";
        }
        if (d.end == DecodedTune::DECODED && d.pcm.empty()) d.reason = "it holds no sound";
        if (d.end != DecodedTune::DECODED || d.pcm.empty()) {
            *why = d.reason;
            return nullptr;
        }
        pcm->swap(d.pcm);
        // A quick chunk points into the samples, which stay the sound's own.
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(pcm->data(), Uint32(pcm->size()));
        if (!chunk) *why = "out of memory";
        return chunk;
    }
    // The mixer's loader would take more (AIFF, VOC, MOD, MIDI and the other music formats) but
    // takes those badly: a damaged VOC of 33 bytes crashed it, a damaged MOD of 5 KB took
    // gigabytes, a damaged AIFF leaked. The game's sounds are WAVs; an Opus is the one other the
    // mixer decodes here.
    if (!mixer_may_decode(bytes)) {
        *why = "not a sound the kit plays (a WAV, an MP3, a FLAC, an Ogg Vorbis or an Ogg Opus)";
        return nullptr;
    }
    Mix_Chunk* chunk = mixer_decode(bytes);
    if (!chunk) *why = "not a sound the mixer can decode";
    return chunk;
}

size_t sound_chunk_limit(size_t bytes) { return chunk_limit.exchange(bytes); }

}  // namespace kit
