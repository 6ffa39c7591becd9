// The module's own EXP curve, from the class's base, inflation and
// correction: the EXP total a party member needs for its next level and had
// at its current level.
#pragma once

#include <cstdint>

// The highest level; a member there has no next level.
constexpr int32_t kTopLevel = 99;

// 0 at level 99 and below level 1; otherwise the sum over k = 1..L of
// base + k * inflation + correction.
int32_t expForNextLevel(int32_t partySlot);
// The same sum over k = 1..L - 1; 0 at level 1 and below.
int32_t expForCurrentLevel(int32_t partySlot);
