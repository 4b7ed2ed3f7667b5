// A long random game: seeded pointer moves, presses, drags and releases anywhere on the screen
// (never Escape), steered towards the places each scene listens to, driving the real frame
// headless. After every frame the state is checked against its ranges and every save written is
// checked against the file format. Prints the frames spent in each scene and the phases reached.
//
//   soak FRAMES SEED PLAY_DIR      exit 0 when every check held
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>

#include "battle_state.h"
#include "box_state.h"
#include "game_main.h"
#include "kit.h"
#include "kit_testing.h"
#include "opponents.h"
#include "save_file.h"
#include "skills.h"
#include "stage_map_state.h"
#include "start_up.h"
#include "state.h"

namespace {

// The scenes a frame can end in; the transient ones never outlive their frame.
constexpr int lasting_scenes[] = {SCENE_BATTLE, SCENE_STAGE_MAP, SCENE_BOX, SCENE_REWARD, SCENE_STAGE_INTRO};

const char* scene_name(int s) {
    switch (s) {
    case SCENE_BATTLE: return "battle";
    case SCENE_STAGE_MAP: return "stage map";
    case SCENE_BOX: return "box";
    case SCENE_VICTORY: return "victory";
    case SCENE_LEAVE_BOX: return "leave box";
    case SCENE_REWARD: return "reward";
    case SCENE_STAGE_INTRO: return "stage intro";
    default: return "?";
    }
}

template <typename T, size_t N>
bool in(int v, const T (&table)[N]) {
    for (T t : table)
        if (int(t) == v) return true;
    return false;
}

long frame_no = 0;
int failures = 0;

void fail(const char* what, long value) {
    if (failures < 40) std::fprintf(stderr, "frame %ld: %s (%ld)\n", frame_no, what, value);
    failures++;
}

void check_slot_row(const char* name, const int* row) {
    for (int i = 0; i < SLOT_ROW_LEN; i++) {
        const int limit = i < SLOT_COUNT ? LAST_SKILL_ID : 0;
        if (row[i] < 0 || row[i] > limit) fail(name, row[i]);
    }
}

void check_side(const char* name, const Side& s) {
    char what[64];
    std::snprintf(what, sizeof what, "%s slot id outside 0..%d", name, LAST_SKILL_ID);
    check_slot_row(what, s.slots);
    for (int i = 0; i < AP_ROW_LEN; i++) {
        std::snprintf(what, sizeof what, "%s AP of slot %d below 0 or past its row", name, i + 1);
        if (s.ap[i] < 0 || (i >= SLOT_COUNT && s.ap[i] != 0)) fail(what, s.ap[i]);
        // cap_ap brings AP back to 99 each frame; the steps after it raise it by at most double.
        std::snprintf(what, sizeof what, "%s AP of slot %d far past the cap", name, i + 1);
        if (s.ap[i] > 2 * 99 + 3) fail(what, s.ap[i]);
    }
    std::snprintf(what, sizeof what, "%s max life out of range", name);
    if (s.max_life < 0 || s.max_life > 100000) fail(what, s.max_life);
    // Lives are clamped at the head of each battle frame; a hit later in the frame may dip below.
    std::snprintf(what, sizeof what, "%s life far out of range", name);
    if (s.life < -1000 || s.life > s.max_life + 1000) fail(what, s.life);
    for (int i = 0; i < SLOT_COUNT; i++)
        if (s.changed_marks[i] < 0 || s.changed_marks[i] > SLOT_COUNT) fail("changed mark out of range", s.changed_marks[i]);
    if (s.nullified_element < 0 || s.nullified_element > ELEMENT_MAGIC) fail("nullified element out of range", s.nullified_element);
}

void check_state() {
    if (!in(main_loop.scene, lasting_scenes))
        fail("scene outside its table", main_loop.scene);
    if (!in(action.battle_phase, battle_phases))
        fail("battle phase outside its table", action.battle_phase);
    check_side("player", player);
    check_side("opponent", opponent);
    check_slot_row("saved slot id outside the skill ids", player.saved_slots);
    check_slot_row("target view id outside the skill ids", command_list.target_view);
    check_slot_row("swap view id outside the skill ids", command_list.swap_view);
    if (!(action.selected_slot >= 1 && action.selected_slot <= SLOT_COUNT) && action.selected_slot != NO_SLOT)
        fail("selected slot out of range", action.selected_slot);
    if (action.target_slot < 0 || action.target_slot > SLOT_COUNT) fail("target slot out of range", action.target_slot);
    if (action.opponent_choice != NO_CHOICE && (action.opponent_choice < 0 || action.opponent_choice >= SLOT_COUNT))
        fail("opponent choice out of range", action.opponent_choice);
    if (action.current_skill < 0 || action.current_skill > LAST_SKILL_ID) fail("current skill out of range", action.current_skill);
    if (action.last_destroyed_skill < 0 || action.last_destroyed_skill > LAST_SKILL_ID)
        fail("last destroyed skill out of range", action.last_destroyed_skill);
    if (action.effect_kind < -1 || action.effect_kind > 20) fail("effect kind out of range", action.effect_kind);
    if (action.element < ELEMENT_SPECIAL || action.element > ELEMENT_MAGIC) fail("element out of range", action.element);
    for (int i = 0; i < SLOT_COUNT; i++) {
        const int d = effects.dispel_order[i];
        if (d < 0 || d >= SLOT_COUNT) fail("dispel order entry out of range", d);
    }
    if (stage_map.stage_progress < 0 || stage_map.stage_progress > max_stage_progress)
        fail("stage progress out of range", stage_map.stage_progress);
    // The map's hover sets current_stage to any icon under the pointer, the box's too.
    if (stage_map.current_stage < 0 || stage_map.current_stage >= stage_icon_count)
        fail("current stage out of range", stage_map.current_stage);
    if (stage_map.battle_stage < 0 || stage_map.battle_stage > STAGE_COUNT) fail("battle stage out of range", stage_map.battle_stage);
    for (int k = 0; k < box_skill_ids; k++)
        if (box.skill_stock[k] < 0) fail("owned count below 0", k);
    if (box.box_sel_slot < 1 || box.box_sel_slot > box_slot_count) fail("box slot out of range", box.box_sel_slot);
    if (box.box_sel_row < 0 || box.box_sel_row > LAST_SKILL_ID) fail("box row out of range", box.box_sel_row);
}

// A save, whenever one is written: exactly 88 characters of the format. Every save renames a new
// file over the old one, so a new inode tells a save from none, however close two saves come. A
// frame that must have saved (the box left by its exit, the newest stage won) and changed nothing
// is a failure, as is a run that was due to save and checked none.
struct SaveWatch {
    bool present = false;
    dev_t dev = 0;
    ino_t ino = 0;
    int saves = 0;
    int due = 0;

