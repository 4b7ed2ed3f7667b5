/*
 * Holds the six battle records and answers lookups over them. slot_row and ap_row turn a row
 * number into the array behind it, so callers can walk the slot and AP tables by index. The side
 * helpers scan only the ten real slots.
 */
#include "battle_state.h"

Side player;
Side opponent;
BattleAction action;
DeckAnalysis analysis;
CommandList command_list;
BattleEffects effects;

namespace {
int zero_row[SLOT_ROW_LEN];  // handed out for rows nobody keeps; callers may scribble on it
constexpr int view_ap[AP_ROW_LEN] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
constexpr int no_ap[AP_ROW_LEN] = {};
}  // namespace

int* slot_row(int row) {
    switch (row) {
    case SLOT_ROW_PLAYER: return player.slots;
    case SLOT_ROW_OPPONENT: return opponent.slots;
    case SLOT_ROW_TARGET_VIEW: return command_list.target_view;
    case SLOT_ROW_SWAP_VIEW: return command_list.swap_view;
    case SLOT_ROW_SAVED_PLAYER: return player.saved_slots;
    default:
        // Cleared on every call, so whatever an earlier caller wrote there is gone; row 4 lands
        // here.
        for (int& v : zero_row) v = 0;
        return zero_row;
    }
}

const int* ap_row(int row) {
    switch (row) {
    case 0: return player.ap;
    case 1: return opponent.ap;
    case 2:
    // Both view rows share one constant row of 9s.
    case 3: return view_ap;
    default: return no_ap;
    }
}

int selected_slot_ap() {
    const int n = action.selected_slot;
    // Slot numbers are 1-based; e.g. selected_slot 3 reads player.ap[2].
    return n >= 1 && n <= SLOT_COUNT ? player.ap[n - 1] : 0;
}

bool side_holds(const Side& side, int skill) {
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (side.slots[i] == skill) return true;
    return false;
}

int side_count(const Side& side, int skill) {
    int n = 0;
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (side.slots[i] == skill) ++n;
    return n;
}
