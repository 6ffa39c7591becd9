// Tag lookups on a small database: the name test, first match in ascending id,
// the bounds of sets and rank arrays, monster ranks and the equipment slots.
#include "Fixture.h"

#include "engine/Tags.h"

namespace {

// Checks the tag lookups against names, byte sets and rank arrays written straight into the
// fixture's records. A test names some attribute or condition records, marks which ids an item,
// skill or monster holds, and compares the returned id, where 0 stands for nothing found. Entry k
// of a set or rank array belongs to id k + 1. Several tests change one record step by step, so
// later expectations rest on earlier writes. The size checks after a lookup confirm that searching
// has not resized the array.
struct NameCase {
    const char* name;
    std::string_view tag;
    bool found;
};

class Tags : public ModuleTest {
protected:
    void nameAttribute(int32_t id, const std::string& name) { standin::setText(attributeRecord(id)->name, name); }
    void nameCondition(int32_t id, const std::string& name) { standin::setText(conditionRecord(id)->name, name); }
    // A set of the given size holding exactly the listed ids.
    static void holdIds(DArray<uint8_t>& set, int32_t size, std::initializer_list<int32_t> ids) {
        // The size comes first because the writes below index into the array; each listed id must
        // lie in 1 to size, and id 12 sets entry 11.
        standin::setArraySize<uint8_t>(set, size, 0);
        // Clearing every entry makes a second call on the same set replace the held ids instead of
        // adding to them.
        for (int32_t k = 0; k < size; ++k) set.entries[k] = 0;
        for (int32_t id : ids) set.entries[id - 1] = 1;
    }
    static void equip(int32_t heroId, std::initializer_list<int16_t> items) {
        Hero* hero = standin::heroRecord(heroId);
        int slot = 0;
        // Slots past the end of the list would keep their former item, so the tests always pass
        // all five.
        for (int16_t item : items) hero->equipment[slot++] = item;
    }
};

}  // namespace

TEST_F(Tags, NameHoldsTheTagOnlyWhenItsCharactersStandTogether) {
    // The exclamation marks are part of the tag: "!12!" holds "2!" but not "!2!". In "!12!2!" the
    // match starts at index 3, where one mark both closes the first tag and opens the second.
    const NameCase cases[] = {
        {"Fire !2!", "!2!", true},      {"!12!", "!2!", false},        {"!20!", "!2!", false},
        {"!21!", "!2!", false},         {"!2 !", "!2!", false},        {"!12!2!", "!2!", true},
        {"!2!!4!", "!2!", true},        {"!2!!4!", "!4!", true},       {"", "!2!", false},
        {"Sword @", "@", true},         {"!10!", "!1!", false},        {"!100!", "!10!", false},
        {"x!31!", "!31!", true},        {"!3!1!", "!31!", false},
    };
    for (const NameCase& c : cases) EXPECT_EQ(nameContainsTag(c.name, c.tag), c.found) << c.name << " / " << c.tag;
}

TEST_F(Tags, ItemAndSkillAttributeLookupsReturnTheLowestHeldTaggedId) {
    nameAttribute(5, "Thief !7!");
    nameAttribute(9, "Regen !9!");
    nameAttribute(12, "More regen !9!");
    nameAttribute(15, "Both !2!!4!");
    nameAttribute(16, "Idle !7!");
    ItemRecord* item = itemRecord(3);
    // Ids 9 and 12 both carry !9!, so the expected 9 is the lower one. Id 15 carries two tags and
    // answers to either.
    holdIds(item->attributeSet, 20, {12, 9, 5, 15});
    EXPECT_EQ(findItemAttributeTag(3, kTagStepRegeneration), 9);
    EXPECT_EQ(findItemAttributeTag(3, kTagSteal), 5);
    EXPECT_EQ(findItemAttributeTag(3, kTagPercentChange), 15);
    EXPECT_EQ(findItemAttributeTag(3, kTagScan), 15);
    EXPECT_EQ(findItemAttributeTag(3, kTagFreebie), 0);
    EXPECT_EQ(item->attributeSet.size, 20);

    // A tagged attribute that the record does not hold does not count.
    holdIds(item->attributeSet, 20, {16});
    // Entry 4 is id 5, the lower attribute with !7!; it must be out of the set for 16 to be the
    // answer.
    item->attributeSet.entries[4] = 0;
    EXPECT_EQ(findItemAttributeTag(3, kTagSteal), 16);

    SkillRecord* skill = skillRecord(40);
    // Id 16 is the last entry of this set, so finding it shows that the search reaches the end.
    holdIds(skill->attributeSet, 16, {12, 16});
    EXPECT_EQ(findSkillAttributeTag(40, kTagSteal), 16);
    EXPECT_EQ(findSkillAttributeTag(40, kTagStepRegeneration), 12);
    EXPECT_EQ(findSkillAttributeTag(41, kTagSteal), 0);  // an empty set
    EXPECT_EQ(skillRecord(41)->attributeSet.size, 0);
}

