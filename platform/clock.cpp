// Time and chance: the kit's millisecond clock, the local time and the random generator.
#include <time.h>

#include <chrono>
#include <climits>
#include <random>

#include "kit_internal.h"

namespace kit {
namespace {

uint64_t g_epoch_ms = steady_ms();
std::mt19937 g_random;

}  // namespace

uint64_t steady_ms() {
    using namespace std::chrono;
    return (uint64_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void clock_start(bool seed_set, uint32_t seed) {
    g_epoch_ms = steady_ms();
    // The kit's own clock starts near 1000 in every run, so the default seed comes from the
    // system's monotonic clock instead.
    g_random.seed(seed_set ? seed : (uint32_t)steady_ms());
}

}  // namespace kit

int GetTickMilliseconds(int) {
    uint64_t ms = kit::steady_ms() - kit::g_epoch_ms + 1000;
    return (int)(ms & INT_MAX);
}

int GetLocalDateTime(LocalTime* t) {
    if (!t) return -1;
    const kit::Config& c = kit::config();
    if (c.local_time_set) {
        *t = c.local_time;
        return 0;
    }
    time_t now = time(nullptr);
    struct tm tm {};
    if (!localtime_r(&now, &tm)) return -1;
    *t = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    return 0;
}

int RandomUpTo(int n) {
    if (n <= 0) return 0;
    // Rejection keeps every value of 0..n equally likely.
    const uint64_t range = (uint64_t)n + 1;
    const uint64_t limit = (1ull << 32) - ((1ull << 32) % range);
    uint64_t v;
    do {
        v = kit::g_random();
    } while (v >= limit);
    return (int)(v % range);
}

void Sleep(int ms) {
    if (ms <= 0) return;
    struct timespec ts {ms / 1000, (long)(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
}
