// The stage map's record. The frame head's click test reads the icon layout and writes clicked_icon.
#pragma once

#include "opponents.h"

// Icon s is stage s's.
enum StageIcon {
    ICON_NONE = 0,  // also icon 0, which starts nothing
    ICON_STAGE_FIRST = 1,
    ICON_STAGE_LAST = STAGE_COUNT,
    ICON_INERT = ICON_STAGE_LAST + 1,  // starts nothing, never placed in the window
    ICON_BOX = ICON_INERT + 1,
};

constexpr int stage_icon_count = ICON_BOX + 1;
constexpr int stage_icon_hidden_y = -500;  // an icon's y while it lies above the window
constexpr int title_letter_count = 10;
constexpr int max_stage_progress = STAGE_COUNT + 1;  // every stage won

struct StageMap {
    // The highest stage that may be challenged: 1 until the save is read, 0 without a save file.
    int stage_progress = 1;
    // Top-left corner of icon i, laid out by every map frame; y -500 hides an icon. Until the first
    // layout every icon lies above the window.
    int stage_icon_x[stage_icon_count] = {};
    int stage_icon_y[stage_icon_count] = {};
    int clicked_icon = ICON_NONE;  // the icon under the last new press on the map
    int hovered_icon = ICON_NONE;  // the icon under the pointer in the last map frame
    int current_stage = 0;  // the stage previewed, then fought: 1..17; 0 before any
    int battle_stage = 0;   // the stage of the battle set up last
    // Look of title letter j: 0, 10 or -40, an offset to its tile. The reward lottery's lamps too.
    int letter_state[title_letter_count] = {};

    constexpr StageMap() {
        for (int& y : stage_icon_y) y = stage_icon_hidden_y;
    }
};

extern StageMap stage_map;
