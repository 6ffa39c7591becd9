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
// Attributes 40 and 41 and conditions 8 and 9 serve as markers. A skill matches the paired, heal,
// condition or boon trigger by holding one of them in its attribute or condition set.
constexpr int32_t kPairedAttribute = 40, kHealAttribute = 41, kListedCondition = 8, kBoonCondition = 9;
// Variable 500 holds the chance in percent, and switch 600 turned on keeps a counter from being
// announced.
constexpr int32_t kChanceVariable = 500, kSilenceSwitch = 600;

// Skills with one trait each.
constexpr int32_t kPlainSkill = 20, kPairedAttributeSkill = 21, kRaspSkill = 22, kResistSkill = 23,
                  kConditionSkill = 24, kHealSkill = 25, kBoonSkill = 26, kReviveSkill = 27,
                  kDeathNoReviveSkill = 28;


// Fixture with a full set of counter keys, four heroes and three monsters. The trigger keys have
// different ids, so a row matches a single trigger unless a test sets two keys alike or clears one
// to 0.
class Counters : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // The init callback runs first and the keys are then written straight into the
        // configuration, so the values below are the ones in force when a test body starts.
        onInitFinished();
        Configuration& c = mod().config;
        // The six timing keys are three targets times two moments. Plain ones pick a random
        // target, "return" ones aim at the hero that acted and "self" ones at the monster's own
        // slot. The immediate variants also fill the monster's gauge, while the next variants
        // leave it alone.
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
        // Switches and attributes pair by index: trigger 304 goes with attribute 40. Index 1 of
        // the switch list is past the end of this shorter list, so trigger 313 has to match
        // nothing.
        c.counterAttributes = {kPairedAttribute};
        c.counterRaspSwitch = kRasp;
        c.counterResistDownSwitch = kResistDown;
        c.counterConditionSwitch = kCondition;
        // A leading 0 is put before the real id, so a match on condition 8 shows that the search
        // goes on past an entry of 0. A list key with an empty value also reads as a single 0.
        c.conditionList = {0, kListedCondition};
        c.counterHealSwitch = kHeal;
        c.healAttributeId = kHealAttribute;
        c.counterBoonSwitch = kBoon;
        c.boonList = {kBoonCondition};
        c.counterReviveSwitch = kRevive;
        c.counterResistSwitch = kResist;
        c.counterPercentageGlobalVariable = kChanceVariable;
        c.counterMessageSwitch = kSilenceSwitch;
        // With 3 frames the battle is held after the first and second frame and released on the
        // third.
        c.counterMessageFrames = 3;
        // At 100 the chance roll lets the action through, so whether a counter fires depends on
        // the row's trigger and rating. Tests about the chance itself lower this variable.
        variableRef(kChanceVariable) = 100;

        // From here on the skills get their traits. Skill 20 is left untouched, so it can stand
        // for a skill that matches nothing but the "any skill" trigger.
        hold(skillRecord(kPairedAttributeSkill)->attributeSet, kPairedAttribute);
        skillRecord(kRaspSkill)->raspCounterFlag = 1;
        skillRecord(kResistSkill)->resistCounterFlag = 1;
        hold(skillRecord(kConditionSkill)->conditionSet, kListedCondition);
        hold(skillRecord(kHealSkill)->attributeSet, kHealAttribute);
        hold(skillRecord(kBoonSkill)->conditionSet, kBoonCondition);
        hold(skillRecord(kReviveSkill)->conditionSet, 1);
        // A revive trigger needs both condition 1 and this flag. Skill 28 below gets the condition
        // alone, which is how the table checks that the flag counts.
        skillRecord(kReviveSkill)->reviveCounterFlag = 1;
        hold(skillRecord(kDeathNoReviveSkill)->conditionSet, 1);

        standin::setParty({1, 2, 3, 4});
        // Slots 0, 1 and 2 hold monsters of templates 3, 5 and 7. A row added to template 5
        // therefore belongs to slot 1, and the expected slots in the tests follow from this order.
        standin::setMonsters({3, 5, 7});
    }
    // A counter row of the template; a plain attack unless given.
    static MonsterAction* addCounterRow(int32_t templateId, int32_t timing, int32_t trigger, int32_t rating,
                                        ActionKind kind = kActionBasic, BasicAction basicId = kBasicAttack,
                                        int32_t skillId = 0,
                                        int32_t transformId = 0) {
        // Rows get their number in the order they are added to a template, starting at 1, and that
        // number is what selectCounterAction returns. Add them before startBattle(). The returned
        // row may still be edited afterwards, as several tests do to change its trigger or timing
        // between cases.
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
    // A hero's finished action through the loader's callback.
    static void heroActs(int32_t heroId, const TestAction& action) {
        // The action has to be in place before the callback, because the selection reads its kind,
        // skill and target side from the battler. The true passed below reports success; a failed
        // action is reported with false.
        setAction(hero(heroId), action);
        onBattlerActionDone(hero(heroId), true);
    }
    static CounterBattle& state() { return mod().battle.counters; }
    // The record says what to replay, but it counts only while the slot's pending flag in state()
    // is set. The two live in different parts of the module, so clearing the flags leaves the
    // records filled.
    static CounterRecord& record(int32_t slot) { return mod().carried.counters.counterRecords[slot]; }
    // Lists the slots in ascending order, so tests can compare the result with a plain vector. All
    // eight slots are checked, not just the three that hold monsters.
    static std::vector<int32_t> pendingSlots() {
        std::vector<int32_t> slots;
        for (int32_t slot = 0; slot < 8; ++slot)
            if (state().counterPending[slot] != 0) slots.push_back(slot);
        return slots;
    }
};

}  // namespace

