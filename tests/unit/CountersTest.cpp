// Counter-attacks: which counter row a hero's action triggers, the roll and
// the monsters it reaches, the stored target, the replay as the monster's
// next action, the gauge given back after an immediate counter, the message
// and its hold of the battle, and the rule for the battle's several holders.
#include <string>
#include <vector>

#include "Fixture.h"
#include "battle/BattleHold.h"
#include "battle/Counters.h"

namespace {

// Timing switches (the row's switch-ON id).
constexpr int32_t kNext = 201, kImmediate = 202, kReturnNext = 203, kReturnImmediate = 204, kSelfNext = 205,
                  kSelfImmediate = 206;
// Trigger switches (the row's switch-OFF id).
constexpr int32_t kPhysical = 301, kItem = 302, kSkill = 303, kAttributePaired = 304, kRasp = 305,
                  kResistDown = 306, kCondition = 307, kHeal = 308, kBoon = 309, kRevive = 310, kResist = 311,
                  kAttributeUnpaired = 313, kUnknown = 399;
constexpr int32_t kPairedAttribute = 40, kHealAttribute = 41, kListedCondition = 8, kBoonCondition = 9;
constexpr int32_t kChanceVariable = 500, kSilenceSwitch = 600;

// Skills with one trait each.
constexpr int32_t kPlainSkill = 20, kPairedAttributeSkill = 21, kRaspSkill = 22, kResistSkill = 23,
                  kConditionSkill = 24, kHealSkill = 25, kBoonSkill = 26, kReviveSkill = 27,
                  kDeathNoReviveSkill = 28;

constexpr uint8_t kBasic = 0, kSkillKind = 1, kTransform = 2, kItemKind = 3;
constexpr uint8_t kNoTarget = 0, kOneHero = 1, kAllHeroes = 2, kOneMonster = 3, kAllMonsters = 4;

class Counters : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        onInitFinished();
        Configuration& c = mod().config;
        c.counterNextSwitch = kNext;
        c.counterImmediateSwitch = kImmediate;
        c.counterReturnNextSwitch = kReturnNext;
        c.counterReturnImmediateSwitch = kReturnImmediate;
        c.counterSelfNextSwitch = kSelfNext;
        c.counterSelfImmediateSwitch = kSelfImmediate;
        c.counterPhysicalSwitch = kPhysical;
        c.counterItemSwitch = kItem;
        c.counterSkillSwitch = kSkill;
        // The second switch has no attribute beside it.
        c.counterSwitches = {kAttributePaired, kAttributeUnpaired};
        c.counterAttributes = {kPairedAttribute};
        c.counterRaspSwitch = kRasp;
        c.counterResistDownSwitch = kResistDown;
        c.counterConditionSwitch = kCondition;
        c.conditionList = {0, kListedCondition};
        c.counterHealSwitch = kHeal;
        c.healAttributeId = kHealAttribute;
        c.counterBoonSwitch = kBoon;
        c.boonList = {kBoonCondition};
        c.counterReviveSwitch = kRevive;
        c.counterResistSwitch = kResist;
        c.counterPercentageGlobalVariable = kChanceVariable;
        c.counterMessageSwitch = kSilenceSwitch;
        c.counterMessageFrames = 3;
        variableRef(kChanceVariable) = 100;

        hold(skillRecord(kPairedAttributeSkill)->attributeSet, kPairedAttribute);
        skillRecord(kRaspSkill)->counterTest4d = 1;
        skillRecord(kResistSkill)->counterTest64 = 1;
        hold(skillRecord(kConditionSkill)->conditionSet, kListedCondition);
        hold(skillRecord(kHealSkill)->attributeSet, kHealAttribute);
        hold(skillRecord(kBoonSkill)->conditionSet, kBoonCondition);
        hold(skillRecord(kReviveSkill)->conditionSet, 1);
        skillRecord(kReviveSkill)->counterTest6c = 1;
        hold(skillRecord(kDeathNoReviveSkill)->conditionSet, 1);

