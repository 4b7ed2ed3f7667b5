// Between the sound's three rooms: playing (sound.cpp), decoding a sound's bytes
// (sound_decode.cpp) and the worker that keeps the playing tunes decoded ahead of the mixer
// (sound_worker.cpp). Free of SDL, so the worker builds anywhere the kit's SDL-free files do.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit.h"

struct Mix_Chunk;

namespace kit {

// The mixer's output format, which decodes convert to; format is an SDL audio format.
struct PcmFormat {
    int rate = 44100;
    uint16_t format = 0;
    int channels = 2;
};

// ---- Decoding (sound_decode.cpp) ----

// A tune's bytes: in memory, or read from the file as a decode needs them, so that a long tune
// is never held whole. Read from several threads at once.
class TuneFile {
public:
    explicit TuneFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)), size_(bytes_.size()) {}
    TuneFile(int fd, size_t size) : fd_(fd), size_(size) {}  // takes the descriptor
    ~TuneFile();
    TuneFile(const TuneFile&) = delete;
    TuneFile& operator=(const TuneFile&) = delete;
    size_t size() const { return size_; }
    // Up to n bytes from at; fewer at the end, or where the file can no longer be read.
    size_t read(size_t at, void* out, size_t n) const;
    // Set by the first play of it that a failure ends, so the failure is said once.
    mutable std::atomic<bool> failure_said{false};
    // Where frames begin whose header libmpg123 would complain of on stderr as it decodes them
    // (found by the check at load, before any decode reads the file): read with that header's
    // complaint taken out.
    mutable std::vector<size_t> quiet_at;

private:
    std::vector<uint8_t> bytes_;
    int fd_ = -1;
    size_t size_ = 0;
};

// The kinds the kit decodes itself, by their first bytes (35 are enough); the rest (WAV, Opus,
// ...) the mixer decodes whole.
enum class TuneKind { NONE, MP3, FLAC, VORBIS };
TuneKind tune_kind(const uint8_t* head, size_t n);
// Whether the mixer would take the bytes for an MP3 (its own test): the kit decodes those itself.
bool typed_mp3(const std::vector<uint8_t>& bytes);

// A tune's decode a step at a time (a frame, or a block of one), in the mixer's format: the
// same samples however its output is taken. Its own position, so every play of a tune has one.
class TuneStream {
public:
    enum Status { MORE, END, FAILED };
    virtual ~TuneStream() = default;
    // Appends the next step's samples to out (maybe none). FAILED: reason says why.
    virtual Status step(std::vector<uint8_t>* out) = 0;
    // What the decode has skipped over so far, for the log; empty when nothing.
    virtual std::string damage() const { return ""; }
    std::string reason;
};
std::unique_ptr<TuneStream> open_tune(const std::shared_ptr<const TuneFile>& file, TuneKind kind,
                                      const PcmFormat& to, std::string* why);

// At load: empty when the tune's first samples decode, else why not (in the kit's words). For
// an MP3, *damage is what a decode will skip (its frames are walked, not decoded); go_on, when
// given, is asked between frames and false ends the walk early with the tune taken as whole.
std::string check_tune(const TuneFile& file, TuneKind kind, std::string* damage, bool (*go_on)() = nullptr);
std::string check_tune(const std::vector<uint8_t>& bytes);  // an MP3 in memory

// A whole tune in the mixer's format: its samples, or why it was refused.
struct DecodedTune {
    enum End { DECODED, REFUSED, STOPPED } end = REFUSED;
    std::vector<uint8_t> pcm;  // DECODED: the samples; else empty
    std::string reason;        // REFUSED: why
    std::string damage;        // DECODED: what was skipped over, for the log; empty when whole
};
// An MP3 decoded whole, as a stream plays it. step, when given, is called before each frame;
// false stops the decode (STOPPED).
DecodedTune decode_tune(const std::vector<uint8_t>& bytes, const PcmFormat& to, bool (*step)() = nullptr);
// Any kind, whole, from a stream (what the mixer can play at most: sound_chunk_limit).
DecodedTune decode_whole(const std::shared_ptr<const TuneFile>& file, TuneKind kind, const PcmFormat& to,
                         bool (*step)() = nullptr);

// Anything, decoded whole at once: the kit's own kinds into pcm, which the chunk then points
// into, the rest by the mixer. Null, and why, when refused.
Mix_Chunk* decode_sound(const std::vector<uint8_t>& bytes, const PcmFormat& to, std::vector<uint8_t>* pcm,
                        std::string* why);

// The longest chunk a whole decode may give, in bytes (the mixer's limit unless a test lowers
// it); returns the one before.
size_t sound_chunk_limit(size_t bytes);

// A sound from its bytes, under a name for the log (sound.cpp).
SoundHandle load_sound(const char* name, std::shared_ptr<const TuneFile> file, int buffers);

// ---- One play of a tune (sound.cpp starts it, the worker fills it, the mixer drains it) ----

// The samples decoded ahead of the mixer in a ring: the worker (or the start) writes, the
// mixer's callback reads, each moving its own count. The decode is the filler's alone.
struct TunePlay {
    std::string file;  // for the log
    std::shared_ptr<const TuneFile> bytes;
    TuneKind kind = TuneKind::NONE;
    PcmFormat to;
    bool loop = false;
    std::unique_ptr<TuneStream> stream;  // null once the tune has ended (or failed)
    std::vector<uint8_t> pending;        // decoded, not yet in the ring
    size_t pass_bytes = 0;               // samples this pass of the tune has given
    std::vector<uint8_t> ring;
    std::atomic<uint64_t> written{0}, read{0};  // bytes, from the play's start
    std::atomic<bool> ended{false};             // nothing more will be written
    std::atomic<bool> done{false};              // the mixer has played it all, or it was halted
    std::atomic<int> volume{128};
    std::atomic<bool> filling{false};  // the worker is filling it now
};

// Decodes into the play's ring until it holds `ahead` bytes or the tune ends; false when a step
// budget (the worker's, in tests) or the end of the kit stopped it first.
bool fill_play(TunePlay& p, size_t ahead, bool (*step)());

// ---- The worker (sound_worker.cpp) ----

// The worker keeps the play filled from now on, until it is done.
void worker_keep_filled(const std::shared_ptr<TunePlay>& p);
// The play leaves the worker; returns once the worker is not filling it.
void worker_drop(const std::shared_ptr<TunePlay>& p);
// The mixer's side of a ring that has run dry at `read` (called under the device's lock):
// counted, or in tests waited out until the worker has written more.
void ring_ran_dry(TunePlay& p, uint64_t read);
// Ends the worker; plays still held are dropped.
void stop_worker();

// ---- For the kit's own tests ----

// Per buffer, the present it started at (-1: free), and its volume.
std::vector<long> sound_buffer_starts(SoundHandle h);
std::vector<int> sound_buffer_volumes(SoundHandle h);
// A streamed sound's whole length, decoded through now if not yet known (a headless start of
// one that does not loop needs it).
void sound_wait_decoded(SoundHandle h);
// The worker takes only so many more steps (each a step of a decode; -1: any), and a wait until
// it is held between them (or has nothing to do).
void sound_worker_allow(long steps);
void sound_worker_wait_held();
// While on, the mixer waits for the worker rather than play silence where a tune's ring runs
// dry, so a device that runs faster than real time records every sample. Counts the times it
// ran dry (while off).
void sound_mixer_waits(bool on);
long sound_underruns();
// How many bytes of a tune's ring the worker keeps decoded ahead.
size_t sound_ring_bytes();

}  // namespace kit
