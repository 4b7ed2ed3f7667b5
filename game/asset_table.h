// Every file cardbattle loads, in the order start-up loads them. The game loads from this list, the
// generator (tools/make_assets) draws and writes what it names and lists it in its manifest, and the
// tests and scripts take the names from there.
// Plain data: no kit types, so a program that is not the game can read it too.
#pragma once

enum AssetId {
    ASSET_A2,
    ASSET_C,
    ASSET_A,
    ASSET_B,
    ASSET_D,
    ASSET_SUUJI,
    ASSET_HAIKEI,
    ASSET_KARUTA,
    ASSET_KARUTA3,
    ASSET_BUTUZOU,
    ASSET_KARUTA4,
    ASSET_DAMAGE_SOUND,
    ASSET_HEAL_SOUND,
    ASSET_NULLIFY_SOUND,
    ASSET_CLICK_SOUND,
    ASSET_EFFECT_SOUND,
    ASSET_IMPACT_SOUND,
    ASSET_MAP_MUSIC,
    ASSET_BATTLE_MUSIC,
    ASSET_COUNT
};

enum AssetKind {
    TILE_SHEET,    // cut into equal tiles, ten to a row, tile k at column k mod 10, row k div 10
    SINGLE_IMAGE,  // one picture
    SOUND_EFFECT,  // played once in the background
    TUNE,          // looped
};

constexpr int sheet_columns = 10;

// Tiles first..last of a sheet, both included.
struct TileRange {
    int first, last;
};

struct FreeTiles {
    const TileRange* ranges;
    int count;
};
template <int N>
constexpr FreeTiles free_tiles(const TileRange (&ranges)[N]) {
    return {ranges, N};
}

struct AssetFile {
    AssetId id;
    const char* file;
    AssetKind kind;
    int step;        // the loading step that loads it, 1..7
    int tile_size;   // sheets: width and height of one tile
    int tile_count;  // sheets
    int level;       // sounds: the SetSoundLevel level (the effects' once all six are in, the tunes' at the end)
    FreeTiles free;  // sheets: the tiles left all black, unused or drawn where nothing may show
};

// The free tiles of each sheet. Most are used by nothing.
constexpr TileRange a2_free[] = {{30, 39}, {78, 78}, {84, 89}, {92, 98}};
// 0 is drawn under the box icon, at the same place; 100-119 are the last two rows.
constexpr TileRange c_free[] = {{0, 0}, {30, 30}, {48, 48}, {54, 57}, {59, 59}, {98, 119}};
constexpr TileRange a_free[] = {{10, 10}, {23, 23}, {30, 31}, {33, 33}, {35, 40}, {43, 44}, {52, 52},
                                {68, 68}, {78, 78}, {82, 82}, {87, 89}, {92, 92}, {97, 99}};
// 0 is drawn for an empty slot and for the reward rows beyond the count.
constexpr TileRange b_free[] = {{0, 0}, {66, 66}, {69, 69}};
// b.bmp's centre pictures, past the cards (tile = skill id): the orb that swings while every AP
// is set to 2, and the spirit stone of the doubled AP, bright, then dim one tile on.
constexpr int b_orb_tile = 65;
constexpr int b_spirit_stone_tile = 67;
constexpr TileRange d_free[] = {{3, 3},   {24, 24}, {26, 29}, {34, 34}, {38, 38},  {60, 60},
                                {64, 64}, {68, 68}, {77, 78}, {81, 81}, {100, 108}};
constexpr TileRange suuji_free[] = {{30, 30}, {32, 32}, {58, 59}, {69, 69}, {79, 79}, {88, 89}, {98, 99}};
constexpr TileRange haikei_free[] = {{7, 7}, {17, 17}, {25, 25}, {59, 59}, {69, 99}};

constexpr AssetFile asset_files[ASSET_COUNT] = {
    {ASSET_A2, "a2.bmp", TILE_SHEET, 1, 50, 100, 0, free_tiles(a2_free)},
    {ASSET_C, "c.bmp", TILE_SHEET, 1, 64, 120, 0, free_tiles(c_free)},
    {ASSET_A, "a.bmp", TILE_SHEET, 2, 50, 100, 0, free_tiles(a_free)},
    {ASSET_B, "b.bmp", TILE_SHEET, 2, 100, 70, 0, free_tiles(b_free)},  // tile = skill id
    {ASSET_D, "d.bmp", TILE_SHEET, 2, 100, 110, 0, free_tiles(d_free)},
    {ASSET_SUUJI, "suuji.bmp", TILE_SHEET, 3, 20, 100, 0, free_tiles(suuji_free)},
    {ASSET_HAIKEI, "haikei.bmp", TILE_SHEET, 3, 64, 100, 0, free_tiles(haikei_free)},
    {ASSET_KARUTA, "karuta.bmp", SINGLE_IMAGE, 4, 0, 0, 0, {}},
    {ASSET_KARUTA3, "karuta3.bmp", SINGLE_IMAGE, 4, 0, 0, 0, {}},
    {ASSET_BUTUZOU, "butuzou.bmp", SINGLE_IMAGE, 4, 0, 0, 0, {}},
    {ASSET_KARUTA4, "karuta4.bmp", SINGLE_IMAGE, 4, 0, 0, 0, {}},
    {ASSET_DAMAGE_SOUND, "smoke00.wav", SOUND_EFFECT, 5, 0, 0, 6, {}},
    {ASSET_HEAL_SOUND, "pyoro57_a.wav", SOUND_EFFECT, 5, 0, 0, 6, {}},
    {ASSET_NULLIFY_SOUND, "buble02.wav", SOUND_EFFECT, 5, 0, 0, 30, {}},
    {ASSET_CLICK_SOUND, "bosu10_c.wav", SOUND_EFFECT, 5, 0, 0, 4, {}},
    {ASSET_EFFECT_SOUND, "mecha10.wav", SOUND_EFFECT, 5, 0, 0, 10, {}},
    {ASSET_IMPACT_SOUND, "hit06.wav", SOUND_EFFECT, 5, 0, 0, 20, {}},
    {ASSET_MAP_MUSIC, "m1.mp3", TUNE, 6, 0, 0, 30, {}},
    {ASSET_BATTLE_MUSIC, "n28.mp3", TUNE, 7, 0, 0, 30, {}},
};
