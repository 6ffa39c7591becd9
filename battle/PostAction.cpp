#include "battle/PostAction.h"

#include <cstdint>
#include <string>
#include <vector>

#include "battle/Damage.h"
#include "battle/FrameTrackers.h"
#include "battle/LastAction.h"
#include "battle/Statistics.h"
#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "engine/Tags.h"
#include "shared/Config.h"
#include "shared/Resources.h"

namespace {

// Conditions the status ward never keeps.
constexpr int32_t kWardExcludedA = 2;
constexpr int32_t kWardExcludedB = 60;

// The battler falls at 0 HP: death is marked when not yet held.
void knockDown(Battler& b, uint8_t& down) {
    b.hp = 0;
    int16_t& death = conditionCounter(&b, kDeathConditionId);
    if (death == 0) death = 1;
    down = 1;
}

// The "!2!" change of one battler: percent of its maximum and current HP and
// MP, capped at the maxima. A downed battler is healed only by a revive; a
// battler at 0 HP or below loses no more, and HP never ends below 0.
void applyPercentHpMp(Battler& b, uint8_t& down, int32_t skillId, int32_t attributeId) {
    const TagRates r = attributeRates(attributeId);
    const int64_t maxHp = battlerMaxHp(&b);
    const int64_t maxMp = battlerMaxMp(&b);
    int64_t hp = int64_t{r.a} * maxHp / 100 + int64_t{r.b} * b.hp / 100;
    int64_t mp = int64_t{r.d} * maxMp / 100 + int64_t{r.e} * b.mp / 100;
    if (b.hp + hp > maxHp) hp = maxHp - b.hp;
    if (b.mp + mp > maxMp) mp = maxMp - b.mp;
    const SkillRecord* skill = skillRecord(skillId);
    const bool revives = skill != nullptr && setHolds(skill->conditionSet, kDeathConditionId);
    if (hp > 0 && (down == 0 || revives)) {
        b.hp = saturatedAdd(b.hp, hp);
        popupNumber(&b, saturated(hp), cfg().hpRestoreColor);
    }
    if (hp < 0 && down == 0 && b.hp > 0) {
        int64_t d = -hp;
        if (r.c > 0 && d >= b.hp) d = b.hp - 1;
        b.hp = saturated(b.hp - d);
        popupNumber(&b, saturated(d), cfg().hpDamageColor);
        if (b.hp < 1) knockDown(b, down);
    }
    if (mp != 0 && down == 0) b.mp = saturatedAdd(b.mp, mp);
    if (b.mp < 0) b.mp = 0;
}

// HP, MP and action gauge from the skill's power and cost for each "!6!"
// attribute of one equipped item.
void applySkillGains(Hero& hero, const SkillRecord& skill, const TagRates& r) {
    Battler& b = hero.battler;
    const int32_t maxMp = battlerMaxMp(&b);
    const auto gainHp = [&](int64_t x) {
        if (x <= 0) return;
        b.hp = saturatedAdd(b.hp, x);
        popupNumber(&b, saturated(x), cfg().hpRestoreColor);
    };
    const auto gainMp = [&](int64_t x) {
        b.mp = saturatedAdd(b.mp, x);
        if (b.mp > maxMp) b.mp = maxMp;
    };
    gainHp(int64_t{skill.power} * r.a / 100);
    gainMp(int64_t{skill.power} * r.b / 100);
    b.atb = saturatedAdd(b.atb, int64_t{skill.mpCost} * r.c);
    gainHp(int64_t{skill.mpCost} * r.d / 100);
    gainMp(int64_t{skill.mpCost} * r.e / 100);
}

}  // namespace

// A ward wearer keeps only the conditions of the ward's window: mode 1 sets
// the window conditions held to 1, mode 2 keeps them as they are; every other
// condition is cleared. Death is never touched.
void applyStatusWard() {
    const int32_t conditions = conditionCount();
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        Hero* hero = partyMember(slot);
        if (hero == nullptr) continue;
        const int32_t ward = findEquippedAttributeTag(hero->battler.id, kTagStatusWard);
        if (ward <= 0) continue;
        const TagRates r = attributeRates(ward);
        Battler& b = hero->battler;
        for (int32_t k = kDeathConditionId + 1; k <= conditions; ++k) {
            const ConditionRecord* condition = conditionRecord(k);
            const bool inWindow = condition != nullptr && condition->priority >= r.d && condition->priority <= r.e &&
                                  k != kWardExcludedA && k != kWardExcludedB;
            const bool kept = inWindow && holdsCondition(&b, k) && (r.a == 1 || r.a == 2);
            if (kept) {
                if (r.a == 1) conditionCounter(&b, k) = 1;
            } else if (arrayPeek<int16_t>(b.conditions, k) != 0) {
                conditionCounter(&b, k) = 0;
            }
        }
    }
}