// Selection is tested without any dice: one row is kept and its trigger swapped for each case. The
// result is the row's number, 1, or -1 for no match.
TEST_F(Counters, SelectionMatchesTheTriggerKeyForTheActionKindAndTargetSide) {
    struct SelectCase {
        const char* name;
        int32_t trigger;
        ActionKind kind;
        BasicAction basicId;
        int32_t skillId;
        TargetType targetType;
        bool selected;
    };
    // The target side matters as much as the trait. Paired attribute, rasp, resist down and
    // condition need a skill aimed at monsters; resist, heal, boon and revive need one aimed at
    // heroes. Skill 23 shows it best: the same flag answers to resist down on monsters and to
    // resist on heroes. The "any skill" trigger ignores the target.
    const std::vector<SelectCase> cases = {
        {"plain attack", kPhysical, kActionBasic, kBasicAttack, 0, kTargetOneMonster, true},
        {"second attack is not a plain attack", kPhysical, kActionBasic, kBasicDoubleAttack, 0, kTargetOneMonster, false},
        {"defend", kPhysical, kActionBasic, kBasicDefend, 0, kTargetOneMonster, false},
        {"a skill is no plain attack", kPhysical, kActionSkill, kBasicAttack, kPlainSkill, kTargetOneMonster, false},
        {"item", kItem, kActionItem, kBasicNone, 0, kTargetOneHero, true},
        {"an attack is no item", kItem, kActionBasic, kBasicAttack, 0, kTargetOneMonster, false},
        {"any skill on monsters", kSkill, kActionSkill, kBasicNone, kPlainSkill, kTargetOneMonster, true},
        {"any skill on heroes", kSkill, kActionSkill, kBasicNone, kPlainSkill, kTargetAllHeroes, true},
        {"any skill without a target", kSkill, kActionSkill, kBasicNone, kPlainSkill, kTargetNone, true},
        {"a transform is no skill", kSkill, kActionTransform, kBasicNone, kPlainSkill, kTargetOneMonster, false},
        {"paired attribute on one monster", kAttributePaired, kActionSkill, kBasicNone, kPairedAttributeSkill, kTargetOneMonster, true},
        {"paired attribute on all monsters", kAttributePaired, kActionSkill, kBasicNone, kPairedAttributeSkill, kTargetAllMonsters,
         true},
        {"paired attribute aimed at heroes", kAttributePaired, kActionSkill, kBasicNone, kPairedAttributeSkill, kTargetOneHero, false},
        {"paired attribute not held", kAttributePaired, kActionSkill, kBasicNone, kPlainSkill, kTargetOneMonster, false},
        {"a switch without its attribute", kAttributeUnpaired, kActionSkill, kBasicNone, kPairedAttributeSkill, kTargetOneMonster,
         false},
        {"rasp on monsters", kRasp, kActionSkill, kBasicNone, kRaspSkill, kTargetOneMonster, true},
        {"rasp aimed at heroes", kRasp, kActionSkill, kBasicNone, kRaspSkill, kTargetAllHeroes, false},
        {"resist down on monsters", kResistDown, kActionSkill, kBasicNone, kResistSkill, kTargetAllMonsters, true},
        {"resist down aimed at heroes", kResistDown, kActionSkill, kBasicNone, kResistSkill, kTargetOneHero, false},
        {"resist on heroes", kResist, kActionSkill, kBasicNone, kResistSkill, kTargetOneHero, true},
        {"resist aimed at monsters", kResist, kActionSkill, kBasicNone, kResistSkill, kTargetOneMonster, false},
        {"listed condition on monsters", kCondition, kActionSkill, kBasicNone, kConditionSkill, kTargetOneMonster, true},
        {"listed condition aimed at heroes", kCondition, kActionSkill, kBasicNone, kConditionSkill, kTargetOneHero, false},
        {"condition not held", kCondition, kActionSkill, kBasicNone, kPlainSkill, kTargetOneMonster, false},
        {"heal on the party", kHeal, kActionSkill, kBasicNone, kHealSkill, kTargetAllHeroes, true},
        {"heal aimed at monsters", kHeal, kActionSkill, kBasicNone, kHealSkill, kTargetOneMonster, false},
        {"boon on one hero", kBoon, kActionSkill, kBasicNone, kBoonSkill, kTargetOneHero, true},
        {"boon aimed at monsters", kBoon, kActionSkill, kBasicNone, kBoonSkill, kTargetAllMonsters, false},
        {"revive on the party", kRevive, kActionSkill, kBasicNone, kReviveSkill, kTargetAllHeroes, true},
        {"death without the revive flag", kRevive, kActionSkill, kBasicNone, kDeathNoReviveSkill, kTargetAllHeroes, false},
        {"unknown trigger", kUnknown, kActionBasic, kBasicAttack, 0, kTargetOneMonster, false},
    };
    MonsterAction* row = addCounterRow(3, kNext, kPhysical, 100);
    startBattle();
    // selectCounterAction is called directly here, without the finished-action callback, so the
    // test has to name the acting hero itself.
    mod().battle.afterAction.lastBattler = hero(1);
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The battle has already begun, so this also relies on the selection reading the trigger
        // from the row at the time of the call.
        row->switchOffId = c.trigger;
        setAction(hero(1), TestAction{c.kind, c.basicId, c.skillId, c.kind == kActionItem ? 1 : 0}.aimedAt(c.targetType));
        EXPECT_EQ(selectCounterAction(0), c.selected ? 1 : -1);
    }
    // A missing key reads 0 and matches a row whose trigger is 0, and only
    // for its own kind of action.
    mod().config.counterPhysicalSwitch = 0;
    // With both keys at 0, one row with trigger 0 answers to an attack as well as to a skill, as
    // the next two checks show.
    mod().config.counterSkillSwitch = 0;
    row->switchOffId = 0;
    setAction(hero(1), attackAction().onMonster(0));
    EXPECT_EQ(selectCounterAction(0), 1);
    setAction(hero(1), skillAction(kPlainSkill).onMonster(0));
    EXPECT_EQ(selectCounterAction(0), 1);
    // This item action also carries the plain attack as its basic action. The kind decides, so the
    // physical key of 0 is not used, and the item key 302 does not equal the row's 0.
    setAction(hero(1), itemAction(1).withBasic(kBasicAttack).onHero(0));
    EXPECT_EQ(selectCounterAction(0), -1);
}

