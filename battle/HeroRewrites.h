// A hero's action rewritten just before the engine carries it out: the fixed
// item swap, mime, equipment and skill tags that change the skill, item or
// weapon records the action uses, and the module's own damage formula.
// Records the action must not keep are saved for the write-back after it.
#pragma once

#include <cstdint>

#include "engine/Records.h"

// Item 7 is carried out as skill 175.
inline constexpr int32_t kSwappedItemId = 7;
inline constexpr int32_t kSwappedItemSkillId = 175;

// The steps of the before-action hook for a hero, each in the place the
// hook gives it. They act on the hero's current action.
void swapFixedItem(Hero* hero);
void applyMime(Hero* hero);
void applyNextActionFields(Hero* hero);
void rewriteHeroSkill(Hero* hero);
void rewriteHeroItem(Hero* hero);
void rewriteHeroAttack(Hero* hero);

// The module's physical damage of the hero against the monster in the slot,
// shaped by the condition's rates and the weapon's "@" multipliers. Draws one
// random number. A slot without a monster has defense 0.
int32_t physicalDamage(int32_t heroId, int32_t conditionId, int32_t monsterSlot);
// The percent that a "!24!" condition gives for the hero's state, after its
// clamps.
double conditionFormulaPercent(int32_t heroId, int32_t conditionId);
// The destination attribute's five rates := the source's rates scaled by
// percent (rate * percent / 100, toward zero).
void scaleAttributeRates(int32_t sourceAttributeId, int32_t destinationAttributeId, double percent);