        standin::setParty({1, 2, 3, 4});
        standin::setMonsters({3, 5, 7});
    }
    // A counter row of the template; kind 0 with basic action 0 unless given.
    static MonsterAction* addCounterRow(int32_t templateId, int32_t timing, int32_t trigger, int32_t rating,
                                        uint8_t kind = kBasic, uint8_t basicId = 0, int32_t skillId = 0,
                                        int32_t transformId = 0) {
        MonsterAction* row = standin::addMonsterAction(monsterTemplate(templateId));
        row->switchOnFlag = 1;
        row->switchOnId = timing;
        row->switchOffId = trigger;
        row->rating = rating;
        row->kind = kind;
        row->basicId = basicId;
        row->skillId = skillId;
        row->transformId = transformId;
        return row;
    }
    // Entering the battle files the rows and makes the message log.
    static void startBattle() { onFrame(kBattleScene); }
    static void setAction(Battler* battler, uint8_t kind, uint8_t basicId, int32_t skillId, uint8_t targetType,
                          int32_t targetIndex) {
        setBattleAction(battler, kind, basicId, skillId, kind == kItemKind ? 1 : 0, targetType, targetIndex);
    }
    // A hero's finished action through the loader's callback.
    static void heroActs(int32_t heroId, uint8_t kind, uint8_t basicId, int32_t skillId, uint8_t targetType,
                         int32_t targetIndex) {
        setAction(hero(heroId), kind, basicId, skillId, targetType, targetIndex);
        onBattlerActionDone(hero(heroId), true);
    }
    static CounterBattle& state() { return mod().battle.counters; }
    static CounterRecord& record(int32_t slot) { return mod().carried.counters.counterRecords[slot]; }
    static std::vector<int32_t> pendingSlots() {
        std::vector<int32_t> slots;
        for (int32_t slot = 0; slot < 8; ++slot)
            if (state().counterPending[slot] != 0) slots.push_back(slot);
        return slots;
    }
};

}  // namespace

