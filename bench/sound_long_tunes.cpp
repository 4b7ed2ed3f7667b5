// The long tunes' benchmark (bench/sound_long_tunes.sh runs it for `make bench`):
//   sound_long_tunes tune OUT.mp3 SECONDS   a tune of SECONDS (a multiple of 10) in the stand-in's
//                                           format: mono, 44.1 kHz, 128 kbit/s
//   sound_long_tunes start GAME RUNS DIR... headless start-up to frame 8 from each play folder, in
//                                           turn, RUNS times; the first folder is the yardstick
//   sound_long_tunes window GAME DIR...     the peak memory of the game in a window once the
//                                           mixer has played the folder's m1.mp3 through, on SDL's
//                                           disk driver at full speed; the first is the yardstick
// Each folder is a play folder whose m1.mp3, the map's tune, is the one measured.
#include <fcntl.h>
#include <lame/lame.h>
#include <mpg123.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRate = 44100;
// The kit opens its device at 44.1 kHz, 16-bit stereo (platform/sound.cpp), and the disk driver
// writes just that.
constexpr double kDeviceBytesPerSecond = kRate * 2 * 2;
// Played past the tune's end by this much, so the tune has surely been through the mixer whole.
constexpr double kPastTheEnd = 10;
// A run that has not played its tune through in this long is taken as hung.
constexpr double kGiveUpSeconds = 900;

// Ten seconds of a few notes over a drone, encoded as make_assets encodes the stand-in but
// without the LAME tag, which would give the first block's length for the whole file: a long tune
// is that block again and again (each a whole MP3 stream, so they join without a seam's damage).
std::string ten_seconds() {
    const int n = kRate * 10;
    std::vector<short> pcm(static_cast<size_t>(n));
    const double notes[] = {261.63, 329.63, 392.0, 523.25, 392.0, 329.63, 293.66, 246.94};
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const int note = int(t * 8 / 10) % 8;
        const double in_note = std::fmod(t, 10.0 / 8);
        const double env = std::exp(-3 * in_note);
        const double v = 0.35 * env * std::sin(2 * M_PI * notes[note] * t) + 0.15 * std::sin(2 * M_PI * 130.81 * t);
        pcm[size_t(i)] = short(std::lround(32767 * v));
    }
    std::string out;
    lame_global_flags* lf = lame_init();
    if (!lf) return out;
    lame_set_in_samplerate(lf, kRate);
    lame_set_out_samplerate(lf, kRate);
    lame_set_num_channels(lf, 1);
    lame_set_mode(lf, MONO);
    lame_set_brate(lf, 128);
    lame_set_quality(lf, 5);
    lame_set_write_id3tag_automatic(lf, 0);
    lame_set_bWriteVbrTag(lf, 0);
    if (lame_init_params(lf) >= 0) {
        std::vector<unsigned char> mp3(size_t(n) * 5 / 4 + 7200);
        int got = lame_encode_buffer(lf, pcm.data(), nullptr, n, mp3.data(), int(mp3.size()));
        if (got >= 0) {
            const int tail = lame_encode_flush(lf, mp3.data() + got, int(mp3.size()) - got);
            if (tail >= 0) out.assign(reinterpret_cast<char*>(mp3.data()), size_t(got + tail));
        }
    }
    lame_close(lf);
    return out;
}

int make_tune(const char* path, long seconds) {
    if (seconds < 10 || seconds % 10) {
        std::fprintf(stderr, "sound_long_tunes: the length must be a multiple of 10 s\n");
        return 2;
    }
    const std::string block = ten_seconds();
    FILE* f = std::fopen(path, "wb");
    bool ok = f && !block.empty();
    for (long i = 0; ok && i < seconds / 10; ++i) ok = std::fwrite(block.data(), 1, block.size(), f) == block.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "sound_long_tunes: %s could not be written\n", path);
    return ok ? 0 : 1;
}

// The tune's length in seconds, as libmpg123 finds it by reading every frame.
double tune_seconds(const std::string& path) {
    mpg123_handle* mh = mpg123_new(nullptr, nullptr);
    double seconds = -1;
    if (mh && mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0) == MPG123_OK && mpg123_open(mh, path.c_str()) == MPG123_OK &&
        mpg123_scan(mh) == MPG123_OK) {
        long rate = 0;
        int channels = 0, encoding = 0;
        const off_t samples = mpg123_length(mh);
        if (mpg123_getformat(mh, &rate, &channels, &encoding) == MPG123_OK && rate > 0 && samples > 0)
            seconds = double(samples) / double(rate);
    }
    mpg123_delete(mh);
    return seconds;
}

