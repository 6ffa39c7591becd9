/*
 * Runs one battle frame's steps over the filled, visible monster slots. The order matters:
 * runOnHitStep reads the damage and the down mark worked out before it, and the HP is remembered
 * last, as the value the next frame compares with.
 */
#include "battle/MonsterLoop.h"

#include <algorithm>

#include "battle/FrameTrackers.h"
#include "battle/Launch.h"
#include "battle/MonsterConditions.h"
#include "battle/SpecialEffects.h"
#include "battle/Stagger.h"
#include "battle/Statistics.h"
#include "engine/Engine.h"

void runMonsterLoop() {
    const int32_t monsters = std::min(monsterPartyCount(), kMonsterSlots);
    for (int32_t slot = 0; slot < monsters; ++slot) {
        if (battlePhase() == kPhasePaused) return;
        const Monster* monster = monsterInSlot(slot);
        if (monster == nullptr || monster->battler.visible == 0) continue;
        ejectMonster(slot);
        updateMonsterLaunch(slot);
        // Tested only after the eject step, which may just have killed the monster.
        if (monster->battler.hp > 0) {
            dieOnEmptyMp(slot);
            capMonsterHp(slot);
        }
        if (recordMonsterHpLoss(slot)) {
            stepMonsterLaunchTimer(slot);
            addStaggerFromDamage(slot, frameTrackers().monsterHpDamage[slot]);
            tallyDamageDealt(slot);
            recordMonsterHexDamage(slot);
        }
        if (markMonsterDown(slot)) tallyKill(slot);
        runOnHitStep(slot);
        rememberMonsterHp(slot);
    }
}
