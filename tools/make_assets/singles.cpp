// The single images: the battle card, the name plates, the thrown statue, the box description
// window, and storyscene's three faces.
#include <vector>

#include "assets.h"
#include "motifs.h"

namespace ma {

namespace {

// A dark plate with a two-tone rim: white text reads on it over any sky.
void plate(Canvas& c, int x0, int y0, int x1, int y1, Col rim, Col fill) {
    round_rect(c, x0, y0, x1, y1, 8, rim);
    round_rect(c, x0 + 2, y0 + 2, x1 - 2, y1 - 2, 6, darker(rim, 0.5));
    round_rect(c, x0 + 3, y0 + 3, x1 - 3, y1 - 3, 5, fill);
}

}  // namespace

Canvas make_karuta() {
    Canvas c(210, 230);
    plate(c, 0, 0, 210, 230, rgb(200, 170, 90), rgb(20, 22, 48));
    // The picture window for the 100 x 100 card picture at (7, 82).
    frame(c, 5, 80, 109, 184, 2, rgb(200, 170, 90));
    rect(c, 7, 82, 107, 182, rgb(16, 16, 30));
    rect(c, 8, 20, 202, 21, rgb(70, 70, 120));
    rect(c, 116, 182, 202, 183, rgb(70, 70, 120));
    return c;
}

Canvas make_karuta3() {
    Canvas c(130, 66);
    plate(c, 0, 0, 130, 66, rgb(170, 180, 220), rgb(22, 24, 52));
    return c;
}

Canvas make_butuzou() {
    Canvas c(64, 80);
    statue(c, Box{32, 42, 66});
    outline(c, rgb(90, 60, 20));
    return c;
}

Canvas make_karuta4() {
    Canvas c(530, 108);
    plate(c, 0, 0, 530, 108, rgb(190, 170, 110), rgb(18, 20, 46));
    rect(c, 36, 24, 500, 25, rgb(70, 70, 120));
    return c;
}

// Faces: 560 x 400, head and shoulders on black. 0 ヨシア the hero, 1 the guardian of the orb,
// 2 キミコ the rival.
Canvas make_face(int face) {
    Canvas c(560, 400);
    const Col skin = rgb(250, 215, 185), skin_shade = rgb(225, 180, 150), ink = rgb(40, 28, 36);
    Col hair = face == 0 ? rgb(120, 70, 35) : face == 1 ? rgb(220, 220, 235) : rgb(40, 30, 60);
    Col clothes = face == 0 ? rgb(40, 80, 190) : face == 1 ? rgb(230, 230, 240) : rgb(150, 30, 60);
    Col eye = face == 0 ? rgb(60, 110, 200) : face == 1 ? rgb(200, 160, 60) : rgb(200, 40, 80);
    const double cx = 280, cy = 170;
    // Shoulders and clothes.
    ellipse(c, cx, 400, 210, 120, clothes);
    polygon(c, {{cx - 40, 280}, {cx + 40, 280}, {cx + 30, 330}, {cx - 30, 330}}, skin_shade);  // neck
    if (face == 0) {
        polygon(c, {{cx - 70, 300}, {cx, 360}, {cx + 70, 300}, {cx + 90, 330}, {cx, 400}, {cx - 90, 330}}, rgb(230, 230, 240));
        circle(c, cx, 345, 10, rgb(240, 200, 80));  // cloak clasp
    } else if (face == 1) {
        // The guardian's hood and a stole with the orb's sign.
        ellipse(c, cx, cy - 10, 175, 185, rgb(200, 200, 220));
        rect(c, (int)cx - 25, 300, (int)cx + 25, 400, rgb(200, 160, 60));
        circle(c, cx, 350, 14, rgb(130, 90, 40));
    } else {
        polygon(c, {{cx - 50, 300}, {cx, 380}, {cx + 50, 300}}, rgb(30, 20, 40));
        circle(c, cx, 330, 8, rgb(240, 200, 80));
    }
    // Hair behind the head.
    if (face == 2) {
        rect(c, (int)cx - 150, (int)cy, (int)cx + 150, 320, hair);
        ellipse(c, cx, 320, 150, 30, hair);
    }
    if (face == 1) ellipse(c, cx, cy + 40, 150, 150, hair);  // a long white beard
    // The head.
    ellipse(c, cx, cy, 130, 145, skin);
    ellipse(c, cx - 128, cy + 10, 18, 30, skin_shade);
    ellipse(c, cx + 128, cy + 10, 18, 30, skin_shade);
    // Hair on top.
    if (face == 0) {
        // A mop of hair: a crown over the head and a jagged fringe across the forehead.
        std::vector<Pt> h;
        for (int i = 0; i <= 24; i++) {
            double a = kPi + i * kPi / 24;
            h.push_back({cx + 148 * std::cos(a), cy - 5 + 160 * std::sin(a)});
        }
        h.push_back({cx + 140, cy + 40});
        for (int i = 8; i >= 0; i--) {
            double x = cx - 128 + i * 32;
            h.push_back({x + 16, cy - 30 + (i % 3) * 6});
            h.push_back({x, cy + (i % 2 ? 5 : -15) + (i == 0 || i == 8 ? 40 : 0)});
        }
        h.push_back({cx - 140, cy + 40});
        polygon(c, h, hair);
        for (int i = 0; i < 5; i++) line(c, cx - 80 + i * 40, cy - 120, cx - 70 + i * 42, cy - 60, 4, lighter(hair, 0.2));
    } else if (face == 1) {
        ellipse(c, cx, cy - 120, 120, 50, rgb(200, 200, 220));
        polygon(c, {{cx - 90, cy + 60}, {cx + 90, cy + 60}, {cx + 60, cy + 150}, {cx, cy + 200}, {cx - 60, cy + 150}},
                rgb(235, 235, 245));
    } else {
        arc(c, cx, cy - 10, 150, 0, kPi, 2 * kPi, hair);
        polygon(c, {{cx - 140, cy - 20}, {cx + 20, cy - 60}, {cx - 60, cy + 20}}, hair);
        polygon(c, {{cx + 140, cy - 20}, {cx, cy - 70}, {cx + 100, cy + 10}}, hair);
        circle(c, cx + 110, cy - 120, 30, rgb(220, 40, 80));  // a ribbon
        circle(c, cx + 150, cy - 110, 24, rgb(220, 40, 80));
    }
    // Eyes, brows, nose and mouth.
    for (int s = -1; s <= 1; s += 2) {
        double ex = cx + s * 55, ey = cy + 20;
        if (face == 1) {
            // Calm, half-closed eyes.
            arc(c, ex, ey - 4, 24, 18, 0.2, kPi - 0.2, ink);
        } else {
            ellipse(c, ex, ey, 24, 30, rgb(255, 255, 255));
            ellipse(c, ex + 2, ey + 4, 15, 22, eye);
            ellipse(c, ex + 2, ey + 6, 7, 11, ink);
            circle(c, ex - 5, ey - 6, 5, rgb(255, 255, 255));
            arc(c, ex, ey, 27, 23, kPi * 1.1, kPi * 1.9, ink);
        }
        double tilt = face == 2 ? s * 10 : 0;  // the rival frowns
        line(c, ex - 26, ey - 42 - tilt * (s > 0 ? -1 : 1) * 0, ex + 26, ey - 42 + tilt, 8, darker(hair, 0.2));
    }
    line(c, cx, cy + 50, cx + 6, cy + 70, 4, skin_shade);
    if (face == 0)
        arc(c, cx, cy + 80, 28, 22, 0.3, kPi - 0.3, rgb(170, 60, 60));
    else if (face == 1)
        line(c, cx - 25, cy + 100, cx + 25, cy + 100, 5, rgb(160, 150, 150));
    else
        line(c, cx - 22, cy + 95, cx + 22, cy + 92, 6, rgb(190, 50, 70));
    if (face == 2) {
        ellipse(c, cx - 80, cy + 60, 18, 9, rgb(255, 180, 180));
        ellipse(c, cx + 80, cy + 60, 18, 9, rgb(255, 180, 180));
    }
    return c;
}

}  // namespace ma
