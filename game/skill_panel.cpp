// The skill panel's texts: the description lines on rows 0-2, a value line on row 8 and the amount
// line, the blocked text or the auto-ability tag on row 9.
#include "skill_panel.h"

#include <iterator>

#include "assets.h"
#include "battle_panel_state.h"
#include "battle_state.h"
#include "kit.h"
#include "skill_ids.h"
#include "skills.h"
#include "state.h"

namespace {

// The default x offset of a value piece. VALUE_FIGURE rows move their piece to figure_dx, and the
// salvage name moves to 0.
constexpr int number_dx = 160;
// Row 9 when judge_selected_skill reports PANEL_CONDITION_FAILED. It replaces the whole row, so
// neither the label nor the amount is drawn.
constexpr const char* blocked_text = "条件を満たしていない為、発動不可";
// Row 9 of every skill of class SKILL_CLASS_AUTO. It is chosen before the condition is looked at,
// so it shows even when the condition failed or is unjudged.
constexpr const char* auto_tag = "【オート･アビリティ】";

// The value a row shows beside its label.
enum RowValue {
    VALUE_NONE,          // the label alone
    VALUE_PLANNED,
    VALUE_FIRE_USES,
    VALUE_ICE_USES,
    VALUE_TURN,
    // In phase 0 the slot is the player's selected_slot, counted from 1; in the other phases it is
    // opponent_choice, counted from 0.
    VALUE_SUNSHINE_AP,   // 6: the AP its heal reads, one more after the opponent's heal paid it
    VALUE_OWN_FIRE,      // the acting side's fire count: the player's in phase 0, else the opponent's
    VALUE_OWN_ELECTRIC,
    VALUE_OWN_LIGHT,
    // The side that is not acting: the opponent's count in phase 0, the player's in phases 11-14.
    VALUE_OTHER_DARK,
    VALUE_FIGURE,        // a stored text at figure_dx
    VALUE_SALVAGE_NAME,  // 64: the last destroyed skill, at the label's place
};

// One rule for row 8 or row 9. build_row turns it into at most two pieces: the label at dx 0, then
// the value.
struct RowSpec {
    const char* label;  // nullptr: the row is empty
    RowValue value;
    // This is checked before the value kind, so outside phases 0 and 11 such a row drops its
    // value, whatever that value is.
    bool number_in_po_only;  // label in every panel phase, the number in phases 0 and 11
    // Read only for VALUE_FIGURE rows; every other kind leaves figure and figure_dx unused.
    const char* figure;
    int figure_dx;
};

// Row 9 is shown while the condition holds; 31, 32 and 43 show row 9 in phases 0 and 11
// only, 51 and 52 in every panel phase.
struct PanelSpec {
    // Built from the spec in every panel phase, whatever the condition.
    RowSpec row8;
    // Used only when the skill is not an auto ability and the condition is NONE or MET.
    RowSpec row9;
};

// A nullptr label makes build_row return an empty row before the value kind is ever read.
constexpr RowSpec none{nullptr, VALUE_NONE, false, nullptr, 0};
constexpr RowSpec damage{"予定ダメージ", VALUE_PLANNED, false, nullptr, 0};
// The label shows in every panel phase; the planned number shows in phases 0 and 11 only.
constexpr RowSpec damage_po{"予定ダメージ", VALUE_PLANNED, true, nullptr, 0};
constexpr RowSpec heal{"予定回復量", VALUE_PLANNED, false, nullptr, 0};
// A fixed text in place of the planned amount. For example, row 9 of 24 shows the label, then
// "5～12" at panel_x + 155.
constexpr RowSpec damage_fig(const char* fig, int dx) { return {"予定ダメージ", VALUE_FIGURE, false, fig, dx}; }
constexpr RowSpec label_only(const char* label) { return {label, VALUE_NONE, false, nullptr, 0}; }

// Indexed by skill id, not by list position. Row 64 gives row 9 an empty label, so build_row skips
// the label and the salvage name is the row's only piece.
constexpr PanelSpec panel_specs[] = {
    /*  0 */ {none, none},
    /*  1 */ {{"衝撃波のAP値", VALUE_PLANNED, false, nullptr, 0}, damage},
    /*  2 */ {{"火炎スキルの発動回数", VALUE_FIRE_USES, false, nullptr, 0}, damage},
    /*  3 */ {none, damage_fig("6", 155)},
    /*  4 */ {none, damage_fig("1～3", 155)},
    /*  5 */ {{"経過ターン", VALUE_TURN, false, nullptr, 0}, damage},
    /*  6 */ {{"サンシャインのAP値", VALUE_SUNSHINE_AP, false, nullptr, 0},
              {"予定回復量", VALUE_SUNSHINE_AP, false, nullptr, 0}},
    /*  7 */ {none, none},
    /*  8 */ {none, damage},
    /*  9 */ {none, damage_fig("7～10", 155)},
    /* 10 */ {none, damage_fig("1～15", 155)},
    /* 11 */ {none, damage},
    /* 12 */ {none, none},
    /* 13 */ {none, damage},
    /* 14 */ {{"氷結スキルの発動回数", VALUE_ICE_USES, false, nullptr, 0}, damage},
    /* 15 */ {none, none},
    /* 16 */ {none, damage_po},
    /* 17 */ {none, none},
    /* 18 */ {none, none},
    /* 19 */ {none, none},
    /* 20 */ {none, none},
    /* 21 */ {none, none},
    /* 22 */ {none, none},
    /* 23 */ {none, none},
    /* 24 */ {none, damage_fig("5～12", 155)},
    /* 25 */ {{"火炎スキルの数", VALUE_OWN_FIRE, false, nullptr, 0}, damage},
    /* 26 */ {{"ナマズのAP値", VALUE_PLANNED, false, nullptr, 0}, damage},
    /* 27 */ {none, none},
    /* 28 */ {none, none},
    /* 29 */ {none, none},
    /* 30 */ {{"電撃スキルの数", VALUE_OWN_ELECTRIC, true, nullptr, 0}, damage},
    /* 31 */ {none, {"予定回復量", VALUE_FIGURE, false, "13～16", 150}},
    /* 32 */ {none, {"予定ダメージ", VALUE_FIGURE, false, "13", 160}},
    /* 33 */ {none, none},
    /* 34 */ {none, none},
    /* 35 */ {none, none},
    /* 36 */ {none, none},
    /* 37 */ {none, none},
    /* 38 */ {{"対戦相手の暗黒スキルの数", VALUE_OTHER_DARK, true, nullptr, 0}, damage_po},
    /* 39 */ {none, damage_fig("6", 160)},
    /* 40 */ {none, none},
    /* 41 */ {none, damage_fig("7", 155)},
    /* 42 */ {none, damage_fig("7", 155)},
    /* 43 */ {none, damage_fig("14", 160)},
    /* 44 */ {none, damage_fig("9", 160)},
    /* 45 */ {none, damage_fig("5", 160)},
    /* 46 */ {none, none},
    /* 47 */ {{"光属性スキルの数", VALUE_OWN_LIGHT, true, nullptr, 0}, heal},
    /* 48 */ {none, damage_fig("15", 155)},
    /* 49 */ {none, none},
    /* 50 */ {none, none},
    /* 51 */ {none, damage_fig("11～13", 155)},
    /* 52 */ {none, damage_fig("12", 160)},
    /* 53 */ {none, none},
    /* 54 */ {none, none},
    /* 55 */ {none, damage_fig("2", 160)},
    /* 56 */ {none, damage_fig("7", 160)},
    /* 57 */ {none, damage_fig("16", 160)},
    /* 58 */ {none, none},
    /* 59 */ {none, none},
    /* 60 */ {none, none},
    /* 61 */ {none, none},
    /* 62 */ {none, none},
    /* 63 */ {none, none},
    /* 64 */ {label_only("↓最後に破壊されたスキル"), {"", VALUE_SALVAGE_NAME, false, nullptr, 0}},
};
static_assert(std::size(panel_specs) == SKILL_COUNT, "a row for every skill id");

// An id outside 0..LAST_SKILL_ID falls back to NO_SKILL, so the panel_specs and skill_def lookups
// use an id in that range or NO_SKILL.
int described_skill() {
    int id = action.current_skill;
    return (id >= 0 && id <= LAST_SKILL_ID) ? id : NO_SKILL;
}

// Fills the value piece of a row; returns false when no value is drawn in this phase.
bool row_value(const RowSpec& row_rule, PanelPiece* piece) {
    int phase = action.battle_phase;
    bool p = phase == PHASE_PLAYER_INPUT;
    bool o = phase == PHASE_OPPONENT_ACT;
    // This comes before the switch, so even a figure row with the flag set returns false here.
    if (row_rule.number_in_po_only && !p && !o) return false;
    piece->dx = number_dx;
    // A nullptr text marks a number piece. The figure and salvage cases overwrite text and dx
    // below.
    piece->text = nullptr;
    switch (row_rule.value) {
    // Returning false makes build_row leave the row with the label alone.
    case VALUE_NONE: return false;
    case VALUE_PLANNED: piece->number = action.planned_amount; return true;
    case VALUE_FIRE_USES: piece->number = action.fire_uses; return true;
    case VALUE_ICE_USES: piece->number = action.ice_uses; return true;
    case VALUE_TURN: piece->number = action.turn_count; return true;
    case VALUE_SUNSHINE_AP: {
        if (p) {
            int n = action.selected_slot;
            // A selected_slot of 0, or one past SLOT_COUNT, shows 0 instead of reading outside ap.
            piece->number = (n >= 1 && n <= SLOT_COUNT) ? player.ap[n - 1] : 0;
            return true;
        }
        // During the opponent's AP raise, the row keeps its label but shows no number.
        if (phase == PHASE_OPPONENT_AP_UP) return false;
        int i = action.opponent_choice;
        int ap = (i >= 0 && i < SLOT_COUNT) ? opponent.ap[i] : 0;
        // The opponent's heal has paid the AP by phase 12; the panel still shows the amount healed.
        piece->number = phase == PHASE_OPPONENT_ACTION_END ? ap + 1 : ap;
        return true;
    }
    case VALUE_OWN_FIRE:
        // The opponent's count is used in phases 12-14 as well as in phase 11.
        piece->number = (p ? player : opponent).element_count[COUNT_FIRE];
        return true;
    case VALUE_OWN_ELECTRIC:
        piece->number = (p ? player : opponent).element_count[COUNT_ELECTRIC];
        return true;
    case VALUE_OWN_LIGHT:
        piece->number = (p ? player : opponent).element_count[COUNT_LIGHT];
        return true;
    case VALUE_OTHER_DARK:
        piece->number = (p ? opponent : player).element_count[COUNT_DARK];
        return true;
    case VALUE_FIGURE:
        piece->dx = row_rule.figure_dx;
        piece->text = row_rule.figure;
        return true;
    case VALUE_SALVAGE_NAME: {
        int s = action.last_destroyed_skill;
        piece->dx = 0;
        // The id is clamped like described_skill, so salvage_name_list is read at an id in
        // 0..LAST_SKILL_ID or NO_SKILL.
        piece->text = salvage_name_list[(s >= 0 && s <= LAST_SKILL_ID) ? s : NO_SKILL];
        return true;
    }
    }
    // Reached only when value holds none of the listed kinds.
    return false;
}

PanelRow build_row(const RowSpec& row_rule) {
    PanelRow row;
    // A nullptr label gives count 0, and draw_row then draws nothing.
    if (!row_rule.label) return row;
    // An empty label adds no piece, so the value lands in pieces[0].
    if (row_rule.label[0] != '\0') {
        row.pieces[0].dx = 0;
        row.pieces[0].text = row_rule.label;
        row.count = 1;
    }
    PanelPiece value;
    // The value goes at pieces[count], the second piece after a label, so a row never holds more
    // than two pieces.
    if (row_value(row_rule, &value)) row.pieces[row.count++] = value;
    return row;
}

PanelRow text_row(const char* text) {
    PanelRow row;
    row.count = 1;
    row.pieces[0].dx = 0;
    row.pieces[0].text = text;
    return row;
}

void draw_row(int k, const PanelRow& row) {
    // Rows are 20 pixels apart, so row 8 sits at panel_y + 160 and row 9 at panel_y + 180.
    int y = panel_y + 20 * k;
    for (int i = 0; i < row.count; ++i) {
        const PanelPiece& piece = row.pieces[i];
        int x = skill_panel.panel_x + piece.dx;
        // A piece with text draws that text; a piece without it draws number with "%d".
        if (piece.text)
            DrawTextAt(x, y, piece.text, text_colour, 0);
        else
            DrawFormattedText(x, y, text_colour, "%d", piece.number);
    }
}

}  // namespace

