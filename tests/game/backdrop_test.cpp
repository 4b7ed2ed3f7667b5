// The battle's backdrop: the sky by the hour, the night tables, the weather rules and what the
// layers draw where.
#include <string>
#include <vector>

#include "backdrop.h"
#include "backdrop_state.h"
#include "battle_test_util.h"
#include "sky_colour_table.h"
#include "stage_map_state.h"

using battle_test::make_stand_in_sheet;

namespace {

// The three channel readers take red from bits 16..23, green from bits 8..15 and blue from bits
// 0..7 of a ColorValue; 0x3C5064, for example, reads as 60, 80 and 100.
int red_of(ColorValue c) { return static_cast<int>(c >> 16 & 255); }
int green_of(ColorValue c) { return static_cast<int>(c >> 8 & 255); }
int blue_of(ColorValue c) { return static_cast<int>(c & 255); }

// Each test runs on stage 3 unless it sets current_stage itself. The stage-dependent tests
// (pillars, scenery, scenery columns) set it in every case, because a case leaves its stage behind
// for the next.
class BackdropTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        stage_map.current_stage = 3;
    }

    // Repeated set-ups draw new random numbers each time.
    static void set_up_at(int hour, int minute) {
        clocks.clock_hour = hour;
        clocks.clock_minute = minute;
        set_up_backdrop();
    }

    // Clouds in play at one place, free to touch; the cloud clock kept away from its moves.
    static void crowd_clouds(int n) {
        // Clouds at x 200, 201, 202… and y 50 overlap their neighbours. Period 60 with the tick at
        // 10 keeps the clock about fifty frames from its next move, so every test here ends first.
        // A touch state of 0 marks a cloud as free to be counted.
        backdrop.cloud_count = n;
        backdrop.cloud_period = 60;
        backdrop.cloud_tick = 10;
        for (int i = 0; i < n; i++) {
            backdrop.cloud_x[i] = 200 + i;
            backdrop.cloud_y[i] = 50;
            backdrop.cloud_touch_state[i] = 0;
        }
    }

    // Number of draws of that handle at that y (any y when y is -1000).
    static int draws_of(GraphicHandle h, int y = -1000) {
        // A y of -1000 acts as the "any y" sentinel. A real draw at that height would be
        // miscounted, but no test here draws near it.
        int n = 0;
        for (const KitDrawCall& d : KitTestDrawCalls())
            if (d.op == "DrawImage" && d.handle == h && (y == -1000 || d.y == y)) ++n;
        return n;
    }
};

// sky_row_of is zero-based, hence the +1. By the cases, 0:00 to 4:59 share row 1, then each hour
// gets a row up to 9:59 (row 6). After that two hours share a row up to 15:59. 16:00, 16:30, 17:00
// and 17:30 each begin a new row, and 19:00 to 23:59 all give row 15.
TEST(SkyRow, ChangesAtTheHourAndAtHalfPastFourAndFive) {
    struct Case {
        int hour, minute, row;  // row numbered from 1
    };
    const Case cases[] = {{0, 0, 1},    {4, 59, 1},   {5, 0, 2},    {6, 0, 3},    {9, 59, 6},   {10, 0, 7},
                          {11, 59, 7},  {12, 0, 8},   {13, 59, 8},  {14, 0, 9},   {15, 59, 9},  {16, 0, 10},
                          {16, 29, 10}, {16, 30, 11}, {17, 0, 12},  {17, 29, 12}, {17, 30, 13}, {17, 59, 13},
                          {18, 0, 14},  {18, 59, 14}, {19, 0, 15},  {23, 59, 15}};
    for (const Case& c : cases) EXPECT_EQ(sky_row_of(c.hour, c.minute) + 1, c.row) << c.hour << ":" << c.minute;
}

TEST_F(BackdropTest, SkyColourAndVeilsFollowTheTableWithTheirRandomParts) {
    struct Case {
        int hour, minute, red, green_lo, green_hi, blue, alpha_lo, alpha_hi;
    };
    // Each case gives the exact red and blue, the 10-wide green band and the 15-wide alpha band of
    // its row. At 2:00, for example, green must lie in 22..32 and the veil's alpha in 70..85.
    const Case cases[] = {{12, 0, 120, 170, 180, 250, 0, 15},  {2, 0, 20, 22, 32, 25, 70, 85},
                          {10, 30, 140, 180, 180, 250, 10, 25}, {16, 45, 190, 170, 180, 170, 30, 45},
                          {18, 0, 60, 70, 80, 80, 50, 65}};
    for (const Case& c : cases) {
        int lowest_alpha = 999, highest_alpha = -1;
        // Sixty set-ups per time let the random green and alpha show their spread. The last check
        // fails if every alpha came out the same, which catches a veil with no random part.
        for (int n = 0; n < 60; n++) {
            set_up_at(c.hour, c.minute);
            EXPECT_EQ(red_of(sky_colour), c.red);
            EXPECT_GE(green_of(sky_colour), c.green_lo);
            EXPECT_LE(green_of(sky_colour), c.green_hi);
            EXPECT_EQ(blue_of(sky_colour), c.blue);
            lowest_alpha = std::min(lowest_alpha, backdrop.sky_overlay_alpha);
            highest_alpha = std::max(highest_alpha, backdrop.sky_overlay_alpha);
        }
        EXPECT_GE(lowest_alpha, c.alpha_lo) << c.hour;
        EXPECT_LE(highest_alpha, c.alpha_hi) << c.hour;
        EXPECT_GT(highest_alpha, lowest_alpha) << c.hour << ": the random part of the veil is missing";
    }
}

