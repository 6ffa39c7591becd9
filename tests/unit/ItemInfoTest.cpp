// The item information page: golden draw logs of whole pages for a table of
// items, the multiplier's text, the comparison block and its numbers, and
// the recorded party equipment.
#include <string>
#include <vector>

#include "Fixture.h"
#include "screens/EquipSnapshot.h"
#include "screens/ItemInfo.h"

namespace {

// Attributes and conditions the configuration lists name.
constexpr int32_t kFire = 20, kIce = 21, kHoly = 22, kHeal = 23, kPoison = 24, kDragon = 25, kShell = 26,
                  kBoost = 27, kCut = 30, kStab = 31, kCrush = 32, kMultiplier = 50;
// The names set in SetUp tie these ids to the page: Sleep and Haste are in conditionList, Haste
// and Regen in boonList, so Haste is in both. Ward and Gifts are in neither list and are told
// apart by the !29! and !30! in their names.
constexpr int32_t kSleep = 5, kHaste = 6, kRegen = 7, kImmune = 8, kBoons = 9;

// Each test fills item records, draws through drawItemInfo or drawEquipStatDeltas, and reads the
// result back from the trace as text lines. Position, colour and drawing order are therefore
// checked along with the words.
class ItemPage : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        onInitFinished();
        Configuration& c = mod().config;
        c.elementList = {kFire, kIce};
        // kHeal is also healAttributeId. The mail carries it and shows "ResistFiIcHo" plus a
        // "Healing+" line of its own, so the heal attribute must stay out of the symbol line.
        c.symbolAttributeList = {kHoly, kHeal};
        c.namedAttributeList = {kPoison};
        // The fourth id, 33, has no name and is carried by no item here. The mail, with the other
        // three, still gets the single line "Physical"; the ring, with two, gets one line per
        // kind.
        c.physicalAttributeList = {kCut, kStab, kCrush, 33};
        c.slayerList = {kDragon};
        c.conditionList = {kSleep, kHaste};
        c.boonList = {kHaste, kRegen};
        c.shellAttributeId = kShell;
        c.healAttributeId = kHeal;
        c.boostAttributeId = kBoost;
        // kShell and kBoost have no name here because their lines use fixed words, "Magic" and
        // "Boost+". The @ in the multiplier's name marks the attribute whose rates[2] scales the
        // STR line.
        const std::vector<std::pair<int32_t, std::string>> attributes = {
            {kFire, "Fire"}, {kIce, "Ice"},     {kHoly, "Holy"},   {kHeal, "Heal"}, {kPoison, "Poison"},
            {kDragon, "Dragon"}, {kCut, "Cut"}, {kStab, "Stab"}, {kCrush, "Crush"}, {kMultiplier, "Power @"}};
        for (const auto& [id, name] : attributes) standin::setText(attributeRecord(id)->name, name);
        const std::vector<std::pair<int32_t, std::string>> conditions = {
            {kSleep, "Sleep"}, {kHaste, "Haste"}, {kRegen, "Regen"}, {kImmune, "Ward !29!"}, {kBoons, "Gifts !30!"}};
        for (const auto& [id, name] : conditions) standin::setText(conditionRecord(id)->name, name);
        w().trace.clear();
    }

    static void holdAll(DArray<uint8_t>& set, const std::vector<int32_t>& ids) {
        for (int32_t id : ids) hold(set, id);
    }

    // The texts drawn since the last clear, each "LAYER X Y COLOUR "TEXT"",
    // the layer named "info" or "compare".
    std::vector<std::string> texts() {
        // The trace names an image by its number. Matching below includes the space after the
        // number, so that image#1 is not taken for the start of image#12.
        const std::string info = "image#" + std::to_string(standin::imageId(mod().session.itemScreens.itemInfoImage));
        const std::string compare =
            "image#" + std::to_string(standin::imageId(mod().session.itemScreens.itemCompareImage));
        std::vector<std::string> lines;
        for (std::string line : traced("text ")) {
            line = line.substr(5);
            if (line.rfind(info + " ", 0) == 0) line = "info" + line.substr(info.size());
            if (line.rfind(compare + " ", 0) == 0) line = "compare" + line.substr(compare.size());
            lines.push_back(line);
        }
        // Reading empties the trace, so each call covers just the draws since the one before. A
        // test must keep the result if it needs it twice.
        w().trace.clear();
        return lines;
    }
};

