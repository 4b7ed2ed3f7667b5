// The kit's costs: its drawing calls at the sizes the game uses, whole game frames, the same
// busiest frame through SDL's software renderer, and the game's start-up beside a plain SDL2
// program's. Run from a folder that holds the game's assets (`make bench` does that); one table of
// medians.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "asset_table.h"
#include "frames.h"
#include "kit.h"
#include "kit_internal.h"
#include "kit_testing.h"

extern char** environ;

namespace {

std::vector<BenchFrame> g_frames;
std::string g_game;   // the cardbattle binary
std::string g_plain;  // bench/plain_sdl_start.cpp
GraphicHandle g_tile = -1, g_card = -1, g_wide = -1;

// A noisy screen, so blends work on varied pixels.
void noisy_screen() {
    std::mt19937 rng(7);
    uint32_t* px = kit::back_buffer();
    for (int i = 0; i < kit::kScreenW * kit::kScreenH; ++i) px[i] = rng() & 0xFFFFFF;
}

// A picture with a black (transparent) border and a round of colour, like the game's tiles.
GraphicHandle make_picture(int w, int h) {
    std::vector<uint32_t> px((size_t)w * h);
    std::mt19937 rng(w * 31 + h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = 2 * x - w, dy = 2 * y - h;
            px[(size_t)y * w + x] = dx * dx + dy * dy < w * h * 3 / 4 ? (rng() & 0xFFFFFF) | 0x010101 : 0;
        }
    return KitTestMakeImage(w, h, px.data());
}

// ---- primitives ----

struct ImageCase {
    int mode, level, keyed;
};
const ImageCase kImageCases[] = {
    {BLEND_NONE, 0, 0}, {BLEND_NONE, 0, 1}, {BLEND_ALPHA, 128, 1}, {BLEND_ADD, 180, 1}, {BLEND_SUB, 120, 1},
};
const char* kImageCaseNames[] = {"plain", "keyed", "alpha", "add", "sub"};

void BM_Image(benchmark::State& state, GraphicHandle* h, int n) {
    const ImageCase c = kImageCases[state.range(0)];
    noisy_screen();
    SetBlendMode(c.mode, c.level);
    for (auto _ : state)
        for (int k = 0; k < n; ++k) DrawImage(20 + (k * 57) % 520, 30 + (k * 91) % 340, *h, c.keyed);
    SetBlendMode(BLEND_NONE, 0);
    state.SetLabel(kImageCaseNames[state.range(0)]);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Image50x50x20(benchmark::State& state) { BM_Image(state, &g_tile, 20); }
void BM_Image100x100x10(benchmark::State& state) { BM_Image(state, &g_card, 10); }

void BM_Stretched100to300(benchmark::State& state) {
    noisy_screen();
    SetBlendMode(BLEND_ALPHA, 200);
    for (auto _ : state) DrawImageStretched(100, 60, 400, 360, g_card, 1);
    SetBlendMode(BLEND_NONE, 0);
}

void BM_Mirrored100x100x10(benchmark::State& state) {
    noisy_screen();
    for (auto _ : state)
        for (int k = 0; k < 10; ++k) DrawImageMirrored(20 + k * 50, 100, g_card, 1);
}

// Range: scale x 10; the centre is on screen, so a scale-10 copy covers most of it.
void BM_Rotated50x50Add(benchmark::State& state) {
    const double scale = state.range(0) / 10.0;
    noisy_screen();
    SetBlendMode(BLEND_ADD, 150);
    double a = 0.3;
    for (auto _ : state) {
        DrawImageRotated(300, 240, scale, a, g_tile, 1);
        a += 12;
    }
    SetBlendMode(BLEND_NONE, 0);
}

struct RectCase {
    int mode, level, fill;
};
const RectCase kRectCases[] = {
    {BLEND_NONE, 0, 1}, {BLEND_ALPHA, 90, 1}, {BLEND_ADD, 60, 1}, {BLEND_SUB, 60, 1}, {BLEND_ALPHA, 90, 0},
};
const char* kRectCaseNames[] = {"fill", "alpha", "add", "sub", "alpha outline"};

// The sky's veils are whole-width bands: one full screen of them.
void BM_RectangleFullScreen(benchmark::State& state) {
    const RectCase c = kRectCases[state.range(0)];
    noisy_screen();
    SetBlendMode(c.mode, c.level);
    for (auto _ : state) DrawRectangle(0, 0, 640, 480, 0x3060A0, c.fill);
    SetBlendMode(BLEND_NONE, 0);
    state.SetLabel(kRectCaseNames[state.range(0)]);
}

void BM_TextLine(benchmark::State& state) {
    SetDefaultFontSize(12);
    SetDefaultFontWeight(4);
    noisy_screen();
    for (auto _ : state) DrawTextAt(20, 200, "ターン 12  攻撃力 34  ファイアボール Lv3", 0xFFFFFF);
}

// ---- whole frames ----

const BenchFrame& frame_named(const char* name) {
    for (const BenchFrame& f : g_frames)
        if (f.name == name) return f;
    fprintf(stderr, "bench: no frame %s\n", name);
    exit(1);
}

void BM_Frame(benchmark::State& state, const char* name) {
    const BenchFrame& f = frame_named(name);
    for (auto _ : state) replay(f.frame);
    state.counters["calls"] = (double)f.frame.calls.size();
}

// The busiest list through SDL's software renderer; sdl/canvas is how many times longer SDL takes.
void BM_BusiestFrameSDL(benchmark::State& state) {
    const BenchFrame& f = frame_named("busiest_attack");
    SdlCanvas* c = sdl_canvas_for(f.frame);
    std::vector<double> ours;
    for (int k = 0; k < 31; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        replay(f.frame);
        ours.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(ours.begin(), ours.begin() + 15, ours.end());
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sdl_replay(c, f.frame);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["sdl/canvas"] = total / (double)state.iterations() / ours[15];
    state.counters["px_differ"] = (double)sdl_differences(c);
}

// From the spawn of a program in the benchmark's folder to the moment the line holding `marker`
// reaches us through the pipe its KIT_FRAME_LOG names; -1 if it never comes or the program fails.
double seconds_to_line(const std::string& program, const char* marker) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const std::string log = "KIT_FRAME_LOG=/dev/fd/" + std::to_string(fds[1]);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "KIT_FRAME_LOG=", 14) != 0) env.push_back(*e);
    env.push_back((char*)log.c_str());
    env.push_back(nullptr);
    char* argv[] = {(char*)program.c_str(), nullptr};
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid;
    const int spawned = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env.data());
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return -1;
    }
    std::string text;
    char buf[4096];
    ssize_t n;
    double seconds = -1;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) {
        text.append(buf, (size_t)n);
        if (seconds < 0 && text.find(marker) != std::string::npos)
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// The game's start-up: its frame log's line for present 7, the first map frame after the seven
// loading steps (presents 0-6).
double game_start_up() { return seconds_to_line(g_game, "\n7 "); }

void BM_StartUpToFirstMapFrame(benchmark::State& state) {
    for (auto _ : state) {
        const double seconds = game_start_up();
        if (seconds < 0) {
            state.SkipWithError("the game failed or showed no map frame");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

// The same files opened by a plain SDL2 program (bench/plain_sdl_start.cpp), spawned the same way,
// each run next to one of the game's, whose median over this row's runs gives ours/plain.
void BM_StartUpPlainSDL(benchmark::State& state) {
    std::vector<double> ours, plain;
    for (auto _ : state) {
        // Turn about, so neither always finds the files and libraries freshly cached by the other.
        double p = -1, o = -1;
        if (plain.size() % 2 == 0) {
            p = seconds_to_line(g_plain, "ready\n");
            o = game_start_up();
        } else {
            o = game_start_up();
            p = seconds_to_line(g_plain, "ready\n");
        }
        if (p < 0 || o < 0) {
            state.SkipWithError(p < 0 ? "the plain SDL2 program failed" : "the game failed or showed no map frame");
            break;
        }
        plain.push_back(p);
        ours.push_back(o);
        state.SetIterationTime(p);
    }
    if (plain.empty()) return;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    state.counters["ours_ms"] = median(ours) * 1000;
    state.counters["ours/plain"] = median(ours) / median(plain);
}

// The largest tile sheet: reading, decoding and cutting "d.bmp" into its 110 tiles.
void BM_LoadLargestSheet(benchmark::State& state) {
    const AssetFile& d = asset_files[ASSET_D];
    std::vector<GraphicHandle> tiles(d.tile_count);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadImageTiles(d.file, d.tile_count, sheet_columns, d.tile_count / sheet_columns,
                                                d.tile_size, d.tile_size, tiles.data()));
}

// The two tunes loaded and decoded whole. A load returns once its tune opens (load_ms, the loading
// thread's share) and the kit's worker decodes them in turn; a start that needs the length waits.
void BM_LoadTwoTunes(benchmark::State& state) {
    double loading = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const SoundHandle m1 = LoadSoundFile(asset_files[ASSET_MAP_MUSIC].file, 1, -1);
        const SoundHandle n28 = LoadSoundFile(asset_files[ASSET_BATTLE_MUSIC].file, 1, -1);
        loading += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        StartSound(n28, PLAY_BACK, 1);  // decoded after m1
        HaltSound(n28);
        benchmark::DoNotOptimize(m1);
    }
    state.counters["load_ms"] = loading / (double)state.iterations();
}

// KIT_BENCH_BREAKDOWN=1: per frame, the count and time of each kind of call, on standard error.
void print_breakdown() {
    const char* names[] = {"clear", "blend", "image", "mirrored", "stretched", "rotated", "rectangle", "text",
                           "font", "font", "font"};
    for (const BenchFrame& f : g_frames) {
        double t[11] = {}, n[11] = {};
        for (int rep = 0; rep < 20; ++rep)
            for (const kit::TracedCall& c : f.frame.calls) {
                kit::TracedFrame one{0, {c}, 0};
                const auto t0 = std::chrono::steady_clock::now();
                replay(one);
                t[c.op] += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / 20;
                n[c.op] += 1.0 / 20;
            }
        fprintf(stderr, "%-16s", f.name.c_str());
        for (int k = 0; k < 8; ++k)
            if (n[k] > 0) fprintf(stderr, " %s %.0fx %.0fus", names[k], n[k], t[k]);
        fprintf(stderr, "\n");
    }
}

// Only the medians of the repetitions: one row per benchmark.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> medians;
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") medians.push_back(r);
        if (!medians.empty()) ConsoleReporter::ReportRuns(medians);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Five repetitions unless asked otherwise: the table shows their medians.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    args.insert(args.begin() + 1, repetitions);
    int n = (int)args.size();
    benchmark::Initialize(&n, args.data());
    const char* source = getenv("KIT_BENCH_SOURCE");
    const char* game = getenv("KIT_BENCH_GAME");
    if (!source || !game) {
        fprintf(stderr, "bench: set KIT_BENCH_SOURCE (the source folder) and KIT_BENCH_GAME (cardbattle)\n");
        return 1;
    }
    g_game = game;
    // The plain SDL2 start is built beside the game unless named.
    const char* plain = getenv("KIT_BENCH_PLAIN");
    g_plain = plain ? plain : g_game.substr(0, g_game.rfind('/') + 1) + "plain_sdl_start";
    g_frames = record_frames(source);
    if (getenv("KIT_BENCH_BREAKDOWN")) print_breakdown();
    g_tile = make_picture(50, 50);
    g_card = make_picture(100, 100);
    g_wide = make_picture(640, 64);

    auto reg = [](const std::string& name, auto&&... f) {
        return benchmark::RegisterBenchmark(name.c_str(), f...)->Unit(benchmark::kMicrosecond);
    };
    reg("image_50x50_x20", BM_Image50x50x20)->DenseRange(0, 4);
    reg("image_100x100_x10", BM_Image100x100x10)->DenseRange(0, 4);
    reg("stretched_100_to_300_alpha", BM_Stretched100to300);
    reg("mirrored_100x100_x10", BM_Mirrored100x100x10);
    reg("rotated_50x50_add/scale_x10", BM_Rotated50x50Add)->Arg(10)->Arg(30)->Arg(100);
    reg("rectangle_640x480", BM_RectangleFullScreen)->DenseRange(0, 4);
    reg("text_line_12px", BM_TextLine);
    for (const char* name : {"stage_map", "battle_input", "box", "battle_rain", "busiest_attack", "lottery"})
        reg(std::string("frame_") + name, BM_Frame, name);
    reg("frame_busiest_attack_sdl", BM_BusiestFrameSDL);
    reg("load_largest_sheet", BM_LoadLargestSheet)->Iterations(3)->Unit(benchmark::kMillisecond);
    reg("load_two_tunes", BM_LoadTwoTunes)->Iterations(3)->Unit(benchmark::kMillisecond);
    // The game reads these itself; the run stops after the loading screen and one map frame.
    setenv("KIT_HEADLESS", "1", 1);
    setenv("KIT_FRAMES", "8", 1);
    unsetenv("KIT_REPLAY");
    reg("start_up_to_first_map_frame", BM_StartUpToFirstMapFrame)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    reg("start_up_plain_sdl", BM_StartUpPlainSDL)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

    benchmark::AddCustomContext("note", "medians of 5 repetitions; one thread");
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    EndLibrary();
    benchmark::Shutdown();
    return 0;
}
