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

#include "kit.h"
#include "kit_internal.h"
#include "kit_testing.h"
#include "sound_internal.h"
#include "kit/sound_test_util.h"

namespace {

using sound_test::silent_mp3;
using sound_test::wav_bytes;

// Each call is one present, the clock that buffer starts and the sound log are stamped with. The
// tone's comment in SetUp implies 735 samples a present at 44100 Hz (7350 / 10), and the lengths
// traced below use that figure.
void present(int n) {
    for (int i = 0; i < n; ++i) PresentBackBuffer();
}

// Each test gets a running headless kit, a folder of its own, and a tone exactly 10 presents long,
// which the length and restart traces below count on.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, but TearDown still runs and ends the kit.
        ASSERT_TRUE(folder.made());
        ASSERT_EQ(KitTestStart(), 0);
        // 7350 samples at 44100 Hz: exactly 10 frames.
        tone = write_file("tone.wav", wav_bytes(7350));
    }
    void TearDown() override { KitTestEnd(); }
    std::string write_file(const std::string& name, const std::string& bytes) { return folder.write(name, bytes); }
    std::string temp_path(const std::string& name) { return folder.path(name); }

    // Declared before tone, so it is destroyed after it; its destructor removes every file the
    // test wrote.
    sound_test::TempFolder folder;
    std::string tone;
};

// Whatever the kind of file, a refused one returns -1 and writes one stderr line that begins "kit:
// sound PATH did not load: ".
TEST_F(SoundTest, GoodFilesLoadAndBrokenOnesGiveMinusOne) {
    EXPECT_GE(LoadSoundFile(tone.c_str(), 3, -1), 0);
    std::string full = wav_bytes(2000);
    std::string noise;
    uint32_t x = 7;
    // A fixed linear congruential step seeded with 7, keeping the top byte of each value, so the
    // 4000 noise bytes are the same on every run.
    for (int i = 0; i < 4000; ++i) noise += char((x = x * 1103515245u + 12345u) >> 24);
    // A start that names Ogg and Vorbis, then noise, so the file is taken for Ogg Vorbis and its
    // failure is reported in the kit's words, as the table's last entry expects.
    const std::string vorbis_head = std::string("OggS", 4) + std::string(24, '\0') + "\x01vorbis";
    const struct {
        const char* name;
        std::string bytes;
        // nullptr: only the line's prefix is checked, since the reason after it is not fixed for
        // these files.
        const char* why;  // the kit's words, where the file is one of the kit's kinds
    } broken[] = {
        {"cut.wav", full.substr(0, 30), nullptr},  // header cut inside the format chunk
        {"nodata.wav", full.substr(0, 36), nullptr},  // no data chunk
        {"text.wav", "this is a text file, not a sound at all", nullptr},
        {"empty.wav", "", "the file is empty"},
        {"noise.flac", "fLaC" + noise, "a damaged FLAC stream"},
        {"noise.ogg", vorbis_head + noise, "not an Ogg Vorbis stream that can be read"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        // Capture starts before the file is written, so anything written to stderr while loading
        // falls inside the captured text.
        testing::internal::CaptureStderr();
        const std::string file = write_file(b.name, b.bytes);
        EXPECT_EQ(LoadSoundFile(file.c_str(), 3, -1), -1);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("kit: sound " + file + " did not load: "), std::string::npos) << log;
        // Said in the kit's words, not the mixer's nor a decoder's.
        if (b.why) {
            EXPECT_EQ(log, "kit: sound " + file + " did not load: " + b.why + "\n");
        }
    }
    // A path with no file behind it is refused too; its stderr is neither captured nor checked.
    EXPECT_EQ(LoadSoundFile(temp_path("no-such-file.wav").c_str(), 3, -1), -1);
    // An empty MP3 gets the same words as the empty WAV above.
    const std::string empty_mp3 = write_file("empty.mp3", "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadSoundFile(empty_mp3.c_str(), 3, -1), -1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "kit: sound " + empty_mp3 + " did not load: the file is empty\n");

    // The handles of the failures do nothing and record nothing.
    KitTestClearSounds();
    // -1 is what each failed load returned, and 57 has no sound behind it; every call on either
    // must return -1 and log nothing.
    EXPECT_EQ(StartSound(-1, PLAY_BACK, 1), -1);
    EXPECT_EQ(HaltSound(-1), -1);
    EXPECT_EQ(SetSoundLevel(30, -1), -1);
    EXPECT_EQ(StartSound(57, PLAY_BACK, 1), -1);
    EXPECT_TRUE(KitTestSounds().empty());
}

// Counts the entries of /proc/self/fd, and 0 when it cannot be opened. The count includes "." and
// ".." and the descriptor opendir itself holds, so only the difference between two counts means
// anything.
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
    // Counted before the loop; write_file's stream is closed again once each write ends.
    int before = open_descriptors();
    for (const auto& t : tiny) {
        SCOPED_TRACE(t.name);
        std::string path = write_file(t.name, t.bytes);
        // Twenty refusals of each file: one descriptor left open per refusal would show as 60
        // extra at the count below.
        for (int i = 0; i < 20; ++i) ASSERT_EQ(LoadSoundFile(path.c_str(), 1, -1), -1);
    }
    EXPECT_EQ(open_descriptors(), before);
    // After all the refusals, a good file still loads.
    EXPECT_GE(LoadSoundFile(tone.c_str(), 1, -1), 0);
}

