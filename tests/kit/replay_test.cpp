// The kit's input: replay files (the parser, and when each line's input and a quit reach the
// program), the tests' input, and the device's buttons as the window backend reports them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit.h"
#include "kit_internal.h"
#include "kit_testing.h"

namespace {

TEST(ReplayParser, ReadsInputQuitKeysAndSkipsCommentsBlanksAndBadLines) {
    const std::string text =
        "# a replay\n"
        "\n"
        "0 10 20 0\n"
        "5 100 200 1 1   # left button and Escape\n"
        "   \t\n"
        "7 -3 500 5 1 42\n"
        "9 quit\n"
        "x 1 2 3\n"          // bad: frame number
        "12 1 2\n"           // bad: too few fields
        "13 1 2 3 abc\n"     // bad: a key that is no number
        "14 1 2 3 999\n"     // bad: no such key
        "-1 1 2 3\n"         // bad: negative frame
        "15 quit now\n"      // bad: quit with more
        "16 1 2 3.5\n"       // bad: buttons not whole
        "3 1 1 2\r\n";       // out of order, Windows line end: still applies by its number
    int bad = -1;
    std::vector<kit::ReplayEntry> e = kit::parse_replay(text, &bad);
    EXPECT_EQ(bad, 7);
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].frame, 0);
    EXPECT_EQ(e[0].x, 10);
    EXPECT_EQ(e[0].y, 20);
    EXPECT_EQ(e[1].frame, 3);
    EXPECT_EQ(e[1].buttons, 2);
    EXPECT_EQ(e[2].frame, 5);
    EXPECT_EQ(e[2].buttons, 1);
    EXPECT_EQ(e[2].keys, std::vector<int>{1});
    EXPECT_EQ(e[3].x, -3);
    EXPECT_EQ(e[3].keys, (std::vector<int>{1, 42}));
    EXPECT_TRUE(e[4].quit);
    EXPECT_EQ(e[4].frame, 9);
    EXPECT_TRUE(kit::parse_replay("", &bad).empty());
    EXPECT_EQ(bad, 0);
}

// Runs a headless kit over a replay file the way the programs loop: ProcessMessage, read the
// input, present. Records what each frame saw, by the present that ends it.
struct Frame {
    int x, y, buttons, escape;
};

class ReplayRun : public ::testing::Test {
  protected:
    std::string path;
    void SetUp() override {
        KitTestEnd();
        path = testing::TempDir() + "kit_replay_" + std::to_string(getpid()) + ".txt";
        for (const char* v : {"KIT_REPLAY", "KIT_FRAMES", "KIT_SEED", "KIT_LOCAL_TIME", "KIT_SHOTS", "KIT_SHOT_DIR",
                              "KIT_FRAME_LOG", "KIT_SOUND_LOG"})
            unsetenv(v);
        setenv("KIT_HEADLESS", "1", 1);
    }
    void TearDown() override {
        EndLibrary();
        unsetenv("KIT_REPLAY");
        unsetenv("KIT_FRAMES");
        unlink(path.c_str());
    }
    std::vector<Frame> run(const std::string& replay, int max_frames = 50) {
        FILE* f = fopen(path.c_str(), "w");
        fputs(replay.c_str(), f);
        fclose(f);
        setenv("KIT_REPLAY", path.c_str(), 1);
        EXPECT_EQ(StartLibrary(), 0);
        std::vector<Frame> seen;
        while ((int)seen.size() < max_frames && ProcessMessage() == 0) {
            Frame fr;
            GetMousePosition(&fr.x, &fr.y);
            fr.buttons = GetMouseButtons();
            fr.escape = IsKeyDown(KEY_ESCAPE);
            EXPECT_EQ(KitTestPresentCount(), (long)seen.size());
            PresentBackBuffer();
            seen.push_back(fr);
        }
        return seen;
    }
};

TEST_F(ReplayRun, LineNAppliesFromTheFrameEndingWithPresentN) {
    std::vector<Frame> s = run("2 30 40 1\n4 50 60 0 1\n6 quit\n");
    ASSERT_EQ(s.size(), 6u) << "the frame ending with present 6 sees the quit";
    const Frame want[6] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {30, 40, 1, 0}, {30, 40, 1, 0}, {50, 60, 0, 1}, {50, 60, 0, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s[i].x, want[i].x) << i;
        EXPECT_EQ(s[i].y, want[i].y) << i;
        EXPECT_EQ(s[i].buttons, want[i].buttons) << i;
        EXPECT_EQ(s[i].escape, want[i].escape) << i;
    }
    EXPECT_EQ(ProcessMessage(), -1) << "closed stays closed";
}

TEST_F(ReplayRun, QuitAtZeroAndFramesLimit) {
    EXPECT_EQ(run("0 quit\n").size(), 0u);
    EndLibrary();
    setenv("KIT_FRAMES", "3", 1);
    EXPECT_EQ(run("1 5 5 1\n").size(), 3u) << "KIT_FRAMES=3: closed once three presents are made";
}

TEST_F(ReplayRun, UnreadableReplayMeansNoInput) {
    setenv("KIT_REPLAY", "/nonexistent/replay.txt", 1);
    ASSERT_EQ(StartLibrary(), 0);
    EXPECT_FALSE(kit::input_from_devices()) << "the devices stay out of a scripted run";
    KitTestSetInput(0, 0, 0);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(GetMouseButtons(), 0);
}

