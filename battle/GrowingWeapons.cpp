/*
 * Counts kills in one game variable and derives the attack bonus of tagged items from it. A kill
 * changes only the variable; the bonus follows when one of the update functions runs. All growing
 * weapons share the one count.
 */
#include "battle/GrowingWeapons.h"

#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "engine/Tags.h"
#include "shared/Config.h"

namespace {

int32_t kills() {
    const int32_t variable = cfg().weaponKillsVariable;
    return variable >= 1 ? variableRef(variable) : 0;
}

}  // namespace

void countGrowingWeaponKill(int32_t itemId) {
    const int32_t variable = cfg().weaponKillsVariable;
    if (variable < 1 || findItemConditionTag(itemId, kTagGrowingWeapon) <= 0) return;
    int32_t& counter = variableRef(variable);
    counter = saturatedAdd(counter, 1);
}

void updateGrowingWeapon(int32_t itemId) {
    ItemRecord* item = itemRecord(itemId);
    if (item == nullptr) return;
    for (int32_t k = 1; k <= item->conditionSet.size; ++k) {
        // If an item holds several tagged conditions, the one with the highest id decides, as each
        // match overwrites the bonus.
        if (!conditionNameHasTag(k, kTagGrowingWeapon) || arrayPeek(item->conditionSet, k) == 0) continue;
        const ConditionRecord* c = conditionRecord(k);
        const int64_t base = int64_t{c->powerFactor} * c->baseAttackFactor;
        // A divisor product of 0 gives the base alone.
        const int64_t perPoint = int64_t{c->killsPerPointScale} * c->killsPerPointFactor;
        // With a base of 2 * 10, a divisor of 5 * 2 and 37 kills the bonus is 20 + 3 = 23. It is
        // assigned, not added, so repeated updates do not pile up.
        item->attackBonus = saturated(base + (perPoint != 0 ? kills() / perPoint : 0));
    }
}

void updateAllGrowingWeapons() {
    const int32_t count = itemCount();
    for (int32_t id = 1; id <= count; ++id) updateGrowingWeapon(id);
}

void updateEquippedGrowingWeapons() {
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        const Hero* hero = partyMember(slot);
        if (hero == nullptr) continue;
        for (int32_t e = 0; e < kEquipmentSlots; ++e)
            if (const int32_t item = equippedItem(hero->battler.id, e); item > 0) updateGrowingWeapon(item);
    }
}
