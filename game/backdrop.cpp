/*
 * Draws the battle's backdrop each frame from the shared backdrop state and moves that state on as
 * it draws. set_up_backdrop rolls a new scene at battle set-up: the sky colour for the clock's
 * hour, stars, pillars, scenery, parked and live clouds. darken_sky turns clear weather dark.
 * draw_backdrop draws the layers back to front, with sky-coloured veils between them. Along the
 * way clouds drift, their touches can turn clear weather to rain and rain to snow, and rain or
 * snow particles fall from them. Every random value comes from RandomUpTo in a fixed call order,
 * so reordering steps changes which value each one receives.
 */
#include "backdrop.h"

#include "assets.h"
#include "backdrop_state.h"
#include "battle_state.h"
#include "kit.h"
#include "sky_colour_table.h"
#include "stage_map_state.h"
#include "state.h"

Backdrop backdrop;

namespace {

// These helpers skip an index outside the sheet. That is how draw_pillars draws nothing: for stage
// 9 in clear weather it passes -1.
void haikei(int tile, int x, int y) {
    if (tile >= 0 && tile < haikei_tile_count) DrawImage(x, y, haikei_tiles[tile], 1);
}
void a2(int tile, int x, int y) {
    if (tile >= 0 && tile < a2_tile_count) DrawImage(x, y, a2_tiles[tile], 1);
}
void suuji(int tile, int x, int y) {
    if (tile >= 0 && tile < suuji_tile_count) DrawImage(x, y, suuji_tiles[tile], 1);
}

int abs_of(int v) { return v < 0 ? -v : v; }

// Hits may raise the count past the table for a frame; only real entries ever take part.
int clouds_in_play() { return backdrop.cloud_count < CLOUD_ENTRIES ? backdrop.cloud_count : CLOUD_ENTRIES; }

bool clear_or_rain() { return backdrop.weather == WEATHER_CLEAR || backdrop.weather == WEATHER_RAIN; }

// Blends the sky colour over everything drawn so far. It then turns blending off so the next
// layers are drawn opaque.
void veil(int alpha) {
    SetBlendMode(BLEND_ALPHA, alpha);
    DrawRectangle(0, 0, 640, 480, sky_colour, 1);
    SetBlendMode(BLEND_NONE, 0);
}

// A random pillar's frame steps 0, 10, 20, 0, which draw_pillars turns into dark tiles 48, 58, 68.
// Then four stars each step their phase through 0 to 4. The ranges shrink, so stars under index 10
// can be picked by all four draws and twinkle most.
void twinkle() {
    int& frame = backdrop.pillar_frame[RandomUpTo(19)];
    frame += 10;
    if (frame > 20) frame = 0;
    const int ranges[4] = {99, 30, 20, 10};
    for (int range : ranges) {
        int& phase = backdrop.star_phase[RandomUpTo(range)];
        phase += 1;
        if (phase > 4) phase = 0;
    }
}

// Dark weather shows phases 0 to 4 as tiles 74 to 78. Clear weather shows phases 0 to 3 as tiles
// 33 to 36 or 70 to 73, by colour, and hides phase 4. Rain and snow show no stars.
void draw_stars() {
    for (int i = 0; i < STAR_COUNT; i++) {
        const int phase = backdrop.star_phase[i];
        const int x = backdrop.star_x[i], y = backdrop.star_y[i];
        if (backdrop.weather == WEATHER_DARK) {
            suuji(74 + phase, x, y);
        } else if (backdrop.weather == WEATHER_CLEAR && phase <= 3) {
            if (backdrop.star_colour[i] == 0) suuji(33 + phase, x, y);
            if (backdrop.star_colour[i] == 1) suuji(70 + phase, x, y);
        }
    }
}

// Each star moves by its speed plus 4 to the right and 4 down each frame. Past y 300 or x 640 it
// restarts at -50 on that axis.
void run_shooting_stars() {
    if (backdrop.weather != WEATHER_CLEAR || backdrop.night_event != NIGHT_SHOOTING_STARS) return;
    // A shower keeps the sky to a single cloud.
    if (backdrop.cloud_count >= 2) backdrop.cloud_count = 1;
    for (int i = 0; i < SHOOTING_STAR_COUNT; i++) {
        int& x = backdrop.shooting_star_x[i];
        int& y = backdrop.shooting_star_y[i];
        suuji(clocks.blink_phase == 0 ? 33 : 34, x, y);
        x += backdrop.shooting_star_speed[i] + 4;
        y += 4;
        if (y > 300) y = -50;
        if (x > 640) x = -50;
    }
}

// Two rows of ten 64-pixel tiles cover the 640-pixel width.
void draw_far_band() {
    if (backdrop.weather == WEATHER_DARK) return;
    const bool snow = backdrop.weather == WEATHER_SNOW;
    for (int i = 0; i < 10; i++) {
        haikei(snow ? 27 : 35, 64 * i, 128);
        haikei(snow ? 37 : 45, 64 * i, 172);
    }
}

// Last frame's collisions set this frame's weather; then this frame's are counted.
void update_weather() {
    // A state of 2 (touched this frame) becomes 1 and anything else becomes 0. The check below
    // needs 0, so two clouds that stay together count every other frame.
    const int n = clouds_in_play();
    for (int i = 0; i < n; i++)
        backdrop.cloud_touch_state[i] = backdrop.cloud_touch_state[i] == 2 ? 1 : 0;
    // Fewer than six touches in one frame start the tally over, so touches never add up across
    // frames. Each cloud counts at most once per frame, so at least six clouds in play must touch
    // at once. In weather other than clear, a tally of six or more is kept but changes nothing.
    if (backdrop.cloud_touch_count < 6) {
        backdrop.cloud_touch_count = 0;
    } else if (backdrop.weather == WEATHER_CLEAR) {
        backdrop.weather = WEATHER_RAIN;
        backdrop.cloud_touch_count = 0;
    }
    if (backdrop.weather == WEATHER_RAIN && action.ice_uses >= 7) backdrop.weather = WEATHER_SNOW;
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) {
            if (i == j) continue;
            if (abs_of(backdrop.cloud_x[j] - backdrop.cloud_x[i]) < 110 &&
                abs_of(backdrop.cloud_y[j] - backdrop.cloud_y[i]) < 50 && backdrop.cloud_touch_state[j] == 0) {
                backdrop.splash_x[j] = backdrop.cloud_x[j] - 10;
                backdrop.splash_y[j] = backdrop.cloud_y[j] - 8;
                backdrop.cloud_touch_state[j] = 2;
                backdrop.cloud_touch_count += 1;
            }
        }
    }
}

