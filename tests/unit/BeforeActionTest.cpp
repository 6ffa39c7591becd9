// The before-action hook: the action published in the fixed variables and
// switches, the gate, the last single target, and the contract by which
// records changed for one action are written back.
#include "Fixture.h"

#include <array>

#include "battle/AfterAction.h"
#include "battle/BeforeAction.h"

namespace {

class BeforeActionHook : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // Template 14 is added before setMonsters names it, so that slot 2 has a record behind it.
        // Its id differs from its slot number, which tells the two apart in the published
        // variables.
        standin::add<MonsterTemplate>(w().monsterDatabase, 14);
        standin::setMonsters({3, 5, 14});
        standin::setParty({1, 2, 3});
    }
    static std::array<int32_t, 8> actionVariables() {
        std::array<int32_t, 8> values{};
        // The eight variables hold, in order: action kind, basic action, actor id, actor slot,
        // target id, target slot, skill id and item id. A monster's id is its template's, so the
        // monster in slot 1 is published as id 5, slot 1.
        for (int32_t i = 0; i < 8; ++i) values[i] = variableRef(5076 + i);
        return values;
    }
    ActionDbPatch& patch() { return mod().battle.patch; }
};

// Members a case leaves out are zero or false, so a case without firstTry runs as a repeated try,
// and one without the switch members expects both switches OFF. Designated initialisers must
// follow the order of declaration here.
struct ExportCase {
    const char* name{};
    bool monsterActor{};
    int32_t actorRef{};  // hero id, or monster slot
    ActionKind kind{};
    BasicAction basicId{};
    int32_t skillId{}, itemId{};
    TargetType targetType{};
    int32_t targetIndex{};
    bool firstTry{};
    std::array<int32_t, 8> variables{};  // 5076 .. 5083
    bool monsterActorSwitch{}, monsterTargetSwitch{};
};

}  // namespace

