// The pictures on the cards and the large effect sprites share one set of motifs. Each draws
// into the square of side `size` centred on (cx, cy); coordinates inside are -1..1.
#pragma once

#include "canvas.h"

namespace ma {

struct Box {
    double cx, cy, size;
    double x(double u) const { return cx + u * size / 2; }
    double y(double v) const { return cy + v * size / 2; }
    double l(double d) const { return d * size / 2; }
    Pt p(double u, double v) const { return {x(u), y(v)}; }
};

enum Motif {
    M_SHOCKWAVE = 1, M_FIREBALL, M_BUBBLES, M_BOLT, M_EYE_WHIRL, M_SUN, M_MOON, M_METEOR, M_PETALS, M_DRAGON,
    M_SKULL, M_TORNADO, M_BOULDER, M_SHARD, M_STAR, M_MUSHROOM, M_TWISTER, M_SALAMANDER, M_CATFISH, M_STATUE,
    M_HEART, M_FLAMES, M_SPARK_BALL, M_CROWN, M_FROST_SWORD, M_CRYSTAL, M_ARROWS, M_LANTERN, M_HORSE, M_WORM,
    M_HAND, M_DRAIN, M_POTION, M_FISH, M_WHEEL, M_THUNDER_SWORD, M_BLAST, M_FLASH, M_STAR_PIECE, M_GEM,
    M_BULLET, M_REAPER, M_SEVEN_STARS, M_CLOTH, M_DRUMS, M_HAMMER, M_SNAKE_HEART, M_ORNATE_STONE, M_POISON,
    M_DRAGON_BREATH, M_DOLL, M_RUNES, M_SPIRIT_STONE, M_ROPE, M_TWILIGHT_ORB, M_HOOK,
};

// `frame` turns or shifts animated motifs a little (0..3).
void motif(Canvas& c, int m, const Box& b, int frame = 0);

// The seated statue of 仏像投げ, also the whole of butuzou.bmp.
void statue(Canvas& c, const Box& b);

}  // namespace ma
