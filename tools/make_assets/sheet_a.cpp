// a.bmp (the player, opponents of stages 1-6, auras, shields, markers and particles) and the
// figure and loading-screen parts of a2.bmp (50 x 50 tiles).
#include "assets.h"
#include "opponents.h"
#include "text.h"

namespace ma {

// build_a2 calls this last, after the opponents and the loading parts.
void a2_scenery(Sheet& s);  // sheet_haikei.cpp

namespace {

// The frames of the opponents on one sheet, on the tiles the battle draws them from
// (game/opponent_table.h): idle, casting and hit, and the idle breath on the blink's tile, 10 on.
void opponent_figures(Sheet& s, OpponentSheet sheet) {
    // Every stage is checked, but only the opponents whose picture lives on this sheet are drawn
    // here; the rest belong to the other build.
    for (int st = 1; st <= STAGE_COUNT; st++) {
        const OpponentPicture& p = opponent_picture_of(st);
        if (p.sheet != sheet) continue;
        s.put(p.idle_tile, figure_tile(st, POSE_IDLE));
        // The breath frame always sits ten tiles after the idle frame, so the table's idle_tile
        // must leave that tile free.
        s.put(p.idle_tile + 10, figure_tile(st, POSE_BREATH));
        s.put(p.casting_tile, figure_tile(st, POSE_CAST));
        s.put(p.hit_tile, figure_tile(st, POSE_HIT));
    }
}

// A ring of flame tongues round the figure; the middle stays clear. Frame f turns it a little.
Canvas aura(Col col, int f) {
    Canvas c(50, 50);
    for (int i = 0; i < 10; i++) {
        // Ten tongues are spaced 36 degrees apart, and each frame turns the ring 9 degrees more.
        // The radius alternates between 20 and 22 with the parity of i + f, so neighbouring
        // tongues swap reach on every frame. For example, at f = 0 and i = 0, r = 20 and the
        // tongue sits at (45, 27).
        double a = i * kPi / 5 + f * kPi / 20;
        double r = 20 + (i + f) % 2 * 2;
        // The ring is centred a little low (y 27) and squashed vertically to 0.95.
        double x = 25 + r * std::cos(a), y = 27 + r * 0.95 * std::sin(a);
        glow(c, x, y, 7, col, 1.2);
        circle(c, x, y, 2, lighter(col, 0.6));
    }
    ring(c, 25, 27, 23, 21.5, scale(col, 0.8));
    return c;
}

Canvas bubbles(int f) {
    Canvas c(50, 50);
    // Each entry is x, y and radius. f picks one of the two rows, so only frames 0 and 1 exist.
    static const double pos[2][5][3] = {{{14, 18, 5}, {32, 12, 4}, {36, 32, 6}, {18, 36, 4}, {25, 25, 3}},
                                        {{12, 30, 4}, {28, 16, 6}, {38, 22, 3}, {26, 38, 5}, {20, 10, 3}}};
    for (auto& b : pos[f]) {
        ring(c, b[0], b[1], b[2], b[2] - 1.3, rgb(140, 220, 255));
        // The highlight dot sits up and to the left, at 0.35 of the radius.
        circle(c, b[0] - b[2] * 0.35, b[1] - b[2] * 0.35, 1, rgb(240, 255, 255));
    }
    return c;
}

Canvas hit_spark(int f) {
    Canvas c(50, 50);
    for (int i = 0; i < 8; i++) {
        double a = i * kPi / 4 + f * kPi / 8;
        // Each frame turns the eight rays by 22.5 degrees and pushes them 2 px outwards; odd rays
        // are 4 px shorter and orange. At f = 1 the rays start at 14 and end at 23 (even) or 19
        // (odd).
        double r0 = 12 + f * 2, r1 = 21 + f * 2 - (i % 2) * 4;
        line(c, 25 + r0 * std::cos(a), 25 + r0 * std::sin(a), 25 + r1 * std::cos(a), 25 + r1 * std::sin(a), 2.2,
             i % 2 ? rgb(255, 160, 40) : rgb(255, 240, 140));
    }
    ring(c, 25, 25, 12 + f * 2, 10.8 + f * 2, rgb(255, 220, 120));
    return c;
}

Canvas shield(int e) {
    Canvas c(50, 50);
    Col col = element_colour(e);
    // The arcs are centred far to the left at (4, 25), so only a shallow curve shows near the
    // right edge, with the pictogram at x 32.
    arc(c, 4, 25, 45, 41, -0.75, 0.75, scale(col, 0.7));
    arc(c, 4, 25, 43.5, 42.5, -0.72, 0.72, lighter(col, 0.5));
    element_pictogram(c, e, 32, 25, 18);
    return c;
}

// Trails and glows are drawn additively and at any angle: soft, round shapes on black.
Canvas particle(int kind, int f) {
    Canvas c(50, 50);
    double w = f ? 0.85 : 1.0;  // the second frame a little dimmer and turned
    // Kinds without a case here give a blank black tile.
    switch (kind) {
        case 0:  // inferno flame
            glow(c, 25, 28, 20, scale(rgb(255, 100, 20), w));
            polygon(c, {{25, 6 + f * 3.0}, {34, 26}, {31, 40}, {19, 40}, {16, 26}}, scale(rgb(255, 150, 40), w));
            polygon(c, {{25, 18 + f * 2.0}, {30, 30}, {25, 38}, {20, 30}}, rgb(255, 240, 150));
            break;
        case 1:  // wind crescent
            arc(c, 20 + f, 25, 18, 12, -1.2, 1.2, scale(rgb(140, 255, 160), w));
            arc(c, 20 + f, 25, 16, 14, -1.0, 1.0, rgb(230, 255, 230));
            break;
        case 2:  // fireball
            glow(c, 25, 25, 22, scale(rgb(255, 90, 20), w));
            circle(c, 25, 25, 9, rgb(255, 170, 50));
            circle(c, 23 + f, 23, 5, rgb(255, 245, 180));
            break;
        case 3:  // bubbles
            return bubbles(f);
        case 4:  // electric spark
            glow(c, 25, 25, 18, scale(rgb(255, 240, 90), w * 0.8));
            for (int i = 0; i < 3; i++) {
                double a = i * 2.1 + f;
                polyline(c, {{25, 25}, {25 + 8 * std::cos(a + 0.4), 25 + 8 * std::sin(a + 0.4)},
                             {25 + 18 * std::cos(a), 25 + 18 * std::sin(a)}},
                         2, rgb(255, 255, 200));
            }
            break;
        case 5:  // whirl with one eye
            for (int i = 0; i < 40; i++) {
                double t = i / 40.0, a = t * 4 * kPi + f * 0.8, r = 4 + t * 16;
                circle(c, 25 + r * std::cos(a), 25 + r * std::sin(a), 2.2 - t, scale(rgb(120, 255, 170), w));
            }
            ellipse(c, 25, 25, 5, 3.5, rgb(255, 255, 255));
            circle(c, 25, 25, 2, rgb(200, 40, 40));
            break;
        case 9:  // petals
            for (int i = 0; i < 6; i++) {
                double a = i * 1.05 + f * 0.5, r = 8 + (i % 3) * 5;
                double x = 25 + r * std::cos(a), y = 25 + r * std::sin(a);
                ellipse(c, x, y, 4, 2.5, i % 2 ? rgb(255, 170, 210) : rgb(255, 220, 235));
            }
            break;
        case 10:  // lightning dragon segment
            glow(c, 25, 25, 20, scale(rgb(120, 160, 255), w));
            polyline(c, {{4, 25}, {14, 18 + f * 4.0}, {25, 30}, {36, 20 - f * 3.0}, {46, 25}}, 4, rgb(180, 220, 255));
            polyline(c, {{4, 25}, {14, 18 + f * 4.0}, {25, 30}, {36, 20 - f * 3.0}, {46, 25}}, 1.5, rgb(255, 255, 255));
            break;
        case 11:  // small skull
            glow(c, 25, 25, 20, scale(rgb(140, 255, 120), w * 0.6));
            circle(c, 25, 23, 10, rgb(220, 240, 210));
            rect(c, 20, 29, 31, 36, rgb(220, 240, 210));
            circle(c, 21, 23, 3, rgb(60, 120, 40));
            circle(c, 29, 23, 3, rgb(60, 120, 40));
            rect(c, 24, 32, 26, 36, rgb(60, 120, 40));
            break;
        case 13:  // rolling boulder
            circle(c, 25, 25, 14, rgb(150, 120, 90));
            circle(c, 21, 21, 5, rgb(190, 160, 130));
            line(c, 18 + f * 4, 30, 32, 20 + f * 6, 1.5, rgb(100, 80, 60));
            break;
        case 14:  // ice shard
            glow(c, 25, 25, 18, scale(rgb(100, 220, 255), w * 0.7));
            polygon(c, {{25, 8}, {32, 25}, {25, 42}, {18, 25}}, rgb(170, 240, 255));
            polygon(c, {{25, 12}, {28, 25}, {25, 30}}, rgb(240, 255, 255));
            break;
        case 15:  // light star
            glow(c, 25, 25, 22, scale(rgb(255, 220, 120), w));
            star(c, 25, 25, 16, 5, 4, f * 0.4, rgb(255, 250, 210));
            break;
        case 16: {  // soft sparkles; the dark spore and the glows share them
            // Frames 2 and 3 are violet and the others warm, and each later frame is a little
            // smaller.
            Col col = f == 3 ? rgb(190, 110, 255) : f == 2 ? rgb(200, 160, 255) : rgb(255, 240, 190);
            glow(c, 25, 25, 16 - f * 1.5, scale(col, 0.7));
            star(c, 25, 25, 11 - f, 2, 4, f * 0.4, col);
            for (int i = 0; i < 4; i++) {
                double a = i * kPi / 2 + 0.8 + f;
                circle(c, 25 + 15 * std::cos(a), 25 + 15 * std::sin(a), 1.5, lighter(col, 0.5));
            }
            break;
        }
        case 17:  // crescent moon sparkle
            glow(c, 25, 25, 20, scale(rgb(200, 200, 120), w * 0.6));
            circle(c, 25, 25, 12, rgb(255, 245, 170));
            // Colour 0 paints a black disc over the upper right of the yellow one, which leaves a
            // crescent.
            circle(c, 30, 21, 10, 0);
            star(c, 34, 32, 4, 1, 4, f * 0.6, rgb(255, 255, 230));
            break;
    }
    return c;
}

Canvas loading_part(int k) {
    // The label strip 56-58 is one 150 x 50 picture; the bar is caps and cells 20 px tall.
    Canvas c(50, 50);
    const Col border = rgb(200, 205, 225), shell = rgb(40, 44, 70);
    // Tiles 66 and 68 are the left and right halves of one 100-px rounded bar, so the two caps
    // join without a seam. The bar spans rows 14 to 36, the same rows as the cells' border strips.
    if (k == 66 || k == 68) {
        Canvas big(100, 50);
        round_rect(big, 30, 14, 70, 36, 10, border);
        round_rect(big, 32, 16, 68, 34, 8, shell);
        return crop(big, k == 66 ? 0 : 50, 0, 50, 50);
    }
    rect(c, 0, 14, 50, 16, border);
    rect(c, 0, 34, 50, 36, border);
    rect(c, 0, 16, 50, 34, shell);
    Col dark = rgb(22, 24, 36);
    rect(c, 3, 18, 47, 32, dark);
    // Tile 67 is an empty cell, 76 is half full (bright left half, dim right half) and 77 is full.
    if (k == 67) {
        frame(c, 3, 18, 47, 32, 1, rgb(70, 74, 100));
    } else if (k == 76) {
        rect(c, 3, 18, 25, 32, rgb(240, 160, 30));
        rect(c, 25, 18, 47, 32, rgb(110, 70, 20));
        rect(c, 4, 19, 24, 21, rgb(255, 220, 140));
    } else if (k == 77) {
        rect(c, 3, 18, 47, 32, rgb(70, 235, 100));
        rect(c, 4, 19, 46, 21, rgb(200, 255, 210));
    }
    return c;
}

}  // namespace

void build_a(Sheet& s) {
    // The player stage, 0, uses tile 0 for idle and 20 for casting.
    s.put(0, figure_tile(0, POSE_IDLE));
    s.put(20, figure_tile(0, POSE_CAST));
    opponent_figures(s, OPPONENT_SHEET_A);
    // Each aura frame is ten tiles below the last: blue on 2, 12, 22 and 32, red on 4, 14, 24 and
    // 34.
    for (int f = 0; f < 4; f++) {
        s.put(2 + 10 * f, aura(rgb(70, 150, 255), f));
        s.put(4 + 10 * f, aura(rgb(255, 70, 50), f));
    }
    s.put(3, hit_spark(0));
    s.put(13, hit_spark(1));
    {
        // The marker on tile 50 draws four corner brackets, each pointing inward from (25 ± 20, 25
        // ± 20), around a ring with four ticks.
        Canvas m(50, 50);
        const Col col = rgb(255, 90, 90);
        for (int sx = -1; sx <= 1; sx += 2)
            for (int sy = -1; sy <= 1; sy += 2) {
                double x = 25 + sx * 20, y = 25 + sy * 20;
                line(m, x, y, x - sx * 9, y, 3, col);
                line(m, x, y, x, y - sy * 9, 3, col);
            }
        ring(m, 25, 25, 11, 9, col);
        for (int i = 0; i < 4; i++) {
            double a = i * kPi / 2;
            line(m, 25 + 7 * std::cos(a), 25 + 7 * std::sin(a), 25 + 14 * std::cos(a), 25 + 14 * std::sin(a), 2, col);
        }
        s.put(50, m);
        Canvas g(50, 50);
        glow(g, 25, 25, 25, rgb(255, 255, 200), 1.3);
        s.put(51, g);
    }
    // Indexed by element; slot 0 is unused, and element 8's shield goes on tile 42.
    static const int shield_tile[9] = {0, 53, 54, 55, 56, 57, 58, 59, 42};
    for (int e = 1; e <= 8; e++) s.put(shield_tile[e], shield(e));
    // Two frames, ten tiles apart: for example, particle 1 goes on tiles 61 and 71, and particle
    // 17 on 67 and 77.
    for (int f = 0; f < 2; f++) {
        s.put(60 + 10 * f, particle(0, f));
        for (int k : {1, 2, 3, 4, 5, 9})
            if (!(k == 3 && f > 1)) s.put(60 + k + 10 * f, particle(k, f));
        s.put(80 + 10 * f, particle(10, f));
        s.put(81 + 10 * f, particle(11, f));
        s.put(83 + 10 * f, particle(13, f));
        s.put(84 + 10 * f, particle(14, f));
        s.put(85 + 10 * f, particle(15, f));
        s.put(67 + 10 * f, particle(17, f));
    }
    // The sparkle has four frames, on tiles 66, 76, 86 and 96.
    for (int f = 0; f < 4; f++) s.put(66 + 10 * f, particle(16, f));
}

void build_a2(Sheet& s) {
    opponent_figures(s, OPPONENT_SHEET_A2);
    // "NOW LOADING" across tiles 56-58.
    Canvas strip(150, 50);
    TextStyle st;
    st.bold = true;
    st.edge = rgb(40, 60, 140);
    // The loop tries sizes from 24 down and keeps the first one whose mask fits 140 by 16. If none
    // fits, the loop ends at size 8.
    for (st.size = 24; st.size > 8; st.size--) {
        TextMask m = text_mask("NOW LOADING", st);
        if (m.h <= 16 && m.w <= 140) break;
    }
    text_centred(strip, "NOW LOADING", 75, 25, st);
    // The 150-px strip is cut into three 50-px tiles, 56 to 58, so the text runs across them.
    for (int i = 0; i < 3; i++) s.put(56 + i, crop(strip, 50 * i, 0, 50, 50));
    for (int k : {66, 67, 68, 76, 77}) s.put(k, loading_part(k));
    a2_scenery(s);
}

}  // namespace ma