TEST_F(Counters, AnUnsetPhysicalKeyFiresARowWhoseTriggerIsZero) {
    mod().config.counterPhysicalSwitch = 0;
    // A rating of 60 passes for draws 0 to 59, so the 59 scripted below is the highest draw that
    // still fires the row.
    addCounterRow(3, kNext, 0, 60);
    startBattle();
    // The count of draws starts again here, so the three expected below belong to the hero's
    // action and not to the battle's start.
    standin::resetRand();
    standin::scriptRand({0, 59, 0});  // the roll, the rating, the random visible monster
    w().trace.clear();
    heroActs(1, attackAction().onMonster(0));
    EXPECT_EQ(standin::randDraws(), 3u);
    EXPECT_EQ(pendingSlots(), std::vector<int32_t>{0});
    EXPECT_EQ(record(0).kind, kActionBasic);
    EXPECT_EQ(traced("sound "), (std::vector<std::string>{"sound Sound/Grand_Dragon_02.wav 100 70 50"}));
    ASSERT_FALSE(mod().carried.messageLog.pageLines.empty());
    // Trigger 0 has no switch name, so the message ends with an empty name before the exclamation
    // mark.
    EXPECT_EQ(mod().carried.messageLog.pageLines.back(), "Monster 3 counter attack triggered by !");
}

