// The last action as the after-action hook (battle/AfterAction.h) leaves it:
// the battler whose on-hit effects still wait, and the last successful hero
// action, which the mime skill replays. Kills and pauses make them forget it.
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
LastActionState& lastActionState();

// Carried across battles: the mime skill may replay a hero action of an
// earlier battle. A battle start only makes its kind "none".
struct LastHeroActionCarried {
    LastHeroAction lastHeroAction{};
};
LastHeroActionCarried& lastHeroActionCarried();

// Battle start: the last hero action becomes "none" (a basic action of
// none); its skill, item and target stay.
void resetLastHeroAction();

// No finished action waits for its on-hit effects any more: the last
// battler becomes none and the last action kind -1.
void forgetLastAction();

// The last battler becomes none; the last action kind stays.
void forgetLastBattler();
