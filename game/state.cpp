#include "state.h"

MainLoop main_loop;
FrameClocks clocks;

void reset_game_state() {
    main_loop = MainLoop{};
    clocks = FrameClocks{};
}
