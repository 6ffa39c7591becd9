// Stagger: every monster with a stagger row carries a gauge. Damage taken and
// the heroes' actions aimed at it fill the gauge; at 100 the monster is
// staggered (it gets staggerConditionId). While staggered each hero action
// drains the gauge, and the first hero action that finds it empty ends the
// stagger. With staggerConditionId below 1 the feature is off.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Records.h"

// Per battle, per monster slot 0..7; 0 at battle start. Not clamped: gains may push a
// gauge past 100 while staggering is refused, and the drain below 0.
struct StaggerState {
    std::array<int32_t, kMonsterSlots> staggerGauges{};
};
StaggerState& staggerState();

// Staggers the monster in the slot when it qualifies.
void tryStagger(int32_t slot);
// The gain from HP the monster in the slot lost this frame.
void addStaggerFromDamage(int32_t slot, int32_t hpLost);
// After every hero action, also one that failed: drains, ends and gains.
void staggerAfterHeroAction(Battler* hero);

// The slot's gauge back to 0.
void resetStaggerGauge(int32_t slot);

// Whether the slot's monster has a stagger row (its gauge is shown).
bool hasStaggerEntry(int32_t slot);
// Whether the monster holds staggerConditionId (never when the feature is off).
bool isStaggered(const Monster* monster);
