// Tunes as a player may bring them: LAME tones at every MP3 rate, mono and stereo, loaded through
// the kit and decoded as it plays them, checked for length, tone and level; tunes with damage made
// here, decoded alone; other formats and odd files; and what a tune holds as it plays.
#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "kit.h"
#include "kit_internal.h"
#include "kit_testing.h"
#include "sound_internal.h"
#include "kit/sound_encode_util.h"
#include "kit/sound_test_util.h"

namespace {

using sound_test::kLeft;
using sound_test::kRight;
using sound_test::lame_tone;
using sound_test::silent_mp3;
constexpr int kRate = 44100;  // the mixer's

// A sine of freq Hz fitted (least squares) to one channel of the frames [from, from + n) of
// interleaved stereo at the mixer's rate: its amplitude, its phase against the tune's start, and
// the share of the window's energy it leaves unexplained.
struct ToneFit {
    double level, phase, residual;
};

ToneFit fit_tone(const std::vector<int16_t>& pcm, long from, long n, int channel, double freq) {
    double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0, xx = 0;
    for (long i = from; i < from + n; ++i) {
        const double t = 2 * M_PI * freq * double(i) / kRate, c = std::cos(t), s = std::sin(t);
        const double x = pcm[size_t(i) * 2 + size_t(channel)];
        cc += c * c;
        ss += s * s;
        cs += c * s;
        xc += x * c;
        xs += x * s;
        xx += x * x;
    }
    const double det = cc * ss - cs * cs, a = (xc * ss - xs * cs) / det, b = (xs * cc - xc * cs) / det;
    const double fitted = a * a * cc + 2 * a * b * cs + b * b * ss;
    return {std::hypot(a, b), std::atan2(a, b), xx > 0 ? (xx - fitted) / xx : 1};
}

double db(double level, double want) { return std::fabs(20 * std::log10(std::max(level, 1e-9) / want)); }

// The kit on SDL's disk driver, where the mixer plays what the kit gives it.
class SoundDecode : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.made());
        raw = folder.path("device.raw");
        ASSERT_EQ(KitTestStartOnDiskAudio(raw.c_str()), 0);
        ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
        int rate = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
        ASSERT_TRUE(rate == kRate && format == AUDIO_S16SYS && channels == 2);
    }
    void TearDown() override { KitTestEnd(); }

    // The samples the kit plays for the sound, loaded and started through the kit: a tune's
    // stream decoded through (the disk driver's record of one is compared with it in
    // sound_worker_test.cpp), anything else the chunk the mixer plays.
    std::vector<int16_t> played(const std::string& name, const std::string& bytes) {
        std::vector<int16_t> out;
        SoundHandle h = LoadSoundFile(folder.write(name, bytes).c_str(), 1, -1);
        if (h < 0 || StartSound(h, PLAY_BACK, 1) != 0) {
            ADD_FAILURE() << name << " did not load or start";
            return out;
        }
        const kit::TuneKind kind = kit::tune_kind(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (kind != kit::TuneKind::NONE) {
            const kit::DecodedTune d = kit::decode_whole(
                std::make_shared<const kit::TuneFile>(std::vector<uint8_t>(bytes.begin(), bytes.end())), kind, mixer());
            EXPECT_EQ(d.end, kit::DecodedTune::DECODED) << d.reason;
            out.assign(reinterpret_cast<const int16_t*>(d.pcm.data()),
                       reinterpret_cast<const int16_t*>(d.pcm.data() + d.pcm.size()));
        }
        for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
            if (Mix_Playing(channel))
                if (Mix_Chunk* chunk = Mix_GetChunk(channel))
                    out.assign(reinterpret_cast<const int16_t*>(chunk->abuf),
                               reinterpret_cast<const int16_t*>(chunk->abuf + chunk->alen));
        kit::release_sound(h);
        return out;
    }

    static kit::PcmFormat mixer() {
        kit::PcmFormat f;
        f.rate = kRate;
        f.format = AUDIO_S16SYS;
        f.channels = 2;
        return f;
    }

    sound_test::TempFolder folder;
    std::string raw;
};

