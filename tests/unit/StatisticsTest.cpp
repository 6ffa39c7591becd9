// Battle statistics: the action tallies of the before-action hook, the hero
// frame trackers (net change between frames), the credit of monster losses
// and falls to the last hero, the totals and records of won battles over
// several battles, and the uses counted in the main menu.
#include <limits>
#include <string>
#include <vector>

#include "battle/FrameTrackers.h"
#include "battle/Statistics.h"
#include "core/Exports.h"
#include "core/FrameLoop.h"
#include "tests/unit/Fixture.h"

namespace {

// Per-hero blocks start at these variables: hero a's is start + a - 1.
constexpr int32_t kTurns = 100, kSkills = 120, kItems = 140, kAttacks = 160;
constexpr int32_t kHpDamage = 180, kHeal = 200, kMpSpent = 220, kDeaths = 240, kKills = 260;
constexpr int32_t kDamageDealt = 280, kHighestDealt = 300;
// Single variables.
constexpr int32_t kHighestHpDamage = 400, kHighestHeal = 405, kDefends = 402, kDragonKills = 403;
constexpr int32_t kPartyItems = 404;
constexpr int32_t kRecordTurns = 410, kRecordDealt = 411, kRecordHeal = 412, kRecordHpDamage = 413;
constexpr int32_t kRecordMp = 414, kRecordDeaths = 415;
constexpr int32_t kDragon = 50;

class Statistics : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        Configuration& c = mod().config;
        c.heroTotalTurnsVariableStart = kTurns;
        c.heroTotalSkillsVariableStart = kSkills;
        c.heroTotalItemsVariableStart = kItems;
        c.heroTotalAttacksVariableStart = kAttacks;
        c.heroTotalHpDamageVariableStart = kHpDamage;
        c.heroTotalHpHealVariableStart = kHeal;
        c.heroTotalMpExpendVariableStart = kMpSpent;
        c.heroTotalDeathsVariableStart = kDeaths;
        c.heroTotalKillsVariableStart = kKills;
        c.heroTotalDamageDealtVariableStart = kDamageDealt;
        c.heroHighestDamageDealtVariableStart = kHighestDealt;
        c.heroHighestHpDamageVariableStart = kHighestHpDamage;
        c.heroHighestHealVariable = kHighestHeal;
        c.heroTotalDefendsVariable = kDefends;
        c.heroTotalDragonKillsVariable = kDragonKills;
        c.partyTotalItemsVariable = kPartyItems;
        c.heroHighestCumulativeTurnsVariable = kRecordTurns;
        c.heroHighestCumulativeDamageDealtVariable = kRecordDealt;
        c.heroHighestCumulativeHealVariable = kRecordHeal;
        c.heroHighestCumulativeHpDamageVariable = kRecordHpDamage;
        c.heroHighestCumulativeMpExpendVariable = kRecordMp;
        c.heroHighestCumulativeDeathsVariable = kRecordDeaths;
        c.dragonAttribute = kDragon;
        standin::setParty({1, 2, 3});
    }
    static int32_t var(int32_t id) { return variableRef(id); }
    static void act(int32_t heroId, ActionKind kind, BasicAction basicId, TargetType targetType = kTargetOneMonster) {
        setAction(hero(heroId), TestAction{kind, basicId, 5, 6}.aimedAt(targetType));
        onDoBattlerAction(hero(heroId), true);
    }
    static void startBattle() {
        onFrame(kMapScene);
        onFrame(kBattleScene);
    }
    static void frame() { onFrame(kBattleScene); }
    static void winBattle() {
        battleScene()->victory = 1;
        onFrame(kBattleScene);
        onFrame(kBattleScene);  // the totals are made once per battle
        battleScene()->victory = 0;
    }
    // A hero's last action, as the after-action hook records it.
    static void lastActed(int32_t heroId, TargetType targetType) {
        setAction(hero(heroId), attackAction().aimedAt(targetType));
        onBattlerActionDone(hero(heroId), true);
    }
};

}  // namespace