TEST_F(BackdropTest, StarsFromSixInTheEveningAndShowersOnlyFromSeven) {
    struct Case {
        int hour;
        bool stars;
        bool showers;
    };
    // Stars appear at 18:00 and through the night to 5:00. Showers appear only at 22:00 and 4:00
    // of these cases, that is from 19:00 up to 4:59.
    const Case cases[] = {{12, false, false}, {18, true, false}, {5, true, false}, {22, true, true}, {4, true, true}};
    for (const Case& c : cases) {
        int showers = 0, rolled = 0;
        for (int n = 0; n < 64; n++) {
            // The backdrop is cleared before each set-up because a daytime set-up leaves the last
            // night's stars in place. Without the reset, stars rolled at an earlier hour would
            // make `rolled` non-zero at 12:00.
            backdrop = Backdrop{};
            set_up_at(c.hour, 0);
            showers += backdrop.night_event == NIGHT_SHOOTING_STARS;
            bool any = false;
            for (int i = 0; i < STAR_COUNT; i++) any = any || backdrop.star_x[i] != 0 || backdrop.star_y[i] != 0;
            rolled += any;
        }
        EXPECT_EQ(rolled > 0, c.stars) << c.hour;
        EXPECT_EQ(showers > 0, c.showers) << c.hour;
        if (c.showers) {
            // About one battle in eight gives roughly 8 showers in 64. The bound of 32 only rules
            // out a shower on most nights.
            EXPECT_LT(showers, 32) << "about one battle in eight";
        }
    }
}

// What the set-up draws, each in its range: the night's shooting stars (19:00-4:59 only), the
// middle column, the sky's green and veil, the stars and shooting stars, pillars and scenery. The
// clouds are the next test's.
TEST_F(BackdropTest, TheSetUpDrawsEachValueInItsRange) {
    // Both bounds are inclusive, so in(v, 0, 2) accepts 0, 1 and 2.
    auto in = [](int v, int lo, int hi) { return lo <= v && v <= hi; };
    for (int hour : {22, 18, 12}) {
        int shooting_nights = 0;
        // Restarting the kit with seeds 1..40 gives 40 reproducible set-ups per hour. SCOPED_TRACE
        // names the hour and seed of any failure.
        for (uint32_t seed = 1; seed <= 40; seed++) {
            SCOPED_TRACE("hour " + std::to_string(hour) + " seed " + std::to_string(seed));
            ASSERT_EQ(KitTestStart(seed), 0);
            backdrop = Backdrop{};
            set_up_at(hour, 0);
            const Backdrop& got = backdrop;
            if (got.night_event == NIGHT_SHOOTING_STARS) {
                ++shooting_nights;
            } else {
                EXPECT_EQ(got.night_event, NIGHT_NONE);
            }
            EXPECT_PRED3(in, got.backdrop_row_x, -200, 480);
            // The sky's green must equal the row's green plus 0..10, and the veil's alpha the
            // row's base_alpha plus 0..15. Red and blue are taken from the row unchanged.
            const SkyRow& row = sky_colour_table[sky_row_of(hour, 0)];
            EXPECT_PRED3(in, got.sky_overlay_alpha, row.base_alpha, row.base_alpha + 15);
            bool sky_in_range = false;
            for (int p = 0; p <= 10; ++p) {
                if (sky_colour == MakeColor(row.red, row.green + p, row.blue)) sky_in_range = true;
            }
            EXPECT_TRUE(sky_in_range) << "the sky's green is its row's plus 0..10";
            // At 12:00 the star fields are not rolled; they keep whatever the cleared backdrop
            // holds, so their ranges are checked only at 22:00 and 18:00.
            if (hour != 12) {
                for (int i = 0; i < STAR_COUNT; i++) {
                    EXPECT_PRED3(in, got.star_x[i], 0, 620);
                    EXPECT_PRED3(in, got.star_y[i], -20, 105);
                    EXPECT_PRED3(in, got.star_phase[i], 0, 2);
                    EXPECT_PRED3(in, got.star_colour[i], 0, 2);
                }
                for (int i = 0; i < SHOOTING_STAR_COUNT; i++) {
                    EXPECT_PRED3(in, got.shooting_star_x[i], 0, 620);
                    EXPECT_PRED3(in, got.shooting_star_y[i], -400, 0);
                    EXPECT_PRED3(in, got.shooting_star_speed[i], 0, 5);
                }
            }
            for (int i = 0; i < PILLAR_COUNT; i++) {
                // Pillar i starts within 10 of 40·i−170: pillar 0 in −170..−160, pillar 5 in
                // 30..40.
                EXPECT_PRED3(in, got.pillar_x[i], 40 * i - 170, 40 * i - 160);
                EXPECT_PRED3(in, got.pillar_y[i], 0, 120);
                EXPECT_PRED3(in, got.pillar_kind[i], 0, 2);
                EXPECT_PRED3(in, got.pillar_bob_dir[i], 0, 1);
                EXPECT_PRED3(in, got.pillar_drift_dir[i], 0, 1);
            }
            for (int i = 0; i < SCENERY_COUNT; i++) {
                EXPECT_PRED3(in, got.scenery_kind[i], 0, 3);
                EXPECT_PRED3(in, got.scenery_column[i], 0, 10);
            }
        }
        // one night in eight, and never by day or at 18:00
        if (hour == 22) {
            EXPECT_GT(shooting_nights, 0);
            EXPECT_LT(shooting_nights, 40);
        } else {
            EXPECT_EQ(shooting_nights, 0) << hour;
        }
    }
}

TEST_F(BackdropTest, ADaytimeBattleKeepsTheStarsOfTheLastNight) {
    // The night set-up rolls the stars; the 13:00 set-up that follows must leave every star's
    // position and colour, and every shooting star's height, exactly as the night left them.
    set_up_at(23, 0);
    const Backdrop night = backdrop;
    set_up_at(13, 0);
    for (int i = 0; i < STAR_COUNT; i++) {
        EXPECT_EQ(backdrop.star_x[i], night.star_x[i]);
        EXPECT_EQ(backdrop.star_y[i], night.star_y[i]);
        EXPECT_EQ(backdrop.star_colour[i], night.star_colour[i]);
    }
    for (int i = 0; i < SHOOTING_STAR_COUNT; i++) EXPECT_EQ(backdrop.shooting_star_y[i], night.shooting_star_y[i]);
}

