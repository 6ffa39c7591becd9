/*
 * Turns damage dealt by a hero into HP, MP and action gauge for that hero. The attack and skill
 * entry points look for a drain condition on each equipped item or on the skill in use and pass it
 * to drainOnHit, which does the sharing. Several tagged items each drain in turn from the same
 * full damage.
 */
#include "battle/Drain.h"

#include <cstdlib>
#include <limits>

#include "battle/GrowingWeapons.h"
#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "engine/Tags.h"
#include "shared/Config.h"

namespace {

// value * rate / 100, the product first.
int32_t percentShare(int64_t value, int32_t rate) { return saturated(value * rate / 100); }

// A condition the drain may pass on: not one that keeps its holder from
// acting, and marked as transferable.
bool transferable(const ConditionRecord* condition) {
    return condition != nullptr && condition->restriction != kRestrictionNoAction && condition->drainTransfer != 0;
}

void passConditions(Battler& hero, Battler& monster, int32_t mode) {
    const int32_t count = conditionCount();
    for (int32_t k = 1; k <= count; ++k) {
        if (arrayPeek(monster.conditions, k) <= 0 || !transferable(conditionRecord(k))) continue;
        // Mode 2 moves the condition by clearing it on the monster; another positive mode leaves
        // it there and so copies it.
        if (mode == 2) conditionCounter(&monster, k) = 0;
        int16_t& counter = conditionCounter(&hero, k);
        if (counter < std::numeric_limits<int16_t>::max()) ++counter;
    }
}

}  // namespace

void drainOnHit(int32_t actorId, int32_t damage, int32_t conditionId, int32_t monsterSlot) {
    Hero* hero = actor(actorId);
    Monster* monster = monsterInSlot(monsterSlot);
    const ConditionRecord* c = conditionRecord(conditionId);
    if (hero == nullptr || monster == nullptr || c == nullptr) return;
    const int32_t(&r)[5] = c->rates;
    // With damage 200 and a rate of 25 the share is 50; a set flag and a factor of 3 make it 150.
    // MP follows the same steps with its own rate, flag and factor.
    int32_t hp = percentShare(damage, r[0]);
    if (c->drainHpFlag != 0) hp = saturated(int64_t{hp} * c->drainHpFactor);
    int32_t mp = percentShare(damage, r[1]);
    if (c->drainMpFlag != 0) mp = saturated(int64_t{mp} * c->drainMpFactor);
    // The sign of the rate is dropped, so -10 and 10 both take a tenth of the monster's gauge.
    const int32_t gaugeShare = saturated(int64_t{monster->battler.atb} * std::llabs(int64_t{r[3]}) / 100);

    for (int32_t slot = 0; slot < kEquipmentSlots; ++slot) {
        const AttributeRecord* boost = attributeRecord(findItemAttributeTag(equippedItem(actorId, slot), kTagDrain));
        if (boost == nullptr) continue;
        // Boosts compound in slot order: a share of 50 with boosts of 150 and 200 becomes 75, then
        // 150. A rate of 0 or below leaves the share as it is.
        if (boost->rates[0] > 0) hp = percentShare(hp, boost->rates[0]);
        if (boost->rates[1] > 0) mp = percentShare(mp, boost->rates[1]);
    }

    Battler& h = hero->battler;
    h.hp = saturatedAdd(h.hp, hp);
    h.mp = saturatedAdd(h.mp, mp);
    h.atb = saturatedAdd(h.atb, gaugeShare);
    clampHeroHp(actorId);
    clampHeroMp(actorId);
    // Only a value of 0 takes the share away from the monster; otherwise the hero gains it and the
    // monster keeps its gauge.
    if (c->modeOrFactor == 0) monster->battler.atb = saturated(int64_t{monster->battler.atb} - gaugeShare);
    if (r[4] > 0) passConditions(h, monster->battler, r[4]);
    popupNumber(&h, hp, cfg().hpRestoreColor);
}

void drainOnAttackHit(const Hero* hero, int32_t monsterSlot, int32_t damage, bool monsterDown) {
    if (hero == nullptr) return;
    const int32_t id = hero->battler.id;
    for (int32_t slot = 0; slot < kEquipmentSlots; ++slot) {
        const int32_t item = equippedItem(id, slot);
        if (const int32_t c = findItemConditionTag(item, kTagDrain); c > 0) drainOnHit(id, damage, c, monsterSlot);
        // Called for tagged and untagged items alike, because countGrowingWeaponKill does the
        // filtering.
        if (monsterDown) countGrowingWeaponKill(item);
    }
}

void drainOnSkillHit(const Hero* hero, int32_t monsterSlot, int32_t damage) {
    if (hero == nullptr || hero->battler.action == nullptr) return;
    const int32_t c = findSkillConditionTag(hero->battler.action->skillId, kTagDrain);
    if (c > 0) drainOnHit(hero->battler.id, damage, c, monsterSlot);
}
