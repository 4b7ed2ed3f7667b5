#include "battle_setup.h"

#include "ai_state.h"
#include "assets.h"
#include "backdrop.h"
#include "battle_state.h"
#include "box_state.h"
#include "kit.h"
#include "opponents.h"
#include "skill_ids.h"
#include "skills.h"
#include "stage_map_state.h"
#include "state.h"

namespace {

// The opponent's slots take the row; the player's go aside for the battle's end and into both
// views of the command lists.
void deal(const int* row) {
    for (int i = 0; i < SLOT_COUNT; i++) {
        opponent.slots[i] = row[i];
        player.saved_slots[i] = player.slots[i];
        command_list.target_view[i] = player.slots[i];
        command_list.swap_view[i] = player.slots[i];
    }
}

void deal_opponent_deck() {
    const int stage = stage_map.current_stage;
    deal(stage_deck_row(RandomUpTo(3), stage));
    // The newest stage always plays its third deck; the roll above is still drawn.
    if (stage_map.stage_progress == stage) deal(stage_deck_row(2, stage));
    if (stage == EXTRA_STAGE) deal(extra_deck_row(RandomUpTo(EXTRA_DECK_COUNT - 1)));
}

// Seven swaps from slot 2 on: slot 10 never moves, slots 1 and 9 only as the partner.
void shuffle_opponent() {
    for (int i = 1; i <= 7; i++) {
        const int j = RandomUpTo(8);
        const int kept = opponent.slots[i];
        opponent.slots[i] = opponent.slots[j];
        opponent.slots[j] = kept;
    }
}

}  // namespace

void set_up_battle() {
    player.times_damaged = 0;
    opponent.times_damaged = 0;
    action.last_destroyed_skill = 0;
    for (int i = 0; i < SLOT_COUNT; i++) effects.dispel_order[i] = i;
    set_up_backdrop();
    HaltSound(map_music);
    action.first_move_timer = 0;
    player.ice_sealed = opponent.ice_sealed = 0;
    player.fire_sealed = opponent.fire_sealed = 0;
    stage_map.current_stage = stage_map.clicked_icon;
    stage_map.battle_stage = stage_map.clicked_icon;
    action.fire_uses = 0;
    action.ice_uses = 0;
    action.battle_phase = PHASE_FIRST_MOVE_ROLL;
    action.unusable_slot_count = 0;
    deal_opponent_deck();
    for (int k = 0; k <= LAST_SKILL_ID; k++) box.new_mark[k] = 0;
    shuffle_opponent();
    main_loop.scene = SCENE_STAGE_INTRO;
    stage_map.hovered_icon = ICON_NONE;
    stage_map.clicked_icon = ICON_NONE;
    player.life = opponent.life = 100;
    player.max_life = opponent.max_life = 100;
    action.scene_step = 0;
    ai.ai_ap_boost_score = RandomUpTo(30) + 10;
    action.current_skill = NO_SKILL;
    action.planned_amount = 0;
    action.selected_slot = 1;
    for (int i = 0; i < SLOT_COUNT; i++) {
        player.ap[i] = 9;
        opponent.ap[i] = 9;
    }
    effects.hit_spark_x = -50;
}
