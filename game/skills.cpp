// Lookups over the skill catalogue.
#include "skills.h"

#include "skill_element_table.h"
#include "skill_names.h"
#include "skill_order_table.h"
#include "skill_panel_text.h"
#include "skill_table.h"

int skill_list_pos[SKILL_COUNT];

const ElementSet& fire_set = element_set_table[ELEMENT_FIRE];
const ElementSet& ice_set = element_set_table[ELEMENT_ICE];
const ElementSet& electric_set = element_set_table[ELEMENT_ELECTRIC];

static bool valid_id(int id) { return id >= 0 && id <= LAST_SKILL_ID; }

static bool valid_element(int element) { return element >= ELEMENT_PHYSICAL && element <= ELEMENT_MAGIC; }

const SkillDef& skill_def(int id) { return skill_table[valid_id(id) ? id : 0]; }

bool is_auto_ability(int id) { return skill_def(id).skill_class == SKILL_CLASS_AUTO; }

const ElementSet& element_members(int element)
{
    return element_set_table[valid_element(element) ? element : ELEMENT_NONE];
}

bool in_element_set(int element, int id)
{
    const ElementSet& set = element_members(element);
    for (int i = 0; i < set.size; ++i) {
        if (set.ids[i] == id) return true;
    }
    return false;
}

int nullifier_of(int element) { return nullifier_table[valid_element(element) ? element : ELEMENT_NONE]; }

void build_skill_list_pos()
{
    for (int p = 0; p < SKILL_COUNT; ++p) skill_list_pos[skill_order[p]] = p;
}

ProjectileKind projectile_kind(int id) { return skill_def(id).projectile; }
