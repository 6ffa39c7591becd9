/*
 * Keeps the original values of item, skill and weapon records while an action edits them, and puts
 * them back afterwards. All state sits in the shared ActionDbPatch, which has one save place for
 * items, one for skills and one per hand for weapons. Each save therefore writes back what its
 * place still holds before it takes new values. Items and skills become pending on saving, weapons
 * only through markWeaponChanged.
 */
#include "battle/RecordPatch.h"

#include <cstddef>

#include "engine/Engine.h"
#include "engine/Tags.h"

namespace {

ActionDbPatch& patch() { return actionDbPatch(); }

size_t index(Hand hand) { return static_cast<size_t>(hand); }

bool& weaponPending(Hand hand) {
    ActionDbPatch& p = patch();
    return hand == Hand::Main ? p.weaponRestorePending : p.offhandRestorePending;
}

// The per-hero entry of a weapon for one hero, or none.
WeaponHeroEntry* weaponEntryFor(ItemRecord* weapon, int32_t heroId) {
    if (weapon == nullptr) return nullptr;
    return recordOf<WeaponHeroEntry>(weapon->weaponHeroEntries, heroId);
}

// The hero whose attack changed the weapon of this hand is idle (or gone).
bool weaponHeroIdle(Hand hand) {
    const Hero* hero = actor(patch().savedWeaponHeroIds[index(hand)]);
    return hero == nullptr || hero->battler.busy == 0;
}

}  // namespace

void beginPatchAction() {
    patch().itemSavedThisAction = false;
    patch().skillSavedThisAction = false;
}

void saveItemRecovery(int32_t itemId) {
    const ItemRecord* item = itemRecord(itemId);
    if (item == nullptr) return;
    ActionDbPatch& p = patch();
    // The values from before the first change of this action remain.
    if (p.itemRestorePending && p.itemSavedThisAction && p.savedItemId == itemId) return;
    // Must come before the copy: if an earlier action raised this item's value from 50 to 100, the
    // write-back returns it to 50 and 50 is saved, not 100.
    restoreItemRecovery();
    for (int i = 0; i < 4; ++i) p.savedItemFields[i] = item->recovery[i];
    p.savedItemId = itemId;
    p.itemSavedThisAction = true;
    p.itemRestorePending = true;
}

void restoreItemRecovery() {
    ActionDbPatch& p = patch();
    if (!p.itemRestorePending) return;
    // Cleared before the lookup, so a record that no longer exists does not stay pending.
    p.itemRestorePending = false;
    ItemRecord* item = itemRecord(p.savedItemId);
    if (item == nullptr) return;
    for (int i = 0; i < 4; ++i) item->recovery[i] = p.savedItemFields[i];
}

void saveSkillFields(int32_t skillId) {
    const SkillRecord* skill = skillRecord(skillId);
    if (skill == nullptr) return;
    ActionDbPatch& p = patch();
    // The values from before the first change of this action remain.
    if (p.skillRestorePending && p.skillSavedThisAction && p.savedSkillId == skillId) return;
    restoreSkillFields();
    // The order here has to match the indexes read in restoreSkillFields.
    p.savedSkillFields = {skill->unknownSavedWithPower, skill->mpCost, skill->power};
    p.savedSkillId = skillId;
    p.skillSavedThisAction = true;
    p.skillRestorePending = true;
}

void restoreSkillFields() {
    ActionDbPatch& p = patch();
    if (!p.skillRestorePending) return;
    p.skillRestorePending = false;
    SkillRecord* skill = skillRecord(p.savedSkillId);
    if (skill == nullptr) return;
    skill->unknownSavedWithPower = p.savedSkillFields[0];
    skill->mpCost = p.savedSkillFields[1];
    skill->power = p.savedSkillFields[2];
}

void saveWeaponFields(Hand hand, int32_t itemId, int32_t heroId) {
    ItemRecord* weapon = itemRecord(itemId);
    if (weapon == nullptr) return;
    // Also puts back the "@" attribute that a pending change may have replaced, so the tag lookup
    // below sees the weapon as it was.
    restoreWeaponFields(hand);
    ActionDbPatch& p = patch();
    const size_t h = index(hand);
    const WeaponHeroEntry* entry = weaponEntryFor(weapon, heroId);
    // Without a per-hero entry 0 is saved; the write-back looks the entry up again and skips this
    // value if there is still none.
    p.savedWeaponFields[h][0] = entry != nullptr ? entry->animation : 0;
    p.savedWeaponFields[h][1] = weapon->animation;
    p.weaponStyleAttributes[h] = findItemAttributeTag(itemId, kTagWeaponMultiplier);
    p.savedWeaponItemIds[h] = itemId;
    p.savedWeaponHeroIds[h] = heroId;
}

void markWeaponChanged(Hand hand) { weaponPending(hand) = true; }

void restoreWeaponFields(Hand hand) {
    bool& pending = weaponPending(hand);
    if (!pending) return;
    pending = false;
    const ActionDbPatch& p = patch();
    const size_t h = index(hand);
    ItemRecord* weapon = itemRecord(p.savedWeaponItemIds[h]);
    if (weapon == nullptr) return;
    if (WeaponHeroEntry* entry = weaponEntryFor(weapon, p.savedWeaponHeroIds[h]))
        entry->animation = p.savedWeaponFields[h][0];
    weapon->animation = p.savedWeaponFields[h][1];
    const int32_t style = p.weaponStyleAttributes[h];
    // A saved style of 0 means the weapon had no "@" attribute, so none is switched on; the
    // scratch attribute is cleared either way.
    if (style >= 1) arrayEntry<uint8_t>(weapon->attributeSet, style) = 1;
    arrayEntry<uint8_t>(weapon->attributeSet, weaponScaleAttributes[h]) = 0;
}

void writeBackPendingPatches() {
    restoreItemRecovery();
    restoreSkillFields();
    restoreWeaponFields(Hand::Main);
    restoreWeaponFields(Hand::Second);
}

void restoreIdleHeroWeapons() {
    // Each hand is checked against its own saved hero, so one weapon can be written back while the
    // other waits.
    for (Hand hand : {Hand::Main, Hand::Second})
        if (weaponHeroIdle(hand)) restoreWeaponFields(hand);
}
