// The phases between actions: the first-move roll, both turn ends with the Trojan horse, both
// turn starts with the mana stone, the usable-slot check and the short waits.
#include "battle_turn_phase.h"

#include "assets.h"
#include "battle_state.h"
#include "kit.h"
#include "skill_ids.h"
#include "skills.h"
#include "state.h"

namespace {

constexpr int trojan_tile = 6;
constexpr int mana_tile = 7;
constexpr int walk_y = player_y - 50;
constexpr int walk_end = 60;       // a walk hits after 30 steps of 2
constexpr int figure_width = 100;  // "d.bmp" tiles

// How the Trojan and the mana figures walk in to the side they reach: the player's from the left
// edge on a rising x, drawn plain; the opponent's from the right on a falling x, drawn mirrored.
struct WalkIn {
    int dir;       // the sign of the figure's x while it walks
    int draw_dx;   // the picture's x is the figure's plus this
    bool mirrored;
    int home_x, home_y;  // the side's place, where the arrival shows
    int exit_dir;        // the first x of the walk out, away from the side
};
constexpr WalkIn player_walk = {1, -70, false, player_x, player_y, -1};
constexpr WalkIn opponent_walk = {-1, 580, true, opponent_x, opponent_y, 1};

// One step of 2; true on the step the figure arrives.
bool walk_in(int& x, const WalkIn& w, int tile) {
    x += 2 * w.dir;
    if (w.mirrored)
        DrawImageMirrored(x + w.draw_dx, walk_y, d_tile(tile), 1);
    else
        DrawImage(x + w.draw_dx, walk_y, d_tile(tile), 1);
    return x * w.dir > walk_end;
}

// The exit walks differ. The player-side one would fall forever; once the figure is wholly off
// the left edge nothing can see it, so the walk ends there.
void walk_out_left(int& x, int tile) {
    if (x >= 0) return;
    DrawImage(x, walk_y, d_tile(tile), 1);
    x -= 3;
    if (x + figure_width <= 0) x = 0;
}

void walk_out_right(int& x, int tile) {
    if (x < 1) return;
    DrawImageMirrored(x + 520, walk_y, d_tile(tile), 1);
    x += 3;
    if (x > walk_end) {
        effects.hit_spark_x = -500;
        x = 0;
    }
}

int trojan_damage(const Side& side) { return side.has_seven_stars == 1 ? SEVEN_STARS_DAMAGE : TROJAN_HORSE_DAMAGE; }

// The Trojan reaches the side that holds it: that side is hurt, the other side's 54 starts
// counting, and the figure turns to walk out.
void trojan_arrives(Side& holder, Side& other, const WalkIn& w) {
    if (side_holds(other, SKILL_SNAKE_HEART)) other.snake_heart = SNAKE_COUNTING;
    const int damage = trojan_damage(holder);
    holder.life -= damage;
    effects.trojan_popup_x = w.home_x;
    effects.trojan_popup_y = w.home_y;
    effects.trojan_popup_value = damage;
    effects.hit_spark_x = w.home_x;
    effects.hit_spark_y = w.home_y;
    effects.trojan_figure_x = 0;
    effects.trojan_exit_x = w.exit_dir;
    StartSound(damage_sound, PLAY_BACK, 1);
}

// Each mana stone of the side sends the figure out and adds one to the heal.
void count_mana_stones(const Side& side, const WalkIn& w) {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (side.slots[i] == SKILL_MANA_STONE) {
            effects.mana_figure_x = w.dir;
            effects.mana_count += 1;
        }
    }
}

// The mana figure walks in while it is on its way to the side; on arrival the side heals by the
// stones counted and the figure turns to walk out. True on the frame it arrives.
bool walk_mana_in(Side& side, const WalkIn& w) {
    int& x = effects.mana_figure_x;
    if (x * w.dir < 1 || !walk_in(x, w, mana_tile + clocks.anim_phase2)) return false;
    side.life += effects.mana_count;
    effects.heal_popup_x = w.home_x;
    effects.heal_popup_y = w.home_y;
    action.heal_popup_value = effects.mana_count;
    effects.mana_figure_x = 0;
    effects.mana_exit_x = w.exit_dir;
    effects.mana_count = 0;
    StartSound(heal_sound, PLAY_BACK, 1);
    return true;
}

// The opponent's and both fire shields come down as the player's turn begins.
void lower_shields_for_player() {
    opponent.nullified_element = 0;
    player.field_fire_nullified = 0;
    opponent.field_fire_nullified = 0;
}

}  // namespace

void close_gaps(Side& first, Side& second) {
    Side* const sides[2] = {&first, &second};
    for (int pass = 0; pass < 9; ++pass) {
        for (int i = 0; i < 9; ++i) {
            for (Side* s : sides) {
                if (s->slots[i] != NO_SKILL) continue;
                s->slots[i] = s->slots[i + 1];
                s->ap[i] = s->ap[i + 1];
                s->slots[i + 1] = NO_SKILL;
                s->ap[i + 1] = 0;
            }
        }
    }
}

void run_first_move_roll() {
    if (action.battle_phase != PHASE_FIRST_MOVE_ROLL) return;
    action.first_move_timer += 1;
    if (action.first_move_timer <= 10) return;
    if (RandomUpTo(1) == 0) {
        action.opponent_moves_first = 1;
        action.battle_phase = PHASE_OPPONENT_MANA_COUNT;
    } else {
        action.opponent_moves_first = 0;
        action.battle_phase = PHASE_PLAYER_MANA_COUNT;
    }
    action.turn_count = 0;
    action.planned_amount = 0;
    action.selected_slot = 1;
}