TEST_F(SoundTest, AnMp3StartedHeadlessIsBusyForItsLength) {
    // 40 frames: 46080 samples, 63 frames long.
    std::string mp3 = silent_mp3(40);
    SoundHandle tune = LoadSoundFile(write_file("silent.mp3", mp3).c_str(), 3, -1);
    ASSERT_GE(tune, 0);
    StartSound(tune, PLAY_BACK, 1);
    present(62);
    // sound_buffer_starts gives the present at which each buffer started, or -1 for a free one.
    // After 62 presents, 62 × 735 = 45570 samples have played, fewer than 46080, so the buffer is
    // still busy.
    EXPECT_EQ(kit::sound_buffer_starts(tune)[0], 0);
    present(1);
    // The 63rd present brings the count to 46305 ≥ 46080, so the buffer is free.
    EXPECT_EQ(kit::sound_buffer_starts(tune)[0], -1);
    // Only three bytes of a frame header: too short to play, so refused.
    EXPECT_EQ(LoadSoundFile(write_file("cut.mp3", mp3.substr(0, 3)).c_str(), 3, -1), -1);
}

TEST_F(SoundTest, ADamagedTuneIsRefusedAtLoadAndACutOneIsShorter) {
    std::string garbage("\xFF\xFB\x90\x64", 4);  // a frame header, then noise
    uint32_t x = 12345;
    // Another 4092 bytes, making 4096 in all.
    for (int i = 0; i < 4092; ++i) garbage += char((x = x * 1103515245u + 12345u) >> 24);
    // The three letters an ID3 tag starts with, then 2000 bytes of the noise.
    std::string tagged = "ID3" + garbage.substr(4, 2000);
    const struct {
        const char* name;
        std::string bytes;
        // How many presents a play lasts before its buffer is free.
        long frames;  // -1: refused
    } cases[] = {
        {"garbage.mp3", garbage, -1},
        {"tagged.mp3", tagged, -1},
        {"stub.mp3", silent_mp3(1).substr(0, 3), -1},
        {"cut.mp3", silent_mp3(40).substr(0, 417 * 10 + 200), 16},  // 10 whole frames: 11520 samples
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so a refused case's empty-log check sees only its own calls.
        KitTestClearSounds();
        SoundHandle h = LoadSoundFile(write_file(c.name, c.bytes).c_str(), 1, -1);
        if (c.frames < 0) {
            EXPECT_EQ(h, -1);
            // A refused handle is refused for a loop just as for a single play.
            EXPECT_EQ(StartSound(h, PLAY_LOOP, 1), -1);
            EXPECT_TRUE(KitTestSounds().empty());
            continue;
        }
        ASSERT_GE(h, 0);
        // Read before the start, so it is the present the buffer's start should be stamped with.
        const long at = KitTestPresentCount();
        StartSound(h, PLAY_BACK, 1);
        // For the cut tune, 15 presents play 11025 samples, fewer than 11520, so it still sounds;
        // the next present reaches 11760 and frees it.
        present(int(c.frames) - 1);
        EXPECT_EQ(kit::sound_buffer_starts(h), std::vector<long>({at}));
        present(1);
        EXPECT_EQ(kit::sound_buffer_starts(h), std::vector<long>({-1}));
    }
}