TEST_F(Counters, SelectionMatchesTheTriggerKeyForTheActionKindAndTargetSide) {
    struct SelectCase {
        const char* name;
        int32_t trigger;
        uint8_t kind, basicId;
        int32_t skillId;
        uint8_t targetType;
        bool selected;
    };
    const std::vector<SelectCase> cases = {
        {"plain attack", kPhysical, kBasic, 0, 0, kOneMonster, true},
        {"second attack is not a plain attack", kPhysical, kBasic, 1, 0, kOneMonster, false},
        {"defend", kPhysical, kBasic, 2, 0, kOneMonster, false},
        {"a skill is no plain attack", kPhysical, kSkillKind, 0, kPlainSkill, kOneMonster, false},
        {"item", kItem, kItemKind, 7, 0, kOneHero, true},
        {"an attack is no item", kItem, kBasic, 0, 0, kOneMonster, false},
        {"any skill on monsters", kSkill, kSkillKind, 7, kPlainSkill, kOneMonster, true},
        {"any skill on heroes", kSkill, kSkillKind, 7, kPlainSkill, kAllHeroes, true},
        {"any skill without a target", kSkill, kSkillKind, 7, kPlainSkill, kNoTarget, true},
        {"a transform is no skill", kSkill, kTransform, 7, kPlainSkill, kOneMonster, false},
        {"paired attribute on one monster", kAttributePaired, kSkillKind, 7, kPairedAttributeSkill, kOneMonster, true},
        {"paired attribute on all monsters", kAttributePaired, kSkillKind, 7, kPairedAttributeSkill, kAllMonsters,
         true},
        {"paired attribute aimed at heroes", kAttributePaired, kSkillKind, 7, kPairedAttributeSkill, kOneHero, false},
        {"paired attribute not held", kAttributePaired, kSkillKind, 7, kPlainSkill, kOneMonster, false},
        {"a switch without its attribute", kAttributeUnpaired, kSkillKind, 7, kPairedAttributeSkill, kOneMonster,
         false},
        {"rasp on monsters", kRasp, kSkillKind, 7, kRaspSkill, kOneMonster, true},
        {"rasp aimed at heroes", kRasp, kSkillKind, 7, kRaspSkill, kAllHeroes, false},
        {"resist down on monsters", kResistDown, kSkillKind, 7, kResistSkill, kAllMonsters, true},
        {"resist down aimed at heroes", kResistDown, kSkillKind, 7, kResistSkill, kOneHero, false},
        {"resist on heroes", kResist, kSkillKind, 7, kResistSkill, kOneHero, true},
        {"resist aimed at monsters", kResist, kSkillKind, 7, kResistSkill, kOneMonster, false},
        {"listed condition on monsters", kCondition, kSkillKind, 7, kConditionSkill, kOneMonster, true},
        {"listed condition aimed at heroes", kCondition, kSkillKind, 7, kConditionSkill, kOneHero, false},
        {"condition not held", kCondition, kSkillKind, 7, kPlainSkill, kOneMonster, false},
        {"heal on the party", kHeal, kSkillKind, 7, kHealSkill, kAllHeroes, true},
        {"heal aimed at monsters", kHeal, kSkillKind, 7, kHealSkill, kOneMonster, false},
        {"boon on one hero", kBoon, kSkillKind, 7, kBoonSkill, kOneHero, true},
        {"boon aimed at monsters", kBoon, kSkillKind, 7, kBoonSkill, kAllMonsters, false},
        {"revive on the party", kRevive, kSkillKind, 7, kReviveSkill, kAllHeroes, true},
        {"death without the revive flag", kRevive, kSkillKind, 7, kDeathNoReviveSkill, kAllHeroes, false},
        {"unknown trigger", kUnknown, kBasic, 0, 0, kOneMonster, false},
    };
    MonsterAction* row = addCounterRow(3, kNext, kPhysical, 100);
    startBattle();
    mod().battle.afterAction.lastBattler = hero(1);
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(c.name);
        row->switchOffId = c.trigger;
        setAction(hero(1), c.kind, c.basicId, c.skillId, c.targetType, 0);
        EXPECT_EQ(selectCounterAction(0), c.selected ? 1 : -1);
    }
    // A missing key reads 0 and matches a row whose trigger is 0, and only
    // for its own kind of action.
    mod().config.counterPhysicalSwitch = 0;
    mod().config.counterSkillSwitch = 0;
    row->switchOffId = 0;
    setAction(hero(1), kBasic, 0, 0, kOneMonster, 0);
    EXPECT_EQ(selectCounterAction(0), 1);
    setAction(hero(1), kSkillKind, 7, kPlainSkill, kOneMonster, 0);
    EXPECT_EQ(selectCounterAction(0), 1);
    setAction(hero(1), kItemKind, 0, 0, kOneHero, 0);
    EXPECT_EQ(selectCounterAction(0), -1);
}

TEST_F(Counters, AnUnsetPhysicalKeyFiresARowWhoseTriggerIsZero) {
    mod().config.counterPhysicalSwitch = 0;
    addCounterRow(3, kNext, 0, 60);
    startBattle();
    standin::resetRand();
    standin::scriptRand({0, 59, 0});  // the roll, the rating, the random visible monster
    w().trace.clear();
    heroActs(1, kBasic, 0, 0, kOneMonster, 0);
    EXPECT_EQ(standin::randDraws(), 3u);
    EXPECT_EQ(pendingSlots(), std::vector<int32_t>{0});
    EXPECT_EQ(record(0).kind, kBasic);
    EXPECT_EQ(traced("sound "), (std::vector<std::string>{"sound Sound/Grand_Dragon_02.wav 100 70 50"}));
    ASSERT_FALSE(mod().carried.messageLog.pageLines.empty());
    EXPECT_EQ(mod().carried.messageLog.pageLines.back(), "Monster 3 counter attack triggered by !");
}

