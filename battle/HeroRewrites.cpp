#include "battle/HeroRewrites.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "battle/LastAction.h"
#include "battle/RecordPatch.h"
#include "battle/SpecialEffects.h"
#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "engine/Tags.h"
#include "shared/Config.h"

namespace {

// Attributes whose presence lets a "!19!" condition of mode 1 scale a skill.
constexpr std::array<int32_t, 9> kScalingAttributes{14, 15, 16, 17, 18, 19, 20, 21, 57};

ActionDbPatch& patch() { return actionDbPatch(); }

int32_t weaponOf(const Hero& hero) { return hero.equipment[0] > 0 ? hero.equipment[0] : 0; }
int32_t secondItemOf(const Hero& hero) { return hero.equipment[1] > 0 ? hero.equipment[1] : 0; }

// The second item counts as a weapon of its own when the hero wields two
// and it is a weapon.
bool hasSecondWeapon(const Hero& hero) {
    const ItemRecord* item = itemRecord(secondItemOf(hero));
    return hero.twoWeapons != 0 && item != nullptr && item->type == kItemWeapon;
}

// The monster slot a skill's physical formula reads the defense of: the
// target of a one-enemy skill, the highest occupied slot for all enemies,
// slot 0 otherwise.
int32_t formulaTargetSlot(const SkillRecord* skill, const BattleAction& action) {
    if (skill == nullptr) return 0;
    if (skill->scope == kScopeOneEnemy) return action.targetIndex;
    if (skill->scope == kScopeAllEnemies) {
        for (int32_t slot = kMonsterSlots - 1; slot >= 0; --slot)
            if (monsterInSlot(slot) != nullptr) return slot;
    }
    return 0;
}

// ---- skill steps ---------------------------------------------------------------

void applyMpCostOne(const Hero& hero, SkillRecord& skill) {
    if (findEquippedAttributeTag(hero.battler.id, kTagMpCostOne) <= 0) return;
    saveSkillFields(skill.id);
    skill.mpCost = 1;
}

// "!19!": the condition's factor (whole hundreds) scales the power once for
// mode 1 when the skill holds one of the scaling attributes, and once more
// for each of its rates A, B, D and E that names an attribute of the skill.
void applyAttributeScaling(const Hero& hero, SkillRecord& skill) {
    const int32_t c = findEquippedConditionTag(hero.battler.id, kTagAttributeScaling);
    const ConditionRecord* condition = conditionRecord(c);
    if (condition == nullptr) return;
    saveSkillFields(skill.id);
    const int32_t factor = condition->powerFactor;
    if (condition->modeOrFactor == 1) {
        for (int32_t id : kScalingAttributes) {
            if (!setHolds(skill.attributeSet, id)) continue;
            skill.power = timesWholeHundreds(factor, skill.power);
            break;
        }
    }
    const TagRates r = conditionRates(c);
    for (int32_t id : {r.a, r.b, r.d, r.e}) {
        if (id >= 1 && setHolds(skill.attributeSet, id)) skill.power = timesWholeHundreds(factor, skill.power);
    }
}

// "!5!" and "!17!" attributes set the power from the hero's HP.
void applyHpPowerAttributes(Hero& hero, SkillRecord& skill) {
    const int32_t maxHp = battlerMaxHp(&hero.battler);
    const int32_t hp = hero.battler.hp;
    for (int32_t i = 1; i <= skill.attributeSet.size; ++i) {
        if (!setHolds(skill.attributeSet, i)) continue;
        const TagRates r = attributeRates(i);
        if (attributeNameHasTag(i, kTagMissingHpPower))
            skill.power = timesPercent(int64_t{maxHp} - hp, r.c);
        if (attributeNameHasTag(i, kTagKamikaze)) {
            skill.power = saturatedAdd(timesPercent(maxHp, r.a), int64_t{hp} * r.b / 100);
            const int32_t gear = findEquippedAttributeTag(hero.battler.id, kTagKamikaze);
            if (gear > 0) skill.power = timesWholeHundreds(attributeRates(gear).e, skill.power);
            addWrapping(variableRef(cfg().kamikazeTotalVariable), 1);
            recordKnockOut(&hero.battler, cfg().kamikazeHeroVariable);
        }
    }
}

// Copies the weapon's attribute entries of kind 1 into the skill's set.
void copyWeaponKinds(SkillRecord& skill, ItemRecord& weapon) {
    for (int32_t j = 1; j <= weapon.attributeSet.size; ++j) {
        const AttributeRecord* attribute = attributeRecord(j);
        if (attribute == nullptr || attribute->kind != kAttributeKindCopied) continue;
        arrayEntry<uint8_t>(skill.attributeSet, j) = arrayEntry<uint8_t>(weapon.attributeSet, j);
    }
}

// "!11!" conditions: the power from the physical formula; with a mode the
// weapon's animation, from mode 2 on also the weapon's elements.
void applyPhysicalPowerConditions(Hero& hero, SkillRecord& skill, const BattleAction& action) {
    ItemRecord* weapon = itemRecord(weaponOf(hero));
    const HeroTemplate* own = heroTemplate(hero.battler.id);
    for (int32_t i = 1; i <= skill.conditionSet.size; ++i) {
        if (!setHolds(skill.conditionSet, i) || !conditionNameHasTag(i, kTagPhysicalPower)) continue;
        skill.power = physicalDamage(hero.battler.id, i, formulaTargetSlot(&skill, action));
        const int32_t mode = conditionRecord(i)->modeOrFactor;
        if (mode != 0) {
            if (weapon != nullptr)
                skill.battleAnimation = weapon->animation;
            else if (own != nullptr)
                skill.battleAnimation = own->unarmedAnimation;
        }
        if (mode > 1 && weapon != nullptr) {
            copyWeaponKinds(skill, *weapon);
            // The second item's entries replace those just copied.
            ItemRecord* second = itemRecord(secondItemOf(hero));
            if (hero.twoWeapons != 0 && second != nullptr) copyWeaponKinds(skill, *second);
        }
    }
}

// ---- attack steps --------------------------------------------------------------

// "!24!" for one hand: the weapon's "@" attribute is swapped for the hand's
// scratch attribute, whose rates are the "@" rates scaled by the formula.
void applyScaledMultiplier(Hand hand, const Hero& hero, int32_t weaponId) {
    ItemRecord* weapon = itemRecord(weaponId);
    const int32_t c = findItemConditionTag(weaponId, kTagScaledMultiplier);
    const auto h = static_cast<size_t>(hand);
    const int32_t style = patch().weaponStyleAttributes[h];
    if (weapon == nullptr || c <= 0 || style <= 0) return;
    const auto p = static_cast<float>(conditionFormulaPercent(hero.battler.id, c));
    const int32_t scratch = weaponScaleAttributes[h];
    scaleAttributeRates(style, scratch, p);
    arrayEntry<uint8_t>(weapon->attributeSet, style) = 0;
    arrayEntry<uint8_t>(weapon->attributeSet, scratch) = 1;
    markWeaponChanged(hand);
}

// "!23!" for one hand: the weapon's animations advance by 1 or 2 with the
// hero's HP percent.
void applyAnimationByHp(Hand hand, const Hero& hero, int32_t weaponId) {
    ItemRecord* weapon = itemRecord(weaponId);
    const int32_t c = findItemConditionTag(weaponId, kTagAnimationByHp);
    if (weapon == nullptr || c <= 0) return;
    const int32_t p = actorHpPercent(hero.battler.id);
    const TagRates r = conditionRates(c);
    const int32_t mode = conditionRecord(c)->modeOrFactor;
    int32_t n = 0;
    if (mode == 2 && p >= r.a) n = 1;
    if (mode == 3) n = p >= r.a ? 2 : (p >= r.b ? 1 : 0);
    if (n == 0) return;
    if (auto* entry = recordOf<WeaponHeroEntry>(weapon->weaponHeroEntries, hero.battler.id))
        entry->animation = saturatedAdd(entry->animation, n);
    weapon->animation = saturatedAdd(weapon->animation, n);
    markWeaponChanged(hand);
}

}  // namespace

