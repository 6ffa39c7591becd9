// Growing weapons: an item whose condition set holds a "!12!" condition has
// an attack that grows with the kills counted in game variable
// weaponKillsVariable. Attack values follow the counter only when they are
// recomputed: at battle start, on entering the menu and before every action.
#pragma once

#include <cstdint>

// One kill by a hero's attack while the item is equipped.
void countGrowingWeaponKill(int32_t itemId);
// Recomputes one item's attack from its "!12!" conditions.
void updateGrowingWeapon(int32_t itemId);
// Every item of the database.
void updateAllGrowingWeapons();
// The items the party members have equipped.
void updateEquippedGrowingWeapons();