TEST_F(Counters, SelectionTakesTheFirstMatchingRowAndOnlyItsRatingDecides) {
    addCounterRow(5, kNext, kSkill, 100);
    addCounterRow(5, kNext, kPhysical, 50);
    startBattle();
    // Draws: the one roll, then the selected row's rating.
    standin::scriptRand({0, 50});
    heroActs(1, kBasic, 0, 0, kOneMonster, 1);
    EXPECT_EQ(selectCounterAction(1), 2);
    EXPECT_TRUE(pendingSlots().empty());
    standin::scriptRand({0, 49});
    heroActs(1, kBasic, 0, 0, kOneMonster, 1);
    EXPECT_EQ(pendingSlots(), std::vector<int32_t>{1});
}

TEST_F(Counters, ABoonRowWithoutABoonFailsBeforeTheReviveTestOfTheSameKey) {
    mod().config.counterReviveSwitch = kBoon;
    addCounterRow(3, kNext, kBoon, 100);
    startBattle();
    mod().battle.afterAction.lastBattler = hero(1);
    setAction(hero(1), kSkillKind, 7, kReviveSkill, kAllHeroes, 0);
    EXPECT_EQ(selectCounterAction(0), -1);
    // Without the boon key on it, the row's key passes as a revive trigger.
    mod().config.counterBoonSwitch = kUnknown;
    EXPECT_EQ(selectCounterAction(0), 1);
}

TEST_F(Counters, OneRollPerHeroActionAndOnlyLivingMonstersThatCanActAnswer) {
    for (int32_t templateId : {3, 5, 7}) addCounterRow(templateId, kNext, kHeal, 100);
    startBattle();
    standin::resetRand();

    // Chance 0: the roll is still drawn, and nothing fires.
    variableRef(kChanceVariable) = 0;
    heroActs(1, kSkillKind, 7, kHealSkill, kAllHeroes, 0);
    EXPECT_EQ(standin::randDraws(), 1u);
    EXPECT_TRUE(pendingSlots().empty());
    mod().config.counterPercentageGlobalVariable = 0;
    variableRef(kChanceVariable) = 100;
    heroActs(1, kSkillKind, 7, kHealSkill, kAllHeroes, 0);
    EXPECT_EQ(standin::randDraws(), 2u);
    EXPECT_TRUE(pendingSlots().empty());
    // A monster's own action rolls nothing.
    onBattlerActionDone(monster(0), true);
    EXPECT_EQ(standin::randDraws(), 2u);

    // A heal on the party reaches every monster alive and able to act.
    mod().config.counterPercentageGlobalVariable = kChanceVariable;
    monster(0)->hp = 0;
    conditionRecord(5)->restriction = 1;
    conditionCounter(monster(1), 5) = 1;
    heroActs(1, kSkillKind, 7, kHealSkill, kAllHeroes, 0);
    EXPECT_EQ(pendingSlots(), std::vector<int32_t>{2});
}

TEST_F(Counters, AnActionOnOneMonsterReachesOnlyThatMonster) {
    for (int32_t templateId : {3, 5, 7}) addCounterRow(templateId, kNext, kPhysical, 100);
    startBattle();
    heroActs(1, kBasic, 0, 0, kOneMonster, 1);
    EXPECT_EQ(pendingSlots(), std::vector<int32_t>{1});
    // A target slot that holds no monster of this battle reaches none.
    state().counterPending.fill(0);
    heroActs(1, kBasic, 0, 0, kOneMonster, 5);
    heroActs(1, kBasic, 0, 0, kOneMonster, 9);
    EXPECT_TRUE(pendingSlots().empty());
}

