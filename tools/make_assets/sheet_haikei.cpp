// haikei.bmp (the battle backdrop, 64 x 64 tiles) and the scenery tiles of a2.bmp. Each object is
// drawn once and turned into its snowy and dark-sky variants.
#include "assets.h"

namespace ma {

namespace {

enum Weather { CLEAR = 0, SNOW = 1, DARK = 2 };

// Snow settles on every top surface; the dark sky dims and cools every colour.
Canvas weather(Canvas c, int w) {
    // Depth is read from the untouched copy, so pixels already whitened above do not count. On a
    // solid block whose top is row 10, rows 10-12 turn white and rows 13 and down are tinted 35%
    // toward blue-grey. Empty pixels are skipped.
    if (w == SNOW) {
        Canvas src = c;
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                if (!src.get(x, y)) continue;
                int depth = 0;
                while (depth < 4 && src.get(x, y - depth - 1)) depth++;
                if (depth < 3) c.set(x, y, rgb(240, 245, 255));
                else c.set(x, y, mix(src.get(x, y), rgb(200, 210, 235), 0.35));
            }
    } else if (w == DARK) {
        // Halves each filled pixel and moves it 35% toward purple; zero pixels stay zero.
        for (auto& p : c.px)
            if (p) p = mix(scale(p, 0.5), rgb(60, 30, 90), 0.35);
    }
    return c;
}

// A value that repeats every `period` pixels: seamless patterns across tiles.
double wave(double x, double period, double phase = 0) { return std::sin(2 * kPi * x / period + phase); }
unsigned hash(unsigned x, unsigned y) {
    // Mixes the two coordinates into scattered bits; the same pair always gives the same value, so
    // the speckle is the same on every run.
    unsigned h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Ground: the top tile is clear above the horizon (row 30); the rest is earth.
Canvas ground(int w, bool top, int depth) {
    Canvas c(64, 64);
    // Colours follow the weather, but depth 4 replaces the earth with one fixed colour, so that
    // tile looks alike in any weather.
    Col grass = w == SNOW ? rgb(235, 240, 250) : w == DARK ? rgb(50, 40, 70) : rgb(70, 160, 60);
    Col earth = w == SNOW ? rgb(170, 180, 205) : w == DARK ? rgb(40, 30, 50) : rgb(120, 85, 50);
    if (depth == 4) earth = rgb(80, 66, 60);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            // The horizon wobbles around row 30 by up to 3 rows; both wave periods, 32 and 16,
            // divide 64, so the edge meets itself at tile borders.
            int edge = 30 + (int)std::lround(1.5 * wave(x, 32) + wave(x, 16, 1));
            if (top && y < edge) continue;
            // Shading follows the absolute row depth*64 + y and darkens by up to 12%: depth 1, row
            // 36 gives 100/200 and a shade of 0.94.
            double shade = 1 - 0.12 * std::min(1.0, (depth * 64 + y) / 200.0);
            // Grass fills five rows under the horizon; rows edge+5 and edge+6 start as earth, but
            // the dark-grass band two lines down replaces them, speckle included.
            Col col = top && y < edge + 5 ? grass : earth;
            // About one pixel in 32 is darkened; adding depth*64 to y keeps the speckle from
            // repeating between the stacked tiles.
            if ((hash(x, y + depth * 64) & 31) == 0) col = darker(col, 0.2);
            if (top && y >= edge + 5 && y < edge + 7) col = darker(grass, 0.3);
            c.set(x, y, scale(col, shade));
        }
    return c;
}

// The far band: hills (or a snowy ridge) whose skyline repeats every 64 px.
void far_band(Canvas& upper, Canvas& lower, bool snowy) {
    Col hill = snowy ? rgb(150, 165, 200) : rgb(50, 110, 80);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            // The skyline periods of 64 and 32 make it repeat every 64 px and keep it within rows
            // 17 to 35; pixels above it in the upper tile are never set.
            double sky = 26 + 6 * wave(x, 64) + 3 * wave(x, 32, 2);
            // Below the skyline the hill darkens toward 30% darker over 40 rows; snowy ridges get
            // a 4-row white cap, and the lower tile is solid dark hill.
            if (y >= sky) upper.set(x, y, mix(hill, darker(hill, 0.3), (y - sky) / 40));
            if (snowy && y >= sky && y < sky + 4) upper.set(x, y, rgb(235, 240, 255));
            lower.set(x, y, darker(hill, 0.3));
        }
}

