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

void clear_tiles(GraphicHandle* tiles, int count) {
    for (int i = 0; i < count; i++) tiles[i] = -1;
}

// Handles start as "not loaded", not as handle 0, which may be a real picture.
struct ClearAtStart {
    ClearAtStart() { reset_assets(); }
} clear_at_start;

}  // namespace

void reset_assets() {
    clear_tiles(a2_tiles, a2_tile_count);
    clear_tiles(c_tiles, c_tile_count);
    clear_tiles(a_tiles, a_tile_count);
    clear_tiles(b_tiles, b_tile_count);
    clear_tiles(d_tiles, d_tile_count);
    clear_tiles(suuji_tiles, suuji_tile_count);
    clear_tiles(haikei_tiles, haikei_tile_count);
    karuta_image = karuta3_image = butuzou_image = karuta4_image = -1;
    damage_sound = heal_sound = nullify_sound = click_sound = -1;
    effect_sound = impact_sound = map_music = battle_music = -1;
    text_colour = dark_grey_colour = blue_colour = sky_colour = 0;
}
