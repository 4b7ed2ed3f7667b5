// Every picture, sound and shared colour of the game, loaded once at start-up and held for the run.
// A picture is named by its sheet and tile: "a2.bmp" tile 56 is a2_tiles[56]. A failed load leaves -1.
#pragma once

#include "kit.h"

// Tile sheets, ten tiles wide, tile k at column k mod 10, row k div 10.
constexpr int a2_tile_count = 100;     // "a2.bmp", 50 x 50
constexpr int c_tile_count = 120;      // "c.bmp", 64 x 64
constexpr int a_tile_count = 100;      // "a.bmp", 50 x 50
constexpr int b_tile_count = 70;       // "b.bmp", 100 x 100, tile = skill id
constexpr int d_tile_count = 110;      // "d.bmp", 100 x 100
constexpr int suuji_tile_count = 100;  // "suuji.bmp", 20 x 20
constexpr int haikei_tile_count = 100; // "haikei.bmp", 64 x 64

extern GraphicHandle a2_tiles[a2_tile_count];
extern GraphicHandle c_tiles[c_tile_count];
extern GraphicHandle a_tiles[a_tile_count];
extern GraphicHandle b_tiles[b_tile_count];
extern GraphicHandle d_tiles[d_tile_count];
extern GraphicHandle suuji_tiles[suuji_tile_count];
extern GraphicHandle haikei_tiles[haikei_tile_count];

// Single images.
extern GraphicHandle karuta_image;   // "karuta.bmp": the battle HUD's card frame
extern GraphicHandle karuta3_image;  // "karuta3.bmp": the backdrop's portrait frames
extern GraphicHandle butuzou_image;  // "butuzou.bmp": the statue of skill 27
extern GraphicHandle karuta4_image;  // "karuta4.bmp": the box

// Sounds; every start uses restart 1, effects PLAY_BACK, the two tunes PLAY_LOOP.
extern SoundHandle damage_sound;   // "smoke00.wav"
extern SoundHandle heal_sound;     // "pyoro57_a.wav"
extern SoundHandle nullify_sound;  // "buble02.wav"
extern SoundHandle click_sound;    // "bosu10_c.wav"
extern SoundHandle effect_sound;   // "mecha10.wav"
extern SoundHandle impact_sound;   // "hit06.wav"
extern SoundHandle map_music;      // "m1.mp3"
extern SoundHandle battle_music;   // "n28.mp3"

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
