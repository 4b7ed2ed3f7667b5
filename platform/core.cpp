// The kit's life cycle: start (environment, lock, backend), the loop calls, the frame log and end.
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "kit_internal.h"

namespace kit {
namespace {

Config g_config;
bool g_started = false;
long g_presents = 0;
bool g_test_closed = false;
const Backend* g_backend = nullptr;
std::string g_title = "kit";
bool g_windowed = true;
int g_lock_fd = -1;
FILE* g_frame_log = nullptr;
FILE* g_sound_log = nullptr;

const char* env(const char* name) {
    const char* v = getenv(name);
    return v && *v ? v : nullptr;
}

bool parse_long(const char* s, long* out) {
    if (!s) return false;
    errno = 0;
    char* end = nullptr;
    long v = strtol(s, &end, 10);
    if (errno || end == s || *end) return false;
    *out = v;
    return true;
}

Config read_environment() {
    Config c;
    const char* v;
    if ((v = env("KIT_HEADLESS"))) c.headless = strcmp(v, "0") != 0;
    if ((v = env("KIT_REPLAY"))) c.replay_file = v;
    if ((v = env("KIT_FRAMES"))) {
        long n;
        if (parse_long(v, &n) && n >= 0)
            c.frames = n;
        else
            log_line("KIT_FRAMES=%s ignored", v);
    }
    if ((v = env("KIT_SEED"))) {
        long n;
        char* end = nullptr;
        errno = 0;
        unsigned long long u = strtoull(v, &end, 10);
        if (!errno && *end == 0 && u <= 0xFFFFFFFFull) {
            c.seed_set = true;
            c.seed = (uint32_t)u;
        } else if (parse_long(v, &n)) {  // a negative seed wraps like a C cast
            c.seed_set = true;
            c.seed = (uint32_t)n;
        } else {
            log_line("KIT_SEED=%s ignored", v);
        }
    }
    if ((v = env("KIT_LOCAL_TIME"))) {
        LocalTime t{};
        char tail = 0;
        if (sscanf(v, "%d-%d-%d %d:%d:%d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second,
                   &tail) == 6) {
            c.local_time_set = true;
            c.local_time = t;
        } else {
            log_line("KIT_LOCAL_TIME=%s ignored (want \"YYYY-MM-DD HH:MM:SS\")", v);
        }
    }
    if ((v = env("KIT_SHOT_DIR"))) c.shot_dir = v;
    if ((v = env("KIT_SHOTS"))) {
        std::string all = v;
        size_t at = 0;
        while (at <= all.size()) {
            size_t comma = all.find(',', at);
            if (comma == std::string::npos) comma = all.size();
            std::string item = all.substr(at, comma - at);
            long n;
            if (parse_long(item.c_str(), &n) && n >= 0)
                c.shots.push_back(n);
            else if (!item.empty())
                log_line("KIT_SHOTS item \"%s\" ignored", item.c_str());
            at = comma + 1;
        }
    }
    if ((v = env("KIT_FRAME_LOG"))) c.frame_log = v;
    if ((v = env("KIT_SOUND_LOG"))) c.sound_log = v;
    return c;
}

// SIGTERM, SIGINT and SIGHUP close the kit as a window's close button does, in a window and
// headless alike, so a run under Ctrl-C, `timeout` or systemd leaves through the program's own
// end. Those signal the process and then its group, so one request often comes twice, the second
// late by as long as the sender was kept from running. A signal is the same request as the first
// unless the loop has seen the first and the together time has passed since; then it ends the
// program at once (an end that hangs). After such a request the end keeps the handlers, so that
// a late copy cannot kill a program that is leaving by itself.
//
// Whatever the program is doing when the first one comes (a long load, a save, an open that
// waits for good), it ends within half a second: a watchdog thread, woken by the handler, ends
// the process by that signal once 300 ms have passed with the kit still running (a process under a
// sanitizer takes a good part of the rest to end), unless the loop has seen it by then and the
// program is on its way out.
enum SignalState { SIGNAL_NONE, SIGNAL_ASKED, SIGNAL_SEEN };
std::atomic<int> g_signal_state{SIGNAL_NONE};
std::atomic<long long> g_signal_first_ms{0};  // when the request came, 0 until noted
std::atomic<int> g_signal_first{0};           // which signal it was
std::atomic<int> g_signal_together_ms{1000};
std::atomic<bool> g_running{false};  // between a start and its end, for the watchdog
constexpr long long kSignalDeadlineMs = 300;
constexpr long long kSignalLeavingMs = 3000;  // once the loop has seen it
sem_t g_watchdog_wake;
std::atomic<pid_t> g_watchdog_pid{0};  // the process whose watchdog runs (a fork has none)
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<long long>::is_always_lock_free,
              "the signal handler needs lock-free flags");
const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction g_signals_before[kSignalCount];
bool g_signal_caught[kSignalCount] = {};

long long signal_clock_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);  // safe in a signal handler
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000 + 1;
}

