// Drain: a weapon, another equipped item or a skill whose condition set holds
// a "!10!" condition gives the hitting hero a share of the damage as HP and
// MP, part of the monster's action gauge, and may copy or move the monster's
// conditions to the hero. Equipped items with a "!10!" attribute boost the
// shares.
#pragma once

#include <cstdint>

#include "engine/Records.h"

// One drain of the hero actorId by the "!10!" condition conditionId from
// the damage it dealt to the monster in the slot.
void drainOnHit(int32_t actorId, int32_t damage, int32_t conditionId, int32_t monsterSlot);

// The on-hit effects of a hero's attack on the monster in the slot: for each
// equipment slot in order, the item's drain and, when the monster is down,
// its growing-weapon kill count.
void drainOnAttackHit(const Hero* hero, int32_t monsterSlot, int32_t damage, bool monsterDown);
// The on-hit drain of a hero's skill by the skill's "!10!" condition.
void drainOnSkillHit(const Hero* hero, int32_t monsterSlot, int32_t damage);
