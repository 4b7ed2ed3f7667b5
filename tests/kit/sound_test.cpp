// Sounds on a headless kit: loading, play buffers, halts, levels and the sound log.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>
#include <dirent.h>
#include <unistd.h>

#include <atomic>

#include "kit.h"
#include "kit_testing.h"

namespace kit {
// Defined in platform/sound.cpp for these tests.
std::vector<long> sound_buffer_starts(SoundHandle h);
std::vector<int> sound_buffer_volumes(SoundHandle h);
bool sound_decoding(SoundHandle h);
bool sound_decode_begun(SoundHandle h);
void sound_worker_allow(long steps);
void sound_worker_wait_held();
size_t sound_chunk_limit(size_t bytes);
}  // namespace kit

namespace {

std::string temp_path(const char* name) {
    // per process: ctest runs the cases of this file in parallel processes
    return testing::TempDir() + "k2-sound-" + std::to_string(getpid()) + "-" + name;
}

void put_le(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// A 16-bit mono tone at 44100 Hz, `samples` long.
std::string wav_bytes(int samples) {
    std::string data;
    for (int i = 0; i < samples; ++i) put_le(data, uint16_t(int16_t(8000 * std::sin(i * 0.05))), 2);
    std::string out = "RIFF";
    put_le(out, uint32_t(36 + data.size()), 4);
    out += "WAVEfmt ";
    put_le(out, 16, 4);
    put_le(out, 1, 2);      // PCM
    put_le(out, 1, 2);      // mono
    put_le(out, 44100, 4);  // rate
    put_le(out, 88200, 4);  // bytes per second
    put_le(out, 2, 2);      // block align
    put_le(out, 16, 2);     // bits
    out += "data";
    put_le(out, uint32_t(data.size()), 4);
    return out + data;
}

// `frames` silent MPEG-1 layer III frames (128 kbit/s, 44100 Hz): 1152 samples each.
std::string mp3_bytes(int frames) {
    std::string frame("\xFF\xFB\x90\x64", 4);
    frame.resize(417, '\0');
    std::string out;
    for (int i = 0; i < frames; ++i) out += frame;
    return out;
}

std::string write_file(const char* name, const std::string& bytes) {
    std::string path = temp_path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void present(int n) {
    for (int i = 0; i < n; ++i) PresentBackBuffer();
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(KitTestStart(), 0);
        // 7350 samples at 44100 Hz: exactly 10 frames.
        tone = write_file("tone.wav", wav_bytes(7350));
    }
    void TearDown() override { KitTestEnd(); }
    std::string tone;
};

TEST_F(SoundTest, GoodFilesLoadAndBrokenOnesGiveMinusOne) {
    EXPECT_GE(LoadSoundFile(tone.c_str(), 3, -1), 0);
    std::string full = wav_bytes(2000);
    const struct {
        const char* name;
        std::string bytes;
    } broken[] = {
        {"cut.wav", full.substr(0, 30)},                   // header cut inside the format chunk
        {"nodata.wav", full.substr(0, 36)},                // no data chunk
        {"text.wav", "this is a text file, not a sound at all"},
        {"empty.wav", ""},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(LoadSoundFile(write_file(b.name, b.bytes).c_str(), 3, -1), -1);
    }
    EXPECT_EQ(LoadSoundFile(temp_path("no-such-file.wav").c_str(), 3, -1), -1);

    // The handles of the failures do nothing and record nothing.
    KitTestClearSounds();
    EXPECT_EQ(StartSound(-1, PLAY_BACK, 1), -1);
    EXPECT_EQ(HaltSound(-1), -1);
    EXPECT_EQ(SetSoundLevel(30, -1), -1);
    EXPECT_EQ(StartSound(57, PLAY_BACK, 1), -1);
    EXPECT_TRUE(KitTestSounds().empty());
}

int open_descriptors() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

// Left to close the file itself, the mixer keeps open a file of 4 to 11 bytes, too short to tell.
TEST_F(SoundTest, RefusedShortFilesAreClosed) {
    const struct {
        const char* name;
        std::string bytes;
    } tiny[] = {
        {"four.wav", "abcd"},
        {"text.wav", "no sound"},
        {"frame.mp3", std::string("\xFF\xFB\x90\x64\0\0\0\0\0\0\0", 11)},
    };
    int before = open_descriptors();
    for (const auto& t : tiny) {
        SCOPED_TRACE(t.name);
        std::string path = write_file(t.name, t.bytes);
        for (int i = 0; i < 20; ++i) ASSERT_EQ(LoadSoundFile(path.c_str(), 1, -1), -1);
    }
    EXPECT_EQ(open_descriptors(), before);
    EXPECT_GE(LoadSoundFile(tone.c_str(), 1, -1), 0);
}

TEST_F(SoundTest, Mp3DecodesAtLoad) {
    // 40 frames: 46080 samples, 63 frames long.
    std::string mp3 = mp3_bytes(40);
    SoundHandle tune = LoadSoundFile(write_file("silent.mp3", mp3).c_str(), 3, -1);
    ASSERT_GE(tune, 0);
    StartSound(tune, PLAY_BACK, 1);
    present(62);
    EXPECT_EQ(kit::sound_buffer_starts(tune)[0], 0);
    present(1);
    EXPECT_EQ(kit::sound_buffer_starts(tune)[0], -1);
    EXPECT_EQ(LoadSoundFile(write_file("cut.mp3", mp3.substr(0, 3)).c_str(), 3, -1), -1);
}

// The worker is held between its steps (taking a decode, each block of one), so what is still
// decoding is known, not raced.
TEST_F(SoundTest, ATuneStillDecodingBehavesAsIfItHadLoaded) {
    kit::sound_worker_allow(1);  // takes the long tune and holds before its first block
    SoundHandle slow = LoadSoundFile(write_file("slow.mp3", mp3_bytes(4000)).c_str(), 1, -1);
    std::string file = write_file("tune.mp3", mp3_bytes(40));  // 63 frames long
    SoundHandle tune = LoadSoundFile(file.c_str(), 3, -1);
    ASSERT_GE(slow, 0);
    ASSERT_GE(tune, 0);
    kit::sound_worker_wait_held();
    ASSERT_TRUE(kit::sound_decode_begun(slow));
    ASSERT_FALSE(kit::sound_decode_begun(tune));
    KitTestClearSounds();
    using V = std::vector<long>;
    SetSoundLevel(30, tune);
    EXPECT_EQ(kit::sound_buffer_volumes(tune), std::vector<int>(3, 44));
    EXPECT_EQ(StartSound(tune, PLAY_LOOP, 1), 0);  // present 0; a silent loop needs no decoded sound
    EXPECT_TRUE(kit::sound_decoding(tune));
    EXPECT_EQ(kit::sound_buffer_starts(tune), V({0, -1, -1}));
    present(1);
    // Present 1: needs its length. The worker is held inside the other tune, so the start
    // decodes its own tune itself rather than wait behind it.
    EXPECT_EQ(StartSound(tune, PLAY_BACK, 1), 0);
    EXPECT_FALSE(kit::sound_decoding(tune));
    EXPECT_TRUE(kit::sound_decoding(slow));
    EXPECT_EQ(kit::sound_buffer_starts(tune), V({0, 1, -1}));
    present(62);  // present 63: still sounding
    EXPECT_EQ(kit::sound_buffer_starts(tune), V({0, 1, -1}));
    present(1);
    EXPECT_EQ(kit::sound_buffer_starts(tune), V({0, -1, -1}));
    EXPECT_EQ(HaltSound(tune), 0);
    EXPECT_EQ(kit::sound_buffer_starts(tune), V({-1, -1, -1}));
    EXPECT_EQ(kit::sound_buffer_volumes(tune), std::vector<int>(3, 44));

    // Let go, the worker finishes the long tune; a start then waits for it: 4000 frames of
    // 1152 samples are 6270 presents.
    kit::sound_worker_allow(-1);
    EXPECT_EQ(StartSound(slow, PLAY_BACK, 1), 0);
    EXPECT_FALSE(kit::sound_decoding(slow));
    present(6269);
    EXPECT_EQ(kit::sound_buffer_starts(slow), V({64}));
    present(1);
    EXPECT_EQ(kit::sound_buffer_starts(slow), V({-1}));

    std::vector<KitSoundEvent> ev = KitTestSounds();
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_TRUE(ev[0].start && ev[0].present == 0 && ev[0].play_type == PLAY_LOOP && ev[0].file == file);
    EXPECT_TRUE(ev[1].start && ev[1].present == 1 && ev[1].play_type == PLAY_BACK);
    EXPECT_TRUE(!ev[2].start && ev[2].present == 64);
    EXPECT_TRUE(ev[3].start && ev[3].present == 64);
}

TEST_F(SoundTest, ADamagedTuneIsRefusedAtLoadAndACutOneIsShorter) {
    std::string garbage("\xFF\xFB\x90\x64", 4);  // a frame header, then noise
    uint32_t x = 12345;
    for (int i = 0; i < 4092; ++i) garbage += char((x = x * 1103515245u + 12345u) >> 24);
    std::string tagged = "ID3" + garbage.substr(4, 2000);
    const struct {
        const char* name;
        std::string bytes;
        long frames;  // -1: refused
    } cases[] = {
        {"garbage.mp3", garbage, -1},
        {"tagged.mp3", tagged, -1},
        {"stub.mp3", mp3_bytes(1).substr(0, 3), -1},
        {"cut.mp3", mp3_bytes(40).substr(0, 417 * 10 + 200), 16},  // 10 whole frames: 11520 samples
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KitTestClearSounds();
        SoundHandle h = LoadSoundFile(write_file(c.name, c.bytes).c_str(), 1, -1);
        if (c.frames < 0) {
            EXPECT_EQ(h, -1);
            EXPECT_EQ(StartSound(h, PLAY_LOOP, 1), -1);
            EXPECT_TRUE(KitTestSounds().empty());
            continue;
        }
        ASSERT_GE(h, 0);
        const long at = KitTestPresentCount();
        StartSound(h, PLAY_BACK, 1);
        present(int(c.frames) - 1);
        EXPECT_EQ(kit::sound_buffer_starts(h), std::vector<long>({at}));
        present(1);
        EXPECT_EQ(kit::sound_buffer_starts(h), std::vector<long>({-1}));
    }
}

// The mixer keeps a channel's remaining bytes in an int: a longer chunk would load and play
// nothing. A test lowers the limit from INT_MAX to the edge of a short tune.
TEST_F(SoundTest, AChunkLongerThanTheMixerCanPlayIsRefused) {
    const std::string file = write_file("limit.mp3", mp3_bytes(40));  // 46080 stereo frames
    const size_t bytes = 46080 * 4;
    const struct {
        size_t limit;
        bool loads;
    } cases[] = {{bytes, true}, {bytes - 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        const size_t before = kit::sound_chunk_limit(c.limit);
        EXPECT_EQ(before, size_t(INT_MAX));
        testing::internal::CaptureStderr();
        SoundHandle h = LoadSoundFile(file.c_str(), 1, -1);
        const int started = StartSound(h, PLAY_BACK, 1);
        const std::string log = testing::internal::GetCapturedStderr();
        kit::sound_chunk_limit(before);
        ASSERT_GE(h, 0);  // it opened; its length is known once decoded
        EXPECT_EQ(started, c.loads ? 0 : -1);
        EXPECT_EQ(log.find("sound " + file + " did not load: longer than the mixer can play") != std::string::npos,
                  !c.loads)
            << log;
    }
}

TEST_F(SoundTest, EndLibraryWhileTunesDecodeThenLoadAgain) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        kit::sound_worker_allow(2);  // the first tune's first block, then held
        SoundHandle running = LoadSoundFile(write_file("slow.mp3", mp3_bytes(4000)).c_str(), 3, -1);
        SoundHandle queued = LoadSoundFile(write_file("tune.mp3", mp3_bytes(40)).c_str(), 3, -1);
        kit::sound_worker_wait_held();
        ASSERT_TRUE(kit::sound_decode_begun(running) && kit::sound_decoding(running));
        ASSERT_FALSE(kit::sound_decode_begun(queued));
        StartSound(queued, PLAY_LOOP, 1);
        ASSERT_EQ(KitTestStart(), 0);  // ends the kit with one decode under way and one queued
    }
    SoundHandle tune = LoadSoundFile(write_file("tune.mp3", mp3_bytes(40)).c_str(), 3, -1);
    ASSERT_GE(tune, 0);
    EXPECT_EQ(StartSound(tune, PLAY_BACK, 1), 0);
    EXPECT_EQ(kit::sound_buffer_starts(tune), std::vector<long>({0, -1, -1}));
}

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

// SDL's disk driver mixes in real time into a file. The worker is held in the middle of a long
// tune's decode: had the decode the audio device's lock (the mixer's own decode keeps it for a
// whole tune), no mix could come until it ended.
TEST(SoundDevice, TheDeviceMixesOnWhileATuneDecodes) {
    std::string raw = temp_path("device.raw");
    ASSERT_EQ(KitTestStartOnDiskAudio(raw.c_str()), 0);
    ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
    Mix_SetPostMix(count_mix, nullptr);

    SoundHandle tone = LoadSoundFile(write_file("device-tone.wav", wav_bytes(7350)).c_str(), 1, -1);
    ASSERT_EQ(StartSound(tone, PLAY_LOOP, 1), 0);
    kit::sound_worker_allow(3);  // takes the tune, decodes two blocks of it and holds
    SoundHandle tune = LoadSoundFile(write_file("device-long.mp3", mp3_bytes(4000)).c_str(), 1, -1);
    ASSERT_GE(tune, 0);
    kit::sound_worker_wait_held();
    ASSERT_TRUE(kit::sound_decode_begun(tune) && kit::sound_decoding(tune));
    EXPECT_TRUE(mixes_go_on(3));
    EXPECT_EQ(kit::sound_buffer_starts(tone), std::vector<long>({0}));

    // Let go, the tune plays once decoded, and the device still mixes.
    kit::sound_worker_allow(-1);
    EXPECT_EQ(StartSound(tune, PLAY_BACK, 1), 0);
    EXPECT_FALSE(kit::sound_decoding(tune));
    EXPECT_EQ(kit::sound_buffer_starts(tune), std::vector<long>({0}));
    EXPECT_TRUE(mixes_go_on(2));
    Mix_SetPostMix(nullptr, nullptr);
    KitTestEnd();
    std::remove(raw.c_str());
}

TEST_F(SoundTest, AStartTakesAFreeBufferElseRestartsTheOldest) {
    SoundHandle s = LoadSoundFile(tone.c_str(), 3, -1);
    ASSERT_GE(s, 0);
    using V = std::vector<long>;
    EXPECT_EQ(kit::sound_buffer_starts(s), V({-1, -1, -1}));
    StartSound(s, PLAY_LOOP, 1);  // present 0
    present(1);
    StartSound(s, PLAY_BACK, 1);  // present 1
    present(1);
    StartSound(s, PLAY_LOOP, 1);  // present 2
    EXPECT_EQ(kit::sound_buffer_starts(s), V({0, 1, 2}));
    present(1);
    StartSound(s, PLAY_LOOP, 1);  // present 3: all busy, the oldest goes
    EXPECT_EQ(kit::sound_buffer_starts(s), V({3, 1, 2}));
    StartSound(s, PLAY_LOOP, 1);  // and again: now the second is the oldest
    EXPECT_EQ(kit::sound_buffer_starts(s), V({3, 3, 2}));
    present(1);
    StartSound(s, PLAY_BACK, 1);  // present 4, ten frames long
    EXPECT_EQ(kit::sound_buffer_starts(s), V({3, 3, 4}));
    present(9);  // present 13: still sounding
    EXPECT_EQ(kit::sound_buffer_starts(s), V({3, 3, 4}));
    present(1);  // present 14: ended
    EXPECT_EQ(kit::sound_buffer_starts(s), V({3, 3, -1}));
    StartSound(s, PLAY_BACK, 1);  // the free buffer, not the oldest
    EXPECT_EQ(kit::sound_buffer_starts(s), V({3, 3, 14}));

    SoundHandle single = LoadSoundFile(tone.c_str(), 1, -1);
    StartSound(single, PLAY_BACK, 1);
    present(5);
    StartSound(single, PLAY_BACK, 1);  // restarts from the beginning
    EXPECT_EQ(kit::sound_buffer_starts(single), V({19}));
}

TEST_F(SoundTest, HaltStopsEveryBufferAndIsCheapWhenStopped) {
    SoundHandle music = LoadSoundFile(tone.c_str(), 3, -1);
    SoundHandle other = LoadSoundFile(tone.c_str(), 3, -1);
    StartSound(music, PLAY_LOOP, 1);
    StartSound(music, PLAY_BACK, 1);
    StartSound(other, PLAY_LOOP, 1);
    HaltSound(music);
    EXPECT_EQ(kit::sound_buffer_starts(music), std::vector<long>({-1, -1, -1}));
    EXPECT_EQ(kit::sound_buffer_starts(other), std::vector<long>({0, -1, -1}));
    for (int i = 0; i < 261; ++i) {  // a battle ending halts its music every frame
        HaltSound(music);
        present(1);
    }
    EXPECT_EQ(kit::sound_buffer_starts(other), std::vector<long>({0, -1, -1}));
    StartSound(music, PLAY_LOOP, 1);
    EXPECT_EQ(kit::sound_buffer_starts(music)[0], 261);
}

TEST_F(SoundTest, LevelIsTheSquareRootOfItsShareOnEveryBuffer) {
    SoundHandle s = LoadSoundFile(tone.c_str(), 3, -1);
    EXPECT_EQ(kit::sound_buffer_volumes(s), std::vector<int>(3, 128));
    const struct {
        int level, volume;
    } cases[] = {{255, 128}, {0, 0}, {4, 16}, {6, 20}, {30, 44}, {64, 64}, {300, 128}, {-5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        SetSoundLevel(c.level, s);
        EXPECT_EQ(kit::sound_buffer_volumes(s), std::vector<int>(3, c.volume));
    }
    SetSoundLevel(30, s);
    StartSound(s, PLAY_BACK, 1);
    StartSound(s, PLAY_BACK, 1);
    EXPECT_EQ(kit::sound_buffer_volumes(s), std::vector<int>(3, 44));
}

TEST_F(SoundTest, StartsAndHaltsAreRecordedAndEndLibraryFreesTheSounds) {
    SoundHandle s = LoadSoundFile(tone.c_str(), 3, -1);
    KitTestClearSounds();
    present(2);
    StartSound(s, PLAY_BACK, 1);
    StartSound(s, PLAY_LOOP, 1);
    present(1);
    HaltSound(s);
    std::vector<KitSoundEvent> ev = KitTestSounds();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].present, 2);
    EXPECT_TRUE(ev[0].start);
    EXPECT_EQ(ev[0].file, tone);
    EXPECT_EQ(ev[0].play_type, PLAY_BACK);
    EXPECT_EQ(ev[0].restart, 1);
    EXPECT_EQ(ev[1].play_type, PLAY_LOOP);
    EXPECT_EQ(ev[2].present, 3);
    EXPECT_FALSE(ev[2].start);

