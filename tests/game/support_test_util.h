// A battle fixture for the supporting actions: the three sounds they play, stand-in "a.bmp" and
// "d.bmp" sheets whose tiles can be told apart in the draw list, and a way to start a phase as the
// click or the opponent's dispatch leaves it.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "battle_test_util.h"
#include "skills.h"

class SupportTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        battle_test::load_stand_in_sounds();
        load_nullify_sound();
        battle_test::make_stand_in_sheet(a_tiles, a_tile_count, 50);
        battle_test::make_stand_in_sheet(d_tiles, d_tile_count, 100);
        names.clear();
        for (int t = 0; t < a_tile_count; ++t) names[a_tiles[t]] = {"a", t};
        for (int t = 0; t < d_tile_count; ++t) names[d_tiles[t]] = {"d", t};
        KitTestClearSounds();
    }

    // "buble02.wav", made the way the fixture makes the other two.
    static void load_nullify_sound() {
        std::string dir_name = test_folder::temp_root() + "/support-test-sounds-XXXXXX";
        char* dir = &dir_name[0];
        if (mkdtemp(dir) == nullptr) return;
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) == nullptr || chdir(dir) != 0) return;
        if (battle_test::write_silent_wav("buble02.wav")) nullify_sound = LoadSoundFile("buble02.wav", 3, -1);
        unlink("buble02.wav");
        if (chdir(cwd) == 0) rmdir(dir);
    }

    // The player's action phase as the click leaves it: the slot's skill described and its kind
    // settled. The click's own payment is up to the caller.
    static void begin_player(int phase, int slot) {
        action.battle_phase = phase;
        action.phase_timer = 0;
        action.selected_slot = slot;
        action.current_skill = player.slots[slot - 1];
        action.effect_kind = skill_def(action.current_skill).player_turn_kind;
    }

    // The opponent's action phase as the dispatch leaves it for the row (0..9).
    static void begin_opponent(int phase, int row) {
        action.battle_phase = phase;
        action.phase_timer = 0;
        action.opponent_choice = row;
        action.current_skill = opponent.slots[row];
        action.effect_kind = skill_def(action.current_skill).opponent_turn_kind;
    }

    // One frame; the pictures of the named operation drawn in it from the two sheets.
    std::vector<battle_test::Drawn> frame_drawing(const char* op) {
        KitTestClearDrawCalls();
        run_frame();
        std::vector<battle_test::Drawn> out;
        for (const KitDrawCall& c : KitTestDrawCalls()) {
            auto it = names.find(c.handle);
            if (c.op == op && it != names.end()) out.push_back({it->second.first, it->second.second, c.x, c.y});
        }
        return out;
    }

    // Those of them showing one of the tiles.
    static std::vector<battle_test::Drawn> of_tiles(const std::vector<battle_test::Drawn>& v, const char* sheet,
                                                    const std::vector<int>& tiles) {
        std::vector<battle_test::Drawn> out;
        for (const battle_test::Drawn& d : v) {
            if (d.sheet != sheet) continue;
            for (int t : tiles)
                if (d.tile == t) out.push_back(d);
        }
        return out;
    }

    // The four copies of a glow d pixels out from (x + 25, y + 25).
    static std::vector<std::pair<int, int>> glow_at(int x, int y, int d) {
        return {{x + 25 + d, y + 25 + d}, {x + 25 - d, y + 25 + d}, {x + 25 + d, y + 25 - d}, {x + 25 - d, y + 25 - d}};
    }
    static std::vector<std::pair<int, int>> positions(const std::vector<battle_test::Drawn>& v) {
        std::vector<std::pair<int, int>> out;
        for (const battle_test::Drawn& d : v) out.push_back({d.x, d.y});
        return out;
    }

    std::map<GraphicHandle, std::pair<std::string, int>> names;
};