TEST_F(Counters, SelectionTakesTheFirstMatchingRowAndOnlyItsRatingDecides) {
    // This row wants a skill, so an attack passes over it. Its rating of 100 must not help the
    // second row, which is the one selected.
    addCounterRow(5, kNext, kSkill, 100);
    addCounterRow(5, kNext, kPhysical, 50);
    startBattle();
    // Draws: the one roll, then the selected row's rating.
    standin::scriptRand({0, 50});
    // The draw has to be below the rating: 50 against 50 fails, while 49 in the second attempt
    // passes and leaves slot 1 pending.
    heroActs(1, attackAction().onMonster(1));
    // Selection does not look at the rating, so it still names row 2 although the counter has just
    // failed.
    EXPECT_EQ(selectCounterAction(1), 2);
    EXPECT_TRUE(pendingSlots().empty());
    standin::scriptRand({0, 49});
    heroActs(1, attackAction().onMonster(1));
    EXPECT_EQ(pendingSlots(), std::vector<int32_t>{1});
}

TEST_F(Counters, ABoonRowWithoutABoonFailsBeforeTheReviveTestOfTheSameKey) {
    // Boon and revive now share key 309. The skill used below has the revive traits but no listed
    // boon condition, so the answer depends on which key is tested first.
    mod().config.counterReviveSwitch = kBoon;
    addCounterRow(3, kNext, kBoon, 100);
    startBattle();
    mod().battle.afterAction.lastBattler = hero(1);
    // The row's 309 meets the boon key first. That test fails and settles the matter with -1,
    // without going on to the revive key of the same value.
    setAction(hero(1), skillAction(kReviveSkill).onParty());
    EXPECT_EQ(selectCounterAction(0), -1);
    // Without the boon key on it, the row's key passes as a revive trigger.
    mod().config.counterBoonSwitch = kUnknown;
    // The boon key is now 399 and no longer equals the row's 309, so the same row and skill reach
    // the revive test and match.
    EXPECT_EQ(selectCounterAction(0), 1);
}

TEST_F(Counters, OneRollPerHeroActionAndOnlyLivingMonstersThatCanActAnswer) {
    // All three monsters get a matching row with a rating of 100, so any slot left out below was
    // left out by the chance or by the monster's state.
    for (int32_t templateId : {3, 5, 7}) addCounterRow(templateId, kNext, kHeal, 100);
    startBattle();
    standin::resetRand();

    // Chance 0: the roll is still drawn, and nothing fires.
    variableRef(kChanceVariable) = 0;
    heroActs(1, skillAction(kHealSkill).onParty());
    // One draw for three monsters with matching rows shows that the chance is rolled once per
    // action. A failed roll ends it before any rating is drawn.
    EXPECT_EQ(standin::randDraws(), 1u);
    EXPECT_TRUE(pendingSlots().empty());
    // With no chance variable configured the chance counts as 0, even though variable 500 is back
    // at 100. The roll is still drawn, which brings the count to 2.
    mod().config.counterPercentageGlobalVariable = 0;
    variableRef(kChanceVariable) = 100;
    heroActs(1, skillAction(kHealSkill).onParty());
    EXPECT_EQ(standin::randDraws(), 2u);
    EXPECT_TRUE(pendingSlots().empty());
    // A monster's own action rolls nothing.
    onBattlerActionDone(monster(0), true);
    EXPECT_EQ(standin::randDraws(), 2u);

    // A heal on the party reaches every monster alive and able to act.
    mod().config.counterPercentageGlobalVariable = kChanceVariable;
    // Slot 0 drops out through its 0 HP and slot 1 through a condition that forbids acting, which
    // leaves slot 2 as the one to answer.
    monster(0)->hp = 0;
    conditionRecord(5)->restriction = kRestrictionNoAction;
    conditionCounter(monster(1), 5) = 1;
    heroActs(1, skillAction(kHealSkill).onParty());
    EXPECT_EQ(pendingSlots(), std::vector<int32_t>{2});
}

TEST_F(Counters, AnActionOnOneMonsterReachesOnlyThatMonster) {
    for (int32_t templateId : {3, 5, 7}) addCounterRow(templateId, kNext, kPhysical, 100);
    startBattle();
    // All three monsters have a row for this trigger, so the single pending slot comes from the
    // target alone.
    heroActs(1, attackAction().onMonster(1));
    EXPECT_EQ(pendingSlots(), std::vector<int32_t>{1});
    // A target slot that holds no monster of this battle reaches none.
    state().counterPending.fill(0);
    // Slot 5 lies within the eight slots the module tracks but is empty in this battle, while 9
    // lies beyond them. Neither may leave a counter pending.
    heroActs(1, attackAction().onMonster(5));
    heroActs(1, attackAction().onMonster(9));
    EXPECT_TRUE(pendingSlots().empty());
}