TEST_F(Statistics, EveryHeroActionCountsItsTurnAndItsKind) {
    struct KindCase {
        const char* name;
        ActionKind kind;
        BasicAction basicId;
        int32_t skills, items, partyItems, attacks, defends;
    };
    const std::vector<KindCase> cases = {
        {"skill", kActionSkill, kBasicNone, 1, 0, 0, 0, 0},
        {"item", kActionItem, kBasicNone, 0, 1, 1, 0, 0},
        {"attack", kActionBasic, kBasicAttack, 0, 0, 0, 1, 0},
        {"double attack is not counted", kActionBasic, kBasicDoubleAttack, 0, 0, 0, 0, 0},
        {"defend", kActionBasic, kBasicDefend, 0, 0, 0, 0, 1},
        {"transform", kActionTransform, kBasicNone, 0, 0, 0, 0, 0},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        act(2, c.kind, c.basicId);
        EXPECT_EQ(var(kTurns + 1), 1);
        EXPECT_EQ(mod().battle.tallies.actorTurns[1], 1);
        EXPECT_EQ(var(kSkills + 1), c.skills);
        EXPECT_EQ(var(kItems + 1), c.items);
        EXPECT_EQ(var(kPartyItems), c.partyItems);
        EXPECT_EQ(var(kAttacks + 1), c.attacks);
        EXPECT_EQ(var(kDefends), c.defends);
        EXPECT_EQ(var(kTurns), 0);  // hero 1 did not act
    }
    // A call that is not the first try counts nothing.
    setAction(hero(1), skillAction(5).onMonster(0));
    onDoBattlerAction(hero(1), false);
    EXPECT_EQ(var(kTurns), 0);
    EXPECT_EQ(var(kSkills), 0);
    // A monster's action is not a hero's turn.
    standin::setMonsters({1});
    onDoBattlerAction(monster(0), true);
    EXPECT_EQ(mod().battle.tallies.actorTurns, (std::array<int32_t, kHeroIds>{0, 1}));
}

TEST_F(Statistics, BlockKeysNameTheVariableOfEachHeroId) {
    mod().config.heroTotalTurnsVariableStart = 0;
    act(1, kActionBasic, kBasicAttack);  // variable 0 names no variable
    act(2, kActionBasic, kBasicAttack);
    EXPECT_EQ(var(1), 1);
    // Hero 13 has no per-battle entry, but its variable is written.
    standin::addHero(13);
    mod().config.heroTotalTurnsVariableStart = kTurns;
    act(13, kActionBasic, kBasicAttack);
    EXPECT_EQ(var(kTurns + 12), 1);
    EXPECT_EQ(mod().battle.tallies.actorTurns, (std::array<int32_t, kHeroIds>{1, 1}));
    // A hero id below 1 (a menu window naming no hero) has no variable: the
    // one before the block is not written.
    heroBlockVariable(kTurns, 0) = 5;
    EXPECT_EQ(var(kTurns - 1), 0);
    // A block that would reach past the 32-bit ids writes nothing.
    mod().config.heroTotalTurnsVariableStart = std::numeric_limits<int32_t>::max();
    const int32_t variables = gameSystem()->variables.size;
    act(2, kActionBasic, kBasicAttack);
    EXPECT_EQ(gameSystem()->variables.size, variables);
}