void swapFixedItem(Hero* hero) {
    BattleAction& a = *hero->battler.action;
    if (a.kind != kActionItem || a.itemId != kSwappedItemId) return;
    a.kind = kActionSkill;
    a.skillId = kSwappedItemSkillId;
}

// The mime skill becomes the last successful hero action, with its target.
// A stored single target whose slot names no battler of that side now is no
// target: the engine's own stays.
void applyMime(Hero* hero) {
    BattleAction& a = *hero->battler.action;
    const int32_t mimeSkill = cfg().mimeSkillId;
    if (a.kind != kActionSkill || mimeSkill < 1 || a.skillId != mimeSkill) return;
    const LastHeroAction& last = lastHeroActionCarried().lastHeroAction;
    a.kind = last.kind;
    if (last.kind == kActionBasic) a.basicId = last.basicId;
    if (last.kind == kActionSkill) {
        a.skillId = last.skillId;
        if (SkillRecord* skill = skillRecord(last.skillId)) {
            saveSkillFields(last.skillId);
            skill->mpCost = 0;
        }
    }
    if (last.kind == kActionItem) {
        a.itemId = last.itemId;
        const ItemRecord* item = itemRecord(last.itemId);
        if (item != nullptr && item->uses != 0) addItems(party(), last.itemId, 1);
    }
    const bool staleTarget = (last.targetType == kTargetOneHero && partyMember(last.targetIndex) == nullptr) ||
                             (last.targetType == kTargetOneMonster && monsterInSlot(last.targetIndex) == nullptr);
    if (staleTarget) return;
    a.targetType = last.targetType;
    a.targetIndex = last.targetIndex;
}

