// What the battle frame saw of each battler on the previous frame: the party
// members' HP and MP, and whether each battler was seen down. The frame's
// steps compare with them to tell HP lost, healed and deaths.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Records.h"

struct FrameTrackers {
    // Per party slot; -1: the slot was empty at the reset (not tracked yet).
    std::array<int32_t, kPartySlots> heroTrackedHp{};
    std::array<int32_t, kPartySlots> heroTrackedMp{};
    // Per party slot: the last HP loss, HP gain and MP loss seen; each keeps
    // its value in frames without such a change.
    std::array<int32_t, kPartySlots> heroFrameDamage{};
    std::array<int32_t, kPartySlots> heroFrameHeal{};
    std::array<int32_t, kPartySlots> heroFrameMpSpent{};
    // Party slots 0..3, then monster slots 0..7 at 4 + slot.
    std::array<uint8_t, kPartySlots + kMonsterSlots> battlerDownFlags{};
    // Per monster slot, also read by event comments: the HP last seen (-1
    // for an empty slot) and the damage taken.
    std::array<int32_t, kMonsterSlots> monsterLastHp{-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<int32_t, kMonsterSlots> monsterHpDamage{};
};

// The party half: each member's HP and MP as they stand, -1 for an empty
// slot. A member already at 0 HP starts down, so it is not seen to fall.
void resetHeroFrameTrackers();
// The monster half of the down flags, by the same rule.
void resetMonsterDownFlags();

// The down flag of monster slot 0..7.
uint8_t& monsterDownFlag(int32_t slot);