TEST_F(Counters, TheStoredTargetFollowsTheTimingSwitch) {
    // Draws go in the order roll, rating, pick, and the pick indexes the candidates, not the
    // slots. The visible monsters are slots 0 and 2, so a draw of 1 gives slot 2. The heroes not
    // down are slots 0, 2 and 3, so 2 gives slot 3 and 4 comes round to index 1, slot 2.
    struct TargetCase {
        const char* name;
        int32_t timing;
        TargetType heroTargetType;
        int32_t pickDraw;  // -1: no pick is drawn
        int32_t target;
    };
    // Monster slot 1 is invisible, hero 2 (party slot 1) is down.
    const std::vector<TargetCase> cases = {
        {"attack on a monster: a random visible monster", kNext, kTargetOneMonster, 1, 2},
        {"on all monsters, immediate", kImmediate, kTargetAllMonsters, 0, 0},
        {"heal on the party: a random hero not down", kNext, kTargetAllHeroes, 2, 3},
        {"on one hero", kImmediate, kTargetOneHero, 4, 2},
        {"return: the hero that acted", kReturnNext, kTargetOneMonster, -1, 2},
        {"return at once", kReturnImmediate, kTargetAllHeroes, -1, 2},
        {"self: the monster's own slot", kSelfNext, kTargetOneMonster, -1, 0},
        {"self at once", kSelfImmediate, kTargetAllHeroes, -1, 0},
    };
    MonsterAction* row = addCounterRow(3, kNext, kSkill, 100);
    startBattle();
    monster(1)->visible = 0;
    conditionCounter(hero(2), 1) = 1;
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        row->switchOnId = c.timing;
        // The flag from the previous case would still be set, as no monster acts here, and would
        // hide a counter that failed to fire.
        state().counterPending.fill(0);
        standin::resetRand();
        if (c.pickDraw >= 0)
            standin::scriptRand({0, 0, c.pickDraw});
        else
            standin::scriptRand({0, 0});
        // Hero 3 stands in party slot 2, which is the target the two "return" cases expect.
        heroActs(3, skillAction(kPlainSkill).aimedAt(c.heroTargetType));
        EXPECT_EQ(pendingSlots(), std::vector<int32_t>{0});
        EXPECT_EQ(record(0).targetIndex, c.target);
        // A third draw means a random pick. The return and self timings know their target already
        // and must not use up a draw.
        EXPECT_EQ(standin::randDraws(), c.pickDraw >= 0 ? 3u : 2u);
    }
}

TEST_F(Counters, NoCandidateGivesMinusOneWithoutADraw) {
    standin::setParty({1, 0, 2, 0});
    conditionCounter(hero(1), 1) = 1;
    conditionCounter(hero(2), 1) = 1;
    monster(0)->visible = 0;
    conditionCounter(monster(1), 1) = 1;
    // A count of 3 rules the monster out just as the 1 above does: what matters is that the
    // condition's counter is not 0.
    conditionCounter(monster(2), 1) = 3;
    standin::resetRand();
    EXPECT_EQ(pickRandomLivingHero(), -1);
    EXPECT_EQ(pickRandomVisibleMonster(), -1);
    EXPECT_EQ(standin::randDraws(), 0u);
    // A hero at 0 HP without the death condition is still a candidate.
    conditionCounter(hero(2), 1) = 0;
    hero(2)->hp = 0;
    // The picks return slots, not ids. Hero 2 stands in party slot 2 here, so the two numbers
    // happen to agree.
    EXPECT_EQ(pickRandomLivingHero(), 2);
}

