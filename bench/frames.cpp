// Recording the game's frames for the benchmark, and drawing them again.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "assets.h"
#include "backdrop_state.h"
#include "battle_state.h"
#include "frames.h"
#include "game_main.h"
#include "kit.h"
#include "kit_internal.h"
#include "start_up.h"
#include "state.h"

namespace {

[[noreturn]] void fail(const char* what) {
    fprintf(stderr, "bench: %s\n", what);
    exit(1);
}

std::string write_replay(const char* text) {
    const char* tmp = getenv("TMPDIR");
    std::string path = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/kit-bench-replay-XXXXXX";
    const int fd = mkstemp(&path[0]);
    if (fd < 0) fail("no temporary replay file");
    if (write(fd, text, strlen(text)) != (ssize_t)strlen(text)) fail("replay file not written");
    close(fd);
    return path;
}

// One run of the game's loop from start-up, every present traced.
struct Run {
    kit::DrawTrace trace;
    std::vector<long> keep;  // traced frames kept past the next present
    std::vector<int> scene, phase;  // by present, as the frame left them
};

void start_run(Run& run, const std::string& replay_file, int frames) {
    reset_game_state();
    reset_assets();
    setenv("KIT_HEADLESS", "1", 1);
    setenv("KIT_SEED", "11", 1);
    setenv("KIT_LOCAL_TIME", "2026-03-04 12:10:00", 1);
    setenv("KIT_REPLAY", replay_file.c_str(), 1);
    unsetenv("KIT_FRAME_LOG");
    unsetenv("KIT_SOUND_LOG");
    unsetenv("KIT_SHOTS");
    unsetenv("KIT_FRAMES");
    for (long p = 0; p < frames; ++p) run.trace.wanted.push_back(p);
    kit::set_draw_trace(&run.trace);
    if (start_up() == -1) fail("the game did not start (are the assets in the working folder?)");
    run.scene.assign(kit::present_count(), SCENE_BOOT);
    run.phase.assign(kit::present_count(), -1);
}

// Frames of the main loop; false once the loop would end.
bool step(Run& run) {
    if (ProcessMessage() != 0 || game_frame() != FRAME_CONTINUE) return false;
    std::vector<kit::TracedFrame>& f = run.trace.frames;
    for (size_t k = 0; k + 1 < f.size();)
        if (std::find(run.keep.begin(), run.keep.end(), f[k].present) == run.keep.end())
            f.erase(f.begin() + k);
        else
            ++k;
    run.scene.push_back(main_loop.scene);
    run.phase.push_back(action.battle_phase);
    return true;
}

const kit::TracedFrame& frame_at(const Run& run, long present) {
    for (const kit::TracedFrame& f : run.trace.frames)
        if (f.present == present) return f;
    fail("a wanted frame was not traced");
}

uint32_t g_lcg = 12345;
int rand_up_to(int n) {
    g_lcg = g_lcg * 1103515245u + 12345u;
    return (int)((g_lcg >> 16) % (uint32_t)(n + 1));
}

void add(kit::TracedFrame& f, kit::TraceOp op, std::initializer_list<int> i, double d0 = 0, double d1 = 0,
         const char* text = nullptr) {
    kit::TracedCall c{op, {}, {d0, d1}, text ? text : ""};
    int k = 0;
    for (int v : i) c.i[k++] = v;
    f.calls.push_back(c);
}

// The player's longest trail: twenty copies of a 50 x 50 picture added at scale 10, each turned
// twelve radians further, from x 60 in steps of 25, over the frame's own drawing.
void add_attack_trail(kit::TracedFrame& f) {
    const int x = 60, y = 200;
    int angle = 0;
    for (int k = 0; k < 20; ++k) {
        add(f, kit::TRACE_BLEND, {BLEND_ADD, 80 + rand_up_to(150)});
        add(f, kit::TRACE_ROTATED, {x + 25 * k, y + 25, a_tiles[61 + k % 9], 1, 0}, 10.0, (double)angle);
        angle = (int)(0 * 0.017453292 + 12 * (k + 1));
    }
    add(f, kit::TRACE_BLEND, {BLEND_NONE, 0});
}

// The reward lottery of five rows: the map's backdrop dimmed, per row a veil, a reel of five
// skill pictures (the middle one keyed, the others added at half level), the skill's name and
// a line of its description.
kit::TracedFrame lottery_frame(const kit::TracedFrame& map) {
    kit::TracedFrame f = map;
    f.calls.resize(std::min<size_t>(f.calls.size(), 40));
    add(f, kit::TRACE_BLEND, {BLEND_ALPHA, 160});
    add(f, kit::TRACE_RECTANGLE, {0, 0, 640, 480, 0, 1});
    for (int row = 0; row < 5; ++row) {
        const int y = 20 + 90 * row;
        add(f, kit::TRACE_BLEND, {BLEND_ALPHA, 100});
        add(f, kit::TRACE_RECTANGLE, {20, y, 620, y + 84, (int)0x203060, 1});
        add(f, kit::TRACE_BLEND, {BLEND_ADD, 128});
        for (int k = 0; k < 5; ++k)
            if (k != 2) add(f, kit::TRACE_IMAGE, {30 + 110 * k, y - 8, b_tiles[1 + (row * 5 + k) % 60], 1});
        add(f, kit::TRACE_BLEND, {BLEND_NONE, 0});
        add(f, kit::TRACE_IMAGE, {250, y - 8, b_tiles[10 + row], 1});
        add(f, kit::TRACE_RECTANGLE, {250, y - 8, 350, y + 92, 0xFFFFFF, 0});
        add(f, kit::TRACE_TEXT, {370, y + 10, 0xFFFFFF}, 0, 0, "ファイアボール");
        add(f, kit::TRACE_TEXT, {370, y + 40, 0xFFFFFF}, 0, 0, "相手に攻撃力の炎を放つ 12");
    }
    return f;
}

}  // namespace