// Values that don't apply are published as -1. The transform case sets skill 4 and item 8, but
// both come out as -1 because the kind is neither skill nor item, and hero 9 gets slot -1 for
// standing outside the party. An empty target slot such as 5 also gives -1 for target id and slot,
// though the target switch still turns ON.
TEST_F(BeforeActionHook, PublishesTheActionInTheFixedVariablesAndSwitches) {
    // Monsters: slot 0 template 3, slot 1 template 5, slot 2 template 14.
    // Party: hero 1, 2, 3 in slots 0..2; slot 3 empty.
    const ExportCase cases[] = {
        {.name = "hero attack on monster slot 2", .actorRef = 2, .kind = kActionBasic, .basicId = kBasicAttack,
         .targetType = kTargetOneMonster, .targetIndex = 2, .firstTry = true, .variables = {0, 0, 2, 1, 14, 2, -1, -1},
         .monsterTargetSwitch = true},
        {.name = "monster skill on all heroes", .monsterActor = true, .actorRef = 1, .kind = kActionSkill,
         .basicId = kBasicNone, .skillId = 12, .targetType = kTargetAllHeroes, .firstTry = true,
         .variables = {1, -1, 5, 1, -1, -1, 12, -1}, .monsterActorSwitch = true},
        {.name = "first try 0, item on a hero", .actorRef = 2, .kind = kActionItem, .basicId = kBasicNone, .itemId = 30,
         .targetType = kTargetOneHero, .targetIndex = 2, .variables = {3, -1, 2, 1, 3, 2, -1, 30}},
        {.name = "attack on an empty monster slot", .actorRef = 1, .kind = kActionBasic, .basicId = kBasicDoubleAttack,
         .targetType = kTargetOneMonster, .targetIndex = 5, .firstTry = true, .variables = {0, 1, 1, 0, -1, -1, -1, -1},
         .monsterTargetSwitch = true},
        {.name = "attack on monster slot -1", .actorRef = 1, .kind = kActionBasic, .basicId = kBasicAttack,
         .targetType = kTargetOneMonster, .targetIndex = -1, .firstTry = true,
         .variables = {0, 0, 1, 0, -1, -1, -1, -1}, .monsterTargetSwitch = true},
        {.name = "monster skill on an empty party slot", .monsterActor = true, .kind = kActionSkill,
         .basicId = kBasicNone, .skillId = 9, .targetType = kTargetOneHero, .targetIndex = 3, .firstTry = true,
         .variables = {1, -1, 3, 0, -1, -1, 9, -1}, .monsterActorSwitch = true},
        {.name = "transform of a hero outside the party", .actorRef = 9, .kind = kActionTransform,
         .basicId = kBasicNone, .skillId = 4, .itemId = 8, .targetType = kTargetAllMonsters, .targetIndex = 1,
         .firstTry = true, .variables = {2, -1, 9, -1, -1, -1, -1, -1}, .monsterTargetSwitch = true},
        {.name = "defend without target", .actorRef = 3, .kind = kActionBasic, .basicId = kBasicDefend,
         .targetType = kTargetNone, .firstTry = true, .variables = {0, 2, 3, 2, -1, -1, -1, -1}},
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The 77 matches no expected value, so a variable the hook fails to write is noticed,
        // including those that should become -1.
        for (int32_t id = 5076; id <= 5083; ++id) variableRef(id) = 77;
        // Both switches start ON, so a case that expects OFF passes only if the hook really clears
        // them.
        switchRef(5194) = 1;
        switchRef(5195) = 1;
        Battler* battler = c.monsterActor ? monster(c.actorRef) : hero(c.actorRef);
        setAction(battler, TestAction{c.kind, c.basicId, c.skillId, c.itemId, c.targetType, c.targetIndex});
        // The result is true for a repeated try and for targets that don't exist as well, so none
        // of these cases holds the action back.
        EXPECT_TRUE(onDoBattlerAction(battler, c.firstTry));
        EXPECT_EQ(actionVariables(), c.variables);
        EXPECT_EQ(switchOn(5194), c.monsterActorSwitch);
        EXPECT_EQ(switchOn(5195), c.monsterTargetSwitch);
    }
}

TEST_F(BeforeActionHook, GrowsTheGameArraysToTheLastActionNumbers) {
    // The test means something only if the array starts too short. Afterwards the sizes must be
    // exactly 5083 and 5195, the highest variable and switch the hook writes.
    ASSERT_LT(w().gameSystem->variables.size, 5076);
    setAction(hero(1), attackAction().onMonster(0));
    onDoBattlerAction(hero(1), true);
    EXPECT_EQ(w().gameSystem->variables.size, 5083);
    EXPECT_EQ(w().gameSystem->switches.size, 5195);
}

TEST_F(BeforeActionHook, KeepsTheLastSingleTargetAcrossGroupActions) {
    setAction(hero(1), attackAction().onMonster(2));
    onDoBattlerAction(hero(1), true);
    EXPECT_EQ(mod().carried.beforeAction.lastTargetType, kTargetOneMonster);
    EXPECT_EQ(mod().carried.beforeAction.lastTargetIndex, 2);

    // A group action has no single target index: the type changes to all monsters, while the index
    // stays at 2 from the attack before.
    setAction(hero(2), skillAction(5).onMonsters());
    onDoBattlerAction(hero(2), true);
    EXPECT_EQ(mod().carried.beforeAction.lastTargetType, kTargetAllMonsters);
    EXPECT_EQ(mod().carried.beforeAction.lastTargetIndex, 2);

    // The end steps also run for a first try of 0.
    setAction(monster(0), skillAction(5).onHero(1));
    onDoBattlerAction(monster(0), false);
    EXPECT_EQ(mod().carried.beforeAction.lastTargetType, kTargetOneHero);
    EXPECT_EQ(mod().carried.beforeAction.lastTargetIndex, 1);
}

