// Battle set-up: the filing of the monsters' special action rows into the
// per-slot lists, the bestiary's seen switches and the per-battle reset.
#include <algorithm>
#include <string>
#include <vector>

#include "battle/BattleSetup.h"
#include "battle/BeforeAction.h"
#include "core/FrameLoop.h"
#include "tests/unit/Fixture.h"

namespace {

using Ids = std::vector<int32_t>;

class BattleSetup : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        Configuration& c = mod().config;
        // The roles take consecutive switches: 101 to 103 steal, 104 and 105 morph, 106 to 111
        // counter, 112 stagger. Switches 100 and 113 therefore lie just outside the range, and the
        // "rows of no role" case uses both.
        c.stealCommonSwitch = 101;
        c.stealRareSwitch = 102;
        c.stealMoneySwitch = 103;
        c.morphItemSwitch = 104;
        c.morphMoneySwitch = 105;
        c.counterNextSwitch = 106;
        c.counterImmediateSwitch = 107;
        c.counterReturnNextSwitch = 108;
        c.counterReturnImmediateSwitch = 109;
        c.counterSelfNextSwitch = 110;
        c.counterSelfImmediateSwitch = 111;
        c.staggerSwitch = 112;
    }
    // Appends a row to the template's action list; flag 0 turns no switch ON.
    void addRow(int32_t templateId, int32_t switchOnId, uint8_t flag = 1) {
        // Rows belong to the template, so the order of the addRow calls decides the row numbers
        // the tests expect: the first call for a template makes row 1.
        MonsterAction* row = standin::addMonsterAction(monsterTemplate(templateId));
        row->switchOnFlag = flag;
        row->switchOnId = switchOnId;
    }
    const MonsterSlotLists& lists() { return mod().battle.slotLists; }
    void expectLists(int32_t slot, const Ids& steal, const Ids& morph, const Ids& counter, const Ids& stagger) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        // Whole vectors are compared, so order and extra entries count, and {} demands an empty
        // list.
        EXPECT_EQ(lists().stealLists[slot], steal);
        EXPECT_EQ(lists().morphOptions[slot], morph);
        EXPECT_EQ(lists().counterLists[slot], counter);
        EXPECT_EQ(lists().staggerLists[slot], stagger);
    }
    void setGroupMembers(int32_t count) {
        auto* group = static_cast<MonsterGroup*>(recordById(w().monsterGroupDatabase, 1));
        for (int32_t id = 1; id <= count; ++id) standin::addRecord(group->members, id, 0x10);
    }
};

TEST_F(BattleSetup, RowsAreFiledByTheirSwitchInRowOrder) {
    struct FilingCase {
        const char* name;
        std::vector<int32_t> rowSwitches;  // row i + 1 turns this switch ON
        Ids steal, morph, counter, stagger;
    };
    // In the first case rows 1 and 5 name switch 101 and go to the steal list, row 3 names 112 and
    // goes to stagger, and rows 2 and 4 (switches 0 and 7) are filed nowhere.
    const std::vector<FilingCase> cases = {
        {"steal rows and a stagger row", {101, 0, 112, 7, 101}, {1, 5}, {}, {}, {3}},
        {"every steal kind", {103, 102, 101}, {1, 2, 3}, {}, {}, {}},
        {"both morph kinds", {104, 105}, {}, {1, 2}, {}, {}},
        {"all six counter kinds", {111, 106, 110, 107, 109, 108}, {}, {}, {1, 2, 3, 4, 5, 6}, {}},
        {"rows of no role", {1, 100, 113, 5214}, {}, {}, {}, {}},
        {"a mix", {112, 104, 106, 101, 112}, {4}, {2}, {3}, {1, 5}},
    };
    for (const FilingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh fixture: template 4 would otherwise keep the rows of the case
        // before, and the new rows would start at a higher number. The framework's own TearDown
        // pairs with the last SetUp.
        TearDown();
        SetUp();
        for (int32_t id : c.rowSwitches) addRow(4, id);
        // Template 4 stands in slot 1 behind a monster without rows, so a row filed under the
        // wrong slot shows up in one of the two checks.
        standin::setMonsters({1, 4});
        resetMonsterBattleTrackers();
        expectLists(1, c.steal, c.morph, c.counter, c.stagger);
        expectLists(0, {}, {}, {}, {});
    }
}

