// suuji.bmp: digits, labels, frames, highlight bars, bubbles and stars (20 x 20 tiles).
#include "assets.h"
#include "text.h"

namespace ma {

namespace {

constexpr Col kWhite = rgb(255, 255, 255);

// A glyph centred across the tile with its top at row `top`.
void glyph(Sheet& s, int k, const std::string& t, const TextStyle& st, int top) {
    Canvas c(20, 20);
    TextMask m = text_mask(t, st);
    int e = st.edge ? st.edge_px : 0;
    stamp(c, m, (20 - m.w) / 2, top + e, st);
    s.put(k, c);
}

// Digits must fit 12 x 15 with their outline.
TextStyle digit_style(Col fg, Col edge) {
    TextStyle st;
    st.fg = fg;
    st.edge = edge;
    st.bold = true;
    for (st.size = 22; st.size > 8; st.size--) {
        TextMask m = text_mask("0", st);
        TextMask w = text_mask("8", st);
        if (m.h + 2 <= 15 && w.w + 2 <= 12) break;
    }
    return st;
}

TextStyle letter_style(Col fg, Col edge, int height) {
    TextStyle st;
    st.fg = fg;
    st.edge = edge;
    st.bold = true;
    for (st.size = 30; st.size > 8; st.size--)
        if (text_mask("E", st).h <= height) break;
    return st;
}

// A nine-part frame 160 px wide: the border runs along column 10 on the left, column 9 on the
// right, row 14 at the top and row 4 at the bottom, so the box's slot frame at x -10 and the
// battle's bottom row at y 470 both show it.
void frame_tiles(Sheet& s) {
    const Col fill = rgb(18, 22, 54), edge = rgb(130, 150, 215), inner = rgb(60, 70, 130);
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 3; col++) {
            Canvas big(60, 60);
            // A 60 x 60 corner-to-corner model, cut into the nine 20 x 20 pieces.
            round_rect(big, 10, 14, 50, 45, 4, edge);
            round_rect(big, 12, 16, 48, 43, 3, inner);
            round_rect(big, 13, 17, 47, 42, 2, fill);
            Canvas t = crop(big, col * 20, row * 20, 20, 20);
            s.put(17 + row * 10 + col, t);
        }
}

// Highlight bar: the lower row lies on the marked text row, the upper row only lends its bottom
// five rows. Ends neutral white, middles coloured.
void bar_tiles(Sheet& s, int upper_mid, int lower_mid, Col mid) {
    auto piece = [&](int part, bool upper, Col col) {
        Canvas big(60, 40);
        round_rect(big, 10, 15, 50, 37, 5, col);
        round_rect(big, 12, 17, 48, 35, 4, lighter(col, 0.35));
        return crop(big, part * 20, upper ? 0 : 20, 20, 20);
    };
    const Col end = rgb(225, 235, 255);
    s.put(upper_mid, piece(1, true, mid));
    s.put(lower_mid, piece(1, false, mid));
    if (upper_mid == 15) {
        s.put(14, piece(0, true, end));
        s.put(16, piece(2, true, end));
        s.put(24, piece(0, false, end));
        s.put(26, piece(2, false, end));
    }
}

// Bubble pieces: rows 1..18 form the body; the tail hangs in the row below the joint.
void bubble(Sheet& s, int base, Col col, bool outline_only, bool with_tail) {
    Canvas big(60, 40);
    round_rect(big, 2, 1, 58, 19, 8, col);  // the ends and a plain middle: the tail is the joint's
    if (outline_only) {
        Canvas in(60, 40);
        round_rect(in, 3, 2, 57, 18, 7, 1);
        for (size_t i = 0; i < big.px.size(); i++)
            if (in.px[i]) big.px[i] = 0;
    }
    s.put(base, crop(big, 0, 0, 20, 20));
    s.put(base + 1, crop(big, 20, 0, 20, 20));
    s.put(base + 2, crop(big, 40, 0, 20, 20));
    if (with_tail) {
        // The joint and the tail come from a middle piece with the tail centred on it.
        Canvas mid(20, 40);
        round_rect(mid, -20, 1, 40, 19, 8, col);
        polygon(mid, {{4, 18}, {16, 18}, {10, 30}}, col);
        if (outline_only) {
            Canvas in(20, 40);
            round_rect(in, -20, 2, 40, 18, 7, 1);
            polygon(in, {{5.5, 17}, {14.5, 17}, {10, 27.5}}, 1);
            for (size_t i = 0; i < mid.px.size(); i++)
                if (in.px[i]) mid.px[i] = 0;
        }
        s.put(base + 4, crop(mid, 0, 0, 20, 20));
        s.put(base + 3, crop(mid, 0, 20, 20, 20));
    }
}

void stars(Sheet& s, int base, int phases, Col col) {
    static const double radius[5] = {2.4, 1.9, 1.4, 1.0, 0.7};
    for (int p = 0; p < phases; p++) {
        Canvas c(20, 20);
        double r = radius[p];
        glow(c, 10, 10, r + 1, scale(col, 0.45));
        star(c, 10, 10, r + 0.6, r * 0.35 + 0.3, 4, p * 0.3, col);
        circle(c, 10, 10, std::max(0.8, r * 0.45), lighter(col, 0.6));
        s.put(base + p, c);
    }
}

}  // namespace

