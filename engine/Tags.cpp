// Tag lookups over the attribute and condition sets of items and skills, the
// rank arrays of monsters and the heroes' equipment. They only read: a set is
// walked up to its own size with bounded reads, so no engine array grows.
#include "engine/Tags.h"

#include <string>

#include "engine/Engine.h"

namespace {

// First id k of a 1-based byte set whose byte is non-zero and whose record's
// name contains the tag. Ids that name no record are skipped.
template <class NameTest>
int32_t firstTaggedInSet(const DArray<uint8_t>& set, std::string_view tag, NameTest nameHasTag) {
    for (int32_t k = 1; k <= set.size; ++k) {
        if (arrayPeek<uint8_t>(set, k) != 0 && nameHasTag(k, tag)) return k;
    }
    return 0;
}

}  // namespace

const std::vector<int32_t>& equippedAttributeTags() { return engineState().tags.equippedAttributeTags; }

bool nameContainsTag(std::string_view name, std::string_view tag) {
    return !tag.empty() && name.find(tag) != std::string_view::npos;
}

bool attributeNameHasTag(int32_t attributeId, std::string_view tag) {
    AttributeRecord* record = attributeRecord(attributeId);
    return record != nullptr && nameContainsTag(textOf(record->name), tag);
}

bool conditionNameHasTag(int32_t conditionId, std::string_view tag) {
    ConditionRecord* record = conditionRecord(conditionId);
    return record != nullptr && nameContainsTag(textOf(record->name), tag);
}

TagRates attributeRates(int32_t attributeId) {
    const AttributeRecord* record = attributeRecord(attributeId);
    if (record == nullptr) return {};
    const int32_t* r = record->rates;
    return {r[0], r[1], r[2], r[3], r[4]};
}

TagRates conditionRates(int32_t conditionId) {
    const ConditionRecord* record = conditionRecord(conditionId);
    if (record == nullptr) return {};
    const int32_t* r = record->rates;
    return {r[0], r[1], r[2], r[3], r[4]};
}

int32_t equippedItem(int32_t actorId, int32_t slot) {
    if (slot < 0 || slot >= kEquipmentSlots) return 0;
    Hero* hero = actor(actorId);
    if (hero == nullptr) return 0;
    const int32_t itemId = hero->equipment[slot];
    return itemId > 0 ? itemId : 0;
}

int32_t findItemAttributeTag(int32_t itemId, std::string_view tag) {
    ItemRecord* item = itemRecord(itemId);
    return item != nullptr ? firstTaggedInSet(item->attributeSet, tag, attributeNameHasTag) : 0;
}

int32_t findSkillAttributeTag(int32_t skillId, std::string_view tag) {
    SkillRecord* skill = skillRecord(skillId);
    return skill != nullptr ? firstTaggedInSet(skill->attributeSet, tag, attributeNameHasTag) : 0;
}

int32_t findItemConditionTag(int32_t itemId, std::string_view tag) {
    ItemRecord* item = itemRecord(itemId);
    return item != nullptr ? firstTaggedInSet(item->conditionSet, tag, conditionNameHasTag) : 0;
}

int32_t findSkillConditionTag(int32_t skillId, std::string_view tag) {
    SkillRecord* skill = skillRecord(skillId);
    return skill != nullptr ? firstTaggedInSet(skill->conditionSet, tag, conditionNameHasTag) : 0;
}

// A monster carries attribute k when its rank on k is anything but C.
int32_t findMonsterAttributeTag(int32_t monsterId, std::string_view tag) {
    MonsterTemplate* monster = monsterTemplate(monsterId);
    if (monster == nullptr) return 0;
    const DArray<uint8_t>& ranks = monster->attributeRanks;
    for (int32_t k = 1; k <= ranks.size; ++k) {
        if (arrayPeek<uint8_t>(ranks, k, kDefaultRank) != kDefaultRank && attributeNameHasTag(k, tag)) return k;
    }
    return 0;
}

// Every slot is looked at, also after a match, so the list always holds five
// results for the caller that reads them next.
int32_t findEquippedAttributeTag(int32_t actorId, std::string_view tag) {
    std::vector<int32_t>& perSlot = engineState().tags.equippedAttributeTags;
    perSlot.clear();
    int32_t result = 0;
    for (int32_t slot = 0; slot < kEquipmentSlots; ++slot) {
        const int32_t found = findItemAttributeTag(equippedItem(actorId, slot), tag);
        perSlot.push_back(found);
        if (result == 0) result = found;
    }
    return result;
}

int32_t findEquippedConditionTag(int32_t actorId, std::string_view tag) {
    for (int32_t slot = 0; slot < kEquipmentSlots; ++slot) {
        const int32_t found = findItemConditionTag(equippedItem(actorId, slot), tag);
        if (found != 0) return found;
    }
    return 0;
}