// The condition is ignored, so row 8 looks the same whether the skill is blocked or not.
PanelRow panel_value_row(int /*condition*/) {
    return build_row(panel_specs[described_skill()].row8);
}

// The order matters. The auto tag wins over every condition, UNJUDGED gives an empty row, FAILED
// gives the blocked text, and NONE or MET use the spec.
PanelRow panel_amount_row(int condition) {
    int id = described_skill();
    if (skill_def(id).skill_class == SKILL_CLASS_AUTO) return text_row(auto_tag);
    if (condition == PANEL_CONDITION_UNJUDGED) return PanelRow{};
    if (condition == PANEL_CONDITION_FAILED) return text_row(blocked_text);
    return build_row(panel_specs[id].row9);
}

void draw_skill_panel(int condition) {
    const SkillDef& def = skill_def(described_skill());
    for (int k = 0; k < PANEL_LINE_COUNT; ++k) {
        // A line that is nullptr or empty is skipped, so a description shorter than
        // PANEL_LINE_COUNT leaves its lower rows blank.
        const char* line = def.panel_lines[k];
        if (line && line[0] != '\0') DrawTextAt(skill_panel.panel_x, panel_y + 20 * k, line, text_colour, 0);
    }
    // Both rows are rebuilt and drawn on each call, in the text_colour of the moment.
    draw_row(8, panel_value_row(condition));
    draw_row(9, panel_amount_row(condition));
}
