// Effects after a successful action that the used skill, the used item and
// the heroes' equipment carry as tags: the status ward, conditions added by
// "!20!" gear, the "!2!" percent HP and MP change, battle-only items'
// effect on heroes, the "!6!" gains and the "!13!" freebie.
#pragma once

#include <cstdint>

#include "engine/Records.h"

void applyStatusWard();
void inflictGearConditions(Hero* hero, const BattleAction& action);
// "!2!" attribute attributeId of skill skillId on one battler.
void applyPercentHpMpToHero(int32_t skillId, int32_t partySlot, int32_t attributeId);
void applyPercentHpMpToMonster(int32_t skillId, int32_t monsterSlot, int32_t attributeId);
// "!2!" attribute attributeId of a battle-only item on one party member.
void applyItemToHero(int32_t itemId, int32_t partySlot, int32_t attributeId);
void applyGearAfterAction(Hero* hero);