TEST_F(Statistics, HeroTrackersCountTheNetChangeBetweenFrames) {
    struct Frame {
        const char* name;
        int32_t hp, mp;
        int32_t damage, heal, mpSpent, deaths, highestDamage, highestHeal;
    };
    // Hero 1 in slot 0, 120 HP and 25 MP at the reset.
    const std::vector<Frame> frames = {
        {"no change", 120, 25, 0, 0, 0, 0, 0, 0},
        {"hit for 40 and healed for 15 in one frame", 95, 25, 25, 0, 0, 0, 25, 0},
        {"healed 5, MP spent 10", 100, 15, 25, 5, 10, 0, 25, 5},
        {"a smaller hit keeps the record", 90, 20, 35, 5, 10, 0, 25, 5},
        {"falls", 0, 20, 125, 5, 10, 1, 90, 5},
        {"stays down: one death", 0, 20, 125, 5, 10, 1, 90, 5},
        {"revived", 60, 20, 125, 65, 10, 1, 90, 60},
        {"falls again", 0, 0, 185, 65, 30, 2, 90, 60},
    };
    startBattle();
    Battler* h = hero(1);
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        h->hp = f.hp;
        h->mp = f.mp;
        frame();
        EXPECT_EQ(var(kHpDamage), f.damage);
        EXPECT_EQ(var(kHeal), f.heal);
        EXPECT_EQ(var(kMpSpent), f.mpSpent);
        EXPECT_EQ(var(kDeaths), f.deaths);
        EXPECT_EQ(var(kHighestHpDamage), f.highestDamage);
        EXPECT_EQ(var(kHighestHeal), f.highestHeal);
        EXPECT_EQ(mod().battle.tallies.actorHpDamage[0], f.damage);
        EXPECT_EQ(mod().battle.tallies.actorDeaths[0], f.deaths);
    }
    // The highest-damage key is one variable, not a block.
    EXPECT_EQ(var(kHighestHpDamage + 1), 0);
    // The frame values keep the last change seen.
    EXPECT_EQ(mod().battle.trackers.heroFrameDamage[0], 60);
    EXPECT_EQ(mod().battle.trackers.heroFrameHeal[0], 60);
    EXPECT_EQ(mod().battle.trackers.heroFrameMpSpent[0], 20);
    // The other members did not change.
    EXPECT_EQ(var(kHpDamage + 1), 0);
    EXPECT_EQ(var(kHeal + 2), 0);
}

TEST_F(Statistics, WhatStandsAtTheResetIsNotCounted) {
    hero(2)->hp = 0;
    startBattle();  // slot 3 is empty: not tracked yet
    EXPECT_EQ(mod().battle.trackers.heroTrackedHp[3], -1);
    EXPECT_EQ(mod().battle.trackers.battlerDownFlags[1], 1);
    standin::setParty({1, 2, 3, 4});
    frame();
    EXPECT_EQ(var(kDeaths + 1), 0);  // hero 2 was down before the battle
    EXPECT_EQ(var(kHeal + 3), 0);    // hero 4 joined: taken as it stands
    EXPECT_EQ(var(kMpSpent + 3), 0);
    hero(4)->hp -= 20;
    hero(2)->hp = 30;
    frame();
    EXPECT_EQ(var(kHpDamage + 3), 20);
    EXPECT_EQ(var(kHeal + 1), 30);
    hero(2)->hp = 0;
    frame();
    EXPECT_EQ(var(kDeaths + 1), 1);
    // While paused nothing is tracked; the change is seen once the battle runs.
    battleScene()->phase = kPhasePaused;
    hero(1)->hp -= 10;
    frame();
    EXPECT_EQ(var(kHpDamage), 0);
    battleScene()->phase = kPhaseRunning;
    frame();
    EXPECT_EQ(var(kHpDamage), 10);
}