Canvas cloud_half(int shape, bool right, bool storm) {
    // The cloud is drawn once at 128 px wide and then halved, so the left and right tiles join
    // without a seam.
    Canvas big(128, 64);
    Col body = storm ? rgb(70, 60, 90) : rgb(240, 240, 250);
    Col belly = storm ? rgb(50, 40, 70) : rgb(200, 205, 225);
    // Four shapes of five puffs, each row giving a circle's x, y and radius; shape must be 0..3.
    static const double puffs[4][5][3] = {
        {{30, 36, 16}, {54, 28, 20}, {80, 30, 18}, {100, 38, 14}, {64, 42, 16}},
        {{26, 38, 14}, {48, 30, 18}, {74, 26, 22}, {100, 36, 15}, {60, 42, 16}},
        {{32, 34, 18}, {60, 30, 16}, {84, 34, 20}, {104, 40, 12}, {56, 42, 16}},
        {{24, 40, 13}, {46, 32, 17}, {70, 28, 19}, {94, 32, 17}, {70, 42, 16}},
    };
    for (auto& p : puffs[shape]) circle(big, p[0], p[1] + 2, p[2], belly);
    // The belly pass sits 2 px lower, and the body pass sits 1 px higher and 2 px smaller, so the
    // belly colour shows only along the lower rims.
    for (auto& p : puffs[shape]) circle(big, p[0], p[1] - 1, p[2] - 2, body);
    return crop(big, right ? 64 : 0, 0, 64, 64);
}

Canvas splash(int f, bool dark) {
    Canvas c(64, 64);
    Col col = dark ? rgb(110, 90, 140) : rgb(230, 235, 245);
    // Five droplets circle (12, 10) on a ring squashed to 60% height, its radius growing from 5 px
    // at frame 0 to 8 px at frame 3.
    double r = 5 + f;
    for (int i = 0; i < 5; i++) {
        double a = i * 1.25 + f;
        circle(c, 12 + r * std::cos(a), 10 + r * 0.6 * std::sin(a), 3, col);
    }
    circle(c, 12, 10, 4, col);
    return c;
}

// Pillars repeat every 40 px down the tile (they are stacked 40 px apart).
Canvas pillar(int kind, int glow_frame) {
    Canvas c(64, 64);
    Col col = kind == 0 ? rgb(120, 90, 60) : kind == 1 ? rgb(90, 60, 140) : kind == 2 ? rgb(200, 210, 230)
                                                                                   : rgb(80, 50, 120);
    for (int y = 0; y < 64; y++)
        for (int x = 20; x < 44; x++) {
            // Later checks win: the 3-row ledge at each 40 px repeat overrides the darker left
            // four and lighter right four columns, and bark or snow override both.
            int py = y % 40;
            Col p = col;
            if (x < 24) p = darker(col, 0.3);
            if (x > 39) p = lighter(col, 0.15);
            if (py < 3) p = darker(col, 0.35);
            if (kind == 0 && (x * 7 + py * 3) % 23 == 0) p = darker(col, 0.4);  // bark
            if (kind == 2 && x < 30 && py < 8) p = rgb(245, 248, 255);  // snow on the ledges
            c.set(x, y, p);
        }
    if (kind == 3) {
        // Glowing floating segments: one bright band that moves with the frame.
        for (int y = 0; y < 64; y++) {
            // Rows where (y + 12f) mod 40 lies in 16..21 glow: frame 0 lights rows 16-21 and
            // 56-61, and frame 1 moves the band up to rows 4-9 and 44-49.
            int py = (y + glow_frame * 12) % 40;
            if (py > 15 && py < 22)
                for (int x = 20; x < 44; x++) c.set(x, y, rgb(200, 120, 255));
        }
    }
    return c;
}

Canvas stump(int w) {
    Canvas c(64, 64);
    rect(c, 18, 36, 46, 64, rgb(120, 100, 80));
    ellipse(c, 32, 36, 14, 4, rgb(170, 150, 120));
    ring(c, 32, 36, 8, 7, rgb(120, 100, 80));
    return weather(c, w);
}

