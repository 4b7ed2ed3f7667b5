// The battle figures: the player and the seventeen opponents, each in four poses. Every figure is
// drawn facing right with its feet on the tile's bottom row; opponents are mirrored afterwards so
// that they face left.
#include <iterator>

#include "assets.h"
#include "opponents.h"

namespace ma {

namespace {

// figure_tile also uses it to outline every finished figure.
constexpr Col kInk = rgb(26, 20, 34);  // outlines and pupils: dark, but not the transparent black
constexpr Col kSkin = rgb(250, 210, 175);

// figure_tile fills these pose flags. The breathing pose sets both closed and dy.
struct P {
    bool closed, cast, hit;
    // The breathing pose sets it to 1.0, others to 0.0. It is added to torso and head coordinates,
    // while feet and boots are drawn at fixed rows.
    double dy;  // breathing
};

// hit takes precedence over closed. Hit draws a crossed X, closed draws a flat line, and open
// draws an ellipse iris with one white catch-light pixel above its centre.
void eyes(Canvas& c, double x1, double x2, double y, const P& p, Col iris = kInk) {
    for (double x : {x1, x2}) {
        if (p.hit) {
            line(c, x - 1.5, y - 1.5, x + 1.5, y + 1.5, 1.2, kInk);
            line(c, x - 1.5, y + 1.5, x + 1.5, y - 1.5, 1.2, kInk);
        } else if (p.closed) {
            line(c, x - 1.5, y + 0.5, x + 1.5, y + 0.5, 1.2, kInk);
        } else {
            ellipse(c, x, y, 1.3, 2, iris);
            c.set((int)x, (int)(y - 1), rgb(255, 255, 255));
        }
    }
}

// Arms from two shoulders: down at the sides, or raised with glowing hands while casting.
void arms(Canvas& c, Pt back, Pt front, const P& p, Col sleeve, Col hand, Col magic, double len = 11) {
    // Each pose draws the back arm first in a darker sleeve, so the front arm overlaps it. When
    // casting, the hands rise len above the shoulders, and each glow is drawn before its hand so
    // the hand sits on top.
    if (p.cast) {
        line(c, back.x, back.y, back.x - 4, back.y - len, 4, darker(sleeve, 0.2));
        line(c, front.x, front.y, front.x + 6, front.y - len, 4, sleeve);
        glow(c, front.x + 6, front.y - len - 1, 7, magic);
        glow(c, back.x - 4, back.y - len - 1, 6, scale(magic, 0.8));
        circle(c, front.x + 6, front.y - len, 2.2, hand);
        circle(c, back.x - 4, back.y - len, 2.2, hand);
    } else if (p.hit) {
        line(c, back.x, back.y, back.x - 7, back.y - 6, 4, darker(sleeve, 0.2));
        line(c, front.x, front.y, front.x + 5, front.y - 7, 4, sleeve);
        circle(c, back.x - 7, back.y - 6, 2.2, hand);
        circle(c, front.x + 5, front.y - 7, 2.2, hand);
    } else {
        line(c, back.x, back.y, back.x - 2, back.y + len - 1, 4, darker(sleeve, 0.2));
        line(c, front.x, front.y, front.x + 3, front.y + len - 1, 4, sleeve);
        circle(c, back.x - 2, back.y + len - 1, 2.2, hand);
        circle(c, front.x + 3, front.y + len - 1, 2.2, hand);
    }
}

// The leg columns run from top to row 47. The boots are drawn after them, over rows 46 to 50,
// covering the leg ends. The front boot juts forward to x2+7, and the back boot reaches one pixel
// behind x1. The defaults fit the torso drawn by person.
void legs(Canvas& c, Col col, Col boots, double x1 = 21, double x2 = 28, double top = 38) {
    rect(c, (int)x1, (int)top, (int)x1 + 5, 47, col);
    rect(c, (int)x2, (int)top, (int)x2 + 5, 47, col);
    rect(c, (int)x1 - 1, 46, (int)x1 + 6, 50, boots);
    rect(c, (int)x2, 46, (int)x2 + 7, 50, boots);
}

// A person: legs, a robe or tunic, arms, a head. Returns the head centre for hats and hair.
Pt person(Canvas& c, const P& p, Col body, Col legs_col, Col boots, Col magic, bool dress = false,
          Col skin = kSkin) {
    double dy = p.dy;
    // A dress replaces the legs with a trapezoid down to row 47, so legs_col is read only without
    // one. This is why dress callers pass 0 for it.
    if (dress) {
        polygon(c, {{20, 22 + dy}, {32, 22 + dy}, {37, 47}, {15, 47}}, body);
        rect(c, 18, 46, 24, 50, boots);
        rect(c, 28, 46, 35, 50, boots);
    } else {
        legs(c, legs_col, boots);
        polygon(c, {{19, 22 + dy}, {33, 22 + dy}, {34, 39}, {18, 39}}, body);
    }
    // Arms come after the body so the sleeves lie over the torso. The sleeves take the body colour
    // and the hands take the skin colour.
    arms(c, {20, 24 + dy}, {32, 24 + dy}, p, body, skin, magic);
    // The head is drawn after the arms at (27, 14+dy) with radius 7.5. Eyes drawn at h.x+1 and
    // h.x+5 therefore sit on its right half, toward the facing side.
    Pt h{27, 14 + dy};
    circle(c, h.x, h.y, 7.5, skin);
    return h;
}

Canvas draw_player(const P& p) {
    // Every figure is drawn on a 50 by 50 canvas, and the later shear and outline rely on that
    // height. Layering follows drawing order: cloak, body, belt, collar, hair, eyes, sword.
    Canvas c(50, 50);
    Col cloak = rgb(40, 80, 200);
    // The cloak hangs behind him.
    polygon(c, {{18, 21 + p.dy}, {26, 21 + p.dy}, {22, 44}, {13, 44}}, darker(cloak, 0.25));
    Pt h = person(c, p, rgb(230, 230, 240), rgb(70, 70, 110), rgb(100, 60, 30), rgb(90, 170, 255));
    rect(c, 19, 33, 34, 35, rgb(150, 100, 40));  // belt
    polygon(c, {{18, 21 + p.dy}, {34, 21 + p.dy}, {31, 26 + p.dy}, {21, 26 + p.dy}}, cloak);  // collar
    // Brown hair with a fringe to the front.
    arc(c, h.x, h.y, 8.5, 0, kPi, 2 * kPi, rgb(120, 70, 30));
    // The arc from π to 2π covers the top of the head because y grows downward. The two triangles
    // add hair at the back and a fringe toward the face.
    polygon(c, {{h.x - 8, h.y}, {h.x - 8, h.y - 4}, {h.x - 3, h.y - 2}}, rgb(120, 70, 30));
    polygon(c, {{h.x + 2, h.y - 6}, {h.x + 9, h.y - 3}, {h.x + 8, h.y - 1}}, rgb(120, 70, 30));
    eyes(c, h.x + 1, h.x + 5, h.y + 1, p);
    // The sword is drawn only in the idle and breathing poses, when the hand hangs at rest. It
    // starts at (35, 34), the resting front hand at dy 0.
    if (!p.cast && !p.hit) line(c, 35, 34, 44, 26, 2, rgb(210, 220, 235));  // sword, point up
    return c;
}

Canvas draw_emiri(const P& p) {  // apprentice girl mage
    Canvas c(50, 50);
    Pt h = person(c, p, rgb(230, 110, 170), 0, rgb(120, 60, 120), rgb(255, 140, 230), true);
    // Running from 0.9π to 2.1π, the hair arc reaches slightly below the head's middle on both
    // sides.
    arc(c, h.x, h.y, 8.5, 0, kPi * 0.9, kPi * 2.1, rgb(250, 150, 60));
    rect(c, (int)h.x - 9, (int)h.y, (int)h.x - 5, (int)h.y + 10, rgb(250, 150, 60));  // long hair
    polygon(c, {{h.x - 10, h.y - 5}, {h.x + 10, h.y - 5}, {h.x - 3, h.y - 20}}, rgb(140, 60, 190));  // hat
    rect(c, (int)h.x - 11, (int)h.y - 6, (int)h.x + 11, (int)h.y - 4, rgb(180, 90, 230));
    eyes(c, h.x + 1, h.x + 5, h.y + 1, p, rgb(60, 120, 200));
    // The staff is held unless casting, so it still shows in the hit pose.
    if (!p.cast) line(c, 36, 38, 40, 22, 1.5, rgb(200, 160, 80));
    return c;
}

Canvas draw_gonzales(const P& p) {  // moustached brawler
    Canvas c(50, 50);
    double dy = p.dy;
    // This figure is built by hand rather than through person, with a wider torso and shoulders at
    // x 16 and 36.
    legs(c, rgb(60, 60, 90), rgb(70, 40, 20), 19, 29);
    polygon(c, {{15, 21 + dy}, {37, 21 + dy}, {34, 39}, {18, 39}}, rgb(200, 50, 40));
    polygon(c, {{21, 21 + dy}, {31, 21 + dy}, {26, 34}}, rgb(225, 170, 120));  // bare chest
    arms(c, {16, 23 + dy}, {36, 23 + dy}, p, rgb(225, 170, 120), rgb(225, 170, 120), rgb(255, 140, 60));
    Pt h{27, 13 + dy};
    circle(c, h.x, h.y, 7.5, rgb(225, 170, 120));
    arc(c, h.x, h.y, 8, 2.8, 1.5 * kPi, 1.5 * kPi + 0.1, rgb(225, 170, 120));
    eyes(c, h.x + 1, h.x + 5, h.y - 1, p);
    rect(c, (int)h.x - 1, (int)h.y - 4, (int)h.x + 7, (int)h.y - 3, rgb(60, 40, 30));  // brows
    polygon(c, {{h.x - 2, h.y + 3}, {h.x + 9, h.y + 3}, {h.x + 10, h.y + 6}, {h.x + 3, h.y + 4}, {h.x - 3, h.y + 6}},
            rgb(50, 30, 25));  // moustache
    return c;
}

Canvas draw_maika(const P& p) {  // girl in a wide hat
    Canvas c(50, 50);
    Pt h = person(c, p, rgb(60, 170, 90), 0, rgb(90, 60, 40), rgb(150, 255, 150), true);
    rect(c, (int)h.x - 8, (int)h.y - 2, (int)h.x - 4, (int)h.y + 8, rgb(60, 40, 40));
    // The brim's 15-pixel half-width is twice the head radius, and the hat band is drawn last,
    // over the crown.
    ellipse(c, h.x, h.y - 5, 15, 3, rgb(240, 210, 90));
    ellipse(c, h.x, h.y - 8, 8, 5, rgb(240, 210, 90));
    rect(c, (int)h.x - 8, (int)h.y - 7, (int)h.x + 8, (int)h.y - 5, rgb(200, 60, 60));
    eyes(c, h.x + 1, h.x + 5, h.y + 1, p);
    return c;
}

Canvas draw_omega(const P& p) {  // small robot
    Canvas c(50, 50);
    double dy = p.dy;
    Col metal = rgb(170, 180, 195);
    // Legs stay fixed to the bottom rows, while the body and head shift by dy. Rectangles take
    // ints, so dy is cast.
    rect(c, 19, 41, 24, 50, darker(metal, 0.3));
    rect(c, 28, 41, 33, 50, darker(metal, 0.3));
    round_rect(c, 15, 26 + dy, 37, 42, 3, metal);
    rect(c, 19, 30 + (int)dy, 33, 37 + (int)dy, rgb(60, 70, 90));
    circle(c, 23, 33.5 + dy, 1.5, rgb(90, 255, 120));
    // The second chest light turns red only while casting.
    circle(c, 28, 33.5 + dy, 1.5, p.cast ? rgb(255, 90, 90) : rgb(255, 200, 60));
    arms(c, {15, 29 + dy}, {37, 29 + dy}, p, darker(metal, 0.15), rgb(120, 130, 150), rgb(255, 90, 90), 9);
    round_rect(c, 17, 10 + dy, 37, 25 + dy, 4, metal);
    line(c, 27, 10 + dy, 27, 4 + dy, 1.5, darker(metal, 0.3));
    circle(c, 27, 4 + dy, 2, rgb(255, 80, 80));
    // The visor colour follows the same precedence as eyes(): hit, then closed, then open. Its
    // bright highlight appears only when open.
    Col visor = p.hit ? rgb(120, 40, 40) : p.closed ? rgb(80, 30, 30) : rgb(255, 60, 60);
    round_rect(c, 24, 14 + dy, 36, 19 + dy, 2, visor);
    if (!p.closed && !p.hit) rect(c, 31, 15 + (int)dy, 34, 18 + (int)dy, rgb(255, 220, 220));
    return c;
}

Canvas draw_nanashi(const P& p) {  // faceless hooded phantom
    Canvas c(50, 50);
    double dy = p.dy;
    Col robe = rgb(80, 70, 110);
    polygon(c, {{18, 16 + dy}, {36, 16 + dy}, {40, 46}, {34, 42}, {28, 48}, {22, 42}, {14, 47}}, robe);
    arms(c, {19, 24 + dy}, {35, 24 + dy}, p, darker(robe, 0.1), rgb(200, 200, 220), rgb(180, 120, 255));
    circle(c, 27, 13 + dy, 10, lighter(robe, 0.15));
    // This figure has no eyes() call: hit draws a slash across the mask, and closed draws a pale
    // band.
    ellipse(c, 29, 15 + dy, 5.5, 6.5, rgb(225, 225, 235));  // the blank mask
    if (p.hit) line(c, 26, 12 + dy, 32, 18 + dy, 1, kInk);
    if (p.closed) rect(c, 25, 14 + (int)dy, 34, 15 + (int)dy, rgb(190, 190, 205));
    return c;
}

Canvas draw_gindako(const P& p) {  // silver octopus
    Canvas c(50, 50);
    double dy = p.dy;
    Col silver = rgb(185, 195, 215);
    // Five tentacles start 6 pixels apart from x = 14. When casting, odd ones lift 14 pixels and
    // even ones 4, with the middle bend lifting half as much. For example, i = 1 ends at (25, 34)
    // instead of (25, 48).
    for (int i = 0; i < 5; i++) {
        double x = 14 + i * 6;
        double lift = p.cast ? (i % 2 ? -14 : -4) : 0;
        polyline(c, {{x + 2, 32 + dy}, {x - 1, 40 + lift / 2}, {x + 2, 46 + lift}, {x + 5, 48 + lift}}, 4, darker(silver, 0.2));
    }
    ellipse(c, 26, 22 + dy, 14, 13, silver);
    ellipse(c, 22, 16 + dy, 5, 4, lighter(silver, 0.4));
    eyes(c, 30, 35, 25 + dy, p);
    ellipse(c, 38, 30 + dy, 3, 2, darker(silver, 0.3));  // the funnel
    if (p.cast) {
        // The glows use a fixed y of 22 and do not follow dy.
        glow(c, 14, 22, 8, rgb(150, 150, 255));
        glow(c, 38, 22, 8, rgb(150, 150, 255));
    }
    return c;
}

Canvas draw_brown(const P& p) {  // brown bear warrior
    Canvas c(50, 50);
    double dy = p.dy;
    Col fur = rgb(140, 90, 50);
    legs(c, darker(fur, 0.2), darker(fur, 0.4), 18, 29);
    ellipse(c, 26, 31 + dy, 11, 11, fur);
    ellipse(c, 28, 33 + dy, 6, 7, rgb(200, 160, 110));
    arms(c, {17, 25 + dy}, {35, 25 + dy}, p, fur, darker(fur, 0.3), rgb(255, 160, 60));
    circle(c, 27, 13 + dy, 9, fur);
    circle(c, 20, 6 + dy, 3.5, fur);
    circle(c, 32, 5 + dy, 3.5, fur);
    // The muzzle sits to the right of the head with the nose at its tip, so the bear faces right
    // like the others.
    ellipse(c, 34, 16 + dy, 4, 3, rgb(200, 160, 110));
    circle(c, 37, 15 + dy, 1.3, kInk);
    eyes(c, 27, 31, 11 + dy, p);
    rect(c, 18, 7 + (int)dy, 36, 9 + (int)dy, rgb(200, 40, 40));  // bandana
    // The axe is drawn only at rest, like the player's sword.
    if (!p.cast && !p.hit) {
        line(c, 38, 44, 42, 18, 2, rgb(130, 90, 60));  // axe
        polygon(c, {{41, 18}, {47, 16}, {47, 26}, {42, 24}}, rgb(200, 205, 215));
    }
    return c;
}

Canvas draw_yuriko(const P& p) {  // lady holding a lily
    Canvas c(50, 50);
    Pt h = person(c, p, rgb(200, 180, 230), 0, rgb(140, 120, 170), rgb(255, 255, 255), true);
    // A dark disc slightly up-left covers the head. The smaller skin disc offset down-right then
    // leaves hair around the back and top as the face.
    circle(c, h.x - 1, h.y - 1, 8.5, rgb(40, 30, 50));
    rect(c, (int)h.x - 10, (int)h.y - 1, (int)h.x - 4, (int)h.y + 16, rgb(40, 30, 50));
    circle(c, h.x + 1, h.y + 1, 6.5, kSkin);
    eyes(c, h.x + 2, h.x + 5, h.y + 1, p);
    // The lily follows the front hand: at rest its stem passes the hand at (35, 34), and when
    // casting it sits just above the raised hand at (38, 13).
    double lx = p.cast ? 38 : 36, ly = p.cast ? 10 : 26;
    line(c, lx, ly + 2, lx - 2, ly + 12, 1.2, rgb(60, 160, 60));
    star(c, lx, ly, 4.5, 1.8, 6, 0, rgb(255, 255, 255));
    circle(c, lx, ly, 1.2, rgb(255, 220, 80));
    return c;
}

Canvas draw_clock(const P& p) {  // clockwork knight
    Canvas c(50, 50);
    double dy = p.dy;
    Col brass = rgb(190, 150, 70);
    legs(c, darker(brass, 0.2), darker(brass, 0.4));
    round_rect(c, 16, 21 + dy, 36, 40, 3, brass);
    arms(c, {17, 24 + dy}, {35, 24 + dy}, p, darker(brass, 0.1), rgb(160, 160, 170), rgb(255, 230, 120));
    // A dial with two hands is drawn on the chest plate, and the eye slit darkens when closed.
    circle(c, 26, 30 + dy, 7, rgb(240, 235, 210));
    ring(c, 26, 30 + dy, 7, 6, darker(brass, 0.4));
    line(c, 26, 30 + dy, 26, 25 + dy, 1.2, kInk);
    line(c, 26, 30 + dy, 29.5, 31 + dy, 1.2, kInk);
    round_rect(c, 19, 5 + dy, 35, 20 + dy, 5, rgb(160, 165, 180));
    rect(c, 27, 11 + (int)dy, 35, 13 + (int)dy, p.closed ? rgb(60, 60, 70) : rgb(255, 220, 90));
    if (p.hit) line(c, 27, 10 + dy, 35, 14 + dy, 1, rgb(255, 120, 80));
    // The plume's tip stays at row 0 while its base moves with dy.
    polygon(c, {{24, 5 + dy}, {27, 0}, {30, 5 + dy}}, rgb(200, 40, 40));
    return c;
}

Canvas draw_rina(const P& p) {  // girl with a bow
    Canvas c(50, 50);
    Pt h = person(c, p, rgb(70, 150, 60), rgb(120, 90, 50), rgb(90, 60, 30), rgb(200, 255, 120));
    arc(c, h.x, h.y, 8.5, 0, kPi, 2 * kPi, rgb(245, 210, 90));
    polyline(c, {{h.x - 7, h.y - 3}, {h.x - 12, h.y + 2}, {h.x - 11, h.y + 10}}, 3, rgb(245, 210, 90));
    eyes(c, h.x + 1, h.x + 5, h.y + 1, p);
    if (!p.cast && !p.hit) {
        // The bow and its string are drawn only at rest.
        arc(c, 34, 28, 12, 10.5, -1.1, 1.1, rgb(150, 100, 50));
        line(c, 39, 17.5, 39, 38.5, 0.8, rgb(230, 230, 230));
    }
    return c;
}

Canvas draw_bubuska(const P& p) {  // plump goblin
    Canvas c(50, 50);
    double dy = p.dy;
    Col skin = rgb(110, 170, 70);
    legs(c, rgb(110, 80, 50), darker(skin, 0.5), 17, 29);
    ellipse(c, 26, 32 + dy, 14, 11, skin);
    ellipse(c, 29, 34 + dy, 8, 7, lighter(skin, 0.3));
    // The belt is at fixed rows 36 to 40, so it does not move with dy.
    rect(c, 12, 36, 40, 40, rgb(130, 90, 50));
    arms(c, {14, 27 + dy}, {38, 27 + dy}, p, skin, skin, rgb(220, 255, 100), 9);
    circle(c, 27, 15 + dy, 8, skin);
    polygon(c, {{20, 12 + dy}, {12, 6 + dy}, {21, 17 + dy}}, skin);
    polygon(c, {{34, 12 + dy}, {42, 6 + dy}, {34, 17 + dy}}, skin);
    eyes(c, 28, 32, 13 + dy, p, rgb(200, 40, 20));
    rect(c, 27, 19 + (int)dy, 34, 20 + (int)dy, kInk);
    return c;
}

Canvas draw_jin(const P& p) {  // genie rising from smoke
    Canvas c(50, 50);
    double dy = p.dy;
    Col skin = rgb(90, 140, 230);
    // The smoke tail and puffs are anchored to the bottom rows; only the torso and head follow dy.
    polygon(c, {{18, 28 + dy}, {34, 28 + dy}, {30, 40}, {34, 46}, {26, 49}, {18, 46}, {22, 40}}, rgb(170, 190, 220));
    circle(c, 22, 44, 5, rgb(200, 210, 230));
    circle(c, 30, 46, 4, rgb(200, 210, 230));
    polygon(c, {{17, 19 + dy}, {35, 19 + dy}, {31, 31 + dy}, {21, 31 + dy}}, skin);
    rect(c, 19, 27 + (int)dy, 33, 30 + (int)dy, rgb(240, 200, 60));
    arms(c, {18, 21 + dy}, {34, 21 + dy}, p, skin, skin, rgb(120, 255, 255), 10);
    circle(c, 27, 12 + dy, 7, skin);
    ellipse(c, 27, 6 + dy, 8, 4, rgb(250, 250, 250));
    circle(c, 27, 5 + dy, 2, rgb(220, 40, 60));
    eyes(c, 28, 32, 12 + dy, p);
    polygon(c, {{29, 16 + dy}, {34, 16 + dy}, {31, 21 + dy}}, rgb(40, 40, 60));  // beard
    return c;
}

Canvas draw_himawariko(const P& p) {  // sunflower girl
    Canvas c(50, 50);
    Pt h = person(c, p, rgb(80, 170, 60), 0, rgb(60, 110, 40), rgb(255, 230, 80), true);
    // Twelve petals sit 30° apart on a ring of radius 10 around the head. The brown disc and face
    // drawn afterwards leave only their outer halves showing.
    for (int i = 0; i < 12; i++) {
        double a = i * kPi / 6;
        ellipse(c, h.x + 10 * std::cos(a), h.y + 10 * std::sin(a), 3.5, 3.5, rgb(255, 210, 30));
    }
    circle(c, h.x, h.y, 8, rgb(150, 90, 30));
    circle(c, h.x + 1, h.y + 1, 6, kSkin);
    eyes(c, h.x + 1, h.x + 4.5, h.y + 1, p);
    return c;
}

Canvas draw_yoshinori(const P& p) {  // samurai
    Canvas c(50, 50);
    double dy = p.dy;
    Col armour = rgb(170, 40, 40);
    legs(c, rgb(50, 50, 80), rgb(40, 40, 50));
    polygon(c, {{18, 22 + dy}, {34, 22 + dy}, {37, 40}, {15, 40}}, armour);
    // Gold bands are drawn every 4 rows, at y 26, 30, 34 and 38, plus dy.
    for (int y = 26; y < 40; y += 4) rect(c, 17, y + (int)dy, 36, y + 1 + (int)dy, rgb(240, 200, 80));
    arms(c, {19, 24 + dy}, {33, 24 + dy}, p, armour, kSkin, rgb(255, 120, 120));
    Pt h{27, 14 + dy};
    circle(c, h.x, h.y, 7, kSkin);
    arc(c, h.x, h.y, 9, 0, kPi, 2 * kPi, rgb(60, 60, 80));  // helmet
    rect(c, (int)h.x - 10, (int)h.y - 1, (int)h.x - 6, (int)h.y + 6, rgb(60, 60, 80));
    polygon(c, {{h.x - 6, h.y - 8}, {h.x, h.y - 10}, {h.x + 6, h.y - 8}, {h.x + 9, h.y - 15}, {h.x, h.y - 11},
                {h.x - 9, h.y - 15}},
            rgb(250, 210, 60));  // crest
    eyes(c, h.x + 1, h.x + 5, h.y + 1, p);
    if (!p.cast && !p.hit) line(c, 34, 36, 46, 20, 2, rgb(220, 225, 235));
    return c;
}

Canvas draw_mozomozo(const P& p) {  // wriggling caterpillar
    Canvas c(50, 50);
    // Segments sit at x 8, 15, 22, 29 and 36. Breathing raises the odd ones 1.5 more: i = 1 goes
    // from y 38 to 36.5. Casting lifts the last segment by 8 and the head from 30 to 22.
    double wig = p.closed ? 1.5 : 0;
    for (int i = 0; i < 5; i++) {
        double x = 8 + i * 7, y = 40 - (i % 2 ? 2 + wig : 0) - (p.cast && i == 4 ? 8 : 0);
        circle(c, x, y, 6.5, i % 2 ? rgb(110, 200, 70) : rgb(90, 180, 60));
        rect(c, (int)x - 1, (int)y + 5, (int)x + 1, 50, rgb(60, 110, 40));
    }
    double hy = p.cast ? 22 : 30;
    circle(c, 42, hy, 7.5, rgb(130, 220, 90));
    line(c, 40, hy - 6, 37, hy - 13, 1.2, rgb(60, 110, 40));
    line(c, 44, hy - 6, 46, hy - 13, 1.2, rgb(60, 110, 40));
    circle(c, 37, hy - 13, 1.6, rgb(255, 120, 60));
    circle(c, 46, hy - 13, 1.6, rgb(255, 120, 60));
    eyes(c, 42, 45.5, hy - 1, p);
    if (p.cast) glow(c, 42, hy - 12, 8, rgb(160, 255, 100));
    return c;
}

Canvas draw_goemon(const P& p) {  // ninja thief
    Canvas c(50, 50);
    Col suit = rgb(40, 50, 100);
    Pt h = person(c, p, suit, suit, rgb(30, 30, 60), rgb(200, 200, 255));
    ellipse(c, h.x - 10, h.y + 12, 6, 7, rgb(90, 150, 80));  // the loot bundle
    circle(c, h.x - 10, h.y + 12, 2, rgb(240, 230, 200));
    // A suit-coloured disc over the head forms a hood, and the skin rectangle cuts the face
    // opening.
    circle(c, h.x, h.y, 8, suit);
    rect(c, (int)h.x - 2, (int)h.y - 2, (int)h.x + 8, (int)h.y + 3, kSkin);
    eyes(c, h.x + 2, h.x + 5.5, h.y + 0.5, p);
    polyline(c, {{h.x - 7, h.y - 4}, {h.x - 13, h.y - 6}, {h.x - 15, h.y - 2}}, 2, rgb(200, 40, 40));
    return c;
}

Canvas draw_vesca(const P& p) {  // final boss: winged dark sorceress
    Canvas c(50, 50);
    // Wings are drawn before the body so they lie behind it. flap lifts the outer wing points 5
    // pixels when casting and drops them 2 when breathing, while the root at (22, 20+dy) follows
    // the body.
    double dy = p.dy, flap = p.cast ? -5 : p.closed ? 2 : 0;
    Col wing = rgb(110, 40, 140);
    polygon(c, {{22, 20 + dy}, {2, 6 + flap}, {5, 18 + flap}, {1, 26 + flap}, {8, 30}, {4, 38}, {20, 32}}, wing);
    polygon(c, {{22, 20 + dy}, {9, 9 + flap}, {12, 26}, {20, 30}}, lighter(wing, 0.2));
    Pt h = person(c, p, rgb(70, 20, 90), 0, rgb(50, 20, 60), rgb(255, 60, 200), true, rgb(235, 210, 235));
    rect(c, 17, 22 + (int)dy, 37, 24 + (int)dy, rgb(220, 180, 60));
    arc(c, h.x, h.y, 8.5, 0, kPi * 0.95, kPi * 2.05, rgb(200, 200, 230));
    rect(c, (int)h.x - 9, (int)h.y, (int)h.x - 5, (int)h.y + 13, rgb(200, 200, 230));
    polygon(c, {{h.x - 4, h.y - 6}, {h.x - 8, h.y - 14}, {h.x - 1, h.y - 8}}, rgb(60, 40, 60));
    polygon(c, {{h.x + 3, h.y - 7}, {h.x + 6, h.y - 15}, {h.x + 6, h.y - 6}}, rgb(60, 40, 60));
    eyes(c, h.x + 1, h.x + 5, h.y + 1, p, rgb(220, 20, 60));
    return c;
}

}  // namespace

Canvas figure_tile(int who, int pose) {
    // The braced values fill closed, cast, hit and dy in that order.
    P p{pose == POSE_BREATH, pose == POSE_CAST, pose == POSE_HIT, pose == POSE_BREATH ? 1.0 : 0.0};
    using Draw = Canvas (*)(const P&);
    static const Draw draw[] = {draw_player, draw_emiri,  draw_gonzales, draw_maika,      draw_omega,
                                  draw_nanashi, draw_gindako, draw_brown,   draw_yuriko,     draw_clock,
                                  draw_rina,    draw_bubuska, draw_jin,     draw_himawariko, draw_yoshinori,
                                  draw_mozomozo, draw_goemon, draw_vesca};
    // Entry 0 is the player, so OPPONENT_COUNT counts the player as well as the opponents.
    static_assert(std::size(draw) == OPPONENT_COUNT, "a figure for the player and each stage's opponent");
    // A who outside 0..OPPONENT_COUNT-1 draws entry 0.
    Canvas c = draw[who < 0 || who >= OPPONENT_COUNT ? 0 : who](p);
    if (pose == POSE_HIT) {
        // Recoil: the whole figure leans back, away from the way it faces.
        c = sheared(c, [](int y) { return -(49 - y) * 0.18 - 1; });
    }
    // The outline is traced after the shear so it follows the leaning shape.
    outline(c, kInk);
    // Only who 0 stays facing right. Every other value, out-of-range ones included, is mirrored.
    return who == 0 ? c : mirrored(c);
}

}  // namespace ma