TEST_F(Statistics, MonsterLossesAndFallsAreCreditedToTheLastHeroOnMonsters) {
    struct CreditCase {
        const char* name;
        bool heroActs;
        TargetType targetType;
        bool dragon;
        int32_t dealt, highest, kills, dragonKills;
    };
    const std::vector<CreditCase> cases = {
        {"a hero's attack on one monster", true, kTargetOneMonster, false, 100, 50, 1, 0},
        {"a hero's skill on all monsters, a dragon", true, kTargetAllMonsters, true, 100, 50, 1, 1},
        {"a hero's heal on a hero", true, kTargetOneHero, true, 0, 0, 0, 0},
        {"a monster acted last", false, kTargetOneMonster, true, 0, 0, 0, 0},
    };
    for (const CreditCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        standin::setMonsters({1, 2});
        startBattle();
        if (c.dragon) arrayEntry(monster(0)->attributeEntries, kDragon) = 1;
        if (c.heroActs) {
            lastActed(2, c.targetType);
        } else {
            setAction(monster(1), attackAction().onHero(0));
            onBattlerActionDone(monster(1), true);
        }
        // Monster 0 (100 HP) loses 30, then 20, then falls from 50.
        for (int32_t hp : {70, 50, 0, 0}) {
            monster(0)->hp = hp;
            frame();
        }
        EXPECT_EQ(var(kDamageDealt + 1), c.dealt);
        EXPECT_EQ(mod().battle.tallies.actorDamageDealt[1], c.dealt);
        EXPECT_EQ(var(kHighestDealt + 1), c.highest);
        EXPECT_EQ(var(kKills + 1), c.kills);
        EXPECT_EQ(var(kDragonKills), c.dragonKills);
        EXPECT_EQ(mod().battle.trackers.battlerDownFlags[4], 1);
        monster(0)->hp = 10;
        frame();
        EXPECT_EQ(mod().battle.trackers.battlerDownFlags[4], 0);
    }
}

TEST_F(Statistics, ADragonAttributeBelowOneMarksNoDragon) {
    mod().config.dragonAttribute = 0;
    standin::setMonsters({1, 1});
    startBattle();
    lastActed(1, kTargetOneMonster);
    monster(0)->hp = 0;
    frame();
    EXPECT_EQ(var(kKills), 1);
    EXPECT_EQ(var(kDragonKills), 0);
    // A monster already down when the trackers are reset is no kill.
    monster(0)->hp = 20;
    monster(1)->hp = 0;
    resetMonsterBattleTrackers();
    frame();
    EXPECT_EQ(var(kKills), 1);
}

TEST_F(Statistics, WonBattlesSetTheRecordsOncePerBattle) {
    standin::setMonsters({1});
    // Battle 1, won: turns 3, 4 and 5; hero 1 loses 40 HP and spends 5 MP,
    // hero 2 is healed 10 and falls, hero 3 deals 30.
    hero(2)->hp = 100;
    startBattle();
    for (int i = 0; i < 3; ++i) act(1, kActionBasic, kBasicAttack);
    for (int i = 0; i < 4; ++i) act(2, kActionBasic, kBasicDefend);
    for (int i = 0; i < 5; ++i) act(3, kActionSkill, kBasicNone);
    hero(1)->hp = 80;
    hero(1)->mp = 20;
    hero(2)->hp = 110;
    frame();
    hero(2)->hp = 0;
    frame();
    lastActed(3, kTargetOneMonster);
    monster(0)->hp -= 30;
    frame();
    winBattle();
    const BattleTallies& t = mod().battle.tallies;
    EXPECT_EQ(t.partyTurnsTotal, 12);
    EXPECT_EQ(t.partyHpDamageTotal, 150);
    EXPECT_EQ(t.partyHpHealedTotal, 10);
    EXPECT_EQ(t.partyMpSpentTotal, 5);
    EXPECT_EQ(t.partyDeathsTotal, 1);
    EXPECT_EQ(t.partyDamageDealtTotal, 30);
    EXPECT_EQ(var(kRecordTurns), 12);
    EXPECT_EQ(var(kRecordHpDamage), 150);
    EXPECT_EQ(var(kRecordHeal), 10);
    EXPECT_EQ(var(kRecordMp), 5);
    EXPECT_EQ(var(kRecordDeaths), 1);
    EXPECT_EQ(var(kRecordDealt), 30);

    // Battle 2, won with fewer turns: the records keep their values; the
    // per-hero variables go on counting.
    hero(2)->hp = 100;
    startBattle();
    EXPECT_EQ(mod().battle.tallies.partyTurnsTotal, 0);
    act(1, kActionBasic, kBasicAttack);
    act(2, kActionBasic, kBasicAttack);
    winBattle();
    EXPECT_EQ(mod().battle.tallies.partyTurnsTotal, 2);
    EXPECT_EQ(var(kRecordTurns), 12);
    EXPECT_EQ(var(kTurns), 4);

    // Battle 3, escaped after 13 turns: no record; battle 4, won with 13.
    startBattle();
    for (int i = 0; i < 13; ++i) act(1, kActionBasic, kBasicAttack);
    onFrame(kMapScene);
    EXPECT_EQ(var(kRecordTurns), 12);
    EXPECT_EQ(var(kTurns), 17);
    startBattle();
    for (int i = 0; i < 13; ++i) act(2, kActionBasic, kBasicAttack);
    winBattle();
    EXPECT_EQ(var(kRecordTurns), 13);
    EXPECT_EQ(var(kRecordHpDamage), 150);
}