    // The save found before the first frame (a veteran's, left by run.sh) is none of the game's:
    // it is neither counted nor held to the format, only told from the game's own saves.
    void note_present() {
        struct stat st;
        present = stat(save_name, &st) == 0;
        if (present) dev = st.st_dev, ino = st.st_ino;
    }

    void check(bool save_due) {
        struct stat st;
        const bool now = stat(save_name, &st) == 0;
        const bool changed = now && (!present || st.st_dev != dev || st.st_ino != ino);
        present = now;
        if (now) dev = st.st_dev, ino = st.st_ino;
        if (save_due) {
            due++;
            if (!changed) fail("a save was due and hako.txt did not change; saves due so far", due);
        }
        if (!changed) return;
        saves++;
        char buf[200];
        FILE* f = std::fopen(save_name, "rb");
        if (!f) return fail("save file unreadable", 0);
        const size_t n = std::fread(buf, 1, sizeof buf, f);
        std::fclose(f);
        if (n != size_t(save_length)) return fail("save file not 88 characters", long(n));
        for (int i = 0; i < save_length; i++) {
            const char c = buf[i];
            const bool digit = c >= '0' && c <= '9';
            if (i == save_marker_at ? c != ':' : !(digit || (i >= save_stock_at && c == ':')))
                return fail("save file character outside the format at", i);
        }
        for (int k = 0; k < SLOT_COUNT; k++) {
            const char* pair = buf + save_slots_at + save_slot_chars * k;
            const int id = (pair[0] - '0') * 10 + pair[1] - '0';
            if (id > LAST_SKILL_ID) return fail("saved slot id past the last skill", id);
        }
        const int progress = (buf[save_progress_at] - '0') * 10 + buf[save_progress_at + 1] - '0';
        if (progress < 1 || progress > max_stage_progress) fail("saved progress out of range", progress);
    }
};

// The pointer: mostly where the current scene listens, sometimes anywhere (and off screen).
struct Driver {
    std::mt19937 rng;
    int x = 320, y = 240, buttons = 0;
    int hold = 0;  // frames left in the current gesture

    bool steering = true;  // plan moves in the battle; off: random presses only

    explicit Driver(unsigned seed) : rng(seed) {}
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(int percent) { return pick(0, 99) < percent; }

    void aim(int x0, int y0, int w, int h) {
        x = pick(x0, x0 + w - 1);
        y = pick(y0, y0 + h - 1);
    }

