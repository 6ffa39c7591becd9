/*
 * Copies the item ids the party wears into the one shared snapshot and reads them back with both
 * indices checked, so readers get the last recorded state, not the present one.
 */
#include "screens/EquipSnapshot.h"

#include <algorithm>

#include "engine/Engine.h"

void snapshotPartyEquipment() {
    EquipSnapshot& snapshot = equipSnapshot();
    // Cleared first, so that slots the loop skips or never reaches read 0 instead of a former
    // member's items.
    snapshot = EquipSnapshot{};
    const Party* members = party();
    const int32_t count = members != nullptr ? std::min(members->memberCount, kPartySlots) : 0;
    for (int32_t slot = 0; slot < count; ++slot) {
        const Hero* member = partyMember(slot);
        const Hero* hero = member != nullptr ? actor(member->battler.id) : nullptr;
        if (hero == nullptr) continue;
        for (int32_t type = 0; type < kEquipmentSlots; ++type)
            if (hero->equipment[type] > 0) snapshot.items[type][slot] = hero->equipment[type];
    }
}

int32_t savedEquipment(int32_t slotType, int32_t partySlot) {
    if (slotType < 0 || slotType >= kEquipmentSlots || partySlot < 0 || partySlot >= kPartySlots) return 0;
    const int32_t itemId = equipSnapshot().items[slotType][partySlot];
    return itemId > 0 ? itemId : 0;
}