TEST_F(BackdropTest, ASetUpStartsClearWithOneToFiveCloudsAndParksTheRest) {
    // Each pass first plants snow and a snowflake in particle slot 3. This checks that the set-up
    // clears both, parking the particle at y 600, whatever the last battle left.
    for (int n = 0; n < 20; n++) {
        backdrop.weather = WEATHER_SNOW;
        backdrop.precip_kind[3] = 2;
        set_up_at(9, 0);
        EXPECT_EQ(backdrop.weather, WEATHER_CLEAR);
        EXPECT_EQ(backdrop.precip_kind[3], 0);
        EXPECT_EQ(backdrop.precip_y[3], 600);
        EXPECT_GE(backdrop.cloud_count, 1);
        EXPECT_LE(backdrop.cloud_count, 5);
        EXPECT_EQ(backdrop.cloud_period, 60);
        // Parked clouds are checked on one coordinate by parity: even entries must sit at x −100,
        // odd ones at y −60.
        for (int i = backdrop.cloud_count; i < CLOUD_ENTRIES; i++) {
            if (i % 2 == 0) {
                EXPECT_EQ(backdrop.cloud_x[i], -100) << i;
            } else {
                EXPECT_EQ(backdrop.cloud_y[i], -60) << i;
            }
        }
        // Every splash, including those of clouds in play, starts at x 800.
        for (int i = 0; i < CLOUD_ENTRIES; i++) EXPECT_EQ(backdrop.splash_x[i], 800);
        for (int i = 0; i < PILLAR_COUNT; i++) {
            EXPECT_GE(backdrop.pillar_x[i], 40 * i - 170);
            EXPECT_LE(backdrop.pillar_x[i], 40 * i - 160);
        }
        EXPECT_GE(backdrop.backdrop_row_x, -200);
        EXPECT_LE(backdrop.backdrop_row_x, 480);
    }
}

// Each star's tile by weather, colour set and the phase it is drawn with (the twinkle may move a
// few phases on first; the phase left after the frame is the one drawn).
TEST_F(BackdropTest, StarsByWeatherColourAndPhase) {
    // Each suuji tile gets its own handle here, so a draw call can be traced back to its tile
    // index k.
    make_stand_in_sheet(suuji_tiles, suuji_tile_count, 20);
    const int weathers[] = {WEATHER_CLEAR, WEATHER_DARK, WEATHER_RAIN, WEATHER_SNOW};
    for (int w : weathers) {
        backdrop.weather = w;
        backdrop.cloud_count = 0;
        for (int i = 0; i < STAR_COUNT; i++) {
            // Star i sits alone at x 5·i+1, y 40, so each draw belongs to exactly one star. Phases
            // i%5 and colours i/5%3 cover every pairing; star 7, for example, has phase 2 and
            // colour 1.
            backdrop.star_x[i] = 5 * i + 1;
            backdrop.star_y[i] = 40;
            backdrop.star_phase[i] = i % 5;
            backdrop.star_colour[i] = i / 5 % 3;
        }
        KitTestClearDrawCalls();
        draw_backdrop();
        for (int i = 0; i < STAR_COUNT; i++) {
            // The phase is read after the frame because the twinkle may have moved it; the drawn
            // tile follows the phase left behind.
            const int phase = backdrop.star_phase[i], colour = backdrop.star_colour[i];
            int tile = -1;
            // Expected tiles: dark weather draws 74+phase for any colour. Clear weather draws
            // 33+phase for colour 0 and 70+phase for colour 1, only up to phase 3. Every other
            // star, and every star in rain or snow, draws nothing.
            if (w == WEATHER_DARK) tile = 74 + phase;
            if (w == WEATHER_CLEAR && phase <= 3 && colour == 0) tile = 33 + phase;
            if (w == WEATHER_CLEAR && phase <= 3 && colour == 1) tile = 70 + phase;
            std::vector<int> drawn;
            for (const KitDrawCall& d : KitTestDrawCalls())
                if (d.op == "DrawImage" && d.x == 5 * i + 1 && d.y == 40)
                    for (int k = 0; k < suuji_tile_count; k++)
                        if (d.handle == suuji_tiles[k]) drawn.push_back(k);
            EXPECT_EQ(drawn, tile < 0 ? std::vector<int>{} : std::vector<int>{tile})
                << "weather " << w << " star " << i << " colour " << colour << " phase " << phase;
        }
    }
}

// A shower in clear weather: each shooting star is drawn, then moves and wraps; none in rain.
TEST_F(BackdropTest, ShootingStarsFallAndWrap) {
    make_stand_in_sheet(suuji_tiles, suuji_tile_count, 20);
    backdrop.night_event = NIGHT_SHOOTING_STARS;
    // Shooting stars not set below are parked at y −300, so the three set here are the ones whose
    // moves are checked.
    for (int i = 0; i < STAR_COUNT; i++) backdrop.star_colour[i] = 2;  // the plain stars draw nothing
    for (int i = 0; i < SHOOTING_STAR_COUNT; i++) {
        backdrop.shooting_star_x[i] = 200;
        backdrop.shooting_star_y[i] = -300;
    }
    backdrop.shooting_star_x[0] = 100;
    // Each shooting star is drawn with tile 34 where it stood, then moves 4 down and 4+speed
    // right. Star 0 goes from x 100 to 106; its y of 302 is past 300, so it restarts at −50. Star
    // 1 goes from x 639 past the edge to −50, and from y 10 to 14.
    backdrop.shooting_star_y[0] = 298;
    backdrop.shooting_star_speed[0] = 2;
    backdrop.shooting_star_x[1] = 639;
    backdrop.shooting_star_y[1] = 10;
    backdrop.shooting_star_speed[1] = 5;
    backdrop.shooting_star_x[2] = 300;
    backdrop.shooting_star_y[2] = 296;  // reaches 300: not yet past it
    backdrop.shooting_star_speed[2] = 0;
    clocks.blink_phase = 10;
    KitTestClearDrawCalls();
    // With blink_phase at 10 the shooting stars use tile 34 and tile 33 is never drawn.
    draw_backdrop();
    EXPECT_EQ(draws_of(suuji_tiles[34], 298), 1);
    EXPECT_EQ(draws_of(suuji_tiles[34], 10), 1);
    EXPECT_EQ(draws_of(suuji_tiles[33]), 0);
    EXPECT_EQ(backdrop.shooting_star_x[0], 106);
    EXPECT_EQ(backdrop.shooting_star_y[0], -50);
    EXPECT_EQ(backdrop.shooting_star_x[1], -50);
    EXPECT_EQ(backdrop.shooting_star_y[1], 14);
    EXPECT_EQ(backdrop.shooting_star_x[2], 304);
    EXPECT_EQ(backdrop.shooting_star_y[2], 300);
    // In rain the shooting stars neither draw nor move, so star 0 keeps x 106 and y −50 from the
    // clear frame.
    backdrop.weather = WEATHER_RAIN;
    draw_backdrop();
    EXPECT_EQ(backdrop.shooting_star_x[0], 106);
    EXPECT_EQ(backdrop.shooting_star_y[0], -50);
}