Canvas column_piece(int part) {
    // The parts stack at 19, 29 and 39: the capital narrows to the 24 px shaft, flutes fall every
    // 6 px at x 23 to 41, and the base continues them for 20 rows before widening.
    Canvas c(64, 64);
    Col stone = rgb(190, 185, 170), shade = rgb(140, 135, 125);
    if (part == 0) {  // capital
        rect(c, 10, 40, 54, 50, stone);
        rect(c, 14, 50, 50, 56, shade);
        rect(c, 20, 56, 44, 64, stone);
    } else if (part == 1) {  // fluted shaft
        rect(c, 20, 0, 44, 64, stone);
        for (int x = 23; x < 44; x += 6) rect(c, x, 0, x + 2, 64, shade);
    } else {  // base
        rect(c, 20, 0, 44, 20, stone);
        for (int x = 23; x < 44; x += 6) rect(c, x, 0, x + 2, 20, shade);
        rect(c, 14, 20, 50, 28, shade);
        rect(c, 10, 28, 54, 40, stone);
    }
    return c;
}

Canvas lintel() {
    Canvas c(64, 64);
    rect(c, 0, 0, 64, 24, rgb(170, 165, 150));
    rect(c, 0, 20, 64, 24, rgb(120, 115, 105));
    for (int x = 0; x < 64; x += 16) rect(c, x, 4, x + 2, 20, rgb(130, 125, 115));
    rect(c, 0, 24, 64, 30, rgb(140, 135, 125));
    return c;
}

// Tall scenery: a 64 x 128 object in two tiles, its foot on the bottom row.
Canvas tree(int kind) {
    Canvas c(64, 128);
    if (kind == 0) {  // a leafy tree
        rect(c, 27, 60, 37, 128, rgb(110, 75, 45));
        for (auto p : {Pt{32, 30}, Pt{18, 46}, Pt{46, 46}, Pt{32, 54}, Pt{22, 22}, Pt{42, 24}})
            circle(c, p.x, p.y, 16, rgb(50, 140, 60));
        for (auto p : {Pt{26, 24}, Pt{40, 36}, Pt{20, 42}}) circle(c, p.x, p.y, 6, rgb(90, 180, 80));
    } else {  // a rock spire
        polygon(c, {{20, 128}, {26, 40}, {32, 10}, {38, 36}, {46, 128}}, rgb(140, 120, 100));
        polygon(c, {{32, 10}, {38, 36}, {46, 128}, {36, 128}}, rgb(110, 95, 80));
        line(c, 30, 60, 34, 90, 1.5, rgb(90, 75, 60));
    }
    return c;
}

Canvas small_piece(int kind) {
    Canvas c(64, 64);
    if (kind == 0) {  // a bush
        for (auto p : {Pt{22, 52}, Pt{34, 46}, Pt{44, 54}, Pt{30, 56}}) circle(c, p.x, p.y, 11, rgb(50, 130, 60));
        for (auto p : {Pt{26, 46}, Pt{38, 44}}) circle(c, p.x, p.y, 4, rgb(90, 180, 90));
        rect(c, 12, 60, 54, 64, rgb(50, 130, 60));
    } else {  // flowers
        for (int i = 0; i < 5; i++) {
            // Five flowers 10 px apart from x 12 sit alternately at heights 44 and 50 with
            // alternating petal colours; their five petals step 1.256 radians, about a fifth of a
            // turn.
            double x = 12 + i * 10, y = 44 + (i % 2) * 6;
            line(c, x, y, x, 64, 1.5, rgb(60, 140, 50));
            Col petal = i % 2 ? rgb(255, 120, 160) : rgb(255, 230, 90);
            for (int k = 0; k < 5; k++) circle(c, x + 3 * std::cos(k * 1.256), y + 3 * std::sin(k * 1.256), 2.2, petal);
            circle(c, x, y, 1.5, rgb(255, 255, 230));
        }
    }
    return c;
}

}  // namespace