TEST_F(BattleSetup, OnlyRowsThatTurnTheirSwitchOnAreFiled) {
    // A row with flag 0 is left out but still counts in the numbering, so the second row is filed
    // as 2, not 1.
    addRow(2, 101, 0);
    addRow(2, 101, 1);
    addRow(2, 112, 0);
    standin::setMonsters({2});
    resetMonsterBattleTrackers();
    expectLists(0, {2}, {}, {}, {});
}

TEST_F(BattleSetup, EqualKeysFileUnderTheFirstAndAMissingKeyMarksNoRow) {
    Configuration& c = mod().config;
    c.staggerSwitch = c.morphItemSwitch;  // 104
    // A key of 0 means the role has no switch. Without that rule row 2, which names switch 0,
    // would match both the steal and the counter key.
    c.counterNextSwitch = 0;
    c.stealCommonSwitch = 0;
    addRow(3, 104);
    addRow(3, 0);  // a row that names switch 0 with the flag set
    standin::setMonsters({3});
    resetMonsterBattleTrackers();
    expectLists(0, {}, {1}, {}, {});
}

TEST_F(BattleSetup, SlotsPastTheMonsterCountKeepTheirListsAndTrackNoHp) {
    addRow(1, 101);
    addRow(2, 112);
    addRow(3, 104);
    standin::setMonsters({1, 2, 3});
    resetMonsterBattleTrackers();
    expectLists(0, {1}, {}, {}, {});
    expectLists(1, {}, {}, {}, {1});
    expectLists(2, {}, {1}, {}, {});

    // A smaller battle: slot 0 is rebuilt from its new monster, the others
    // keep what they had.
    standin::setMonsters({2});
    // The reset copies the monster's current hp into monsterLastHp, so the 77 has to be set after
    // setMonsters and before the reset.
    monsterInSlot(0)->battler.hp = 77;
    resetMonsterBattleTrackers();
    expectLists(0, {}, {}, {}, {1});
    expectLists(1, {}, {}, {}, {1});
    expectLists(2, {}, {1}, {}, {});
    EXPECT_EQ(mod().battle.trackers.monsterLastHp[0], 77);
    // Slots without a monster get -1, which can't be mistaken for an hp of 0.
    for (int32_t slot = 1; slot < 8; ++slot) EXPECT_EQ(mod().battle.trackers.monsterLastHp[slot], -1) << slot;
}

TEST_F(BattleSetup, ResettingTheMonsterHalfRestoresAStolenEntry) {
    addRow(5, 101);
    addRow(5, 102);
    standin::setMonsters({5});
    resetMonsterBattleTrackers();
    // Taking out the first entry leaves {2}. The rebuild must start from an empty list, as
    // appending to the old one would give {2, 1, 2}.
    mod().battle.slotLists.stealLists[0].erase(mod().battle.slotLists.stealLists[0].begin());
    mod().battle.trackers.monsterHpDamage[0] = 30;
    resetMonsterBattleTrackers();
    expectLists(0, {1, 2}, {}, {}, {});
    EXPECT_EQ(mod().battle.trackers.monsterHpDamage[0], 0);
}

TEST_F(BattleSetup, SeenSwitchesOfTheGroupsMonsters) {
    struct SeenCase {
        const char* name;
        int32_t startSwitch;
        int32_t members;
        std::vector<int32_t> monsters;
        std::vector<int32_t> on;
    };
    // A monster's switch is the start switch plus its id minus 1: 5215 + 7 - 1 = 5221. With start
    // -5, monster 9 would come to switch 3, a valid id, yet it must stay OFF because the start
    // itself is below 1.
    const std::vector<SeenCase> cases = {
        {"the bestiary's switch of monster 7", 5215, 2, {7, 2}, {5221, 5216}},
        {"only the group's members count", 100, 1, {3, 4}, {102}},
        {"members past the battle's monsters are skipped", 100, 4, {3}, {102}},
        {"a group without members", 100, 0, {3}, {}},
        {"a start switch below 1 marks nothing", -5, 2, {1, 9}, {}},
        {"a missing start switch marks nothing", 0, 2, {3, 9}, {}},
    };
    for (const SeenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        mod().config.bestiaryStartSwitch = c.startSwitch;
        setGroupMembers(c.members);
        standin::setMonsters(c.monsters);
        const int32_t sizeBefore = gameSystem()->switches.size;
        resetMonsterBattleTrackers();
        std::vector<int32_t> on;
        for (int32_t id = 1; id <= gameSystem()->switches.size; ++id)
            if (switchRef(id) != 0) on.push_back(id);
        // The scan finds switches by rising id while the cases list them in monster order, so both
        // sides are sorted first.
        std::sort(on.begin(), on.end());
        std::vector<int32_t> expected = c.on;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(on, expected);
        if (c.on.empty()) {
            // Writing a switch past the end grows the array, so an unchanged size shows that no
            // such write took place.
            EXPECT_EQ(gameSystem()->switches.size, sizeBefore);
        }
    }
}