// Collisions counted in one frame set the weather of the next.
TEST_F(BackdropTest, SixCollisionsInOneFrameBringRainTheFrameAfter) {
    // Six mutually overlapping clouds each count once, bringing the count to six. Each touched
    // cloud goes to touch state 2 and gets a splash at its own x−10 and y 50−8. The weather is not
    // changed until the next frame reads the count.
    crowd_clouds(6);
    draw_backdrop();
    EXPECT_EQ(backdrop.weather, WEATHER_CLEAR);
    EXPECT_EQ(backdrop.cloud_touch_count, 6);  // each cloud once, however many it touches
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(backdrop.cloud_touch_state[i], 2);
        EXPECT_EQ(backdrop.splash_x[i], backdrop.cloud_x[i] - 10);
        EXPECT_EQ(backdrop.splash_y[i], 50 - 8);
    }
    // On the second frame clear weather with a count of six turns to rain. The count is then
    // reset, and the clouds still in state 2 add nothing.
    draw_backdrop();
    EXPECT_EQ(backdrop.weather, WEATHER_RAIN);
    EXPECT_EQ(backdrop.cloud_touch_count, 0);  // the touched clouds are still cooling
}

TEST_F(BackdropTest, FiveCloudsNeverMakeRain) {
    // Five clouds count at most five in a frame and then cool for a frame. Over six frames the
    // count alternates between 5 and 0, so six is never reached.
    crowd_clouds(5);
    for (int f = 0; f < 6; f++) draw_backdrop();
    EXPECT_EQ(backdrop.weather, WEATHER_CLEAR);
    EXPECT_LT(backdrop.cloud_touch_count, 6);
}

TEST_F(BackdropTest, ACloudTouchesAgainOnlyAfterTwoFrames) {
    // Touch pattern per frame: counted, cooling, counted again. A touched cloud therefore takes
    // part at most every other frame.
    crowd_clouds(2);
    draw_backdrop();
    EXPECT_EQ(backdrop.cloud_touch_count, 2);
    draw_backdrop();  // both cooling: the count was reset and nothing new is counted
    EXPECT_EQ(backdrop.cloud_touch_count, 0);
    draw_backdrop();  // free again
    EXPECT_EQ(backdrop.cloud_touch_count, 2);
}

TEST_F(BackdropTest, IceAttacksTurnRainToSnow) {
    struct Case {
        const char* name;
        int weather, ice_uses, touches;
        int after;
    };
    // Rain turns to snow once ice_uses is at least 7; six is not enough. Clear weather ignores
    // ice. A clear frame whose count starts rain and has seven ice uses ends that same frame as
    // snow. Snow and dark weather keep their state.
    const Case cases[] = {
        {"RainSixIce", WEATHER_RAIN, 6, 0, WEATHER_RAIN},
        {"RainSevenIce", WEATHER_RAIN, 7, 0, WEATHER_SNOW},
        {"ClearSevenIce", WEATHER_CLEAR, 9, 0, WEATHER_CLEAR},
        {"RainStartsAfterSevenIce", WEATHER_CLEAR, 7, 6, WEATHER_SNOW},  // in the very frame it starts
        {"SnowStaysSnow", WEATHER_SNOW, 0, 6, WEATHER_SNOW},
        {"DarkStaysDark", WEATHER_DARK, 9, 6, WEATHER_DARK},
    };
    for (const Case& c : cases) {
        // One cloud in play, so the touch counts set by each case are not added to by new touches.
        backdrop.weather = c.weather;
        backdrop.cloud_count = 1;
        backdrop.cloud_touch_count = c.touches;
        action.ice_uses = c.ice_uses;
        draw_backdrop();
        EXPECT_EQ(backdrop.weather, c.after) << c.name;
    }
}

TEST_F(BackdropTest, TheCountKeepsGrowingOnceItPassesSixOutsideClearWeather) {
    // In rain the count of 6 is not reset, so three more touches take it to 9.
    backdrop.weather = WEATHER_RAIN;
    backdrop.cloud_touch_count = 6;
    crowd_clouds(3);
    draw_backdrop();
    EXPECT_EQ(backdrop.cloud_touch_count, 9);
    // The next battle begins clear and turns to rain in its first frame.
    set_up_at(12, 0);
    EXPECT_EQ(backdrop.cloud_touch_count, 9);
    draw_backdrop();
    EXPECT_EQ(backdrop.weather, WEATHER_RAIN);
}

TEST_F(BackdropTest, AShowerKeepsASingleCloud) {
    // A shower in clear weather cuts the clouds in play to one, so nothing is left to touch and
    // the count stays 0. Once the weather is rain, all six clouds are kept.
    backdrop.night_event = NIGHT_SHOOTING_STARS;
    crowd_clouds(6);
    draw_backdrop();
    EXPECT_EQ(backdrop.cloud_count, 1);
    EXPECT_EQ(backdrop.cloud_touch_count, 0);
    backdrop.weather = WEATHER_RAIN;
    backdrop.cloud_count = 6;
    draw_backdrop();
    EXPECT_EQ(backdrop.cloud_count, 6);  // the shower is only in clear weather
}

