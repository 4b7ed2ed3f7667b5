// The worker: tunes stream, each play from a ring the worker keeps decoded ahead of the mixer.
// The tests hold the worker between its steps, so what it has decoded is known, not raced.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "kit.h"
#include "kit_testing.h"
#include "sound_internal.h"
#include "kit/sound_test_util.h"

namespace {

using sound_test::lame_tone;
using sound_test::silent_mp3;
using sound_test::wav_bytes;

std::atomic<long> mixes{0};

void count_mix(void*, Uint8*, int) { ++mixes; }

// Waits for n more mixes of the device; false after a minute, which only a stalled device takes.
bool mixes_go_on(long n) {
    const long until = mixes + n;
    for (int waited = 0; mixes < until; ++waited) {
        if (waited > 60000) return false;
        SDL_Delay(1);
    }
    return true;
}

// SDL's disk driver mixes in real time into a file. The worker is held before it has decoded
// anything past a start's first buffer: a start neither waits for it nor stops the device.
TEST(SoundDevice, AStartPlaysAtOnceWhileTheWorkerIsHeld) {
    sound_test::TempFolder folder;
    ASSERT_TRUE(folder.made());
    std::string raw = folder.path("device.raw");
    ASSERT_EQ(KitTestStartOnDiskAudio(raw.c_str()), 0);
    ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
    Mix_SetPostMix(count_mix, nullptr);

    SoundHandle tone = LoadSoundFile(folder.write("device-tone.wav", wav_bytes(7350)).c_str(), 1, -1);
    ASSERT_EQ(StartSound(tone, PLAY_LOOP, 1), 0);
    kit::sound_worker_allow(0);
    SoundHandle tune = LoadSoundFile(folder.write("device-long.mp3", silent_mp3(4000)).c_str(), 2, -1);
    ASSERT_GE(tune, 0);
    KitTestClearSounds();
    EXPECT_EQ(StartSound(tune, PLAY_LOOP, 1), 0);
    EXPECT_EQ(StartSound(tune, PLAY_BACK, 1), 0);
    EXPECT_EQ(kit::sound_buffer_starts(tune), std::vector<long>({0, 0}));
    EXPECT_TRUE(mixes_go_on(3));
    EXPECT_EQ(SetSoundLevel(30, tune), 0);
    EXPECT_EQ(kit::sound_buffer_volumes(tune), std::vector<int>(2, 44));
    EXPECT_EQ(HaltSound(tune), 0);  // halts a play the worker holds
    EXPECT_EQ(kit::sound_buffer_starts(tune), std::vector<long>({-1, -1}));
    EXPECT_EQ(kit::sound_buffer_starts(tone), std::vector<long>({0}));
    EXPECT_EQ(KitTestSounds().size(), 3u);

    // Let go, the worker fills a new play; the device still mixes.
    kit::sound_worker_allow(-1);
    EXPECT_EQ(StartSound(tune, PLAY_LOOP, 1), 0);
    kit::sound_worker_wait_held();
    EXPECT_TRUE(mixes_go_on(2));
    EXPECT_EQ(kit::sound_buffer_starts(tune), std::vector<long>({0, -1}));
    Mix_SetPostMix(nullptr, nullptr);
    KitTestEnd();
}

TEST(SoundDevice, EndLibraryWhileTunesPlayThenLoadAgain) {
    sound_test::TempFolder folder;
    ASSERT_TRUE(folder.made());
    const std::string raw = folder.path("device.raw");
    const std::string slow = folder.write("slow.mp3", silent_mp3(4000)), tune = folder.write("tune.mp3", silent_mp3(40));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(KitTestStartOnDiskAudio(raw.c_str()), 0);
        kit::sound_worker_allow(round == 0 ? 0 : 3);  // held at once, or inside a decode
        SoundHandle a = LoadSoundFile(slow.c_str(), 3, -1), b = LoadSoundFile(tune.c_str(), 3, -1);
        ASSERT_EQ(StartSound(a, PLAY_LOOP, 1), 0);
        ASSERT_EQ(StartSound(b, PLAY_BACK, 1), 0);
        kit::sound_worker_wait_held();
    }
    ASSERT_EQ(KitTestStart(), 0);  // ends the kit with plays under way
    SoundHandle h = LoadSoundFile(tune.c_str(), 3, -1);
    ASSERT_GE(h, 0);
    EXPECT_EQ(StartSound(h, PLAY_BACK, 1), 0);
    EXPECT_EQ(kit::sound_buffer_starts(h), std::vector<long>({0, -1, -1}));
    KitTestEnd();
}

