// sound_fuzz_seeds DIR: writes a short sound of most formats the kit's loader reads into DIR, for
// the sound fuzzer to start from: WAV (PCM, float, A-law, mu-law, IMA ADPCM), AIFF, MP3 (with and
// without the LAME tag, MPEG-1, 2 and 2.5, behind an ID3v2 tag), FLAC, Ogg Vorbis (one stream, and
// two chained at two rates), Ogg Opus and a MOD, each made here. The fuzzer's mutations reach only
// so far from where they start: without a real Ogg Vorbis among the seeds no input got past the Ogg
// page's checksum into the Vorbis decoder, and SDL_mixer's decoders are not instrumented, so no
// mutation finds its way into a format it was not given.
//
// Two formats the mixer reads have no seed. MIDI: each load starts FluidSynth with its sound font,
// 1.6 s, which would take most of any run. VOC: SDL_mixer's loader keeps the samples it has read
// when a later block claims more bytes than the file holds (400 bytes of a 402-byte block, each
// time), in a function of its own that the library's symbols do not name, so no suppression can
// single it out; a VOC seed stops every run at its first mutation.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "sound_encode_util.h"
#include "sound_test_util.h"

namespace {

using sound_test::put_le;

void put_be(std::string& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += char((v >> (8 * i)) & 0xFF);
}

double tone(int i, int rate) { return std::sin(2 * M_PI * 440 * i / rate); }

// A RIFF WAVE of the format tag's samples; extra is what follows the 16 bytes of the fmt chunk.
std::string wav(int tag, int channels, int rate, int bits, int align, const std::string& data,
                const std::string& extra = "") {
    std::string fmt;
    put_le(fmt, uint32_t(tag), 2);
    put_le(fmt, uint32_t(channels), 2);
    put_le(fmt, uint32_t(rate), 4);
    put_le(fmt, uint32_t(rate * align), 4);
    put_le(fmt, uint32_t(align), 2);
    put_le(fmt, uint32_t(bits), 2);
    fmt += extra;
    std::string out = "RIFF";
    put_le(out, uint32_t(4 + 8 + fmt.size() + 8 + data.size()), 4);
    out += "WAVEfmt ";
    put_le(out, uint32_t(fmt.size()), 4);
    out += fmt + "data";
    put_le(out, uint32_t(data.size()), 4);
    return out + data;
}

std::string pcm_wav(int bits, int channels, int rate, int frames) {
    std::string data;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const double v = tone(i, rate) / (c + 1);
            if (bits == 8)
                data += char(uint8_t(128 + std::lround(100 * v)));
            else
                put_le(data, uint32_t(int32_t(std::lround(v * double(1u << (bits - 2))))), bits / 8);
        }
    const int align = channels * bits / 8;
    return wav(1, channels, rate, bits, align, data);
}

std::string float_wav(int frames) {
    std::string data;
    for (int i = 0; i < frames; ++i) {
        const float v = float(0.5 * tone(i, 22050));
        uint32_t u;
        std::memcpy(&u, &v, 4);
        put_le(data, u, 4);
    }
    return wav(3, 1, 22050, 32, 4, data);
}

// A-law (6) and mu-law (7): a byte a sample; any byte is a sample.
std::string law_wav(int tag, int frames) {
    std::string data;
    for (int i = 0; i < frames; ++i) data += char(uint8_t(std::lround(127 + 120 * tone(i, 8000))));
    return wav(tag, 1, 8000, 8, 1, data);
}

// IMA ADPCM, mono, blocks of 256 bytes: a 4-byte header and 252 bytes of nibbles, 505 samples.
std::string ima_wav(int blocks) {
    std::string data;
    for (int b = 0; b < blocks; ++b) {
        put_le(data, 0, 2);    // first sample
        data += char(20);      // step index
        data += char(0);
        for (int i = 0; i < 252; ++i) data += char(uint8_t(i % 3 == 0 ? 0x71 : 0x9F));
    }
    std::string extra;
    put_le(extra, 2, 2);    // cbSize
    put_le(extra, 505, 2);  // samples per block
    return wav(0x11, 1, 22050, 4, 256, data, extra);
}

// IEEE 754 extended, as AIFF gives its rate.
std::string extended(double v) {
    int e = 0;
    const double m = std::frexp(v, &e);  // v = m * 2^e, 0.5 <= m < 1
    std::string out;
    put_be(out, uint32_t(16382 + e), 2);
    const uint64_t mant = uint64_t(std::ldexp(m, 64));
    put_be(out, uint32_t(mant >> 32), 4);
    put_be(out, uint32_t(mant), 4);
    return out;
}

std::string aiff(int frames) {
    std::string comm, ssnd;
    put_be(comm, 2, 2);  // channels
    put_be(comm, uint32_t(frames), 4);
    put_be(comm, 16, 2);
    comm += extended(22050);
    put_be(ssnd, 0, 4);  // offset
    put_be(ssnd, 0, 4);  // block size
    for (int i = 0; i < frames; ++i) {
        put_be(ssnd, uint32_t(uint16_t(int16_t(std::lround(12000 * tone(i, 22050))))), 2);
        put_be(ssnd, uint32_t(uint16_t(int16_t(std::lround(6000 * tone(i, 22050))))), 2);
    }
    std::string body = "AIFFCOMM";
    put_be(body, uint32_t(comm.size()), 4);
    body += comm + "SSND";
    put_be(body, uint32_t(ssnd.size()), 4);
    body += ssnd;
    std::string out = "FORM";
    put_be(out, uint32_t(body.size()), 4);
    return out + body;
}

