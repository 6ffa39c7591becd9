// The battle's wait flag has several owners: the scan panel, the counter
// message, the morph removal and the leap attack. Each owner marks itself
// active while it holds the battle; ending one owner's hold releases the
// battle only when no other owner still holds it.
#pragma once

#include <array>
#include <cstdint>

enum class BattleHoldOwner : uint8_t { ScanPanel, CounterMessage, MorphRemoval, Leap };

struct BattleHoldState {
    std::array<bool, 4> active{};
};
BattleHoldState& battleHoldState();

// Marks the owner active or inactive without touching the wait flag.
void markBattleHold(BattleHoldOwner owner, bool active);
// The owner holds the battle: it is marked active and the wait flag is set.
void holdBattle(BattleHoldOwner owner);
// The owner's hold ends: it is marked inactive, and the wait flag stays set
// while any other owner is active, else it is cleared.
void endBattleHold(BattleHoldOwner owner);
bool battleHeldBy(BattleHoldOwner owner);
