// The work just before a battler carries out its action: the rewrites of the
// action (the records they edit follow battle/RecordPatch.h), and the action
// published in fixed game variables and switches for the game's event scripts.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Records.h"

// The fixed game variables and switches that show the action about to be
// carried out.
struct BattleActionVariables {
    int32_t kind = 5076;
    int32_t basicId = 5077;
    int32_t actor = 5078;
    int32_t actorSlot = 5079;
    int32_t target = 5080;
    int32_t targetSlot = 5081;
    int32_t skillId = 5082;
    int32_t itemId = 5083;
    int32_t monsterActorSwitch = 5194;
    int32_t monsterTargetSwitch = 5195;
};
inline constexpr BattleActionVariables battleActionVariables{};

// The target of the latest action that named one: kept across battles, as
// nothing resets it at a battle start.
struct LastTargetCarried {
    TargetType lastTargetType = kTargetNone;
    int32_t lastTargetIndex = 0;
};
LastTargetCarried& lastTargetCarried();

// onDoBattlerAction's work. With firstTry 0 only the end steps run.
void beforeBattlerAction(Battler* battler, bool firstTry);

// Writes the action variables for the battler's current action.
void exportBattleActionVars(Battler* battler);
// Variables 5076 to 5083 := -1 in ascending order, then both switches OFF.
void clearBattleActionVars();
