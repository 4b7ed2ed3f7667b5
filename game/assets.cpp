/*
 * Holds the storage behind the handles and colours declared in assets.h, and checks asset_files at
 * compile time. asset_handles maps an AssetId to the place its load writes. reset_assets walks
 * asset_files through asset_handles and sets each handle to -1: all tile_count handles of a sheet,
 * the single handle of an image, or a sound's handle. A static object calls reset_assets while
 * this file's statics are initialised, so every handle reads -1 before any load runs.
 */
#include "assets.h"

GraphicHandle a2_tiles[a2_tile_count];
GraphicHandle c_tiles[c_tile_count];
GraphicHandle a_tiles[a_tile_count];
GraphicHandle b_tiles[b_tile_count];
GraphicHandle d_tiles[d_tile_count];
GraphicHandle suuji_tiles[suuji_tile_count];
GraphicHandle haikei_tiles[haikei_tile_count];

GraphicHandle karuta_image = -1;
GraphicHandle karuta3_image = -1;
GraphicHandle butuzou_image = -1;
GraphicHandle karuta4_image = -1;

SoundHandle damage_sound = -1;
SoundHandle heal_sound = -1;
SoundHandle nullify_sound = -1;
SoundHandle click_sound = -1;
SoundHandle effect_sound = -1;
SoundHandle impact_sound = -1;
SoundHandle map_music = -1;
SoundHandle battle_music = -1;

ColorValue text_colour = 0;
ColorValue dark_grey_colour = 0;
ColorValue blue_colour = 0;
ColorValue sky_colour = 0;

namespace {

// The table's rows are looked up by id, and a sheet is cut into whole rows of ten.
constexpr bool asset_table_holds() {
    // Each row is checked. Its id must equal its index, so asset_files[id] finds it. A sheet must
    // have a positive tile count made of whole rows of ten. Its free ranges must be non-empty,
    // inside the sheet and strictly ascending: in a2_free, {78, 78} passes because 78 is past the
    // 39 that ends the range before it.
    for (int i = 0; i < ASSET_COUNT; i++) {
        const AssetFile& f = asset_files[i];
        if (f.id != i) return false;
        if (f.kind == TILE_SHEET && (f.tile_count <= 0 || f.tile_count % sheet_columns != 0)) return false;
        int last = -1;
        for (int r = 0; r < f.free.count; r++) {
            const TileRange t = f.free.ranges[r];
            if (t.first <= last || t.last < t.first || t.last >= f.tile_count) return false;
            last = t.last;
        }
    }
    return true;
}
// A row out of place stops the build here instead of misdrawing at run time.
static_assert(asset_table_holds(), "asset_files: rows in id order, sheets of whole rows, free tiles ascending and inside their sheet");

void clear_tiles(GraphicHandle* tiles, int count) {
    for (int i = 0; i < count; i++) tiles[i] = -1;
}

// Handles start as "not loaded", not as handle 0, which may be a real picture.
struct ClearAtStart {
    // Static arrays start zeroed; this constructor swaps those zeros for -1 as this file's statics
    // are set up.
    ClearAtStart() { reset_assets(); }
} clear_at_start;

}  // namespace

AssetHandles asset_handles(AssetId id) {
    // Each id maps to the array or variable sized for it. ASSET_COUNT, or any value not listed,
    // gives two nulls.
    switch (id) {
    case ASSET_A2: return {a2_tiles, nullptr};
    case ASSET_C: return {c_tiles, nullptr};
    case ASSET_A: return {a_tiles, nullptr};
    case ASSET_B: return {b_tiles, nullptr};
    case ASSET_D: return {d_tiles, nullptr};
    case ASSET_SUUJI: return {suuji_tiles, nullptr};
    case ASSET_HAIKEI: return {haikei_tiles, nullptr};
    case ASSET_KARUTA: return {&karuta_image, nullptr};
    case ASSET_KARUTA3: return {&karuta3_image, nullptr};
    case ASSET_BUTUZOU: return {&butuzou_image, nullptr};
    case ASSET_KARUTA4: return {&karuta4_image, nullptr};
    case ASSET_DAMAGE_SOUND: return {nullptr, &damage_sound};
    case ASSET_HEAL_SOUND: return {nullptr, &heal_sound};
    case ASSET_NULLIFY_SOUND: return {nullptr, &nullify_sound};
    case ASSET_CLICK_SOUND: return {nullptr, &click_sound};
    case ASSET_EFFECT_SOUND: return {nullptr, &effect_sound};
    case ASSET_IMPACT_SOUND: return {nullptr, &impact_sound};
    case ASSET_MAP_MUSIC: return {nullptr, &map_music};
    case ASSET_BATTLE_MUSIC: return {nullptr, &battle_music};
    case ASSET_COUNT: break;
    }
    return {nullptr, nullptr};
}

// Sheets are cleared by tile_count. The arrays above take their size from that same field through
// assets.h, so the count and the array length match. SOUND_EFFECT and TUNE rows both take the last
// branch.
void reset_assets() {
    for (const AssetFile& f : asset_files) {
        const AssetHandles h = asset_handles(f.id);
        if (f.kind == TILE_SHEET) clear_tiles(h.graphics, f.tile_count);
        else if (f.kind == SINGLE_IMAGE) *h.graphics = -1;
        else *h.sound = -1;
    }
    text_colour = dark_grey_colour = blue_colour = sky_colour = 0;
}
