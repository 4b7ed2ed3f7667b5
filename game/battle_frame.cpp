// The battle scene's frame: every rule and drawing step of the battle in its fixed order. A phase
// changed by an earlier step is seen by every later step of the same frame, and a value computed
// by a later step is read one frame late by the earlier ones.
#include "battle_frame.h"

#include "backdrop.h"
#include "battle_screen.h"
#include "battle_state.h"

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
    // 16: choose_opponent_command - phase 10
    cap_ap();                    // 17
    reset_target_slot();         // 18
    draw_list_rows();            // 19
    evaluate_selected_skill();   // 20: and the skill panel
    update_hover_target();       // 21: hover target, then
    // 21: the repeat steps of phases 60, 70, 61 and 770; the player's clicks in phase 0
    draw_highlight_bars();       // 22
    // 23: run_player_action - phase 1, then phases 2, 3, 4, 5 and 55
    // 24: run_list_effect, first half - phases 6, 7, 501, 701, 504, 604, 703, 830, 503, 603, 502,
    //     605, 505, 606, 8
    // 25: phase 9
    // 26: run_opponent_action - the dispatch from phase 11; phases 11, 598, 13, 58, 14, 56, 59, 599
    // 27: run_list_effect, second half - phases 17 and 41
    // 28: phase 12
    // 29: run_list_effect - the dispel overlays of phases 504 and 604
    draw_figures();              // 30
    // 31: draw_battle_overlays
    run_first_move_roll();       // 32: phase 101
    // 33: check_battle_end
    // 34: the label "ターン"
}