TEST(TestInput, SetInputHoldsUntilChanged) {
    ASSERT_EQ(KitTestStart(), 0);
    KitTestSetInput(12, 34, MOUSE_LEFT, {KEY_ESCAPE});
    PresentBackBuffer();
    ProcessMessage();
    int x, y;
    GetMousePosition(&x, &y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
    EXPECT_EQ(GetMouseButtons(), MOUSE_LEFT);
    EXPECT_TRUE(IsKeyDown(KEY_ESCAPE));
    EXPECT_FALSE(IsKeyDown(2));
    EXPECT_FALSE(IsKeyDown(-1));
    EXPECT_FALSE(IsKeyDown(100000));
    KitTestSetInput(1, 2, 0);
    EXPECT_EQ(GetMouseButtons(), 0);
    EXPECT_FALSE(IsKeyDown(KEY_ESCAPE));
    KitTestCloseWindow();
    EXPECT_EQ(ProcessMessage(), -1);
    KitTestEnd();
}

// The window backend reports each press and release as SDL gives them; a tap, a touchpad's click
// or a remote desktop's sends both between two frames.
TEST(DeviceInput, APressReleasedBeforeTheFrameReadItReadsDownOnce) {
    ASSERT_EQ(KitTestStart(), 0);
    ASSERT_TRUE(kit::input_from_devices());
    ASSERT_EQ(ProcessMessage(), 0);
    kit::input_device_button(MOUSE_LEFT, true);
    kit::input_device_button(MOUSE_LEFT, false);
    PresentBackBuffer();
    ASSERT_EQ(ProcessMessage(), 0) << "pumps with no read between them keep the press";
    EXPECT_EQ(GetMouseButtons(), MOUSE_LEFT);
    EXPECT_EQ(GetMouseButtons(), 0) << "down for that one read, then up";
    PresentBackBuffer();
    EXPECT_EQ(GetMouseButtons(), 0);

    // Held across reads it stays down, and reads up once released and read.
    kit::input_device_button(MOUSE_RIGHT, true);
    EXPECT_EQ(GetMouseButtons(), MOUSE_RIGHT);
    EXPECT_EQ(GetMouseButtons(), MOUSE_RIGHT);
    EXPECT_EQ(kit::input_device_held(), MOUSE_RIGHT);
    kit::input_device_button(MOUSE_RIGHT, false);
    EXPECT_EQ(GetMouseButtons(), 0) << "a press already read is not read again";
    EXPECT_EQ(kit::input_device_held(), 0);

    // A click while another button is held: both read down, then only the held one.
    kit::input_device_button(MOUSE_LEFT, true);
    kit::input_device_button(MOUSE_MIDDLE, true);
    kit::input_device_button(MOUSE_MIDDLE, false);
    EXPECT_EQ(GetMouseButtons(), MOUSE_LEFT | MOUSE_MIDDLE);
    EXPECT_EQ(GetMouseButtons(), MOUSE_LEFT);

    // A lost focus lets go of everything, an unread press too: it was the other window's.
    kit::input_device_button(MOUSE_RIGHT, true);
    kit::input_device_button(MOUSE_RIGHT, false);
    kit::input_device_release_all();
    EXPECT_EQ(GetMouseButtons(), 0);
    EXPECT_EQ(kit::input_device_held(), 0);
    KitTestEnd();
}

// A replay gives every frame's buttons: the device's clicks never reach it.
TEST_F(ReplayRun, DeviceClicksDoNotReachAReplay) {
    FILE* f = fopen(path.c_str(), "w");
    fputs("0 10 10 0\n2 10 10 1\n", f);
    fclose(f);
    setenv("KIT_REPLAY", path.c_str(), 1);
    ASSERT_EQ(StartLibrary(), 0);
    ASSERT_EQ(ProcessMessage(), 0);
    kit::input_device_button(MOUSE_RIGHT, true);
    kit::input_device_button(MOUSE_RIGHT, false);
    EXPECT_EQ(GetMouseButtons(), 0);
    EXPECT_EQ(kit::input_device_held(), 0);
    PresentBackBuffer();
    PresentBackBuffer();
    kit::input_device_button(MOUSE_LEFT, false);
    EXPECT_EQ(GetMouseButtons(), MOUSE_LEFT);
}

}  // namespace

namespace {

TEST(WindowMapping, LetterboxAndPointerMapBackToScreenPixels) {
    struct Case {
        int win_w, win_h;
        int rx, ry, rw, rh;
    } boxes[] = {
        {640, 480, 0, 0, 640, 480},
        {1280, 720, 160, 0, 960, 720},   // wide: bars left and right
        {800, 1000, 0, 200, 800, 600},   // tall: bars above and below
        {1920, 1440, 0, 0, 1920, 1440},  // exactly 3x
    };
    for (const Case& c : boxes) {
        int x, y, w, h;
        kit::letterbox_rect(c.win_w, c.win_h, &x, &y, &w, &h);
        EXPECT_EQ(x, c.rx);
        EXPECT_EQ(y, c.ry);
        EXPECT_EQ(w, c.rw);
        EXPECT_EQ(h, c.rh);
    }
    struct Point {
        int win_w, win_h, wx, wy, x, y;
    } points[] = {
        {640, 480, 0, 0, 0, 0},           {640, 480, 639, 479, 639, 479},
        {1280, 720, 160, 0, 0, 0},        {1280, 720, 1119, 719, 639, 479},
        {1280, 720, 640, 360, 320, 240},  {1280, 720, 100, 360, -40, 240},  // in the left bar
        {1920, 1440, 5, 1439, 1, 479},    {640, 480, 700, -10, 700, -10},    // captured drag outside
    };
    for (const Point& p : points) {
        int x, y;
        kit::window_to_screen(p.win_w, p.win_h, p.wx, p.wy, &x, &y);
        EXPECT_EQ(x, p.x) << p.win_w << "x" << p.win_h << " at " << p.wx << "," << p.wy;
        EXPECT_EQ(y, p.y) << p.win_w << "x" << p.win_h << " at " << p.wx << "," << p.wy;
    }
}

}  // namespace
