/*
 * Advances the animation clocks shared by all scenes once per frame, then samples the local time
 * and the mouse for the next frame's input. blink_phase flips each time blink_counter wraps,
 * pulse_alpha climbs and falls in steps of 2, anim_phase4 cycles 0, 10, 20, 30, and spin_angle
 * turns by 8 degrees. anim_phase2 alternates between 0 and 10, and each fall to 0 steps the slow
 * clocks.
 */
#include "clocks.h"

#include "kit.h"
#include "state.h"

namespace {

// The slow clocks step every second frame, when anim_phase2 falls back to 0.
void step_slow_clocks() {
    // anim_phase3 cycles 0, 10, 20, so bob_offset is 2 on one slow step in three.
    clocks.anim_phase2_slow = clocks.anim_phase2_slow == 0 ? 10 : 0;
    clocks.anim_phase3 += 10;
    if (clocks.anim_phase3 > 20) clocks.anim_phase3 = 0;
    clocks.bob_offset = clocks.anim_phase3 == 20 ? 2 : 0;
}

}  // namespace

void step_frame_clocks() {
    if (clocks.blink_counter == 0) clocks.blink_phase = clocks.blink_phase == 0 ? 10 : 0;

    if (clocks.pulse_alpha > 110 && clocks.pulse_falling == 0) clocks.pulse_falling = 1;
    if (clocks.pulse_alpha < 50 && clocks.pulse_falling == 1) clocks.pulse_falling = 0;
    clocks.pulse_alpha += clocks.pulse_falling == 0 ? 2 : -2;

    clocks.anim_phase4 += 10;
    if (clocks.anim_phase4 > 30) clocks.anim_phase4 = 0;

    // A projectile may have reset anim_phase2 to 0 this frame; then the slow clocks wait.
    if (clocks.anim_phase2 == 10) {
        clocks.anim_phase2 = 0;
        step_slow_clocks();
    } else {
        clocks.anim_phase2 = 10;
    }

    clocks.spin_angle += 8;
    if (clocks.spin_angle > 359) clocks.spin_angle = 0;

    clocks.blink_counter += 1;
    // The counter runs from 0 to blink_period + 1, so the blink phase flips every blink_period + 2
    // frames.
    if (clocks.blink_counter > clocks.blink_period + 1) clocks.blink_counter = 0;
}

void sample_time_and_mouse() {
    GetLocalDateTime(&clocks.local_time);
    clocks.clock_hour = clocks.local_time.hour;
    clocks.clock_minute = clocks.local_time.minute;
    SetCursorVisible(1);
    GetMousePosition(&main_loop.mouse_x, &main_loop.mouse_y);
}

void advance_frame_clocks() {
    step_frame_clocks();
    sample_time_and_mouse();
}