void start_particles() {
    if (backdrop.weather != WEATHER_RAIN && backdrop.weather != WEATHER_SNOW) return;
    const bool rain = backdrop.weather == WEATHER_RAIN;
    for (int i = 0; i < PARTICLE_COUNT; i++) {
        // Only a free slot, kind 0, can take a new drop. Each free slot has a random chance each
        // frame, and snow's range is wider than rain's.
        if (backdrop.precip_kind[i] != 0) continue;
        if (RandomUpTo(rain ? 80 : 200) != 0) continue;
        // The draw may reach one past the clouds in play (a parked entry serves), never past the table.
        int c = RandomUpTo(backdrop.cloud_count);
        if (c >= CLOUD_ENTRIES) c = CLOUD_ENTRIES - 1;
        backdrop.precip_kind[i] = rain ? 1 : 2;
        // The drop starts 40 below the cloud's y, 5 or more pixels in from its left edge.
        backdrop.precip_x[i] = backdrop.cloud_x[c] + RandomUpTo(70) + 5;
        backdrop.precip_y[i] = backdrop.cloud_y[c] + 40;
    }
}

void run_cloud_clock() {
    // The tick runs 1 to period and wraps to 0. With set-up's period of 60, clouds move once every
    // 61 frames. A period under 5 is forced to 4.
    backdrop.cloud_tick += 1;
    if (backdrop.cloud_period < 5) backdrop.cloud_period = 4;
    if (backdrop.cloud_tick > backdrop.cloud_period) backdrop.cloud_tick = 0;
    const int n = clouds_in_play();
    if (backdrop.cloud_tick == 0) {
        for (int i = 0; i < n; i++) {
            int& x = backdrop.cloud_x[i];
            int& y = backdrop.cloud_y[i];
            // Adding the index makes later clouds drift right faster. Past x 700 a cloud wraps to
            // -100. Its y is held at 150 or less and nudged down by 2 when under 10.
            x += RandomUpTo(2) + i;
            y += RandomUpTo(1) == 0 ? 1 : -1;
            if (y > 150) y = 150;
            if (y < 10) y += 2;
            if (x > 700) x = -100;
        }
    }
    // Shapes are 0, 10 or 20: one tile row apart on the haikei sheet, chosen on ticks 1 and 4.
    if (backdrop.cloud_tick == 1)
        for (int i = 0; i < n; i++) backdrop.cloud_shape[i] = 10 * RandomUpTo(3);
    if (backdrop.cloud_tick == 4)
        for (int i = 0; i < n; i++) backdrop.splash_shape[i] = 10 * RandomUpTo(3);
}

