// libFuzzer target: whatever bytes the save file holds, the loaded slots are skill ids
// 0..LAST_SKILL_ID, the progress 0..max_stage_progress and every count 0..10; writing that state
// gives save_length characters of the save's own alphabet with its marker and a progress of
// 01..max_stage_progress, which read back and written again give the same characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "battle_state.h"
#include "box_state.h"
#include "save_file.h"
#include "skills.h"
#include "stage_map_state.h"
#include "state.h"

namespace {

void check_loaded_state() {
    for (int k = 0; k < SLOT_COUNT; k++)
        if (player.slots[k] < 0 || player.slots[k] > LAST_SKILL_ID) std::abort();
    if (stage_map.stage_progress < 0 || stage_map.stage_progress > max_stage_progress) std::abort();
    for (int i = 0; i < box_skill_ids; i++)
        if (box.skill_stock[i] < 0 || box.skill_stock[i] > 10) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    reset_game_state();
    // The loader reads at most this far; a copy of exactly that length lets ASan see any overread.
    const int count = size < size_t(save_read_limit) ? int(size) : save_read_limit;
    char* chars = static_cast<char*>(std::malloc(count > 0 ? count : 1));
    if (count > 0) std::memcpy(chars, data, count);
    read_save_chars(chars, count);
    std::free(chars);
    check_loaded_state();

    char first[save_length];
    write_save_chars(first);
    for (char c : first)
        if (c < '0' || c > ':') std::abort();
    if (first[save_marker_at] != ':') std::abort();
    for (int k = 0; k < SLOT_COUNT; k++)
        if (first[save_slots_at + save_slot_chars * k] > '0' + LAST_SKILL_ID / 10) std::abort();  // the tens
    const int progress = 10 * (first[save_progress_at] - '0') + first[save_progress_at + 1] - '0';
    if (progress < 1 || progress > max_stage_progress) std::abort();
    read_save_chars(first, save_length);
    check_loaded_state();
    char second[save_length];
    write_save_chars(second);
    if (std::memcmp(first, second, save_length) != 0) std::abort();
    return 0;
}