// A record is read without growing the variables, and a dragon attribute
// without growing the monster's entries: of the records far past the
// variables' end only the one raised (the damage dealt) grows them.
TEST_F(Statistics, ARecordNotRaisedAndADragonTestGrowNothing) {
    Configuration& c = mod().config;
    c.heroHighestCumulativeTurnsVariable = 100000;
    c.heroHighestCumulativeDamageDealtVariable = 100001;
    c.heroHighestCumulativeHealVariable = 100002;
    c.heroHighestCumulativeHpDamageVariable = 100003;
    c.heroHighestCumulativeMpExpendVariable = 100004;
    c.heroHighestCumulativeDeathsVariable = 100005;
    c.dragonAttribute = 100000;
    standin::setMonsters({1, 1});
    startBattle();
    const int32_t entries = monster(0)->attributeEntries.size;
    lastActed(1, kTargetOneMonster);
    monster(0)->hp = 0;  // a kill, tested for the dragon attribute
    frame();
    EXPECT_EQ(var(kKills), 1);
    winBattle();
    EXPECT_EQ(gameSystem()->variables.size, 100001);
    EXPECT_GT(var(100001), 0);
    EXPECT_EQ(monster(0)->attributeEntries.size, entries);
}

TEST_F(Statistics, TheMaximaRestoredAtTheVictoryCostNoHp) {
    // Bubble keeps hero 1's maximum HP doubled; its maximum MP was raised.
    mod().config.bubbleConditionId = 33;
    startBattle();
    Hero* member = standin::heroRecord(1);
    conditionCounter(&member->battler, 33) = 2;
    member->maxMpMod += 10;
    frame();
    member->battler.hp = battlerMaxHp(&member->battler);
    member->battler.mp = battlerMaxMp(&member->battler);
    frame();
    const int32_t lost = var(kHpDamage), spent = var(kMpSpent);
    winBattle();  // the battle-start maxima come back: HP and MP fall to them
    EXPECT_EQ(member->battler.hp, 120);
    frame();
    EXPECT_EQ(var(kHpDamage), lost);
    EXPECT_EQ(var(kMpSpent), spent);
    EXPECT_EQ(var(kHighestHpDamage), 0);
}

TEST_F(Statistics, SumsWrapWithoutOverflow) {
    variableRef(kTurns) = std::numeric_limits<int32_t>::max();
    act(1, kActionBasic, kBasicAttack);
    EXPECT_EQ(var(kTurns), std::numeric_limits<int32_t>::min());
    // A loss from far below 0 to far above is held inside the 32-bit range.
    resetHeroBattleTrackers();
    mod().battle.trackers.heroTrackedHp[0] = std::numeric_limits<int32_t>::max();
    hero(1)->hp = std::numeric_limits<int32_t>::min();
    tallyHeroHpLoss(0);
    EXPECT_EQ(var(kHpDamage), std::numeric_limits<int32_t>::max());
}