std::string flac(int rate, int channels, int bits, int frames) {
    // Blocks of 256: several frames in a short seed.
    return sound_test::flac_bytes(rate, channels, bits, frames, [&](int i, int c) { return 0.5 * tone(i, rate) / (c + 1); }, 256);
}


// The lowest quality has the smallest codebooks: the seed stays within the fuzzer's length.
std::string vorbis(int rate, int channels, int frames, int serial) {
    return sound_test::vorbis_bytes(rate, channels, frames, -0.1f, serial,
                                    [&](int i, int c) { return 0.5 * tone(i, rate) / (c + 1); });
}

// An Ogg Opus (RFC 7845's OpusHead and OpusTags, then 20 ms packets), made from 48 kHz.
std::string opus(int channels, int frames) {
    return sound_test::opus_bytes(channels, frames, 16000, [](int i, int) { return 12000.0 / 32768 * tone(i, 48000); });
}

// A four-channel ProTracker module ("M.K."): one 8-bit sample looped, one pattern of a few notes.
std::string mod() {
    std::string out = "kit seed";
    out.resize(20, '\0');
    const int sample_words = 32;
    for (int s = 0; s < 31; ++s) {
        std::string h = "tone";
        h.resize(22, '\0');
        put_be(h, s == 0 ? sample_words : 0, 2);  // length in words
        h += char(0);                             // finetune
        h += char(s == 0 ? 64 : 0);               // volume
        put_be(h, 0, 2);                          // loop start
        put_be(h, s == 0 ? sample_words : 1, 2);  // loop length
        out += h;
    }
    out += char(1);    // song length
    out += char(127);  // restart
    out += std::string(128, '\0');
    out += "M.K.";
    std::string pattern(1024, '\0');
    for (int row = 0; row < 64; row += 4) {
        const int period = row % 8 ? 428 : 339;  // C-2 and E-2
        const size_t at = size_t(row) * 16;
        pattern[at] = char(0x00 | (period >> 8));
        pattern[at + 1] = char(period & 0xFF);
        pattern[at + 2] = char(0x10);  // sample 1
    }
    out += pattern;
    for (int i = 0; i < sample_words * 2; ++i) out += char(int8_t(std::lround(100 * std::sin(2 * M_PI * i / 64))));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound_fuzz_seeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    using sound_test::lame_tone;
    const struct {
        const char* name;
        std::function<std::string()> make;
    } seeds[] = {
        {"pcm16-mono.wav", [] { return pcm_wav(16, 1, 44100, 400); }},
        {"pcm8-stereo.wav", [] { return pcm_wav(8, 2, 22050, 400); }},
        {"pcm24-stereo.wav", [] { return pcm_wav(24, 2, 48000, 300); }},
        {"pcm32-mono.wav", [] { return pcm_wav(32, 1, 8000, 300); }},
        {"float-mono.wav", [] { return float_wav(400); }},
        {"alaw.wav", [] { return law_wav(6, 400); }},
        {"mulaw.wav", [] { return law_wav(7, 400); }},
        {"ima-adpcm.wav", [] { return ima_wav(3); }},
        {"stereo.aiff", [] { return aiff(400); }},
        {"stereo-44100-tag.mp3", [] { return lame_tone(44100, true, 0.15, 440, true); }},
        {"mono-22050.mp3", [] { return lame_tone(22050, false, 0.3, 440, false); }},
        {"mono-8000.mp3", [] { return lame_tone(8000, false, 0.6, 440, false); }},
        {"id3v2.mp3", [] {
             std::string tag = "ID3";
             tag += std::string("\x03\x00\x00\x00\x00\x00\x0c", 7);  // v2.3, no flags, 12 bytes
             tag += std::string("TIT2\x00\x00\x00\x02\x00\x00\x00k", 12);
             return tag + lame_tone(32000, true, 0.15, 660, false);
         }},
        {"stereo-44100.flac", [] { return flac(44100, 2, 16, 1200); }},
        {"mono-22050-24bit.flac", [] { return flac(22050, 1, 24, 900); }},
        {"mono-8000-8bit.flac", [] { return flac(8000, 1, 8, 700); }},
        {"stereo-44100.ogg", [] { return vorbis(44100, 2, 2000, 1); }},
        {"mono-22050.ogg", [] { return vorbis(22050, 1, 2000, 2); }},
        {"chained.ogg", [] { return vorbis(22050, 1, 1000, 4) + vorbis(44100, 2, 1000, 5); }},
        {"stereo.opus", [] { return opus(2, 4800); }},
        {"mono.opus", [] { return opus(1, 2880); }},
        {"four-channel.mod", [] { return mod(); }},
    };
    for (const auto& s : seeds) {
        const std::string bytes = s.make();
        const std::string path = dir + "/" + s.name;
        std::ofstream out(path, std::ios::binary);
        if (bytes.empty() || !(out << bytes) || !out.flush()) {
            std::fprintf(stderr, "sound_fuzz_seeds: %s could not be made\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
