// libFuzzer target: any bytes given to the kit's sound loader load or are refused, and a tune
// that loads is decoded on the kit's worker (resyncing over whatever is no MPEG audio), then
// starts, halts and is freed; nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kit_internal.h"
#include "kit_testing.h"
#include "sound_internal.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (KitTestStart() != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SoundHandle h = kit::load_sound_bytes("input", std::vector<uint8_t>(data, data + size), 2);
    if (h < 0) return 0;
    kit::sound_wait_decoded(h);  // on the worker, not by the start
    if (StartSound(h, PLAY_BACK, 1) == 0) {
        StartSound(h, PLAY_LOOP, 0);
        HaltSound(h);
    }
    kit::release_sound(h);
    if (StartSound(h, PLAY_BACK, 1) != -1) std::abort();
    return 0;
}