TEST_F(Counters, TheStoredTargetFollowsTheTimingSwitch) {
    struct TargetCase {
        const char* name;
        int32_t timing;
        uint8_t heroTargetType;
        int32_t pickDraw;  // -1: no pick is drawn
        int32_t target;
    };
    // Monster slot 1 is invisible, hero 2 (party slot 1) is down.
    const std::vector<TargetCase> cases = {
        {"attack on a monster: a random visible monster", kNext, kOneMonster, 1, 2},
        {"on all monsters, immediate", kImmediate, kAllMonsters, 0, 0},
        {"heal on the party: a random hero not down", kNext, kAllHeroes, 2, 3},
        {"on one hero", kImmediate, kOneHero, 4, 2},
        {"return: the hero that acted", kReturnNext, kOneMonster, -1, 2},
        {"return at once", kReturnImmediate, kAllHeroes, -1, 2},
        {"self: the monster's own slot", kSelfNext, kOneMonster, -1, 0},
        {"self at once", kSelfImmediate, kAllHeroes, -1, 0},
    };
    MonsterAction* row = addCounterRow(3, kNext, kSkill, 100);
    startBattle();
    monster(1)->visible = 0;
    conditionCounter(hero(2), 1) = 1;
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        row->switchOnId = c.timing;
        state().counterPending.fill(0);
        standin::resetRand();
        if (c.pickDraw >= 0)
            standin::scriptRand({0, 0, c.pickDraw});
        else
            standin::scriptRand({0, 0});
        heroActs(3, kSkillKind, 7, kPlainSkill, c.heroTargetType, 0);
        EXPECT_EQ(pendingSlots(), std::vector<int32_t>{0});
        EXPECT_EQ(record(0).targetIndex, c.target);
        EXPECT_EQ(standin::randDraws(), c.pickDraw >= 0 ? 3u : 2u);
    }
}

TEST_F(Counters, NoCandidateGivesMinusOneWithoutADraw) {
    standin::setParty({1, 0, 2, 0});
    conditionCounter(hero(1), 1) = 1;
    conditionCounter(hero(2), 1) = 1;
    monster(0)->visible = 0;
    conditionCounter(monster(1), 1) = 1;
    conditionCounter(monster(2), 1) = 3;
    standin::resetRand();
    EXPECT_EQ(pickRandomLivingHero(), -1);
    EXPECT_EQ(pickRandomVisibleMonster(), -1);
    EXPECT_EQ(standin::randDraws(), 0u);
    // A hero at 0 HP without the death condition is still a candidate.
    conditionCounter(hero(2), 1) = 0;
    hero(2)->hp = 0;
    EXPECT_EQ(pickRandomLivingHero(), 2);
}