TEST_F(SoundDecode, EveryMp3RateDecodesToItsOwnLengthToneAndLevel) {
    const int rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    for (bool stereo : {false, true})
        for (int rate : rates) {
            const std::string name = std::to_string(rate) + (stereo ? "-stereo" : "-mono") + ".mp3";
            SCOPED_TRACE(name);
            const std::string mp3 = lame_tone(rate, stereo, 2.0, 440, true);
            ASSERT_FALSE(mp3.empty());
            const std::vector<int16_t> pcm = played(name, mp3);
            const long frames = long(pcm.size() / 2);
            EXPECT_NEAR(frames, 2 * kRate, kRate / 1000);  // 2 s within 1 ms
            // Every tenth of a second: the tone at its level in each channel, little else, and in
            // phase with the first tenth (a lost or doubled block shifts it).
            double worst_db = 0, worst_residual = 0, worst_drift = 0;
            long worst_at = -1;
            const long window = kRate / 10;
            for (int channel = 0; channel < 2; ++channel) {
                const double want = stereo && channel == 1 ? kRight : kLeft;
                double first = 0;
                for (long at = 0; at + window <= std::min(frames, 2L * kRate); at += window) {
                    const ToneFit f = fit_tone(pcm, at, window, channel, 440);
                    if (at == 0) first = f.phase;
                    const double drift = std::fabs(std::remainder(f.phase - first, 2 * M_PI));
                    if (db(f.level, want) > worst_db || f.residual > worst_residual || drift > worst_drift)
                        worst_at = at;
                    worst_db = std::max(worst_db, db(f.level, want));
                    worst_residual = std::max(worst_residual, f.residual);
                    worst_drift = std::max(worst_drift, drift);
                }
            }
            EXPECT_LT(worst_db, 1.0) << "level off, worst near frame " << worst_at;
            EXPECT_LT(worst_residual, 0.01) << "not the tone alone, worst near frame " << worst_at;
            EXPECT_LT(worst_drift, 0.1) << "out of phase, worst near frame " << worst_at;
        }
}

// libmpg123 gives the last bytes of the old format along with the news of a new one.
TEST_F(SoundDecode, AFormatChangeMidTuneKeepsBothHalvesWhole) {
    const std::string first = lame_tone(44100, true, 1.0, 440, false);
    const std::string second = lame_tone(22050, false, 1.0, 660, false);
    ASSERT_FALSE(first.empty() || second.empty());
    const std::vector<int16_t> pcm = played("change.mp3", first + second);
    const long frames = long(pcm.size() / 2);
    EXPECT_GE(frames, 2 * kRate);
    // In hundredths of a second: how long each tone sounds at its level, with nothing else.
    const long window = kRate / 100;
    int sounding_440 = 0, sounding_660 = 0;
    for (long at = 0; at + window <= frames; at += window) {
        const ToneFit a = fit_tone(pcm, at, window, 0, 440), b = fit_tone(pcm, at, window, 1, 440);
        const ToneFit c = fit_tone(pcm, at, window, 0, 660), d = fit_tone(pcm, at, window, 1, 660);
        if (db(a.level, kLeft) < 1 && db(b.level, kRight) < 1 && a.residual < 0.05 && b.residual < 0.05)
            ++sounding_440;
        if (db(c.level, kLeft) < 1 && db(d.level, kLeft) < 1 && c.residual < 0.05 && d.residual < 0.05)
            ++sounding_660;
    }
    EXPECT_GE(sounding_440, 97);
    EXPECT_GE(sounding_660, 97);
}

// The mixer's format, as the kit opens it.
kit::PcmFormat mixer_format() {
    kit::PcmFormat f;
    f.rate = kRate;
    f.format = AUDIO_S16SYS;
    f.channels = 2;
    return f;
}

// How many of the tenths of a second in [from, to) frames sound the tone alone, in both channels.
int tenths_of_tone(const std::vector<int16_t>& pcm, long from, long to, bool stereo) {
    const long window = kRate / 10;
    int n = 0;
    for (long at = from; at + window <= to && size_t(at + window) * 2 <= pcm.size(); at += window) {
        const ToneFit a = fit_tone(pcm, at, window, 0, 440), b = fit_tone(pcm, at, window, 1, 440);
        if (db(a.level, kLeft) < 1 && db(b.level, stereo ? kRight : kLeft) < 1 && a.residual < 0.01 && b.residual < 0.01)
            ++n;
    }
    return n;
}

