// The headless backend: frames go nowhere, nothing waits, nothing blocks. SIGINT and SIGTERM close
// it as a window's close button would, so a run under Ctrl-C or `timeout` leaves through the
// program's own end; a second one while it ends ends it at once.
#include <csignal>

#include "kit_internal.h"

namespace kit {
namespace {

volatile sig_atomic_t g_signalled = 0;
const int kSignals[] = {SIGINT, SIGTERM};
struct sigaction g_before[2];
bool g_caught[2] = {};

void on_signal(int sig) {
    if (g_signalled) {
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    g_signalled = 1;
}

bool start(const char*, bool) {
    g_signalled = 0;
    for (int i = 0; i < 2; ++i) {
        g_caught[i] = false;
        // A signal the caller ignores (a shell's background job and SIGINT) stays ignored.
        if (sigaction(kSignals[i], nullptr, &g_before[i]) != 0 || g_before[i].sa_handler == SIG_IGN) continue;
        struct sigaction sa = {};
        sa.sa_handler = on_signal;
        sigemptyset(&sa.sa_mask);
        g_caught[i] = sigaction(kSignals[i], &sa, nullptr) == 0;
    }
    return true;
}

void stop() {
    for (int i = 0; i < 2; ++i)
        if (g_caught[i]) sigaction(kSignals[i], &g_before[i], nullptr);
    g_signalled = 0;
}

void present(const uint32_t*) {}
void pump() {}
void wait_while_inactive() {}
bool closed() { return g_signalled != 0; }
void set_cursor_visible(bool) {}
void set_title(const char*) {}

const Backend kHeadless = {start, stop, present, pump, wait_while_inactive, closed, set_cursor_visible, set_title};

}  // namespace

const Backend& headless_backend() { return kHeadless; }

}  // namespace kit
