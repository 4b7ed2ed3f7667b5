// make_assets OUT_DIR [PREVIEW_DIR]: writes every picture, effect and tune the two programs load
// into OUT_DIR, the files named in game/asset_table.h and scene/face_table.h, and last
// OUT_DIR/.manifest, which lists them for the scripts; with PREVIEW_DIR also a PNG of each picture
// for looking at them.
// make_assets --manifest: prints that manifest alone.
// make_assets --probe FILE.mp3: reports a tune's length and its loop seam (probe.cpp).
// make_assets --mockup ASSET_DIR OUT.png WEATHER: a battle screen from the files (mockup.cpp).
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "asset_table.h"
#include "assets.h"
#include "face_table.h"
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

// What draws or synthesises each file of the game's list, by its id.
struct Maker {
    AssetId id;
    void (*sheet)(Sheet&);
    Canvas (*image)();
    std::vector<float> (*sound)();
};
constexpr Maker makers[ASSET_COUNT] = {
    {ASSET_A2, build_a2, nullptr, nullptr},
    {ASSET_C, build_c, nullptr, nullptr},
    {ASSET_A, build_a, nullptr, nullptr},
    {ASSET_B, build_b, nullptr, nullptr},
    {ASSET_D, build_d, nullptr, nullptr},
    {ASSET_SUUJI, build_suuji, nullptr, nullptr},
    {ASSET_HAIKEI, build_haikei, nullptr, nullptr},
    {ASSET_KARUTA, nullptr, make_karuta, nullptr},
    {ASSET_KARUTA3, nullptr, make_karuta3, nullptr},
    {ASSET_BUTUZOU, nullptr, make_butuzou, nullptr},
    {ASSET_KARUTA4, nullptr, make_karuta4, nullptr},
    {ASSET_DAMAGE_SOUND, nullptr, nullptr, sound_damage},
    {ASSET_HEAL_SOUND, nullptr, nullptr, sound_heal},
    {ASSET_NULLIFY_SOUND, nullptr, nullptr, sound_nullify},
    {ASSET_CLICK_SOUND, nullptr, nullptr, sound_click},
    {ASSET_EFFECT_SOUND, nullptr, nullptr, sound_effect},
    {ASSET_IMPACT_SOUND, nullptr, nullptr, sound_impact},
    {ASSET_MAP_MUSIC, nullptr, nullptr, tune_map},
    {ASSET_BATTLE_MUSIC, nullptr, nullptr, tune_battle},
};

constexpr bool makers_in_id_order() {
    for (int i = 0; i < ASSET_COUNT; i++)
        if (makers[i].id != i) return false;
    return true;
}
static_assert(makers_in_id_order(), "makers: one per row of asset_files, in id order");

// Draws or synthesises one file of the list and writes it; false when its maker has nothing of
// the file's kind.
bool make(const AssetFile& f) {
    const Maker& m = makers[f.id];
    switch (f.kind) {
    case TILE_SHEET:
        if (m.sheet == nullptr) return false;
        sheet(f.file, f.tile_size, f.tile_size, f.tile_count, m.sheet);
        return true;
    case SINGLE_IMAGE:
        if (m.image == nullptr) return false;
        picture(f.file, m.image());
        return true;
    case SOUND_EFFECT:
    case TUNE:
        if (m.sound == nullptr) return false;
        sound(f.file, m.sound);
        return true;
    }
    return false;
}

void make_or_fail(const AssetFile& f) {
    if (make(f)) return;
    std::fprintf(stderr, "make_assets: nothing makes %s\n", f.file);
    failures++;
}

const char* kind_word(AssetKind k) {
    switch (k) {
    case TILE_SHEET: return "sheet";
    case SINGLE_IMAGE: return "image";
    case SOUND_EFFECT: return "effect";
    case TUNE: return "tune";
    }
    return "?";
}

std::string manifest() {
    std::string m =
        "# Every file make_assets writes, one a line: the file, the program that loads it, its kind\n"
        "# (sheet, image, effect or tune) and, for a sheet, its tile count and tile size (ten tiles to a\n"
        "# row; - for the others).\n";
    for (const AssetFile& f : asset_files) {
        m += std::string(f.file) + " cardbattle " + kind_word(f.kind);
        m += f.kind == TILE_SHEET ? " " + std::to_string(f.tile_count) + " " + std::to_string(f.tile_size) : " - -";
        m += "\n";
    }
    for (const char* face : face_files) m += std::string(face) + " storyscene image - -\n";
    return m;
}

void write_manifest() {
    const std::string path = out_dir + "/.manifest";
    FILE* f = std::fopen(path.c_str(), "w");
    const std::string m = manifest();
    bool ok = f != nullptr && std::fwrite(m.data(), 1, m.size(), f) == m.size();
    if (f != nullptr && std::fclose(f) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "make_assets: cannot write %s\n", path.c_str());
        failures++;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_assets OUT_DIR [PREVIEW_DIR] | --manifest\n");
        return 2;
    }
    if (std::string(argv[1]) == "--manifest" && argc == 2) return std::fputs(manifest().c_str(), stdout) < 0 ? 1 : 0;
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
    for (const AssetFile& f : asset_files)
        if (f.kind == TILE_SHEET || f.kind == SINGLE_IMAGE) make_or_fail(f);
    for (int i = 0; i < face_count; i++) picture(face_files[i], make_face(i));
    text_end();
    for (const AssetFile& f : asset_files)
        if (f.kind == SOUND_EFFECT || f.kind == TUNE) make_or_fail(f);
    write_manifest();
    return failures ? 1 : 0;
}
