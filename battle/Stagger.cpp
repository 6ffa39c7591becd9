#include "battle/Stagger.h"

#include "battle/BattleSetup.h"
#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "shared/Config.h"
#include "shared/Resources.h"

namespace {

bool staggerOn() { return cfg().staggerConditionId >= 1; }

int32_t& gauge(int32_t slot) { return staggerState().staggerGauges[static_cast<size_t>(slot)]; }

// The first stagger row of the slot's monster; only it is read.
const MonsterAction* firstStaggerRow(int32_t slot) {
    const auto& list = monsterSlotLists().staggerLists[static_cast<size_t>(slot)];
    return list.empty() ? nullptr : monsterActionRow(templateOfSlot(slot), list.front());
}

// The parameters of the first row: gain factor per whole max HP of damage,
// gain per hero action, drain divisor.
int32_t damageFactor(const MonsterAction* row) { return row != nullptr ? row->skillId : 0; }
int32_t actionGain(const MonsterAction* row) { return row != nullptr ? row->rating : 0; }
int32_t drainDivisor(const MonsterAction* row) { return row != nullptr ? row->switchOffId : 0; }

int16_t& staggerCounter(Monster* monster) { return conditionCounter(&monster->battler, cfg().staggerConditionId); }

// A monster of this battle in a slot with a stagger row, or none.
Monster* staggerable(int32_t slot) {
    Monster* monster = monsterInSlot(slot);
    return monster != nullptr && hasStaggerEntry(slot) ? monster : nullptr;
}

// Free of stagger: the counter is exactly 0. A negative counter (from an
// event or data) is neither held nor free, so it gains nothing and is never
// staggered.
bool staggerFree(const Monster* monster) {
    return arrayPeek(monster->battler.conditions, cfg().staggerConditionId) == 0;
}

void gainFromAction(int32_t slot) {
    gauge(slot) = saturatedAdd(gauge(slot), actionGain(firstStaggerRow(slot)));
    tryStagger(slot);
}

}  // namespace

void resetStaggerGauge(int32_t slot) {
    if (slot >= 0 && slot < kMonsterSlots) gauge(slot) = 0;
}

bool hasStaggerEntry(int32_t slot) {
    if (slot < 0 || slot >= kMonsterSlots) return false;
    return !monsterSlotLists().staggerLists[static_cast<size_t>(slot)].empty();
}

bool isStaggered(const Monster* monster) {
    if (monster == nullptr || !staggerOn()) return false;
    return arrayPeek(monster->battler.conditions, cfg().staggerConditionId) > 0;
}

void tryStagger(int32_t slot) {
    if (!staggerOn()) return;
    Monster* monster = staggerable(slot);
    if (monster == nullptr) return;
    Battler& b = monster->battler;
    if (conditionCounter(&b, kDeathConditionId) != 0 || b.visible == 0) return;
    if (gauge(slot) <= 99 || !staggerFree(monster)) return;
    gauge(slot) = 100;
    staggerCounter(monster) = 1;
    stopSounds();
    playSound(sounds().staggerSound);
    popupText(&b, "STAGGER");
    flashBattler(&b, 25, 31, 0, 33, 120);
}

void addStaggerFromDamage(int32_t slot, int32_t hpLost) {
    if (!staggerOn()) return;
    Monster* monster = staggerable(slot);
    if (monster == nullptr || !staggerFree(monster)) return;
    const int32_t maxHp = battlerMaxHp(&monster->battler);
    // A maximum of 0 or below gives no gain.
    if (maxHp > 0) {
        const int64_t gain = int64_t{hpLost} * damageFactor(firstStaggerRow(slot)) / maxHp;
        gauge(slot) = saturated(gauge(slot) + gain);
    }
    tryStagger(slot);
}

void staggerAfterHeroAction(Battler* hero) {
    if (!staggerOn() || hero == nullptr || hero->action == nullptr) return;
    const BattleAction& a = *hero->action;
    const int32_t monsters = monsterPartyCount() < kMonsterSlots ? monsterPartyCount() : kMonsterSlots;
    for (int32_t j = 0; j < monsters; ++j) {
        Monster* monster = staggerable(j);
        if (monster == nullptr) continue;
        if (isStaggered(monster)) {
            if (gauge(j) <= 0) {
                staggerCounter(monster) = 0;
                gauge(j) = 0;
            } else if (const int32_t divisor = drainDivisor(firstStaggerRow(j)); divisor != 0) {
                // A divisor of 0 drains nothing.
                gauge(j) = saturated(int64_t{gauge(j)} - 100 / divisor);
            }
        } else if (a.targetType == kTargetAllMonsters && staggerFree(monster)) {
            gainFromAction(j);
        }
    }
    if (a.targetType != kTargetOneMonster || a.basicId == kBasicDefend) return;
    const int32_t t = a.targetIndex;
    Monster* target = staggerable(t);
    if (target != nullptr && staggerFree(target)) gainFromAction(t);
}