TEST_F(Tags, LookupsStayWithinTheSetAndTheDatabase) {
    nameAttribute(20, "Free !13!");
    ItemRecord* item = itemRecord(3);
    // The tagged id 20 lies past the ten entries, and the three held ids do not carry the tag.
    holdIds(item->attributeSet, 10, {1, 2, 3});
    EXPECT_EQ(findItemAttributeTag(3, kTagFreebie), 0);
    EXPECT_EQ(item->attributeSet.size, 10);

    // A set longer than the database: ids that name no attribute are skipped.
    holdIds(item->attributeSet, 125, {118, 120, 125});
    standin::removeRecord(w().attributeDatabase, 118);
    EXPECT_EQ(findItemAttributeTag(3, "Attribute"), 0);
    EXPECT_EQ(item->attributeSet.size, 125);
    nameAttribute(119, "Late !13!");
    // Entry 118 is id 119. It follows the removed record 118, so finding it shows that a gap is
    // passed over and does not end the search.
    item->attributeSet.entries[118] = 1;
    EXPECT_EQ(findItemAttributeTag(3, kTagFreebie), 119);

    nameCondition(40, "Grow !12!");
    holdIds(item->conditionSet, 50, {45, 50, 40});
    EXPECT_EQ(findItemConditionTag(3, kTagGrowingWeapon), 40);
    holdIds(item->conditionSet, 50, {45, 50});
    EXPECT_EQ(findItemConditionTag(3, "Condition"), 0);
    EXPECT_EQ(item->conditionSet.size, 50);

    // Ids below 1 or past the item and skill databases find nothing.
    for (int32_t id : {0, -1, 877}) {
        EXPECT_EQ(findItemAttributeTag(id, "Attribute"), 0) << id;
        EXPECT_EQ(findItemConditionTag(id, "Death"), 0) << id;
    }
    for (int32_t id : {0, -4, 176}) {
        EXPECT_EQ(findSkillAttributeTag(id, "Attribute"), 0) << id;
        EXPECT_EQ(findSkillConditionTag(id, "Death"), 0) << id;
    }
}

TEST_F(Tags, ConditionLookupsOverItemAndSkillSets) {
    nameCondition(3, "Drain !10!");
    nameCondition(7, "Chain !22!");
    nameCondition(8, "Unblockable !21! Chain !22!");
    // The item lacks id 7, so its chain tag comes from 8, whose name carries two tags. The skill
    // below holds both 7 and 8 and must give 7.
    holdIds(itemRecord(1)->conditionSet, 44, {3, 8});
    holdIds(skillRecord(2)->conditionSet, 8, {8, 7});
    EXPECT_EQ(findItemConditionTag(1, kTagDrain), 3);
    EXPECT_EQ(findItemConditionTag(1, kTagChainSkill), 8);
    EXPECT_EQ(findSkillConditionTag(2, kTagChainSkill), 7);
    EXPECT_EQ(findSkillConditionTag(2, kTagBlock), 8);
    EXPECT_EQ(findSkillConditionTag(2, kTagDrain), 0);
    // The attribute lookup reads attribute names, not condition names.
    holdIds(itemRecord(1)->attributeSet, 44, {3, 8});
    EXPECT_EQ(findItemAttributeTag(1, kTagDrain), 0);
}

