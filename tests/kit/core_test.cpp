// The kit's life cycle: environment, frame log and screenshots, clock and chance, the title lock.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit.h"
#include "kit_internal.h"
#include "kit_testing.h"
#include "test_folder.h"

namespace {

const char* const kVars[] = {"KIT_REPLAY", "KIT_FRAMES",   "KIT_SEED",      "KIT_LOCAL_TIME",
                             "KIT_SHOTS",  "KIT_SHOT_DIR", "KIT_FRAME_LOG", "KIT_SOUND_LOG"};

std::string read_all(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// A file or folder in this run's own scratch folder, removed at exit, when a test fails too.
std::string temp(const std::string& name) {
    static const test_folder::Scratch scratch("kit-core");
    return scratch / name;
}

class Core : public ::testing::Test {
  protected:
    void SetUp() override {
        KitTestEnd();
        for (const char* v : kVars) unsetenv(v);
        setenv("KIT_HEADLESS", "1", 1);
    }
    void TearDown() override {
        EndLibrary();
        for (const char* v : kVars) unsetenv(v);
        setenv("KIT_HEADLESS", "1", 1);
    }
};

TEST(BufferHash, IsFnv1aOverLittleEndianPixels) {
    const uint32_t abcd = 0x64636261;  // bytes "abcd"
    EXPECT_EQ(kit::buffer_hash(&abcd, 1), 0xfc179f83ee0724ddull);
    const uint32_t a = 0x61;  // bytes 61 00 00 00
    EXPECT_EQ(kit::buffer_hash(&a, 1), 0xac804b820e4fe984ull);
    const uint32_t two[2] = {0x00636261, 0x00000064};  // "abc\0d\0\0\0"
    EXPECT_EQ(kit::buffer_hash(two, 2), 0xdfa792f2aa3f0be5ull);
}

TEST(BufferHash, MatchesBytewiseFnv1aOnBuffersWithBlackRuns) {
    auto bytewise = [](const std::vector<uint32_t>& px) {
        uint64_t h = 14695981039346656037ull;
        for (uint32_t p : px)
            for (int b = 0; b < 4; ++b) h = (h ^ ((p >> (8 * b)) & 0xFF)) * 1099511628211ull;
        return h;
    };
    std::mt19937 r(99);
    for (int round = 0; round < 50; ++round) {
        std::vector<uint32_t> px;
        while (px.size() < 5000) {
            const int run = 1 + (int)(r() % 700);
            const bool black = r() % 2;
            for (int k = 0; k < run; ++k) px.push_back(black ? 0 : (r() % 4 ? r() & 0xFFFFFF : r()));
        }
        EXPECT_EQ(kit::buffer_hash(px.data(), (int)px.size()), bytewise(px)) << round;
    }
    std::vector<uint32_t> black(640 * 480, 0);
    EXPECT_EQ(kit::buffer_hash(black.data(), (int)black.size()), bytewise(black));
}

// A small program: random rectangles and the pointer, for a few frames.
void run_program() {
    ASSERT_EQ(StartLibrary(), 0);
    while (ProcessMessage() == 0) {
        ClearDrawTarget();
        LocalTime t;
        GetLocalDateTime(&t);
        for (int i = 0; i < 5; ++i)
            DrawRectangle(RandomUpTo(600), RandomUpTo(440), 640, 480, MakeColor(RandomUpTo(255), t.hour * 10, 0), 1);
        int x, y;
        GetMousePosition(&x, &y);
        DrawRectangle(x, y, x + 5, y + 5, 0xFFFFFF, 1);
        PresentBackBuffer();
    }
    EndLibrary();
}

TEST_F(Core, SameReplaySeedAndTimeGiveTheSameFrameLog) {
    const std::string replay = temp("replay.txt"), log1 = temp("log1"), log2 = temp("log2"), log3 = temp("log3");
    {
        std::ofstream(replay) << "0 10 10 0\n3 100 200 1\n6 300 50 0\n12 quit\n";
    }
    setenv("KIT_REPLAY", replay.c_str(), 1);
    setenv("KIT_SEED", "77", 1);
    setenv("KIT_LOCAL_TIME", "2026-03-04 19:30:00", 1);
    setenv("KIT_FRAME_LOG", log1.c_str(), 1);
    run_program();
    setenv("KIT_FRAME_LOG", log2.c_str(), 1);
    run_program();
    setenv("KIT_SEED", "78", 1);
    setenv("KIT_FRAME_LOG", log3.c_str(), 1);
    run_program();

    const std::string a = read_all(log1), b = read_all(log2), c = read_all(log3);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c) << "the seed reaches the random generator";
    // 12 lines "N HASH", numbered from 0, 16 hex digits.
    std::istringstream in(a);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        char hex[32] = {};
        long num = -1;
        ASSERT_EQ(sscanf(line.c_str(), "%ld %31s", &num, hex), 2) << line;
        EXPECT_EQ(num, n);
        EXPECT_EQ(std::string(hex).size(), 16u) << line;
        EXPECT_EQ(line, std::to_string(num) + " " + hex);
        ++n;
    }
    EXPECT_EQ(n, 12);
    for (const std::string& p : {replay, log1, log2, log3}) unlink(p.c_str());
}