void draw_clouds() {
    if (backdrop.cloud_count > 18) backdrop.cloud_count = 19;
    const bool dark = backdrop.weather == WEATHER_DARK;
    for (int i = 0; i < backdrop.cloud_count; i++) {
        // A cloud is two tiles side by side. Shape 10, for example, gives tiles 11 and 12; dark
        // weather gives 61 and 62.
        const int x = backdrop.cloud_x[i], y = backdrop.cloud_y[i], shape = backdrop.cloud_shape[i];
        haikei(dark ? 61 : 1 + shape, x, y);
        haikei(dark ? 62 : 2 + shape, x + 64, y);
    }
}

void draw_scenery_columns(bool tall) {
    // Three columns sit 280 pixels apart. Each is stacked from y 164 upward in 64-pixel steps, and
    // the tall form adds a fourth tile reaching y -28.
    const int xs[3] = {backdrop.backdrop_row_x, backdrop.backdrop_row_x - 280, backdrop.backdrop_row_x + 280};
    for (int x : xs) {
        haikei(39, x, 164);
        haikei(29, x, 100);
        if (tall) {
            haikei(29, x, 36);
            haikei(19, x, -28);
        } else {
            haikei(19, x, 36);
        }
    }
}

void move_dark_pillar(int i) {
    int& x = backdrop.pillar_x[i];
    int& y = backdrop.pillar_y[i];
    // Moves up 1 or down 2 per frame. Direction flips only after the move, so y can reach 0 or 202
    // before turning back.
    y += backdrop.pillar_bob_dir[i] == 0 ? -1 : 2;
    if (y < 1) backdrop.pillar_bob_dir[i] = 1;
    if (y > 200) backdrop.pillar_bob_dir[i] = 0;
    if (x < -5) backdrop.pillar_drift_dir[i] = 1;
    if (x > 600) backdrop.pillar_drift_dir[i] = 0;
    // Horizontal drift of 2 starts at turn 10 and bounces between -5 and 600.
    if (action.turn_count >= 10) x += backdrop.pillar_drift_dir[i] == 0 ? -2 : 2;
}

void draw_pillars(int stage) {
    // A kind-1 pillar is five tiles stacked from y + 10 to y + 170.
    static constexpr int column_dy[5] = {170, 130, 90, 50, 10};
    for (int i = 0; i < PILLAR_COUNT; i++) {
        const int x = backdrop.pillar_x[i];
        if (backdrop.pillar_kind[i] == 1) {
            if (backdrop.weather == WEATHER_DARK) {
                for (int k = 4; k >= 0; k--) haikei(48 + backdrop.pillar_frame[i], x, backdrop.pillar_y[i] + column_dy[k]);
                move_dark_pillar(i);
                continue;
            }
            int tile = 57;
            // Snow keeps tile 57. Clear or rain gives tile 51 up to stage 8 and 53 from stage 11;
            // stages 9 and 10 get -1, which draws nothing.
            if (clear_or_rain()) tile = stage <= 8 ? 51 : stage >= 11 ? 53 : -1;
            for (int dy : column_dy) haikei(tile, x, backdrop.pillar_y[i] + dy);
        } else if (backdrop.pillar_kind[i] == 2) {
            haikei(backdrop.weather == WEATHER_SNOW ? 67 : backdrop.weather == WEATHER_DARK ? 49 : 52, x, 160);
        }
    }
}

