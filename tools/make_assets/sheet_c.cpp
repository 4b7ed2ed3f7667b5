// c.bmp: stage-map plaques, the box chest, the title letters, the box exit button, the lifeline
// drop and the reward lamps (64 x 64 tiles).
#include <string>

#include "assets.h"
#include "opponents.h"
#include "stage_map_state.h"
#include "text.h"

namespace ma {

namespace {

// Stage plaques: a stone gate with the stage number. Stages 1-5 green, 6-10 sand, 11-16 violet,
// the extra stage dark.
Canvas plaque(int stage, bool lit) {
    Canvas c(64, 64);
    // The stone colour goes by stage range: 1–5, 6–10, 11 up to the extra stage, then the extra
    // stage itself.
    Col stone = stage <= 5 ? rgb(60, 120, 80) : stage <= 10 ? rgb(150, 120, 70) : stage < EXTRA_STAGE ? rgb(100, 80, 150)
                                                                                        : rgb(70, 30, 60);
    if (lit) stone = lighter(stone, 0.2);
    Col rim = lit ? rgb(255, 230, 120) : lighter(stone, 0.4);
    Col dark = darker(stone, 0.5);
    // An arch: a rounded top on a square body.
    round_rect(c, 6, 8, 58, 60, 6, rim);
    circle(c, 32, 24, 22, rim);
    round_rect(c, 8, 10, 56, 58, 5, dark);
    circle(c, 32, 24, 20, dark);
    round_rect(c, 10, 12, 54, 56, 4, stone);
    circle(c, 32, 24, 18, stone);
    if (stage == EXTRA_STAGE) {
        // The extra stage: spikes and gems on a darker gate.
        for (int i = 0; i < 5; i++) {
            double x = 12 + i * 10;
            // Five spikes sit along the top at x 12 to 52; the middle one reaches y 0, the others
            // y 3.
            polygon(c, {{x - 3, 10}, {x + 3, 10}, {x, i == 2 ? 0.0 : 3.0}}, rim);
        }
        circle(c, 14, 50, 3, rgb(220, 40, 80));
        circle(c, 50, 50, 3, rgb(220, 40, 80));
    }
    // Stage numbers below 10 get a leading zero, so 7 shows as "07"; the extra stage shows "EX".
    std::string label = stage == EXTRA_STAGE ? "EX" : (stage < 10 ? "0" : "") + std::to_string(stage);
    TextStyle st;
    st.size = 26;
    st.bold = true;
    st.fg = lit ? rgb(255, 235, 90) : rgb(235, 235, 235);
    st.edge = rgb(24, 20, 30);
    // The size is refitted so that the label fits inside the gate.
    st.size = fit_size(label, st, 38, 24);
    text_centred(c, label, 32, 34, st);
    return c;
}

Canvas chest(bool lit) {
    Canvas c(64, 64);
    Col wood = lit ? rgb(200, 130, 60) : rgb(150, 90, 40);
    Col band = lit ? rgb(255, 230, 110) : rgb(210, 170, 60);
    // A darker outline is drawn first and the wood 2 px inside it, for both the rounded lid and
    // the body.
    round_rect(c, 6, 16, 58, 34, 8, darker(wood, 0.5));
    round_rect(c, 8, 18, 56, 34, 7, wood);
    rect(c, 6, 32, 58, 58, darker(wood, 0.5));
    rect(c, 8, 34, 56, 56, wood);
    rect(c, 6, 30, 58, 35, band);
    rect(c, 14, 16, 18, 58, band);
    rect(c, 46, 16, 50, 58, band);
    round_rect(c, 27, 26, 37, 40, 2, band);
    circle(c, 32, 32, 2, rgb(60, 40, 20));
    if (lit) glow(c, 32, 14, 18, rgb(120, 100, 30));
    TextStyle st;
    st.size = 14;
    st.bold = true;
    st.fg = rgb(255, 255, 255);
    st.edge = rgb(60, 30, 10);
    text_centred(c, "BOX", 32, 47, st);
    return c;
}

// Title letter j in one of three looks; the glyph sits at the same place in all of them.
Canvas title_letter(int j, int look) {
    // Index 9 is empty because tile 9 of each look shows the maze emblem instead of a character.
    static const char* letters[10] = {"メ", "リ", "ヴ", "ァ", "ン", "デ", "の", "迷", "宮", ""};
    Canvas c(64, 64);
    Col plate = look == 0 ? rgb(24, 30, 90) : look == 1 ? rgb(90, 60, 16) : rgb(16, 70, 90);
    Col fg = look == 0 ? rgb(255, 255, 255) : look == 1 ? rgb(255, 220, 90) : rgb(140, 255, 255);
    Col edge = look == 0 ? rgb(90, 110, 200) : look == 1 ? rgb(255, 150, 30) : rgb(40, 190, 230);
    if (look == 1) glow(c, 32, 32, 26, rgb(110, 80, 20), 1.2);
    round_rect(c, 6, 6, 58, 58, 8, edge);
    round_rect(c, 8, 8, 56, 56, 7, plate);
    if (j < 9) {
        TextStyle st;
        st.size = 40;
        st.bold = true;
        st.fg = fg;
        st.edge = look == 0 ? rgb(16, 20, 60) : darker(edge, 0.4);
        st.mincho = true;
        // The ァ is set at 26 px with its bottom at y 50 and shifted 2 px right, so it reads as a
        // small kana beside the full-size ones.
        if (j == 3) {  // the small ァ, as in print
            st.size = 26;
            TextMask m = text_mask(letters[j], st);
            stamp(c, m, 32 - m.w / 2 + 2, 50 - m.h, st);
        } else {
            st.size = fit_size(letters[j], st, 40, 40);
            text_centred(c, letters[j], 32, 32, st);
        }
    } else {
        // The labyrinth emblem: a small square maze.
        frame(c, 14, 14, 50, 50, 3, fg);
        // The gaps are cut in the plate colour after the frames are drawn. The short bars then
        // close parts of the inner ring, so the maze has one path.
        rect(c, 14, 29, 17, 35, plate);  // the way in
        rect(c, 47, 29, 50, 35, plate);  // the way out
        frame(c, 21, 21, 43, 43, 3, fg);
        rect(c, 29, 21, 35, 24, plate);
        rect(c, 29, 40, 35, 43, plate);
        rect(c, 28, 28, 36, 36, fg);
        rect(c, 17, 30, 21, 33, fg);
        rect(c, 31, 17, 34, 21, fg);
    }
    if (look == 2) {
        // Sparkles in the corners of the plate.
        for (auto p : {Pt{14, 14}, Pt{50, 16}, Pt{16, 50}, Pt{48, 48}}) star(c, p.x, p.y, 5, 1.2, 4, 0, rgb(230, 255, 255));
    }
    return c;
}

void exit_button(Sheet& s, int left, bool lit) {
    Canvas big(128, 64);
    Col rim = lit ? rgb(255, 240, 150) : rgb(150, 160, 200);
    Col body = lit ? rgb(70, 90, 170) : rgb(34, 40, 90);
    // The button is drawn across 128 px and cut into two tiles; only the top 28 rows hold
    // anything.
    round_rect(big, 2, 2, 126, 26, 10, rim);
    round_rect(big, 4, 4, 124, 24, 8, body);
    rect(big, 10, 6, 118, 8, lighter(body, 0.25));
    s.put(left, crop(big, 0, 0, 64, 64));
    s.put(left + 1, crop(big, 64, 0, 64, 64));
}

Canvas lamp(bool lit) {
    Canvas c(64, 64);
    // The glow is centred on the glass circle, behind the metal base.
    if (lit) glow(c, 14, 39.5, 9.5, rgb(150, 120, 20));
    Col glass = lit ? rgb(255, 235, 90) : rgb(90, 90, 100);
    rect(c, 10, 44, 18, 49, rgb(130, 130, 140));
    rect(c, 10, 45, 18, 46, rgb(80, 80, 90));
    circle(c, 14, 37, 7, glass);
    circle(c, 12, 35, 2.2, lit ? rgb(255, 255, 230) : rgb(140, 140, 150));
    return c;
}

}  // namespace

void build_c(Sheet& s) {
    // Lit plaques go 30 tiles after the unlit ones, and the box chest follows the same rule.
    for (int st = ICON_STAGE_FIRST; st <= ICON_STAGE_LAST; st++) {
        s.put(st, plaque(st, false));
        s.put(30 + st, plaque(st, true));
    }
    s.put(ICON_INERT, plaque(EXTRA_STAGE, false));
    s.put(ICON_BOX, chest(false));
    s.put(30 + ICON_BOX, chest(true));
    // Look 0 goes on tiles 60–69, look 1 on 70–79 and look 2 on 20–29, and each set ends with the
    // emblem.
    for (int j = 0; j < 10; j++) {
        s.put(60 + j, title_letter(j, 0));
        s.put(70 + j, title_letter(j, 1));
        s.put(20 + j, title_letter(j, 2));
    }
    // The unlit button takes tiles 50–51 and the lit one 52–53.
    exit_button(s, 50, false);
    exit_button(s, 52, true);
    {
        Canvas drop(64, 64);
        glow(drop, 32, 36, 24, rgb(150, 110, 20));
        polygon(drop, {{32, 14}, {40, 30}, {24, 30}}, rgb(255, 210, 70));
        circle(drop, 32, 34, 9, rgb(255, 210, 70));
        circle(drop, 29, 32, 3, rgb(255, 250, 200));
        s.put(58, drop);
    }
    // There are ten unlit lamps on tiles 80–89 and eight lit ones on 90–97.
    for (int i = 0; i < 10; i++) s.put(80 + i, lamp(false));
    for (int i = 0; i < 8; i++) s.put(90 + i, lamp(true));
}

}  // namespace ma
