// The after-action hook: which of its steps run for heroes and monsters,
// skills and items, and failed actions; the last hero action; the item step;
// the monster slot that the skill walk acts on.
#include "Fixture.h"

#include "battle/AfterAction.h"
#include "battle/BeforeAction.h"
#include "battle/LastAction.h"

namespace {

constexpr int32_t kSkill = 10;
constexpr int32_t kEditedItem = 20;
constexpr int32_t kSpecialItem = 30;
constexpr int32_t kBoostAccessory = 50;
constexpr int32_t kPercentAttribute = 60;  // "!2!"
constexpr int32_t kBoostAttribute = 61;    // "!14!"
constexpr int32_t kScanAttribute = 62;     // "!4!"

// The fixture lays out the chain that the boost lookup needs: special item 30 holds attribute 60,
// and hero 1 alone is given accessory 50, which holds attribute 61. An expected boost of 61
// therefore means that hero 1's equipment was searched.
class AfterActionHook : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // Monster slots 0 to 2 are filled and slot 3 is the first one outside the group. The party
        // below has four heroes, so index 3 names a hero but no monster, and hero id n stands at
        // target index n - 1.
        standin::setMonsters({3, 5, 7});
        standin::setParty({1, 2, 3, 4});
        standin::setText(attributeRecord(kPercentAttribute)->name, "Potion !2!");
        standin::setText(attributeRecord(kBoostAttribute)->name, "Boost !14!");
        ItemRecord* special = itemRecord(kSpecialItem);
        special->type = kItemSpecial;
        hold(special->attributeSet, kPercentAttribute);
        hold(itemRecord(kBoostAccessory)->attributeSet, kBoostAttribute);
        standin::heroRecord(1)->equipment[4] = kBoostAccessory;
    }
    // A skill and an item edited for the action, as the before-action steps leave them.
    void editRecords() {
        // Each save must come before its edit, because the saved values are what the write-back
        // restores: mpCost goes from 5 to 1 and back to 5, recovery[2] from 0 to 40 and back to 0.
        // The pending flags are set by hand to mark both records as edited.
        ActionDbPatch& p = mod().battle.patch;
        saveSkillFields(kSkill);
        skillRecord(kSkill)->mpCost = 1;
        p.skillRestorePending = true;
        saveItemRecovery(kEditedItem);
        itemRecord(kEditedItem)->recovery[2] = 40;
        p.itemRestorePending = true;
    }
};

// Omitted fields are zero or false, so a case names only the steps it expects to run.
// lastActionKind is the exception: a case in which nothing is recorded has to say -1, since an
// omitted value would expect 0.
struct StepCase {
    const char* name{};
    bool monsterActor{};
    int32_t actorRef{};  // hero id, or monster slot
    ActionKind kind{};
    int32_t skillId{}, itemId{};
    TargetType targetType{};
    int32_t targetIndex{};
    bool success{};
    // What the steps left behind.
    bool lastBattlerIsActor{};
    int32_t lastActionKind{};
    bool heroActionKept{};
    bool recordsWrittenBack{};
    int32_t itemBoost{};
};

}  // namespace

