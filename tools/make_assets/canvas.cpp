/*
 * Colour arithmetic and the drawing primitives over Canvas. Most shapes hand a point test and a
 * bounding box to fill_if, which paints each pixel whose centre passes. The box is widened by one
 * pixel at the left and top and two at the right and bottom, so truncating the doubles never cuts
 * off an edge pixel; fill_if clips it to the canvas. Transforms build a new canvas and read
 * through get, so source pixels outside the canvas come back black.
 */
#include "canvas.h"

#include <algorithm>

namespace ma {

// t is clamped to 0..1 and each channel rounds. For example, black to 0xFF0000 at t 0.5 gives red
// lround(127.5) = 128.
Col mix(Col a, Col b, double t) {
    if (t < 0) t = 0;
    if (t > 1) t = 1;
    auto ch = [&](int x, int y) { return (int)std::lround(x + (y - x) * t); };
    return rgb(ch(red(a), red(b)), ch(green(a), green(b)), ch(blue(a), blue(b)));
}

// rgb clamps each channel, so a factor above 1 saturates at 255 rather than carrying into the next
// channel.
Col scale(Col c, double f) {
    return rgb((int)std::lround(red(c) * f), (int)std::lround(green(c) * f),
               (int)std::lround(blue(c) * f));
}

Col add(Col a, Col b) { return rgb(red(a) + red(b), green(a) + green(b), blue(a) + blue(b)); }

// Out-of-canvas pixels are ignored. Overlapping glows keep the brightest channel instead of
// summing.
void Canvas::lift(int x, int y, Col c) {
    if (!in(x, y)) return;
    Col& p = px[(size_t)y * w + x];
    p = rgb(std::max(red(p), red(c)), std::max(green(p), green(c)), std::max(blue(p), blue(c)));
}

void rect(Canvas& c, int x0, int y0, int x1, int y1, Col col) {
    for (int y = std::max(0, y0); y < std::min(c.h, y1); y++)
        for (int x = std::max(0, x0); x < std::min(c.w, x1); x++) c.px[(size_t)y * c.w + x] = col;
}

// All four bands lie inside the box, each t pixels thick; the corners are painted twice.
void frame(Canvas& c, int x0, int y0, int x1, int y1, int t, Col col) {
    rect(c, x0, y0, x1, y0 + t, col);
    rect(c, x0, y1 - t, x1, y1, col);
    rect(c, x0, y0, x0 + t, y1, col);
    rect(c, x1 - t, y0, x1, y1, col);
}

void round_rect(Canvas& c, double x0, double y0, double x1, double y1, double r, Col col) {
    fill_if(
        c,
        [&](double x, double y) {
            if (x < x0 || x > x1 || y < y0 || y > y1) return false;
            // dx and dy measure how far the point lies outside the inner rectangle shrunk by r;
            // the point is inside when that distance is at most r. Both are 0 along the straight
            // edges.
            double dx = std::max({x0 + r - x, 0.0, x - (x1 - r)});
            double dy = std::max({y0 + r - y, 0.0, y - (y1 - r)});
            return dx * dx + dy * dy <= r * r;
        },
        col, (int)x0 - 1, (int)y0 - 1, (int)x1 + 2, (int)y1 + 2);
}

void circle(Canvas& c, double cx, double cy, double r, Col col) {
    fill_if(
        c, [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, col,
        (int)(cx - r) - 1, (int)(cy - r) - 1, (int)(cx + r) + 2, (int)(cy + r) + 2);
}

void ring(Canvas& c, double cx, double cy, double r_out, double r_in, Col col) {
    fill_if(
        c,
        [&](double x, double y) {
            double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            return d <= r_out * r_out && d >= r_in * r_in;
        },
        col, (int)(cx - r_out) - 1, (int)(cy - r_out) - 1, (int)(cx + r_out) + 2, (int)(cy + r_out) + 2);
}

void ellipse(Canvas& c, double cx, double cy, double rx, double ry, Col col) {
    fill_if(
        c,
        [&](double x, double y) {
            double u = (x - cx) / rx, v = (y - cy) / ry;
            return u * u + v * v <= 1;
        },
        col, (int)(cx - rx) - 1, (int)(cy - ry) - 1, (int)(cx + rx) + 2, (int)(cy + ry) + 2);
}

// Measures the angle from a0 to a forward into [0, 2π), which handles atan2's -π..π range. For
// example, with a0 -π/2 and a1 0, a -π/4 gives d π/4, inside, while a π gives 3π/2, outside. A
// span of 2π or more covers the whole ring.
static bool angle_between(double a, double a0, double a1) {
    double span = a1 - a0;
    double d = std::fmod(a - a0, 2 * kPi);
    if (d < 0) d += 2 * kPi;
    return d <= span;
}

void arc(Canvas& c, double cx, double cy, double r_out, double r_in, double a0, double a1, Col col) {
    fill_if(
        c,
        [&](double x, double y) {
            double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d > r_out * r_out || d < r_in * r_in) return false;
            return angle_between(std::atan2(y - cy, x - cx), a0, a1);
        },
        col, (int)(cx - r_out) - 1, (int)(cy - r_out) - 1, (int)(cx + r_out) + 2, (int)(cy + r_out) + 2);
}

// Clamping the projection to 0..1 makes the ends round caps. A zero-length segment measures the
// distance to its single point.
static double seg_dist(double px, double py, double x0, double y0, double x1, double y1) {
    double dx = x1 - x0, dy = y1 - y0;
    double l = dx * dx + dy * dy;
    double t = l > 0 ? ((px - x0) * dx + (py - y0) * dy) / l : 0;
    t = std::clamp(t, 0.0, 1.0);
    double qx = x0 + t * dx - px, qy = y0 + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

void line(Canvas& c, double x0, double y0, double x1, double y1, double width, Col col) {
    double r = width / 2;
    fill_if(
        c, [&](double x, double y) { return seg_dist(x, y, x0, y0, x1, y1) <= r; }, col,
        (int)(std::min(x0, x1) - r) - 1, (int)(std::min(y0, y1) - r) - 1,
        (int)(std::max(x0, x1) + r) + 2, (int)(std::max(y0, y1) + r) + 2);
}

void polyline(Canvas& c, const std::vector<Pt>& pts, double width, Col col) {
    for (size_t i = 1; i < pts.size(); i++) line(c, pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, width, col);
}

void polygon(Canvas& c, const std::vector<Pt>& pts, Col col) {
    double minx = 1e9, miny = 1e9, maxx = -1e9, maxy = -1e9;
    for (auto& p : pts) {
        minx = std::min(minx, p.x), miny = std::min(miny, p.y);
        maxx = std::max(maxx, p.x), maxy = std::max(maxy, p.y);
    }
    fill_if(
        c,
        [&](double x, double y) {
            bool inside = false;
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                const Pt &a = pts[i], &b = pts[j];
                // Even-odd rule: a ray to the left of the point flips `inside` at each edge it
                // crosses. The strict comparison on y skips horizontal edges, so there is no
                // division by zero.
                if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                    inside = !inside;
            }
            return inside;
        },
        col, (int)minx - 1, (int)miny - 1, (int)maxx + 2, (int)maxy + 2);
}

void star(Canvas& c, double cx, double cy, double r_out, double r_in, int points, double turn, Col col) {
    std::vector<Pt> p;
    // 2 × points vertices alternate between the outer and inner radius, π / points apart, starting
    // straight up when turn is 0. Five points gives steps of 36°.
    for (int i = 0; i < points * 2; i++) {
        double a = turn - kPi / 2 + i * kPi / points;
        double r = i % 2 ? r_in : r_out;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    polygon(c, p, col);
}

void glow(Canvas& c, double cx, double cy, double r, Col col, double power) {
    for (int y = std::max(0, (int)(cy - r)); y < std::min(c.h, (int)(cy + r) + 2); y++)
        for (int x = std::max(0, (int)(cx - r)); x < std::min(c.w, (int)(cx + r) + 2); x++) {
            // d is the pixel centre's distance as a fraction of r. Brightness is (1 − d)^power; at
            // d 0.5 and power 1.5 it is about 0.35.
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
            if (d >= 1) continue;
            c.lift(x, y, scale(col, std::pow(1 - d, power)));
        }
}

void outline(Canvas& c, Col col, int t) {
    // Faint glow edges and dark outlines already there do not count as solid.
    Canvas src = c;
    for (auto& p : src.px)
        if (std::max({red(p), green(p), blue(p)}) < 48) p = 0;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            // Only pixels black in both the copy and the canvas get outlined. The search is a
            // square of side 2t + 1.
            if (src.get(x, y) || c.get(x, y)) continue;
            bool near = false;
            for (int dy = -t; dy <= t && !near; dy++)
                for (int dx = -t; dx <= t && !near; dx++)
                    if (src.get(x + dx, y + dy)) near = true;
            if (near) c.set(x, y, col);
        }
}

void blit(Canvas& dst, const Canvas& src, int x, int y) {
    for (int j = 0; j < src.h; j++)
        for (int i = 0; i < src.w; i++) {
            Col v = src.px[(size_t)j * src.w + i];
            if (v) dst.set(x + i, y + j, v);
        }
}

Canvas mirrored(const Canvas& src) {
    Canvas out(src.w, src.h);
    for (int y = 0; y < src.h; y++)
        for (int x = 0; x < src.w; x++) out.set(src.w - 1 - x, y, src.get(x, y));
    return out;
}

Canvas crop(const Canvas& src, int x, int y, int w, int h) {
    Canvas out(w, h);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) out.set(i, j, src.get(x + i, y + j));
    return out;
}

Canvas rotated(const Canvas& src, double a) {
    Canvas out(src.w, src.h);
    double cx = src.w / 2.0, cy = src.h / 2.0, ca = std::cos(a), sa = std::sin(a);
    for (int y = 0; y < src.h; y++)
        for (int x = 0; x < src.w; x++) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            // Maps each output pixel centre back through the inverse rotation, so the result has
            // no holes. Sources outside the canvas give black.
            int sx = (int)std::floor(cx + dx * ca + dy * sa), sy = (int)std::floor(cy - dx * sa + dy * ca);
            out.set(x, y, src.get(sx, sy));
        }
    return out;
}

void clean_dark(Canvas& c) {
    for (auto& p : c.px)
        if (std::max({red(p), green(p), blue(p)}) < 16) p = 0;
}

}  // namespace ma
