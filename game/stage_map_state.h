// The stage map's record. The frame head's click test reads the icon layout and writes clicked_icon.
#pragma once

enum StageIcon {
    ICON_NONE = 0,
    ICON_INERT = 18,  // starts nothing, never placed in the window
    ICON_BOX = 19,
};

constexpr int stage_icon_count = 20;

struct StageMap {
    // Top-left corner of icon i, laid out by every map frame; y -500 hides an icon. Until the first
    // layout every icon lies above the window.
    int stage_icon_x[stage_icon_count] = {};
    int stage_icon_y[stage_icon_count] = {-500, -500, -500, -500, -500, -500, -500, -500, -500, -500,
                                          -500, -500, -500, -500, -500, -500, -500, -500, -500, -500};
    int clicked_icon = ICON_NONE;  // the icon under the last new press on the map
    int current_stage = 0;  // the stage previewed, then fought: 1..17; 0 before any
};

extern StageMap stage_map;