TEST_F(Counters, ReplayTurnsTheRecordIntoTheMonstersAction) {
    // Only the field that belongs to the record's kind is copied: the basic action, skill 30 or
    // transform 31. The others keep what the engine chose, and an item record changes just the
    // kind. The stored target is taken over when its slot is occupied on the side aimed at; with
    // -1 or an empty slot the engine's index 1 stays.
    struct ReplayCase {
        const char* name;
        ActionKind kind;
        BasicAction basicId;
        // Scopes are seen from the monster's side. "Enemy" means the heroes and "ally" the
        // monsters, so scope 0 becomes one hero and scope 3 one monster.
        SkillScope skillScope;  // scope of skill 30, the record's skill
        int32_t storedTarget;
        // The monster's action afterwards.
        BasicAction basicAfter;
        int32_t skillAfter, transformAfter;
        TargetType targetTypeAfter;
        int32_t targetIndexAfter;
    };
    // The engine chose: basic 7, skill 11, transform 12, item 13, all heroes, index 1.
    const std::vector<ReplayCase> cases = {
        {.name = "basic: one hero", .kind = kActionBasic, .basicId = kBasicDoubleAttack, .skillScope = kScopeOneEnemy,
         .storedTarget = 3, .basicAfter = kBasicDoubleAttack, .skillAfter = 11, .transformAfter = 12,
         .targetTypeAfter = kTargetOneHero, .targetIndexAfter = 3},
        {.name = "basic: keep the engine's target", .kind = kActionBasic, .basicId = kBasicDoubleAttack,
         .skillScope = kScopeOneEnemy, .storedTarget = -1, .basicAfter = kBasicDoubleAttack, .skillAfter = 11,
         .transformAfter = 12, .targetTypeAfter = kTargetOneHero, .targetIndexAfter = 1},
        {.name = "basic: an empty party slot keeps it", .kind = kActionBasic, .basicId = kBasicDoubleAttack,
         .skillScope = kScopeOneEnemy, .storedTarget = 2, .basicAfter = kBasicDoubleAttack, .skillAfter = 11,
         .transformAfter = 12, .targetTypeAfter = kTargetOneHero, .targetIndexAfter = 1},
        {.name = "skill scope 0", .kind = kActionSkill, .basicId = kBasicAttack, .skillScope = kScopeOneEnemy,
         .storedTarget = 0, .basicAfter = kBasicNone, .skillAfter = 30, .transformAfter = 12,
         .targetTypeAfter = kTargetOneHero, .targetIndexAfter = 0},
        {.name = "skill scope 1", .kind = kActionSkill, .basicId = kBasicAttack, .skillScope = kScopeAllEnemies,
         .storedTarget = 3, .basicAfter = kBasicNone, .skillAfter = 30, .transformAfter = 12,
         .targetTypeAfter = kTargetAllHeroes, .targetIndexAfter = 3},
        {.name = "skill scope 2: itself", .kind = kActionSkill, .basicId = kBasicAttack, .skillScope = kScopeSelf,
         .storedTarget = 2, .basicAfter = kBasicNone, .skillAfter = 30, .transformAfter = 12,
         .targetTypeAfter = kTargetOneMonster, .targetIndexAfter = 2},
        {.name = "skill scope 3", .kind = kActionSkill, .basicId = kBasicAttack, .skillScope = kScopeOneAlly,
         .storedTarget = 0, .basicAfter = kBasicNone, .skillAfter = 30, .transformAfter = 12,
         .targetTypeAfter = kTargetOneMonster, .targetIndexAfter = 0},
        {.name = "skill scope 4", .kind = kActionSkill, .basicId = kBasicAttack, .skillScope = kScopeAllAllies,
         .storedTarget = 1, .basicAfter = kBasicNone, .skillAfter = 30, .transformAfter = 12,
         .targetTypeAfter = kTargetAllMonsters, .targetIndexAfter = 1},
        {.name = "skill scope 3: no monster in that slot", .kind = kActionSkill, .basicId = kBasicAttack,
         .skillScope = kScopeOneAlly, .storedTarget = 5, .basicAfter = kBasicNone, .skillAfter = 30,
         .transformAfter = 12, .targetTypeAfter = kTargetOneMonster, .targetIndexAfter = 1},
        {.name = "skill of another scope keeps the target type", .kind = kActionSkill, .basicId = kBasicAttack,
         .skillScope = static_cast<SkillScope>(9), .storedTarget = 0, .basicAfter = kBasicNone, .skillAfter = 30,
         .transformAfter = 12, .targetTypeAfter = kTargetAllHeroes, .targetIndexAfter = 0},
        {.name = "transform", .kind = kActionTransform, .basicId = kBasicAttack, .skillScope = kScopeOneEnemy,
         .storedTarget = -1, .basicAfter = kBasicNone, .skillAfter = 11, .transformAfter = 31,
         .targetTypeAfter = kTargetAllHeroes, .targetIndexAfter = 1},
        {.name = "item: only the kind", .kind = kActionItem, .basicId = kBasicAttack, .skillScope = kScopeOneEnemy,
         .storedTarget = -1, .basicAfter = kBasicNone, .skillAfter = 11, .transformAfter = 12,
         .targetTypeAfter = kTargetAllHeroes, .targetIndexAfter = 1},
    };
    // Party slot 2 is left empty for the case whose stored target points at nobody.
    standin::setParty({1, 2, 0, 4});
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        skillRecord(30)->scope = c.skillScope;
        Battler* m = monster(2);
        BattleAction& a = *m->action;
        a = BattleAction{};
        a.basicId = kBasicNone;
        a.skillId = 11;
        a.transformId = 12;
        a.itemId = 13;
        a.targetType = kTargetAllHeroes;
        a.targetIndex = 1;
        m->turnCounter = 5;
        CounterRecord& r = record(2);
        r.kind = c.kind;
        r.basicId = c.basicId;
        // Skill 30 and transform 31 are filled in for all kinds. A copy of the wrong field would
        // show against the engine's 11 and 12.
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
        // A replay takes one off the turn counter, 5 to 4. The check after the loop shows that an
        // action with nothing pending leaves it at 4.
        EXPECT_EQ(m->turnCounter, 4);
        // Starting the action does not use up the counter. The flag goes when the action is
        // reported done with success.
        EXPECT_EQ(state().counterPending[2], 1);
    }
    // Nothing pending: the engine's action stays.
    state().counterPending[2] = 0;
    // The record still holds the item kind from the last case, so a replay without the pending
    // flag would change this kind and be noticed.
    monster(2)->action->kind = kActionBasic;
    onDoBattlerAction(monster(2), true);
    EXPECT_EQ(monster(2)->action->kind, kActionBasic);
    EXPECT_EQ(monster(2)->turnCounter, 4);
}

