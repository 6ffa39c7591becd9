// Battle statistics: long-term tallies kept in game variables (so they are
// saved with the game). The before-action hook counts actions, the battle
// frame measures every battler's HP and MP change from frame to frame, the
// main menu notices items and skills used there, and a won battle's party
// totals are compared with record variables.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Records.h"

// This battle's counts by hero id - 1 (heroes 1..12), summed at a won
// battle's end; zeroed at every battle start.
struct BattleTallies {
    std::array<int32_t, kHeroIds> actorTurns{};
    std::array<int32_t, kHeroIds> actorHpDamage{};
    std::array<int32_t, kHeroIds> actorHpHealed{};
    std::array<int32_t, kHeroIds> actorMpSpent{};
    std::array<int32_t, kHeroIds> actorDeaths{};
    std::array<int32_t, kHeroIds> actorDamageDealt{};
    int32_t partyTurnsTotal = 0;
    int32_t partyDamageDealtTotal = 0;
    int32_t partyHpHealedTotal = 0;
    int32_t partyHpDamageTotal = 0;
    int32_t partyMpSpentTotal = 0;
    int32_t partyDeathsTotal = 0;
};
BattleTallies& battleTallies();

// The main menu's record of the use being chosen; lives across menu visits.
struct MenuUseTracking {
    // Inventory count of the item being chosen; -1 while a skill is chosen.
    int32_t itemCount = 0;
    // MP of the skill user when the skill was chosen.
    int32_t userMp = 0;
};
// The skill window's hero and chosen skill (-1 while an item is chosen);
// also read by the menu's skill power, which keeps here the power a skill had
// before the menu changed it for the member its target window points at.
struct MenuItemUseState {
    int32_t userId = 0;
    int32_t skillId = 0;
    bool targetSelecting = false;
    bool powerSaved = false;
    int32_t savedPower = 0;
    int32_t savedSkillId = 0;  // the skill savedPower belongs to
    int32_t targetSlot = 0;
};
struct MenuStatistics {
    // Per party slot: HP at the last snapshot; -1 for an empty slot.
    std::array<int32_t, 4> partyHpSnapshot{};
    MenuUseTracking menuUseTracking;
    MenuItemUseState menuItemUseState;
};
MenuStatistics& menuStatistics();

// The variable of hero heroId in a block that starts at variable start. A
// hero id below 1 has none, nor has a variable id below 1 or past the 32-bit
// range: the id is 0, whose writes are lost.
int32_t heroBlockVariableId(int32_t start, int32_t heroId);
int32_t& heroBlockVariable(int32_t start, int32_t heroId);

// ---- before-action hook -----------------------------------------------------
// The hero's turn.
void countHeroTurn(const Battler* hero);
// Skill, item, attack and defend tallies of the hero's action as rewritten.
void tallyHeroAction(const Battler* hero);

// ---- battle frame -----------------------------------------------------------
// Hero loop, for the member in a party slot, in this order: the HP it lost
// since the last frame (true when it lost some), else the HP it gained; the
// MP it spent (battle/FrameTrackers.h tells each); a death when its down
// flag has just been set.
bool tallyHeroHpLoss(int32_t slot);
void tallyHeroHpGain(int32_t slot);
void tallyHeroMpSpent(int32_t slot);
void tallyHeroDeath(int32_t slot);
// Monster loop: credit of the slot's HP loss this frame to the last hero
// whose action targeted monsters.
void tallyDamageDealt(int32_t slot);
// Monster loop, when the slot's down flag is set: a kill (and a dragon kill)
// for the last hero whose action targeted monsters.
void tallyKill(int32_t slot);
// Once per won battle: the party's totals of the battle and the record
// variables.
void recordBattleTotals();

// ---- main menu --------------------------------------------------------------
// Every main-menu frame: items and skills used from the menu.
void trackMenuUseStatistics();
void snapshotPartyHp();
void trackHealStatistics();
