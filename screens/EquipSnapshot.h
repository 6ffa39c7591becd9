// The equipment snapshot: what the party wore when it was last recorded, for
// the item pages that compare a candidate with what a member wears.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Records.h"

// The party's equipment as last recorded: the item id per equipment slot
// (weapon, shield, armour, helmet, accessory) and party slot, 0 for none and
// for an empty party slot. From load to unload: taken at every battle start,
// on every frame of the equipment screen's slot phase and of a shop view.
struct EquipSnapshot {
    std::array<std::array<int32_t, kPartySlots>, kEquipmentSlots> items{};
};
EquipSnapshot& equipSnapshot();

// Records the five equipment ids of every party member.
void snapshotPartyEquipment();
// The recorded item of slot type 0..4 for the party slot, 0 for none or for
// any other slot type or party slot.
int32_t savedEquipment(int32_t slotType, int32_t partySlot);
