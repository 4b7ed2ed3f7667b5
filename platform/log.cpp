// The kit's own log: one line per failure on standard error.
#include <cstdarg>
#include <cstdio>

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

}  // namespace kit