void draw_tall_scenery(int stage) {
    const int w = backdrop.weather;
    for (int i = 0; i < SCENERY_COUNT; i++) {
        if (backdrop.scenery_kind[i] != 1) continue;
        // Tall pieces sit on a 60-pixel grid; small pieces use a 40-pixel grid.
        const int x = 60 * backdrop.scenery_column[i];
        // Three stage bands: 1 to 5, 6 to 10, and 11 on. In the first band dark weather shows no
        // tall piece. From stage 11, dark weather flickers between tiles 81 and 82 with
        // anim_phase4.
        if (stage <= 5) {
            if (w == WEATHER_DARK) continue;
            haikei(w == WEATHER_SNOW ? 56 : 50, x, 108);
            haikei(w == WEATHER_SNOW ? 66 : 60, x, 172);
        } else if (stage <= 10) {
            haikei(w == WEATHER_SNOW ? 54 : w == WEATHER_DARK ? 55 : 34, x, 108);
            haikei(w == WEATHER_SNOW ? 64 : w == WEATHER_DARK ? 65 : 44, x, 172);
        } else if (w == WEATHER_DARK) {
            a2(clocks.anim_phase4 == 0 ? 81 : 82, x, 120);
            a2(91, x, 170);
        } else {
            a2(80, x, 120);
            a2(90, x, 170);
        }
    }
}

void draw_splashes() {
    // Every entry is drawn, parked ones too. Set-up parks splashes at x 800, off the 640-pixel
    // screen, until a touch in update_weather moves them beside a cloud.
    for (int i = 0; i < CLOUD_ENTRIES; i++)
        haikei(backdrop.weather == WEATHER_DARK ? 63 : 3 + backdrop.splash_shape[i], backdrop.splash_x[i],
               backdrop.splash_y[i]);
}

void draw_ground() {
    // The offset shifts every ground row but the last. In snow, for example, the tiles are 6, 16,
    // 26, 36 and then 24.
    const int g = backdrop.weather == WEATHER_SNOW ? 6 : backdrop.weather == WEATHER_DARK ? 8 : 0;
    for (int i = 0; i < 10; i++) {
        const int x = 64 * i;
        haikei(g, x, 167);
        haikei(10 + g, x, 231);
        haikei(20 + g, x, 295);
        haikei(30 + g, x, 359);
        haikei(24, x, 423);
    }
}

// Weather offset of a tile family drawn as clear/rain, snow, dark: base, base + 1, base + 2.
int by_weather(int base) {
    // For example, by_weather(50) gives 50 in clear or rain, 51 in snow and 52 in the dark.
    return backdrop.weather == WEATHER_SNOW ? base + 1 : backdrop.weather == WEATHER_DARK ? base + 2 : base;
}

void draw_small_piece(int stage, int kind, int x) {
    if (stage <= 5) {
        // Up to stage 5, kind 2 uses tile 40 and kind 3 uses tile 41, plus 6 in snow or 2 in the
        // dark: a kind-3 piece in snow is tile 47.
        const int clear = kind == 2 ? 40 : 41;
        haikei(backdrop.weather == WEATHER_SNOW ? clear + 6 : backdrop.weather == WEATHER_DARK ? clear + 2 : clear, x, 167);
    } else if (stage <= 10) {
        if (kind == 2) {
            a2(by_weather(50), x, 120);
            a2(by_weather(60), x, 170);
        } else {
            a2(by_weather(70), x, 170);
        }
    } else if (stage <= 13) {
        if (kind == 2) {
            a2(by_weather(53), x, 120);
            a2(by_weather(63), x, 170);
        } else {
            haikei(backdrop.weather == WEATHER_SNOW ? 46 : backdrop.weather == WEATHER_DARK ? 42 : 40, x, 170);
        }
    } else if (kind == 2 || !clear_or_rain()) {
        a2(by_weather(73), x, 170);
    } else {
        a2(83, x, 170);
    }
}

