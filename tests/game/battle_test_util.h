// A battle fixture: clean state, a headless kit and two sides dealt as the battle set-up leaves
// them. Frames are run the way the main loop runs them while the scene is the battle.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "assets.h"
#include "battle_frame.h"
#include "battle_state.h"
#include "clocks.h"
#include "frame_input.h"
#include "kit.h"
#include "kit_testing.h"
#include "start_up.h"
#include "state.h"
#include "test_folder.h"

namespace battle_test {

// "c 7@90,30": a picture drawn, by sheet, tile and position.
struct Drawn {
    std::string sheet;
    int tile;
    int x, y;
    bool operator==(const Drawn& o) const { return sheet == o.sheet && tile == o.tile && x == o.x && y == o.y; }
};

inline std::ostream& operator<<(std::ostream& os, const Drawn& d) {
    return os << d.sheet << " " << d.tile << "@" << d.x << "," << d.y;
}

// "1.2.0.4": a short form of a list for the names of parameterised cases.
inline std::string join(const std::vector<int>& v) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "." : "") + std::to_string(v[i]);
    return s.empty() ? "none" : s;
}

// Ten slot ids; a shorter list leaves the rest empty.
inline void deal(Side& side, const std::vector<int>& slots) {
    int i = 0;
    for (int id : slots) {
        if (i < SLOT_COUNT) side.slots[i++] = id;
    }
    for (; i < SLOT_COUNT; ++i) side.slots[i] = 0;
}

inline void set_ap(Side& side, const std::vector<int>& ap) {
    int i = 0;
    for (int v : ap) {
        if (i < SLOT_COUNT) side.ap[i++] = v;
    }
}

// One picture per tile, each of its own colour, so draw calls can be told apart.
inline void make_stand_in_sheet(GraphicHandle* tiles, int count, int size) {
    std::vector<uint32_t> px(static_cast<size_t>(size) * size);
    for (int k = 0; k < count; ++k) {
        std::fill(px.begin(), px.end(), 0x010101u * static_cast<uint32_t>(k % 250 + 1));
        tiles[k] = KitTestMakeImage(size, size, px.data());
    }
}

// A short silent WAV of that name in dir, so the kit can load it and record its starts.
inline bool write_silent_wav(const std::string& path) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint32_t samples = 800, rate = 8000;
    auto u32 = [f](uint32_t v) { fwrite(&v, 4, 1, f); };
    auto u16 = [f](uint16_t v) { fwrite(&v, 2, 1, f); };
    fwrite("RIFF", 1, 4, f);
    u32(36 + samples);
    fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    fwrite("data", 1, 4, f);
    u32(samples);
    for (uint32_t i = 0; i < samples; ++i) fputc(128, f);
    return fclose(f) == 0;
}

// damage_sound and heal_sound loaded from stand-in files named as the game's, so that
// KitTestSounds names them.
inline void load_stand_in_sounds() {
    std::string made = test_folder::temp_root() + "/battle-test-sounds-XXXXXX";
    const char* dir = mkdtemp(&made[0]);
    if (dir == nullptr) return;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr || chdir(dir) != 0) return;
    if (write_silent_wav("smoke00.wav")) damage_sound = LoadSoundFile("smoke00.wav", 3, -1);
    if (write_silent_wav("pyoro57_a.wav")) heal_sound = LoadSoundFile("pyoro57_a.wav", 3, -1);
    unlink("smoke00.wav");
    unlink("pyoro57_a.wav");
    if (chdir(cwd) == 0) rmdir(dir);
}

// Number of starts of the named sound file recorded so far.
inline int sound_starts(const char* file) {
    int n = 0;
    for (const KitSoundEvent& e : KitTestSounds())
        if (e.start && e.file == file) ++n;
    return n;
}

// The stand-in pictures and sounds of the build, made by make_assets when they are not there yet;
// false when they could not be made or read.
inline bool load_built_assets() {
    const std::string dir = std::string(BIN_DIR) + "/../assets";
    const std::string maker = std::string(BIN_DIR) + "/make_assets";
    if (access((dir + "/suuji.bmp").c_str(), R_OK) != 0) {
        // Made aside and renamed into place, so tests running side by side never read half a set.
        std::string tmp = dir + ".tmp-XXXXXX";
        if (mkdtemp(&tmp[0]) == nullptr) return false;
        const bool made = test_folder::run({maker, tmp}) == 0;
        if (!made || rename(tmp.c_str(), dir.c_str()) != 0) test_folder::remove_tree(tmp);
    }
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr || access((dir + "/suuji.bmp").c_str(), R_OK) != 0) return false;
    if (chdir(dir.c_str()) != 0) return false;
    load_assets();
    const bool back = chdir(cwd) == 0;
    return back;
}

}  // namespace battle_test

class BattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_game_state();
        reset_assets();
        ASSERT_EQ(KitTestStart(seed()), 0);
        main_loop.scene = SCENE_BATTLE;
        set_up_sides({}, {});
    }
    void TearDown() override { KitTestEnd(); }

    virtual uint32_t seed() const { return 1; }

    // Lives and AP as a new battle has them; the player's slots are also saved and copied into
    // both views. The phase is the first-move roll.
    static void set_up_sides(const std::vector<int>& player_slots, const std::vector<int>& opponent_slots) {
        battle_test::deal(player, player_slots);
        battle_test::deal(opponent, opponent_slots);
        for (int i = 0; i < SLOT_COUNT; ++i) {
            player.ap[i] = 9;
            opponent.ap[i] = 9;
            player.saved_slots[i] = player.slots[i];
            command_list.target_view[i] = player.slots[i];
            command_list.swap_view[i] = player.slots[i];
        }
        player.life = opponent.life = 100;
        player.max_life = opponent.max_life = 100;
        action.battle_phase = PHASE_FIRST_MOVE_ROLL;
        action.selected_slot = 1;
        action.current_skill = 0;
        action.planned_amount = 0;
        action.first_move_timer = 0;
        effects.hit_spark_x = -50;
    }

    // One frame of the main loop with the battle scene: clear, frame head, battle, clocks, present.
    static void run_frame() {
        ClearDrawTarget();
        handle_frame_input();
        if (main_loop.scene == SCENE_BATTLE) run_battle_frame();
        advance_frame_clocks();
        PresentBackBuffer();
    }

    static void run_frames(int n) {
        for (int i = 0; i < n; ++i) run_frame();
    }

    // Frames until the phase is reached (the frame that reaches it included); -1 if it is not
    // reached within the limit.
    static int frames_until_phase(int phase, int limit = 500) {
        for (int n = 1; n <= limit; ++n) {
            run_frame();
            if (action.battle_phase == phase) return n;
        }
        return -1;
    }

    static std::vector<int> slots_of(const Side& side) {
        return std::vector<int>(side.slots, side.slots + SLOT_COUNT);
    }
    static std::vector<int> ap_of(const Side& side) {
        return std::vector<int>(side.ap, side.ap + SLOT_COUNT);
    }
};