    ASSERT_EQ(KitTestStart(), 0);  // ends the running kit first
    EXPECT_EQ(StartSound(s, PLAY_BACK, 1), -1);
    EXPECT_TRUE(KitTestSounds().empty());
}

TEST(SoundLog, HeadlessRunWritesALinePerStartAndHalt) {
    KitTestEnd();
    std::string tone = write_file("log-tone.wav", wav_bytes(4410));
    std::string log = temp_path("sound.log");
    std::remove(log.c_str());
    setenv("KIT_HEADLESS", "1", 1);
    setenv("KIT_SOUND_LOG", log.c_str(), 1);
    ChangeWindowMode(1);
    SetWindowTitle("k2 sound log test");
    ASSERT_EQ(StartLibrary(), 0);
    unsetenv("KIT_SOUND_LOG");
    SoundHandle s = LoadSoundFile(tone.c_str(), 3, -1);
    ASSERT_GE(s, 0);
    SetSoundLevel(30, s);
    StartSound(s, PLAY_LOOP, 1);
    PresentBackBuffer();
    PresentBackBuffer();
    StartSound(s, PLAY_BACK, 1);
    HaltSound(s);
    StartSound(-1, PLAY_BACK, 1);
    EndLibrary();
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "0 start " + tone + " 2 1\n2 start " + tone + " 1 1\n2 halt " + tone + "\n");
}

}  // namespace
