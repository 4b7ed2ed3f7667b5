// libFuzzer target: any text given to the replay reader gives lines in frame order, each with
// a pointer inside the bounds it accepts, buttons 0..255 and key codes 0..255.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kit_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int bad = 0;
    const std::vector<kit::ReplayEntry> lines =
        kit::parse_replay(std::string(reinterpret_cast<const char*>(data), size), &bad);
    long last = -1;
    for (const kit::ReplayEntry& e : lines) {
        if (e.frame < last || e.frame < 0) std::abort();
        last = e.frame;
        if (e.quit) continue;
        if (e.x <= -100000 || e.x >= 100000 || e.y <= -100000 || e.y >= 100000) std::abort();
        if (e.buttons < 0 || e.buttons > 255) std::abort();
        for (int k : e.keys)
            if (k < 0 || k > 255) std::abort();
    }
    if (bad < 0) std::abort();
    return 0;
}