// The samples SDL's disk driver recorded, as 16-bit stereo.
std::vector<int16_t> recorded(const std::string& raw) {
    std::ifstream in(raw, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

// A long tune played through SDL's disk driver, running as fast as it can (the mixer waits for
// the worker rather than play a gap): what the device records is the tune's whole decode, every
// sample in order, once, and then its start again where it loops. Several plays of one tune each
// keep their own place.
TEST(SoundDevice, ALongTunePlaysEverySampleInOrder) {
    sound_test::TempFolder folder;
    ASSERT_TRUE(folder.made());
    const struct {
        const char* name;
        std::string mp3;
    } tunes[] = {
        {"long-44100.mp3", lame_tone(44100, true, 20.0, 440, true)},  // many rings long
        {"long-22050.mp3", lame_tone(22050, false, 8.0, 440, true)},  // resampled
    };
    for (const auto& t : tunes) {
        SCOPED_TRACE(t.name);
        ASSERT_FALSE(t.mp3.empty());
        const std::string file = folder.write(t.name, t.mp3);
        const kit::DecodedTune whole = kit::decode_tune(std::vector<uint8_t>(t.mp3.begin(), t.mp3.end()), [] {
            kit::PcmFormat f;
            f.format = AUDIO_S16SYS;
            return f;
        }());
        ASSERT_EQ(whole.end, kit::DecodedTune::DECODED);
        const std::vector<int16_t> want(reinterpret_cast<const int16_t*>(whole.pcm.data()),
                                        reinterpret_cast<const int16_t*>(whole.pcm.data() + whole.pcm.size()));
        ASSERT_GT(want.size(), kit::sound_ring_bytes());  // longer than one ring

        const std::string raw = folder.path(std::string(t.name) + ".raw");
        setenv("SDL_DISKAUDIODELAY", "1", 1);  // about 23 times real time
        ASSERT_EQ(KitTestStartOnDiskAudio(raw.c_str()), 0);
        unsetenv("SDL_DISKAUDIODELAY");
        kit::sound_mixer_waits(true);
        SoundHandle once = LoadSoundFile(file.c_str(), 1, -1);
        ASSERT_GE(once, 0);
        ASSERT_EQ(StartSound(once, PLAY_BACK, 1), 0);
        while (kit::sound_buffer_starts(once)[0] != -1) SDL_Delay(1);
        KitTestEnd();
        const std::vector<int16_t> got = recorded(raw);
        // Silence before the start and after the end; the tune between, sample for sample.
        size_t from = 0;
        while (from < got.size() && got[from] == 0) ++from;
        size_t lead = 0;
        while (lead < want.size() && want[lead] == 0) ++lead;
        ASSERT_GE(from, lead);
        from -= lead;
        ASSERT_GE(got.size(), from + want.size());
        EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin() + long(from))) << "not the decode";
        EXPECT_TRUE(std::all_of(got.begin() + long(from + want.size()), got.end(), [](int16_t v) { return v == 0; }));
    }
    // A loop shorter than a ring: the sample after its last is its first, pass after pass.
    const std::string mp3 = lame_tone(44100, true, 1.0, 440, true);
    const std::string file = folder.write("loop.mp3", mp3);
    kit::PcmFormat f;
    f.format = AUDIO_S16SYS;
    const kit::DecodedTune whole = kit::decode_tune(std::vector<uint8_t>(mp3.begin(), mp3.end()), f);
    ASSERT_EQ(whole.end, kit::DecodedTune::DECODED);
    const size_t n = whole.pcm.size() / 2;
    const int16_t* want = reinterpret_cast<const int16_t*>(whole.pcm.data());
    std::vector<int16_t> looped;
    for (int i = 0; i < 5; ++i) looped.insert(looped.end(), want, want + n);
    const std::string raw = folder.path("loop.raw");
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    ASSERT_EQ(KitTestStartOnDiskAudio(raw.c_str()), 0);
    unsetenv("SDL_DISKAUDIODELAY");
    kit::sound_mixer_waits(true);
    SoundHandle h = LoadSoundFile(file.c_str(), 1, -1);
    ASSERT_GE(h, 0);
    Mix_SetPostMix(count_mix, nullptr);
    ASSERT_EQ(StartSound(h, PLAY_LOOP, 1), 0);
    ASSERT_TRUE(mixes_go_on(long(4 * n / 2048)));  // four passes (1024 frames a mix)
    Mix_SetPostMix(nullptr, nullptr);
    KitTestEnd();
    const std::vector<int16_t> got = recorded(raw);
    size_t from = 0, lead = 0;
    while (from < got.size() && got[from] == 0) ++from;
    while (lead < n && want[lead] == 0) ++lead;
    ASSERT_GE(from, lead);
    from -= lead;
    // The decode, looped, until the kit ended it; silence after.
    const size_t recorded_n = std::min(got.size() - from, looped.size());
    size_t heard = 0;
    while (heard < recorded_n && looped[heard] == got[from + heard]) ++heard;
    EXPECT_GE(heard, 3 * n) << "not the decode, looped, from sample " << heard << " (a pass is " << n << ")";
    EXPECT_TRUE(std::all_of(got.begin() + long(from + heard), got.end(), [](int16_t v) { return v == 0; }))
        << "not the decode, looped, from sample " << heard << " (a pass is " << n << ")";
}

