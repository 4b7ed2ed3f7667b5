// d.bmp: walking figures, attack creatures, falling objects, comets, list effects, centre objects
// and the reward and box panels (100 x 100 tiles).
#include "assets.h"
#include "motifs.h"

namespace ma {

namespace {

// Draws motif m in a fresh 100 x 100 tile at x 50 with vertical centre cy, passing frame through.
Canvas sprite(int m, double size, int frame = 0, double cy = 50) {
    Canvas c(100, 100);
    motif(c, m, Box{50, cy, size}, frame);
    return c;
}

// Comets are turned at any angle, so they are round: a core, a halo and a few motes.
Canvas comet(Col core, Col halo, int frame, int marks = 0) {
    Canvas c(100, 100);
    // Layers go from the outside in, each drawn over the last: glow, a ring half way between halo
    // and core, the core, then a highlight up and to the left.
    glow(c, 50, 50, 46, scale(halo, 0.8), 1.4);
    circle(c, 50, 50, 20, mix(halo, core, 0.5));
    circle(c, 50, 50, 14, core);
    circle(c, 45, 45, 6, lighter(core, 0.6));
    for (int i = 0; i < 6; i++) {
        // Six motes 60 degrees apart at radius 30; each frame turns the ring 0.5 radians, so frame
        // 1 moves the first mote from (80, 50) to about (76, 64).
        double a = i * kPi / 3 + frame * 0.5;
        circle(c, 50 + 30 * std::cos(a), 50 + 30 * std::sin(a), 3, lighter(halo, 0.3));
    }
    if (marks == 1)  // sparks
        for (int i = 0; i < 4; i++) {
            // Four sparks a quarter turn apart run from radius 14 to 36 with a kink 0.3 radians
            // ahead at radius 24, and turn 0.8 radians per frame; marks 0 adds neither sparks nor
            // swirl.
            double a = i * kPi / 2 + frame * 0.8;
            polyline(c, {{50 + 14 * std::cos(a), 50 + 14 * std::sin(a)}, {50 + 24 * std::cos(a + 0.3), 50 + 24 * std::sin(a + 0.3)},
                         {50 + 36 * std::cos(a), 50 + 36 * std::sin(a)}},
                     2.5, rgb(255, 255, 220));
        }
    if (marks == 2)  // a swirl
        for (int i = 0; i < 50; i++) {
            // t runs from 0 to 0.98 over one and a half turns, so the radius grows from 8 to about
            // 39 while the dots shrink from 2.5 to about 1.
            double t = i / 50.0, a = t * 3 * kPi + frame, r = 8 + t * 32;
            circle(c, 50 + r * std::cos(a), 50 + r * std::sin(a), 2.5 - t * 1.5, lighter(core, 0.3));
        }
    return c;
}

Canvas lightning_ball(int frame, bool lit) {
    Canvas c(100, 100);
    // Unlit: a grey ball that returns before any glow or bolt is drawn and ignores frame.
    if (!lit) {
        circle(c, 50, 50, 26, rgb(110, 110, 120));
        circle(c, 50, 50, 22, rgb(80, 80, 90));
        circle(c, 42, 42, 6, rgb(140, 140, 150));
        line(c, 40, 60, 58, 40, 2, rgb(130, 130, 140));
        return c;
    }
    glow(c, 50, 50, 48, rgb(160, 150, 40));
    circle(c, 50, 50, 24, rgb(250, 230, 70));
    circle(c, 44, 44, 8, rgb(255, 255, 210));
    for (int i = 0; i < 5; i++) {
        // Five bolts 1.26 radians apart, about a fifth of a turn, turning 0.9 radians per frame.
        double a = i * 1.26 + frame * 0.9;
        polyline(c, {{50 + 20 * std::cos(a), 50 + 20 * std::sin(a)}, {50 + 32 * std::cos(a + 0.35), 50 + 32 * std::sin(a + 0.35)},
                     {50 + 46 * std::cos(a + 0.1), 50 + 46 * std::sin(a + 0.1)}},
                 2.5, rgb(255, 255, 200));
    }
    return c;
}

Canvas fire_storm(int frame) {
    Canvas c(100, 100);
    glow(c, 50, 50, 50, rgb(170, 50, 10), 1.2);
    for (int i = 0; i < 14; i++) {
        // Each step adds 0.9 radians and 2.8 px of radius (10 up to 46.4) while the size falls
        // from 28 to 17.6; the frame adds pi/8, and the two colours alternate by parity.
        double a = i * 0.9 + frame * kPi / 8, r = 10 + i * 2.8;
        Box b{50 + r * std::cos(a), 50 + r * std::sin(a), 28 - i * 0.8};
        polygon(c, {b.p(0, -1), b.p(0.55, 0), b.p(0, 0.7), b.p(-0.55, 0)}, i % 2 ? rgb(255, 120, 30) : rgb(255, 190, 60));
    }
    circle(c, 50, 50, 10, rgb(255, 240, 160));
    return c;
}

Canvas mana_walker(int frame) {
    Canvas c(100, 100);
    // Any nonzero frame raises the hips and body 4 px and draws the feet in from x 34 and 66 to 40
    // and 60; the legs go first so the body covers their tops.
    double lift = frame ? 4 : 0;
    line(c, 40, 80 - lift, 34 + frame * 6, 99, 4, rgb(60, 90, 170));
    line(c, 60, 80 - lift, 66 - frame * 6, 99, 4, rgb(60, 90, 170));
    Canvas body(100, 100);
    motif(body, M_CRYSTAL, Box{50, 52 - lift, 64});
    blit(c, body, 0, 0);
    circle(c, 54, 46 - lift, 3, rgb(255, 255, 255));
    circle(c, 62, 46 - lift, 3, rgb(255, 255, 255));
    circle(c, 55, 46 - lift, 1.5, rgb(30, 30, 60));
    circle(c, 63, 46 - lift, 1.5, rgb(30, 30, 60));
    return c;
}

Canvas horse_walker(int frame) {
    Canvas c(100, 100);
    motif(c, M_HORSE, Box{50, 58, 80});
    // The wheels turn: spokes at another angle in the second frame.
    for (double u : {-0.4, 0.4}) {
        // Repeats the motif's Box so the 10 px spokes follow the drawn figure.
        Box b{50, 58, 80};
        double a = frame ? kPi / 4 : 0;
        line(c, b.x(u) - 5 * std::cos(a), b.y(0.75) - 5 * std::sin(a), b.x(u) + 5 * std::cos(a), b.y(0.75) + 5 * std::sin(a), 1.5,
             rgb(200, 160, 100));
    }
    return c;
}

Canvas reaper(int frame) {
    Canvas c(100, 100);
    // Odd frames drop 3 px, so frames 1 and 3 of the four that build_d asks for sit low.
    motif(c, M_REAPER, Box{50, 50 + (frame % 2 ? 3.0 : 0.0), 84}, frame);
    return c;
}

Canvas walking(int m, int frame, double size) {
    Canvas c(100, 100);
    motif(c, m, Box{50, 56 + (frame % 2) * 3.0, size}, frame);
    return c;
}

Canvas shuffle_glyph(int frame) {
    Canvas c(100, 100);
    for (int k = 0; k < 2; k++) {
        // Two arrows half a turn apart, each a 0.75 pi arc; the head's base spans radii 20 to 44
        // and its tip sits 0.35 radians further on at radius 32. Both turn 0.4 radians per frame.
        double a0 = k * kPi + frame * 0.4;
        arc(c, 50, 50, 36, 28, a0, a0 + kPi * 0.75, rgb(120, 200, 255));
        double a = a0 + kPi * 0.75;
        Pt tip{50 + 32 * std::cos(a + 0.35), 50 + 32 * std::sin(a + 0.35)};
        polygon(c, {tip, {50 + 44 * std::cos(a), 50 + 44 * std::sin(a)}, {50 + 20 * std::cos(a), 50 + 20 * std::sin(a)}},
                rgb(180, 230, 255));
    }
    return c;
}

Canvas dispel(bool over) {
    Canvas c(100, 100);
    Col col = over ? rgb(200, 220, 255) : rgb(160, 120, 255);
    for (int i = 0; i < 12; i++) {
        // The remainders scatter the sparkles over x 20..79 and y 20..89; i = 1 lands at (57, 73),
        // and the sizes cycle 6, 5, 4.
        double x = 20 + (i * 37) % 60, y = 20 + (i * 53) % 70;
        star(c, x, y, 6 - (i % 3), 1.5, 4, i * 0.3, col);
        glow(c, x, y, 9, scale(col, 0.4));
    }
    if (over) ring(c, 50, 50, 40, 37, rgb(150, 170, 255));
    return c;
}

Canvas doll_body(Col dress) {
    Canvas c(100, 100);
    ellipse(c, 50, 74, 30, 26, dress);
    ellipse(c, 50, 78, 16, 14, rgb(255, 220, 90));
    circle(c, 50, 78, 7, lighter(dress, 0.3));
    rect(c, 0, 0, 100, 50, 0);  // the lid covers the upper half
    return c;
}

Canvas doll_lid() {
    Canvas c(100, 100);
    ellipse(c, 50, 50, 30, 14, rgb(200, 50, 50));
    rect(c, 20, 40, 80, 50, rgb(200, 50, 50));
    circle(c, 50, 28, 22, rgb(200, 50, 50));
    circle(c, 50, 30, 14, rgb(255, 225, 200));
    circle(c, 44, 29, 2, rgb(30, 24, 40));
    circle(c, 56, 29, 2, rgb(30, 24, 40));
    circle(c, 42, 35, 2.5, rgb(255, 150, 150));
    circle(c, 58, 35, 2.5, rgb(255, 150, 150));
    // Blanks the lower half so the lid ends at row 50, where the body tiles take over.
    rect(c, 0, 50, 100, 100, 0);
    return c;
}

// The reward row's frame, band and the box list panel.
void panels(Sheet& s) {
    const Col edge = rgb(190, 170, 110), fill = rgb(18, 20, 46), line_col = rgb(90, 90, 140);
    Canvas f(100, 100);
    frame(f, 0, 0, 75, 75, 3, edge);
    frame(f, 3, 3, 72, 72, 1, darker(edge, 0.4));
    s.put(82, f);
    // Four band tiles 92..95 share the fill from row 4 to 71 with edges at top and bottom; k 0 and
    // k 3 get rounded ends, k 1 gets a divider at x 14, and k 2 stays plain.
    for (int k = 0; k < 4; k++) {
        Canvas b(100, 100);
        rect(b, 0, 4, 100, 71, fill);
        rect(b, 0, 4, 100, 6, edge);
        rect(b, 0, 69, 100, 71, edge);
        if (k == 0) {
            // Blanked first so the rounded corners leave empty pixels; because the shape runs past
            // x 100, only its left corners are rounded.
            rect(b, 0, 4, 100, 71, 0);
            round_rect(b, 2, 4, 110, 71, 6, edge);
            round_rect(b, 4, 6, 110, 69, 5, fill);
        }
        if (k == 1) rect(b, 14, 10, 16, 65, line_col);
        if (k == 3) {
            rect(b, 0, 4, 100, 71, 0);
            round_rect(b, -10, 4, 98, 71, 6, edge);
            round_rect(b, -10, 6, 96, 69, 5, fill);
        }
        s.put(92 + k, b);
    }
    const Col pfill = rgb(16, 16, 40), pedge = rgb(120, 130, 190);
    // The border runs only on the outer sides: left pieces get the left edge, top pieces the top
    // edge, and bottom pieces stop their fill at row 95 with a line along rows 92-95.
    Canvas top_l(100, 100), top_r(100, 100), mid_l(100, 100), mid_r(100, 100), bot_l(100, 100), bot_r(100, 100);
    rect(top_l, 0, 0, 100, 100, pfill);
    rect(top_l, 0, 0, 100, 3, pedge);
    rect(top_l, 0, 0, 3, 100, pedge);
    rect(top_r, 0, 0, 100, 100, pfill);
    rect(top_r, 0, 0, 100, 3, pedge);
    rect(mid_l, 0, 0, 100, 100, pfill);
    rect(mid_l, 0, 0, 3, 100, pedge);
    rect(mid_r, 0, 0, 100, 100, pfill);
    rect(bot_l, 0, 0, 100, 95, pfill);
    rect(bot_l, 0, 0, 3, 95, pedge);
    rect(bot_l, 0, 92, 100, 95, pedge);
    rect(bot_r, 0, 0, 100, 95, pfill);
    rect(bot_r, 0, 92, 100, 95, pedge);
    s.put(87, top_l);
    s.put(88, top_r);
    s.put(97, mid_l);
    s.put(98, mid_r);
    s.put(91, bot_l);
    s.put(96, bot_r);
}

}  // namespace

void build_d(Sheet& s) {
    // Throughout build_d, consecutive frames of one animation sit ten indices apart, so these
    // loops fill 0-2, 10-12, 20-22 and 30-32.
    for (int f = 0; f < 4; f++) {
        s.put(10 * f, fire_storm(f));
        s.put(1 + 10 * f, sprite(M_LANTERN, 80, f));
        s.put(2 + 10 * f, lightning_ball(f, true));
    }
    s.put(13, lightning_ball(0, false));
    for (int f = 0; f < 2; f++) {
        s.put(6 + 10 * f, horse_walker(f));
        s.put(7 + 10 * f, mana_walker(f));
        s.put(8 + 10 * f, walking(M_SKULL, f, 60));
        s.put(9 + 10 * f, walking(M_WORM, f, 80));
        s.put(40 + 10 * f, walking(M_HAND, f, 80));
        s.put(5 + 10 * f, comet(rgb(140, 255, 160), rgb(60, 200, 90), f, 2));
        s.put(4 + 10 * f, comet(rgb(200, 250, 255), rgb(80, 200, 240), f));
        s.put(25 + 10 * f, comet(rgb(255, 250, 150), rgb(90, 140, 255), f, 1));
        s.put(44 + 10 * f, comet(rgb(220, 150, 255), rgb(130, 50, 200), f, 2));
        s.put(46 + 10 * f, comet(rgb(255, 250, 170), rgb(230, 200, 40), f, 1));
        s.put(47 + 10 * f, comet(rgb(255, 210, 90), rgb(230, 60, 20), f));
        s.put(48 + 10 * f, comet(rgb(255, 255, 240), rgb(230, 200, 110), f, 1));
        s.put(43 + 10 * f, shuffle_glyph(f));
    }
    {
        Canvas w0(100, 100), w1(100, 100);
        glow(w0, 50, 50, 48, rgb(160, 60, 10));
        glow(w1, 50, 50, 48, rgb(160, 60, 10));
        motif(w0, M_WHEEL, Box{50, 50, 76}, 0);
        motif(w1, M_WHEEL, Box{50, 50, 76}, 1);
        s.put(45, w0);
        s.put(55, w1);
    }
    s.put(36, comet(rgb(190, 185, 175), rgb(110, 105, 100), 0, 2));
    s.put(37, comet(rgb(255, 150, 240), rgb(200, 40, 180), 0));
    s.put(66, comet(rgb(255, 230, 255), rgb(220, 80, 220), 0, 1));
    s.put(76, comet(rgb(240, 180, 250), rgb(150, 50, 150), 1));
    for (int f = 0; f < 4; f++) {
        s.put(41 + 10 * f, walking(M_FISH, f, 84));
        s.put(42 + 10 * f, walking(M_SALAMANDER, f, 84));
        s.put(39 + 10 * f, reaper(f));
        s.put(79 + 10 * f, mirrored(reaper(f)));
    }
    s.put(23, sprite(M_METEOR, 84));
    s.put(67, sprite(M_HAMMER, 84));
    s.put(65, dispel(false));
    s.put(75, dispel(true));
    s.put(33, sprite(M_HOOK, 80));
    s.put(74, doll_lid());
    s.put(86, doll_body(rgb(200, 50, 50)));
    s.put(84, doll_body(rgb(60, 110, 210)));
    s.put(85, doll_body(rgb(60, 170, 80)));
    for (int f = 0; f < 3; f++) {
        Canvas t(100, 200);
        for (int i = 0; i < 12; i++) {
            // Twelve ellipses 16 px apart from y 10 narrow from 46 to 10.8, each pushed sideways
            // by 6 sin(0.9 i + 2.1 f); for i = 0 in frame 1 that comes to about 5 px.
            double y = 10 + i * 16, w = 46 - i * 3.2, shift = 6 * std::sin(i * 0.9 + f * 2.1);
            ellipse(t, 50 + shift, y, w, 9, i % 2 ? rgb(170, 180, 200) : rgb(210, 215, 230));
        }
        // Drawn whole and then halved, so the sway carries across the seam between the upper tiles
        // 70-90 and the lower tiles 63-83.
        s.put(70 + 10 * f, crop(t, 0, 0, 100, 100));
        s.put(63 + 10 * f, crop(t, 0, 100, 100, 100));
    }
    panels(s);
}

}  // namespace ma