TEST_F(Core, FrameLogLineIsTheHashOfThePresentedPicture) {
    const std::string log = temp("hashlog");
    setenv("KIT_FRAME_LOG", log.c_str(), 1);
    ASSERT_EQ(StartLibrary(), 0);
    PresentBackBuffer();
    const uint64_t black = KitTestBufferHash();
    DrawRectangle(5, 5, 50, 50, 0x123456, 1);
    const uint64_t drawn = KitTestBufferHash();
    PresentBackBuffer();
    EndLibrary();
    char want[64];
    snprintf(want, sizeof want, "0 %016llx\n1 %016llx\n", (unsigned long long)black, (unsigned long long)drawn);
    EXPECT_EQ(read_all(log), want);
    unlink(log.c_str());
}

// A shot folder that is there, one to be made (as mkdir -p makes it), and one that cannot be made,
// which is said once, with why.
TEST_F(Core, ScreenshotsAtTheListedPresents) {
    // A folder of this test's own, so that no shot of an earlier run of it is found.
    const test_folder::Scratch scratch("kit-shots");
    ASSERT_TRUE(scratch.made());
    const std::string there = scratch / "shots", deep = scratch / "new/and deeper/ゲーム";
    ASSERT_EQ(mkdir(there.c_str(), 0755), 0);
    for (const std::string& dir : {there, deep}) {
        setenv("KIT_SHOT_DIR", dir.c_str(), 1);
        setenv("KIT_SHOTS", "1,3,bad,,12", 1);
        ASSERT_EQ(StartLibrary(), 0);
        for (int i = 0; i < 5; ++i) PresentBackBuffer();
        EndLibrary();
        for (int n = 0; n < 5; ++n) {
            char name[32];
            snprintf(name, sizeof name, "/frame-%06d.png", n);
            const bool want = n == 1 || n == 3;
            EXPECT_EQ(access((dir + name).c_str(), F_OK) == 0, want) << dir << name;
        }
    }
    const std::string blocked = scratch / "a file";
    FILE* f = fopen(blocked.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    setenv("KIT_SHOT_DIR", (blocked + "/shots").c_str(), 1);
    setenv("KIT_SHOTS", "1,3", 1);
    testing::internal::CaptureStderr();
    ASSERT_EQ(StartLibrary(), 0);
    for (int i = 0; i < 5; ++i) PresentBackBuffer();
    EndLibrary();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("kit: KIT_SHOT_DIR " + blocked + "/shots could not be made"), std::string::npos) << said;
    EXPECT_NE(said.find(blocked + " is not a folder"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(Core, LocalTimeFromTheEnvironmentOrTheClock) {
    setenv("KIT_LOCAL_TIME", "2026-12-31 23:59:58", 1);
    ASSERT_EQ(StartLibrary(), 0);
    LocalTime t{};
    GetLocalDateTime(&t);
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.month, 12);
    EXPECT_EQ(t.day, 31);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.minute, 59);
    EXPECT_EQ(t.second, 58);
    EndLibrary();
    setenv("KIT_LOCAL_TIME", "tomorrow", 1);  // unreadable: the real clock
    ASSERT_EQ(StartLibrary(), 0);
    GetLocalDateTime(&t);
    EXPECT_GE(t.year, 2024);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.hour, 23);
}

