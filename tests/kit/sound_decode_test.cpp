// Tunes as a player may bring them: LAME tones at every MP3 rate, mono and stereo, decoded
// through the kit to the chunk the mixer plays, checked for length, tone and level; and what a
// decode may hold.
#include <gtest/gtest.h>

#include <lame/lame.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "kit.h"
#include "kit_internal.h"
#include "kit_testing.h"

namespace kit {
void sound_wait_decoded(SoundHandle h);
}

namespace {

constexpr double kLeft = 16384, kRight = 8192;  // the tones' levels: half and a quarter of full scale
constexpr int kRate = 44100;                    // the mixer's

std::string temp_path(const std::string& name) {
    return testing::TempDir() + "k2-decode-" + std::to_string(getpid()) + "-" + name;
}

std::string write_file(const std::string& name, const std::string& bytes) {
    std::string path = temp_path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A sine of freq Hz, `seconds` long, as `lame -r -s RATE -m m|j --resample RATE -b 64` encodes it:
// mono at kLeft, or joint stereo with the left at kLeft and the right at kRight. With the LAME
// tag, which gives a decoder the encoder's delay and padding; without it (`lame -t`) not.
std::string lame_tone(int rate, bool stereo, double seconds, double freq, bool tag) {
    lame_global_flags* lf = lame_init();
    if (!lf) return "";
    lame_set_in_samplerate(lf, rate);
    lame_set_out_samplerate(lf, rate);
    lame_set_num_channels(lf, stereo ? 2 : 1);
    lame_set_mode(lf, stereo ? JOINT_STEREO : MONO);
    lame_set_brate(lf, 64);
    lame_set_write_id3tag_automatic(lf, 0);
    lame_set_bWriteVbrTag(lf, tag ? 1 : 0);
    if (lame_init_params(lf) < 0) {
        lame_close(lf);
        return "";
    }
    const int n = int(std::lround(rate * seconds));
    std::vector<short> left(n), right(n);
    for (int i = 0; i < n; ++i) {
        const double s = std::sin(2 * M_PI * freq * i / rate);
        left[i] = short(std::lround(kLeft * s));
        right[i] = short(std::lround(kRight * s));
    }
    std::vector<unsigned char> out(size_t(n) * 5 / 4 + 7200);
    int got = lame_encode_buffer(lf, left.data(), stereo ? right.data() : nullptr, n, out.data(), int(out.size()));
    if (got >= 0) {
        const int tail = lame_encode_flush(lf, out.data() + got, int(out.size()) - got);
        got = tail < 0 ? tail : got + tail;
    }
    if (got >= 0 && tag) {
        // The tag frame was written blank at the start; filled in now that the sizes are known.
        std::vector<unsigned char> frame(8192);
        const size_t size = lame_get_lametag_frame(lf, frame.data(), frame.size());
        if (size > 0 && size <= size_t(got)) std::memcpy(out.data(), frame.data(), size);
    }
    lame_close(lf);
    return got > 0 ? std::string(reinterpret_cast<char*>(out.data()), size_t(got)) : "";
}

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
        raw = temp_path("device.raw");
        ASSERT_EQ(KitTestStartOnDiskAudio(raw.c_str()), 0);
        ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
        int rate = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
        ASSERT_TRUE(rate == kRate && format == AUDIO_S16SYS && channels == 2);
    }
    void TearDown() override {
        KitTestEnd();
        std::remove(raw.c_str());
    }