std::vector<BenchFrame> record_frames(const std::string& source_dir) {
    std::vector<BenchFrame> out;
    // The box: opened from the map, slot 3 clicked and the list dragged over.
    {
        Run run;
        start_run(run, source_dir + "/tests/replays/box_tour.txt", 60);
        run.keep.push_back(33);
        while (kit::present_count() < 34 && step(run)) {
        }
        if ((int)run.scene.size() < 34 || run.scene[33] != SCENE_BOX) fail("the box tour did not reach the box");
        out.push_back({"box", frame_at(run, 33), true});
        kit::set_draw_trace(nullptr);
        EndLibrary();
    }
    // The map, then stage 1's battle: the player's input at noon, then the same battle in rain.
    static Run run;
    const std::string replay_file = write_replay("8 120 150 0\n12 120 150 1\n14 120 150 0\n16 300 20 0\n");
    start_run(run, replay_file, 2000);
    unlink(replay_file.c_str());
    long map = -1, input = -1;
    while (kit::present_count() < 600 && step(run)) {
        const long p = kit::present_count() - 1;
        if (map < 0 && p >= 10 && main_loop.scene == SCENE_STAGE_MAP) run.keep.push_back(map = p);
        if (input < 0 && main_loop.scene == SCENE_BATTLE && action.battle_phase == PHASE_PLAYER_INPUT)
            run.keep.push_back(input = p + 20);
        if (input >= 0 && p == input) break;
    }
    if (map < 0 || input < 0 || run.phase[input] != PHASE_PLAYER_INPUT) fail("the battle's input phase was not reached");
    out.push_back({"stage_map", frame_at(run, map), true});
    out.push_back({"battle_input", frame_at(run, input), true});
    // Rain from now on; the drops fill the sky within a few hundred frames.
    backdrop.weather = WEATHER_RAIN;
    for (int n = 0; n < 300; ++n)
        if (!step(run)) fail("the rainy battle ended");
    const long rainy = kit::present_count() - 1;
    if (run.scene[rainy] != SCENE_BATTLE) fail("the rainy frame is not a battle frame");
    out.push_back({"battle_rain", frame_at(run, rainy), true});
    kit::set_draw_trace(nullptr);
    BenchFrame busiest{"busiest_attack", frame_at(run, rainy), false};
    add_attack_trail(busiest.frame);
    out.push_back(busiest);
    out.push_back({"lottery", lottery_frame(frame_at(run, map)), false});
    // The recorded frames must draw again exactly as the game drew them.
    for (BenchFrame& b : out) {
        replay(b.frame);
        const uint64_t h = kit::buffer_hash(kit::back_buffer(), kit::kScreenW * kit::kScreenH);
        if (!b.recorded) b.frame.hash = h;
        if (h != b.frame.hash) {
            fprintf(stderr, "bench: frame %s drew differently when replayed\n", b.name.c_str());
            exit(1);
        }
    }
    return out;
}

void replay(const kit::TracedFrame& f) {
    for (const kit::TracedCall& c : f.calls) {
        const int* i = c.i;
        switch (c.op) {
            case kit::TRACE_CLEAR: ClearDrawTarget(); break;
            case kit::TRACE_BLEND: SetBlendMode(i[0], i[1]); break;
            case kit::TRACE_IMAGE: DrawImage(i[0], i[1], i[2], i[3]); break;
            case kit::TRACE_MIRRORED: DrawImageMirrored(i[0], i[1], i[2], i[3]); break;
            case kit::TRACE_STRETCHED: DrawImageStretched(i[0], i[1], i[2], i[3], i[4], i[5]); break;
            case kit::TRACE_ROTATED: DrawImageRotated(i[0], i[1], c.d[0], c.d[1], i[2], i[3], i[4]); break;
            case kit::TRACE_RECTANGLE: DrawRectangle(i[0], i[1], i[2], i[3], (ColorValue)i[4], i[5]); break;
            case kit::TRACE_TEXT: DrawTextAt(i[0], i[1], c.text.c_str(), (ColorValue)i[2]); break;
            case kit::TRACE_FONT_SIZE: SetDefaultFontSize(i[0]); break;
            case kit::TRACE_FONT_WEIGHT: SetDefaultFontWeight(i[0]); break;
            case kit::TRACE_FONT_FACE: SetDefaultFontFace(i[0] ? "IPAMincho" : "IPAGothic", 0); break;
        }
    }
}
