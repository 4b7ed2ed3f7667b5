// make_assets OUT_DIR [PREVIEW_DIR]: writes every picture, effect and tune the two programs load
// into OUT_DIR; with PREVIEW_DIR also a PNG of each picture for looking at them.
// make_assets --probe FILE.mp3: reports a tune's length and its loop seam (probe.cpp).
// make_assets --mockup ASSET_DIR OUT.png WEATHER: a battle screen from the files (mockup.cpp).
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "assets.h"
#include "output.h"
#include "text.h"

using namespace ma;

namespace ma {
int probe_mp3(const char* path);
int mockup(const char* dir, const char* out, int weather);
}

namespace {

std::string out_dir, preview_dir;
int failures = 0;

void picture(const char* name, Canvas c) {
    clean_dark(c);
    std::string base = name;
    if (!write_bmp(out_dir + "/" + base, c)) {
        std::fprintf(stderr, "make_assets: cannot write %s\n", name);
        failures++;
    }
    if (!preview_dir.empty()) {
        // Enlarged, so that 20-pixel tiles can be judged by eye.
        int z = std::max(1, std::min(4, 1000 / std::max(c.w, c.h)));
        Canvas big(c.w * z, c.h * z);
        for (int y = 0; y < big.h; y++)
            for (int x = 0; x < big.w; x++) big.set(x, y, c.get(x / z, y / z));
        write_png(preview_dir + "/" + base.substr(0, base.size() - 4) + ".png", big);
    }
}

void sheet(const char* name, int tw, int th, int n, void (*build)(Sheet&)) {
    Sheet s(tw, th, n);
    build(s);
    picture(name, s.img);
}

void sound(const char* name, std::vector<float> (*make)()) {
    std::string path = out_dir + "/" + name;
    bool mp3 = path.size() > 4 && path.compare(path.size() - 4, 4, ".mp3") == 0;
    if (!(mp3 ? write_mp3(path, make()) : write_wav(path, make()))) {
        std::fprintf(stderr, "make_assets: cannot write %s\n", name);
        failures++;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_assets OUT_DIR [PREVIEW_DIR]\n");
        return 2;
    }
    if (std::string(argv[1]) == "--probe" && argc == 3) return probe_mp3(argv[2]);
    if (std::string(argv[1]) == "--mockup" && argc == 5) return mockup(argv[2], argv[3], std::atoi(argv[4]));
    out_dir = argv[1];
    mkdir(out_dir.c_str(), 0755);
    if (argc > 2) {
        preview_dir = argv[2];
        mkdir(preview_dir.c_str(), 0755);
    }
    // Without the IPA fonts the pictures still get written, only their labels stay blank.
    if (!text_start() || !text_works())
        std::fprintf(stderr, "make_assets: the kit draws no text (fonts-ipafont missing?); labels stay blank\n");
    sheet("a2.bmp", 50, 50, 100, build_a2);
    sheet("c.bmp", 64, 64, 120, build_c);
    sheet("a.bmp", 50, 50, 100, build_a);
    sheet("b.bmp", 100, 100, 70, build_b);
    sheet("d.bmp", 100, 100, 110, build_d);
    sheet("suuji.bmp", 20, 20, 100, build_suuji);
    sheet("haikei.bmp", 64, 64, 100, build_haikei);
    picture("karuta.bmp", make_karuta());
    picture("karuta3.bmp", make_karuta3());
    picture("butuzou.bmp", make_butuzou());
    picture("karuta4.bmp", make_karuta4());
    picture("gazou.bmp", make_face(0));
    picture("gazou2.bmp", make_face(1));
    picture("gazou3.bmp", make_face(2));
    text_end();
    sound("smoke00.wav", sound_damage);
    sound("pyoro57_a.wav", sound_heal);
    sound("buble02.wav", sound_nullify);
    sound("bosu10_c.wav", sound_click);
    sound("mecha10.wav", sound_effect);
    sound("hit06.wav", sound_impact);
    sound("m1.mp3", tune_map);
    sound("n28.mp3", tune_battle);
    return failures ? 1 : 0;
}