// The mixer keeps a channel's remaining bytes in an int: a whole decode longer than that would
// play nothing and is refused. A tune streams, and plays whatever its length. A test lowers the
// limit from INT_MAX to the edge of a short tune.
TEST_F(SoundTest, OnlyAWholeDecodeIsBoundByWhatTheMixerCanPlay) {
    const std::string mp3 = silent_mp3(40);  // 46080 stereo frames
    const std::string file = write_file("limit.mp3", mp3);
    // 16-bit stereo takes 4 bytes a frame, so 184320 bytes is the whole decode exactly. The first
    // case allows exactly that; the second, 4 bytes (one frame) short, must refuse it.
    const size_t bytes = 46080 * 4;
    kit::PcmFormat f;
    f.format = AUDIO_S16SYS;
    const struct {
        size_t limit;
        bool whole;
    } cases[] = {{bytes, true}, {bytes - 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        // Sets the limit and returns the one before. Seeing INT_MAX in the second case shows the
        // first case put it back.
        const size_t before = kit::sound_chunk_limit(c.limit);
        EXPECT_EQ(before, size_t(INT_MAX));
        // Decoded directly, to see the verdict on a whole decode, which LoadSoundFile does not
        // report.
        const kit::DecodedTune d = kit::decode_tune(std::vector<uint8_t>(mp3.begin(), mp3.end()), f);
        testing::internal::CaptureStderr();
        SoundHandle h = LoadSoundFile(file.c_str(), 1, -1);
        // Even when a whole decode is refused, loading and starting succeed and print nothing,
        // because a tune streams.
        const int started = StartSound(h, PLAY_BACK, 1);
        const std::string log = testing::internal::GetCapturedStderr();
        // Restored before any assertion, because the ASSERT_GE below would otherwise leave the
        // limit lowered for later cases and tests.
        kit::sound_chunk_limit(before);
        EXPECT_EQ(d.end, c.whole ? kit::DecodedTune::DECODED : kit::DecodedTune::REFUSED);
        if (!c.whole) {
            EXPECT_EQ(d.reason, "longer than the mixer can play");
        }
        ASSERT_GE(h, 0);
        EXPECT_EQ(started, 0);
        EXPECT_EQ(log, "");
        present(62);
        // Both cases play the full 63 presents, so the start is 62 presents back.
        EXPECT_EQ(kit::sound_buffer_starts(h), std::vector<long>({KitTestPresentCount() - 62}));
        present(1);
        EXPECT_EQ(kit::sound_buffer_starts(h), std::vector<long>({-1}));
    }
}

TEST_F(SoundTest, AStartTakesAFreeBufferElseRestartsTheOldest) {
    SoundHandle s = LoadSoundFile(tone.c_str(), 3, -1);
    ASSERT_GE(s, 0);
    using V = std::vector<long>;
    // A fresh load has all three buffers free.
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
    // Both starts at present 3: the buffer from present 1 was now the oldest, so it goes.
    StartSound(s, PLAY_LOOP, 1);  // and again: now the second is the oldest
    EXPECT_EQ(kit::sound_buffer_starts(s), V({3, 3, 2}));
    present(1);
    // No buffer is free, so the oldest, from present 2, is the one restarted.
    StartSound(s, PLAY_BACK, 1);  // present 4, ten frames long
    EXPECT_EQ(kit::sound_buffer_starts(s), V({3, 3, 4}));
    // 9 × 735 = 6615 of the 7350 samples have played. The loops from present 3 never end.
    present(9);  // present 13: still sounding
    EXPECT_EQ(kit::sound_buffer_starts(s), V({3, 3, 4}));
    // The tenth present reaches exactly 7350 samples, and that frees the buffer.
    present(1);  // present 14: ended
    EXPECT_EQ(kit::sound_buffer_starts(s), V({3, 3, -1}));
    StartSound(s, PLAY_BACK, 1);  // the free buffer, not the oldest
    EXPECT_EQ(kit::sound_buffer_starts(s), V({3, 3, 14}));

    // With one buffer, a second start always reuses it. Fourteen presents so far, plus five more,
    // stamps it 19.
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
    // Halts both of music's buffers in one call, and leaves other's loop alone.
    HaltSound(music);
    EXPECT_EQ(kit::sound_buffer_starts(music), std::vector<long>({-1, -1, -1}));
    EXPECT_EQ(kit::sound_buffer_starts(other), std::vector<long>({0, -1, -1}));
    for (int i = 0; i < 261; ++i) {  // a battle ending halts its music every frame
        HaltSound(music);
        present(1);
    }
    EXPECT_EQ(kit::sound_buffer_starts(other), std::vector<long>({0, -1, -1}));
    StartSound(music, PLAY_LOOP, 1);
    // 261 presents have passed since the kit started, so the new start is stamped 261.
    EXPECT_EQ(kit::sound_buffer_starts(music)[0], 261);
}

// Volume is about 128 × sqrt(level / 255), rounded and held to 0..128. For example, level 30 gives
// 128 × 0.343 = 43.9, so 44; level 6 gives 19.6, so 20; 300 and -5 clamp to 128 and 0.
TEST_F(SoundTest, LevelIsTheSquareRootOfItsShareOnEveryBuffer) {
    SoundHandle s = LoadSoundFile(tone.c_str(), 3, -1);
    // A fresh load sounds at full volume, 128, on every buffer.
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
    // Starting buffers does not reset a level already set.
    EXPECT_EQ(kit::sound_buffer_volumes(s), std::vector<int>(3, 44));
}

TEST_F(SoundTest, StartsAndHaltsAreRecordedAndEndLibraryFreesTheSounds) {
    SoundHandle s = LoadSoundFile(tone.c_str(), 3, -1);
    // Cleared after the load, so the three events counted are the starts and the halt below.
    KitTestClearSounds();
    present(2);
    StartSound(s, PLAY_BACK, 1);
    StartSound(s, PLAY_LOOP, 1);
    present(1);
    HaltSound(s);
    std::vector<KitSoundEvent> ev = KitTestSounds();
    // Two starts at present 2, then one halt at present 3. The halt is a single event although two
    // buffers were sounding.
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].present, 2);
    EXPECT_TRUE(ev[0].start);
    EXPECT_EQ(ev[0].file, tone);
    EXPECT_EQ(ev[0].play_type, PLAY_BACK);
    EXPECT_EQ(ev[0].restart, 1);
    EXPECT_EQ(ev[1].play_type, PLAY_LOOP);
    EXPECT_EQ(ev[2].present, 3);
    EXPECT_FALSE(ev[2].start);

    // The handle from the kit that ended is refused by the new one, and the new log starts empty.
    ASSERT_EQ(KitTestStart(), 0);  // ends the running kit first
    EXPECT_EQ(StartSound(s, PLAY_BACK, 1), -1);
    EXPECT_TRUE(KitTestSounds().empty());
}

