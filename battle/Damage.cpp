/*
 * Takes HP from a hero or a monster, shows the number over it and handles a fall to 0 HP or below.
 * A hero's death is settled inside damageHero, while damageMonster hands over to killMonster,
 * which ends with the victory check. That check forgets the last action once no slot holds a
 * living monster. The silent kill forgets the last battler instead and does not run the check
 * itself.
 */
#include "battle/Damage.h"

#include <cstdint>

#include "battle/LastAction.h"
#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "shared/Config.h"
#include "shared/Resources.h"
#include "shared/Scenes.h"

namespace {

// HP above 0 is not enough: a monster that holds the death condition counts as dead whatever HP it
// has left.
bool monsterAlive(Monster* monster) {
    return monster != nullptr && monster->battler.hp > 0 && arrayPeek(monster->battler.conditions, kDeathConditionId) == 0;
}

}  // namespace

void damageHero(int32_t actorId, int32_t damage) {
    Hero* hero = actor(actorId);
    if (hero == nullptr) return;
    Battler& battler = hero->battler;
    battler.hp = saturated(int64_t{battler.hp} - damage);
    popupNumber(&battler, damage, cfg().hpDamageColor);
    if (battler.hp > 0) return;
    battler.hp = 0;
    conditionCounter(&battler, kDeathConditionId) = 1;
    // The pose and the gauge are touched only in battle; outside it the death condition and 0 HP
    // are enough.
    if (sceneFlags().inBattle) {
        battler.pose = kPoseDead;
        battler.atb = 0;
    }
}

void damageMonster(int32_t slot, int32_t damage) {
    Monster* monster = monsterInSlot(slot);
    if (monster == nullptr) return;
    monster->battler.hp = saturated(int64_t{monster->battler.hp} - damage);
    popupNumber(&monster->battler, damage, cfg().hpDamageColor);
    if (monster->battler.hp <= 0) killMonster(slot);
}

void killMonster(int32_t slot) {
    Monster* monster = monsterInSlot(slot);
    if (monster == nullptr) return;
    Battler& battler = monster->battler;
    knockOut(battler);
    monster->deathFade = 60;
    stopSounds();
    playSound(sounds().enemyDieSound);
    checkMonstersDefeated();
}

void killMonsterSilently(int32_t slot) {
    Monster* monster = monsterInSlot(slot);
    if (monster == nullptr) return;
    monster->battler.hp = 0;
    conditionCounter(&monster->battler, kDeathConditionId) = 1;
    forgetLastBattler();
}

void checkMonstersDefeated() {
    // A hidden monster with HP still counts as alive.
    for (int32_t slot = 0; slot < kMonsterSlots; ++slot)
        if (monsterAlive(monsterInSlot(slot))) return;
    forgetLastAction();
}