TEST_F(ItemPage, PagesOfATableOfItems) {
    // A two-handed weapon with every weapon line.
    ItemRecord& lance = namedItem(40, "Flame Lance", kItemWeapon);
    lance.attackBonus = 30;
    lance.weaponHitPercent = 90;
    lance.weaponCriticalPercent = 5;
    lance.twoHanded = 1;
    lance.weaponMpCost = 3;
    lance.initiativeFlag = 1;
    lance.cleaveFlag = 1;
    lance.criticalsFlag = 1;
    lance.castsSkill = 1;
    lance.castSkillId = 7;
    lance.conditionChance = 40;
    holdAll(lance.conditionSet, {kSleep});
    // 12 and 13 are both damage kinds, yet the page prints one word: "Pierce", the word of the
    // lower id. The ids without a line of their own kind of list would print nothing.
    holdAll(lance.attributeSet, {kMultiplier, 12, 13, kFire, kHoly, kPoison, kDragon});
    attributeRecord(kMultiplier)->rates[2] = 150;

    // A weapon with nothing, and one that removes conditions.
    namedItem(41, "Club", kItemWeapon).weaponHitPercent = 70;
    ItemRecord& wand = namedItem(42, "Wand", kItemWeapon);
    wand.conditionChance = 40;
    // Mode 1 turns the weapon's condition line from inflicting to removing: a single "Dispel 40%"
    // replaces "Sleep 40%", and the condition is not named.
    wand.conditionMode = 1;
    holdAll(wand.conditionSet, {kSleep});

    // Armour with every resistance, and inflicted conditions.
    ItemRecord& mail = namedItem(43, "Mail", kItemArmour);
    mail.defenseBonus = 12;
    // Weight is the agility bonus with its sign turned, so -3 prints "Weight 3". The accessory
    // below prints its bonus of 4 as "SPD 4" instead.
    mail.agilityBonus = -3;
    mail.conditionChance = 100;
    holdAll(mail.attributeSet, {kFire, kIce, kHoly, kHeal, kPoison, kCut, kStab, kCrush, kShell, kBoost});
    holdAll(mail.conditionSet, {kSleep, kHaste, kRegen});

    // An accessory that removes conditions; two physical kinds only.
    ItemRecord& ring = namedItem(44, "Ring", kItemAccessory);
    ring.intelligenceBonus = 2;
    ring.agilityBonus = 4;
    ring.evadeFlag = 1;
    ring.conditionChance = 50;
    // With mode 1 the prefixes change sides: Sleep gets $t and Regen $v, where the mail, in mode
    // 0, has $y for Sleep and $t for Regen.
    ring.conditionMode = 1;
    holdAll(ring.attributeSet, {kCut, kCrush});
    holdAll(ring.conditionSet, {kSleep, kRegen});

    // A shield tagged for immunity and boons, a potion.
    ItemRecord& shield = namedItem(45, "Aegis", kItemShield);
    shield.conditionChance = 10;
    // The two tagged conditions stand for whole groups: the page prints "Immunity" and "Boons" and
    // leaves out separate lines for Sleep and Regen.
    holdAll(shield.conditionSet, {kSleep, kImmune, kBoons, kRegen});
    namedItem(46, "Potion", kItemCommon);

    struct Case {
        int32_t itemId;
        std::vector<std::string> lines;
    };
    // Lines are 12 pixels apart and absent properties leave no gap, so the lance's 15 lines run
    // from y 8 to 8 + 14 * 12 = 176. Item 0 stands for an empty slot and gives one line.
    const std::vector<Case> cases = {
        {40,
         {R"(info 8 8 0 "Flame Lance")", R"(info 8 20 0 "STR 30 x1.50 Pierce")", R"(info 8 32 0 "Weight 0")",
          R"(info 8 44 0 "Hit% 90")", R"(info 8 56 0 "Critical% +5")", R"(info 8 68 0 "Two Handed")",
          R"(info 8 80 0 "AP Cost 3")", R"(info 8 92 0 "Initiative")", R"(info 8 104 0 "Cleave")",
          R"(info 8 116 0 "$yCriticals")", R"(info 8 128 0 "Cast Skill 7")", R"(info 8 140 0 "$vSleep 40%")",
          R"(info 8 152 0 "Element FiHo")", R"(info 8 164 0 "$SPoison")", R"(info 8 176 0 "Dragon Slayer")"}},
        {41, {R"(info 8 8 0 "Club")", R"(info 8 20 0 "STR 0 x1")", R"(info 8 32 0 "Weight 0")", R"(info 8 44 0 "Hit% 70")"}},
        {42,
         {R"(info 8 8 0 "Wand")", R"(info 8 20 0 "STR 0 x1")", R"(info 8 32 0 "Weight 0")", R"(info 8 44 0 "Hit% 0")",
          R"(info 8 56 0 "Dispel 40%")"}},
        {43,
         {R"(info 8 8 0 "Mail")", R"(info 8 20 0 "DEF 12")", R"(info 8 32 0 "Weight 3")",
          R"(info 8 44 0 "ResistFiIcHo")", R"(info 8 56 0 "Resist $SPoison")", R"(info 8 68 0 "Resist $SPhysical")",
          R"(info 8 80 0 "Resist $SMagic")", R"(info 8 92 0 "$pHealing+")", R"(info 8 104 0 "$SBoost+")",
          R"(info 8 116 0 "$ySleep")", R"(info 8 128 0 "$yHaste")", R"(info 8 140 0 "$tHaste")",
          R"(info 8 152 0 "$tRegen")"}},
        {44,
         {R"(info 8 8 0 "Ring")", R"(info 8 20 0 "MAG 2")", R"(info 8 32 0 "SPD 4")", R"(info 8 44 0 "Evade+")",
          R"(info 8 56 0 "Resist $SCut")", R"(info 8 68 0 "Resist $SCrush")", R"(info 8 80 0 "$tSleep")",
          R"(info 8 92 0 "$vRegen")"}},
        {45,
         {R"(info 8 8 0 "Aegis")", R"(info 8 20 0 "DEF 0")", R"(info 8 32 0 "Weight 0")", R"(info 8 44 0 "$yImmunity")",
          R"(info 8 56 0 "$tBoons")"}},
        {46, {R"(info 8 8 0 "Potion")", R"(info 8 20 0 "Weight 0")"}},
        {0, {R"(info 8 8 0 "Empty")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemId);
        // Hero 0 leaves out the comparison block and false leaves out the title, so the item's
        // name stands at the given y itself.
        drawItemInfo(c.itemId, 8, 8, 0, 0, -1, false, "");
        EXPECT_EQ(texts(), c.lines);
    }
}

TEST_F(ItemPage, MultiplierAndDamageKind) {
    struct Case {
        int32_t rate;
        bool tagged;
        std::vector<int32_t> kinds;
        std::string line;
    };
    // The rate is in hundredths with two decimals kept: 105 gives 1.05, and -5 gives -0.05 with
    // its sign although the whole part is 0. A rate of 1, or no tagged attribute, prints a plain
    // x1. Of several damage kinds the lowest id names the line: 11 and 13 give "Slash".
    const std::vector<Case> cases = {
        {150, true, {12}, "STR 9 x1.50 Pierce"}, {200, true, {}, "STR 9 x2.00"},
        {105, true, {}, "STR 9 x1.05"},          {1, true, {}, "STR 9 x1"},
        {150, false, {}, "STR 9 x1"},            {-150, true, {}, "STR 9 x-1.50"},
        {-5, true, {}, "STR 9 x-0.05"},          {150, true, {11, 13}, "STR 9 x1.50 Slash"},
        {150, true, {13}, "STR 9 x1.50 Blunt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ItemRecord& sword = namedItem(60, "Sword", kItemWeapon);
        // All cases share item 60. Emptying its set first keeps the 12 of one case from adding
        // "Pierce" to the next.
        standin::setArraySize<uint8_t>(sword.attributeSet, 0);
        sword.attackBonus = 9;
        if (c.tagged) hold(sword.attributeSet, kMultiplier);
        holdAll(sword.attributeSet, c.kinds);
        attributeRecord(kMultiplier)->rates[2] = c.rate;
        drawItemInfo(60, 0, 0, 0, 0, -1, false, "");
        const std::vector<std::string> lines = texts();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], "info 0 12 0 \"" + c.line + "\"");
    }
}

TEST_F(ItemPage, TitleAndComparisonBlock) {
    ItemRecord& axe = namedItem(70, "Axe", kItemWeapon);
    axe.attackBonus = 20;
    axe.agilityBonus = -1;
    ItemRecord& sword = namedItem(71, "Sword", kItemWeapon);
    sword.attackBonus = 15;
    sword.agilityBonus = 2;
    // The title moves the name down by 48, from y 8 to 56. The numbers are candidate minus
    // current: 20 - 15 = +5 in colour 9 for a gain, -1 - 2 = -3 in colour 5 for a loss. Each sits
    // on its label's row, 12 apart from 116, and rows without a difference get no number. Colour 5
    // on the labels is the page colour passed in.
    drawItemInfo(70, 8, 8, 5, 1, 71, true, "Inventory");
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           R"(info 61 22 0 "Inventory")", R"(info 8 56 5 "Axe")", R"(info 8 68 5 "STR 20 x1")",
                           R"(info 8 80 5 "Weight 1")", R"(info 8 92 5 "Hit% 0")", R"(compare 30 116 9 "+5")",
                           R"(compare 30 152 5 "-3")", R"(info 8 116 5 "STR")", R"(info 8 128 5 "DEF")",
                           R"(info 8 140 5 "MAG")", R"(info 8 152 5 "SPD")"}));

    // The "Empty" page leaves no empty line: the block starts right under it,
    // the current item's bonuses with their signs turned.
    ItemRecord& cap = namedItem(72, "Cap", kItemHelmet);
    cap.attackBonus = 5;
    cap.defenseBonus = -2;
    // Against no item the result is 0 minus the cap's bonus: 0 - 5 = -5 for STR and 0 - (-2) = +2
    // for DEF. The name is at 56, so the block begins at 68.
    drawItemInfo(0, 8, 8, 0, 1, 72, true, "Inventory");
    EXPECT_EQ(texts(), (std::vector<std::string>{R"(info 61 22 0 "Inventory")", R"(info 8 56 0 "Empty")",
                                                 R"(compare 30 68 5 "-5")", R"(compare 30 80 9 "+2")",
                                                 R"(info 8 68 0 "STR")", R"(info 8 80 0 "DEF")",
                                                 R"(info 8 92 0 "MAG")", R"(info 8 104 0 "SPD")"}));

    // Equal items: no numbers, the labels still drawn; no hero, no block.
    drawItemInfo(72, 0, 0, 0, 1, 72, false, "");
    EXPECT_EQ(texts().size(), 4u + 4u);
    drawItemInfo(72, 0, 0, 0, 0, 72, false, "");
    EXPECT_EQ(texts().size(), 4u);
}

