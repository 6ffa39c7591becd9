// Steal: a skill whose attribute set holds a "!7!" attribute takes an item
// or gold from the monster it targets. The loot is the monster's steal rows
// (filed into MonsterSlotLists::stealLists at battle start); every attempt
// ends with one sound and one line in the battle message log.
#pragma once

#include <cstdint>

#include "engine/Records.h"

// Per battle.
struct StealBattle {
    // Failed rolls since the last success; 0 at battle start and after a success.
    int32_t stealFailCount = 0;
};
StealBattle& stealBattle();

// Carried across battles: the message log waits until the monster of the
// latest attempt is idle, also in the next battle.
struct StealCarried {
    int32_t lastStealTarget = 0;
};
StealCarried& stealCarried();

// One attempt by the thief with the skill's "!7!" attribute attributeId, on
// the monster slot its action targets. Nothing happens unless the action
// targets one or all monsters and that slot holds a monster of this battle.
void stealFromMonster(Battler* thief, int32_t attributeId);

// A random item id whose price is not 0; 0 (and no draw) when the item
// database holds no such item.
int32_t randomItemId();
