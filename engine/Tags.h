// Tags in the names of database attributes and conditions: a record carries a
// tag when an attribute (condition) it holds has the tag's text in its name.
// The tagged record's rates A to E are the feature's parameters.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// ---- the tags the module knows ------------------------------------------------
// Attribute: percent HP and MP change (skill), battle-only item, menu skill power.
inline constexpr std::string_view kTagPercentChange = "!2!";
// Attribute: scan panel on the target.
inline constexpr std::string_view kTagScan = "!4!";
// Attribute: skill power from the hero's missing HP.
inline constexpr std::string_view kTagMissingHpPower = "!5!";
// Attribute: HP, MP and ATB gains after the hero's skill.
inline constexpr std::string_view kTagSkillGains = "!6!";
// Attribute: steal.
inline constexpr std::string_view kTagSteal = "!7!";
// Attribute: the monster dies when its MP falls below 1.
inline constexpr std::string_view kTagMpDeath = "!8!";
// Attribute: HP and MP regeneration per map step.
inline constexpr std::string_view kTagStepRegeneration = "!9!";
// Condition: drain on hit. Attribute: drain boost.
inline constexpr std::string_view kTagDrain = "!10!";
// Condition: skill power from the physical damage formula.
inline constexpr std::string_view kTagPhysicalPower = "!11!";
// Condition: growing weapon.
inline constexpr std::string_view kTagGrowingWeapon = "!12!";
// Attribute: the used item is given back.
inline constexpr std::string_view kTagFreebie = "!13!";
// Attribute: recovery factors of medicine and battle-only items.
inline constexpr std::string_view kTagRecoveryFactors = "!14!";
// Attribute: battle-only item skill power and MP cost.
inline constexpr std::string_view kTagItemSkill = "!15!";
// Attribute: two hero fields for the next action.
inline constexpr std::string_view kTagNextActionFields = "!16!";
// Attribute: kamikaze.
inline constexpr std::string_view kTagKamikaze = "!17!";
// Attribute: skill MP cost 1.
inline constexpr std::string_view kTagMpCostOne = "!18!";
// Condition: skill power scaling by attribute.
inline constexpr std::string_view kTagAttributeScaling = "!19!";
// Condition: conditions inflicted on the target monster.
inline constexpr std::string_view kTagInflictConditions = "!20!";
// Attribute: block chances and guardian. Condition: the skill cannot be blocked.
inline constexpr std::string_view kTagBlock = "!21!";
// Condition: chain skill.
inline constexpr std::string_view kTagChainSkill = "!22!";
// Condition: weapon animation by HP.
inline constexpr std::string_view kTagAnimationByHp = "!23!";
// Condition: scaled damage multiplier for the attack.
inline constexpr std::string_view kTagScaledMultiplier = "!24!";
// Attribute: status ward.
inline constexpr std::string_view kTagStatusWard = "!25!";
// Attribute: condemn stage advance.
inline constexpr std::string_view kTagCondemn = "!26!";
// Attribute: morph. Condition: morph on a hit.
inline constexpr std::string_view kTagMorph = "!27!";
// Condition: immunity line of the item page.
inline constexpr std::string_view kTagImmunity = "!29!";
// Condition: boons line of the item page.
inline constexpr std::string_view kTagBoons = "!30!";
// Condition: leap attack.
inline constexpr std::string_view kTagLeap = "!31!";
// Attribute: damage multiplier in percent (rate C).
inline constexpr std::string_view kTagWeaponMultiplier = "@";

// ---- state ------------------------------------------------------------------
struct TagLookupState {
    // The five per-slot results of the last findEquippedAttributeTag call.
    std::vector<int32_t> equippedAttributeTags;
};

const std::vector<int32_t>& equippedAttributeTags();

// ---- the test of a name -----------------------------------------------------
// Whether a name holds the tag's characters together, byte for byte.
bool nameContainsTag(std::string_view name, std::string_view tag);
// Whether attribute (condition) id exists and its name contains the tag.
bool attributeNameHasTag(int32_t attributeId, std::string_view tag);
bool conditionNameHasTag(int32_t conditionId, std::string_view tag);

// ---- the parameters of a tagged record ---------------------------------------
// The five rates A to E of an attribute (condition); all 0 when the id names
// no record.
struct TagRates {
    int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
};
TagRates attributeRates(int32_t attributeId);
TagRates conditionRates(int32_t conditionId);

// ---- lookups: the first matching id in ascending order, 0 when none ---------
int32_t equippedItem(int32_t actorId, int32_t slot);
int32_t findItemAttributeTag(int32_t itemId, std::string_view tag);
int32_t findSkillAttributeTag(int32_t skillId, std::string_view tag);
int32_t findItemConditionTag(int32_t itemId, std::string_view tag);
int32_t findSkillConditionTag(int32_t skillId, std::string_view tag);
int32_t findMonsterAttributeTag(int32_t monsterId, std::string_view tag);
int32_t findEquippedAttributeTag(int32_t actorId, std::string_view tag);
int32_t findEquippedConditionTag(int32_t actorId, std::string_view tag);