// "!20!" gear adds the skill's conditions (or those its rates name) to each
// target monster whose rank on the condition is low enough; death kills.
void inflictGearConditions(Hero* hero, const BattleAction& action) {
    const int32_t c = findEquippedConditionTag(hero->battler.id, kTagInflictConditions);
    const ConditionRecord* gear = conditionRecord(c);
    const SkillRecord* skill = skillRecord(action.skillId);
    if (gear == nullptr || skill == nullptr) return;
    std::vector<int32_t> candidates;
    if (gear->optionFlag != 0) {
        for (int32_t k = 1; k <= skill->conditionSet.size; ++k) candidates.push_back(k);
    } else {
        const TagRates r = conditionRates(c);
        for (int32_t k : {r.a, r.b, r.d, r.e})
            if (k > 0) candidates.push_back(k);
    }
    std::vector<int32_t> slots;
    if (action.targetType == kTargetOneMonster) slots.push_back(action.targetIndex);
    if (action.targetType == kTargetAllMonsters)
        for (int32_t slot = 0; slot < kMonsterSlots; ++slot) slots.push_back(slot);
    for (int32_t slot : slots) {
        Monster* monster = monsterInSlot(slot);
        const MonsterTemplate* own = monster != nullptr ? monsterTemplate(monster->templateId) : nullptr;
        if (own == nullptr) continue;
        for (int32_t k : candidates) {
            if (!setHolds(skill->conditionSet, k) || arrayPeek<int16_t>(monster->battler.conditions, k) != 0) continue;
            if (arrayPeek<uint8_t>(own->conditionRanks, k, kDefaultRank) > gear->modeOrFactor) continue;
            if (k == kDeathConditionId)
                killMonster(slot);
            else
                conditionCounter(&monster->battler, k) = 1;
        }
    }
}

void applyPercentHpMpToHero(int32_t skillId, int32_t partySlot, int32_t attributeId) {
    if (Hero* hero = partyMember(partySlot)) applyPercentHpMp(hero->battler, heroDownFlag(partySlot), skillId, attributeId);
}

void applyPercentHpMpToMonster(int32_t skillId, int32_t monsterSlot, int32_t attributeId) {
    if (Monster* monster = monsterInSlot(monsterSlot))
        applyPercentHpMp(monster->battler, monsterDownFlag(monsterSlot), skillId, attributeId);
}

// The item's recovery values, boosted by "!14!" equipment in whole hundreds;
// rate A (B) of the "!2!" attribute: 0 heals with a cap, below 0 turns the
// amount into a loss, above 0 leaves HP (MP) alone. No HP loss reaches a
// member at 0 HP or below, and HP never ends below 0.
void applyItemToHero(int32_t itemId, int32_t partySlot, int32_t attributeId) {
    const ItemRecord* item = itemRecord(itemId);
    Hero* hero = partyMember(partySlot);
    if (item == nullptr || hero == nullptr) return;
    Battler& b = hero->battler;
    uint8_t& down = heroDownFlag(partySlot);
    const TagRates r = attributeRates(attributeId);
    const bool revives = setHolds(item->conditionSet, kDeathConditionId);
    if (revives) {
        if (b.hp == 0 && r.a == 0)
            down = 0;
        else if (b.hp > 0 && r.a < 0)
            knockDown(b, down);
    }
    const int32_t boost = lastActionState().equipmentItemBoost;
    const TagRates x = attributeRates(boost);
    const int64_t maxHp = battlerMaxHp(&b);
    const int64_t maxMp = battlerMaxMp(&b);
    int64_t hp = saturated(item->recovery[1] + int64_t{item->recovery[0]} * maxHp / 100);
    if (boost > 0 && x.a > 0) hp = timesWholeHundreds(x.a, hp);
    int64_t mp = saturated(item->recovery[3] + int64_t{item->recovery[2]} * maxMp / 100);
    if (boost > 0 && x.b > 0) mp = timesWholeHundreds(x.b, mp);
    if (b.hp + hp > maxHp && r.a == 0) hp = maxHp - b.hp;
    if (b.mp + mp > maxMp && r.b == 0) mp = maxMp - b.mp;
    if (item->downedOnly != 0 && down == 0) hp = mp = 0;
    if (!(!revives && down != 0 && r.a == 0)) {
        if (hp > 0 && r.a == 0) {
            b.hp = saturatedAdd(b.hp, hp);
            popupNumber(&b, saturated(hp), cfg().hpRestoreColor);
        }
        if (hp > 0 && r.a < 0 && b.hp > 0) {
            if (r.e == 0 && hp >= b.hp) hp = b.hp - 1;
            b.hp = saturated(b.hp - hp);
            popupNumber(&b, saturated(hp), cfg().hpDamageColor);
            if (b.hp <= 0 && !holdsCondition(&b, kDeathConditionId)) knockDown(b, down);
            if (b.hp < 0) b.hp = 0;
        }
        if (mp > 0 && r.b == 0) b.mp = saturatedAdd(b.mp, mp);
        if (mp > 0 && r.b < 0) b.mp = saturatedAdd(b.mp, -mp);
    }
    if (b.mp < 0) b.mp = 0;
}

// "!6!" gains after a skill, and "!13!" rolls after a consumed item: one
// reward however many rolls succeed.
void applyGearAfterAction(Hero* hero) {
    const BattleAction& a = *hero->battler.action;
    const SkillRecord* skill = a.kind == kActionSkill ? skillRecord(a.skillId) : nullptr;
    const ItemRecord* used = a.kind == kActionItem ? itemRecord(a.itemId) : nullptr;
    bool freebie = false;
    for (int32_t slot = 0; slot < kEquipmentSlots; ++slot) {
        const ItemRecord* gear = itemRecord(equippedItem(hero->battler.id, slot));
        if (gear == nullptr) continue;
        for (int32_t k = 1; k <= gear->attributeSet.size; ++k) {
            if (!setHolds(gear->attributeSet, k)) continue;
            if (skill != nullptr && attributeNameHasTag(k, kTagSkillGains))
                applySkillGains(*hero, *skill, attributeRates(k));
            if (used != nullptr && used->uses > 0 && attributeNameHasTag(k, kTagFreebie)) {
                const int32_t r = platformRand() % 100;
                if (attributeRates(k).a > r) freebie = true;
            }
        }
    }
    if (!freebie) return;
    playSound(sounds().freebieSound);
    addItems(party(), a.itemId, 1);
    popupText(&hero->battler, "FREEBIE!");
}