    void aim_battle() {
        const int r = pick(0, 99);
        if (r < 40) {
            aim(list_left_x, list_top_y + 1, 116, 10 * list_row_h);  // the command list
        } else if (r < 75) {
            aim(opponent_x + 1, opponent_y + 1, 49, 49);  // the opponent
        } else if (r < 85) {
            aim(player_x + 1, player_y + 1, 49, 49);  // the own figure
        } else if (r < 92) {
            aim(centre_x + 1, centre_y + 1, 49, 49);  // the centre object
        } else {
            aim(target_list_dx + 20, list_top_y + 1, 116, 10 * list_row_h);  // the target column
        }
    }

    void aim_map() {
        const int r = pick(0, 99);
        int icon = -1;
        if (r < 65) icon = pick(ICON_STAGE_FIRST, std::max(1, std::min(int(ICON_STAGE_LAST), stage_map.stage_progress)));
        else if (r < 85) icon = ICON_BOX;
        if (icon >= 0 && stage_map.stage_icon_y[icon] > -400)
            aim(stage_map.stage_icon_x[icon] + 1, stage_map.stage_icon_y[icon] + 1, 63, 63);
        else
            aim(0, 0, 640, 480);
    }

    void aim_box() {
        const int r = pick(0, 99);
        if (r < 35) aim(box_slot_x, box_top_y, 120, 10 * box_row_h);       // the slots
        else if (r < 80) aim(box_list_x, box_top_y, 5 * box_col_pitch, 14 * box_row_h);  // the list
        else if (r < 90) aim(7, 449, 124, 30);                              // the exit
        else aim(0, 0, 640, 480);
    }

    // A planned gesture: points held for some frames each, played before anything random.
    struct Step {
        int x, y, buttons, frames;
    };
    Step plan[8] = {};
    int plan_len = 0, plan_at = 0;

    void push(int px, int py, int b, int frames) {
        if (plan_len < 8) plan[plan_len++] = Step{px, py, b, frames};
    }

    // The box a skill of that kind is used on: 1 own figure, 2 opponent, 3 centre.
    static int box_for(int id, int kind) {
        switch (kind) {
        case EFFECT_ATTACK: case EFFECT_DISPEL: return 2;
        case EFFECT_PICK_TARGET: return id == 48 ? 2 : 1;
        case EFFECT_SHUFFLE: return id % 2 ? 1 : 2;
        case EFFECT_HEAL: case EFFECT_AP_UP: return 1;
        case EFFECT_FIELD: case EFFECT_SWAP_ROW10: case EFFECT_SALVAGE: case EFFECT_ALL_AP_TWO:
        case EFFECT_AP_DOUBLE: case EFFECT_MATRYOSHKA: return 3;
        default: return 0;
        }
    }

    // Pick a usable command row, hold on it, choose a target row when the skill wants one, and
    // drag onto the box it is used on, as a player would.
    void plan_battle_move() {
        int rows[SLOT_COUNT], n = 0;
        for (int i = 0; i < SLOT_COUNT; i++)
            if (player.slots[i] != 0 && player.ap[i] >= 1 &&
                box_for(player.slots[i], skill_def(player.slots[i]).player_turn_kind) != 0)
                rows[n++] = i;
        if (n == 0) return;
        const int row = rows[pick(0, n - 1)];
        const int id = player.slots[row];
        const int row_y = list_top_y + list_row_h * row + pick(3, 17);
        push(pick(list_left_x + 2, 130), row_y, MOUSE_LEFT, pick(2, 4));
        push(pick(list_left_x + 2, 130), row_y, 0, pick(1, 3));
        if (id == 28 || id == 40 || id == 48) {
            const int t = pick(0, std::max(0, analysis.filled_slot_count - 1));
            push(target_list_dx + pick(25, 130), list_top_y + list_row_h * t + pick(3, 17), MOUSE_LEFT, 2);
            push(target_list_dx + 60, list_top_y + list_row_h * t + 10, 0, 1);
        }
        int bx = opponent_x, by = opponent_y;
        const int b = box_for(id, skill_def(id).player_turn_kind);
        if (b == 1) bx = player_x, by = player_y;
        if (b == 3) bx = centre_x, by = centre_y;
        push(bx + pick(2, 48), by + pick(2, 48), MOUSE_LEFT, pick(2, 5));
        push(bx + 25, by + 25, 0, pick(1, 4));
        // 27's statue flies faster for every click during its flight
        if (id == 27)
            for (int k = 0; k < 2; k++) push(pick(0, 639), pick(0, 479), k % 2 ? 0 : MOUSE_LEFT, 2);
    }

