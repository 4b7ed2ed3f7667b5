// Between the sound's three rooms: playing (sound.cpp), decoding a sound's bytes
// (sound_decode.cpp) and the worker that decodes the tunes off the main thread (sound_worker.cpp).
// Free of SDL, so the worker builds anywhere the kit's SDL-free files do.
#pragma once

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

// Whether the mixer would take the bytes for an MP3 (its own test): the kit decodes those itself.
bool typed_mp3(const std::vector<uint8_t>& bytes);

// At load: empty when the bytes begin a tune (its first samples decode), else why not.
std::string check_tune(const std::vector<uint8_t>& bytes);

// A whole tune in the mixer's format: its samples, or why it was refused.
struct DecodedTune {
    enum End { DECODED, REFUSED, STOPPED } end = REFUSED;
    std::vector<uint8_t> pcm;  // DECODED: the samples; else empty
    std::string reason;        // REFUSED: why
    std::string damage;        // DECODED: what was skipped over, for the log; empty when whole
};
// step, when given, is called before each frame; false stops the decode (STOPPED).
DecodedTune decode_tune(const std::vector<uint8_t>& bytes, const PcmFormat& to, bool (*step)() = nullptr);

// Anything but a tune, decoded whole at once: an Ogg Vorbis by the kit into pcm, which the chunk
// then points into, the rest by the mixer. Null, and why, when refused.
Mix_Chunk* decode_sound(const std::vector<uint8_t>& bytes, const PcmFormat& to, std::vector<uint8_t>* pcm,
                        std::string* why);

// The longest chunk a decode may give, in bytes (the mixer's limit unless a test lowers it);
// returns the one before.
size_t sound_chunk_limit(size_t bytes);

// ---- The worker (sound_worker.cpp) ----

// A tune on its way to its samples. Whoever takes it off the queue (the worker, or a call that
// needs it first) owns it until it is done; others read `out` only once decode_done says so.
struct TuneDecode {
    std::string file;            // for the log
    std::vector<uint8_t> bytes;  // the file, read once at load; freed once decoded
    PcmFormat to;
    DecodedTune out;
    enum State { QUEUED, RUNNING, DONE } state = QUEUED;  // the worker's to keep, under its lock
};

// Queues the tune for the worker, in load order (or decodes it here if no thread can be had).
void decode_later(const std::shared_ptr<TuneDecode>& d);
// Its end, waited for, or decoded here if the worker has not taken it yet.
void await_decode(const std::shared_ptr<TuneDecode>& d);
bool decode_done(const TuneDecode& d);
void wait_decoded(const TuneDecode& d);  // by whoever took it, never here
bool decode_begun(const TuneDecode& d);
// A tune that is no longer wanted leaves the queue; one under way ends on its own.
void forget_decode(const std::shared_ptr<TuneDecode>& d);
// Ends the worker: a decode under way stops at its next frame, queued ones are dropped.
void stop_worker();

// ---- For the kit's own tests ----

// Per buffer, the present it started at (-1: free), and its volume.
std::vector<long> sound_buffer_starts(SoundHandle h);
std::vector<int> sound_buffer_volumes(SoundHandle h);
// Whether a sound's decode has been taken up, and whether it is still to end.
bool sound_decode_begun(SoundHandle h);
bool sound_decoding(SoundHandle h);
void sound_wait_decoded(SoundHandle h);
// The worker takes only so many more steps (taking a tune, each frame of one; -1: any), and a
// wait until it is held between them (or has nothing to do).
void sound_worker_allow(long steps);
void sound_worker_wait_held();

}  // namespace kit