// The caller's environment but for these: a NAME=VALUE given replaces the caller's NAME, a bare
// NAME leaves it out.
struct Env {
    std::vector<std::string> strings;
    std::vector<char*> pointers;
    explicit Env(const std::vector<std::string>& set) {
        for (char** e = environ; *e; ++e) {
            bool replaced = false;
            for (const std::string& s : set) {
                const std::string name = s.substr(0, s.find('=')) + "=";
                if (std::strncmp(*e, name.c_str(), name.size()) == 0) replaced = true;
            }
            if (!replaced) strings.push_back(*e);
        }
        for (const std::string& s : set)
            if (s.find('=') != std::string::npos) strings.push_back(s);
        for (std::string& s : strings) pointers.push_back(s.data());
        pointers.push_back(nullptr);
    }
};

// The game started in `dir`, its standard output and error thrown away; -1 if it could not be.
pid_t spawn_in(const std::string& dir, const std::string& game, Env& env) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(game.c_str()), nullptr};
    pid_t pid = -1;
    // The game reads its files from its working folder; the tool's own is no one's concern.
    const bool there = chdir(dir.c_str()) == 0;
    if (!there || posix_spawn(&pid, game.c_str(), &actions, nullptr, argv, env.pointers.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::vector<char> cwd(4096);
    return getcwd(cwd.data(), cwd.size()) ? std::string(cwd.data()) + "/" + path : path;
}

int start_up(const std::string& game, int runs, const std::vector<std::string>& dirs) {
    Env env({"KIT_HEADLESS=1", "KIT_FRAMES=8", "KIT_SEED=11", "KIT_REPLAY", "KIT_FRAME_LOG", "KIT_SOUND_LOG"});
    std::vector<std::vector<double>> times(dirs.size());
    for (int r = 0; r < runs; ++r)
        for (size_t k = 0; k < dirs.size(); ++k) {
            // Turn about, so no folder always runs right after the same other.
            const size_t d = (k + size_t(r)) % dirs.size();
            const auto t0 = std::chrono::steady_clock::now();
            const pid_t pid = spawn_in(dirs[d], game, env);
            int status = 0;
            if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::fprintf(stderr, "sound_long_tunes: the game failed in %s\n", dirs[d].c_str());
                return 1;
            }
            times[d].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
    const double base = median(times[0]);
    for (size_t d = 0; d < dirs.size(); ++d) {
        const double m = median(times[d]);
        const auto [lo, hi] = std::minmax_element(times[d].begin(), times[d].end());
        std::printf("  %-28s %6.0f ms (%.0f-%.0f ms over %d runs)", (dirs[d].substr(dirs[d].rfind('/') + 1) + ":").c_str(),
                    m * 1000, *lo * 1000, *hi * 1000, runs);
        if (d > 0) {
            const double goal = 1.5 * base + 0.1;
            std::printf("; goal at most %.0f ms: %s", goal * 1000, m <= goal ? "met" : "NOT met");
        }
        std::printf("\n");
    }
    return 0;
}

// One run in a window: the peak resident memory in KiB, or -1.
long window_peak(const std::string& game, const std::string& dir, double* played, double* silent, double* wall) {
    const double seconds = tune_seconds(dir + "/m1.mp3");
    if (seconds <= 0) {
        std::fprintf(stderr, "sound_long_tunes: %s/m1.mp3 holds no tune\n", dir.c_str());
        return -1;
    }
    int audio[2], sounds[2];
    if (pipe(audio) != 0 || pipe(sounds) != 0) return -1;
    fcntl(audio[0], F_SETFD, FD_CLOEXEC);
    fcntl(sounds[0], F_SETFD, FD_CLOEXEC);
    Env env({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIODELAY=0", "SDL_DISKAUDIOFILE=/dev/fd/" + std::to_string(audio[1]),
             "KIT_SOUND_LOG=/dev/fd/" + std::to_string(sounds[1]), "KIT_HEADLESS", "KIT_FRAMES", "KIT_REPLAY",
             "KIT_FRAME_LOG", "KIT_SEED=11"});
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = spawn_in(dir, game, env);
    close(audio[1]);
    close(sounds[1]);
    if (pid < 0) {
        close(audio[0]);
        close(sounds[0]);
        return -1;
    }
    // What the device writes is counted from the tune's start on, in blocks of 256 frames: a block
    // that holds a sound counts as the tune's, one of nothing but zeros as a gap (a device at full
    // speed may run ahead of what is decoded for it; the tune's drone never falls silent). Once
    // the tune and a little more have sounded, the game is asked to close as its window's close
    // button would.
    const double need = (seconds + kPastTheEnd) * kDeviceBytesPerSecond;
    constexpr size_t kBlock = 1024;
    double sounded = 0, gaps = 0;
    std::string block;
    bool started = false, asked = false, hung = false;
    std::string log;
    std::vector<char> buf(1 << 16);
    pollfd fds[2] = {{audio[0], POLLIN, 0}, {sounds[0], POLLIN, 0}};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (poll(fds, 2, 1000) < 0) break;
        for (pollfd& p : fds) {
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(p.fd, buf.data(), buf.size());
            if (n <= 0) {
                close(p.fd);
                p.fd = -1;
            } else if (p.fd == audio[0]) {
                if (!started) continue;
                block.append(buf.data(), size_t(n));
                size_t at = 0;
                for (; at + kBlock <= block.size(); at += kBlock) {
                    const bool silent = std::all_of(block.begin() + long(at), block.begin() + long(at + kBlock),
                                                    [](char c) { return c == 0; });
                    (silent ? gaps : sounded) += kBlock;
                }
                block.erase(0, at);
            } else {
                log.append(buf.data(), size_t(n));
                started = started || log.find(" start m1.mp3 ") != std::string::npos;
            }
        }
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!asked && (sounded >= need || elapsed > kGiveUpSeconds)) {
            hung = sounded < need;
            kill(pid, SIGTERM);
            asked = true;
        }
    }
    int status = 0;
    rusage usage{};
    // Closed, it exits 0; one that takes too long over its close may be ended by the signal itself.
    const bool ended = wait4(pid, &status, 0, &usage) == pid &&
                       ((WIFEXITED(status) && WEXITSTATUS(status) == 0) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM));
    if (!ended || hung) {
        std::fprintf(stderr, "sound_long_tunes: the game in %s %s\n", dir.c_str(),
                     hung ? "did not play its tune through" : "failed");
        return -1;
    }
    *played = sounded / kDeviceBytesPerSecond;
    *silent = gaps / kDeviceBytesPerSecond;
    *wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return usage.ru_maxrss;
}