TEST_F(Core, TickClockStartsAtAboutOneThousandAndCountsMilliseconds) {
    // It starts at 1000 somewhere inside StartLibrary, so it is at most the start's own time past.
    const uint64_t before = kit::steady_ms();
    ASSERT_EQ(StartLibrary(), 0);
    const int t0 = GetTickMilliseconds(0);
    const int start_ms = (int)(kit::steady_ms() - before);
    EXPECT_GE(t0, 1000);
    EXPECT_LE(t0, 1000 + start_ms + 1);
    Sleep(30);
    EXPECT_GE(GetTickMilliseconds(0) - t0, 30);
}

TEST_F(Core, RandomUpToStaysInRangeAndRepeatsForASeed) {
    ASSERT_EQ(KitTestStart(5489), 0);
    // MT19937's first output for its default seed is 3499211612, taken whole when n + 1 = 2^31.
    EXPECT_EQ(RandomUpTo(INT_MAX), 1351727964);
    for (int n : {1, 2, 9, 63, 680}) {
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            const int v = RandomUpTo(n);
            ASSERT_GE(v, 0);
            ASSERT_LE(v, n);
            seen.insert(v);
        }
        EXPECT_EQ((int)seen.size(), n + 1) << "every value of 0.." << n << " comes up";
    }
    EXPECT_EQ(RandomUpTo(0), 0);
    EXPECT_EQ(RandomUpTo(-7), 0);

    auto sequence = [](uint32_t seed) {
        KitTestStart(seed);
        std::vector<int> v;
        for (int i = 0; i < 50; ++i) v.push_back(RandomUpTo(99));
        return v;
    };
    EXPECT_EQ(sequence(123), sequence(123));
    EXPECT_NE(sequence(123), sequence(124));
    KitTestStart(5489);
    EXPECT_EQ(RandomUpTo(9), 2) << "3499211612 mod 10";
    KitTestEnd();
}

// A paced frame waits out the rest of its 16.7 ms; a headless one goes on at once. The median
// frame is the typical one on a slow or busy machine too.
TEST_F(Core, HeadlessPresentsNeverWait) {
    ASSERT_EQ(StartLibrary(), 0);
    std::vector<int> frame_ms;
    for (int i = 0; i < 600; ++i) {  // ten seconds of frames at 60 Hz
        const int t0 = GetTickMilliseconds(0);
        ASSERT_EQ(ProcessMessage(), 0);
        PresentBackBuffer();
        frame_ms.push_back(GetTickMilliseconds(0) - t0);
    }
    std::nth_element(frame_ms.begin(), frame_ms.begin() + 300, frame_ms.end());
    EXPECT_LT(frame_ms[300], 16);
    EXPECT_EQ(KitTestPresentCount(), 600);
}

TEST_F(Core, KitTestStartEndsAKitStillRunning) {
    ASSERT_EQ(StartLibrary(), 0);
    EXPECT_EQ(StartLibrary(), -1) << "a second start while running";
    PresentBackBuffer();
    ASSERT_EQ(KitTestStart(), 0);
    EXPECT_EQ(KitTestPresentCount(), 0);
    KitTestEnd();
    EXPECT_EQ(ProcessMessage(), -1) << "no kit, no window";
}

// The mode is taken when the window is made: a running kit refuses a change and goes on as it was.
TEST_F(Core, TheWindowModeChangesOnlyBeforeTheStart) {
    EXPECT_EQ(ChangeWindowMode(0), 0);
    EXPECT_EQ(ChangeWindowMode(1), 0);
    ASSERT_EQ(StartLibrary(), 0);
    EXPECT_EQ(ChangeWindowMode(0), -1);
    EXPECT_EQ(ChangeWindowMode(1), -1);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(PresentBackBuffer(), 0);
    EXPECT_EQ(KitTestPresentCount(), 1);
    EndLibrary();
    EXPECT_EQ(ChangeWindowMode(1), 0) << "ended, the next start takes a mode again";
}

TEST_F(Core, WithoutADisplayAWindowedStartFails) {
    unsetenv("KIT_HEADLESS");
    const char* display = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    const std::string d = display ? display : "", w = wayland ? wayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(StartLibrary(), -1);
    if (display) setenv("DISPLAY", d.c_str(), 1);
    if (wayland) setenv("WAYLAND_DISPLAY", w.c_str(), 1);
}