    // The samples of the chunk the mixer plays for the tune, loaded and started through the kit.
    std::vector<int16_t> played(const std::string& name, const std::string& mp3) {
        std::vector<int16_t> out;
        SoundHandle h = LoadSoundFile(write_file(name, mp3).c_str(), 1, -1);
        if (h < 0 || StartSound(h, PLAY_BACK, 1) != 0) {
            ADD_FAILURE() << name << " did not load or start";
            return out;
        }
        for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
            if (Mix_Playing(channel))
                if (Mix_Chunk* chunk = Mix_GetChunk(channel))
                    out.assign(reinterpret_cast<const int16_t*>(chunk->abuf),
                               reinterpret_cast<const int16_t*>(chunk->abuf + chunk->alen));
        kit::release_sound(h);
        std::remove(temp_path(name).c_str());
        return out;
    }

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

// `frames` silent MPEG-1 layer III frames (128 kbit/s, 44100 Hz, joint stereo): 1152 samples each.
std::string silent_mp3(int frames) {
    std::string frame("\xFF\xFB\x90\x64", 4);
    frame.resize(417, '\0');
    std::string out;
    for (int i = 0; i < frames; ++i) out += frame;
    return out;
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

// A 60 s tune at the mixer's rate, and one resampled: loading it grows the peak resident memory
// by little more than its samples (the stream kept all of them once, and a copy took them again).
TEST(SoundMemory, ALongTuneIsHeldOnce) {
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
    for (const auto& t : tunes) {
        SCOPED_TRACE(t.name);
        ASSERT_FALSE(t.mp3.empty());
        const std::string file = write_file(t.name, t.mp3);
        ASSERT_EQ(KitTestStart(), 0);
        trim_heap();
        {
            std::ofstream clear("/proc/self/clear_refs");
            clear << "5";  // the peak starts again from what is resident now
            if (!clear.flush()) GTEST_SKIP() << "the peak cannot be reset here";
        }
        const long before = status_kib("VmRSS");
        SoundHandle h = LoadSoundFile(file.c_str(), 1, -1);
        ASSERT_GE(h, 0);
        kit::sound_wait_decoded(h);
        const long peak = status_kib("VmHWM");
        ASSERT_GT(before, 0);
        const double growth = double(peak - before) * 1024;
        EXPECT_LE(growth, 1.3 * decoded) << "grew by " << growth / decoded << " times the samples";
        EXPECT_EQ(StartSound(h, PLAY_BACK, 1), 0);
        KitTestEnd();
        std::remove(file.c_str());
    }
}

long vm_size() { return status_kib("VmSize") * 1024; }

// Loads a long tune under an address-space limit of `headroom` bytes more than the process has;
// exits 0 when it loads (or is refused) as `loads` says and the kit goes on.
void load_under_a_memory_limit(const std::string& small, const std::string& large, long headroom, bool loads) {
    if (KitTestStart() != 0) std::exit(2);
    SoundHandle first = LoadSoundFile(small.c_str(), 1, -1);  // the worker starts while it can
    kit::sound_wait_decoded(first);
    std::remove(small.c_str());  // this child's own files: the test's body wrote them afresh
    trim_heap();
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(vm_size() + headroom);
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::exit(3);
    SoundHandle h = LoadSoundFile(large.c_str(), 1, -1);
    std::remove(large.c_str());
    if (h < 0) std::exit(4);  // refused before the decode: not what is tested
    const bool played = StartSound(h, PLAY_BACK, 1) == 0;
    std::exit(played == loads && StartSound(first, PLAY_BACK, 1) == 0 ? 0 : 5);
}

// With room for its samples once a long tune loads (held twice, it ended the process); with less
// it is refused with the kit's log line, and the process goes on.
TEST(SoundMemory, AnAllocationThatFailsInADecodeRefusesTheTune) {
#ifdef KIT_OWN_ALLOCATOR
    GTEST_SKIP() << "the sanitizer reserves more address space than any limit would leave";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts afresh: no kit threads
    const std::string small = write_file("oom-small.mp3", silent_mp3(40));
    const std::string large = write_file("oom-large.mp3", silent_mp3(10000));
    const long decoded = 10000L * 1152 * 4;  // 44 MiB
    const struct {
        long headroom;
        bool loads;
        const char* log;
    } cases[] = {
        {decoded * 3 / 2, true, ""},
        {16L << 20, false, "sound .*oom-large.mp3 did not load: [Oo]ut of memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headroom);
        EXPECT_EXIT(load_under_a_memory_limit(small, large, c.headroom, c.loads), testing::ExitedWithCode(0), c.log);
    }
    std::remove(small.c_str());
    std::remove(large.c_str());
}

}  // namespace
