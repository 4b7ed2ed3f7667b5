#include "save_file.h"

#include <unistd.h>

#include <cstdio>

#include "battle_state.h"
#include "box_state.h"
#include "stage_map_state.h"

namespace {

constexpr const char* save_name = "hako.txt";
constexpr const char* save_temp_name = "hako.txt.tmp";
constexpr const char* companion_name = "hako.dat";
constexpr int max_skill_id = 64;

// '0'..'9' and ':' are 0..10; anything else counts as 0.
int char_value(char c) { return c >= '0' && c <= ':' ? c - '0' : 0; }

char value_char(int v) {
    if (v < 1) return '0';
    if (v > 10) return ':';
    return char('0' + v);
}

void set_starting_slots() {
    for (int k = 1; k <= SLOT_COUNT; k++) player.slots[k - 1] = k;
}

// Every character reaches the disk before the rename, so a crash leaves the old save or the new one.
bool write_temp_save(const char* chars) {
    FILE* f = std::fopen(save_temp_name, "wt");
    if (f == nullptr) return false;
    bool ok = std::fwrite(chars, 1, save_length, f) == size_t(save_length);
    ok = std::fflush(f) == 0 && ok;
    if (ok) fsync(fileno(f));  // best effort: some file systems refuse it
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace

void read_save_chars(const char* chars, int count) {
    int value[save_length] = {};
    for (int i = 0; i < count && i < save_length; i++) value[i] = char_value(chars[i]);
    // A hand-edited pair can read up to 110: such a slot is emptied, such a progress clamped.
    for (int k = 1; k <= SLOT_COUNT; k++) {
        const int id = 10 * value[2 * k - 2] + value[2 * k - 1];
        player.slots[k - 1] = id <= max_skill_id ? id : 0;
    }
    const int progress = 10 * value[20] + value[21];
    stage_map.stage_progress = progress < max_stage_progress ? progress : max_stage_progress;
    for (int i = 0; i < save_stock_ids; i++) box.skill_stock[i] = value[save_stock_at + i];
    if (value[save_marker_at] != 10)
        for (int i = 1; i <= starting_skill_last; i++) box.skill_stock[i] = 1;
}

void write_save_chars(char out[save_length]) {
    for (int k = 0; k < SLOT_COUNT; k++) {
        int id = player.slots[k];
        if (id < 0 || id > max_skill_id) id = 0;  // never written by the game; kept two digits
        out[2 * k] = char('0' + id / 10);
        out[2 * k + 1] = char('0' + id % 10);
    }
    int progress = stage_map.stage_progress;
    if (progress < 2) progress = 1;
    if (progress > 17) progress = max_stage_progress;
    out[20] = char('0' + progress / 10);
    out[21] = char('0' + progress % 10);
    out[save_marker_at] = ':';
    for (int i = 0; i < save_stock_ids; i++) out[save_stock_at + i] = value_char(box.skill_stock[i]);
}

void load_game() {
    FILE* f = std::fopen(save_name, "rb");
    if (f == nullptr) {
        stage_map.stage_progress = 0;
        set_starting_slots();
        return;
    }
    char chars[save_read_limit];
    int count = 0;
    while (count < save_read_limit) {
        const int c = std::fgetc(f);
        if (c == EOF) break;
        chars[count++] = char(c);
    }
    std::fclose(f);
    read_save_chars(chars, count);
}

void save_game() {
    FILE* dat = std::fopen(companion_name, "wt");
    if (dat != nullptr) std::fclose(dat);
    char chars[save_length];
    write_save_chars(chars);
    if (!write_temp_save(chars) || std::rename(save_temp_name, save_name) != 0) std::remove(save_temp_name);
}