// "!16!": every equipped "!16!" attribute in slot order may write the two
// hero fields for an attack (mode 1) or a skill (mode 2); a later slot wins.
void applyNextActionFields(Hero* hero) {
    if (findEquippedAttributeTag(hero->battler.id, kTagNextActionFields) == 0) return;
    const uint8_t kind = hero->battler.action->kind;
    for (int32_t a : equippedAttributeTags()) {
        if (a <= 0) continue;
        const TagRates r = attributeRates(a);
        if (kind == kActionBasic && r.a == 1) {
            hero->unknownActionFieldA = 1;
            hero->unknownActionFieldB = r.b;
        }
        if (kind == kActionSkill && r.a == 2) {
            const HeroTemplate* own = heroTemplate(hero->battler.id);
            hero->unknownActionFieldA = own != nullptr ? own->unknownActionFieldSource : 0;
            hero->unknownActionFieldB = r.b;
        }
    }
}

void rewriteHeroSkill(Hero* hero) {
    const BattleAction& a = *hero->battler.action;
    SkillRecord* skill = skillRecord(a.skillId);
    if (skill == nullptr) return;
    applyMpCostOne(*hero, *skill);
    applyAttributeScaling(*hero, *skill);
    applyHpPowerAttributes(*hero, *skill);
    applyPhysicalPowerConditions(*hero, *skill, a);
}

void rewriteHeroItem(Hero* hero) {
    const BattleAction& a = *hero->battler.action;
    ItemRecord* item = itemRecord(a.itemId);
    if (item == nullptr) return;
    const int32_t heroId = hero->battler.id;
    if (item->type == kItemMedicine) {
        // Medicine: "!14!" factors in whole hundreds on its recovery values.
        const int32_t boost = findEquippedAttributeTag(heroId, kTagRecoveryFactors);
        lastActionState().equipmentItemBoost = boost;
        if (boost > 0) {
            saveItemRecovery(a.itemId);
            const TagRates r = attributeRates(boost);
            int32_t* recovery = item->recovery;
            if (r.a > 0) {
                recovery[0] = timesWholeHundreds(r.a, recovery[0]);
                recovery[1] = timesWholeHundreds(r.a, recovery[1]);
            }
            if (r.b > 0) {
                recovery[2] = timesWholeHundreds(r.b, recovery[2]);
                recovery[3] = timesWholeHundreds(r.b, recovery[3]);
            }
        }
    }
    if (item->type != kItemSpecial) return;
    // A battle-only item casts its skill: "!11!" and "@" on the item set its
    // power, "!15!" equipment scales power and cost for this action.
    const int32_t k = item->castSkillId;
    SkillRecord* cast = skillRecord(k);
    if (cast == nullptr) return;
    const int32_t c = findItemConditionTag(a.itemId, kTagPhysicalPower);
    if (c > 0) {
        cast->power = physicalDamage(heroId, c, formulaTargetSlot(cast, a));
        const int32_t multiplier = findItemAttributeTag(a.itemId, kTagWeaponMultiplier);
        if (multiplier > 0) cast->power = timesWholeHundreds(attributeRates(multiplier).c, cast->power);
    }
    const int32_t g = findEquippedAttributeTag(heroId, kTagItemSkill);
    if (g > 0) {
        saveSkillFields(k);
        const TagRates r = attributeRates(g);
        if (r.a > 0) cast->power = timesWholeHundreds(r.a, cast->power);
        if (r.b > 0) cast->mpCost = timesPercent(patch().savedSkillFields[1], r.b);
        cast->unknownSavedWithPower = r.d;
    }
}

