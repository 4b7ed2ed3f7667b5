/*
 * Defines five of the shared records. reset_game_state assigns each record, including those
 * defined in other files, a default-constructed value, so the member initializers give every
 * starting value.
 */
#include "state.h"

#include "ai_state.h"
#include "backdrop_state.h"
#include "battle_panel_state.h"
#include "battle_state.h"
#include "box_state.h"
#include "reward_state.h"
#include "stage_map_state.h"

MainLoop main_loop;
FrameClocks clocks;
StageMap stage_map;
Box box;
AiState ai;

void reset_game_state() {
    main_loop = MainLoop{};
    clocks = FrameClocks{};
    stage_map = StageMap{};
    box = Box{};
    player = Side{};
    opponent = Side{};
    action = BattleAction{};
    analysis = DeckAnalysis{};
    command_list = CommandList{};
    effects = BattleEffects{};
    skill_panel = SkillPanel{};
    backdrop = Backdrop{};
    ai = AiState{};
    reward = RewardScreen{};
}
