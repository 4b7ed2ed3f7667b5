// A new battle against the stage just clicked on the map: runs in the frame of the click and
// hands over to the stage intro.
#pragma once

// Counters, seals, backdrop, both decks, lives and AP for the stage in clicked_icon (1..17).
void set_up_battle();