void rewriteHeroAttack(Hero* hero) {
    const int32_t heroId = hero->battler.id;
    const int32_t w = weaponOf(*hero);
    const int32_t w2 = secondItemOf(*hero);
    const bool second = hasSecondWeapon(*hero);
    if (w > 0) saveWeaponFields(Hand::Main, w, heroId);
    if (second) saveWeaponFields(Hand::Second, w2, heroId);
    if (w > 0) applyScaledMultiplier(Hand::Main, *hero, w);
    // The same weapon in both hands counts once.
    if (second && w2 != w) applyScaledMultiplier(Hand::Second, *hero, w2);
    if (w > 0) applyAnimationByHp(Hand::Main, *hero, w);
    if (second && w2 != w) applyAnimationByHp(Hand::Second, *hero, w2);
}

int32_t physicalDamage(int32_t heroId, int32_t conditionId, int32_t monsterSlot) {
    Hero* hero = actor(heroId);
    const Monster* monster = monsterInSlot(monsterSlot);
    const int32_t attack = hero != nullptr ? battlerAttack(&hero->battler) : 0;
    const int32_t defense = monster != nullptr ? battlerDefense(&monster->battler) : 0;
    int64_t d = int64_t{attack / 2} - defense / 4;
    if (hero != nullptr) {
        if (const ItemRecord* weapon = itemRecord(weaponOf(*hero))) {
            for (int32_t j = 1; j <= weapon->attributeSet.size; ++j) {
                if (setHolds(weapon->attributeSet, j) && attributeNameHasTag(j, kTagWeaponMultiplier))
                    d = timesWholeHundreds(attributeRates(j).c, d);
            }
        }
        if (hero->battler.heroZeroPhysicalBase == 1) d = 0;
    }
    const TagRates r = conditionRates(conditionId);
    if (r.a > 0) d = saturated(d * r.a);
    if (r.b > 0) d /= r.b;
    const int32_t roll = platformRand();
    return saturated(d + (roll % 50) * d / 100);
}

// A divisor of 0 (no maximum for the factor, no HP or MP left) gives 100
// before the clamps.
double conditionFormulaPercent(int32_t heroId, int32_t conditionId) {
    const ConditionRecord* condition = conditionRecord(conditionId);
    Hero* hero = actor(heroId);
    if (condition == nullptr || hero == nullptr) return 100.0;
    const TagRates r = conditionRates(conditionId);
    const int64_t x = condition->modeOrFactor;
    const int64_t hp = hero->battler.hp;
    const int64_t mp = hero->battler.mp;
    const int64_t maxHp = battlerMaxHp(&hero->battler);
    const int64_t maxMp = battlerMaxMp(&hero->battler);
    const auto ratio = [](int64_t numerator, int64_t divisor) { return divisor != 0 ? numerator / divisor : 100; };
    const auto inWindow = [&] {
        return int64_t{countConditionsInPriorityRange(heroId, condition->priorityLow, condition->priorityHigh)};
    };
    int64_t value = 100;
    switch (r.a) {
        case 1: value = ratio(hp * 100, maxHp * x / 100); break;
        case 2: value = ratio(mp * 100, maxMp * x / 100); break;
        case 3: value = 100 + x * inWindow(); break;
        case 4: value = ratio(maxHp * x, hp); break;
        case 5: value = ratio(maxMp * x, mp); break;
        case 6: value = 100 - x * inWindow(); break;
        case 7: value = 100 + x * countDeadPartyMembers(); break;
        default: break;
    }
    if (r.a >= 1 && r.a <= 7 && value > 100 && condition->optionFlag == 0) value = 100;
    if (r.e > 0 && value < r.e) value = r.e;
    if (r.d > 0 && value > int64_t{r.d} * 100) value = int64_t{r.d} * 100;
    return static_cast<double>(value);
}

// The percent is a whole number; the product is taken exactly in 64 bits
// (saturated where it leaves that range) and truncated toward zero.
void scaleAttributeRates(int32_t sourceAttributeId, int32_t destinationAttributeId, double percent) {
    const AttributeRecord* source = attributeRecord(sourceAttributeId);
    AttributeRecord* destination = attributeRecord(destinationAttributeId);
    if (source == nullptr || destination == nullptr) return;
    constexpr double kLimit = 4.0e18;
    const int64_t p = percent >= kLimit ? int64_t(kLimit) : percent <= -kLimit ? -int64_t(kLimit) : int64_t(percent);
    for (int i = 0; i < 5; ++i) {
        const int64_t rate = source->rates[i];
        if (rate != 0 && std::llabs(p) > std::numeric_limits<int64_t>::max() / std::llabs(rate)) {
            destination->rates[i] = (rate < 0) != (p < 0) ? std::numeric_limits<int32_t>::min()
                                                          : std::numeric_limits<int32_t>::max();
            continue;
        }
        destination->rates[i] = saturated(rate * p / 100);
    }
}