void build_suuji(Sheet& s) {
    TextStyle red_digits = digit_style(kWhite, rgb(150, 20, 24));
    TextStyle green_digits = digit_style(rgb(90, 255, 90), rgb(16, 96, 24));
    for (int d = 0; d < 10; d++) {
        std::string t(1, (char)('0' + d));
        glyph(s, d, t, red_digits, 1);
        glyph(s, 40 + d, t, green_digits, 1);
    }
    TextStyle label = letter_style(kWhite, rgb(40, 40, 90), 11);
    glyph(s, 10, "LI", label, 3);
    glyph(s, 11, "FE", label, 3);
    TextStyle over = letter_style(rgb(235, 40, 40), rgb(255, 210, 210), 15);
    const char* game_over = "GAMEOVER";
    for (int i = 0; i < 8; i++) glyph(s, 50 + i, std::string(1, game_over[i]), over, 1);
    TextStyle gold = letter_style(rgb(255, 214, 70), rgb(130, 70, 16), 15);
    const char* victory = "VICTORY!!";
    for (int i = 0; i < 9; i++) glyph(s, 60 + i, std::string(1, victory[i]), gold, 1);

    // Box slot cursor, bright and dim: only columns 10..19 are on screen.
    for (int k : {12, 22}) {
        Canvas c(20, 20);
        Col col = k == 12 ? rgb(255, 240, 120) : rgb(140, 120, 50);
        polygon(c, {{10, 4}, {19, 10}, {10, 16}}, col);
        rect(c, 10, 8, 13, 12, col);
        s.put(k, c);
    }
    // Life bar: one pixel column each.
    {
        Canvas cap(20, 20), full(20, 20), empty(20, 20);
        rect(cap, 0, 7, 1, 15, rgb(235, 235, 245));
        for (int y = 8; y < 14; y++) {
            full.set(0, y, mix(rgb(120, 255, 120), rgb(30, 160, 50), (y - 8) / 5.0));
            empty.set(0, y, mix(rgb(110, 40, 40), rgb(60, 20, 24), (y - 8) / 5.0));
        }
        s.put(20, cap);
        s.put(21, full);
        s.put(31, empty);
    }
    frame_tiles(s);
    bar_tiles(s, 15, 25, rgb(70, 215, 255));
    bar_tiles(s, 13, 23, rgb(255, 150, 40));

    bubble(s, 80, rgb(235, 235, 245), true, true);
    bubble(s, 90, rgb(40, 70, 110), false, true);
    bubble(s, 85, rgb(150, 24, 30), false, false);
    bubble(s, 95, rgb(30, 40, 150), false, false);

    stars(s, 33, 4, rgb(255, 245, 190));
    stars(s, 70, 4, rgb(190, 215, 255));
    stars(s, 74, 5, rgb(200, 70, 60));
}

}  // namespace ma
