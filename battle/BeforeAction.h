// The work just before a battler carries out its action: the rewrites of the
// action, the database records edited for the length of one action (and
// their write-back), and the action published in fixed game variables and
// switches for the game's event scripts.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Records.h"

// The fixed game variables and switches that show the action about to be
// carried out.
struct BattleActionVariables {
    int32_t kind = 5076;
    int32_t basicId = 5077;
    int32_t actor = 5078;
    int32_t actorSlot = 5079;
    int32_t target = 5080;
    int32_t targetSlot = 5081;
    int32_t skillId = 5082;
    int32_t itemId = 5083;
    int32_t monsterActorSwitch = 5194;
    int32_t monsterTargetSwitch = 5195;
};
inline constexpr BattleActionVariables battleActionVariables{};

// Scratch attributes a weapon gets in place of its "@" attribute during a
// scaled attack: main hand, second hand.
inline constexpr std::array<int32_t, 2> weaponScaleAttributes{118, 119};

// Database fields changed before an action, saved so that they can be
// written back after it. Each saved set remembers the record it came from,
// and a restore writes into exactly that record.
struct ActionDbPatch {
    // Recovery values of one item: HP percent, HP amount, MP percent, MP amount.
    std::array<int32_t, 4> savedItemFields{};
    int32_t savedItemId = 0;
    bool itemRestorePending = false;
    // +0x48, MP cost and power of one skill.
    std::array<int32_t, 3> savedSkillFields{};
    int32_t savedSkillId = 0;
    bool skillRestorePending = false;
    // Per hand (main, second): the hero's per-hero animation value and the
    // weapon's animation.
    std::array<std::array<int32_t, 2>, 2> savedWeaponFields{};
    // Per hand: the weapon's first "@" attribute, 0 when none.
    std::array<int32_t, 2> weaponStyleAttributes{};
    // Per hand: the weapon record and the attacking hero the fields came from.
    std::array<int32_t, 2> savedWeaponItemIds{};
    std::array<int32_t, 2> savedWeaponHeroIds{};
    bool weaponRestorePending = false;
    bool offhandRestorePending = false;
    // Whether the saved item (skill) values were taken during the action now
    // being prepared; a second change of the same record in one action keeps
    // the values from before its first change.
    bool itemSavedThisAction = false;
    bool skillSavedThisAction = false;
};

// The target of the latest action that named one: kept across battles, as
// nothing resets it at a battle start.
struct LastTargetCarried {
    uint8_t lastTargetType = 0;
    int32_t lastTargetIndex = 0;
};

// onDoBattlerAction's work. With firstTry 0 only the end steps run.
void beforeBattlerAction(Battler* battler, bool firstTry);

// Writes the action variables for the battler's current action.
void exportBattleActionVars(Battler* battler);
// Variables 5076 to 5083 := -1 in ascending order, then both switches OFF.
void clearBattleActionVars();

// Saves of the records a step is about to change. A pending change of
// another record (or of the same record by an earlier action) is written
// back first, so no record stays edited.
void saveItemRecovery(int32_t itemId);
void saveSkillFields(int32_t skillId);
void saveWeaponFieldsA(int32_t itemId, int32_t heroId);
void saveWeaponFieldsB(int32_t itemId, int32_t heroId);
// Write the saved values back into the records they came from. The callers
// clear the matching pending flag.
void restoreItemRecovery();
void restoreSkillFields();
void restoreWeaponFieldsA();
void restoreWeaponFieldsB();

// The battle frame's weapon step: writes back each pending weapon change
// once the hero whose attack made it is no longer busy.
void restoreIdleHeroWeapons();
// Writes back every pending change and clears its flag (entering and
// leaving a battle).
void writeBackPendingPatches();