TEST_F(Counters, AnImmediateCounterFillsTheGaugeAndGivesItBackAfterTheAction) {
    addCounterRow(5, kImmediate, kPhysical, 100, kActionSkill, kBasicAttack, 40);
    startBattle();
    Battler* m = monster(1);
    m->atb = 1234;
    heroActs(1, attackAction().onMonster(1));
    // The old gauge is saved before it is filled. Saved afterwards, the full value would be given
    // back in place of 1234.
    EXPECT_EQ(m->atb, 300000);
    EXPECT_EQ(state().counterSavedAtb[1], 1234);

    // A failed action leaves the counter pending; it is replayed again.
    onDoBattlerAction(m, true);
    EXPECT_EQ(m->action->skillId, 40);
    // Clearing the skill shows that the 40 found after the next call was written by a second
    // replay and not left over from the first.
    m->action->skillId = 0;
    onBattlerActionDone(m, false);
    EXPECT_EQ(m->atb, 300000);
    onDoBattlerAction(m, true);
    EXPECT_EQ(m->action->skillId, 40);
    onBattlerActionDone(m, true);
    EXPECT_EQ(m->atb, 1234);
    // -1 means that no gauge is saved. It has to come back after the gauge is returned, or the
    // next counter would take the old value for a gauge still owed.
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
    // In the first case the gauge already stands at 300000 when the second counter comes, so
    // saving again would lose 1234. In the second a next-turn counter must leave the saved value
    // alone. In the third the second counter is the first to save. In the last nothing was saved,
    // so the engine's 77 stays.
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
        heroActs(1, attackAction().onMonster(1));
        row->switchOnId = c.secondTiming;
        heroActs(2, attackAction().onMonster(1));
        onDoBattlerAction(m, true);
        // Stands for the engine using up the gauge during the action, so a returned 1234 can be
        // told from a gauge nobody touched.
        m->atb = 77;
        onBattlerActionDone(m, true);
        EXPECT_EQ(m->atb, c.gaugeAfter);
        // Ending with nothing pending also lets the next case start clean, as the loop does not
        // set up the battle again.
        EXPECT_TRUE(pendingSlots().empty());
    }
}

TEST_F(Counters, TheMessageAnnouncesTheMonsterAndTheTriggerSwitch) {
    // Only switch 301 gets a name record. The item trigger 302 has none, which the last check of
    // this test depends on.
    standin::setText(standin::add<SwitchNameRecord>(w().switchNames, kPhysical)->name, "Blade");
    addCounterRow(5, kNext, kPhysical, 100);
    addCounterRow(7, kNext, kItem, 100);
    startBattle();
    w().trace.clear();
    heroActs(1, attackAction().onMonster(1));
    const std::vector<std::string> announced = {"sound-stop", "sound Sound/Grand_Dragon_02.wav 100 70 50"};
    // This must stop the test when it fails, because the next check takes the first two entries by
    // iterator. The order there counts: the playing sound is stopped before the new one starts.
    ASSERT_GE(w().trace.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(w().trace.begin(), w().trace.begin() + 2), announced);
    EXPECT_EQ(traced("flash ").size(), 1u);
    EXPECT_EQ(monster(1)->flashFrames, 60);
    ASSERT_FALSE(mod().carried.messageLog.pageLines.empty());
    EXPECT_EQ(mod().carried.messageLog.pageLines.back(), "Monster 5 counter attack triggered by Blade!");
    // A trigger switch without a name record shows an empty name.
    heroActs(1, itemAction(1).withBasic(kBasicAttack).onMonster(2));
    EXPECT_EQ(mod().carried.messageLog.pageLines.back(), "Monster 7 counter attack triggered by !");
}

