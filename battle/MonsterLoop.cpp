#include "battle/MonsterLoop.h"

#include <algorithm>

#include "battle/MonsterConditions.h"
#include "battle/SpecialEffects.h"
#include "battle/Statistics.h"
#include "engine/Engine.h"

void runMonsterLoop() {
    const int32_t monsters = std::min(monsterPartyCount(), kMonsterSlots);
    for (int32_t slot = 0; slot < monsters; ++slot) {
        if (battlePhase() == 1) return;
        const Monster* monster = monsterInSlot(slot);
        if (monster == nullptr || monster->battler.visible == 0) continue;
        ejectMonster(slot);
        if (monster->battler.hp > 0) {
            dieOnEmptyMp(slot);
            capMonsterHp(slot);
        }
        if (recordMonsterHpLoss(slot)) {
            tallyDamageDealt(slot);
            recordMonsterHexDamage(slot);
        }
        if (markMonsterDown(slot)) tallyKill(slot);
        runOnHitStep(slot);
        rememberMonsterHp(slot);
    }
}