void draw_small_scenery(int stage) {
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 0; i < SCENERY_COUNT; i++) {
            const int kind = backdrop.scenery_kind[i];
            if (kind != 2 && kind != 3) continue;
            // Stages 11 on draw every kind-2 piece before the kind-3 ones; the others in one pass.
            if (stage >= 11 && kind != 2 + pass) continue;
            // Up to stage 10, the first pass draws both kinds in table order.
            if (stage <= 10 && pass == 1) continue;
            draw_small_piece(stage, kind, 40 * backdrop.scenery_column[i]);
        }
    }
}

void run_particles() {
    for (int i = 0; i < PARTICLE_COUNT; i++) {
        int& x = backdrop.precip_x[i];
        int& y = backdrop.precip_y[i];
        // Rain falls 4 per frame and sometimes drifts 1 to the left. Snow falls 2 per frame with a
        // random jolt. Past y 210 a slot is freed for start_particles, but it is still drawn in
        // that frame.
        if (backdrop.precip_kind[i] == 1) {
            y += 4;
            if (RandomUpTo(7) == 0) x -= 1;
            if (y > 210) backdrop.precip_kind[i] = 0;
            haikei(4 + clocks.blink_phase, x, y);
        } else if (backdrop.precip_kind[i] == 2) {
            y += 2;
            switch (RandomUpTo(5)) {
            case 0: x -= 4; break;
            case 1: x += 2; break;
            case 2: y -= 3; break;
            case 3: y -= 2; break;
            default: break;
            }
            if (y > 210) backdrop.precip_kind[i] = 0;
            haikei(5 + clocks.blink_phase, x, y);
        }
    }
}

}  // namespace

int sky_row_of(int hour, int minute) {
    // Minutes since midnight: 18:30 gives 1110. The row chosen is the last, in table order, whose
    // from_minute is at or before that; row 0 if none is.
    const int at = hour * 60 + minute;
    int row = 0;
    for (int r = 0; r < sky_row_count; r++)
        if (at >= sky_colour_table[r].from_minute) row = r;
    return row;
}

