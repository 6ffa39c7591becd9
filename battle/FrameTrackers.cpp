/*
 * Sets the starting point for the frame-to-frame comparison: the heroes' present HP and MP, and a
 * down flag for battlers already at 0 HP. Heroes and monsters share one flag array, heroes first,
 * so monsterDownFlag finds monster slot 2 at index 6.
 */
#include "battle/FrameTrackers.h"

#include "core/Module.h"
#include "engine/Engine.h"

void resetHeroFrameTrackers() {
    FrameTrackers& t = mod().battle.trackers;
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        t.heroFrameDamage[slot] = 0;
        t.heroFrameHeal[slot] = 0;
        t.heroFrameMpSpent[slot] = 0;
        const Hero* hero = partyMember(slot);
        t.heroTrackedHp[slot] = hero != nullptr ? hero->battler.hp : -1;
        t.heroTrackedMp[slot] = hero != nullptr ? hero->battler.mp : -1;
        t.battlerDownFlags[slot] = hero != nullptr && hero->battler.hp <= 0 ? 1 : 0;
    }
}

void resetMonsterDownFlags() {
    const int32_t monsters = monsterPartyCount();
    for (int32_t slot = 0; slot < kMonsterSlots; ++slot) {
        const Monster* monster = slot < monsters ? monsterInSlot(slot) : nullptr;
        monsterDownFlag(slot) = monster != nullptr && monster->battler.hp <= 0 ? 1 : 0;
    }
}

uint8_t& monsterDownFlag(int32_t slot) { return mod().battle.trackers.battlerDownFlags[kPartySlots + slot]; }