TEST_F(BackdropTest, AWholeFieldSkillDarkensTheSkyButKeepsRainAndSnow) {
    const int weathers[] = {WEATHER_CLEAR, WEATHER_RAIN, WEATHER_SNOW};
    const int after[] = {WEATHER_DARK, WEATHER_RAIN, WEATHER_SNOW};
    // darken_sky always sets the sky to (20, 20, 20) and the veil's alpha to 30. It changes only
    // clear weather to dark; rain and snow stay as they are.
    for (int k = 0; k < 3; k++) {
        backdrop.weather = weathers[k];
        sky_colour = MakeColor(200, 210, 250);
        backdrop.sky_overlay_alpha = 7;
        darken_sky();
        EXPECT_EQ(backdrop.weather, after[k]);
        EXPECT_EQ(sky_colour, MakeColor(20, 20, 20));
        EXPECT_EQ(backdrop.sky_overlay_alpha, 30);
    }
}

// The cloud clock: never quicker than every fifth frame; moves at tick 0, new cloud shapes at
// tick 1, new splash shapes at tick 4, only for the clouds in play.
TEST_F(BackdropTest, TheCloudClockMovesAndReshapesTheCloudsInPlay) {
    backdrop.cloud_count = 2;
    // A period of 1 is raised to 4, so the clock runs ticks 0..4 and moves the clouds every fifth
    // frame at most. The tick of 4 here wraps to 0 on this frame, so the move happens now.
    backdrop.cloud_period = 1;  // wind hits took it below 5
    backdrop.cloud_tick = 4;
    backdrop.cloud_x[0] = 50;
    backdrop.cloud_y[0] = 150;
    // Cloud 0 moves 0..2 right and 0 or 1 up. Cloud 1 passes 700 and restarts at x −100; its y of
    // 9 becomes 8 or 10, and anything below 10 gains 2, so either way it ends at 10. Cloud 2 is
    // parked beyond cloud_count and must not move.
    backdrop.cloud_x[1] = 700;  // index 1 moves at least 1: past 700, back to the left
    backdrop.cloud_y[1] = 9;
    backdrop.cloud_x[2] = 300;
    backdrop.cloud_y[2] = -60;
    for (int i = 0; i < CLOUD_ENTRIES; i++) backdrop.cloud_shape[i] = backdrop.splash_shape[i] = 5;
    draw_backdrop();
    EXPECT_EQ(backdrop.cloud_period, 4);
    EXPECT_EQ(backdrop.cloud_tick, 0);
    EXPECT_GE(backdrop.cloud_x[0], 50);
    EXPECT_LE(backdrop.cloud_x[0], 52);
    EXPECT_TRUE(backdrop.cloud_y[0] == 149 || backdrop.cloud_y[0] == 150) << backdrop.cloud_y[0];
    EXPECT_EQ(backdrop.cloud_x[1], -100);
    EXPECT_EQ(backdrop.cloud_y[1], 10);  // 8 or 10; below 10 gains 2
    EXPECT_EQ(backdrop.cloud_x[2], 300);
    EXPECT_EQ(backdrop.cloud_y[2], -60);
    EXPECT_EQ(backdrop.cloud_shape[0], 5);
    draw_backdrop();  // tick 1
    for (int i = 0; i < 2; i++) {
        // At tick 1 the clouds in play take a new shape, a multiple of 10 no higher than 30. Their
        // splash shapes, and the parked cloud's shape, keep the planted 5.
        EXPECT_EQ(backdrop.cloud_shape[i] % 10, 0);
        EXPECT_LE(backdrop.cloud_shape[i], 30);
        EXPECT_EQ(backdrop.splash_shape[i], 5);
    }
    EXPECT_EQ(backdrop.cloud_shape[2], 5);
    draw_backdrop();
    draw_backdrop();  // tick 3
    for (int i = 0; i < 2; i++) EXPECT_EQ(backdrop.splash_shape[i], 5);
    draw_backdrop();  // tick 4
    // At tick 4 only the splash shapes are redrawn, and again only for the two clouds in play.
    EXPECT_EQ(backdrop.cloud_tick, 4);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(backdrop.splash_shape[i] % 10, 0);
        EXPECT_LE(backdrop.splash_shape[i], 30);
    }
    EXPECT_EQ(backdrop.splash_shape[2], 5);
    draw_backdrop();  // tick 0 again after period + 1 frames
    EXPECT_EQ(backdrop.cloud_tick, 0);
}

TEST_F(BackdropTest, CloudCountIsCappedAtNineteenWhenDrawn) {
    // Every fifth frame the count is pushed back to 20 while rain runs. After each draw it must be
    // 19 or fewer, so the cap holds however often the count is raised.
    backdrop.cloud_count = 20;  // a hit may raise it to 20 for a frame
    backdrop.weather = WEATHER_RAIN;
    for (int f = 0; f < 50; f++) {
        if (f % 5 == 0) backdrop.cloud_count = 20;
        draw_backdrop();
        EXPECT_LE(backdrop.cloud_count, 19);
    }
}

