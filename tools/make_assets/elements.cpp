// Element colours and pictograms. The pictograms are left-right symmetric: the opponent's shields
// are the player's mirrored.
#include "assets.h"

namespace ma {

// Maps an element number to a display colour, a short label string and a small vector pictogram.
// element_pictogram takes its base colour from element_colour, derives a lighter and a darker
// shade, and draws the element's shapes around the centre (cx, cy). Any number not matched by a
// case gets the default blue and a plain disc.
Col element_colour(int e) {
    switch (e) {
        case EL_PHYSICAL: return rgb(180, 120, 70);
        case EL_FIRE: return rgb(240, 70, 40);
        case EL_ICE: return rgb(90, 215, 245);
        case EL_ELECTRIC: return rgb(250, 225, 50);
        case EL_WIND: return rgb(80, 210, 100);
        case EL_LIGHT: return rgb(255, 195, 80);
        case EL_DARK: return rgb(160, 80, 210);
        case EL_MAGIC: return rgb(235, 70, 205);
        default: return rgb(80, 130, 235);
    }
}

const char* element_letter(int e) {
    // The table is indexed by the element number itself. Entry 0 and any number outside 1..8 give
    // an empty string.
    static const char* l[9] = {"", "物", "火", "氷", "電", "疾", "光", "暗", "魔"};
    return e >= 1 && e <= 8 ? l[e] : "";
}

void element_pictogram(Canvas& c, int e, double cx, double cy, double size) {
    // All shapes are scaled from r, so a pictogram fills about a size-wide box centred on (cx,
    // cy). For example, size 20 gives r = 10.
    double r = size / 2;
    Col col = element_colour(e), hi = lighter(col, 0.5), lo = darker(col, 0.35);
    switch (e) {
        case EL_PHYSICAL:  // a round shield boss with rivets
            circle(c, cx, cy, r, lo);
            circle(c, cx, cy, r * 0.8, col);
            circle(c, cx, cy, r * 0.35, hi);
            for (int i = 0; i < 4; i++) {
                // Four rivets sit at 45°, 135°, 225° and 315° on a ring 0.6r out. Their radius
                // never drops below one pixel, so tiny icons still show them: r = 10 gives exactly
                // 1.
                double a = kPi / 4 + i * kPi / 2;
                circle(c, cx + r * 0.6 * std::cos(a), cy + r * 0.6 * std::sin(a), std::max(1.0, r * 0.1), hi);
            }
            break;
        case EL_FIRE:  // a flame
            // The six points are symmetric about x = cx, with the tip at cy - r, so the flame
            // points up.
            polygon(c, {{cx, cy - r}, {cx + r * 0.75, cy + r * 0.1}, {cx + r * 0.6, cy + r * 0.75}, {cx, cy + r},
                        {cx - r * 0.6, cy + r * 0.75}, {cx - r * 0.75, cy + r * 0.1}},
                    col);
            polygon(c, {{cx, cy - r * 0.2}, {cx + r * 0.35, cy + r * 0.45}, {cx, cy + r * 0.8}, {cx - r * 0.35, cy + r * 0.45}},
                    rgb(255, 230, 90));
            break;
        case EL_ICE:  // a snowflake
            for (int i = 0; i < 3; i++) {
                // Angles 90°, 150° and 210° each give a full line through the centre, so three
                // lines make six arms 60° apart.
                double a = kPi / 2 + i * kPi / 3;
                double dx = r * std::cos(a), dy = r * std::sin(a);
                line(c, cx - dx, cy - dy, cx + dx, cy + dy, std::max(1.5, r * 0.18), col);
                for (int s = -1; s <= 1; s += 2) {
                    double bx = cx + s * dx * 0.6, by = cy + s * dy * 0.6;
                    for (int t = -1; t <= 1; t += 2) {
                        // The negative half of an arm adds π, so its branches also point outward.
                        // t tilts each branch ±0.7 radians off the arm, starting 0.6 of the way
                        // out.
                        double b = a + (s > 0 ? 0 : kPi) + t * 0.7;
                        line(c, bx, by, bx + r * 0.3 * std::cos(b), by + r * 0.3 * std::sin(b), std::max(1.0, r * 0.12), hi);
                    }
                }
            }
            break;
        case EL_ELECTRIC:  // a double zigzag, mirrored about the middle
            // s = -1 and s = +1 draw the same zigzag, reflected in the vertical line x = cx.
            for (int s = -1; s <= 1; s += 2) {
                polyline(c, {{cx + s * r * 0.15, cy - r}, {cx + s * r * 0.75, cy - r * 0.2}, {cx + s * r * 0.3, cy - r * 0.1},
                             {cx + s * r * 0.8, cy + r}},
                         std::max(1.8, r * 0.22), col);
            }
            break;
        case EL_WIND: {  // a twister: gust lines narrowing downwards
            double w = std::max(1.6, r * 0.22);
            const double rows[4][2] = {{-0.7, 0.85}, {-0.2, 0.62}, {0.3, 0.4}, {0.75, 0.18}};
            // Each row is {vertical offset, half-width} in units of r, running from 0.85r wide at
            // the top to 0.18r at the bottom. Odd rows use the lighter shade.
            for (int i = 0; i < 4; i++)
                line(c, cx - r * rows[i][1], cy + r * rows[i][0], cx + r * rows[i][1], cy + r * rows[i][0], w, i % 2 ? hi : col);
            break;
        }
        case EL_LIGHT:  // a sunburst
            for (int i = 0; i < 8; i++) {
                // Eight rays run 45° apart from 0.5r out to r. The disc drawn afterwards, of
                // radius 0.45r, sits just inside their inner ends.
                double a = i * kPi / 4;
                line(c, cx + r * 0.5 * std::cos(a), cy + r * 0.5 * std::sin(a), cx + r * std::cos(a), cy + r * std::sin(a),
                     std::max(1.5, r * 0.16), col);
            }
            circle(c, cx, cy, r * 0.45, hi);
            break;
        case EL_DARK:  // an orb holding a crescent that opens upwards
            circle(c, cx, cy, r, rgb(70, 30, 100));
            // The coloured disc spans cy-0.55r to cy+0.75r. The dark disc drawn over it, shifted
            // up, covers cy-0.7r to cy+0.4r. What stays coloured is a band thickest at the bottom.
            circle(c, cx, cy + r * 0.1, r * 0.65, col);
            circle(c, cx, cy - r * 0.15, r * 0.55, rgb(70, 30, 100));
            break;
        case EL_MAGIC:  // a five-point star
            star(c, cx, cy, r, r * 0.42, 5, 0, col);
            // A half-size star in the lighter shade is layered on the first.
            star(c, cx, cy, r * 0.5, r * 0.22, 5, 0, hi);
            break;
        default:
            circle(c, cx, cy, r * 0.8, col);
            break;
    }
}

}  // namespace ma
