// Nova, kamikaze, condemn, hex and death sentence: battle features carried
// out jointly with the game's event scripts. The module notices who acts
// under them and publishes it in configured game variables, marks heroes who
// sacrificed themselves for a knock-out, keeps the condemn stages in order
// and measures hex damage; the scripts finish the effects with the commands
// below.
#pragma once

#include <cstdint>

#include "engine/Records.h"

// The nova, kamikaze and condemn variables of heroes and monsters := -1 and
// every knock-out mark cleared; at battle start and at every hero action.
void resetSpecialEffectVariables();
// A hero holding auto-revive is recorded in the variable of the key's value;
// any other hero is marked to be knocked out once back home.
void recordKnockOut(const Battler* hero, int32_t variableKey);

// ---- before-action hook -----------------------------------------------------
void heroNovaStep(const Battler* hero);
void heroCondemnStep(const Battler* hero);
void heroHexStep(const Battler* hero);
void monsterNovaStep(const Battler* monster);
void monsterCondemnStep(const Battler* monster);
void monsterHexStep(const Battler* monster);

// ---- battle frame -----------------------------------------------------------
// The first HP the last single hex target loses, scaled, goes to the hex
// damage variable.
void recordMonsterHexDamage(int32_t slot);
void recordHeroHexDamage(int32_t partySlot);

// ---- condemn ----------------------------------------------------------------
// The lowest stage the hero holds, 0 when none.
int32_t currentCondemnStage(int32_t actorId);
// The hero's stages cleared, then the stage given (none when below 1).
void setCondemnStage(int32_t actorId, int32_t stage);
// Moves a hero that holds a stage on by the attribute's rates A and B.
void advanceCondemn(int32_t actorId, int32_t attributeId);
// After-action skill step: the "!26!" advance of the skill's target heroes.
void advanceCondemnOfTargets(const Battler* battler);
// After every action: one stage per battler, and the actor one stage on.
void normaliseCondemnStages(Battler* battler);

// ---- commands ---------------------------------------------------------------
void monsterNova(int32_t variableId, int32_t slot, int32_t percent);
void monsterKamikaze(int32_t slot);
void monsterCondemned(int32_t slot);
void monsterHexDamage(int32_t variableId, int32_t skippedSlot, int32_t percent);
void monstersHeal();
void deathSentenceTrigger();
void deathSentence(int32_t stage, bool replace);