TEST_F(ItemPage, TwoHandedCandidateLosesTheRecordedShield) {
    ItemRecord& shield = namedItem(80, "Buckler", kItemShield);
    shield.defenseBonus = 10;
    ItemRecord& pike = namedItem(81, "Pike", kItemWeapon);
    pike.attackBonus = 20;
    pike.twoHanded = 1;
    namedItem(82, "Dagger", kItemWeapon).attackBonus = 15;
    standin::heroRecord(1)->equipment[1] = 80;
    // The shield is taken from this record, so the snapshot must follow the change to the hero's
    // equipment.
    snapshotPartyEquipment();
    // The rows are 16 apart here: 20 - 15 = +5 at y 56, and the lost Buckler's 10 DEF as -10 at 56
    // + 16 = 72.
    drawEquipStatDeltas(81, 82, 85, 56, 16, 1);
    EXPECT_EQ(texts(), (std::vector<std::string>{R"(compare 85 56 9 "+5")", R"(compare 85 72 5 "-10")"}));
    // A hero outside the party has no recorded shield.
    standin::addHero(9)->equipment[1] = 80;
    // Hero 9 wears the same shield, but the loss is not shown, which proves that the block reads
    // the snapshot and not the hero's own slots.
    drawEquipStatDeltas(81, 82, 85, 56, 16, 9);
    EXPECT_EQ(texts(), (std::vector<std::string>{R"(compare 85 56 9 "+5")"}));
}