void build_haikei(Sheet& s) {
    // Each row lists the tiles for depths 0-3 and then its weather; depth 0 is the top tile with
    // the horizon.
    const int weathers[3][5] = {{0, 10, 20, 30, CLEAR}, {6, 16, 26, 36, SNOW}, {8, 18, 28, 38, DARK}};
    for (auto& w : weathers)
        for (int i = 0; i < 4; i++) s.put(w[i], ground(w[4], i == 0, i));
    // With top false and depth 4, neither the grass nor the weather's earth colour is used, so
    // DARK here changes nothing.
    s.put(24, ground(DARK, false, 4));  // the bottom row serves every weather
    {
        Canvas up(64, 64), lo(64, 64);
        far_band(up, lo, false);
        s.put(35, up);
        s.put(45, lo);
        Canvas up2(64, 64), lo2(64, 64);
        far_band(up2, lo2, true);
        s.put(27, up2);
        s.put(37, lo2);
    }
    for (int k = 0; k < 4; k++) {
        s.put(1 + 10 * k, cloud_half(k, false, false));
        s.put(2 + 10 * k, cloud_half(k, true, false));
        s.put(3 + 10 * k, splash(k, false));
    }
    s.put(61, cloud_half(1, false, true));
    s.put(62, cloud_half(1, true, true));
    s.put(63, splash(0, true));
    for (int f = 0; f < 2; f++) {
        Canvas rain(64, 64), snow(64, 64);
        // Frame 1 leans the rain streak one pixel less, ending at x 3 instead of 4, and adds a
        // bluish centre to the flake.
        line(rain, 2, 1, 4 - f, 12, 1.6, rgb(150, 180, 255));
        circle(snow, 3.5, 3.5, 3, rgb(250, 250, 255));
        if (f) circle(snow, 3.5, 3.5, 1.2, rgb(200, 215, 255));
        s.put(4 + 10 * f, rain);
        s.put(5 + 10 * f, snow);
    }
    s.put(19, column_piece(0));
    s.put(29, column_piece(1));
    s.put(39, column_piece(2));
    s.put(9, lintel());
    s.put(51, pillar(0, 0));
    s.put(53, pillar(1, 0));
    s.put(57, pillar(2, 0));
    for (int f = 0; f < 3; f++) s.put(48 + 10 * f, pillar(3, f));
    s.put(52, stump(CLEAR));
    s.put(67, stump(SNOW));
    s.put(49, stump(DARK));
    // Each row gives the upper tile, the lower tile and the tree kind; the leafy tree at 56/66 is
    // the snowy one.
    const int tall[3][3] = {{50, 60, 0}, {56, 66, 0}, {34, 44, 1}};
    for (auto& t : tall) {
        Canvas c = tree(t[2]);
        if (t[0] == 56) c = weather(c, SNOW);
        s.put(t[0], crop(c, 0, 0, 64, 64));
        s.put(t[1], crop(c, 0, 64, 64, 64));
    }
    for (int w = SNOW; w <= DARK; w++) {
        // w steps through SNOW and then DARK, putting the rock spire's variants at 54/64 and
        // 55/65.
        Canvas c = weather(tree(1), w);
        s.put(w == SNOW ? 54 : 55, crop(c, 0, 0, 64, 64));
        s.put(w == SNOW ? 64 : 65, crop(c, 0, 64, 64, 64));
    }
    s.put(40, small_piece(0));
    s.put(41, small_piece(1));
    s.put(46, weather(small_piece(0), SNOW));
    s.put(47, weather(small_piece(1), SNOW));
    s.put(42, weather(small_piece(0), DARK));
    s.put(43, weather(small_piece(1), DARK));
}