void on_signal(int sig) {
    const long long now = signal_clock_ms();
    int was = SIGNAL_NONE;
    if (g_signal_state.compare_exchange_strong(was, SIGNAL_ASKED)) {
        g_signal_first = sig;
        g_signal_first_ms = now;
        if (g_watchdog_pid == getpid()) sem_post(&g_watchdog_wake);
        return;
    }
    const long long first = g_signal_first_ms;
    if (was == SIGNAL_SEEN && first > 0 && now - first >= g_signal_together_ms) {
        signal(sig, SIG_DFL);
        raise(sig);
    }
}

// Waits for a request, then for its deadline; ends the process if the kit still runs and the
// request still stands (a new start begins afresh).
void* watchdog(void*) {
    for (;;) {
        if (sem_wait(&g_watchdog_wake) != 0) continue;
        const long long first = g_signal_first_ms;
        if (first == 0) continue;
        auto sleep_until = [](long long due) {
            for (long long now = signal_clock_ms(); now < due; now = signal_clock_ms()) {
                timespec wait{time_t((due - now) / 1000), long((due - now) % 1000) * 1000000};
                nanosleep(&wait, nullptr);
            }
        };
        sleep_until(first + kSignalDeadlineMs);
        // A loop that has seen the request is leaving through the program's own end: on a loaded
        // machine that may take longer, and ending it by the signal then would only turn a clean
        // exit into a killed one.
        if (g_running && g_signal_state == SIGNAL_SEEN && g_signal_first_ms == first)
            sleep_until(first + kSignalLeavingMs);
        if (!g_running || g_signal_state == SIGNAL_NONE || g_signal_first_ms != first) continue;
        const int sig = g_signal_first;
        char line[160];
        const int n = snprintf(line, sizeof line, "kit: the program had not ended %lld ms after signal %d; it ends now\n",
                               kSignalDeadlineMs, sig);
        if (n > 0 && write(STDERR_FILENO, line, size_t(n)) < 0) {
        }
        signal(sig, SIG_DFL);
        kill(getpid(), sig);
    }
    return nullptr;
}

// One watchdog a process, started with the first catch (again in a forked child, which has no
// thread but the one that forked). It takes none of the signals itself.
void start_watchdog() {
    if (g_watchdog_pid == getpid()) return;
    if (sem_init(&g_watchdog_wake, 0, 0) != 0) return;
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    pthread_t thread;
    const bool made = pthread_create(&thread, nullptr, watchdog, nullptr) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!made) return;
    pthread_detach(thread);
    g_watchdog_pid = getpid();
}

void catch_signals() {
    g_signal_state = SIGNAL_NONE;
    g_signal_first_ms = 0;
    start_watchdog();
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction now;
        if (sigaction(kSignals[i], nullptr, &now) != 0) continue;
        // Still ours from a run that ended on a signal: what came before that run is kept.
        if (g_signal_caught[i] && now.sa_handler == on_signal) continue;
        g_signal_caught[i] = false;
        g_signals_before[i] = now;
        // A signal the caller ignores (SIGINT in a shell's background job, SIGHUP under nohup)
        // stays ignored.
        if (now.sa_handler == SIG_IGN) continue;
        struct sigaction sa = {};
        sa.sa_handler = on_signal;
        sigemptyset(&sa.sa_mask);
        for (int s : kSignals) sigaddset(&sa.sa_mask, s);
        sa.sa_flags = SA_RESTART;  // a save being written when the signal comes goes on
        g_signal_caught[i] = sigaction(kSignals[i], &sa, nullptr) == 0;
    }
}

void release_signals() {
    if (g_signal_state != SIGNAL_NONE) return;
    for (int i = 0; i < kSignalCount; ++i)
        if (g_signal_caught[i]) sigaction(kSignals[i], &g_signals_before[i], nullptr);
    for (bool& c : g_signal_caught) c = false;
}

