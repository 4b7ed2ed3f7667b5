// The headless backend: frames go nowhere, nothing waits, nothing blocks. Signals close it as
// they close a window (core.cpp).
#include "kit_internal.h"

namespace kit {
namespace {

bool start(const char*, bool) { return true; }
void stop() {}
void present(const uint32_t*) {}
void pump() {}
void wait_while_inactive() {}
bool closed() { return false; }
void set_cursor_visible(bool) {}
void set_title(const char*) {}

const Backend kHeadless = {start, stop, present, pump, wait_while_inactive, closed, set_cursor_visible, set_title};

}  // namespace

const Backend& headless_backend() { return kHeadless; }

}  // namespace kit
