// The module's conditions on the battle's monsters: eject slides a monster
// off the screen and kills it there, a monster ranked on a "!8!" attribute
// dies when its MP runs out, and virus, bubble and wound reshape a cap on its
// HP. The battle frame runs the monster loop (battle/MonsterLoop.h), whose
// steps are declared here.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Records.h"

struct MonsterConditionState {
    // Per monster slot: the HP cap; -1 for a slot empty at the battle start.
    std::array<int32_t, kMonsterSlots> monsterTrackedMaxHp{};
};
MonsterConditionState& monsterConditionState();

// ---- battle set-up ----------------------------------------------------------
// The slot's cap: the monster's database maximum HP, -1 without a monster.
void resetMonsterHpCap(int32_t slot, const Monster* monster);
// Variable 4036 of 0 becomes 1000.
void defaultMonsterHpScale();

// Whether the monster's sprite lies wholly outside the 320x240 screen, both
// horizontally and vertically; false for an empty slot.
bool isMonsterOffscreen(int32_t slot);

// ---- steps of the monster loop, for the monster in a slot -------------------
void ejectMonster(int32_t slot);
// A monster ranked on a "!8!" attribute falls to 0 HP at 0 MP.
void dieOnEmptyMp(int32_t slot);
void capMonsterHp(int32_t slot);
// Once per finished hero action, on the first monster whose HP it lowered
// (after the frame trackers' loss and down mark, battle/FrameTrackers.h).
void runOnHitStep(int32_t slot);