    void next() {
        if (plan_at < plan_len) {
            Step& st = plan[plan_at];
            x = st.x, y = st.y, buttons = st.buttons;
            if (--st.frames <= 0) plan_at++;
            if (plan_at == plan_len) plan_len = plan_at = 0;
            return;
        }
        if (main_loop.scene == SCENE_BATTLE && action.battle_phase == PHASE_PLAYER_INPUT && hold == 0 &&
            steering && chance(60)) {
            plan_battle_move();
            if (plan_len) return next();
        }
        if (hold > 0) {
            hold--;
            // a drag now and then
            if (buttons && chance(10)) {
                x += pick(-30, 30);
                y += pick(-30, 30);
            }
            return;
        }
        if (buttons) {  // release
            buttons = 0;
            hold = pick(0, 6);
            return;
        }
        if (chance(5)) {
            aim(-40, -40, 720, 560);
        } else {
            switch (main_loop.scene) {
            case SCENE_BATTLE: aim_battle(); break;
            case SCENE_STAGE_MAP: aim_map(); break;
            case SCENE_BOX: aim_box(); break;
            default: aim(0, 0, 640, 480); break;
            }
        }
        buttons = chance(85) ? MOUSE_LEFT : (chance(50) ? MOUSE_RIGHT : 0);
        hold = pick(0, 8);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: soak FRAMES SEED PLAY_DIR\n");
        return 2;
    }
    const long frames = std::atol(argv[1]);
    const unsigned seed = unsigned(std::strtoul(argv[2], nullptr, 10));
    if (chdir(argv[3]) != 0) {
        std::perror(argv[3]);
        return 2;
    }
    // Night, evening and day skies by seed, so every weather and star rule gets its turn.
    static const char* times[] = {"2026-07-08 12:00:00", "2026-07-08 16:40:00", "2026-07-08 21:40:00",
                                  "2026-01-15 03:10:00"};
    char seed_text[32];
    std::snprintf(seed_text, sizeof seed_text, "%u", seed);
    setenv("KIT_HEADLESS", "1", 1);
    setenv("KIT_SEED", seed_text, 1);
    setenv("KIT_LOCAL_TIME", times[seed % 4], 1);
    unsetenv("KIT_REPLAY");
    unsetenv("KIT_FRAMES");

    if (start_up() == -1) {
        std::fprintf(stderr, "the kit did not start\n");
        return 1;
    }
    Driver driver(seed * 2654435761u + 1);
    SaveWatch saves;
    saves.note_present();
    std::map<int, long> scene_frames;
    std::map<int, long> phase_frames;
    std::set<int> scenes_entered;
    long battles = 0, wins = 0;
    int last_scene = main_loop.scene;
    const bool trace = std::getenv("SOAK_TRACE") != nullptr;  // a line per scene change

    for (frame_no = 0; frame_no < frames; frame_no++) {
        driver.next();
        KitTestSetInput(driver.x, driver.y, driver.buttons);
        if (ProcessMessage() != 0) break;
        const int scene_before = main_loop.scene, progress_before = stage_map.stage_progress;
        if (game_frame() == FRAME_EXIT) {
            fail("the game ended without Escape or a close", frame_no);
            break;
        }
        if (main_loop.scene != last_scene) {
            if (trace) std::fprintf(stderr, "frame %ld (present %ld): %s\n", frame_no, KitTestPresentCount(), scene_name(main_loop.scene));
            if (main_loop.scene == SCENE_STAGE_INTRO) battles++;
            if (main_loop.scene == SCENE_REWARD) wins++;
            last_scene = main_loop.scene;
        }
        scenes_entered.insert(main_loop.scene);
        scene_frames[main_loop.scene]++;
        if (main_loop.scene == SCENE_BATTLE) phase_frames[action.battle_phase]++;
        check_state();
        // Leaving the box by its exit saves, and so does a win that raises the progress.
        saves.check((scene_before == SCENE_BOX && main_loop.scene != SCENE_BOX) ||
                    stage_map.stage_progress > progress_before);
    }
    HaltMusic();
    StopOneShotSound();
    EndLibrary();

    if (saves.due > 0 && saves.saves == 0) fail("saves were due and none was checked", saves.due);
    std::printf("soak: %ld frames, seed %u, %ld battles, %ld won, %d saves checked (%d due at the box's exit or a "
                "newest win)\n",
                frame_no, seed, battles, wins, saves.saves, saves.due);
    std::printf("frames by scene:");
    for (auto& [s, n] : scene_frames) std::printf("  %s %ld", scene_name(s), n);
    std::printf("\nbattle phases reached (%zu of %zu):", phase_frames.size(), std::size(battle_phases));
    for (auto& [p, n] : phase_frames) std::printf(" %d:%ld", p, n);
    std::printf("\nphases never reached:");
    for (int p : battle_phases)
        if (!phase_frames.count(p)) std::printf(" %d", p);
    std::printf("\n");
    // run.sh sums these over its seeds: a long soak must see every scene in one seed or another.
    for (int s : lasting_scenes)
        if (!scenes_entered.count(s)) std::printf("scene never reached: %s\n", scene_name(s));
    if (failures) std::printf("soak FAILED: %d check(s) broken\n", failures);
    return failures ? 1 : 0;
}
