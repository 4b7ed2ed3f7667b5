// The kit's own log: one line per failure on standard error.
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "kit_internal.h"

namespace kit {

void log_line(const char* fmt, ...) {
    char line[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    // Keep it one line even if a message carries a newline (an SDL error, a file name).
    for (char* p = line; *p; ++p)
        if (*p == '\n' || *p == '\r') *p = ' ';
    fprintf(stderr, "kit: %s\n", line);
}

namespace {

// Started from the wrong folder, every picture and sound is missing: the first one names the
// folder, the rest go into one line once a frame has passed without another (loading is over).
struct Missing {
    int count = 0;
    std::string later;  // the names after the first, not yet logged
    int later_count = 0;
    bool fresh = false;  // one went missing since the last present
} g_missing;

std::string current_folder() {
    char here[4096];
    return getcwd(here, sizeof here) ? here : ".";
}

// The play folder `make run` fills, two levels up from build/bin/, where it exists.
std::string play_folder_beside_program() {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    std::string path(exe, size_t(n));
    for (int up = 0; up < 3; ++up) {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos) return "";
        path.erase(slash);
    }
    path += "/play";
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? path : "";
}

}  // namespace

void log_missing_file(const char* kind, const char* file) {
    g_missing.fresh = true;
    if (g_missing.count++ == 0) {
        const std::string here = current_folder(), play = play_folder_beside_program();
        if (!play.empty() && play != here)
            log_line("%s %s is not in %s, the folder the program reads its files from; they are in %s (make run "
                     "and make story play there)",
                     kind, file, here.c_str(), play.c_str());
        else
            log_line("%s %s is not in %s, the folder the program reads its files from (make run and make story "
                     "play inside the project's play/ folder)",
                     kind, file, here.c_str());
        return;
    }
    if (g_missing.later_count++ < 24) g_missing.later += std::string(g_missing.later.empty() ? "" : ", ") + file;
    if (g_missing.later_count == 25) g_missing.later += ", ...";
}

void flush_missing_files(bool at_end) {
    const bool fresh = g_missing.fresh;
    g_missing.fresh = false;
    if (g_missing.later_count == 0 || (fresh && !at_end)) return;
    log_line("%d more file%s not there either: %s", g_missing.later_count, g_missing.later_count == 1 ? " is" : "s are",
             g_missing.later.c_str());
    g_missing.later.clear();
    g_missing.later_count = 0;
}

void reset_missing_files() { g_missing = Missing{}; }

}  // namespace kit
