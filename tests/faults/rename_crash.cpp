// Preloaded into the game by the fault tests: the process dies the moment it tries to put a new
// save in place, after the new file has been written and before it replaces the old one.
#include <unistd.h>

#include <cstring>

#include "save_file.h"

extern "C" int rename(const char* from, const char* to) {
    (void)to;
    const char* base = std::strrchr(from, '/');
    base = base ? base + 1 : from;
    if (std::strncmp(base, save_temp_pattern, save_temp_prefix_length) == 0 &&
        std::strlen(base) == sizeof save_temp_pattern - 1)
        _exit(9);
    return -1;
}