TEST_F(Counters, TheSilenceSwitchStoresTheCounterWithoutMessageOrHold) {
    addCounterRow(5, kNext, kPhysical, 100, kActionSkill, kBasicAttack, 40);
    startBattle();
    switchRef(kSilenceSwitch) = 1;
    // Taken after the battle's start, so lines written by then do not count against the silent
    // counter.
    const int32_t lines = mod().carried.messageLog.linesWritten;
    w().trace.clear();
    heroActs(1, attackAction().onMonster(1));
    EXPECT_EQ(pendingSlots(), std::vector<int32_t>{1});
    // The prefix has no space after it, unlike in other tests, so it covers "sound-stop" as well
    // as "sound ".
    EXPECT_EQ(traced("sound").size(), 0u);
    EXPECT_EQ(traced("flash ").size(), 0u);
    EXPECT_EQ(mod().carried.messageLog.linesWritten, lines);
    EXPECT_EQ(state().counterMessageHold, 0);
    onFrame(kBattleScene);
    EXPECT_EQ(battleScene()->hold, 0);
    // The silent counter is still a full one: its record is replayed and brings in skill 40.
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
    // The count goes down before the hold is decided, so 3 frames leave 2, 1 and 0 and the hold
    // reads 1, 1, 0. With 1 frame it is over within the first. In the last case the count is set
    // back to 3 before the second frame, which adds one held frame.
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
        heroActs(1, attackAction().onMonster(1));
        std::vector<int32_t> holds;
        for (size_t frame = 1; frame <= c.holds.size(); ++frame) {
            if (static_cast<int32_t>(frame) == c.secondMessageBeforeFrame) heroActs(1, attackAction().onMonster(1));
            onFrame(kBattleScene);
            holds.push_back(battleScene()->hold);
        }
        EXPECT_EQ(holds, c.holds);
        // The owner's mark must be gone too, not just the scene's field. A mark left behind would
        // bring the hold back when another owner ends its own.
        EXPECT_FALSE(battleHeldBy(BattleHoldOwner::CounterMessage));
    }
}

TEST_F(Counters, TheMessageHoldEndsIntoAnotherOwnersHold) {
    addCounterRow(5, kNext, kPhysical, 100);
    mod().config.counterMessageFrames = 2;
    startBattle();
    heroActs(1, attackAction().onMonster(1));
    // The panel joins while the message still holds. Two frames later the message's count is over,
    // but the scene has to stay held until the panel ends as well.
    holdBattle(BattleHoldOwner::ScanPanel);
    onFrame(kBattleScene);
    onFrame(kBattleScene);
    EXPECT_EQ(battleScene()->hold, 1);
    EXPECT_FALSE(battleHeldBy(BattleHoldOwner::CounterMessage));
    endBattleHold(BattleHoldOwner::ScanPanel);
    EXPECT_EQ(battleScene()->hold, 0);
}

TEST_F(Counters, ABattleStartClearsWhatAnEarlierBattleLeftPending) {
    addCounterRow(5, kImmediate, kPhysical, 100, kActionSkill, kBasicAttack, 40);
    startBattle();
    monster(1)->atb = 1234;
    heroActs(1, attackAction().onMonster(1));
    ASSERT_EQ(pendingSlots(), std::vector<int32_t>{1});
    // Leaving for the map makes the next battle frame a new start. Without it, startBattle() would
    // be one more frame of the same battle, which keeps its pending counters.
    onFrame(kMapScene);
    startBattle();
    EXPECT_TRUE(pendingSlots().empty());
    // A gauge saved in the earlier battle must not be handed to whichever monster stands in slot 1
    // now.
    EXPECT_EQ(state().counterSavedAtb[1], -1);
    EXPECT_EQ(state().counterMessageHold, 0);
    EXPECT_FALSE(battleHeldBy(BattleHoldOwner::CounterMessage));
    monster(1)->action->skillId = 0;
    onDoBattlerAction(monster(1), true);
    EXPECT_EQ(monster(1)->action->skillId, 0);
}

// The scene has a single hold field for several owners. Holding or ending writes it anew from the
// marks of all owners, so it falls to 0 when the last one is gone.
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
    // Marking Leap leaves the field at 0, but the mark counts: when MorphRemoval ends, the field
    // stays 1 until Leap ends too. In the last case Leap never held, yet ending it writes 1
    // because the panel still holds.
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
        // The owners' marks and the scene's field are stored apart, so both are reset before the
        // next case.
        battleScene()->hold = 0;
        for (const Step& s : c.steps) {
            if (s.op == 'h') holdBattle(s.owner);
            if (s.op == 'e') endBattleHold(s.owner);
            if (s.op == 'm') markBattleHold(s.owner, true);
            EXPECT_EQ(battleScene()->hold, s.holdAfter);
        }
    }
}