void set_up_backdrop() {
    const int hour = clocks.clock_hour;
    // Night runs from 19:00 to 4:59, and stars are rolled from 18:00 to 5:59.
    const bool night = hour >= 19 || hour < 5;
    const bool starry = hour >= 18 || hour < 6;

    backdrop.night_event = NIGHT_NONE;
    if (night && RandomUpTo(7) == 0) backdrop.night_event = NIGHT_SHOOTING_STARS;
    backdrop.backdrop_row_x = RandomUpTo(680) - 200;

    // Both values are drawn even when the sky row ignores p, so the draws after them do not depend
    // on the hour.
    const int p = RandomUpTo(10);
    const int extra = RandomUpTo(15);
    const SkyRow& sky = sky_colour_table[sky_row_of(hour, clocks.clock_minute)];
    sky_colour = MakeColor(sky.red, sky.green + (sky.takes_random ? p : 0), sky.blue);
    backdrop.sky_overlay_alpha = sky.base_alpha + extra;

    // In the daytime the stars of the last night battle stay on the table.
    if (starry) {
        for (int i = 0; i < STAR_COUNT; i++) {
            backdrop.star_x[i] = RandomUpTo(620);
            backdrop.star_y[i] = RandomUpTo(125) - 20;
            backdrop.star_phase[i] = RandomUpTo(2);
            backdrop.star_colour[i] = RandomUpTo(2);
        }
        for (int i = 0; i < SHOOTING_STAR_COUNT; i++) {
            backdrop.shooting_star_x[i] = RandomUpTo(620);
            backdrop.shooting_star_y[i] = -RandomUpTo(400);
            backdrop.shooting_star_speed[i] = RandomUpTo(5);
        }
    }

    for (int i = 0; i < PILLAR_COUNT; i++) {
        // Pillars start 40 pixels apart from about x -170, some off-screen.
        backdrop.pillar_x[i] = 40 * i + RandomUpTo(10) - 170;
        backdrop.pillar_y[i] = RandomUpTo(120);
        backdrop.pillar_kind[i] = RandomUpTo(2);
        backdrop.pillar_bob_dir[i] = RandomUpTo(1);
        backdrop.pillar_drift_dir[i] = RandomUpTo(1);
    }
    for (int i = 0; i < SCENERY_COUNT; i++) {
        backdrop.scenery_kind[i] = RandomUpTo(3);
        backdrop.scenery_column[i] = RandomUpTo(10);
    }

    backdrop.weather = WEATHER_CLEAR;
    // Every particle slot starts free and parked below the screen, at y 600.
    for (int i = 0; i < PARTICLE_COUNT; i++) {
        backdrop.precip_kind[i] = 0;
        backdrop.precip_y[i] = 600;
    }

    // Parked entries: an even one slides in from the left, an odd one sinks in from above.
    for (int i = 0; i < CLOUD_ENTRIES; i++) {
        backdrop.splash_x[i] = 800;
        if (i % 2 == 1) {
            backdrop.cloud_y[i] = -60;
            backdrop.cloud_x[i] = RandomUpTo(620);
        } else {
            backdrop.cloud_y[i] = RandomUpTo(20) + 10;
            backdrop.cloud_x[i] = -100;
        }
    }
    // At least one cloud goes live. Entries from cloud_count onward keep their parked places, so a
    // cloud added later enters from the edge.
    backdrop.cloud_count = RandomUpTo(4) + 1;
    backdrop.cloud_period = 60;
    for (int i = 0; i < backdrop.cloud_count; i++) {
        backdrop.cloud_x[i] = 10 * i + RandomUpTo(600) - 60;
        backdrop.cloud_y[i] = RandomUpTo(40) + 5;
    }
}

void darken_sky() {
    // Rain and snow keep their weather. The sky still turns near-black and the veil rises to 30.
    if (backdrop.weather == WEATHER_CLEAR) backdrop.weather = WEATHER_DARK;
    sky_colour = MakeColor(20, 20, 20);
    backdrop.sky_overlay_alpha = 30;
}

void draw_backdrop() {
    const int stage = stage_map.current_stage;
    // Pillar frames and star phases advance before they are drawn, so a change shows in the same
    // frame.
    twinkle();
    // Blending is turned off first, so the sky fill is opaque whatever the last frame left set.
    SetBlendMode(BLEND_NONE, 0);
    DrawRectangle(0, 0, 640, 480, sky_colour, 1);
    draw_stars();
    run_shooting_stars();
    draw_far_band();
    update_weather();
    start_particles();
    run_cloud_clock();
    draw_clouds();
    // Clouds and the far band are drawn under both veils, and the pillars and tall scenery under
    // the second, so farther layers fade more into the sky colour.
    veil(backdrop.sky_overlay_alpha);
    // Stages 2, 5, 8 and 12 get the short columns behind the pillars. Stages 1, 4, 7 and 11 get
    // the tall ones in front, with a top row of tile 9.
    if (stage == 2 || stage == 5 || stage == 8 || stage == 12) draw_scenery_columns(false);
    draw_pillars(stage);
    draw_tall_scenery(stage);
    draw_splashes();
    veil(backdrop.sky_overlay_alpha);
    draw_ground();
    draw_small_scenery(stage);
    run_particles();
    if (stage == 1 || stage == 4 || stage == 7 || stage == 11) {
        draw_scenery_columns(true);
        for (int i = 0; i < 10; i++) haikei(9, 64 * i, 0);
    }
    // A light veil over everything, then the two portrait frames on top at x 5 and x 505.
    veil(10);
    DrawImage(5, 0, karuta3_image, 1);
    DrawImage(505, 0, karuta3_image, 1);
}