// New particles start under a cloud (the draw may take the first parked entry too) and fall in the
// same frame: a raindrop 4 down and maybe 1 left, a snowflake 2 down and then its sway.
TEST_F(BackdropTest, RainAndSnowStartUnderTheClouds) {
    struct Case {
        int weather, kind, min_started;
    };
    // Over 40 frames, rain must start at least 30 particles and snow at least 10 under the clouds.
    for (const Case& c : {Case{WEATHER_RAIN, 1, 30}, Case{WEATHER_SNOW, 2, 10}}) {
        backdrop.weather = c.weather;
        for (int i = 0; i < PARTICLE_COUNT; i++) backdrop.precip_kind[i] = 0;
        backdrop.cloud_count = 1;
        backdrop.cloud_tick = 10;
        backdrop.cloud_period = 60;
        // Cloud 1 lies beyond cloud_count, yet a particle under it at x 400 is accepted, since the
        // draw may also use the first parked entry.
        for (int i = 0; i < 2; i++) {  // cloud 0 in play, cloud 1 parked
            backdrop.cloud_x[i] = 100 + 300 * i;
            backdrop.cloud_y[i] = 50;
        }
        int started = 0;
        for (int f = 0; f < 40; f++) {
            // All slots are freed before each frame, so every particle found afterwards was
            // started in that frame.
            for (int i = 0; i < PARTICLE_COUNT; i++) backdrop.precip_kind[i] = 0;
            draw_backdrop();
            for (int i = 0; i < PARTICLE_COUNT; i++) {
                if (backdrop.precip_kind[i] == 0) continue;
                started++;
                EXPECT_EQ(backdrop.precip_kind[i], c.kind);
                const int x = backdrop.precip_x[i], y = backdrop.precip_y[i];
                // A start x from cloud_x+5 to cloud_x+75 is widened by the same-frame move. For
                // cloud 0 the accepted range is 101..177.
                const bool under_0 = x >= 100 + 5 - 4 && x <= 100 + 75 + 2;
                const bool under_1 = x >= 400 + 5 - 4 && x <= 400 + 75 + 2;
                EXPECT_TRUE(under_0 || under_1) << "x " << x;
                if (c.kind == 1) {
                    // Particles start at cloud_y+40 = 90. A raindrop then falls 4, to exactly 94.
                    // A snowflake falls 2 and may sway up by as much as 3, ending in 89..92.
                    EXPECT_EQ(y, 50 + 40 + 4);
                } else {
                    EXPECT_GE(y, 50 + 40 + 2 - 3);
                    EXPECT_LE(y, 50 + 40 + 2);
                }
            }
        }
        EXPECT_GE(started, c.min_started) << c.weather;
    }
}

TEST_F(BackdropTest, ParticlesFallAndAreDrawnOnceMoreWhereTheyLand) {
    make_stand_in_sheet(haikei_tiles, haikei_tile_count, 64);
    backdrop.weather = WEATHER_SNOW;  // few new particles, so the ones placed here are the only ones
    // With every slot taken no particle can start, and slots 2 and up sit far above the screen, so
    // only slots 0 and 1 move or draw.
    for (int i = 0; i < PARTICLE_COUNT; i++) backdrop.precip_kind[i] = 1;  // no free slot: none start
    for (int i = 2; i < PARTICLE_COUNT; i++) backdrop.precip_y[i] = -1000;
    backdrop.precip_x[0] = 300;
    // A raindrop falls 4 per frame and is drawn with haikei tile 4 at its new y: 208 on the first
    // frame. On the second it reaches 212, lands (kind 0) and is drawn there one last time.
    backdrop.precip_y[0] = 204;  // a raindrop: 208, then 212 (lands)
    backdrop.precip_kind[1] = 2;
    backdrop.precip_x[1] = 100;
    backdrop.precip_y[1] = 50;
    KitTestClearDrawCalls();
    draw_backdrop();
    EXPECT_EQ(backdrop.precip_kind[0], 1);
    EXPECT_EQ(backdrop.precip_y[0], 208);
    EXPECT_EQ(draws_of(haikei_tiles[4], 208), 1);
    EXPECT_EQ(backdrop.precip_kind[1], 2);
    // The snowflake's fall of 2 and its sway leave it anywhere in 49..52.
    EXPECT_GE(backdrop.precip_y[1], 49);
    EXPECT_LE(backdrop.precip_y[1], 52);
    KitTestClearDrawCalls();
    draw_backdrop();
    EXPECT_EQ(backdrop.precip_kind[0], 0);
    EXPECT_EQ(draws_of(haikei_tiles[4], 212), 1);
}

// Which pillar and ground tiles each weather and stage draws.
TEST_F(BackdropTest, PillarsAndGroundByWeatherAndStage) {
    make_stand_in_sheet(haikei_tiles, haikei_tile_count, 64);
    struct Case {
        const char* name;
        int stage, weather;
        int column_tile;  // -1: none
        int single_tile;
        int ground;
    };
    // Clear and rain use column tile 51 on stages 3 and 8, none on 9 and 10, and 53 on 11. Snow
    // uses 57, 67 and ground 6, and dark uses 48, 49 and ground 8, whatever the stage.
    const Case cases[] = {
        {"ClearStage3", 3, WEATHER_CLEAR, 51, 52, 0}, {"RainStage8", 8, WEATHER_RAIN, 51, 52, 0},
        {"ClearStage9", 9, WEATHER_CLEAR, -1, 52, 0}, {"RainStage10", 10, WEATHER_RAIN, -1, 52, 0},
        {"ClearStage11", 11, WEATHER_CLEAR, 53, 52, 0}, {"SnowStage9", 9, WEATHER_SNOW, 57, 67, 6},
        {"DarkStage17", 17, WEATHER_DARK, 48, 49, 8},
    };
    for (const Case& c : cases) {
        stage_map.current_stage = c.stage;
        backdrop.weather = c.weather;
        backdrop.cloud_count = 0;
        for (int i = 0; i < PILLAR_COUNT; i++) {
            // Pillars 0..2 are kind 1 and draw the column tile. Pillars 3 and 4 are kind 2 and
            // draw the single tile at y 160, which gives the expected count of 2. The rest are
            // kind 0.
            backdrop.pillar_kind[i] = i < 3 ? 1 : i < 5 ? 2 : 0;
            backdrop.pillar_frame[i] = 0;
            backdrop.pillar_y[i] = 100;
        }
        KitTestClearDrawCalls();
        draw_backdrop();
        // The twinkle may have moved one pillar's frame on: count all three frames of the dark tile.
        int columns = 0;
        // In dark weather the column tile has three frames, at +0, +10 and +20, and the draws of
        // all three are summed. Other weathers count only the base tile once.
        for (int f = 0; f <= 20; f += 10) {
            if (c.column_tile < 0) break;
            columns += draws_of(haikei_tiles[c.column_tile + (c.weather == WEATHER_DARK ? f : 0)]);
            if (c.weather != WEATHER_DARK) break;
        }
        EXPECT_EQ(columns, c.column_tile < 0 ? 0 : 15) << c.name;
        if (c.column_tile < 0) {
            EXPECT_EQ(draws_of(haikei_tiles[51]) + draws_of(haikei_tiles[53]), 0) << c.name;
        }
        EXPECT_EQ(draws_of(haikei_tiles[c.single_tile], 160), 2) << c.name;
        // The ground tile must appear 10 times at y 167 and tile 24 10 times at y 423, for every
        // case.
        EXPECT_EQ(draws_of(haikei_tiles[c.ground], 167), 10) << c.name;
        EXPECT_EQ(draws_of(haikei_tiles[24], 423), 10) << c.name;
    }
}