// Two plays of one tune, the second started while the first plays: each decodes from its own
// place, so the device records their sum, sample for sample.
TEST(SoundDevice, TwoPlaysOfOneTuneKeepTheirOwnPlaces) {
    sound_test::TempFolder folder;
    ASSERT_TRUE(folder.made());
    const std::string mp3 = lame_tone(44100, true, 4.0, 440, true);  // longer than a ring
    const std::string file = folder.write("twice.mp3", mp3);
    kit::PcmFormat f;
    f.format = AUDIO_S16SYS;
    const kit::DecodedTune whole = kit::decode_tune(std::vector<uint8_t>(mp3.begin(), mp3.end()), f);
    ASSERT_EQ(whole.end, kit::DecodedTune::DECODED);
    const long n = long(whole.pcm.size() / 2);
    const int16_t* want = reinterpret_cast<const int16_t*>(whole.pcm.data());
    const std::string raw = folder.path("twice.raw");
    setenv("SDL_DISKAUDIODELAY", "5", 1);  // 4.6 times real time: the second starts well inside the first
    ASSERT_EQ(KitTestStartOnDiskAudio(raw.c_str()), 0);
    unsetenv("SDL_DISKAUDIODELAY");
    kit::sound_mixer_waits(true);
    SoundHandle h = LoadSoundFile(file.c_str(), 2, -1);
    ASSERT_GE(h, 0);
    Mix_SetPostMix(count_mix, nullptr);
    ASSERT_EQ(StartSound(h, PLAY_BACK, 1), 0);
    ASSERT_TRUE(mixes_go_on(n / 2048 / 3));  // a third of the way in
    ASSERT_EQ(StartSound(h, PLAY_BACK, 1), 0);
    Mix_SetPostMix(nullptr, nullptr);
    EXPECT_EQ(kit::sound_buffer_starts(h), std::vector<long>({0, 0}));
    while (kit::sound_buffer_starts(h) != std::vector<long>({-1, -1})) SDL_Delay(1);
    KitTestEnd();
    const std::vector<int16_t> got = recorded(raw);
    long lead = 0;
    while (lead < n && want[lead] == 0) ++lead;
    long a = 0;
    while (a < long(got.size()) && got[size_t(a)] == 0) ++a;
    a -= lead;
    ASSERT_GE(a, 0);
    // The first alone, until the second adds its first sound.
    long b = a;
    while (b < a + n && b < long(got.size()) && got[size_t(b)] == want[b - a]) ++b;
    b -= lead;
    ASSERT_GT(b, a);
    ASSERT_LT(b, a + n);
    ASSERT_GE(long(got.size()), b + n);
    long wrong = 0, first_wrong = -1;
    for (long i = a; i < b + n; ++i) {
        const long sum = (i < a + n ? want[i - a] : 0) + (i >= b ? want[i - b] : 0);
        if (got[size_t(i)] != int16_t(std::clamp(sum, -32768L, 32767L)) && wrong++ == 0) first_wrong = i;
    }
    EXPECT_EQ(wrong, 0) << "first at sample " << first_wrong << " (the plays began at " << a << " and " << b << ")";
}

}  // namespace
