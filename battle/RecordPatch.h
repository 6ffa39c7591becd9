// Database records edited for the length of one action. An edit first saves
// the record it is about to change and marks it pending (a weapon is saved
// for every attack and marked only by a step that changes it); the
// write-back of each kind puts exactly the saved values back into the record
// they came from and clears the mark, and does nothing when nothing is
// pending. A pending change of another record (or of the same record by an
// earlier action) is written back before a new save, so no record stays
// edited.
#pragma once

#include <array>
#include <cstdint>

// The hands of an attacking hero: the weapon and the second weapon.
enum class Hand : uint8_t { Main = 0, Second = 1 };

// Scratch attributes a weapon gets in place of its "@" attribute during a
// scaled attack, by hand.
inline constexpr std::array<int32_t, 2> weaponScaleAttributes{118, 119};

// Per battle: the saved values, each set with the record it came from.
struct ActionDbPatch {
    // Recovery values of one item: HP percent, HP amount, MP percent, MP amount.
    std::array<int32_t, 4> savedItemFields{};
    int32_t savedItemId = 0;
    bool itemRestorePending = false;
    // +0x48, MP cost and power of one skill.
    std::array<int32_t, 3> savedSkillFields{};
    int32_t savedSkillId = 0;
    bool skillRestorePending = false;
    // Per hand: the hero's per-hero animation value and the weapon's animation.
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
ActionDbPatch& actionDbPatch();

// A new action is being prepared: its first save of an item or skill takes
// the values anew.
void beginPatchAction();

// Saves before an edit; a record that does not exist saves nothing.
void saveItemRecovery(int32_t itemId);
void saveSkillFields(int32_t skillId);
void saveWeaponFields(Hand hand, int32_t itemId, int32_t heroId);
// A step changed the saved weapon of this hand: it is written back once the
// attacking hero is idle.
void markWeaponChanged(Hand hand);

// Write-backs, one per kind.
void restoreItemRecovery();
void restoreSkillFields();
void restoreWeaponFields(Hand hand);
// Every kind (entering and leaving a battle).
void writeBackPendingPatches();

// The battle frame's weapon step: writes back each pending weapon change
// once the hero whose attack made it is no longer busy.
void restoreIdleHeroWeapons();
