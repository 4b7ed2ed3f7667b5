// The worker: tunes decoded in load order off the main thread, held by the tests between its
// steps (taking a tune, each frame of one) so that what is still decoding is known, not raced.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "kit.h"
#include "kit_testing.h"
#include "sound_internal.h"
#include "kit/sound_test_util.h"

namespace {

using sound_test::silent_mp3;
using sound_test::wav_bytes;

void present(int n) {
    for (int i = 0; i < n; ++i) PresentBackBuffer();
}

class SoundWorker : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.made());
        ASSERT_EQ(KitTestStart(), 0);
    }
    void TearDown() override {
        kit::sound_worker_allow(-1);
        KitTestEnd();
    }
    std::string write_file(const std::string& name, const std::string& bytes) { return folder.write(name, bytes); }

    sound_test::TempFolder folder;
};

TEST_F(SoundWorker, ATuneStillDecodingBehavesAsIfItHadLoaded) {
    kit::sound_worker_allow(1);  // takes the long tune and holds before its first block
    SoundHandle slow = LoadSoundFile(write_file("slow.mp3", silent_mp3(4000)).c_str(), 1, -1);
    std::string file = write_file("tune.mp3", silent_mp3(40));  // 63 frames long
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
    // Present 0: the worker is held inside the other tune, so the start decodes its own tune
    // itself rather than wait behind it.
    EXPECT_EQ(StartSound(tune, PLAY_LOOP, 1), 0);
    EXPECT_FALSE(kit::sound_decoding(tune));
    EXPECT_TRUE(kit::sound_decoding(slow));
    EXPECT_EQ(kit::sound_buffer_starts(tune), V({0, -1, -1}));
    present(1);
    EXPECT_EQ(StartSound(tune, PLAY_BACK, 1), 0);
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

TEST_F(SoundWorker, EndLibraryWhileTunesDecodeThenLoadAgain) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        kit::sound_worker_allow(2);  // the first tune's first block, then held
        SoundHandle running = LoadSoundFile(write_file("slow.mp3", silent_mp3(4000)).c_str(), 3, -1);
        SoundHandle queued = LoadSoundFile(write_file("tune.mp3", silent_mp3(40)).c_str(), 3, -1);
        kit::sound_worker_wait_held();
        ASSERT_TRUE(kit::sound_decode_begun(running) && kit::sound_decoding(running));
        ASSERT_FALSE(kit::sound_decode_begun(queued));
        StartSound(queued, PLAY_LOOP, 1);
        ASSERT_EQ(KitTestStart(), 0);  // ends the kit with one decode under way and one queued
    }
    SoundHandle tune = LoadSoundFile(write_file("tune.mp3", silent_mp3(40)).c_str(), 3, -1);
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
    sound_test::TempFolder folder;
    ASSERT_TRUE(folder.made());
    std::string raw = folder.path("device.raw");
    ASSERT_EQ(KitTestStartOnDiskAudio(raw.c_str()), 0);
    ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
    Mix_SetPostMix(count_mix, nullptr);

    SoundHandle tone = LoadSoundFile(folder.write("device-tone.wav", wav_bytes(7350)).c_str(), 1, -1);
    ASSERT_EQ(StartSound(tone, PLAY_LOOP, 1), 0);
    kit::sound_worker_allow(3);  // takes the tune, decodes two blocks of it and holds
    SoundHandle tune = LoadSoundFile(folder.write("device-long.mp3", silent_mp3(4000)).c_str(), 1, -1);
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
}

// A tune whose decode fails after its load (here: longer than the mixer may play). Whether the
// worker has not taken it yet, or has long finished it, every call gives the same: the start is
// refused and not logged, a level and a halt stand on the loaded handle.
TEST_F(SoundWorker, TheSameStartsGiveTheSameWhateverTheWorkersSpeed) {
    const std::string slow = write_file("slow.mp3", silent_mp3(4000));
    const std::string tune = write_file("tune.mp3", silent_mp3(40));  // 46080 stereo frames
    std::string logs[2];
    for (int done = 0; done < 2; ++done) {
        SCOPED_TRACE(done ? "decoded by the worker" : "not taken by the worker yet");
        ASSERT_EQ(KitTestStart(), 0);
        const size_t limit = kit::sound_chunk_limit(46080 * 4 - 4);
        kit::sound_worker_allow(done ? -1 : 1);  // held: takes the long tune and holds before its first frame
        SoundHandle busy = LoadSoundFile(slow.c_str(), 1, -1);
        SoundHandle h = LoadSoundFile(tune.c_str(), 1, -1);
        ASSERT_GE(busy, 0);
        ASSERT_GE(h, 0);
        if (done)
            kit::sound_wait_decoded(h);
        else
            kit::sound_worker_wait_held();
        ASSERT_EQ(kit::sound_decode_begun(h), done == 1);
        KitTestClearSounds();
        std::string& log = logs[done];
        for (int type : {PLAY_LOOP, PLAY_BACK}) {
            log += std::to_string(StartSound(h, type, 1)) + " ";
            log += std::to_string(SetSoundLevel(30, h)) + " ";
            log += std::to_string(HaltSound(h)) + " ";
            present(1);
        }
        for (const KitSoundEvent& e : KitTestSounds())
            log += std::to_string(e.present) + (e.start ? " start " : " halt ") + std::to_string(e.play_type) + "\n";
        kit::sound_chunk_limit(limit);
        kit::sound_worker_allow(-1);
    }
    EXPECT_EQ(logs[0], "-1 0 0 -1 0 0 0 halt 0\n1 halt 0\n");
    EXPECT_EQ(logs[1], logs[0]);
}

}  // namespace