TEST_F(Counters, ReplayTurnsTheRecordIntoTheMonstersAction) {
    struct ReplayCase {
        const char* name;
        uint8_t kind, basicId;
        int32_t skillScope;  // scope of skill 30, the record's skill
        int32_t storedTarget;
        // The monster's action afterwards.
        uint8_t basicAfter;
        int32_t skillAfter, transformAfter;
        uint8_t targetTypeAfter;
        int32_t targetIndexAfter;
    };
    // The engine chose: basic 7, skill 11, transform 12, item 13, all heroes, index 1.
    const std::vector<ReplayCase> cases = {
        {"basic: one hero", kBasic, 1, 0, 3, 1, 11, 12, kOneHero, 3},
        {"basic: keep the engine's target", kBasic, 1, 0, -1, 1, 11, 12, kOneHero, 1},
        {"basic: an empty party slot keeps it", kBasic, 1, 0, 2, 1, 11, 12, kOneHero, 1},
        {"skill scope 0", kSkillKind, 0, 0, 0, 7, 30, 12, kOneHero, 0},
        {"skill scope 1", kSkillKind, 0, 1, 3, 7, 30, 12, kAllHeroes, 3},
        {"skill scope 2: itself", kSkillKind, 0, 2, 2, 7, 30, 12, kOneMonster, 2},
        {"skill scope 3", kSkillKind, 0, 3, 0, 7, 30, 12, kOneMonster, 0},
        {"skill scope 4", kSkillKind, 0, 4, 1, 7, 30, 12, kAllMonsters, 1},
        {"skill scope 3: no monster in that slot", kSkillKind, 0, 3, 5, 7, 30, 12, kOneMonster, 1},
        {"skill of another scope keeps the target type", kSkillKind, 0, 9, 0, 7, 30, 12, kAllHeroes, 0},
        {"transform", kTransform, 0, 0, -1, 7, 11, 31, kAllHeroes, 1},
        {"item: only the kind", kItemKind, 0, 0, -1, 7, 11, 12, kAllHeroes, 1},
    };
    standin::setParty({1, 2, 0, 4});
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        skillRecord(30)->scope = c.skillScope;
        Battler* m = monster(2);
        BattleAction& a = *m->action;
        a = BattleAction{};
        a.basicId = 7;
        a.skillId = 11;
        a.transformId = 12;
        a.itemId = 13;
        a.targetType = kAllHeroes;
        a.targetIndex = 1;
        m->turnCounter = 5;
        CounterRecord& r = record(2);
        r.kind = c.kind;
        r.basicId = c.basicId;
        r.skillId = 30;
        r.transformId = 31;
        r.targetIndex = c.storedTarget;
        state().counterPending[2] = 1;

        onDoBattlerAction(m, true);
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(a.basicId, c.basicAfter);
        EXPECT_EQ(a.skillId, c.skillAfter);
        EXPECT_EQ(a.transformId, c.transformAfter);
        EXPECT_EQ(a.itemId, 13);
        EXPECT_EQ(a.targetType, c.targetTypeAfter);
        EXPECT_EQ(a.targetIndex, c.targetIndexAfter);
        EXPECT_EQ(m->turnCounter, 4);
        EXPECT_EQ(state().counterPending[2], 1);
    }
    // Nothing pending: the engine's action stays.
    state().counterPending[2] = 0;
    monster(2)->action->kind = kBasic;
    onDoBattlerAction(monster(2), true);
    EXPECT_EQ(monster(2)->action->kind, kBasic);
    EXPECT_EQ(monster(2)->turnCounter, 4);
}

TEST_F(Counters, AnImmediateCounterFillsTheGaugeAndGivesItBackAfterTheAction) {
    addCounterRow(5, kImmediate, kPhysical, 100, kSkillKind, 0, 40);
    startBattle();
    Battler* m = monster(1);
    m->atb = 1234;
    heroActs(1, kBasic, 0, 0, kOneMonster, 1);
    EXPECT_EQ(m->atb, 300000);
    EXPECT_EQ(state().counterSavedAtb[1], 1234);

    // A failed action leaves the counter pending; it is replayed again.
    onDoBattlerAction(m, true);
    EXPECT_EQ(m->action->skillId, 40);
    m->action->skillId = 0;
    onBattlerActionDone(m, false);
    EXPECT_EQ(m->atb, 300000);
    onDoBattlerAction(m, true);
    EXPECT_EQ(m->action->skillId, 40);
    onBattlerActionDone(m, true);
    EXPECT_EQ(m->atb, 1234);
    EXPECT_EQ(state().counterSavedAtb[1], -1);
    EXPECT_TRUE(pendingSlots().empty());

    // Finished: the next action is the engine's own.
    m->action->skillId = 0;
    onDoBattlerAction(m, true);
    EXPECT_EQ(m->action->skillId, 0);
}