// The screenshots' folder, made as mkdir -p makes it (a replay recorded into a new folder); a
// folder that cannot be made is said once here, and no shot is tried.
bool make_shot_folder(const std::string& dir) {
    std::string part;
    for (size_t at = 0; at <= dir.size(); ++at) {
        if (at < dir.size() && dir[at] != '/') continue;
        part = dir.substr(0, at);
        if (part.empty()) continue;
        struct stat st;
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            log_line("KIT_SHOT_DIR %s could not be made (%s), so no screenshot is written", dir.c_str(),
                     strerror(errno));
            return false;
        }
        if (stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            log_line("KIT_SHOT_DIR %s could not be made (%s is not a folder), so no screenshot is written",
                     dir.c_str(), part.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

bool close_requested() { return g_signal_state.load() != SIGNAL_NONE; }
void set_signals_together_ms(int ms) { g_signal_together_ms = ms; }

// One copy per title: an exclusive lock on a file named after the title's hash. The lock goes
// with the process, so a crashed copy never leaves a stale one behind.
int lock_title(const std::string& title) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a of the title's bytes
    for (unsigned char ch : title) {
        hash ^= ch;
        hash *= 1099511628211ull;
    }
    std::string dir;
    if (const char* run = env("XDG_RUNTIME_DIR"))
        dir = run;
    else
        dir = "/tmp";
    char name[64];
    snprintf(name, sizeof name, "/kit-%u-%016llx.lock", (unsigned)getuid(), (unsigned long long)hash);
    std::string path = dir + name;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        log_line("lock file %s could not be opened: %s", path.c_str(), strerror(errno));
        return -2;  // no lock possible: let the program run rather than refuse
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        log_line("another copy of \"%s\" is running", title.c_str());
        return -1;
    }
    return fd;
}

namespace {

FILE* open_log(const std::string& path, const char* what) {
    if (path.empty()) return nullptr;
    FILE* f = fopen(path.c_str(), "w");
    if (!f)
        log_line("%s %s could not be created", what, path.c_str());
    else
        setvbuf(f, nullptr, _IOLBF, 0);
    return f;
}

// Loading decodes each sheet through several picture-sized buffers in turn. Kept in the heap
// once freed, they are reused by the next sheet instead of being given back to the system and
// faulted in afresh: allocations up to the mmap threshold come from the heap, and the trim
// threshold keeps what is freed. One arena for every thread, so the sound worker's decodes
// reuse them too. Returns the threshold glibc took (0: none). 64-bit glibc takes at most 32 MiB,
// so it tries that and less; 32-bit glibc (up to 2.34) takes no more than 512 KiB, below the
// 1 MiB at which it gives up, so nothing is tuned there.
size_t tune_heap() {
#if KIT_HEAP_TUNING
    size_t threshold = (size_t)32 << 20;
    while (threshold >= ((size_t)1 << 20) && mallopt(M_MMAP_THRESHOLD, int(threshold)) != 1) threshold /= 2;
    if (threshold < ((size_t)1 << 20)) return 0;
    if (mallopt(M_TRIM_THRESHOLD, 64 << 20) != 1) return 0;
    mallopt(M_ARENA_MAX, 1);  // refused, the worker's decodes just use an arena of their own
    return threshold;
#else
    return 0;
#endif
}

// Faulting fresh memory in a 4 KiB page at a time is the largest cost of loading on a virtual
// machine (each fault traps to the host). A stretch at the top of the heap marked for huge pages
// is faulted in 2 MiB at a time: the heap is grown by it once per process, in pieces under the
// mmap threshold so they come from the heap, and keeps it (the trim threshold), untouched until
// used. Where the system gives no huge pages the mark does nothing.
void reserve_huge_heap(size_t threshold) {
#if KIT_HEAP_TUNING
    static bool reserved = false;
    if (reserved || threshold == 0) return;
    reserved = true;
    constexpr size_t kSize = (size_t)48 << 20, kHuge = (size_t)2 << 20;
    const size_t piece = threshold / 2;
    void* pieces[48] = {};
    int n = 0;
    for (size_t got = 0; got < kSize && n < 48; got += piece) {
        pieces[n] = malloc(piece);
        if (!pieces[n]) break;
        ++n;
    }
    for (int i = 0; i < n; ++i) {
        // A run of pieces laid end to end is marked as one stretch.
        const uintptr_t start = (uintptr_t)pieces[i];
        uintptr_t end = start + piece;
        while (i + 1 < n && (uintptr_t)pieces[i + 1] >= end && (uintptr_t)pieces[i + 1] - end <= 64)
            end = (uintptr_t)pieces[++i] + piece;
        const uintptr_t from = (start + kHuge - 1) & ~(uintptr_t)(kHuge - 1);
        const uintptr_t to = end & ~(uintptr_t)(kHuge - 1);
        if (to > from) madvise((void*)from, to - from, MADV_HUGEPAGE);
    }
    for (int i = 0; i < n; ++i) free(pieces[i]);
#else
    (void)threshold;
#endif
}

}  // namespace

Config& config() { return g_config; }
bool started() { return g_started; }
long present_count() { return g_presents; }
const Backend* active_backend() { return g_started ? g_backend : nullptr; }
void set_test_closed(bool closed) { g_test_closed = closed; }

int start_with(const Config& c) {
    if (g_started) {
        log_line("StartLibrary called while the kit runs");
        return -1;
    }
    g_config = c;
    g_presents = 0;
    reset_missing_files();
    reserve_huge_heap(tune_heap());
    g_test_closed = false;
    if (!c.headless) {
        if (!env("DISPLAY") && !env("WAYLAND_DISPLAY")) {
            log_line("no display (DISPLAY and WAYLAND_DISPLAY are unset; KIT_HEADLESS=1 runs without one)");
            return -1;
        }
        // Headless runs skip the lock: tests run many copies side by side.
        g_lock_fd = lock_title(g_title);
        if (g_lock_fd == -1) return -1;
    }
    g_backend = c.headless ? &headless_backend() : &window_backend();
    // Before SDL starts, which would otherwise take SIGINT and SIGTERM for itself.
    leave_signals_to_the_kit();
    g_running = true;
    catch_signals();
    if (!g_backend->start(g_title.c_str(), g_windowed)) {
        g_running = false;
        release_signals();
        if (g_lock_fd >= 0) close(g_lock_fd);
        g_lock_fd = -1;
        g_backend = nullptr;
        return -1;
    }
    clock_start(c.seed_set, c.seed);
    input_reset();
    if (!c.replay_file.empty()) input_load_replay(c.replay_file);
    input_on_present(0);
    if (!c.shot_dir.empty() && !c.shots.empty() && !make_shot_folder(c.shot_dir)) g_config.shot_dir.clear();
    g_frame_log = open_log(c.frame_log, "frame log");
    g_sound_log = open_log(c.sound_log, "sound log");
    ClearDrawTarget();
    SetBlendMode(BLEND_NONE, 0);
    g_started = true;
    if (!text_start_up()) log_line("text will not be drawn");
    if (!sound_start_up(c.headless && !c.audio_device)) log_line("sounds will not play");
    return 0;
}

void record_sound(const SoundEvent& e) {
    if (g_sound_log) {
        if (e.start)
            fprintf(g_sound_log, "%ld start %s %d %d\n", e.present, e.file.c_str(), e.play_type, e.restart);
        else
            fprintf(g_sound_log, "%ld halt %s\n", e.present, e.file.c_str());
    }
    std::vector<SoundEvent>& v = recorded_sounds();
    if (draw_recording() && v.size() < 200000) v.push_back(e);
}

std::vector<SoundEvent>& recorded_sounds() {
    static std::vector<SoundEvent> v;
    return v;
}

std::vector<DrawCall>& recorded_draws() {
    static std::vector<DrawCall> v;
    return v;
}

}  // namespace kit