TEST_F(BeforeActionHook, AHeroActionStopsEveryOtherHeroBeingBusyOnAFirstTryOnly) {
    auto setAllBusy = [] {
        for (int32_t id = 1; id <= 12; ++id)
            if (Hero* h = standin::heroRecord(id)) h->battler.busy = 1;
    };
    auto busyHeroes = [] {
        int32_t count = 0;
        for (int32_t id = 1; id <= 12; ++id)
            if (Hero* h = standin::heroRecord(id)) count += h->battler.busy != 0 ? 1 : 0;
        return count;
    };
    setAllBusy();
    onDoBattlerAction(hero(5), false);
    // A repeated try and a monster's action both leave the busy marks of all twelve heroes alone;
    // the count drops only with the hero's first try below.
    EXPECT_EQ(busyHeroes(), 12);
    onDoBattlerAction(monster(1), true);
    EXPECT_EQ(busyHeroes(), 12);
    onDoBattlerAction(hero(5), true);
    EXPECT_EQ(busyHeroes(), 1);
    // The acting hero must be the one still busy; a count of 1 alone would not tell who it is.
    EXPECT_EQ(hero(5)->busy, 1);

    // A hero id that names no hero is skipped.
    standin::removeRecord(w().actors, 7);
    setAllBusy();
    onDoBattlerAction(hero(2), true);
    EXPECT_EQ(busyHeroes(), 1);
}

TEST_F(BeforeActionHook, TheCallbacksGiveTrueWithoutABattler) {
    EXPECT_TRUE(onDoBattlerAction(nullptr, true));
    EXPECT_TRUE(onBattlerActionDone(nullptr, true));
}

// ---- records edited for one action --------------------------------------------

TEST_F(BeforeActionHook, ASkillChangeLeftByAFailedActionIsWrittenBackAtTheNextSave) {
    SkillRecord* first = skillRecord(10);
    SkillRecord* second = skillRecord(11);
    first->unknownSavedWithPower = 4;
    second->mpCost = 8;

    // An "!18!"-style change of skill 10 whose action fails.
    setAction(hero(1), skillAction(10).onMonster(0));
    onDoBattlerAction(hero(1), true);
    // Keeps the cost of 5 and the other field's 4 before both are overwritten below.
    saveSkillFields(10);
    first->mpCost = 1;
    first->unknownSavedWithPower = 0;
    patch().skillRestorePending = true;
    // An action that ends with false doesn't write back, so the changed cost of 1 stays in the
    // record and the pending mark stays set.
    onBattlerActionDone(hero(1), false);
    EXPECT_EQ(first->mpCost, 1);

    // The next action changes skill 11: skill 10 is written back first.
    setAction(hero(2), skillAction(11).onMonster(0));
    onDoBattlerAction(hero(2), true);
    // There is one saved skill at a time. Skill 10 must go back into its record before skill 11's
    // fields take its place, or its old values would be lost.
    saveSkillFields(11);
    EXPECT_EQ(first->mpCost, 5);
    EXPECT_EQ(first->unknownSavedWithPower, 4);
    second->mpCost = 1;
    patch().skillRestorePending = true;
    onBattlerActionDone(hero(2), true);
    EXPECT_EQ(second->mpCost, 8);
    // Skill 10 was written back earlier, so the end of the second action must touch skill 11 only.
    EXPECT_EQ(first->mpCost, 5);
    EXPECT_FALSE(patch().skillRestorePending);
}

TEST_F(BeforeActionHook, AFailedScalingIsNotScaledAgainByTheNextActionOfTheSameSkill) {
    SkillRecord* skill = skillRecord(10);
    auto scaleByHalfAgain = [&] {
        saveSkillFields(10);
        // From a power of 20 this gives 20 * 150 / 100 = 30. If the failed action's 30 were still
        // in the record at the next save, the second scaling would give 45.
        skill->power = skill->power * 150 / 100;
        patch().skillRestorePending = true;
    };
    setAction(hero(1), skillAction(10).onMonster(0));
    onDoBattlerAction(hero(1), true);
    scaleByHalfAgain();
    onBattlerActionDone(hero(1), false);
    EXPECT_EQ(skill->power, 30);

    // The same hero repeats the same skill, so the skill id alone can't show that the pending save
    // belongs to an earlier action.
    onDoBattlerAction(hero(1), true);
    scaleByHalfAgain();
    EXPECT_EQ(skill->power, 30);
    onBattlerActionDone(hero(1), true);
    EXPECT_EQ(skill->power, 20);
}

