// replay_records [--each] PROGRAM LOG: cardbattle's or storyscene's start-up and frame loop, run in
// this process on the kit as the KIT_* variables set it up (headless, a replay, a seed, a local
// time, the frame and sound logs), writing to LOG one line per frame of the loop: the present's
// number and a 64-bit FNV-1a digest of the program's records as that frame left them. With --each
// the line holds one digest per record, named, for finding which record two builds disagree on.
//
// The records hold ints alone. Each int goes into the digest as its value's four bytes, low byte
// first, so a line is the same on any machine where int has 32 bits, whatever fonts and libraries
// drew the pixels. The loading screen's presents come before the loop and get no line.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "ai_state.h"
#include "assets.h"
#include "backdrop_state.h"
#include "battle_panel_state.h"
#include "battle_state.h"
#include "box_state.h"
#include "game_main.h"
#include "kit.h"
#include "kit_testing.h"
#include "reward_state.h"
#include "stage_map_state.h"
#include "start_up.h"
#include "state.h"
#include "story.h"

namespace {

struct Digest {
    uint64_t h = 1469598103934665603ull;
    void add(uint32_t v) {
        for (int i = 0; i < 4; i++) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    }
};

// A record of ints and nothing else: no padding, no pointer, no wider field.
template <class T>
void add_record(Digest& d, const T& record) {
    static_assert(std::is_trivially_copyable<T>::value && sizeof(T) % sizeof(int32_t) == 0 &&
                      alignof(T) == alignof(int32_t) && sizeof(int) == sizeof(int32_t),
                  "a record digested as ints holds ints alone");
    uint32_t v[sizeof(T) / sizeof(uint32_t)];
    std::memcpy(v, &record, sizeof v);
    for (uint32_t x : v) d.add(x);
}

struct Line {
    bool each;
    Digest all;
    std::string text;
    template <class T>
    void add(const char* name, const T& record) {
        add_record(all, record);
        if (!each) return;
        Digest one;
        add_record(one, record);
        char part[64];
        std::snprintf(part, sizeof part, " %s=%016llx", name, (unsigned long long)one.h);
        text += part;
    }
};

void add_game_records(Line& l) {
    l.add("main_loop", main_loop);
    l.add("clocks", clocks);
    l.add("stage_map", stage_map);
    l.add("box", box);
    l.add("player", player);
    l.add("opponent", opponent);
    l.add("action", action);
    l.add("analysis", analysis);
    l.add("command_list", command_list);
    l.add("effects", effects);
    l.add("skill_panel", skill_panel);
    l.add("backdrop", backdrop);
    l.add("ai", ai);
    l.add("reward", reward);
    l.add("sky_colour", sky_colour);
}

// last_frame_end_ms is the wall clock the pacing reads, not the dialogue's state.
void add_story_records(Line& l) {
    StoryState s = story;
    s.last_frame_end_ms = 0;
    l.add("story", s);
}

bool write_line(FILE* log, bool each, void (*records)(Line&)) {
    Line l{each, {}, {}};
    records(l);
    if (!each) {
        char part[24];
        std::snprintf(part, sizeof part, " %016llx", (unsigned long long)l.all.h);
        l.text = part;
    }
    return std::fprintf(log, "%ld%s\n", KitTestPresentCount() - 1, l.text.c_str()) > 0;
}

int usage() {
    std::fprintf(stderr, "usage: replay_records [--each] cardbattle|storyscene LOG\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int a = 1;
    const bool each = a < argc && std::strcmp(argv[a], "--each") == 0;
    if (each) a++;
    if (argc - a != 2) return usage();
    const std::string program = argv[a];
    const bool game = program == "cardbattle";
    if (!game && program != "storyscene") return usage();
    FILE* log = std::fopen(argv[a + 1], "w");
    if (!log) {
        std::perror(argv[a + 1]);
        return 1;
    }
    // The same steps as game_main and scene_main, with a line after each frame that presented.
    if ((game ? start_up() : story_start_up()) == -1) {
        std::fclose(log);
        return 1;
    }
    bool written = true;
    while (ProcessMessage() == 0) {
        const long presents = KitTestPresentCount();
        const bool exit = game ? game_frame() == FRAME_EXIT : story_frame() == STORY_EXIT;
        if (KitTestPresentCount() != presents)
            written = write_line(log, each, game ? add_game_records : add_story_records) && written;
        if (exit) break;
    }
    HaltMusic();
    StopOneShotSound();
    EndLibrary();
    if (std::fclose(log) != 0 || !written) {
        std::fprintf(stderr, "replay_records: %s not written in full\n", argv[a + 1]);
        return 1;
    }
    return 0;
}