// The scenery pieces by stage and weather, in drawing order: the small kind-3 piece (index 0) and
// kind-2 piece (index 1) at column 5 (x 200), the tall piece at column 7 (x 420).
TEST_F(BackdropTest, SceneryByStageAndWeather) {
    make_stand_in_sheet(haikei_tiles, haikei_tile_count, 64);
    make_stand_in_sheet(a2_tiles, a2_tile_count, 50);
    // The tiles drawn at one x are listed in draw order as "h<k>@<y>" for haikei and "a<k>@<y>"
    // for a2. For stage 6 in clear weather the small pieces read a70 at 170, a50 at 120, then a60
    // at 170.
    const auto drawn_at = [](int x) {
        std::string seen;
        for (const KitDrawCall& d : KitTestDrawCalls()) {
            if (d.op != "DrawImage" || d.x != x) continue;
            for (int k = 0; k < haikei_tile_count; k++)
                if (d.handle == haikei_tiles[k]) seen += "h" + std::to_string(k) + "@" + std::to_string(d.y) + " ";
            for (int k = 0; k < a2_tile_count; k++)
                if (d.handle == a2_tiles[k]) seen += "a" + std::to_string(k) + "@" + std::to_string(d.y) + " ";
        }
        return seen;
    };
    struct Case {
        int stage, weather, anim_phase4;
        const char* small;
        const char* tall;
    };
    const Case cases[] = {
        {3, WEATHER_CLEAR, 0, "h41@167 h40@167 ", "h50@108 h60@172 "},
        {1, WEATHER_RAIN, 0, "h41@167 h40@167 ", "h50@108 h60@172 "},
        {5, WEATHER_SNOW, 0, "h47@167 h46@167 ", "h56@108 h66@172 "},
        {4, WEATHER_DARK, 0, "h43@167 h42@167 ", ""},
        {6, WEATHER_CLEAR, 0, "a70@170 a50@120 a60@170 ", "h34@108 h44@172 "},
        {10, WEATHER_SNOW, 0, "a71@170 a51@120 a61@170 ", "h54@108 h64@172 "},
        {8, WEATHER_DARK, 0, "a72@170 a52@120 a62@170 ", "h55@108 h65@172 "},
        {11, WEATHER_CLEAR, 0, "a53@120 a63@170 h40@170 ", "a80@120 a90@170 "},
        {13, WEATHER_SNOW, 0, "a54@120 a64@170 h46@170 ", "a80@120 a90@170 "},
        {12, WEATHER_DARK, 0, "a55@120 a65@170 h42@170 ", "a81@120 a91@170 "},
        {14, WEATHER_RAIN, 0, "a73@170 a83@170 ", "a80@120 a90@170 "},
        {17, WEATHER_SNOW, 0, "a74@170 a74@170 ", "a80@120 a90@170 "},
        {15, WEATHER_DARK, 10, "a75@170 a75@170 ", "a82@120 a91@170 "},
    };
    for (const Case& c : cases) {
        stage_map.current_stage = c.stage;
        backdrop.weather = c.weather;
        clocks.anim_phase4 = c.anim_phase4;
        backdrop.cloud_count = 0;
        // A backdrop_row_x of 1000 keeps the middle columns away from x 200 and 420. The zeroed
        // pillars, the parked splashes and the particles far above do the same for their layers,
        // so only the three scenery pieces are matched.
        backdrop.backdrop_row_x = 1000;
        for (int i = 0; i < PILLAR_COUNT; i++) backdrop.pillar_kind[i] = 0;
        for (int i = 0; i < CLOUD_ENTRIES; i++) backdrop.splash_x[i] = 800;
        // Every particle slot taken, far above the screen: none starts or lands.
        for (int i = 0; i < PARTICLE_COUNT; i++) {
            backdrop.precip_kind[i] = 1;
            backdrop.precip_x[i] = 0;
            backdrop.precip_y[i] = -10000;
        }
        for (int i = 0; i < SCENERY_COUNT; i++) backdrop.scenery_kind[i] = 0;
        backdrop.scenery_kind[0] = 3;
        backdrop.scenery_column[0] = 5;
        backdrop.scenery_kind[1] = 2;
        backdrop.scenery_column[1] = 5;
        backdrop.scenery_kind[2] = 1;
        backdrop.scenery_column[2] = 7;
        KitTestClearDrawCalls();
        draw_backdrop();
        EXPECT_EQ(drawn_at(200), c.small) << "stage " << c.stage << " weather " << c.weather;
        EXPECT_EQ(drawn_at(420), c.tall) << "stage " << c.stage << " weather " << c.weather;
    }
}

