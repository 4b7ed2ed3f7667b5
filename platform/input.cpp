// Input: the levels seen at the last event pump, from the devices, a replay file or a test.
// The device's buttons are kept here alone; the window backend only reports presses and releases.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "kit_internal.h"

namespace kit {
namespace {

constexpr int kKeys = 256;

struct State {
    int x = 0, y = 0, buttons = 0;
    bool keys[kKeys] = {};
};

State g_state;
// Device buttons pressed since the program last read the buttons: a press released before the
// frame read it still reads as down, once (touchpad taps and remote desktops send a whole click
// between two frames).
int g_unread_presses = 0;
std::vector<ReplayEntry> g_replay;
bool g_replay_on = false;
bool g_test_input = false;
size_t g_next = 0;        // first replay line not yet applied
long g_quit_at = -1;      // the first `N quit`, or -1

// A whole token as a long, or false.
bool to_long(const std::string& t, long* out) {
    if (t.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = strtol(t.c_str(), &end, 10);
    if (errno || *end) return false;
    *out = v;
    return true;
}

void apply(const ReplayEntry& e) {
    g_state = State{};
    g_state.x = e.x;
    g_state.y = e.y;
    g_state.buttons = e.buttons;
    for (int k : e.keys) g_state.keys[k] = true;
}

}  // namespace

std::vector<ReplayEntry> parse_replay(const std::string& text, int* bad) {
    std::vector<ReplayEntry> out;
    int bad_lines = 0;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string t; words >> t;) w.push_back(t);
        if (w.empty()) continue;
        ReplayEntry e;
        long v[3];
        bool ok = to_long(w[0], &e.frame) && e.frame >= 0;
        if (ok && w.size() == 2 && w[1] == "quit") {
            e.quit = true;
        } else if (ok && w.size() >= 4 && to_long(w[1], &v[0]) && to_long(w[2], &v[1]) && to_long(w[3], &v[2]) &&
                   std::abs(v[0]) < 100000 && std::abs(v[1]) < 100000 && v[2] >= 0 && v[2] < 256) {
            e.x = (int)v[0];
            e.y = (int)v[1];
            e.buttons = (int)v[2];
            for (size_t i = 4; i < w.size() && ok; ++i) {
                long k;
                ok = to_long(w[i], &k) && k >= 0 && k < kKeys;
                if (ok) e.keys.push_back((int)k);
            }
        } else {
            ok = false;
        }
        if (!ok) {
            ++bad_lines;
            log_line("replay line %d ignored: %s", number, line.c_str());
            continue;
        }
        out.push_back(std::move(e));
    }
    // Lines out of order still apply by their frame numbers; equal numbers keep file order.
    std::stable_sort(out.begin(), out.end(),
                     [](const ReplayEntry& a, const ReplayEntry& b) { return a.frame < b.frame; });
    if (bad) *bad = bad_lines;
    return out;
}

void input_reset() {
    g_state = State{};
    g_unread_presses = 0;
    g_replay.clear();
    g_replay_on = false;
    g_test_input = false;
    g_next = 0;
    g_quit_at = -1;
}

bool input_load_replay(const std::string& file) {
    std::ifstream f(file, std::ios::binary);
    g_replay_on = true;  // even an unreadable replay keeps the devices out of a scripted run
    if (!f) {
        log_line("replay %s could not be read", file.c_str());
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    g_replay = parse_replay(ss.str(), nullptr);
    for (const ReplayEntry& e : g_replay)
        if (e.quit) {
            g_quit_at = e.frame;
            break;
        }
    return true;
}

bool input_from_devices() { return !g_replay_on && !g_test_input; }

void input_on_present(long presents) {
    while (g_next < g_replay.size() && g_replay[g_next].frame <= presents) {
        if (!g_replay[g_next].quit) apply(g_replay[g_next]);
        ++g_next;
    }
}

bool replay_quit_due(long presents) { return g_quit_at >= 0 && presents >= g_quit_at; }

void input_device_mouse(int x, int y) {
    if (!input_from_devices()) return;
    g_state.x = x;
    g_state.y = y;
}

void input_device_button(int bit, bool down) {
    if (!input_from_devices()) return;
    if (down) {
        g_state.buttons |= bit;
        g_unread_presses |= bit;
    } else {
        g_state.buttons &= ~bit;
    }
}

int input_device_held() { return input_from_devices() ? g_state.buttons : 0; }

void input_device_key(int code, bool down) {
    if (input_from_devices() && code > 0 && code < kKeys) g_state.keys[code] = down;
}

void input_device_release_all() {
    if (!input_from_devices()) return;
    g_state.buttons = 0;
    g_unread_presses = 0;
    std::memset(g_state.keys, 0, sizeof g_state.keys);
}

void input_set(int x, int y, int buttons, const int* keys, int key_count) {
    g_test_input = true;
    ReplayEntry e;
    e.x = x;
    e.y = y;
    e.buttons = buttons;
    for (int i = 0; i < key_count; ++i)
        if (keys[i] > 0 && keys[i] < kKeys) e.keys.push_back(keys[i]);
    apply(e);
}

}  // namespace kit

int GetMousePosition(int* x, int* y) {
    if (x) *x = kit::g_state.x;
    if (y) *y = kit::g_state.y;
    return 0;
}

int GetMouseButtons() {
    const int b = kit::g_state.buttons | kit::g_unread_presses;
    kit::g_unread_presses = 0;
    return b;
}

int IsKeyDown(int key) {
    if (key <= 0 || key >= kit::kKeys) return 0;
    return kit::g_state.keys[key] ? 1 : 0;
}

int SetCursorVisible(int visible) {
    const kit::Backend* b = kit::active_backend();
    if (!b) return -1;
    b->set_cursor_visible(visible != 0);
    return 0;
}
