/*
 * Applies one hit's rules to a pair of sides. Damage passes through the defender's slots, and the
 * secondary effects edit the defender's slots and AP, marking each changed slot with its 1-based
 * number.
 */
#include "battle_hit_rules.h"

#include "kit.h"
#include "skill_ids.h"
#include "skills.h"

int defended_damage(Side& defender, Side& attacker, int element, int damage) {
    const int nullifier = nullifier_of(element);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        // Order counts: a 50 in slot 2 turns damage into 7, and a nullifier in slot 5 then turns
        // it into 0. A nullifier before the 50 leaves 0, which the 50 never raises.
        if (nullifier != NO_SKILL && defender.slots[i] == nullifier) {
            damage = 0;
            defender.nullified_element = element;
        }
        if (defender.slots[i] == SKILL_SEVEN_STARS && damage >= 1) damage = SEVEN_STARS_DAMAGE;
        if (attacker.slots[i] == SKILL_SNAKE_HEART) attacker.snake_heart = SNAKE_ARMED;
    }
    return damage;
}

int smash_slot10(Side& defender) {
    const int skill = defender.slots[9];
    defender.slots[9] = NO_SKILL;
    defender.changed_marks[9] = 10;
    return skill;
}

void petrify_random_slot(Side& defender) {
    const int i = RandomUpTo(9);
    const int skill = random_skill_id();
    // An empty drawn slot redirects the skill to slot 1, replacing whatever slot 1 held.
    const int at = defender.slots[i] == NO_SKILL ? 0 : i;
    defender.slots[at] = skill;
    defender.changed_marks[at] = at + 1;
}

void overwrite_slot1(Side& defender, int skill) {
    defender.slots[0] = skill;
    defender.changed_marks[0] = 1;
}

int wash_fire_slot1(Side& defender) {
    const int skill = defender.slots[0];
    if (!in_element_set(ELEMENT_FIRE, skill)) return NO_SKILL;
    defender.changed_marks[0] = 1;
    defender.slots[0] = NO_SKILL;
    return skill;
}

void shake_all_slots(Side& defender) {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (defender.ap[i] >= 1) defender.ap[i] -= 1;
        // Every slot is marked, even one whose AP was already 0.
        defender.changed_marks[i] = i + 1;
    }
}