// An environment variable changed for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    bool had_;
    std::string old_;
};

// A display nobody serves is no display: SDL must not stand in its offscreen driver, which would
// run unseen and hold the title's lock.
TEST_F(Core, ADisplayNobodyServesFailsTheStartAndNamesIt) {
    // Its lock file (one is taken before the display is tried) in the run's own scratch folder.
    const std::string runtime = temp("runtime");
    ASSERT_TRUE(mkdir(runtime.c_str(), 0700) == 0 || errno == EEXIST);
    int n = 7000 + getpid() % 2000;
    while (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0) ++n;
    const std::string display = ":" + std::to_string(n);
    ScopedEnv headless("KIT_HEADLESS", nullptr), x("DISPLAY", display.c_str()), w("WAYLAND_DISPLAY", nullptr),
        driver("SDL_VIDEODRIVER", nullptr), run("XDG_RUNTIME_DIR", runtime.c_str());
    const std::string title = "kit display test " + std::to_string(getpid());
    SetWindowTitle(title.c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(StartLibrary(), -1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(display), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    const int fd = kit::lock_title(title);
    EXPECT_GE(fd, 0) << "the failed start left its lock behind";
    if (fd >= 0) close(fd);
    SetWindowTitle("kit");
}

// Runs body in a child process (its own signal dispositions); returns its wait status.
template <class F>
int in_child(F body) {
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// SIGTERM, SIGINT and SIGHUP close the kit as a close button does. `timeout`, systemd and job
// control send a signal to the process and then to its group: copies that come before the loop
// has seen the first, or within the together time of it, are that one request; one that comes
// after both ends the program at once. Each script runs in a child: R raises the signal, O and C
// are a ProcessMessage that must go on or report the close, E ends the kit.
TEST(Signals, CloseTheKitAndCopiesOfOneRequestAreOne) {
    struct Case {
        const char* what;
        int together_ms;
        const char* script;
        bool killed;
    } cases[] = {
        {"one signal closes", 1000, "ORCCE", false},
        {"two before the loop looks are one", 0, "RRCE", false},
        {"a copy after the loop saw it, within the together time", INT_MAX, "RCRCERR", false},
        {"one after the loop saw it, past the together time, ends at once", 0, "RCR", true},
    };
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(sig));
            const int status = in_child([&] {
                signal(sig, SIG_DFL);
                if (KitTestStart() != 0) return 90;
                kit::set_signals_together_ms(c.together_ms);
                int step = 0;
                for (const char* p = c.script; *p; ++p, ++step) {
                    if (*p == 'R') raise(sig);
                    if (*p == 'O' && ProcessMessage() != 0) return 100 + step;
                    if (*p == 'C' && ProcessMessage() != -1) return 100 + step;
                    if (*p == 'E') KitTestEnd();
                }
                return 0;
            });
            if (c.killed)
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
            else
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                    << (WIFSIGNALED(status) ? "killed by " + std::to_string(WTERMSIG(status))
                                            : "failed at exit " + std::to_string(WEXITSTATUS(status)));
        }
    kit::set_signals_together_ms(1000);
}

// A signal the caller ignores (a background job's SIGINT, nohup's SIGHUP) stays ignored; an end
// with no signal gives the handlers back as they were.
TEST(Signals, IgnoredStayIgnoredAndTheEndGivesTheHandlersBack) {
    const int status = in_child([] {
        signal(SIGHUP, SIG_IGN);
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        if (KitTestStart() != 0) return 90;
        struct sigaction now;
        sigaction(SIGHUP, nullptr, &now);
        if (now.sa_handler != SIG_IGN) return 91;
        raise(SIGHUP);
        if (ProcessMessage() != 0) return 92;
        sigaction(SIGINT, nullptr, &now);
        if (now.sa_handler == SIG_DFL) return 93;  // the kit's own while it runs
        KitTestEnd();
        for (int sig : {SIGINT, SIGTERM}) {
            sigaction(sig, nullptr, &now);
            if (now.sa_handler != SIG_DFL) return 94;
        }
        sigaction(SIGHUP, nullptr, &now);
        return now.sa_handler == SIG_IGN ? 0 : 95;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The first signal ends the program within half a second wherever it is. A sound read from a
// pipe whose writer sends nothing gives up at the signal, and the loop closes as ever; an open
// that waits for good (a pipe with no writer, opened to read) is ended by the kit, by the signal
// it was sent. A program whose loop has seen it is leaving by its own end, which on a loaded
// machine may take longer: it is not killed on the way. The parent sends the signal once the child
// says it is about to wait, and waits for the child's end, however long.
TEST(Signals, TheFirstEndsTheProgramWhateverItIsDoing) {
    const std::string fifo = temp("signal-fifo");
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    enum Doing { SOUND_FROM_PIPE, OPEN_THAT_WAITS, SLOW_END };
    const struct {
        const char* what;
        Doing doing;
        bool writer;  // the parent holds the pipe open, sending nothing
        bool killed;
    } cases[] = {
        {"a sound read from a pipe that sends nothing", SOUND_FROM_PIPE, true, false},
        {"an open that waits for a writer", OPEN_THAT_WAITS, false, true},
        {"an end that takes longer than the half second, after the loop saw it", SLOW_END, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // Open to read and write, so the pipe has a writer before the child reads (never an end).
        const int writer = c.writer ? open(fifo.c_str(), O_RDWR | O_NONBLOCK) : -1;
        fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            signal(SIGTERM, SIG_DFL);
            if (KitTestStart() != 0) _exit(90);
            if (write(ready[1], "r", 1) != 1) _exit(91);
            if (c.doing == SOUND_FROM_PIPE) {
                if (LoadSoundFile(fifo.c_str(), 1, -1) != -1) _exit(92);
            } else if (c.doing == OPEN_THAT_WAITS) {
                const int fd = open(fifo.c_str(), O_RDONLY);
                if (fd >= 0) close(fd);
            } else {
                while (ProcessMessage() == 0) sched_yield();
                usleep(600 * 1000);  // the slow end itself, past the 300 ms the kit gives a loop
                KitTestEnd();
                _exit(0);
            }
            _exit(ProcessMessage() == -1 ? 0 : 93);
        }
        close(ready[1]);
        char got = 0;
        ASSERT_EQ(read(ready[0], &got, 1), 1);
        close(ready[0]);
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        if (writer >= 0) close(writer);
        if (c.killed)
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    unlink(fifo.c_str());
}

// A child process tries the lock; its exit status says what it got.
int child_lock(const std::string& title) {
    pid_t pid = fork();
    if (pid == 0) {
        const int fd = kit::lock_title(title);
        _exit(fd >= 0 ? 0 : fd == -1 ? 1 : 2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TitleLock, ASecondCopyWithTheSameTitleIsRefused) {
    // The lock files (they outlive the lock) in the run's own scratch folder.
    const std::string runtime = temp("lock-runtime");
    ASSERT_TRUE(mkdir(runtime.c_str(), 0700) == 0 || errno == EEXIST);
    ScopedEnv run("XDG_RUNTIME_DIR", runtime.c_str());
    const std::string title = "kit lock test " + std::to_string(getpid()), other = title + " other";
    const int fd = kit::lock_title(title);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(child_lock(title), 1) << "same title: refused";
    EXPECT_EQ(child_lock(other), 0) << "another title: free";
    close(fd);
    EXPECT_EQ(child_lock(title), 0) << "free again once the first copy let go";
}

}  // namespace

namespace {

// The start grows the heap by its reserved stretch and keeps it: had glibc refused the mmap
// threshold, the stretch would be mapped apart and given back at once. In a child of its own,
// since the stretch is reserved once a process and a test that trims the heap gives it back.
TEST(Heap, TheStartKeepsItsStretchInTheHeap) {
#if KIT_HEAP_TUNING && defined(__GLIBC_PREREQ)
#if __GLIBC_PREREQ(2, 33)
    KitTestEnd();
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, not a fork of this one
    EXPECT_EXIT(
        {
            if (KitTestStart() != 0) std::exit(2);
            std::exit(mallinfo2().arena >= (size_t(48) << 20) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
#else
    GTEST_SKIP() << "glibc before 2.33 has no mallinfo2 to read the heap's size";
#endif
#else
    GTEST_SKIP() << "the kit tunes no heap here (not glibc, or a sanitizer's own allocator)";
#endif
}

}  // namespace