// ---- the main menu ------------------------------------------------------------

namespace {

class MenuStatisticsTest : public Statistics {
protected:
    void SetUp() override {
        Statistics::SetUp();
        addItems(party(), 30, 1);
        addItems(party(), 31, 3);  // line 2
        onFrame(kMenuScene);       // entering the menu
    }
    static MenuScene& menu() { return *menuScene(); }
    static void chooseItem(int32_t line) {
        menu().targetWindow->active = 0;
        menu().skillWindow->active = 0;
        menu().itemWindow->active = 1;
        menu().itemWindow->entryCount = 2;
        menu().selectedInventoryLine = line;
        onFrame(kMenuScene);
    }
    static void chooseSkill(int32_t heroId, int32_t skillId) {
        menu().targetWindow->active = 0;
        menu().itemWindow->active = 0;
        menu().skillWindow->active = 1;
        menu().skillWindow->entryCount = 4;
        menu().skillWindow->heroId = heroId;
        menu().selectedSkillId = skillId;
        onFrame(kMenuScene);
    }
    static void chooseTarget() {
        menu().targetWindow->active = 1;
        onFrame(kMenuScene);
    }
};

}  // namespace

TEST_F(MenuStatisticsTest, APartyItemCountsOnceAndEveryMembersHeal) {
    hero(1)->hp = 50;
    hero(3)->hp = 100;
    chooseItem(2);
    chooseTarget();
    EXPECT_EQ(var(kPartyItems), 0);  // nothing used yet
    // The potion is used: the count falls and two members are healed.
    party()->inventoryCounts[1] = 2;
    hero(1)->hp = 90;
    hero(3)->hp = 120;
    chooseTarget();
    chooseTarget();
    EXPECT_EQ(var(kPartyItems), 1);
    EXPECT_EQ(var(kHeal), 40);
    EXPECT_EQ(var(kHeal + 1), 0);
    EXPECT_EQ(var(kHeal + 2), 20);
    EXPECT_EQ(var(kHighestHeal), 40);
    // A second potion on the same choice counts again.
    party()->inventoryCounts[1] = 1;
    hero(1)->hp = 100;
    chooseTarget();
    EXPECT_EQ(var(kPartyItems), 2);
    EXPECT_EQ(var(kHeal), 50);
    EXPECT_EQ(var(kHighestHeal), 40);
}

TEST_F(MenuStatisticsTest, ASkillIsCountedByItsMpCost) {
    hero(2)->hp = 60;
    // A skill that costs no MP counts nothing.
    chooseSkill(1, 8);
    hero(2)->hp = 80;
    chooseTarget();
    EXPECT_EQ(var(kSkills), 0);
    EXPECT_EQ(var(kHeal + 1), 0);
    // A 5-MP heal: 1 skill, 5 MP and the healed HP.
    chooseSkill(1, 9);
    hero(1)->mp -= 5;
    hero(2)->hp = 110;
    chooseTarget();
    chooseTarget();
    EXPECT_EQ(var(kSkills), 1);
    EXPECT_EQ(var(kMpSpent), 5);
    EXPECT_EQ(var(kHeal + 1), 30);
    EXPECT_EQ(mod().menuStatistics.menuItemUseState.userId, 1);
    EXPECT_EQ(mod().menuStatistics.menuItemUseState.skillId, 9);
}

TEST_F(MenuStatisticsTest, AnInventoryLineOutsideTheInventoryCountsNothing) {
    chooseItem(9);
    EXPECT_EQ(mod().menuStatistics.menuUseTracking.itemCount, 0);
    chooseTarget();
    EXPECT_EQ(var(kPartyItems), 0);
    chooseItem(2);
    menu().selectedInventoryLine = 0;
    chooseTarget();  // the line is gone: its count reads 0
    EXPECT_EQ(var(kPartyItems), 1);
}
