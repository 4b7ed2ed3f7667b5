// b.bmp: a card for every skill (tile = skill id; tile 0, the empty slot, stays black) and the
// three centre pictures (100 x 100 tiles).
#include <algorithm>
#include <iterator>

#include "asset_table.h"
#include "assets.h"
#include "motifs.h"
#include "skills.h"
#include "text.h"

namespace ma {

CardInfo card_info(int id) {
    const SkillDef& d = skill_def(id);
    return {d.name, d.element < 0 ? 0 : (int)d.element, d.skill_class == SKILL_CLASS_AUTO};
}

namespace {

// The motif of each card, by skill id; nullifiers (0 here) show their element's crossed-out sign.
const int kMotif[] = {
    0,              M_SHOCKWAVE,  M_FIREBALL,    M_BUBBLES,     M_BOLT,        M_EYE_WHIRL,   M_SUN,
    M_MOON,         M_METEOR,     M_PETALS,      M_DRAGON,      M_SKULL,       M_TORNADO,     M_BOULDER,
    M_SHARD,        M_STAR,       M_MUSHROOM,    0,             0,             0,             0,
    0,              0,            0,             M_TWISTER,     M_SALAMANDER,  M_CATFISH,     M_STATUE,
    M_HEART,        M_FLAMES,     M_SPARK_BALL,  M_CROWN,       M_FROST_SWORD, M_CRYSTAL,     M_ARROWS,
    M_LANTERN,      M_HORSE,      M_WORM,        M_HAND,        M_DRAIN,       M_POTION,      M_FISH,
    M_WHEEL,        M_THUNDER_SWORD, M_BLAST,    M_FLASH,       M_STAR_PIECE,  M_GEM,         M_BULLET,
    M_REAPER,       M_SEVEN_STARS, M_CLOTH,      M_DRUMS,       M_HAMMER,      M_SNAKE_HEART, M_ORNATE_STONE,
    M_POISON,       M_DRAGON_BREATH, M_DOLL,     M_RUNES,       M_SPIRIT_STONE, M_ROPE,       M_TWILIGHT_ORB,
    0,              M_HOOK,
};
static_assert(std::size(kMotif) == SKILL_COUNT, "a motif for every skill id");

// The centre pictures follow the cards.
constexpr int orb_tile = b_orb_tile;
constexpr int spirit_stone_tile = b_spirit_stone_tile;  // bright; dim one tile on
static_assert(orb_tile > LAST_SKILL_ID, "the centre pictures lie past the last card");

int nullified_element(int id) {
    if (id >= 17 && id <= 23) return id - 16;
    return id == 63 ? EL_MAGIC : 0;
}

Canvas card(int id) {
    Canvas c(100, 100);
    CardInfo info = card_info(id);
    int el = info.element;
    int crossed = nullified_element(id);
    Col rim = info.automatic ? rgb(200, 205, 220) : element_colour(el);
    Col bg = mix(rgb(20, 20, 44), element_colour(crossed ? crossed : el), 0.18);
    round_rect(c, 1, 1, 99, 99, 8, rim);
    round_rect(c, 4, 4, 96, 96, 6, darker(rim, 0.45));
    round_rect(c, 6, 6, 94, 94, 5, bg);
    if (info.automatic) {
        // A silver frame with rivets tells an auto ability from a command.
        frame(c, 8, 8, 92, 92, 1, rgb(150, 155, 175));
        for (auto p : {Pt{11, 11}, Pt{89, 11}, Pt{11, 89}, Pt{89, 89}}) circle(c, p.x, p.y, 2, rgb(230, 232, 240));
    }
    // The picture.
    Canvas pic(100, 100);
    if (crossed) {
        round_rect(pic, 26, 10, 74, 62, 10, rgb(150, 160, 190));
        polygon(pic, {{26, 30}, {74, 30}, {50, 72}}, rgb(150, 160, 190));
        round_rect(pic, 29, 13, 71, 60, 8, rgb(60, 66, 100));
        polygon(pic, {{29, 32}, {71, 32}, {50, 68}}, rgb(60, 66, 100));
        element_pictogram(pic, crossed, 50, 36, 30);
        line(pic, 30, 58, 70, 16, 5, rgb(235, 40, 40));
    } else {
        motif(pic, kMotif[id], Box{50, 40, 64});
    }
    for (size_t i = 0; i < pic.px.size(); i++)
        if (pic.px[i] && std::max({red(pic.px[i]), green(pic.px[i]), blue(pic.px[i])}) >= 16) {
            int x = (int)(i % 100), y = (int)(i / 100);
            if (x >= 6 && x < 94 && y >= 6 && y < 74) c.px[i] = mix(bg, pic.px[i], 1.0);
        }
    // The element badge: its first character in the corner.
    int badge = crossed ? crossed : el;
    if (badge) {
        circle(c, 16, 16, 9, element_colour(badge));
        circle(c, 16, 16, 7.5, darker(element_colour(badge), 0.55));
        TextStyle st;
        st.size = 12;
        st.bold = true;
        text_centred(c, element_letter(badge), 16, 16, st);
    }
    // The name on a band at the foot of the card.
    rect(c, 6, 74, 94, 94, darker(rim, 0.6));
    rect(c, 6, 74, 94, 75, rim);
    TextStyle st;
    st.size = 14;
    st.bold = true;
    st.edge = rgb(16, 16, 30);
    st.size = fit_size(info.name, st, 84, 16);
    text_centred(c, info.name, 50, 84, st);
    return c;
}

}  // namespace

void build_b(Sheet& s) {
    for (int id = 1; id <= LAST_SKILL_ID; id++) s.put(id, card(id));
    // Centre pictures: the twilight orb (turned like a pendulum) and the spirit stone, bright and dim.
    Canvas orb(100, 100);
    motif(orb, M_TWILIGHT_ORB, Box{50, 50, 80});
    s.put(orb_tile, orb);
    for (int k = 0; k < 2; k++) {
        Canvas st(100, 100);
        if (k == 0) glow(st, 50, 50, 50, rgb(90, 200, 160));
        motif(st, M_SPIRIT_STONE, Box{50, 50, k == 0 ? 76.0 : 70.0});
        if (k == 1)
            for (auto& p : st.px) p = scale(p, 0.7);
        s.put(spirit_stone_tile + k, st);
    }
}

}  // namespace ma
