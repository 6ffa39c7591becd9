// The work right after a battler has carried out its action: who acted and
// with what, the effects of the used skill or item, the write-back of the
// records edited for the action, and the steps that follow every action.
#pragma once

#include <cstdint>

#include "engine/Records.h"

// The last successful hero action, in the engine's action layout; the mime
// skill replays it.
using LastHeroAction = BattleAction;

// Per battle: the last successful action.
struct LastActionState {
    // Its battler and kind while its on-hit effects wait; none and -1 otherwise.
    Battler* lastBattler = nullptr;
    int32_t lastActionKind = -1;
    // The "!14!" recovery factors of the equipment of the hero using a special item.
    int32_t equipmentItemBoost = 0;
};

// Carried across battles: the mime skill may replay a hero action of an
// earlier battle. A battle start only makes its kind "none".
struct LastHeroActionCarried {
    LastHeroAction lastHeroAction{};
};

// Battle start: the last hero action becomes "none" (kind 0, basic action
// 7); its skill, item and target stay.
void resetLastHeroAction();

// No finished action waits for its on-hit effects any more: the last
// battler becomes none and the last action kind -1.
void forgetLastAction();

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
