// Every picture, sound and shared colour of the game, loaded once at start-up and held for the run.
// A picture is named by its sheet and tile: "a2.bmp" tile 56 is a2_tiles[56]. A failed load leaves -1.
#pragma once

#include "asset_table.h"
#include "kit.h"

// Tile sheets, filled by start-up from the rows of asset_table.h.
constexpr int a2_tile_count = asset_files[ASSET_A2].tile_count;
constexpr int c_tile_count = asset_files[ASSET_C].tile_count;
constexpr int a_tile_count = asset_files[ASSET_A].tile_count;
constexpr int b_tile_count = asset_files[ASSET_B].tile_count;  // tile = skill id
constexpr int d_tile_count = asset_files[ASSET_D].tile_count;
constexpr int suuji_tile_count = asset_files[ASSET_SUUJI].tile_count;
constexpr int haikei_tile_count = asset_files[ASSET_HAIKEI].tile_count;

extern GraphicHandle a2_tiles[a2_tile_count];
extern GraphicHandle c_tiles[c_tile_count];
extern GraphicHandle a_tiles[a_tile_count];
extern GraphicHandle b_tiles[b_tile_count];
extern GraphicHandle d_tiles[d_tile_count];
extern GraphicHandle suuji_tiles[suuji_tile_count];
extern GraphicHandle haikei_tiles[haikei_tile_count];

// Single images.
extern GraphicHandle karuta_image;   // the battle HUD's card frame
extern GraphicHandle karuta3_image;  // the backdrop's portrait frames
extern GraphicHandle butuzou_image;  // the statue of skill 27
extern GraphicHandle karuta4_image;  // the box

// Sounds; every start uses restart 1, effects PLAY_BACK, the two tunes PLAY_LOOP.
extern SoundHandle damage_sound;   // a hit that does damage
extern SoundHandle heal_sound;     // heals
extern SoundHandle nullify_sound;  // a hit cancelled by a nullifier
extern SoundHandle click_sound;    // selection clicks
extern SoundHandle effect_sound;   // command-list effects, the lifeline
extern SoundHandle impact_sound;   // the stage intro's beats, the reward reels
extern SoundHandle map_music;      // the stage map, the box and the reward lottery
extern SoundHandle battle_music;   // from the stage intro to the battle's end

// Where the load of a file of asset_table.h puts its handles: a sheet's tiles or an image's one
// handle (graphics), or a sound's (sound); the other is null.
struct AssetHandles {
    GraphicHandle* graphics;
    SoundHandle* sound;
};
AssetHandles asset_handles(AssetId id);

// Colours made at start-up. text_colour is reassigned by several blocks and keeps its last value.
extern ColorValue text_colour;       // 255, 255, 255
extern ColorValue dark_grey_colour;  // 55, 55, 55
extern ColorValue blue_colour;       // 45, 135, 255
extern ColorValue sky_colour;        // 0, 0, 0 until a battle set-up picks it from the hour

// Tile k of a sheet; -1 (which draws nothing) for an index outside the sheet.
inline GraphicHandle sheet_tile(const GraphicHandle* sheet, int count, int k) {
    return k >= 0 && k < count ? sheet[k] : -1;
}
inline GraphicHandle a_tile(int k) { return sheet_tile(a_tiles, a_tile_count, k); }
inline GraphicHandle b_tile(int k) { return sheet_tile(b_tiles, b_tile_count, k); }
inline GraphicHandle d_tile(int k) { return sheet_tile(d_tiles, d_tile_count, k); }

// Sets every handle to -1 and the colours to 0, as before start-up.
void reset_assets();
