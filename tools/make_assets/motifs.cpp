/*
 * Draws the small motif pictures: motif picks one drawing by its number m and paints it into a
 * Canvas inside a Box, passing the frame number f to the cases that change from frame to frame.
 * Each case is built from drawing calls such as circle, polygon, line, glow, star, ring and arc,
 * plus the helpers in the anonymous namespace, which are visible only in this file. Positions are
 * fractions handed to the box's p, x, y and l calls. Later shapes paint over earlier ones, so the
 * order of calls inside a case decides what shows. Several cases paint with colour 0 to cut away
 * parts already drawn. statue can also be called from outside this file.
 */
#include "motifs.h"

#include <vector>

namespace ma {

namespace {

// Shared dark colour for the eyes and pupils of the fish, mushroom, horse and doll.
constexpr Col kInk = rgb(30, 24, 40);

// A flame centred at (u, v) whose size follows h. The outer six-point shape runs from v - h at the
// tip to v + 0.65h at the bottom and is widest (±0.55h) at v - 0.1h, so it is 1.65h tall. The
// inner diamond is drawn second, so it sits on top as the hot core.
void flame(Canvas& c, const Box& b, double u, double v, double h, Col outer, Col inner) {
    polygon(c, {b.p(u, v - h), b.p(u + h * 0.55, v - h * 0.1), b.p(u + h * 0.45, v + h * 0.5), b.p(u, v + h * 0.65),
                b.p(u - h * 0.45, v + h * 0.5), b.p(u - h * 0.55, v - h * 0.1)},
            outer);
    polygon(c, {b.p(u, v - h * 0.35), b.p(u + h * 0.28, v + h * 0.25), b.p(u, v + h * 0.55), b.p(u - h * 0.28, v + h * 0.25)},
            inner);
}

// A six-point zigzag bolt at (u, v) that reaches from v - s at the top to v + s at the bottom.
// With s = 0.85, as in M_BOLT, it spans -0.85 to 0.85.
void bolt(Canvas& c, const Box& b, double u, double v, double s, Col col) {
    polygon(c, {b.p(u + 0.15 * s, v - s), b.p(u - 0.45 * s, v + 0.1 * s), b.p(u - 0.05 * s, v + 0.1 * s),
                b.p(u - 0.25 * s, v + s), b.p(u + 0.45 * s, v - 0.15 * s), b.p(u + 0.05 * s, v - 0.15 * s)},
            col);
}

// Two lobes of radius 0.5s at u ± 0.45s. A triangle joins their outer edges (±0.93s) and comes to
// a point at v + 0.95s. All three parts use the same colour, so their overlaps do not show.
void heart(Canvas& c, const Box& b, double u, double v, double s, Col col) {
    circle(c, b.x(u - s * 0.45), b.y(v - s * 0.25), b.l(s * 0.5), col);
    circle(c, b.x(u + s * 0.45), b.y(v - s * 0.25), b.l(s * 0.5), col);
    polygon(c, {b.p(u - s * 0.93, v - s * 0.1), b.p(u + s * 0.93, v - s * 0.1), b.p(u, v + s * 0.95)}, col);
}

// Uses fixed coordinates, so it always lies on the same diagonal, with the tip near (0.6, -0.8)
// and the pommel near (-0.72, 0.68). The 1-wide highlight line runs along the middle of the blade
// polygon.
void sword(Canvas& c, const Box& b, Col blade, Col hilt) {
    polygon(c, {b.p(0.55, -0.85), b.p(0.7, -0.7), b.p(-0.3, 0.35), b.p(-0.45, 0.2)}, blade);
    line(c, b.x(0.52), b.y(-0.78), b.x(-0.35), b.y(0.25), 1, lighter(blade, 0.6));
    line(c, b.x(-0.6), b.y(0.1), b.x(-0.15), b.y(0.55), b.l(0.12), hilt);
    line(c, b.x(-0.38), b.y(0.33), b.x(-0.7), b.y(0.65), b.l(0.1), darker(hilt, 0.3));
    circle(c, b.x(-0.72), b.y(0.68), b.l(0.08), hilt);
}

// Both options are drawn after the body and eye, so they stay on top. The fins use the body colour
// darkened by 0.2, and the whiskers use it darkened by 0.4.
void fish(Canvas& c, const Box& b, Col body, bool whiskers, bool fangs) {
    ellipse(c, b.x(0.05), b.y(0), b.l(0.6), b.l(0.35), body);
    polygon(c, {b.p(-0.45, 0), b.p(-0.9, -0.4), b.p(-0.8, 0), b.p(-0.9, 0.4)}, darker(body, 0.2));
    polygon(c, {b.p(-0.1, -0.3), b.p(0.2, -0.6), b.p(0.3, -0.3)}, darker(body, 0.2));
    circle(c, b.x(0.4), b.y(-0.08), b.l(0.08), rgb(255, 255, 255));
    circle(c, b.x(0.42), b.y(-0.08), b.l(0.04), kInk);
    if (whiskers) {
        line(c, b.x(0.6), b.y(0.1), b.x(0.95), b.y(0.35), 1.5, darker(body, 0.4));
        line(c, b.x(0.6), b.y(0.1), b.x(0.95), b.y(-0.1), 1.5, darker(body, 0.4));
    }
    if (fangs)
        for (int i = 0; i < 3; i++)
            polygon(c, {b.p(0.45 + i * 0.07, 0.12), b.p(0.52 + i * 0.07, 0.12), b.p(0.485 + i * 0.07, 0.25)},
                    rgb(255, 255, 255));
}

// The eye colour also serves for the nose and the three teeth. The teeth are drawn last so they
// show as slots over the jaw rectangle.
void skull(Canvas& c, const Box& b, Col bone, Col eye) {
    circle(c, b.x(0), b.y(-0.15), b.l(0.6), bone);
    round_rect(c, b.x(-0.35), b.y(0.2), b.x(0.35), b.y(0.6), b.l(0.1), bone);
    circle(c, b.x(-0.25), b.y(-0.12), b.l(0.17), eye);
    circle(c, b.x(0.25), b.y(-0.12), b.l(0.17), eye);
    polygon(c, {b.p(0, 0.08), b.p(0.08, 0.22), b.p(-0.08, 0.22)}, eye);
    // Each tooth spans i*0.16 ± 0.03. The right edge gets +1 after the int cast, so even a tiny
    // box still yields a tooth at least one unit wide.
    for (int i = -1; i <= 1; i++) rect(c, (int)b.x(i * 0.16 - 0.03), (int)b.y(0.42), (int)b.x(i * 0.16 + 0.03) + 1, (int)b.y(0.6), eye);
}

// Seven stacked ellipses narrow from the top down. v runs -0.8, -0.54 … 0.76 and the half-width w
// runs 0.8 … 0.2. Even i uses the lighter colour, so the bands alternate.
void tornado(Canvas& c, const Box& b, Col col, int frame) {
    for (int i = 0; i < 7; i++) {
        double v = -0.8 + i * 0.26, w = 0.8 - i * 0.1;
        // Each band sways by at most ±0.08. Its phase depends on both the band index and the
        // frame, so successive frames move the bands at different moments.
        double shift = 0.08 * std::sin(i * 1.3 + frame * 1.6);
        ellipse(c, b.x(shift), b.y(v), b.l(w), b.l(0.13), i % 2 ? col : lighter(col, 0.3));
    }
}

// Everything scales from r. The glow reaches 1.5r, the core 0.7r, and the highlight of radius
// 0.25r is offset up-left by 0.25r. With r = 0.55, as in M_SPARK_BALL, the glow reaches 0.825 and
// the core 0.385.
void orb(Canvas& c, const Box& b, double r, Col col) {
    glow(c, b.cx, b.cy, b.l(r * 1.5), scale(col, 0.7), 1.3);
    circle(c, b.cx, b.cy, b.l(r * 0.7), col);
    circle(c, b.x(-r * 0.25), b.y(-r * 0.25), b.l(r * 0.25), lighter(col, 0.7));
}

// Normalises the from→to direction and stops the shaft 0.2 short of the tip so the head covers its
// end. The head's base is 0.35 back from the tip and ±0.22 to each side along (-dy, dx). For
// (-0.8, 0.6)→(0.8, -0.6) the length is 2, the unit direction is (0.8, -0.6), and the shaft ends
// at (0.64, -0.48).
void arrow(Canvas& c, const Box& b, Pt from, Pt to, Col col) {
    double dx = to.x - from.x, dy = to.y - from.y, l = std::hypot(dx, dy);
    dx /= l, dy /= l;
    line(c, b.x(from.x), b.y(from.y), b.x(to.x - dx * 0.2), b.y(to.y - dy * 0.2), b.l(0.14), col);
    polygon(c, {b.p(to.x, to.y), b.p(to.x - dx * 0.35 - dy * 0.22, to.y - dy * 0.35 + dx * 0.22),
                b.p(to.x - dx * 0.35 + dy * 0.22, to.y - dy * 0.35 - dx * 0.22)},
            col);
}

}  // namespace

// Drawn back to front, with the halo and legs first so the body and head cover them. The red dot
// is last so it stays on top of the face.
void statue(Canvas& c, const Box& b) {
    Col gold = rgb(215, 170, 70), shade = rgb(160, 115, 40), light = rgb(250, 215, 120);
    ring(c, b.x(0), b.y(-0.5), b.l(0.42), b.l(0.36), light);  // halo
    ellipse(c, b.x(0), b.y(0.75), b.l(0.8), b.l(0.22), shade);  // crossed legs
    polygon(c, {b.p(-0.5, 0.65), b.p(-0.35, -0.1), b.p(0.35, -0.1), b.p(0.5, 0.65)}, gold);
    ellipse(c, b.x(0), b.y(0.45), b.l(0.25), b.l(0.12), light);  // joined hands
    circle(c, b.x(0), b.y(-0.45), b.l(0.28), gold);
    circle(c, b.x(0), b.y(-0.75), b.l(0.12), shade);  // the bun
    rect(c, (int)b.x(-0.32), (int)b.y(-0.5), (int)b.x(-0.24), (int)b.y(-0.2), shade);  // ears
    rect(c, (int)b.x(0.24), (int)b.y(-0.5), (int)b.x(0.32), (int)b.y(-0.2), shade);
    line(c, b.x(-0.15), b.y(-0.45), b.x(-0.05), b.y(-0.45), 1.2, rgb(110, 70, 20));
    line(c, b.x(0.05), b.y(-0.45), b.x(0.15), b.y(-0.45), 1.2, rgb(110, 70, 20));
    circle(c, b.x(0), b.y(-0.6), b.l(0.03) + 0.5, rgb(255, 80, 60));
}

// m selects the drawing. An m with no matching case draws nothing, because the switch has no
// default. f is used only by the cases that change per frame, such as the whirls, petals, flames,
// wheel and cloth. The other cases look the same for any f.
void motif(Canvas& c, int m, const Box& b, int f) {
    switch (m) {
        case M_SHOCKWAVE:
            // Three arcs step right by 0.35 (starting at -0.8, -0.45, -0.1). The middle one gets
            // the paler green.
            for (int i = 0; i < 3; i++)
                arc(c, b.x(-0.8 + i * 0.35), b.cy, b.l(0.7), b.l(0.58), -1.0, 1.0, i == 1 ? rgb(200, 255, 200) : rgb(90, 220, 110));
            break;
        case M_FIREBALL:
            glow(c, b.cx, b.cy, b.l(0.9), rgb(200, 60, 10));
            circle(c, b.cx, b.cy, b.l(0.45), rgb(255, 120, 30));
            circle(c, b.x(-0.1), b.y(-0.1), b.l(0.25), rgb(255, 230, 120));
            break;
        case M_BUBBLES:
            // Bubble radius grows with |x + y|. (0, 0) gives 0.18, (-0.4, 0.3) gives 0.19, and
            // (0.4, 0.4) gives 0.26. The ring's inner radius is the outer one minus 2 in the units
            // b.l returns. The small glint sits up-left of each ring's centre.
            for (auto q : {Pt{-0.4, 0.3}, Pt{0.3, -0.35}, Pt{0.4, 0.4}, Pt{-0.3, -0.45}, Pt{0.0, 0.0}}) {
                double r = 0.18 + 0.1 * std::fabs(q.x + q.y);
                ring(c, b.x(q.x), b.y(q.y), b.l(r), b.l(r) - 2, rgb(150, 225, 255));
                circle(c, b.x(q.x - r * 0.4), b.y(q.y - r * 0.4), b.l(0.05) + 0.5, rgb(240, 255, 255));
            }
            break;
        case M_BOLT:
            // A smaller, paler bolt is drawn over the first one, offset by 0.02, as its bright
            // core.
            bolt(c, b, 0, 0, 0.85, rgb(255, 235, 60));
            bolt(c, b, 0.02, 0, 0.5, rgb(255, 255, 200));
            break;
        case M_EYE_WHIRL:
        case M_TWISTER:
            // 60 dots make two turns (t*4π), with the radius growing from 0.15 to about 0.84 and
            // the dot size shrinking from 0.09 to about 0.04. Adding f to the angle turns the
            // spiral by one radian per frame. M_TWISTER halves the vertical spread to flatten the
            // spiral.
            for (int i = 0; i < 60; i++) {
                double t = i / 60.0, a = t * 4 * kPi + f, r = 0.15 + t * 0.7;
                circle(c, b.x(r * std::cos(a)), b.y(r * std::sin(a) * (m == M_TWISTER ? 0.5 : 1)), b.l(0.09 - t * 0.05) + 0.6,
                       rgb(110, 230, 140));
            }
            if (m == M_EYE_WHIRL) {
                ellipse(c, b.cx, b.cy, b.l(0.28), b.l(0.18), rgb(255, 255, 255));
                circle(c, b.cx, b.cy, b.l(0.11), rgb(200, 30, 30));
            } else {
                tornado(c, b, rgb(120, 220, 150), f);
            }
            break;
        case M_SUN:
            // 12 rays at π/6 steps. Each ray is a triangle whose base spans ±0.2 rad at radius
            // 0.45 and whose tip is at radius 0.9. The 0.48 disc drawn after it covers the bases.
            for (int i = 0; i < 12; i++) {
                double a = i * kPi / 6;
                polygon(c, {b.p(0.45 * std::cos(a - 0.2), 0.45 * std::sin(a - 0.2)), b.p(0.9 * std::cos(a), 0.9 * std::sin(a)),
                            b.p(0.45 * std::cos(a + 0.2), 0.45 * std::sin(a + 0.2))},
                        rgb(255, 170, 40));
            }
            circle(c, b.cx, b.cy, b.l(0.48), rgb(255, 220, 60));
            break;
        case M_MOON:
            glow(c, b.cx, b.cy, b.l(0.95), rgb(90, 90, 60));
            circle(c, b.cx, b.cy, b.l(0.6), rgb(255, 240, 160));
            // The offset disc in colour 0 is drawn over the full moon and leaves a crescent. It
            // uses the same value the star-piece case paints for its broken-off corner.
            circle(c, b.x(0.3), b.y(-0.2), b.l(0.5), 0);
            star(c, b.x(0.5), b.y(0.45), b.l(0.14), b.l(0.04), 4, 0, rgb(255, 255, 220));
            break;
        case M_METEOR:
            // Four trail lines all end at (0.8, -0.8). Their starts move up-right by 0.12 each,
            // their widths shrink from 0.18 to 0.09, and their green rises from 120 to 210.
            // Drawing the trail first lets the rock body cover its start.
            for (int i = 0; i < 4; i++)
                line(c, b.x(0.1 + i * 0.12), b.y(-0.1 - i * 0.12), b.x(0.8), b.y(-0.8), b.l(0.18 - i * 0.03), rgb(255, 120 + i * 30, 40));
            circle(c, b.x(-0.1), b.y(0.15), b.l(0.42), rgb(140, 100, 80));
            circle(c, b.x(-0.2), b.y(0.05), b.l(0.12), rgb(100, 70, 60));
            circle(c, b.x(0.05), b.y(0.3), b.l(0.08), rgb(100, 70, 60));
            break;
        case M_PETALS:
            // Angle steps of 2.4 rad scatter the 9 petals instead of lining them up. Radius cycles
            // through 0.2, 0.38, 0.56, 0.74 by i % 4, and f turns the whole set.
            for (int i = 0; i < 9; i++) {
                double a = i * 2.4 + f, r = 0.2 + (i % 4) * 0.18;
                ellipse(c, b.x(r * std::cos(a)), b.y(r * std::sin(a)), b.l(0.14), b.l(0.08),
                        i % 2 ? rgb(255, 160, 200) : rgb(255, 220, 235));
            }
            break;
        case M_DRAGON: {
            std::vector<Pt> body;
            // 21 points run from x = -0.85 to 0.55 along 1.25 sine waves of height 0.35. The same
            // path is stroked thick in blue and then thin in pale blue as a stripe, and the head
            // circle sits at the end, near x = 0.6.
            for (int i = 0; i <= 20; i++) {
                double t = i / 20.0;
                body.push_back(b.p(-0.85 + t * 1.4, 0.35 * std::sin(t * 2.5 * kPi)));
            }
            polyline(c, body, b.l(0.2), rgb(90, 140, 255));
            polyline(c, body, b.l(0.07), rgb(220, 240, 255));
            circle(c, b.x(0.6), b.y(0.0), b.l(0.22), rgb(90, 140, 255));
            polygon(c, {b.p(0.7, -0.1), b.p(0.95, 0.05), b.p(0.7, 0.15)}, rgb(90, 140, 255));
            circle(c, b.x(0.65), b.y(-0.08), b.l(0.05) + 0.5, rgb(255, 255, 120));
            bolt(c, b, -0.55, -0.55, 0.3, rgb(255, 240, 80));
            break;
        }
        case M_SKULL:
            glow(c, b.cx, b.cy, b.l(0.95), rgb(60, 120, 40));
            skull(c, b, rgb(215, 240, 200), rgb(50, 110, 40));
            break;
        case M_TORNADO:
            tornado(c, b, rgb(170, 180, 200), f);
            break;
        case M_BOULDER:
            circle(c, b.cx, b.cy, b.l(0.7), rgb(150, 120, 90));
            circle(c, b.x(-0.25), b.y(-0.25), b.l(0.22), rgb(190, 160, 130));
            line(c, b.x(-0.3), b.y(0.4), b.x(0.3), b.y(-0.1), 2, rgb(100, 80, 60));
            for (int i = 0; i < 3; i++) line(c, b.x(-0.95), b.y(0.2 + i * 0.2), b.x(-0.75), b.y(0.2 + i * 0.2), 2, rgb(200, 200, 200));
            break;
        case M_SHARD:
            polygon(c, {b.p(0, -0.9), b.p(0.35, 0), b.p(0, 0.9), b.p(-0.35, 0)}, rgb(140, 225, 255));
            polygon(c, {b.p(0, -0.9), b.p(0.35, 0), b.p(0, 0.1)}, rgb(220, 250, 255));
            break;
        case M_STAR:
            glow(c, b.cx, b.cy, b.l(0.95), rgb(180, 150, 60));
            star(c, b.cx, b.cy, b.l(0.8), b.l(0.25), 4, 0, rgb(255, 240, 150));
            star(c, b.cx, b.cy, b.l(0.55), b.l(0.15), 4, kPi / 4, rgb(255, 255, 230));
            break;
        case M_MUSHROOM:
            // The stem is drawn first, then the cap ellipse, then a colour-0 band blanks the cap's
            // lower half, which also covers the stem. The stem is therefore drawn again
            // afterwards. Changing this order loses either the flat cap underside or the stem.
            rect(c, (int)b.x(-0.15), (int)b.y(0), (int)b.x(0.15), (int)b.y(0.8), rgb(200, 190, 210));
            ellipse(c, b.cx, b.y(0), b.l(0.75), b.l(0.5), rgb(110, 40, 150));
            rect(c, (int)b.x(-0.8), (int)b.y(0.02), (int)b.x(0.8), (int)b.y(0.52), 0);
            rect(c, (int)b.x(-0.15), (int)b.y(0.02), (int)b.x(0.15), (int)b.y(0.8), rgb(200, 190, 210));
            for (auto q : {Pt{-0.4, -0.2}, Pt{0.1, -0.35}, Pt{0.45, -0.15}}) circle(c, b.x(q.x), b.y(q.y), b.l(0.1), rgb(220, 120, 255));
            circle(c, b.x(-0.06), b.y(0.3), b.l(0.04) + 0.5, kInk);
            circle(c, b.x(0.06), b.y(0.3), b.l(0.04) + 0.5, kInk);
            break;
        case M_SALAMANDER:
            polyline(c, {b.p(-0.9, 0.3), b.p(-0.5, 0.05), b.p(-0.1, 0.15), b.p(0.3, 0.05)}, b.l(0.2), rgb(240, 90, 40));
            ellipse(c, b.x(0.45), b.y(0), b.l(0.3), b.l(0.18), rgb(240, 90, 40));
            // Two legs at each of u = -0.45 and 0.1, slanting 0.1 back and 0.1 forward.
            for (double u : {-0.45, 0.1}) {
                line(c, b.x(u), b.y(0.15), b.x(u - 0.1), b.y(0.45), b.l(0.08), rgb(200, 60, 30));
                line(c, b.x(u), b.y(0.1), b.x(u + 0.1), b.y(0.45), b.l(0.08), rgb(200, 60, 30));
            }
            circle(c, b.x(0.55), b.y(-0.08), b.l(0.05) + 0.5, rgb(255, 255, 100));
            // The flames are drawn after the body, so they sit above its back.
            flame(c, b, -0.4, -0.35, 0.3, rgb(255, 150, 30), rgb(255, 240, 120));
            flame(c, b, 0.0, -0.3, 0.25, rgb(255, 150, 30), rgb(255, 240, 120));
            break;
        case M_CATFISH:
            fish(c, b, rgb(150, 140, 110), true, false);
            bolt(c, b, -0.5, -0.6, 0.25, rgb(255, 240, 80));
            bolt(c, b, 0.55, -0.6, 0.25, rgb(255, 240, 80));
            break;
        case M_STATUE:
            statue(c, b);
            break;
        case M_HEART:
            glow(c, b.cx, b.cy, b.l(0.95), rgb(120, 60, 160));
            heart(c, b, 0, 0, 0.6, rgb(230, 80, 140));
            for (int i = 0; i < 6; i++) {
                double a = i * kPi / 3;
                star(c, b.x(0.8 * std::cos(a)), b.y(0.8 * std::sin(a)), b.l(0.1), b.l(0.04), 4, 0, rgb(200, 180, 255));
            }
            break;
        case M_FLAMES:
            // Five flames at u = -0.7 … 0.7 in 0.35 steps. Odd ones are raised by 0.2, and (i + f)
            // % 3 lifts each by a further 0, 0.05 or 0.1, which flickers as f changes. For f = 0
            // and i = 1, v = 0.35 - 0.2 - 0.05 = 0.10.
            for (int i = 0; i < 5; i++)
                flame(c, b, -0.7 + i * 0.35, 0.35 - (i % 2) * 0.2 - ((i + f) % 3) * 0.05, 0.45, rgb(240, 70, 30),
                      rgb(255, 200, 60));
            break;
        case M_SPARK_BALL:
            orb(c, b, 0.55, rgb(250, 230, 80));
            // Five zigzag sparks about 1.26 rad apart (≈2π/5) go from radius 0.3 out to 0.85 and
            // turn by 0.7 rad per frame.
            for (int i = 0; i < 5; i++) {
                double a = i * 1.26 + f * 0.7;
                polyline(c, {b.p(0.3 * std::cos(a), 0.3 * std::sin(a)), b.p(0.6 * std::cos(a + 0.3), 0.6 * std::sin(a + 0.3)),
                             b.p(0.85 * std::cos(a), 0.85 * std::sin(a))},
                         2, rgb(255, 255, 210));
            }
            break;
        case M_CROWN:
            // The crown body is painted first, then the darker band and the three jewels. The
            // middle jewel sits on the tallest peak at -0.55 and the outer two on the side peaks
            // at -0.3.
            polygon(c, {b.p(-0.7, 0.5), b.p(-0.7, -0.3), b.p(-0.35, 0.05), b.p(0, -0.55), b.p(0.35, 0.05), b.p(0.7, -0.3), b.p(0.7, 0.5)},
                    rgb(255, 120, 110));
            rect(c, (int)b.x(-0.7), (int)b.y(0.35), (int)b.x(0.7), (int)b.y(0.55), rgb(230, 90, 90));
            for (double u : {-0.7, 0.0, 0.7}) circle(c, b.x(u), b.y(u == 0 ? -0.55 : -0.3), b.l(0.1), rgb(255, 220, 220));
            circle(c, b.cx, b.y(0.15), b.l(0.1), rgb(120, 220, 255));
            break;
        case M_FROST_SWORD:
            glow(c, b.cx, b.cy, b.l(0.9), rgb(60, 140, 180));
            sword(c, b, rgb(180, 240, 255), rgb(90, 140, 200));
            break;
        case M_THUNDER_SWORD:
            sword(c, b, rgb(255, 240, 120), rgb(150, 110, 60));
            bolt(c, b, 0.55, 0.35, 0.35, rgb(255, 255, 120));
            break;
        case M_CRYSTAL:
        // Both stones share one shape and differ only in colour. The second polygon covers the
        // right half of the outline in a darker shade to give it a lit and a shaded face.
        case M_SPIRIT_STONE: {
            Col col = m == M_CRYSTAL ? rgb(90, 160, 255) : rgb(120, 255, 200);
            glow(c, b.cx, b.cy, b.l(0.95), scale(col, 0.45));
            polygon(c, {b.p(0, -0.85), b.p(0.4, -0.25), b.p(0.3, 0.7), b.p(-0.3, 0.7), b.p(-0.4, -0.25)}, col);
            polygon(c, {b.p(0, -0.85), b.p(0.4, -0.25), b.p(0.3, 0.7), b.p(0.05, 0.7)}, darker(col, 0.25));
            line(c, b.x(-0.15), b.y(-0.3), b.x(-0.1), b.y(0.4), 2, lighter(col, 0.6));
            break;
        }
        case M_ARROWS:
            arrow(c, b, {-0.8, 0.6}, {0.8, -0.6}, rgb(120, 200, 255));
            arrow(c, b, {-0.8, -0.6}, {0.8, 0.6}, rgb(255, 200, 120));
            break;
        case M_LANTERN:
            line(c, b.cx, b.y(-0.95), b.cx, b.y(-0.7), 2, rgb(120, 90, 60));
            rect(c, (int)b.x(-0.35), (int)b.y(-0.75), (int)b.x(0.35), (int)b.y(-0.62), rgb(120, 60, 40));
            rect(c, (int)b.x(-0.35), (int)b.y(0.62), (int)b.x(0.35), (int)b.y(0.75), rgb(120, 60, 40));
            ellipse(c, b.cx, b.cy, b.l(0.55), b.l(0.65), rgb(255, 190, 90));
            // Three ribs are placed at u = 0.4·sin((i + 0.33f)·2.1), so they slide sideways as f
            // changes. They are drawn before the inner glow so the light spreads over them.
            for (int i = 0; i < 3; i++) {
                double u = std::sin((i + f * 0.33) * 2.1) * 0.4;
                rect(c, (int)b.x(u - 0.06), (int)b.y(-0.5), (int)b.x(u + 0.06), (int)b.y(0.5), rgb(200, 110, 50));
            }
            glow(c, b.cx, b.cy, b.l(0.3), rgb(255, 250, 200));
            break;
        case M_HORSE:
            rect(c, (int)b.x(-0.5), (int)b.y(0.55), (int)b.x(0.5), (int)b.y(0.7), rgb(120, 80, 40));
            for (double u : {-0.4, 0.4}) circle(c, b.x(u), b.y(0.75), b.l(0.15), rgb(90, 60, 30));
            for (double u : {-0.35, -0.2, 0.2, 0.35}) rect(c, (int)b.x(u - 0.05), (int)b.y(0.1), (int)b.x(u + 0.05), (int)b.y(0.6), rgb(170, 120, 60));
            round_rect(c, b.x(-0.5), b.y(-0.15), b.x(0.45), b.y(0.2), b.l(0.1), rgb(180, 130, 70));
            polygon(c, {b.p(0.25, -0.05), b.p(0.45, -0.7), b.p(0.85, -0.45), b.p(0.8, -0.3), b.p(0.55, -0.35), b.p(0.45, 0.0)},
                    rgb(180, 130, 70));
            polygon(c, {b.p(0.3, -0.35), b.p(0.45, -0.72), b.p(0.4, -0.2)}, rgb(110, 70, 30));
            circle(c, b.x(0.6), b.y(-0.52), b.l(0.04) + 0.6, kInk);
            for (int i = 0; i < 4; i++) line(c, b.x(-0.45 + i * 0.28), b.y(-0.15), b.x(-0.45 + i * 0.28), b.y(0.2), 1, rgb(120, 80, 40));
            break;
        case M_WORM:
            // Seven body segments run from u = -0.75 to 0.57 along a sine wave whose phase moves
            // with f. The head below uses the phase for i = 7, so it continues the same wave at x
            // = 0.65.
            for (int i = 0; i < 7; i++) {
                double u = -0.75 + i * 0.22, v = 0.25 * std::sin(i * 1.1 + f);
                circle(c, b.x(u), b.y(v), b.l(0.17), i % 2 ? rgb(150, 60, 120) : rgb(180, 80, 150));
            }
            circle(c, b.x(0.65), b.y(0.25 * std::sin(7 * 1.1 + f)), b.l(0.22), rgb(190, 90, 160));
            circle(c, b.x(0.72), b.y(0.25 * std::sin(7 * 1.1 + f) - 0.05), b.l(0.06), rgb(255, 230, 60));
            break;
        case M_HAND:
            ellipse(c, b.cx, b.y(-0.7), b.l(0.8), b.l(0.22), rgb(230, 230, 245));
            round_rect(c, b.x(-0.25), b.y(-0.6), b.x(0.25), b.y(-0.05), b.l(0.1), rgb(255, 220, 170));
            // Four finger blocks 0.13 apart start at -0.25, just below the palm, and overlap its
            // lower edge.
            for (int i = 0; i < 4; i++)
                round_rect(c, b.x(-0.25 + i * 0.13), b.y(-0.1), b.x(-0.15 + i * 0.13), b.y(0.15), 2, rgb(255, 220, 170));
            bolt(c, b, 0, 0.55, 0.4, rgb(255, 240, 140));
            break;
        case M_DRAIN:
            heart(c, b, 0, -0.2, 0.5, rgb(200, 40, 80));
            // Three drops at u = -0.35, 0, 0.35, each a circle with a triangle pointing up to
            // 0.42.
            for (int i = 0; i < 3; i++) {
                double u = -0.35 + i * 0.35;
                circle(c, b.x(u), b.y(0.6), b.l(0.09), rgb(200, 40, 80));
                polygon(c, {b.p(u - 0.08, 0.6), b.p(u + 0.08, 0.6), b.p(u, 0.42)}, rgb(200, 40, 80));
            }
            ring(c, b.cx, b.cy, b.l(0.9), b.l(0.82), rgb(150, 80, 200));
            break;
        case M_POTION:
        case M_POISON: {
            Col liquid = m == M_POTION ? rgb(120, 200, 255) : rgb(200, 60, 210);
            // The steps run in this order because each colour-0 rectangle blanks what lies under
            // it. The liquid circle is painted again after the first one so that the band it
            // removed is filled once more. The neck and cork come after the last blank so they
            // stay whole.
            circle(c, b.cx, b.y(0.25), b.l(0.5), rgb(210, 220, 235));
            circle(c, b.cx, b.y(0.25), b.l(0.43), liquid);
            rect(c, (int)b.x(-0.5), (int)b.y(-0.1), (int)b.x(0.5), (int)b.y(0.1), 0);
            circle(c, b.cx, b.y(0.25), b.l(0.43), liquid);
            rect(c, (int)b.x(-0.45), (int)b.y(-0.25), (int)b.x(0.45), (int)b.y(0.05), 0);
            rect(c, (int)b.x(-0.15), (int)b.y(-0.75), (int)b.x(0.15), (int)b.y(-0.2), rgb(210, 220, 235));
            rect(c, (int)b.x(-0.2), (int)b.y(-0.85), (int)b.x(0.2), (int)b.y(-0.7), rgb(150, 100, 60));
            circle(c, b.x(-0.2), b.y(0.2), b.l(0.08), lighter(liquid, 0.6));
            // The poison skull is drawn in a second box at the flask's lower part, built with 35%
            // of this box's size.
            if (m == M_POISON) skull(c, Box{b.cx, b.y(0.35), b.size * 0.35}, rgb(240, 240, 240), darker(liquid, 0.4));
            break;
        }
        case M_FISH:
            fish(c, b, rgb(80, 150, 200), false, true);
            break;
        case M_WHEEL:
            // Eight flames ring the wheel at π/4 steps and radius 0.7. Each uses a box centred on
            // its own spot and is drawn at (0, 0) in it. Adding 0.4f to the angle turns the wheel
            // per frame.
            for (int i = 0; i < 8; i++) {
                double a = i * kPi / 4 + f * 0.4;
                flame(c, Box{b.x(0.7 * std::cos(a)), b.y(0.7 * std::sin(a)), b.size}, 0, 0, 0.22, rgb(255, 110, 30), rgb(255, 220, 90));
            }
            ring(c, b.cx, b.cy, b.l(0.6), b.l(0.48), rgb(140, 90, 60));
            // Each of the four lines crosses the centre from -0.5 to 0.5, giving eight spoke ends
            // that share the flames' angles and turning.
            for (int i = 0; i < 4; i++) {
                double a = i * kPi / 4 + f * 0.4;
                line(c, b.x(-0.5 * std::cos(a)), b.y(-0.5 * std::sin(a)), b.x(0.5 * std::cos(a)), b.y(0.5 * std::sin(a)), 2,
                     rgb(160, 110, 70));
            }
            circle(c, b.cx, b.cy, b.l(0.12), rgb(200, 150, 90));
            break;
        case M_BLAST:
            glow(c, b.cx, b.cy, b.l(1.0), rgb(220, 70, 20));
            // Two nine-point stars. The inner one is rotated 0.3 further, so its points fall
            // between the outer ones, and both turn by 0.3 per frame.
            star(c, b.cx, b.cy, b.l(0.85), b.l(0.4), 9, f * 0.3, rgb(255, 110, 30));
            star(c, b.cx, b.cy, b.l(0.5), b.l(0.25), 9, f * 0.3 + 0.3, rgb(255, 220, 90));
            break;
        case M_FLASH:
            glow(c, b.cx, b.cy, b.l(1.0), rgb(200, 190, 140));
            // Eight rays at π/4 steps alternate between widths 3 and 2 and turn by 0.2 rad per
            // frame.
            for (int i = 0; i < 8; i++) {
                double a = i * kPi / 4 + f * 0.2;
                line(c, b.cx, b.cy, b.x(0.85 * std::cos(a)), b.y(0.85 * std::sin(a)), 3 - (i % 2), rgb(255, 250, 220));
            }
            circle(c, b.cx, b.cy, b.l(0.25), rgb(255, 255, 240));
            break;
        case M_STAR_PIECE:
            star(c, b.cx, b.cy, b.l(0.75), b.l(0.32), 5, 0.2, rgb(255, 220, 90));
            // The star is drawn first so this blank can cut into it. The small star is drawn
            // afterwards so it lands in the gap.
            polygon(c, {b.p(0.1, -0.1), b.p(0.8, 0.3), b.p(0.3, 0.5)}, 0);  // the broken-off corner
            star(c, b.x(0.7), b.y(0.6), b.l(0.18), b.l(0.07), 5, 0.5, rgb(255, 240, 160));
            break;
        case M_GEM:
            // The outline is drawn first, then the darker lower triangle and the light top facet
            // over it.
            polygon(c, {b.p(-0.6, -0.3), b.p(-0.3, -0.65), b.p(0.3, -0.65), b.p(0.6, -0.3), b.p(0, 0.75)}, rgb(220, 40, 50));
            polygon(c, {b.p(-0.6, -0.3), b.p(0.6, -0.3), b.p(0, 0.75)}, rgb(170, 20, 40));
            polygon(c, {b.p(-0.3, -0.65), b.p(0.3, -0.65), b.p(0.15, -0.3), b.p(-0.15, -0.3)}, rgb(255, 130, 130));
            break;
        case M_BULLET:
            glow(c, b.cx, b.cy, b.l(0.95), rgb(150, 50, 140));
            round_rect(c, b.x(-0.6), b.y(-0.2), b.x(0.3), b.y(0.2), 2, rgb(220, 160, 240));
            circle(c, b.x(0.3), b.cy, b.l(0.2), rgb(255, 200, 255));
            for (int i = 0; i < 3; i++) line(c, b.x(-0.95), b.y(-0.15 + i * 0.15), b.x(-0.7), b.y(-0.15 + i * 0.15), 2, rgb(230, 120, 220));
            break;
        case M_REAPER:
            polygon(c, {b.p(-0.4, -0.5), b.p(0.3, -0.5), b.p(0.5, 0.9), b.p(-0.6, 0.9)}, rgb(50, 40, 70));
            circle(c, b.x(0.0), b.y(-0.5), b.l(0.3), rgb(50, 40, 70));
            circle(c, b.x(0.1), b.y(-0.45), b.l(0.17), rgb(230, 225, 210));
            circle(c, b.x(0.15), b.y(-0.48), b.l(0.04) + 0.5, rgb(255, 60, 60));
            line(c, b.x(0.55), b.y(-0.9), b.x(0.55), b.y(0.9), 2.5, rgb(140, 100, 60));
            // The blade is an arc from 1.05π to 1.95π, which is the upper half of a ring centred
            // just left of the shaft top.
            arc(c, b.x(0.2), b.y(-0.75), b.l(0.45), b.l(0.35), kPi * 1.05, kPi * 1.95, rgb(220, 225, 235));
            glow(c, b.x(-0.55), b.y(0.1), b.l(0.25), rgb(120, 200, 255));
            break;
        case M_SEVEN_STARS:
            ring(c, b.cx, b.cy, b.l(0.85), b.l(0.78), rgb(180, 200, 255));
            for (int i = 0; i < 7; i++) {
                // Starting at -π/2 puts the first of the seven stars straight up. Steps of 2π/7
                // space the rest evenly around radius 0.6.
                double a = -kPi / 2 + i * 2 * kPi / 7;
                star(c, b.x(0.6 * std::cos(a)), b.y(0.6 * std::sin(a)), b.l(0.17), b.l(0.07), 5, 0, rgb(255, 240, 150));
            }
            break;
        case M_CLOTH: {
            std::vector<Pt> top, bottom;
            // The top edge runs left to right and the bottom edge right to left, so joining the
            // two lists gives one outline that goes round without crossing itself. The bottom wave
            // is shifted by one radian to vary the cloth's height.
            for (int i = 0; i <= 16; i++) {
                double t = i / 16.0, u = -0.85 + t * 1.7;
                top.push_back(b.p(u, -0.35 + 0.2 * std::sin(t * 2 * kPi + f)));
            }
            for (int i = 16; i >= 0; i--) {
                double t = i / 16.0, u = -0.85 + t * 1.7;
                bottom.push_back(b.p(u, 0.35 + 0.2 * std::sin(t * 2 * kPi + 1 + f)));
            }
            top.insert(top.end(), bottom.begin(), bottom.end());
            polygon(c, top, rgb(110, 220, 140));
            for (int i = 0; i < 3; i++) line(c, b.x(-0.6 + i * 0.5), b.y(-0.2), b.x(-0.5 + i * 0.5), b.y(0.3), 1.5, rgb(200, 255, 210));
            break;
        }
        case M_DRUMS:
            ring(c, b.cx, b.cy, b.l(0.85), b.l(0.78), rgb(255, 220, 90));
            // Six small drums at π/3 steps on radius 0.8, each a red disc with a pale skin inside.
            for (int i = 0; i < 6; i++) {
                double a = i * kPi / 3;
                circle(c, b.x(0.8 * std::cos(a)), b.y(0.8 * std::sin(a)), b.l(0.16), rgb(200, 60, 40));
                circle(c, b.x(0.8 * std::cos(a)), b.y(0.8 * std::sin(a)), b.l(0.1), rgb(240, 220, 180));
            }
            bolt(c, b, 0, 0, 0.55, rgb(255, 240, 70));
            break;
        case M_HAMMER:
            line(c, b.x(-0.1), b.y(-0.2), b.x(0.1), b.y(0.9), b.l(0.16), rgb(150, 100, 60));
            // The head is drawn after the handle so it covers the handle's top end. The light
            // strip and the dark panel go over the head.
            round_rect(c, b.x(-0.75), b.y(-0.75), b.x(0.6), b.y(-0.1), 3, rgb(120, 125, 140));
            rect(c, (int)b.x(-0.75), (int)b.y(-0.75), (int)b.x(0.6), (int)b.y(-0.6), rgb(170, 175, 190));
            rect(c, (int)b.x(-0.35), (int)b.y(-0.55), (int)b.x(0.2), (int)b.y(-0.3), rgb(90, 95, 110));
            break;
        case M_SNAKE_HEART:
            heart(c, b, 0, 0, 0.5, rgb(230, 60, 90));
            // The snake arc runs from -0.1π to 1.7π round the heart, leaving a gap where the head
            // circle is placed.
            arc(c, b.cx, b.cy, b.l(0.72), b.l(0.58), -kPi * 0.1, kPi * 1.7, rgb(90, 190, 80));
            circle(c, b.x(0.65), b.y(-0.25), b.l(0.15), rgb(90, 190, 80));
            circle(c, b.x(0.7), b.y(-0.3), b.l(0.04) + 0.5, rgb(255, 230, 60));
            break;
        case M_ORNATE_STONE:
            glow(c, b.cx, b.cy, b.l(0.9), rgb(90, 60, 110));
            polygon(c, {b.p(0, -0.7), b.p(0.6, -0.2), b.p(0.45, 0.6), b.p(-0.45, 0.6), b.p(-0.6, -0.2)}, rgb(170, 160, 180));
            ring(c, b.cx, b.y(0), b.l(0.3), b.l(0.22), rgb(235, 80, 210));
            star(c, b.cx, b.y(0), b.l(0.15), b.l(0.06), 4, 0, rgb(255, 200, 250));
            break;
        case M_DRAGON_BREATH:
            // Three flames step right by 0.12 and down by 0.25 from -0.3 in front of the head. The
            // head is drawn after them, so its snout overlaps their left ends.
            for (int i = 0; i < 3; i++) flame(c, b, 0.55 + i * 0.12, -0.05 + (i - 1) * 0.25, 0.25, rgb(255, 110, 30), rgb(255, 230, 100));
            polygon(c, {b.p(-0.9, 0.6), b.p(-0.6, -0.4), b.p(0.1, -0.35), b.p(0.35, -0.1), b.p(0.1, 0.1), b.p(-0.3, 0.1), b.p(-0.4, 0.6)},
                    rgb(200, 50, 40));
            polygon(c, {b.p(-0.55, -0.38), b.p(-0.7, -0.8), b.p(-0.35, -0.4)}, rgb(240, 200, 90));
            circle(c, b.x(-0.15), b.y(-0.2), b.l(0.06) + 0.5, rgb(255, 240, 60));
            break;
        case M_DOLL:
            // The red robe and head come first, the face circle over the head, then the yellow
            // front and the eyes.
            ellipse(c, b.cx, b.y(0.25), b.l(0.5), b.l(0.6), rgb(220, 60, 60));
            circle(c, b.cx, b.y(-0.45), b.l(0.35), rgb(220, 60, 60));
            circle(c, b.cx, b.y(-0.42), b.l(0.24), rgb(255, 225, 200));
            circle(c, b.cx, b.y(0.3), b.l(0.2), rgb(255, 220, 90));
            circle(c, b.x(-0.09), b.y(-0.45), b.l(0.04) + 0.5, kInk);
            circle(c, b.x(0.09), b.y(-0.45), b.l(0.04) + 0.5, kInk);
            break;
        case M_RUNES:
            ring(c, b.cx, b.cy, b.l(0.8), b.l(0.7), rgb(200, 220, 255));
            ring(c, b.cx, b.cy, b.l(0.5), b.l(0.44), rgb(200, 220, 255));
            star(c, b.cx, b.cy, b.l(0.45), b.l(0.2), 6, 0, rgb(160, 190, 255));
            // Five colour-0 lines about 1.256 rad apart run from radius 0.2 to 0.95. They are
            // drawn last so they cut notches through the rings and the star.
            for (int i = 0; i < 5; i++) {
                double a = i * 1.256 + 0.3;
                line(c, b.x(0.2 * std::cos(a)), b.y(0.2 * std::sin(a)), b.x(0.95 * std::cos(a)), b.y(0.95 * std::sin(a)), 1.5, 0);
            }
            break;
        case M_ROPE: {
            std::vector<Pt> r;
            // 31 points follow a 1.5-wave sine sideways while falling from -0.9 to 0.4. The ring
            // at 0.6 is drawn after them as the loop at the end.
            for (int i = 0; i <= 30; i++) {
                double t = i / 30.0;
                r.push_back(b.p(0.3 * std::sin(t * 3 * kPi), -0.9 + t * 1.3));
            }
            polyline(c, r, b.l(0.14), rgb(200, 160, 90));
            ring(c, b.cx, b.y(0.6), b.l(0.3), b.l(0.18), rgb(200, 160, 90));
            break;
        }
        case M_TWILIGHT_ORB:
            // The colour-0 circle, 0.5 larger than the orb, blanks the orb together with the
            // ellipse that overlaps it. The orb is then painted again and given only its lower arc
            // from 0.1 to π - 0.1. The ellipse's spill-over past the orb stays as a band.
            line(c, b.cx, b.y(-0.95), b.cx, b.y(-0.45), 1.5, rgb(200, 190, 160));
            glow(c, b.cx, b.y(0.1), b.l(0.7), rgb(160, 80, 120));
            circle(c, b.cx, b.y(0.1), b.l(0.45), rgb(240, 130, 90));
            ellipse(c, b.cx, b.y(0.28), b.l(0.45), b.l(0.22), rgb(110, 60, 160));
            circle(c, b.cx, b.y(0.1), b.l(0.45) + 0.5, 0);
            circle(c, b.cx, b.y(0.1), b.l(0.45), rgb(240, 130, 90));
            arc(c, b.cx, b.y(0.1), b.l(0.45), 0, 0.1, kPi - 0.1, rgb(110, 60, 160));
            circle(c, b.x(-0.15), b.y(-0.1), b.l(0.1), rgb(255, 220, 180));
            break;
        case M_HOOK:
            line(c, b.x(0.1), b.y(-0.9), b.x(0.1), b.y(0.2), b.l(0.1), rgb(160, 160, 170));
            // The hook's bend is the half-ring from 0 to π, centred left of the shank. The barb
            // triangle is at its left end.
            arc(c, b.x(-0.15), b.y(0.2), b.l(0.35), b.l(0.23), 0, kPi, rgb(190, 195, 205));
            polygon(c, {b.p(-0.55, 0.2), b.p(-0.45, -0.05), b.p(-0.35, 0.2)}, rgb(190, 195, 205));
            ring(c, b.x(0.1), b.y(-0.9), b.l(0.1), b.l(0.05), rgb(190, 195, 205));
            break;
    }
}

}  // namespace ma