TEST_F(ItemPage, IdsBelowOneAreNeverLookedUp) {
    // Missing list keys hold 0, missing ids are 0: nothing counts as carried.
    Configuration& c = mod().config;
    c.elementList = {0};
    c.symbolAttributeList = {-4};
    c.namedAttributeList = {0};
    c.physicalAttributeList = {0};
    c.conditionList = {0};
    c.boonList = {-1};
    c.shellAttributeId = 0;
    c.healAttributeId = -2;
    c.boostAttributeId = 0;
    ItemRecord& robe = namedItem(90, "Robe", kItemArmour);
    // A chance with an empty condition set must not produce a condition line.
    robe.conditionChance = 30;
    robe.castsSkill = 1;
    robe.castSkillId = 5000;  // no such skill: the line stays, the name is empty
    holdAll(robe.attributeSet, {kFire});
    EXPECT_NO_THROW(drawItemInfo(90, 0, 0, 0, 0, -1, false, ""));
    EXPECT_EQ(texts(), (std::vector<std::string>{R"(info 0 0 0 "Robe")", R"(info 0 12 0 "DEF 0")",
                                                 R"(info 0 24 0 "Weight 0")", R"(info 0 36 0 "Cast ")"}));
    // Holding id 20 sized this set to 20 entries, so the lookups of kMultiplier and other higher
    // ids go past its end.
    EXPECT_EQ(robe.attributeSet.size, kFire);  // the page read the sets without growing them
    EXPECT_EQ(robe.conditionSet.size, 0);
}

