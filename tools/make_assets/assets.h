// Everything the generator draws and synthesises, one builder per file it writes.
#pragma once

#include <vector>

#include "canvas.h"

namespace ma {

// Element colours, shared by the cards, the shields and the comets.
enum ElementId { EL_NONE = 0, EL_PHYSICAL, EL_FIRE, EL_ICE, EL_ELECTRIC, EL_WIND, EL_LIGHT, EL_DARK, EL_MAGIC };
Col element_colour(int element);
const char* element_letter(int element);  // 物 火 氷 電 疾 光 暗 魔
// A left-right symmetric pictogram of the element, about `size` px, centred on (cx, cy).
void element_pictogram(Canvas& c, int element, double cx, double cy, double size);

// The skill shown on card `id`: its name, element, and whether it is an auto ability.
struct CardInfo {
    const char* name;
    int element;
    bool automatic;
};
CardInfo card_info(int id);

// Tile sheets.
void build_a2(Sheet& s);
void build_c(Sheet& s);
void build_a(Sheet& s);
void build_b(Sheet& s);
void build_d(Sheet& s);
void build_suuji(Sheet& s);
void build_haikei(Sheet& s);

// Figures of the battle (a.bmp and a2.bmp): pose 0 idle, 1 idle breath, 2 casting, 3 hit.
enum Pose { POSE_IDLE = 0, POSE_BREATH, POSE_CAST, POSE_HIT };
Canvas figure_tile(int who, int pose);  // who: 0 the player, 1..17 the opponent of that stage

// Single images.
Canvas make_karuta();
Canvas make_karuta3();
Canvas make_butuzou();
Canvas make_karuta4();
Canvas make_face(int face);

// Sounds, 44.1 kHz mono, at full scale.
std::vector<float> sound_damage();
std::vector<float> sound_heal();
std::vector<float> sound_nullify();
std::vector<float> sound_click();
std::vector<float> sound_effect();
std::vector<float> sound_impact();
std::vector<float> tune_map();
std::vector<float> tune_battle();

}  // namespace ma