TEST_F(BeforeActionHook, TwoChangesOfOneSkillInOneActionRestoreTheValuesFromBeforeTheFirst) {
    SkillRecord* skill = skillRecord(10);
    skill->unknownSavedWithPower = 6;
    setAction(hero(1), skillAction(10).onMonster(0));
    onDoBattlerAction(hero(1), true);
    saveSkillFields(10);  // "!18!"
    skill->mpCost = 1;
    patch().skillRestorePending = true;
    // No before-action hook has run since the first save, so this one belongs to the same action.
    // It must neither undo the cost of 1 nor take it as the old value; the first save's 5, 20 and
    // 6 remain the ones to restore.
    saveSkillFields(10);  // "!19!"
    skill->power = 45;
    skill->unknownSavedWithPower = 2;
    EXPECT_EQ(skill->mpCost, 1);
    onBattlerActionDone(hero(1), true);
    EXPECT_EQ(skill->mpCost, 5);
    EXPECT_EQ(skill->power, 20);
    EXPECT_EQ(skill->unknownSavedWithPower, 6);
}

// A save marks its record pending; the write-back clears the mark, and a
// second write-back leaves a later edit of the record alone.
TEST_F(BeforeActionHook, ASaveMarksItsRecordAndAWriteBackRunsOnce) {
    ItemRecord* item = itemRecord(20);
    item->recovery[0] = 30;
    // The save sets the pending mark by itself here; the test doesn't set it.
    saveItemRecovery(20);
    EXPECT_TRUE(patch().itemRestorePending);
    item->recovery[0] = 90;
    restoreItemRecovery();
    EXPECT_EQ(item->recovery[0], 30);
    EXPECT_FALSE(patch().itemRestorePending);
    item->recovery[0] = 55;
    // Nothing is pending any more, so neither call may put the saved 30 over the 55.
    restoreItemRecovery();
    writeBackPendingPatches();
    EXPECT_EQ(item->recovery[0], 55);
    saveItemRecovery(0);  // no record: nothing saved, nothing marked
    EXPECT_FALSE(patch().itemRestorePending);
}

TEST_F(BeforeActionHook, ARestoreGoesIntoTheRecordTheValuesCameFrom) {
    SkillRecord* saved = skillRecord(10);
    SkillRecord* other = skillRecord(11);
    other->power = 33;
    ItemRecord* savedItem = itemRecord(20);
    ItemRecord* otherItem = itemRecord(21);
    savedItem->recovery[1] = 50;
    otherItem->recovery[1] = 60;

    setAction(hero(1), skillAction(10).onMonster(0));
    onDoBattlerAction(hero(1), true);
    saveSkillFields(10);
    saved->power = 99;
    patch().skillRestorePending = true;
    saveItemRecovery(20);
    savedItem->recovery[1] = 75;
    patch().itemRestorePending = true;
    // A later step points the action at other records.
    hero(1)->action->skillId = 11;
    hero(1)->action->itemId = 21;
    onBattlerActionDone(hero(1), true);
    EXPECT_EQ(saved->power, 20);
    EXPECT_EQ(other->power, 33);
    EXPECT_EQ(savedItem->recovery[1], 50);
    EXPECT_EQ(otherItem->recovery[1], 60);
}

