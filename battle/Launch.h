// Launch: the condition launchConditionId throws a hero or a monster into the
// air. The battler flies up along a parabola, hovers at the top for a random
// time, falls back flashing white and takes damage when it lands; a hit on
// the way down throws it up again. With launchConditionId below 1 the
// feature is off.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Records.h"

// One battler's arc: set up by every launch start, kept otherwise.
struct LaunchArc {
    int32_t phase = 0;          // the hover length, rand() % 120 frames
    int32_t nextStepFrame = 0;  // the arc advances only in frames past it
    int32_t step = 0;           // -launchTime at the start; 0 at the apex
};

// Per party slot and per monster slot; zero when the module loads.
struct LaunchState {
    std::array<LaunchArc, kPartySlots> heroes{};
    std::array<LaunchArc, kMonsterSlots> monsters{};
};
LaunchState& launchState();

// Every battle frame for every visible monster while the battle is not paused.
void updateMonsterLaunch(int32_t monsterSlot);
// Every battle frame while the battle runs, for every present party member.
void updateHeroLaunch(int32_t partySlot);
// The bounce, for a monster that lost HP this frame: only while its launch
// counter is above 1.
void stepMonsterLaunchTimer(int32_t monsterSlot);
// The bounce, for a party member that lost HP this frame: only while it
// holds launch.
void stepHeroLaunchTimer(int32_t partySlot);
// A quarter of the monster's maximum HP.
int32_t launchLandingDamage(int32_t monsterSlot);

// A floating-point position as whole pixels, truncated toward zero; a value
// that is not finite or lies past the 32-bit range gives the nearest end
// (0 for not a number).
int32_t truncatePixels(double value);