TEST(SoundLog, HeadlessRunWritesALinePerStartAndHalt) {
    // Ends any kit left running, because StartLibrary below starts one of its own.
    KitTestEnd();
    sound_test::TempFolder folder;
    ASSERT_TRUE(folder.made());
    std::string tone = folder.write("log-tone.wav", wav_bytes(4410));
    std::string log = folder.path("sound.log");
    setenv("KIT_HEADLESS", "1", 1);
    // The log path is read when the library starts: it is unset right after StartLibrary, yet the
    // log below is still written.
    setenv("KIT_SOUND_LOG", log.c_str(), 1);
    ChangeWindowMode(1);
    SetWindowTitle("k2 sound log test");
    ASSERT_EQ(StartLibrary(), 0);
    unsetenv("KIT_SOUND_LOG");
    SoundHandle s = LoadSoundFile(tone.c_str(), 3, -1);
    ASSERT_GE(s, 0);
    // Levels write no line to the log.
    SetSoundLevel(30, s);
    StartSound(s, PLAY_LOOP, 1);
    PresentBackBuffer();
    PresentBackBuffer();
    StartSound(s, PLAY_BACK, 1);
    HaltSound(s);
    // A refused start writes no line either.
    StartSound(-1, PLAY_BACK, 1);
    EndLibrary();
    // Read after EndLibrary, once the kit is done with the file.
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // A start line is "PRESENT start FILE PLAY_TYPE RESTART", where the loop shows as 2 and the
    // plain play as 1; a halt line is "PRESENT halt FILE".
    EXPECT_EQ(text.str(), "0 start " + tone + " 2 1\n2 start " + tone + " 1 1\n2 halt " + tone + "\n");
}

// On a machine with no sound card ALSA prints its own lines at every start; the kit's one line
// says the game runs silent. Where a card answers, ALSA says nothing either way.
TEST(SoundStart, NoSoundCardGivesOnlyTheKitsLine) {
    KitTestEnd();
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    testing::internal::CaptureStderr();
    // Starting up is expected to succeed even when no card answers, since the kit then runs
    // silent.
    ASSERT_TRUE(kit::sound_start_up(false));
    kit::sound_shut_down();
    const std::string err = testing::internal::GetCapturedStderr();
    unsetenv("SDL_AUDIODRIVER");
    // foreign_lines drops each line that begins "kit: ", so any ALSA text left over fails the test
    // and is printed.
    EXPECT_EQ(sound_test::foreign_lines(err), "") << err;
}

}  // namespace
