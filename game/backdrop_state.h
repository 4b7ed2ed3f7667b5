// The battle's landscape: sky, stars, clouds, weather, pillars and scenery of the current battle.
// Rolled by every battle set-up, animated by every battle frame; some tables carry over.
#pragma once

enum Weather {
    WEATHER_CLEAR = 0,
    WEATHER_RAIN = 1,
    WEATHER_SNOW = 2,
    WEATHER_DARK = 3,
};

enum NightEvent {
    NIGHT_NONE = 0,
    NIGHT_SHOOTING_STARS = 1,
};

constexpr int CLOUD_ENTRIES = 20;
constexpr int PILLAR_COUNT = 20;
constexpr int SCENERY_COUNT = 10;
constexpr int PARTICLE_COUNT = 100;
constexpr int STAR_COUNT = 100;
constexpr int SHOOTING_STAR_COUNT = 20;

// The sky colour itself is the shared sky_colour of assets.h.
struct Backdrop {
    int sky_overlay_alpha = 0;
    int night_event = NIGHT_NONE;
    int weather = WEATHER_CLEAR;
    int backdrop_row_x = 0;  // the middle scenery column; the others stand 280 to either side
    int cloud_count = 0;
    int cloud_period = 0;
    int cloud_tick = 0;         // not reset by a set-up
    int cloud_touch_count = 0;  // not reset by a set-up
    int cloud_x[CLOUD_ENTRIES] = {};
    int cloud_y[CLOUD_ENTRIES] = {};
    int cloud_shape[CLOUD_ENTRIES] = {};        // 0, 10, 20, 30
    int cloud_touch_state[CLOUD_ENTRIES] = {};  // 2 just touched, 1 cooling, 0 free
    int splash_x[CLOUD_ENTRIES] = {};
    int splash_y[CLOUD_ENTRIES] = {};
    int splash_shape[CLOUD_ENTRIES] = {};
    int pillar_x[PILLAR_COUNT] = {};
    int pillar_y[PILLAR_COUNT] = {};
    int pillar_kind[PILLAR_COUNT] = {};        // 0 none, 1 column of five tiles, 2 single tile
    int pillar_frame[PILLAR_COUNT] = {};       // 0, 10, 20
    int pillar_bob_dir[PILLAR_COUNT] = {};     // 0 up, 1 down
    int pillar_drift_dir[PILLAR_COUNT] = {};   // 0 left, 1 right
    int scenery_kind[SCENERY_COUNT] = {};      // 0 none, 1 tall, 2 and 3 small
    int scenery_column[SCENERY_COUNT] = {};    // 0..10
    int precip_kind[PARTICLE_COUNT] = {};      // 0 free, 1 raindrop, 2 snowflake
    int precip_x[PARTICLE_COUNT] = {};
    int precip_y[PARTICLE_COUNT] = {};
    int star_x[STAR_COUNT] = {};
    int star_y[STAR_COUNT] = {};
    int star_phase[STAR_COUNT] = {};   // 0..4
    int star_colour[STAR_COUNT] = {};  // 0..2
    int shooting_star_x[SHOOTING_STAR_COUNT] = {};
    int shooting_star_y[SHOOTING_STAR_COUNT] = {};
    int shooting_star_speed[SHOOTING_STAR_COUNT] = {};
};

extern Backdrop backdrop;