// A player's tune with damage in it, decoded alone: a function of its bytes and the mixer's
// format. A media player plays on over what is no MPEG audio; libmpg123 gave up after 1 KiB of
// it, and with it the whole tune. A tune cut off plays to its cut.
TEST(TuneDecode, ADamagedTunePlaysWhatItHolds) {
    const std::string tune = lame_tone(44100, true, 2.0, 440, true);
    ASSERT_FALSE(tune.empty());
    std::string text;
    while (text.size() < 3000) text += "Track 01 - a player's notes on the tune, pasted after it.\n";
    std::string middle = tune;
    uint32_t x = 2026;
    for (size_t i = middle.size() / 2; i < middle.size() / 2 + 3000; ++i) middle[i] = char((x = x * 1103515245u + 12345u) >> 24);
    // Text in a frame's place: no byte of it can pass for a frame, so exactly it is skipped.
    auto frame_after = [&tune](size_t from) {
        for (size_t p = from; p + 420 < tune.size(); ++p)
            if (uint8_t(tune[p]) == 0xFF && uint8_t(tune[p + 1]) == 0xFB &&
                ((uint8_t(tune[p + 208]) == 0xFF && uint8_t(tune[p + 209]) == 0xFB) ||
                 (uint8_t(tune[p + 209]) == 0xFF && uint8_t(tune[p + 210]) == 0xFB)))
                return p;
        return size_t(0);
    };
    const std::string notes = text.substr(0, 3000);
    std::string after_tag = tune, inside = tune;
    after_tag.insert(frame_after(1), notes);
    inside.insert(frame_after(tune.size() / 2), notes);
    const long whole = 2 * kRate;
    const struct {
        const char* name;
        std::string bytes;
        long shortest, longest;  // its length in frames
        long tone_from, tone_to;  // where the tone sounds whole: every tenth of a second in it
        // (libmpg123 takes a damaged tune's LAME tag for another stream's and leaves the
        // encoder's delay in: 25 ms of silence before the tone)
        const char* damage;       // what the kit's line says
    } cases[] = {
        {"the tune", tune, whole, whole, 0, whole, ""},
        {"5000 zero bytes after it", tune + std::string(5000, '\0'), whole, whole, 0, whole, "5000 bytes after"},
        {"text after it", tune + text, whole, whole, 0, whole, "bytes after its last whole frame"},
        {"3000 damaged bytes in its middle", middle, whole * 3 / 4, whole - kRate / 10, kRate / 10, whole * 2 / 5,
         "that hold no MPEG audio were skipped"},
        {"cut off in a frame", tune.substr(0, tune.size() / 2 + 100), whole * 2 / 5, whole * 3 / 5, kRate / 10,
         whole * 2 / 5, "bytes after its last whole frame"},
        {"3000 bytes of text after its tag frame", after_tag, whole, whole + kRate / 10, kRate / 10, whole * 9 / 10,
         "3000 bytes in 1 place that hold no MPEG audio were skipped"},
        {"3000 bytes of text between two frames", inside, whole, whole, 0, whole * 2 / 5,
         "3000 bytes in 1 place that hold no MPEG audio were skipped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const kit::DecodedTune d = kit::decode_tune(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()), mixer_format());
        ASSERT_EQ(d.end, kit::DecodedTune::DECODED) << d.reason;
        std::vector<int16_t> pcm(d.pcm.size() / 2);
        std::memcpy(pcm.data(), d.pcm.data(), pcm.size() * 2);
        const long frames = long(pcm.size() / 2);
        EXPECT_GE(frames, c.shortest);
        EXPECT_LE(frames, c.longest);
        const long window = kRate / 10;
        EXPECT_EQ(tenths_of_tone(pcm, c.tone_from, c.tone_to, true), (c.tone_to - c.tone_from) / window);
        if (*c.damage)
            EXPECT_NE(d.damage.find(c.damage), std::string::npos) << d.damage;
        else
            EXPECT_EQ(d.damage, "");
    }
    // The damaged one's last half second sounds again, once the decoder has found its frames
    // (all but its last two frames, where the encoder's padding stays in too).
    const kit::DecodedTune d = kit::decode_tune(std::vector<uint8_t>(middle.begin(), middle.end()), mixer_format());
    std::vector<int16_t> pcm(d.pcm.size() / 2);
    std::memcpy(pcm.data(), d.pcm.data(), pcm.size() * 2);
    const long end = long(pcm.size() / 2) - 2 * 1152;
    EXPECT_EQ(tenths_of_tone(pcm, end - 5 * (kRate / 10), end, true), 5);
}

// Through the kit: the damage is said in one line, and the tune plays; nothing but the kit's own
// lines reaches stderr (libmpg123, opened by the mixer, warned of a cut tune's Xing size; whatever
// it is told, it prints a line of its own for some layer II frames that random bytes may hold).
TEST_F(SoundDecode, ADamagedTuneIsSaidInOneLineAndPlays) {
    const std::string tune = lame_tone(44100, true, 2.0, 440, true);
    ASSERT_FALSE(tune.empty());
    std::string noisy = tune;
    uint32_t x = 2026;
    std::string noise;
    for (int i = 0; i < 30000; ++i) noise += char((x = x * 1103515245u + 12345u) >> 24);
    noisy.insert(noisy.size() / 2, noise);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut.mp3", tune.substr(0, tune.size() / 2 + 100)},
        {"noise-inside.mp3", noisy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.write(c.name, c.bytes);
        testing::internal::CaptureStderr();
        SoundHandle h = LoadSoundFile(file.c_str(), 1, -1);
        const int started = StartSound(h, PLAY_BACK, 1);
        kit::sound_wait_decoded(h);  // decoded through here, not on the worker
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_GE(h, 0);
        EXPECT_EQ(started, 0);
        EXPECT_EQ(sound_test::foreign_lines(err), "") << err;
        EXPECT_NE(err.find("kit: sound " + file + " is damaged: "), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        kit::release_sound(h);
    }
}

// LAME's encoding of an empty WAV is a frame or two and no sample: refused at load, by name.
TEST_F(SoundDecode, ATuneWithNoSoundIsRefusedAtLoad) {
    const std::string empty = lame_tone(44100, true, 0.0, 440, true);
    ASSERT_FALSE(empty.empty());
    EXPECT_EQ(kit::check_tune(std::vector<uint8_t>(empty.begin(), empty.end())), "it holds no sound");
    const std::string file = folder.write("empty.mp3", empty);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadSoundFile(file.c_str(), 1, -1), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "kit: sound " + file + " did not load: it holds no sound\n");
}

std::string flac_tone(int rate, double seconds, double freq = 440) {
    return sound_test::flac_bytes(rate, 2, 16, int(std::lround(rate * seconds)), [&](int i, int c) {
        return (c ? kRight : kLeft) / 32768 * std::sin(2 * M_PI * freq * i / rate);
    });
}

// A 440 Hz stereo Opus in Ogg, `seconds` long: its decoder gives 48 kHz whatever it was made from.
std::string opus_tone(double seconds) {
    return sound_test::opus_bytes(2, int(std::lround(48000 * seconds)), 0,
                                  [](int i, int) { return kRight / 32768 * std::sin(2 * M_PI * 440 * i / 48000.0); });
}

// A 440 Hz Ogg Vorbis at `rate`, `seconds` long, the even channels at kLeft and the odd ones at
// kRight (stereo: the left and the right), its stream numbered `serial`.
std::string vorbis_tone(int rate, double seconds, int channels = 2, int serial = 2) {
    return sound_test::vorbis_bytes(rate, channels, int(std::lround(rate * seconds)), 0.5f, serial, [&](int i, int c) {
        return (c % 2 ? kRight : kLeft) / 32768 * std::sin(2 * M_PI * 440 * i / rate);
    });
}

// A FLAC, an Ogg Vorbis and an Ogg Opus (which always decodes at 48 kHz), at any rate, play to
// their length with their tone and level. The mixer's own conversion lost the end of the first two
// at another rate than its own (23 ms of a 22.05 kHz FLAC, 1.7 ms of a 48 kHz Vorbis): the kit
// decodes those as it does a tune.
TEST_F(SoundDecode, EveryFormatPlaysToItsLength) {
    const struct {
        std::string name;
        std::string bytes;
    } sounds[] = {
        {"8000.flac", flac_tone(8000, 2.0)},   {"22050.flac", flac_tone(22050, 2.0)},
        {"44100.flac", flac_tone(44100, 2.0)}, {"48000.flac", flac_tone(48000, 2.0)},
        {"8000.ogg", vorbis_tone(8000, 2.0)},  {"22050.ogg", vorbis_tone(22050, 2.0)},
        {"44100.ogg", vorbis_tone(44100, 2.0)}, {"48000.ogg", vorbis_tone(48000, 2.0)},
        {"48000.opus", opus_tone(2.0)},
    };
    for (const auto& s : sounds) {
        SCOPED_TRACE(s.name);
        ASSERT_FALSE(s.bytes.empty());
        const std::vector<int16_t> pcm = played(s.name, s.bytes);
        EXPECT_NEAR(long(pcm.size() / 2), 2 * kRate, 2);
        // The Opus tone is at kRight in both channels.
        const bool opus = s.name.find(".opus") != std::string::npos;
        int sounding = 0;
        const long window = kRate / 10;
        for (long at = window; at + window <= 2 * kRate - window; at += window) {
            const ToneFit a = fit_tone(pcm, at, window, 0, 440), b = fit_tone(pcm, at, window, 1, 440);
            if (db(a.level, opus ? kRight : kLeft) < 1 && db(b.level, kRight) < 1 && a.residual < 0.01 &&
                b.residual < 0.01)
                ++sounding;
        }
        EXPECT_EQ(sounding, 18);
    }
}

// A FLAC's STREAMINFO with its length claimed as 2^36 - 1 samples.
std::string claiming_forever(std::string flac) {
    if (flac.size() > 25) {
        flac[21] = char(uint8_t(flac[21]) | 0x0F);  // the length's top 4 bits, then 32 more
        for (int i = 22; i < 26; ++i) flac[size_t(i)] = char(0xFF);
    }
    return flac;
}

// Files a player may bring that the libraries take badly: each plays every link, at its length,
// tone and level, and nothing but the kit's own lines reaches stderr. A chained Ogg whose first
// link is short began at its second (libvorbisfile opened it seekable); a FLAC at 100 Hz is past
// what one libsamplerate step changes; SDL's stream takes no more than 8 channels.
TEST_F(SoundDecode, OddFilesPlayEveryLinkAtTheirLength) {
    const struct {
        const char* name;
        std::string bytes;
        long frames;       // its length at the mixer's rate
        double freq;       // its tone
        long tone_from, tone_to;  // where the tone sounds, in frames
        double left, right;       // the tone's level in each channel
    } cases[] = {
        {"chained.ogg", vorbis_tone(44100, 0.5, 2, 2) + vorbis_tone(8000, 0.3, 2, 3), 35280, 440, 0, 35280, kLeft, kRight},
        {"100-hz.flac", flac_tone(100, 4.0, 5), 4 * kRate, 5, kRate / 2, 7 * kRate / 2, kLeft, kRight},
        {"10-channel.ogg", vorbis_tone(44100, 1.0, 10), kRate, 440, 0, kRate, kLeft, kRight},
        {"forever.flac", claiming_forever(flac_tone(22050, 1.0)), kRate, 440, 0, kRate, kLeft, kRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        testing::internal::CaptureStderr();
        const std::vector<int16_t> pcm = played(c.name, c.bytes);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "");
        EXPECT_NEAR(long(pcm.size() / 2), c.frames, 4);
        // In windows of a tenth of a second (half a second for the slow tone), away from the
        // links' edges: the tone alone at its level.
        const long window = c.freq < 100 ? kRate / 2 : kRate / 10;
        int sounding = 0, windows = 0;
        for (long at = c.tone_from; at + window <= c.tone_to; at += window) {
            if (c.tone_from == 0 && c.frames == 35280 && at < 22050 && at + window > 22050 - 2000) continue;
            ++windows;
            const ToneFit a = fit_tone(pcm, at, window, 0, c.freq), b = fit_tone(pcm, at, window, 1, c.freq);
            if (db(a.level, c.left) < 1 && db(b.level, c.right) < 1 && a.residual < 0.02 && b.residual < 0.02) ++sounding;
        }
        EXPECT_EQ(sounding, windows);
    }
}

// A FLAC that claims to be endless is held as the samples it gives, however a whole decode of it
// reserves at first: the claim is a guide, not a refusal.
TEST_F(SoundDecode, ALengthAFileClaimsDecidesNothing) {
    const std::string flac = claiming_forever(flac_tone(22050, 1.0));
    ASSERT_FALSE(flac.empty());
    const size_t samples = size_t(kRate) * 4;
    const size_t before = kit::sound_chunk_limit(samples + 64);  // the mixer plays no more than it holds
    std::vector<uint8_t> pcm;
    std::string why;
    Mix_Chunk* chunk = kit::decode_sound(std::vector<uint8_t>(flac.begin(), flac.end()), mixer(), &pcm, &why);
    kit::sound_chunk_limit(before);
    EXPECT_TRUE(chunk) << why;
    EXPECT_NEAR(double(pcm.size()), double(samples), 16.0);
    EXPECT_LE(pcm.capacity(), pcm.size() + pcm.size() / 8);
    if (chunk) Mix_FreeChunk(chunk);
}

// The mixer's loader takes the formats the kit leaves to it badly: a VOC whose block claims 11 MB
// of one byte crashed it, a damaged MOD took gigabytes, a damaged AIFF leaked. Those never reach
// it; a WAV still does.
TEST_F(SoundDecode, OnlyTheFormatsTheKitPlaysReachTheMixer) {
    std::string mod(1084, '\0');
    mod.replace(1080, 4, "M.K.");
    const struct {
        const char* name;
        std::string bytes;
    } refused[] = {
        {"a damaged VOC", std::string("Creative Voice File\x1a\x1a\x00\x0a\x01\x29\x11\x01\x92\x01\xb1\x01\x00\x01", 33)},
        {"a MOD", mod},
        {"a MIDI", std::string("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\4\0\xff\x2f\0", 26)},
        // A damaged AIFF's sound chunk that claims an offset past its end, which the mixer leaked.
        {"a damaged AIFF", std::string("FORM\0\0\x06\x6e" "AIFFCOMM\0\0\0\x12\0\x02\0\0\x01\x90\0\x10\x40\x0d\xac\x44\0\0\0\0\0\0"
                                       "SSND\0\0\x06\x48\0\0\xfe\xff\xff\xb9\0\0\0\0", 56)},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        std::vector<uint8_t> pcm;
        std::string why;
        Mix_Chunk* chunk = kit::decode_sound(std::vector<uint8_t>(r.bytes.begin(), r.bytes.end()), mixer(), &pcm, &why);
        EXPECT_EQ(chunk, nullptr);
        if (chunk) Mix_FreeChunk(chunk);
        EXPECT_EQ(why.rfind("not a sound the kit plays", 0), 0u) << why;
    }
    const std::string wav = sound_test::wav_bytes(4410);
    std::vector<uint8_t> pcm;
    std::string why;
    Mix_Chunk* chunk = kit::decode_sound(std::vector<uint8_t>(wav.begin(), wav.end()), mixer(), &pcm, &why);
    EXPECT_NE(chunk, nullptr) << why;
    if (chunk) Mix_FreeChunk(chunk);
}

long status_kib(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
    return -1;
}

// Freed pages go back to the system, so what the decode reuses is seen in the resident size.
void trim_heap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// A 60 s tune at the mixer's rate, and one resampled, loaded and played through on the disk
// driver: the peak resident memory grows by a few of its rings, not by its samples (10 MiB).
TEST(SoundMemory, ALongTuneStreamsInTheSameMemory) {
#ifdef KIT_OWN_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory in quarantine";
#endif
    const struct {
        const char* name;
        std::string mp3;
    } tunes[] = {
        {"long-44100.mp3", silent_mp3(2297)},  // 60 s
        {"long-22050.mp3", lame_tone(22050, true, 60.0, 440, true)},
    };
    const double decoded = 60.0 * kRate * 4;
    sound_test::TempFolder folder;
    ASSERT_TRUE(folder.made());
    for (const auto& t : tunes) {
        SCOPED_TRACE(t.name);
        ASSERT_FALSE(t.mp3.empty());
        const std::string file = folder.write(t.name, t.mp3);
        setenv("SDL_DISKAUDIODELAY", "0", 1);  // as fast as the worker decodes
        ASSERT_EQ(KitTestStartOnDiskAudio("/dev/null"), 0);
        unsetenv("SDL_DISKAUDIODELAY");
        kit::sound_mixer_waits(true);
        trim_heap();
        {
            std::ofstream clear("/proc/self/clear_refs");
            clear << "5";  // the peak starts again from what is resident now
            if (!clear.flush()) GTEST_SKIP() << "the peak cannot be reset here";
        }
        const long before = status_kib("VmRSS");
        SoundHandle h = LoadSoundFile(file.c_str(), 1, -1);
        ASSERT_GE(h, 0);
        ASSERT_EQ(StartSound(h, PLAY_BACK, 1), 0);
        while (kit::sound_buffer_starts(h)[0] != -1) SDL_Delay(1);
        const long peak = status_kib("VmHWM");
        ASSERT_GT(before, 0);
        const double growth = double(peak - before) * 1024;
        EXPECT_LE(growth, 0.4 * decoded) << "grew by " << growth / decoded << " times the samples";
        KitTestEnd();
    }
}

long vm_size() { return status_kib("VmSize") * 1024; }

// Whether an address-space limit is in force here: under it, a child asks for more than it
// leaves. qemu-user, running another processor's programs, takes the limit and enforces none.
bool address_limit_holds() {
    const pid_t child = fork();
    if (child < 0) return true;  // then the test itself will tell
    if (child == 0) {
        const size_t past = size_t(64) << 20;
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = rlim_t(vm_size() + (16L << 20));
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
        void* p = mmap(nullptr, past, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        _exit(p == MAP_FAILED ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return true;
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 1);
}

// Under an address-space limit of `headroom` bytes more than the process has: a long tune loads
// and plays through, as it streams, while its whole decode is refused with the kit's reason and
// the process goes on. Exits 0 when so. The child's folder goes before it exits, as no
// destructor runs then.
void load_under_a_memory_limit(sound_test::TempFolder& folder, const std::string& small, const std::string& large,
                               long headroom) {
    auto leave = [&folder](int code) {
        folder.remove();
        std::exit(code);
    };
    if (KitTestStart() != 0) leave(2);
    SoundHandle first = LoadSoundFile(small.c_str(), 1, -1);
    if (StartSound(first, PLAY_BACK, 1) != 0) leave(2);
    trim_heap();
    std::ifstream in(large, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(vm_size() + headroom);
    if (setrlimit(RLIMIT_AS, &limit) != 0) leave(3);
    SoundHandle h = LoadSoundFile(large.c_str(), 1, -1);
    if (h < 0) leave(4);
    if (StartSound(h, PLAY_BACK, 1) != 0) leave(5);
    kit::PcmFormat f;
    f.format = AUDIO_S16SYS;
    const kit::DecodedTune whole = kit::decode_tune(bytes, f);
    if (whole.end != kit::DecodedTune::REFUSED) leave(6);
    kit::log_line("whole decode: %s", whole.reason.c_str());
    leave(StartSound(first, PLAY_BACK, 1) == 0 ? 0 : 7);
}

TEST(SoundMemory, ALongTunePlaysWhereItsWholeDecodeCannotBeHeld) {
#ifdef KIT_OWN_ALLOCATOR
    GTEST_SKIP() << "the sanitizer reserves more address space than any limit would leave";
#endif
    if (!address_limit_holds())
        GTEST_SKIP() << "an address-space limit (RLIMIT_AS) is not in force here: an allocation past it succeeded "
                        "(qemu-user takes the limit and enforces none)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts afresh: no kit threads
    sound_test::TempFolder folder;
    ASSERT_TRUE(folder.made());
    const std::string small = folder.write("oom-small.mp3", silent_mp3(40));
    const std::string large = folder.write("oom-large.mp3", silent_mp3(10000));  // 44 MiB decoded
    EXPECT_EXIT(load_under_a_memory_limit(folder, small, large, 24L << 20), testing::ExitedWithCode(0),
                "whole decode: [Oo]ut of memory");
}

}  // namespace
