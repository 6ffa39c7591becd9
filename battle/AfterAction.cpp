#include "battle/AfterAction.h"

#include "battle/Counters.h"
#include "battle/HeroConditions.h"
#include "battle/LastAction.h"
#include "battle/MonsterRewrites.h"
#include "battle/Morph.h"
#include "battle/PostAction.h"
#include "battle/RecordPatch.h"
#include "battle/SpecialEffects.h"
#include "battle/Stagger.h"
#include "battle/Steal.h"
#include "engine/Engine.h"
#include "engine/Tags.h"
#include "screens/MonsterInfo.h"

namespace {

// The six fields of a hero's action that the mime skill replays; the
// transform id keeps what it held.
void keepLastHeroAction(const BattleAction& action) {
    LastHeroAction& last = lastHeroActionCarried().lastHeroAction;
    last.kind = action.kind;
    last.basicId = action.basicId;
    last.skillId = action.skillId;
    last.itemId = action.itemId;
    last.targetType = action.targetType;
    last.targetIndex = action.targetIndex;
}

// "!2!" on the skill's target heroes or monsters.
void applyPercentHpMp(const BattleAction& action, int32_t attributeId) {
    switch (action.targetType) {
        case kTargetOneHero: applyPercentHpMpToHero(action.skillId, action.targetIndex, attributeId); break;
        case kTargetAllHeroes:
            for (int32_t slot = 0; slot < kPartySlots; ++slot) applyPercentHpMpToHero(action.skillId, slot, attributeId);
            break;
        case kTargetOneMonster: applyPercentHpMpToMonster(action.skillId, action.targetIndex, attributeId); break;
        case kTargetAllMonsters:
            for (int32_t slot = 0; slot < kMonsterSlots; ++slot)
                applyPercentHpMpToMonster(action.skillId, slot, attributeId);
            break;
        default: break;
    }
}

// The steps of one held attribute of the used skill, in this order.
void runSkillAttributeSteps(Battler* battler, const BattleAction& action, int32_t attributeId) {
    if (attributeNameHasTag(attributeId, kTagPercentChange)) applyPercentHpMp(action, attributeId);
    // Scan and morph take the target index as a monster slot whatever the
    // target type, and decide themselves whether it holds a monster. One scan
    // at a time.
    if (attributeNameHasTag(attributeId, kTagScan) && !scanPanelState().scanActive)
        startScanPanel(action.targetIndex);
    // A monster user has no equipment to search for morph gear.
    if (attributeNameHasTag(attributeId, kTagMorph))
        tryMorph(action.targetIndex, attributeId, isMonster(battler) ? 0 : battler->id);
    if (attributeNameHasTag(attributeId, kTagSteal)) stealFromMonster(battler, attributeId);
}

}  // namespace

int32_t monsterTargetSlot(const BattleAction& action) {
    if (!targetsMonsters(action)) return -1;
    return monsterInSlot(action.targetIndex) != nullptr ? action.targetIndex : -1;
}

void applySkillAftereffects(Battler* battler) {
    const BattleAction& a = *battler->action;
    advanceCondemnOfTargets(battler);
    if (!isMonster(battler) && targetsMonsters(a)) inflictGearConditions(reinterpret_cast<Hero*>(battler), a);
    // Every held attribute acts, in ascending id; the set is read anew each
    // time because a step may change it.
    if (const SkillRecord* skill = skillRecord(a.skillId)) {
        for (int32_t k = 1; k <= skill->attributeSet.size; ++k)
            if (arrayPeek(skill->attributeSet, k) != 0) runSkillAttributeSteps(battler, a, k);
    }
    restoreSkillFields();
}

void applyBattleItemEffect(Battler* battler) {
    const BattleAction& a = *battler->action;
    const ItemRecord* item = itemRecord(a.itemId);
    if (item == nullptr || item->type != kItemSpecial) return;
    for (int32_t k = 1; k <= item->attributeSet.size; ++k) {
        if (arrayPeek(item->attributeSet, k) == 0 || !attributeNameHasTag(k, kTagPercentChange)) continue;
        // A monster has no equipment to boost the item.
        lastActionState().equipmentItemBoost =
            isMonster(battler) ? 0 : findEquippedAttributeTag(battler->id, kTagRecoveryFactors);
        if (item->wholeParty == 1) {
            if (a.targetType == kTargetAllHeroes)
                for (int32_t slot = 0; slot < kPartySlots; ++slot) applyItemToHero(a.itemId, slot, k);
        } else if (a.targetType == kTargetOneHero) {
            applyItemToHero(a.itemId, a.targetIndex, k);
        }
    }
}

void afterBattlerAction(Battler* battler, bool success) {
    if (battler == nullptr) return;
    if (success && battler->action != nullptr) {
        const BattleAction& a = *battler->action;
        LastActionState& last = lastActionState();
        last.lastBattler = battler;
        last.lastActionKind = a.kind;
        if (!isMonster(battler)) keepLastHeroAction(a);
        applyStatusWard();
        if (a.kind == kActionSkill)
            applySkillAftereffects(battler);
        else if (a.kind == kActionItem)
            applyBattleItemEffect(battler);
        if (isMonster(battler))
            finishCounterAction(battler);
        else
            rollCounterAttacks(battler);
        restoreItemRecovery();
        restoreSkillFields();
        if (!isMonster(battler))
            applyGearAfterAction(reinterpret_cast<Hero*>(battler));
        else if (chainSkillState().active)
            continueChainSkill(reinterpret_cast<Monster*>(battler));
    }
    if (!isMonster(battler)) staggerAfterHeroAction(battler);
    // The knock-out action, if one ran, has finished.
    heroConditionState().knockOut.pendingKnockOut[0] = 0;
    normaliseCondemnStages(battler);
}