using namespace kit;

// The mode is the window's from its making on: a running kit keeps its window as it is.
int ChangeWindowMode(int windowed) {
    if (g_started) return -1;
    g_windowed = windowed != 0;
    return 0;
}

int SetWindowTitle(const char* title) {
    g_title = title ? title : "";
    if (g_started) g_backend->set_title(g_title.c_str());
    return 0;
}

int StartLibrary() { return start_with(read_environment()); }

int ProcessMessage() {
    if (!g_started) return -1;
    g_backend->pump();
    g_backend->wait_while_inactive();
    const bool signalled = close_requested();
    if (signalled) g_signal_state = SIGNAL_SEEN;  // from now on a new signal is a new request
    const bool closed = signalled || g_test_closed || g_backend->closed() ||
                        (g_config.frames >= 0 && g_presents >= g_config.frames) || replay_quit_due(g_presents);
    return closed ? -1 : 0;
}

int PresentBackBuffer() {
    if (!g_started) return -1;
    const long n = g_presents;
    const uint32_t* px = back_buffer();
    if (g_frame_log)
        fprintf(g_frame_log, "%ld %016llx\n", n, (unsigned long long)buffer_hash(px, kScreenW * kScreenH));
    if (!g_config.shot_dir.empty()) {
        for (long s : g_config.shots)
            if (s == n) {
                char name[32];
                snprintf(name, sizeof name, "/frame-%06ld.png", n);
                write_png((g_config.shot_dir + name).c_str(), px, kScreenW, kScreenH);
                break;
            }
    }
    if (draw_trace()) trace_present(n, buffer_hash(px, kScreenW * kScreenH));
    flush_missing_files(false);
    g_backend->present(px);
    g_presents = n + 1;
    input_on_present(g_presents);
    return 0;
}

int EndLibrary() {
    if (!g_started) return -1;
    flush_missing_files(true);
    sound_shut_down();
    text_shut_down();
    release_images();
    g_backend->stop();
    g_backend = nullptr;
    if (g_frame_log) fclose(g_frame_log);
    if (g_sound_log) fclose(g_sound_log);
    g_frame_log = g_sound_log = nullptr;
    if (g_lock_fd >= 0) close(g_lock_fd);
    g_lock_fd = -1;
    input_reset();
    release_signals();
    g_started = false;
    g_running = false;
    return 0;
}

// The programs start no music and no file-played sound, so there is nothing for these to stop.
int HaltMusic() { return 0; }
int StopOneShotSound() { return 0; }