TEST_F(AfterActionHook, RunsTheStepsOfItsKindOfActionAndOnlyTheClosingStepsAfterAFailure) {
    // Designated initializers must follow the order in which StepCase declares its fields. The two
    // special item cases show whose equipment counts: hero 1 aims at index 2 and gets boost 61,
    // while hero 2 aims at index 0, which is hero 1 with the accessory, and gets 0. The actor's
    // equipment is searched, not the target's.
    const StepCase cases[] = {
        {.name = "hero skill", .actorRef = 1, .kind = kActionSkill, .skillId = kSkill, .targetType = kTargetOneMonster,
         .targetIndex = 1, .success = true, .lastBattlerIsActor = true, .lastActionKind = kActionSkill,
         .heroActionKept = true, .recordsWrittenBack = true},
        {.name = "hero item", .actorRef = 1, .kind = kActionItem, .itemId = kSpecialItem, .targetType = kTargetOneHero,
         .targetIndex = 2, .success = true, .lastBattlerIsActor = true, .lastActionKind = kActionItem,
         .heroActionKept = true, .recordsWrittenBack = true, .itemBoost = kBoostAttribute},
        {.name = "hero item on another hero's equipment", .actorRef = 2, .kind = kActionItem, .itemId = kSpecialItem,
         .targetType = kTargetOneHero, .success = true, .lastBattlerIsActor = true, .lastActionKind = kActionItem,
         .heroActionKept = true, .recordsWrittenBack = true},
        {.name = "hero attack", .actorRef = 1, .kind = kActionBasic, .targetType = kTargetOneMonster, .success = true,
         .lastBattlerIsActor = true, .lastActionKind = kActionBasic, .heroActionKept = true,
         .recordsWrittenBack = true},
        {.name = "monster skill", .monsterActor = true, .actorRef = 1, .kind = kActionSkill, .skillId = kSkill,
         .targetType = kTargetAllHeroes, .success = true, .lastBattlerIsActor = true, .lastActionKind = kActionSkill,
         .recordsWrittenBack = true},
        {.name = "hero skill that failed", .actorRef = 1, .kind = kActionSkill, .skillId = kSkill,
         .targetType = kTargetOneMonster, .targetIndex = 1, .lastActionKind = -1},
        {.name = "monster skill that failed", .monsterActor = true, .kind = kActionSkill, .skillId = kSkill,
         .targetType = kTargetOneHero, .lastActionKind = -1},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        LastActionState& m = mod().battle.afterAction;
        LastHeroAction& lastHero = mod().carried.afterAction.lastHeroAction;
        // The state outlives a single case, so it is reset to values that a completed step would
        // replace. A leftover battler or kind from the case before would hide a step that did not
        // run.
        m.lastBattler = nullptr;
        m.lastActionKind = -1;
        lastHero = LastHeroAction{};
        lastHero.basicId = kBasicNone;
        m.equipmentItemBoost = 0;
        Battler* battler = c.monsterActor ? monster(c.actorRef) : hero(c.actorRef);
        setAction(battler, TestAction{c.kind, kBasicNone, c.skillId, c.itemId}.aimedAt(c.targetType, c.targetIndex));
        // The before-action hook runs ahead of the edits, so nothing it does to the patch state
        // can touch them.
        onDoBattlerAction(battler, true);
        editRecords();

        // The hook returns true for a failed action as well; success only decides which steps run.
        EXPECT_TRUE(onBattlerActionDone(battler, c.success));

        EXPECT_EQ(m.lastBattler == battler, c.lastBattlerIsActor);
        EXPECT_EQ(m.lastActionKind, c.lastActionKind);
        // The five fields are compared as one condition, so a case that expects false passes as
        // soon as one of them differs. basicId is not part of the comparison.
        EXPECT_EQ(lastHero.kind == c.kind && lastHero.targetType == c.targetType &&
                      lastHero.targetIndex == c.targetIndex && lastHero.skillId == c.skillId &&
                      lastHero.itemId == c.itemId,
                  c.heroActionKept);
        EXPECT_EQ(skillRecord(kSkill)->mpCost == 5, c.recordsWrittenBack);
        EXPECT_EQ(itemRecord(kEditedItem)->recovery[2] == 0, c.recordsWrittenBack);
        // A flag stays set exactly when its record was not written back, so a failed action leaves
        // the restore pending.
        EXPECT_EQ(mod().battle.patch.skillRestorePending, !c.recordsWrittenBack);
        EXPECT_EQ(mod().battle.patch.itemRestorePending, !c.recordsWrittenBack);
        EXPECT_EQ(m.equipmentItemBoost, c.itemBoost);
        // The failed cases still hold the edited values here. Restoring them keeps mpCost 1 and
        // recovery 40 out of the next case, which expects to start from 5 and 0.
        writeBackPendingPatches();
    }
}

TEST_F(AfterActionHook, TheLastHeroActionKeepsItsTransformId) {
    mod().carried.afterAction.lastHeroAction.transformId = 4;
    setAction(hero(2), TestAction{kActionTransform});
    // The action carries 9 while the kept record holds 4, so copying the id would show. Only the
    // kind is expected to change.
    hero(2)->action->transformId = 9;
    onBattlerActionDone(hero(2), true);
    EXPECT_EQ(mod().carried.afterAction.lastHeroAction.kind, kActionTransform);
    EXPECT_EQ(mod().carried.afterAction.lastHeroAction.transformId, 4);
}

