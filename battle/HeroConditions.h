// The module's conditions on the party members in battle: quick, float,
// virus, bubble, wound and curse, and the knock-out of heroes marked by
// knock-out actions. The battle frame runs the knock-out step, the curse step
// and then the hero loop (battle/HeroLoop.h), whose steps are declared here.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Records.h"

struct KnockOutState {
    // Entry 0: a knock-out action runs. Entry a (hero id 1..12): hero a is
    // knocked out once it stands idle at home.
    std::array<uint8_t, kHeroIds + 1> pendingKnockOut{};
    // Per party slot: the member shows float poses.
    std::array<uint8_t, kPartySlots> heroFloating{};
};

// The members' maximum HP and MP modifiers as the battle started, per party
// slot, with the hero each was taken from (0: none). They go back only to
// that hero, wherever it stands in the party.
struct SavedMaxModifiers {
    std::array<int32_t, kPartySlots> heroSavedMaxHpMod{};
    std::array<int32_t, kPartySlots> heroSavedMaxMpMod{};
    std::array<int32_t, kPartySlots> heroIds{};
};

struct HeroConditionState {
    KnockOutState knockOut;
    SavedMaxModifiers savedMax;
    // By hero id - 1: turns started while holding quick.
    std::array<int32_t, kHeroIds> actorQuickTurns{};
};
HeroConditionState& heroConditionState();

// ---- battle set-up ----------------------------------------------------------
// Per party slot: no float poses shown, the member's modifiers saved; no hero
// marked for a knock-out (entry 0 is left alone).
void resetHeroConditionSlots();
// No quick turns counted.
void resetQuickTurns();

// ---- the battle frame ---------------------------------------------------------
// Knocks out every marked hero that is idle at home while no knock-out
// action runs.
void knockOutPendingHeroes();
// Only the member with the smallest positive curse counter keeps the curse
// (the lowest slot on equal counters).
void resolveCurse();

// Steps of the hero loop, for the member in a party slot.
void zeroDownGauge(Hero& member);
void clampHeroGauge(Hero& member);
// Quick ends for every hero whose quick turns reached the limit variable.
void expireQuickTurns();
void fillQuickGauge(Hero& member);
void updateFloatPoses(int32_t slot, Hero& member);
// Maximum HP under virus, bubble and wound, or back to the battle-start value.
void reshapeMaxHp(int32_t slot, Hero& member);
// A maximum HP of 0 or less becomes 1.
void floorMaxHp(Hero& member);

// ---- outside the loop -----------------------------------------------------------
// The hero's maximum HP falls by woundedPercentLoss percent; HP follows.
void applyWound(int32_t actorId);
// Every member gets back the modifiers saved from it at battle start; HP and
// MP drop to the maxima.
void restoreHeroMaxDiffs();
// Map entry: the shield, armour, helmet and accessory of each member keep it
// from terrain damage exactly while the member holds float.
void applyFloat();
// Before a hero's action: one more quick turn when it holds quick.
void countQuickTurn(const Battler& hero);
