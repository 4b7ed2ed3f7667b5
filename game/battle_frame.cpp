// The battle scene's frame: every rule and drawing step of the battle in its fixed order. A phase
// changed by an earlier step is seen by every later step of the same frame, and a value computed
// by a later step is read one frame late by the earlier ones.
#include "battle_frame.h"

#include "backdrop.h"
#include "battle_command_lists.h"
#include "battle_end.h"
#include "battle_hud.h"
#include "battle_list_effects.h"
#include "battle_overlays.h"
#include "battle_player_action.h"
#include "battle_player_support.h"
#include "battle_state.h"
#include "battle_turn_phase.h"
#include "battle_update.h"
#include "opponent_action.h"
#include "opponent_choice.h"
#include "opponent_support.h"
#include "skill_eval.h"

void run_battle_frame() {
    purge_electric_skills();     //  1
    run_purge_waits();           //  2: phases 302, 303
    advance_snake_hearts();      //  3
    run_attack_done_wait();      //  4: phase 888
    scan_holders();              //  5
    draw_backdrop();             //  6: sky, weather, scenery
    draw_hud_panel();            //  7 (clamps both lives)
    analyse_decks();             //  8
    run_player_turn_end();       //  9: phases 30, 31, the player-side Trojan exit walk
    run_usable_slot_check();     // 10: phase 333
    age_changed_marks();         // 11
    run_player_turn_start();     // 12: phases 22, 23, the player-side mana exit walk
    refresh_swap_view();         // 13
    run_opponent_turn_end();     // 14: phases 20, 21, the opponent-side Trojan exit walk
    run_opponent_turn_start();   // 15: phases 32, 33, the opponent-side mana exit walk
    choose_opponent_command();   // 16: phase 10
    cap_ap();                    // 17
    reset_target_slot();         // 18
    draw_list_rows();            // 19
    evaluate_selected_skill();   // 20: and the skill panel
    update_hover_target();       // 21: the hover target, the repeat steps of phases 60, 70,
    run_player_electric_repeat();  //   61 and 770, then the player's clicks in phase 0
    run_player_heal_repeat();
    run_opponent_electric_repeat();
    run_opponent_heal_repeat();
    start_player_action();
    draw_marked_row_bars();      // 22
    run_player_attack();         // 23: phase 1, then phases 2, 3, 4, 5 and 55
    run_player_support_phases();
    run_list_effects_first();    // 24: phases 6, 7, 501, 701, 504, 604, 703, 830, 503, 603, 502,
                                 //     605, 505, 606, 8
    run_drain_return();          // 25: phase 9
    run_opponent_action();       // 26: the dispatch from phase 11; phases 11, 598, 13, 58, 14,
                                 //     56, 59, 599
    run_list_effects_second();   // 27: phases 17 and 41
    run_opponent_action_end();   // 28: phase 12
    draw_dispel_overlays();      // 29: phases 504 and 604
    draw_figures();              // 30
    draw_battle_overlays();      // 31
    run_first_move_roll();       // 32: phase 101
    check_battle_end();          // 33
    draw_turn_caption();         // 34: the label "ターン"
}