TEST_F(AfterActionHook, OnlyAHeldPercentAttributeOfASpecialItemLooksUpTheBoost) {
    auto boostAfter = [&](int32_t itemId) {
        // -5 is neither a boost id nor 0, so it tells a lookup that never ran (-5 stays) from one
        // that ran and found nothing.
        mod().battle.afterAction.equipmentItemBoost = -5;
        setAction(hero(1), itemAction(itemId).onHero(0));
        onBattlerActionDone(hero(1), true);
        return mod().battle.afterAction.equipmentItemBoost;
    };
    EXPECT_EQ(boostAfter(kSpecialItem), kBoostAttribute);

    // The attribute is not held.
    ItemRecord* unheld = itemRecord(31);
    unheld->type = kItemSpecial;
    standin::setArraySize<uint8_t>(unheld->attributeSet, kPercentAttribute, 0);
    EXPECT_EQ(boostAfter(31), -5);
    // A medicine with the attribute is no special item.
    ItemRecord* medicine = itemRecord(32);
    medicine->type = kItemMedicine;
    hold(medicine->attributeSet, kPercentAttribute);
    EXPECT_EQ(boostAfter(32), -5);
    // An item id that names no item.
    EXPECT_EQ(boostAfter(0), -5);
    EXPECT_EQ(boostAfter(9999), -5);
}

TEST_F(AfterActionHook, TheSkillWalkActsOnlyOnAMonsterOfThisBattle) {
    struct Case {
        TargetType targetType;
        int32_t targetIndex;
        int32_t slot;    // the steal's slot
        bool scanned;    // the scan takes the index whatever the target type
    };
    // With slots 0 to 2 filled, a monster target at index 2 gives slot 2 and at index 3 gives -1.
    // One hero at index 1 also gives -1, yet the scan opens because slot 1 holds a monster. One
    // hero at index 3 opens nothing, although the party has a hero there.
    const Case cases[] = {{kTargetOneMonster, 1, 1, true},    {kTargetAllMonsters, 0, 0, true},
                          {kTargetOneMonster, 2, 2, true},    {kTargetOneMonster, 3, -1, false},
                          {kTargetOneMonster, -1, -1, false}, {kTargetAllMonsters, 8, -1, false},
                          {kTargetOneHero, 1, -1, true},      {kTargetAllHeroes, 0, -1, true},
                          {kTargetNone, 0, -1, true},         {kTargetOneHero, 3, -1, false}};
    // The walk's scan opens the panel on the slot the index names when it
    // holds a monster.
    standin::setText(attributeRecord(kScanAttribute)->name, "Scan !4!");
    hold(skillRecord(kSkill)->attributeSet, kScanAttribute);
    runFrame(kBattleScene);  // enters: the scan images
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.targetType) << " " << c.targetIndex);
        BattleAction a{};
        a.targetType = c.targetType;
        a.targetIndex = c.targetIndex;
        EXPECT_EQ(monsterTargetSlot(a), c.slot);

        // Without this reset, the panel opened by the case at index 2 would still read 1 in the
        // next case, which expects 0.
        mod().battle.scan.scanActive = 0;
        setAction(hero(1), skillAction(kSkill).aimedAt(c.targetType, c.targetIndex));
        onBattlerActionDone(hero(1), true);
        EXPECT_EQ(mod().battle.scan.scanActive, c.scanned ? 1 : 0);
    }
}

TEST_F(AfterActionHook, ASkillThatNamesNoSkillStillWritesBackItsSavedSkill) {
    setAction(hero(1), skillAction(0).onMonster(0));
    onDoBattlerAction(hero(1), true);
    // The action names skill 0 while the saved fields belong to skill 10. Power going from 70 back
    // to 20 shows that the write-back follows the saved record and not the action's skill id.
    saveSkillFields(kSkill);
    skillRecord(kSkill)->power = 70;
    mod().battle.patch.skillRestorePending = true;
    onBattlerActionDone(hero(1), true);
    EXPECT_EQ(skillRecord(kSkill)->power, 20);
}