TEST_F(BattleSetup, ResetClearsTheLastActionAndKeepsTheLastHeroActionsTargets) {
    standin::setMonsters({1});
    mod().battle.afterAction.lastBattler = &actor(1)->battler;
    mod().battle.afterAction.lastActionKind = 3;
    LastHeroAction& last = mod().carried.afterAction.lastHeroAction;
    last.kind = kActionSkill;
    last.basicId = kBasicAttack;
    last.skillId = 12;
    last.itemId = 4;
    last.targetType = kTargetOneMonster;
    last.targetIndex = 2;
    mod().battle.messageLog.displayStarted = 1;
    mod().carried.messageLog.shown = 1;
    mod().carried.messageLog.lineBottom = 62;

    resetBattleState();

    EXPECT_EQ(mod().battle.afterAction.lastBattler, nullptr);
    EXPECT_EQ(mod().battle.afterAction.lastActionKind, -1);
    // Just the kind and the basic id of the carried action are reset, to 0 and 7; skill, item and
    // target keep the values set above.
    EXPECT_EQ(last.kind, 0);
    EXPECT_EQ(last.basicId, 7);
    EXPECT_EQ(last.skillId, 12);
    EXPECT_EQ(last.itemId, 4);
    EXPECT_EQ(last.targetType, 3);
    EXPECT_EQ(last.targetIndex, 2);
    // The log's page and shown flag carry over into the new battle.
    EXPECT_EQ(mod().battle.messageLog.displayStarted, 0);
    EXPECT_EQ(mod().carried.messageLog.shown, 1);
    EXPECT_EQ(mod().carried.messageLog.lineBottom, 62);
}

TEST_F(BattleSetup, ResetWritesBackAPendingRecordChangeBeforeClearingIt) {
    // The save has to come before the edit: it keeps the power of 20 that the reset must put back
    // over the 999.
    saveSkillFields(5);
    mod().battle.patch.skillRestorePending = true;
    skillRecord(5)->power = 999;
    resetBattleState();
    EXPECT_EQ(skillRecord(5)->power, 20);
    EXPECT_FALSE(mod().battle.patch.skillRestorePending);
}

TEST_F(BattleSetup, ResetHidesTheStaggerGauges) {
    // The loop below writes through the gauge image pointers, so initialisation has to run first.
    initFinished();
    for (int32_t slot = 0; slot < 8; ++slot) {
        mod().session.gauges.staggerFillImages[slot]->alpha = 200;
        mod().session.gauges.staggerFrameImages[slot]->alpha = 200;
    }
    standin::setMonsters({1, 2});
    resetBattleState();
    // Slots 0 and 1 hold monsters and the other six are empty; the gauges of both kinds must end
    // at alpha 0.
    for (int32_t slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(mod().session.gauges.staggerFillImages[slot]->alpha, 0) << slot;
        EXPECT_EQ(mod().session.gauges.staggerFrameImages[slot]->alpha, 0) << slot;
    }
}

TEST_F(BattleSetup, EnteringABattleMakesTheLogLayersAndFilesTheRows) {
    addRow(6, 110);
    standin::setMonsters({6});
    mod().config.bestiaryStartSwitch = 200;
    setGroupMembers(1);
    // Goes through the frame loop instead of calling the reset, so it also checks that entering
    // the battle scene triggers it. Monster 6 with start switch 200 gives switch 205.
    runFrame(kBattleScene);
    EXPECT_NE(mod().session.messageLog.boxImage, nullptr);
    EXPECT_NE(mod().session.messageLog.textImage, nullptr);
    expectLists(0, {}, {}, {1}, {});
    EXPECT_TRUE(switchOn(205));
}

}  // namespace