TEST_F(Tags, MonsterCarriesAnAttributeOnEveryRankButC) {
    nameAttribute(8, "Mana bound !8!");
    DArray<uint8_t>& ranks = monsterTemplate(2)->attributeRanks;
    struct RankCase {
        uint8_t rank;
        int32_t result;
    };
    // Entry 7 is the rank of attribute 8. Of the values tried, only 2 means the attribute is not
    // carried; 0 counts as a rank like the others.
    for (RankCase c : {RankCase{0, 8}, {1, 8}, {2, 0}, {3, 8}, {4, 8}, {7, 8}}) {
        ranks.entries[7] = c.rank;
        EXPECT_EQ(findMonsterAttributeTag(2, kTagMpDeath), c.result) << int(c.rank);
    }
    // The lower tagged id wins; a rank array shorter than the id holds nothing.
    nameAttribute(6, "Also !8!");
    ranks.entries[5] = 0;
    EXPECT_EQ(findMonsterAttributeTag(2, kTagMpDeath), 6);
    // Five ranks end before ids 6 and 8, the two tagged ones, so neither can be found any more.
    standin::setArraySize<uint8_t>(ranks, 5);
    EXPECT_EQ(findMonsterAttributeTag(2, kTagMpDeath), 0);
    EXPECT_EQ(ranks.size, 5);
    // A rank array longer than the database.
    standin::setArraySize<uint8_t>(ranks, 130, 0);
    EXPECT_EQ(findMonsterAttributeTag(2, "Missing"), 0);
    EXPECT_EQ(ranks.size, 130);
    // The monster is named by its database id.
    for (int32_t id : {0, -1, 11}) EXPECT_EQ(findMonsterAttributeTag(id, "Attribute"), 0) << id;
    EXPECT_EQ(findMonsterAttributeTag(3, "Attribute"), 0);  // all ranks C
}

TEST_F(Tags, EquippedItemReadsTheFiveSlots) {
    equip(1, {11, 12, 0, -5, 15});
    // The stored -5 reads as 0, the same as an empty slot.
    const int32_t expected[] = {11, 12, 0, 0, 15};
    for (int32_t slot = 0; slot < 5; ++slot) EXPECT_EQ(equippedItem(1, slot), expected[slot]) << slot;
    EXPECT_EQ(equippedItem(1, -1), 0);
    EXPECT_EQ(equippedItem(1, 5), 0);
    EXPECT_EQ(equippedItem(0, 0), 0);
    EXPECT_EQ(equippedItem(13, 0), 0);
}

TEST_F(Tags, EquipmentLookupsVisitSlotsInOrderAndKeepEveryAttributeResult) {
    // The result list is empty until the first attribute lookup over equipment fills it.
    EXPECT_TRUE(equippedAttributeTags().empty());
    nameAttribute(30, "Medic !14!");
    nameAttribute(31, "Medic too !14!");
    holdIds(itemRecord(50)->attributeSet, 40, {30});
    holdIds(itemRecord(60)->attributeSet, 40, {31});
    holdIds(itemRecord(61)->attributeSet, 40, {31, 30});

    equip(2, {0, 0, 0, 0, 50});
    EXPECT_EQ(findEquippedAttributeTag(2, kTagRecoveryFactors), 30);
    // The list has one entry per slot, with 0 for a slot that gave nothing, so the position tells
    // which slot matched.
    EXPECT_EQ(equippedAttributeTags(), (std::vector<int32_t>{0, 0, 0, 0, 30}));

    // Two weapons: the shield slot is searched like any other; later slots
    // are still looked at after the first match.
    Hero* hero = standin::heroRecord(2);
    hero->twoWeapons = 1;
    equip(2, {60, 61, 0, 0, 50});
    // Slot order outranks id order: slot 0 gives 31, which is returned although slot 1 gives the
    // lower 30. Within item 61, which holds both, the lower id still wins.
    EXPECT_EQ(findEquippedAttributeTag(2, kTagRecoveryFactors), 31);
    EXPECT_EQ(equippedAttributeTags(), (std::vector<int32_t>{31, 30, 0, 0, 30}));

    // A lookup without a match overwrites the former results with five zeros; hero 0 below also
    // leaves five entries.
    EXPECT_EQ(findEquippedAttributeTag(2, kTagFreebie), 0);
    EXPECT_EQ(equippedAttributeTags(), (std::vector<int32_t>(5, 0)));
    EXPECT_EQ(findEquippedAttributeTag(0, kTagFreebie), 0);
    EXPECT_EQ(equippedAttributeTags().size(), 5u);

    nameCondition(20, "Scale !19!");
    nameCondition(21, "Scale too !19!");
    holdIds(itemRecord(61)->conditionSet, 30, {21});
    holdIds(itemRecord(50)->conditionSet, 30, {20});
    // Item 60 has no tagged condition, so slot 1 answers with 21 before slot 4 could give the
    // lower 20. Once item 61 is taken off, 20 is found.
    EXPECT_EQ(findEquippedConditionTag(2, kTagAttributeScaling), 21);
    equip(2, {60, 0, 0, 0, 50});
    EXPECT_EQ(findEquippedConditionTag(2, kTagAttributeScaling), 20);
    EXPECT_EQ(findEquippedConditionTag(2, kTagLeap), 0);
    // The condition lookup leaves the attribute results alone.
    EXPECT_EQ(equippedAttributeTags(), (std::vector<int32_t>(5, 0)));
}
