/*
 * Recomputes a skill's power in its database record on each menu frame while the target window is
 * active, and puts the old power back afterwards. The shared use state carries the selected skill,
 * the saved power and the flags from one frame to the next.
 */
#include "field/MenuSkillPower.h"

#include <cstdint>

#include "battle/Statistics.h"
#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "engine/Tags.h"

namespace {

void setSkillPower(SkillRecord& skill, int32_t power) {
    MenuItemUseState& s = menuStatistics().menuItemUseState;
    // Only the first change saves. Later frames and further attributes find the computed power in
    // the record, and saving that would lose the original.
    if (!s.powerSaved) {
        s.savedPower = skill.power;
        s.savedSkillId = skill.id;
        s.powerSaved = true;
    }
    skill.power = power;
}

}  // namespace

void updateMenuSkillPower() {
    const MenuScene* menu = menuScene();
    if (menu == nullptr) return;
    MenuItemUseState& s = menuStatistics().menuItemUseState;
    const MenuWindow* skills = menu->skillWindow;
    const MenuWindow* targets = menu->targetWindow;
    // The skill is remembered before the target window opens and stays fixed while it is active.
    if (!windowActive(targets) && windowHasEntries(skills)) s.skillId = menu->selectedSkillId;
    SkillRecord* skill = skillRecord(s.skillId);
    if (windowActive(targets) && s.skillId > 0 && skill != nullptr) {
        s.targetSelecting = true;
        // Power is set, not added, so the last matching attribute decides.
        for (int32_t k = 1; k <= skill->attributeSet.size; ++k) {
            if (!setHolds(skill->attributeSet, k) || !attributeNameHasTag(k, kTagPercentChange)) continue;
            const TagRates r = attributeRates(k);
            if (skill->scope == kScopeSelf || skill->scope == kScopeOneAlly) {
                s.targetSlot = targets->selectedEntry;
                const Hero* member = partyMember(s.targetSlot);
                if (member == nullptr) continue;
                // Rates 10 and 20 with 150 of 300 HP give 30 + 30 = 60.
                setSkillPower(*skill, saturated(int64_t{r.a} * battlerMaxHp(&member->battler) / 100 +
                                                 int64_t{r.b} * member->battler.hp / 100));
            } else if (skill->scope == kScopeAllAllies) {
                int64_t n = 0, sumMax = 0, sumHp = 0;
                for (int32_t slot = 0; slot < kPartySlots; ++slot) {
                    const Hero* member = partyMember(slot);
                    if (member == nullptr) continue;
                    ++n;
                    sumMax += battlerMaxHp(&member->battler);
                    sumHp += member->battler.hp;
                }
                if (n == 0) continue;
                // The averages truncate before the rate applies: 1000 maximum HP over 3 members
                // counts as 333.
                setSkillPower(*skill, saturated(r.a * (sumMax / n) / 100 + r.b * (sumHp / n) / 100));
            }
        }
    }
    // Runs once, on the first frame after the target window stops being active.
    if (!windowActive(targets) && s.targetSelecting) {
        restoreMenuSkillPower();
        s.targetSelecting = false;
    }
}

void restoreMenuSkillPower() {
    MenuItemUseState& s = menuStatistics().menuItemUseState;
    if (!s.powerSaved) return;
    if (SkillRecord* skill = skillRecord(s.savedSkillId)) skill->power = s.savedPower;
    s.powerSaved = false;
}
