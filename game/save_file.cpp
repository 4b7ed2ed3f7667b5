#include "save_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

// One line on stderr for a save that did not happen: the screens say nothing of it.
void report_unsaved(const char* why, int error) {
    std::fprintf(stderr, "cardbattle: %s not saved: %s (%s); it stays as it was\n", save_name, why,
                 std::strerror(error));
}

// Every character reaches the disk before the rename, so a crash leaves the old save or the new
// one. The new file takes the old one's permission bits, since the rename would otherwise drop
// them.
bool write_temp_save(const char* chars, const struct stat* old) {
    FILE* f = std::fopen(save_temp_name, "wt");
    if (f == nullptr) {
        report_unsaved("its new copy hako.txt.tmp cannot be created", errno);
        return false;
    }
    bool ok = old == nullptr || fchmod(fileno(f), old->st_mode & 07777) == 0;
    if (!ok) report_unsaved("the old one's permissions cannot be kept", errno);
    if (ok) {
        ok = std::fwrite(chars, 1, save_length, f) == size_t(save_length) && std::fflush(f) == 0;
        if (!ok) report_unsaved("its new copy cannot be written", errno);
    }
    if (ok) fsync(fileno(f));  // best effort: some file systems refuse it
    if (std::fclose(f) != 0 && ok) {
        report_unsaved("its new copy cannot be written", errno);
        ok = false;
    }
    return ok;
}

// Whether the characters are what a save of the game's own holds: 88 of them, each 0-9 or ':'.
void report_foreign_save(const char* chars, int count) {
    if (count != save_length) {
        std::fprintf(stderr, "cardbattle: %s is not a save of this game (%s%d characters, not %d); read as far as it goes\n",
                     save_name, count >= save_read_limit ? "at least " : "", count, save_length);
        return;
    }
    for (int i = 0; i < count; i++)
        if (chars[i] < '0' || chars[i] > ':') {
            std::fprintf(stderr,
                         "cardbattle: %s is not a save of this game (character %d is not 0-9 or ':'); such "
                         "characters read as 0\n",
                         save_name, i + 1);
            return;
        }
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
    report_foreign_save(chars, count);
    read_save_chars(chars, count);
}

void save_game() {
    FILE* dat = std::fopen(companion_name, "wt");
    if (dat != nullptr) std::fclose(dat);
    char chars[save_length];
    write_save_chars(chars);
    // A save the player may not write is left alone, as one that cannot be created is: the
    // rename would replace it all the same.
    struct stat old;
    const bool exists = stat(save_name, &old) == 0;
    if (exists && access(save_name, W_OK) != 0) {
        report_unsaved("you may not write it", errno);
        return;
    }
    if (!write_temp_save(chars, exists ? &old : nullptr)) {
        std::remove(save_temp_name);
        return;
    }
    if (std::rename(save_temp_name, save_name) != 0) {
        report_unsaved("its new copy cannot take its place", errno);
        std::remove(save_temp_name);
    }
}