// The scenery columns by stage, at the middle column and 280 to either side, and where they lie
// among the layers: S sky or veil, C columns, G ground, T top band, K portrait frames.
TEST_F(BackdropTest, SceneryColumnsByStageAndTheirLayer) {
    make_stand_in_sheet(haikei_tiles, haikei_tile_count, 64);
    const uint32_t px[4] = {1, 1, 1, 1};
    // A 2×2 karuta3 picture is made so the portrait frames issue draw calls that the layer trace
    // can see at x 5 and 505.
    karuta3_image = KitTestMakeImage(2, 2, px);
    struct Case {
        int stage;
        const char* columns;  // at x 333, 53 and 613
        const char* layers;
    };
    // Tall columns stack four tiles 64 apart, from 164 up to −28; short columns stack three, from
    // 164 to 36. Stages 1, 4, 7 and 11 draw them between ground and top band; stages 2, 5, 8 and
    // 12 draw them before the ground; stages 3 and 17 draw none.
    const char* tall = "h39@164 h29@100 h29@36 h19@-28 ";
    const char* short_ = "h39@164 h29@100 h19@36 ";
    const Case cases[] = {{1, tall, "SSSGCTSKK"},   {4, tall, "SSSGCTSKK"},   {7, tall, "SSSGCTSKK"},
                          {11, tall, "SSSGCTSKK"},  {2, short_, "SSCSGSKK"},  {5, short_, "SSCSGSKK"},
                          {8, short_, "SSCSGSKK"},  {12, short_, "SSCSGSKK"}, {3, "", "SSSGSKK"},
                          {17, "", "SSSGSKK"}};
    for (const Case& c : cases) {
        stage_map.current_stage = c.stage;
        backdrop.cloud_count = 0;
        backdrop.backdrop_row_x = 333;
        for (int i = 0; i < PILLAR_COUNT; i++) backdrop.pillar_kind[i] = 0;
        for (int i = 0; i < SCENERY_COUNT; i++) backdrop.scenery_kind[i] = 0;
        for (int i = 0; i < CLOUD_ENTRIES; i++) backdrop.splash_x[i] = 800;
        KitTestClearDrawCalls();
        draw_backdrop();
        std::string at[3], layers;
        const int xs[3] = {333, 53, 613};
        for (const KitDrawCall& d : KitTestDrawCalls()) {
            char layer = 0;
            if (d.op == "DrawRectangle") layer = 'S';
            if (d.op == "DrawImage" && d.handle == karuta3_image && d.y == 0 && (d.x == 5 || d.x == 505)) layer = 'K';
            if (d.op == "DrawImage" && d.handle == haikei_tiles[0] && d.y == 167) layer = 'G';
            if (d.op == "DrawImage" && d.handle == haikei_tiles[9] && d.y == 0) layer = 'T';
            for (int k = 0; k < 3; k++) {
                if (d.op != "DrawImage" || d.x != xs[k]) continue;
                for (int t : {19, 29, 39})
                    if (d.handle == haikei_tiles[t]) {
                        at[k] += "h" + std::to_string(t) + "@" + std::to_string(d.y) + " ";
                        layer = 'C';
                    }
            }
            // Repeats of one layer collapse into one letter, except S and K, which are written for
            // every draw. This is how "SSSG…" counts the sky's and veils' rectangles one by one.
            if (layer == 'S' || layer == 'K' || (layer && (layers.empty() || layers.back() != layer)))
                layers += layer;
        }
        for (int k = 0; k < 3; k++) EXPECT_EQ(at[k], c.columns) << "stage " << c.stage << " x " << xs[k];
        EXPECT_EQ(layers, c.layers) << "stage " << c.stage;
    }
}

TEST_F(BackdropTest, DarkSkyPillarsBobAndDriftFromTurnTen) {
    backdrop.weather = WEATHER_DARK;
    backdrop.cloud_count = 0;
    backdrop.pillar_kind[0] = 1;
    backdrop.pillar_x[0] = 100;
    backdrop.pillar_y[0] = 1;
    backdrop.pillar_bob_dir[0] = 0;
    backdrop.pillar_drift_dir[0] = 1;
    action.turn_count = 9;
    // Before turn 10 a dark-sky pillar only bobs. From y 1 moving up it reaches 0, and at that
    // point its bob direction turns to 1, downward, while x stays at 100.
    draw_backdrop();
    EXPECT_EQ(backdrop.pillar_y[0], 0);
    EXPECT_EQ(backdrop.pillar_bob_dir[0], 1);  // below 1: turns down
    EXPECT_EQ(backdrop.pillar_x[0], 100);
    action.turn_count = 10;
    draw_backdrop();
    // From turn 10 the pillar also drifts 2 a frame: x goes from 100 to 102. At x 601 the drift
    // turns back and the pillar ends at 599.
    EXPECT_EQ(backdrop.pillar_y[0], 2);
    EXPECT_EQ(backdrop.pillar_x[0], 102);
    backdrop.pillar_x[0] = 601;
    draw_backdrop();
    EXPECT_EQ(backdrop.pillar_drift_dir[0], 0);
    EXPECT_EQ(backdrop.pillar_x[0], 599);
    // In clear weather the pillars stand still.
    backdrop.weather = WEATHER_CLEAR;
    // In clear weather the x stays at 599, but by the expected values the bob goes on, taking y
    // from 2 to 4.
    draw_backdrop();
    EXPECT_EQ(backdrop.pillar_x[0], 599);
    EXPECT_EQ(backdrop.pillar_y[0], 4);
}

TEST_F(BackdropTest, TheSkyFillsTheScreenUnderVeilsAndLeavesTheBlendAtNone) {
    sky_colour = MakeColor(60, 80, 110);
    backdrop.sky_overlay_alpha = 0;
    backdrop.cloud_count = 0;
    // An additive blend is set before the draw. The one-pixel rectangle drawn after it comes out
    // at exactly (10, 10, 10), which holds only if draw_backdrop left the blend mode at none.
    SetBlendMode(BLEND_ADD, 200);
    draw_backdrop();
    // No pictures loaded: only the sky and its veils of the same colour.
    EXPECT_EQ(KitTestPixel(0, 0), MakeColor(60, 80, 110));
    EXPECT_EQ(KitTestPixel(639, 479), MakeColor(60, 80, 110));
    DrawRectangle(0, 0, 1, 1, MakeColor(10, 10, 10), 1);
    EXPECT_EQ(KitTestPixel(0, 0), MakeColor(10, 10, 10));
}

}  // namespace