int window(const std::string& game, const std::vector<std::string>& dirs) {
    double base = 0;
    for (size_t d = 0; d < dirs.size(); ++d) {
        double played = 0, silent = 0, wall = 0;
        const long kib = window_peak(game, dirs[d], &played, &silent, &wall);
        if (kib < 0) return 1;
        const double mib = double(kib) / 1024;
        if (d == 0) base = mib;
        std::printf("  %-28s %6.1f MiB (%.0f s of the tune and %.1f s of silence played, in %.1f s)",
                    (dirs[d].substr(dirs[d].rfind('/') + 1) + ":").c_str(), mib, played, silent, wall);
        if (d > 0) std::printf("; goal at most %.1f MiB: %s", base + 24, mib <= base + 24 ? "met" : "NOT met");
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "tune" && argc == 4) return make_tune(argv[2], std::atol(argv[3]));
    std::vector<std::string> dirs;
    for (int i = mode == "start" ? 4 : 3; i < argc; ++i) dirs.push_back(absolute(argv[i]));
    if (mode == "start" && argc >= 5 && std::atoi(argv[3]) > 0) return start_up(absolute(argv[2]), std::atoi(argv[3]), dirs);
    if (mode == "window" && argc >= 4) return window(absolute(argv[2]), dirs);
    std::fprintf(stderr,
                 "usage: sound_long_tunes tune OUT.mp3 SECONDS | start GAME RUNS DIR... | window GAME DIR...\n");
    return 2;
}
