/*
 * Keeps one flag per owner, indexed by the enum's value, and derives the scene's single wait value
 * from them.
 */
#include "battle/BattleHold.h"

#include <cstddef>

#include "engine/Engine.h"

namespace {

bool& ownerFlag(BattleHoldOwner owner) { return battleHoldState().active[static_cast<size_t>(owner)]; }

void writeHold(uint8_t value) {
    // Without a battle scene the write is dropped, yet the callers have already changed the
    // owner's flag.
    if (BattleScene* scene = battleScene()) scene->hold = value;
}

}  // namespace

void markBattleHold(BattleHoldOwner owner, bool active) { ownerFlag(owner) = active; }

void holdBattle(BattleHoldOwner owner) {
    ownerFlag(owner) = true;
    writeHold(1);
}

void endBattleHold(BattleHoldOwner owner) {
    ownerFlag(owner) = false;
    bool othersHold = false;
    for (bool active : battleHoldState().active) othersHold = othersHold || active;
    writeHold(othersHold ? 1 : 0);
}

bool battleHeldBy(BattleHoldOwner owner) { return ownerFlag(owner); }