TEST_F(BeforeActionHook, PendingChangesAreWrittenBackWhenABattleStartsAndWhenItIsLeft) {
    SkillRecord* skill = skillRecord(10);
    ItemRecord* item = itemRecord(20);
    auto failedChanges = [&] {
        setAction(hero(1), skillAction(10).onMonster(0));
        onDoBattlerAction(hero(1), true);
        saveSkillFields(10);
        skill->mpCost = 1;
        patch().skillRestorePending = true;
        saveItemRecovery(20);
        item->recovery[0] = 90;
        patch().itemRestorePending = true;
        onBattlerActionDone(hero(1), false);
        // A failing ASSERT leaves just this lambda, not the test. It confirms that the change is
        // still in the record before the scene switches.
        ASSERT_EQ(skill->mpCost, 1);
    };
    // Makes a scene other than battle the previous one, so that the next onFrame(2) counts as
    // entering the battle.
    onFrame(0);
    failedChanges();
    onFrame(2);  // entering the battle
    EXPECT_EQ(skill->mpCost, 5);
    EXPECT_EQ(item->recovery[0], 0);
    EXPECT_FALSE(patch().skillRestorePending);
    EXPECT_FALSE(patch().itemRestorePending);

    // The battle goes on, so this frame is no change of scene. The new changes are made inside the
    // battle, and only leaving it writes them back.
    onFrame(2);
    failedChanges();
    onFrame(0);  // leaving it
    EXPECT_EQ(skill->mpCost, 5);
    EXPECT_EQ(item->recovery[0], 0);
    EXPECT_FALSE(patch().skillRestorePending);
}

// ---- weapons ----------------------------------------------------------------------

class WeaponPatch : public BeforeActionHook {
protected:
    static constexpr int32_t kWeapon = 40;
    static constexpr int32_t kStyle = 50;  // "@"
    void SetUp() override {
        BeforeActionHook::SetUp();
        standin::setText(attributeRecord(kStyle)->name, "Mult @");
        ItemRecord* weapon = itemRecord(kWeapon);
        weapon->type = kItemWeapon;
        weapon->animation = 3;
        // The set has 60 entries, enough for the style attribute but not for attribute 118, which
        // changeMainHand turns on. Attribute ids count from 1, so id 50 is at index 49.
        standin::setArraySize<uint8_t>(weapon->attributeSet, 60, 0);
        weapon->attributeSet.entries[kStyle - 1] = 1;
        weapon->weaponHeroEntries = standin::makeList();
        // Heroes 1 and 2 get different animations for the same weapon, which shows whether a
        // write-back touches the entry of the wrong hero.
        standin::add<WeaponHeroEntry>(weapon->weaponHeroEntries, 1)->animation = 9;
        standin::add<WeaponHeroEntry>(weapon->weaponHeroEntries, 2)->animation = 11;
        standin::heroRecord(1)->equipment[0] = kWeapon;
    }
    static ItemRecord* weapon() { return itemRecord(kWeapon); }
    static WeaponHeroEntry* entry(int32_t heroId) {
        return recordOf<WeaponHeroEntry>(weapon()->weaponHeroEntries, heroId);
    }
    // A "!24!"-style change: the "@" attribute swapped for the scratch
    // attribute, and the animations changed.
    void changeMainHand(int32_t heroId) {
        // Has to come first: it keeps animation 3, the hero's own entry and the style attribute,
        // all of which the next lines overwrite.
        saveWeaponFields(Hand::Main, kWeapon, heroId);
        arrayEntry<uint8_t>(weapon()->attributeSet, kStyle) = 0;
        arrayEntry<uint8_t>(weapon()->attributeSet, 118) = 1;
        weapon()->animation = 77;
        entry(heroId)->animation = 88;
        // Unlike saveItemRecovery, saving a weapon doesn't mark it pending, so without this line
        // the changes would stay in the record.
        patch().weaponRestorePending = true;
    }
    static bool held(int32_t attributeId) { return arrayPeek(weapon()->attributeSet, attributeId) != 0; }
};