TEST_F(Counters, ASecondCounterBeforeTheMonsterActsKeepsTheFirstSavedGauge) {
    struct GaugeCase {
        const char* name;
        int32_t firstTiming, secondTiming;
        int32_t gaugeAfter;  // after the monster's counter action; the engine left 77
    };
    const std::vector<GaugeCase> cases = {
        {"immediate twice", kImmediate, kSelfImmediate, 1234},
        {"immediate, then next turn", kImmediate, kNext, 1234},
        {"next turn, then immediate", kNext, kReturnImmediate, 1234},
        {"next turn twice: nothing to give back", kNext, kSelfNext, 77},
    };
    MonsterAction* row = addCounterRow(5, kImmediate, kPhysical, 100);
    startBattle();
    Battler* m = monster(1);
    for (const GaugeCase& c : cases) {
        SCOPED_TRACE(c.name);
        m->atb = 1234;
        row->switchOnId = c.firstTiming;
        heroActs(1, kBasic, 0, 0, kOneMonster, 1);
        row->switchOnId = c.secondTiming;
        heroActs(2, kBasic, 0, 0, kOneMonster, 1);
        onDoBattlerAction(m, true);
        m->atb = 77;
        onBattlerActionDone(m, true);
        EXPECT_EQ(m->atb, c.gaugeAfter);
        EXPECT_TRUE(pendingSlots().empty());
    }
}

TEST_F(Counters, TheMessageAnnouncesTheMonsterAndTheTriggerSwitch) {
    standin::setText(standin::add<SwitchNameRecord>(w().switchNames, kPhysical)->name, "Blade");
    addCounterRow(5, kNext, kPhysical, 100);
    addCounterRow(7, kNext, kItem, 100);
    startBattle();
    w().trace.clear();
    heroActs(1, kBasic, 0, 0, kOneMonster, 1);
    const std::vector<std::string> announced = {"sound-stop", "sound Sound/Grand_Dragon_02.wav 100 70 50"};
    ASSERT_GE(w().trace.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(w().trace.begin(), w().trace.begin() + 2), announced);
    EXPECT_EQ(traced("flash ").size(), 1u);
    EXPECT_EQ(monster(1)->flashFrames, 60);
    ASSERT_FALSE(mod().carried.messageLog.pageLines.empty());
    EXPECT_EQ(mod().carried.messageLog.pageLines.back(), "Monster 5 counter attack triggered by Blade!");
    // A trigger switch without a name record shows an empty name.
    heroActs(1, kItemKind, 0, 0, kOneMonster, 2);
    EXPECT_EQ(mod().carried.messageLog.pageLines.back(), "Monster 7 counter attack triggered by !");
}

TEST_F(Counters, TheSilenceSwitchStoresTheCounterWithoutMessageOrHold) {
    addCounterRow(5, kNext, kPhysical, 100, kSkillKind, 0, 40);
    startBattle();
    switchRef(kSilenceSwitch) = 1;
    const int32_t lines = mod().carried.messageLog.linesWritten;
    w().trace.clear();
    heroActs(1, kBasic, 0, 0, kOneMonster, 1);
    EXPECT_EQ(pendingSlots(), std::vector<int32_t>{1});
    EXPECT_EQ(traced("sound").size(), 0u);
    EXPECT_EQ(traced("flash ").size(), 0u);
    EXPECT_EQ(mod().carried.messageLog.linesWritten, lines);
    EXPECT_EQ(state().counterMessageHold, 0);
    onFrame(kBattleScene);
    EXPECT_EQ(battleScene()->hold, 0);
    onDoBattlerAction(monster(1), true);
    EXPECT_EQ(monster(1)->action->skillId, 40);
}

