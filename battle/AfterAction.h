// The work right after a battler has carried out its action: who acted and
// with what, the effects of the used skill or item, the write-back of the
// records edited for the action, and the steps that follow every action.
#pragma once

#include <cstdint>

#include "engine/Records.h"

// onBattlerActionDone's work. With success 0 only the closing steps run.
void afterBattlerAction(Battler* battler, bool success);

// The skill step: condemn advance, gear conditions, the walk over the
// skill's attributes and the write-back of a saved skill.
void applySkillAftereffects(Battler* battler);
// The item step: the "!2!" attributes of a special item.
void applyBattleItemEffect(Battler* battler);

// The monster slot that a skill's steal acts on: the action's target index
// when it targets one or all monsters and that slot holds a monster of this
// battle; -1 otherwise (the steal then does nothing).
int32_t monsterTargetSlot(const BattleAction& action);