TEST_F(ItemPage, SnapshotRecordsTheMembersEquipment) {
    // The party order differs from the hero ids on purpose: hero 3 is member 0 and hero 1 is
    // member 1. savedEquipment takes the equipment slot first and the member's place second, not a
    // hero id.
    standin::setParty({3, 1});
    standin::heroRecord(3)->equipment[0] = 40;
    standin::heroRecord(3)->equipment[4] = -7;  // not an item: stays 0
    standin::heroRecord(1)->equipment[2] = 43;
    mod().equipSnapshot.items[0][3] = 99;  // a left-over of a larger party
    snapshotPartyEquipment();
    EXPECT_EQ(savedEquipment(0, 0), 40);
    EXPECT_EQ(savedEquipment(4, 0), 0);
    EXPECT_EQ(savedEquipment(2, 1), 43);
    // The planted 99 is gone, so a snapshot also resets the places that no member fills.
    EXPECT_EQ(savedEquipment(0, 3), 0);
    // There are five equipment slots and four member places; an index below 0 or past either end
    // reads as 0, like an empty slot.
    EXPECT_EQ(savedEquipment(5, 0), 0);
    EXPECT_EQ(savedEquipment(-1, 0), 0);
    EXPECT_EQ(savedEquipment(0, -1), 0);
    EXPECT_EQ(savedEquipment(0, 4), 0);
}

TEST_F(ItemPage, BattleEntryTakesTheSnapshot) {
    standin::heroRecord(2)->equipment[3] = 12;
    // The first frame in scene 2 counts as entering battle and takes the snapshot. Hero 2 is
    // member 1 of the fixture's party.
    onFrame(2);
    EXPECT_EQ(savedEquipment(3, 1), 12);
    // Later battle frames and the battle start's reset keep it.
    standin::heroRecord(2)->equipment[3] = 13;
    // The scene has not changed, so this frame is no entry and the record keeps 12 although the
    // hero now wears 13.
    onFrame(2);
    EXPECT_EQ(savedEquipment(3, 1), 12);
}

}  // namespace