void run_player_turn_end() {
    if (action.battle_phase == PHASE_PLAYER_TURN_END) {
        action.effect_kind = 0;
        action.selected_slot = NO_SLOT;
        if (side_holds(player, SKILL_TROJAN_HORSE)) effects.trojan_figure_x = 1;
        close_gaps(player, opponent);
        action.battle_phase = PHASE_PLAYER_TROJAN;
    }
    if (action.battle_phase == PHASE_PLAYER_TROJAN) {
        if (effects.trojan_figure_x == 0) {
            action.battle_phase = PHASE_OPPONENT_MANA_COUNT;
        } else {
            if (walk_in(effects.trojan_figure_x, player_walk, trojan_tile + clocks.anim_phase2))
                trojan_arrives(player, opponent, player_walk);
        }
    }
    walk_out_left(effects.trojan_exit_x, trojan_tile);
}

void run_usable_slot_check() {
    if (action.battle_phase != PHASE_PLAYER_USABLE_CHECK) return;
    int unusable = 0;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const int id = player.slots[i];
        if (id == NO_SKILL || is_auto_ability(id) || player.ap[i] < 1) unusable += 1;
    }
    action.unusable_slot_count = unusable;
    if (unusable < SLOT_COUNT) action.battle_phase = PHASE_PLAYER_INPUT;
}

void run_player_turn_start() {
    if (action.battle_phase == PHASE_PLAYER_MANA_COUNT) {
        count_mana_stones(player, player_walk);
        action.battle_phase = PHASE_PLAYER_MANA_HEAL;
    }
    if (action.battle_phase == PHASE_PLAYER_MANA_HEAL) {
        if (effects.mana_figure_x == 0) {
            effects.centre_sprite_lift = 0;
            lower_shields_for_player();
            action.phase_timer = 0;
            command_list.target_bar_x = 340;
            if (action.opponent_moves_first == 0) action.turn_count += 1;
            action.battle_phase = PHASE_PLAYER_USABLE_CHECK;
        } else if (walk_mana_in(player, player_walk)) {
            lower_shields_for_player();
        }
    }
    walk_out_left(effects.mana_exit_x, mana_tile + clocks.anim_phase2);
}

void refresh_swap_view() {
    for (int i = 0; i < SLOT_COUNT; ++i) command_list.swap_view[i] = player.slots[i];
}

void run_opponent_turn_end() {
    if (action.battle_phase == PHASE_OPPONENT_TURN_END) {
        if (side_holds(opponent, SKILL_TROJAN_HORSE)) effects.trojan_figure_x = -1;
        close_gaps(opponent, player);
        action.opponent_acted = 0;
        action.battle_phase = PHASE_OPPONENT_TROJAN;
        action.current_skill = NO_SKILL;
        action.effect_kind = 0;
        action.selected_slot = NO_SLOT;
    }
    if (action.battle_phase == PHASE_OPPONENT_TROJAN) {
        if (effects.trojan_figure_x == 0) {
            action.battle_phase = PHASE_PLAYER_MANA_COUNT;
            action.opponent_choice = NO_CHOICE;
            action.current_skill = NO_SKILL;
            action.selected_slot = NO_SLOT;
            action.planned_amount = 0;
            action.hit_damage = 0;
        } else {
            if (walk_in(effects.trojan_figure_x, opponent_walk, trojan_tile + clocks.anim_phase2))
                trojan_arrives(opponent, player, opponent_walk);
        }
    }
    walk_out_right(effects.trojan_exit_x, trojan_tile);
}

void run_opponent_turn_start() {
    if (action.battle_phase == PHASE_OPPONENT_MANA_COUNT) {
        effects.mana_figure_x = 0;
        count_mana_stones(opponent, opponent_walk);
        action.battle_phase = PHASE_OPPONENT_MANA_HEAL;
    }
    if (action.battle_phase == PHASE_OPPONENT_MANA_HEAL) {
        if (effects.mana_figure_x == 0) {
            effects.centre_sprite_lift = 0;
            if (action.opponent_moves_first == 1) action.turn_count += 1;
            action.battle_phase = PHASE_OPPONENT_THINK;
        } else {
            walk_mana_in(opponent, opponent_walk);
        }
    }
    walk_out_right(effects.mana_exit_x, mana_tile + clocks.anim_phase2);
}

void run_attack_done_wait() {
    if (action.battle_phase != PHASE_PLAYER_ATTACK_DONE) return;
    action.phase_timer += 1;
    if (action.phase_timer > 5) {
        action.phase_timer = 0;
        action.battle_phase = PHASE_PLAYER_TURN_END;
    }
}

void run_purge_waits() {
    if (action.battle_phase != PHASE_PURGE_WAIT_OPPONENT && action.battle_phase != PHASE_PURGE_WAIT_PLAYER)
        return;
    action.phase_timer += 1;
    if (action.phase_timer >= 21) {
        action.phase_timer = 0;
        action.battle_phase = action.battle_phase == PHASE_PURGE_WAIT_OPPONENT ? PHASE_OPPONENT_ACTION_END
                                                                                 : PHASE_PLAYER_TURN_END;
    }
}