TEST_F(Counters, TheMessageHoldsTheBattleForItsFramesLessOne) {
    struct HoldCase {
        const char* name;
        int32_t frames;
        int32_t secondMessageBeforeFrame;  // 0: none
        std::vector<int32_t> holds;        // BattleScene.hold after each frame
    };
    const std::vector<HoldCase> cases = {
        {"3 frames", 3, 0, {1, 1, 0, 0}},
        {"1 frame releases at once", 1, 0, {0, 0}},
        {"0 frames: no hold", 0, 0, {0, 0}},
        {"a new message restarts the count", 3, 2, {1, 1, 1, 0, 0}},
    };
    addCounterRow(5, kNext, kPhysical, 100);
    startBattle();
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        mod().config.counterMessageFrames = c.frames;
        battleScene()->hold = 0;
        heroActs(1, kBasic, 0, 0, kOneMonster, 1);
        std::vector<int32_t> holds;
        for (size_t frame = 1; frame <= c.holds.size(); ++frame) {
            if (static_cast<int32_t>(frame) == c.secondMessageBeforeFrame) heroActs(1, kBasic, 0, 0, kOneMonster, 1);
            onFrame(kBattleScene);
            holds.push_back(battleScene()->hold);
        }
        EXPECT_EQ(holds, c.holds);
        EXPECT_FALSE(battleHeldBy(BattleHoldOwner::CounterMessage));
    }
}

TEST_F(Counters, TheMessageHoldEndsIntoAnotherOwnersHold) {
    addCounterRow(5, kNext, kPhysical, 100);
    mod().config.counterMessageFrames = 2;
    startBattle();
    heroActs(1, kBasic, 0, 0, kOneMonster, 1);
    holdBattle(BattleHoldOwner::ScanPanel);
    onFrame(kBattleScene);
    onFrame(kBattleScene);
    EXPECT_EQ(battleScene()->hold, 1);
    EXPECT_FALSE(battleHeldBy(BattleHoldOwner::CounterMessage));
    endBattleHold(BattleHoldOwner::ScanPanel);
    EXPECT_EQ(battleScene()->hold, 0);
}

TEST_F(Counters, ABattleStartClearsWhatAnEarlierBattleLeftPending) {
    addCounterRow(5, kImmediate, kPhysical, 100, kSkillKind, 0, 40);
    startBattle();
    monster(1)->atb = 1234;
    heroActs(1, kBasic, 0, 0, kOneMonster, 1);
    ASSERT_EQ(pendingSlots(), std::vector<int32_t>{1});
    onFrame(kMapScene);
    startBattle();
    EXPECT_TRUE(pendingSlots().empty());
    EXPECT_EQ(state().counterSavedAtb[1], -1);
    EXPECT_EQ(state().counterMessageHold, 0);
    EXPECT_FALSE(battleHeldBy(BattleHoldOwner::CounterMessage));
    monster(1)->action->skillId = 0;
    onDoBattlerAction(monster(1), true);
    EXPECT_EQ(monster(1)->action->skillId, 0);
}

TEST_F(Counters, TheBattleStaysHeldWhileAnyOwnerHoldsIt) {
    using O = BattleHoldOwner;
    struct Step {
        O owner;
        char op;  // 'h' hold, 'e' end, 'm' mark active without writing
        int32_t holdAfter;
    };
    struct HoldRuleCase {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<HoldRuleCase> cases = {
        {"one owner", {{O::CounterMessage, 'h', 1}, {O::CounterMessage, 'e', 0}}},
        {"the last owner to end releases",
         {{O::ScanPanel, 'h', 1}, {O::CounterMessage, 'h', 1}, {O::ScanPanel, 'e', 1}, {O::CounterMessage, 'e', 0}}},
        {"an owner marked active keeps the hold",
         {{O::Leap, 'm', 0}, {O::MorphRemoval, 'h', 1}, {O::MorphRemoval, 'e', 1}, {O::Leap, 'e', 0}}},
        {"ending an owner that never held writes the rule too", {{O::ScanPanel, 'h', 1}, {O::Leap, 'e', 1}}},
    };
    for (const HoldRuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        mod().battle.hold = BattleHoldState{};
        battleScene()->hold = 0;
        for (const Step& s : c.steps) {
            if (s.op == 'h') holdBattle(s.owner);
            if (s.op == 'e') endBattleHold(s.owner);
            if (s.op == 'm') markBattleHold(s.owner, true);
            EXPECT_EQ(battleScene()->hold, s.holdAfter);
        }
    }
}