TEST_F(WeaponPatch, IsWrittenBackOnceTheHeroWhoseAttackChangedItIsIdle) {
    changeMainHand(1);
    hero(1)->busy = 1;
    // Another hero's finished action does not decide the write-back.
    hero(2)->busy = 0;
    // Hero 2 is idle and acted last, but the change was saved for hero 1, who is still busy. The
    // write-back has to wait for the hero named in the save.
    mod().battle.afterAction.lastBattler = hero(2);
    restoreIdleHeroWeapons();
    EXPECT_EQ(weapon()->animation, 77);
    EXPECT_TRUE(patch().weaponRestorePending);

    // The hero changed weapons meanwhile: the changed record is the one written back.
    standin::heroRecord(1)->equipment[0] = 41;
    hero(1)->busy = 0;
    restoreIdleHeroWeapons();
    EXPECT_FALSE(patch().weaponRestorePending);
    EXPECT_EQ(weapon()->animation, 3);
    EXPECT_EQ(entry(1)->animation, 9);
    EXPECT_EQ(entry(2)->animation, 11);
    EXPECT_TRUE(held(kStyle));
    // Attribute 118 was off before the change, so the write-back has to clear it as well as turn
    // the style attribute on again.
    EXPECT_FALSE(held(118));
}

TEST_F(WeaponPatch, TheBattleFrameWritesItBackOnceTheHeroIsIdle) {
    // Entering a battle writes back everything pending. This frame gets the entry over with, so
    // the next onFrame(2) tests the idle rule alone.
    onFrame(2);
    changeMainHand(1);
    hero(1)->busy = 1;
    onFrame(2);
    EXPECT_EQ(weapon()->animation, 77);
    hero(1)->busy = 0;
    onFrame(2);
    EXPECT_EQ(weapon()->animation, 3);
    EXPECT_FALSE(patch().weaponRestorePending);
}

TEST_F(WeaponPatch, ASecondHandWithoutStyleAttributeRestoresCleanlyAndGrowsItsSet) {
    ItemRecord* second = itemRecord(42);
    // Ten entries, all 0: the weapon has no style attribute, and its set is too short for the
    // scratch attribute.
    standin::setArraySize<uint8_t>(second->attributeSet, 10, 0);
    second->animation = 5;
    saveWeaponFields(Hand::Second, 42, 1);
    second->animation = 6;
    patch().offhandRestorePending = true;
    // This call doesn't ask whether the hero is idle; it writes back whatever is pending.
    writeBackPendingPatches();
    EXPECT_EQ(second->animation, 5);
    EXPECT_EQ(second->attributeSet.size, 119);
    // The grown part must be zero too, and restoring a weapon without a style attribute must not
    // turn one on.
    for (int32_t k = 1; k <= 119; ++k) EXPECT_EQ(second->attributeSet.entries[k - 1], 0) << k;
    EXPECT_FALSE(patch().offhandRestorePending);
}

TEST_F(WeaponPatch, ANewAttackWritesBackTheChangeStillPendingForThatHand) {
    changeMainHand(1);
    // Hero 1 is kept busy so that the idle rule can't be what restores the weapon; only the new
    // save for the same hand can.
    hero(1)->busy = 1;
    ItemRecord* next = itemRecord(41);
    next->animation = 4;
    saveWeaponFields(Hand::Main, 41, 2);
    EXPECT_EQ(weapon()->animation, 3);
    EXPECT_EQ(entry(1)->animation, 9);
    EXPECT_TRUE(held(kStyle));
    // The new save alone changes nothing: nothing is pending until a step
    // changes the weapon.
    EXPECT_FALSE(patch().weaponRestorePending);
    // Index 0 is the main hand. The id has moved on to weapon 41, so a later write-back would go
    // to that record.
    EXPECT_EQ(patch().savedWeaponItemIds[0], 41);

    // An empty hand saves nothing.
    saveWeaponFields(Hand::Main, 0, 2);
    // Item id 0 stands for no weapon, and the save for weapon 41 stays as it was.
    EXPECT_EQ(patch().savedWeaponItemIds[0], 41);
}