void a2_scenery(Sheet& s) {
    auto tall = [&](Canvas c, int upper, int lower) {
        s.put(upper, crop(c, 0, 0, 50, 50));
        s.put(lower, crop(c, 0, 50, 50, 50));
    };
    // Stages 6-10: a cactus, a rock.
    Canvas cactus(50, 100);
    round_rect(cactus, 19, 20, 31, 100, 6, rgb(60, 150, 70));
    round_rect(cactus, 8, 44, 16, 70, 4, rgb(60, 150, 70));
    rect(cactus, 8, 66, 20, 72, rgb(60, 150, 70));
    round_rect(cactus, 34, 34, 42, 60, 4, rgb(60, 150, 70));
    rect(cactus, 30, 56, 42, 62, rgb(60, 150, 70));
    for (int y = 26; y < 96; y += 8) rect(cactus, 24, y, 26, y + 3, rgb(110, 200, 110));
    tall(cactus, 50, 60);
    // weather takes its canvas by value, so the cactus stays clear for the next variant.
    tall(weather(cactus, SNOW), 51, 61);
    tall(weather(cactus, DARK), 52, 62);
    Canvas rock(50, 50);
    ellipse(rock, 25, 42, 20, 12, rgb(130, 120, 110));
    ellipse(rock, 20, 38, 9, 5, rgb(170, 160, 150));
    rect(rock, 5, 46, 45, 50, rgb(110, 100, 95));
    s.put(70, rock);
    s.put(71, weather(rock, SNOW));
    s.put(72, weather(rock, DARK));
    // Stages 11-13: a stone lantern.
    Canvas grave(50, 100);
    const Col stone = rgb(150, 150, 160), shade = rgb(110, 110, 122);
    rect(grave, 8, 92, 42, 100, shade);
    rect(grave, 12, 86, 38, 92, stone);
    rect(grave, 19, 56, 31, 86, stone);
    rect(grave, 19, 56, 22, 86, shade);
    rect(grave, 10, 50, 40, 56, stone);
    rect(grave, 13, 34, 37, 50, stone);
    rect(grave, 18, 38, 32, 47, rgb(255, 200, 90));  // the light
    rect(grave, 24, 38, 26, 47, stone);
    polygon(grave, {{4, 34}, {25, 20}, {46, 34}}, shade);
    circle(grave, 25, 17, 4, stone);
    tall(grave, 53, 63);
    tall(weather(grave, SNOW), 54, 64);
    tall(weather(grave, DARK), 55, 65);
    // Stages 14-17: a skull on bones, a glowing mushroom, a snow mound, an ember.
    Canvas skull(50, 50);
    line(skull, 10, 48, 40, 40, 4, rgb(230, 225, 205));
    line(skull, 10, 40, 40, 48, 4, rgb(230, 225, 205));
    circle(skull, 25, 30, 10, rgb(235, 230, 210));
    rect(skull, 20, 36, 31, 42, rgb(235, 230, 210));
    circle(skull, 21, 30, 3, rgb(50, 40, 40));
    circle(skull, 29, 30, 3, rgb(50, 40, 40));
    s.put(73, skull);
    Canvas shroom(50, 50);
    glow(shroom, 25, 30, 22, rgb(60, 120, 90));
    rect(shroom, 21, 32, 29, 50, rgb(220, 220, 200));
    ellipse(shroom, 25, 30, 16, 10, rgb(80, 230, 160));
    // Blanks rows 31 to 39 across the cap so only its dome remains, then redraws the stem that the
    // blank cut through.
    rect(shroom, 8, 31, 42, 40, 0);
    rect(shroom, 21, 31, 29, 50, rgb(220, 220, 200));
    circle(shroom, 19, 25, 2.5, rgb(220, 255, 230));
    circle(shroom, 31, 24, 2, rgb(220, 255, 230));
    s.put(83, shroom);
    Canvas mound(50, 50);
    ellipse(mound, 25, 48, 22, 14, rgb(235, 240, 252));
    ellipse(mound, 20, 42, 8, 4, rgb(255, 255, 255));
    s.put(74, mound);
    Canvas ember(50, 50);
    glow(ember, 25, 42, 16, rgb(200, 60, 30));
    ellipse(ember, 25, 46, 12, 4, rgb(60, 30, 50));
    circle(ember, 25, 42, 4, rgb(255, 140, 50));
    s.put(75, ember);
    // The crystal obelisk and its glowing frames.
    for (int v = 0; v < 3; v++) {
        Canvas ob(50, 100);
        // v 0 is plain, while 1 and 2 add a glow. Only v 0 and 2 keep a lower half, at 90 and 91,
        // so 81 is a top alone.
        Col cry = v == 0 ? rgb(120, 200, 230) : v == 1 ? rgb(230, 170, 255) : rgb(150, 90, 200);
        if (v) glow(ob, 25, 45, 26, v == 1 ? rgb(160, 90, 200) : rgb(90, 50, 130));
        polygon(ob, {{25, 6}, {36, 26}, {34, 100}, {16, 100}, {14, 26}}, cry);
        polygon(ob, {{25, 6}, {36, 26}, {34, 100}, {25, 100}}, darker(cry, 0.25));
        line(ob, 20, 30, 22, 80, 1.5, lighter(cry, 0.5));
        s.put(v == 0 ? 80 : v == 1 ? 81 : 82, crop(ob, 0, 0, 50, 50));
        if (v == 0) s.put(90, crop(ob, 0, 50, 50, 50));
        if (v == 2) s.put(91, crop(ob, 0, 50, 50, 50));
    }
}

}  // namespace ma
