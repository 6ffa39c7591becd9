// Stagger: the damage gain, the staggering with its sound, text and flash,
// the per-action steps in their order as a table, the drain to the end of
// a stagger, and the hook that runs them after every hero action.
#include <string>
#include <vector>

#include "battle/BattleSetup.h"
#include "battle/Stagger.h"
#include "tests/unit/Fixture.h"

namespace {

// Sets up monsters whose template carries a stagger row, feeds them damage or hero actions, and
// compares a gauge per slot with the monster's stagger condition counter. Damage and targeted
// actions raise the gauge until 100 sets the counter; from then on hero actions drain it until a
// later one ends the stagger. Most cases call the stagger functions directly, while one goes
// through onBattlerActionDone to show that the hook leads there. The gauges live in the module's
// battle state and are zeroed when the monsters' trackers are reset, so rows and monsters must be
// in place before a gauge is given a value.
constexpr int32_t kStaggerCondition = 30, kStaggerRow = 121;
constexpr int32_t kMonsterTemplate = 4;  // 400 HP

// Named values for the stagger row of a monster template. The row is an ordinary monster action
// whose fields are reused, and setRows holds the mapping.
struct Row {
    int32_t factor;   // gauge points per whole max HP of damage
    int32_t gain;     // per hero action aimed at the monster
    int32_t divisor;  // the drain divisor
};

class Stagger : public ModuleTest {
protected:
    // The switch id is what identifies a stagger row: a monster action that turns this switch on
    // is taken as one.
    void SetUp() override {
        ModuleTest::SetUp();
        mod().config.staggerConditionId = kStaggerCondition;
        mod().config.staggerSwitch = kStaggerRow;
        standin::setParty({1, 2});
    }
    // Monsters of template 4 in slots 0 and 1 with these stagger rows, then
    // one monster without any in slot 2.
    void setRows(const std::vector<Row>& rows) {
        // Slots 0 and 1 share this record, so they have the same rates and maximum HP and differ
        // only in gauge and conditions.
        MonsterTemplate* record = monsterTemplate(kMonsterTemplate);
        for (const Row& r : rows) {
            // Rows are appended to the template, so a second call in the same test would leave the
            // earlier row in front, and the first row is the one that counts.
            MonsterAction* row = standin::addMonsterAction(record);
            row->switchOnFlag = 1;
            row->switchOnId = kStaggerRow;
            row->skillId = r.factor;
            row->rating = r.gain;
            row->switchOffId = r.divisor;
        }
        standin::setMonsters({kMonsterTemplate, kMonsterTemplate, 1});
        // Comes last, after the rows and monsters exist, and sets the gauges to 0. A gauge written
        // before setRows would be lost.
        resetMonsterBattleTrackers();
    }
    int32_t& gauge(int32_t slot) { return mod().battle.stagger.staggerGauges[slot]; }
    // The entries are zero-based, so condition 30 is entry 29 and condition 1 is entry 0. The
    // access is direct and relies on the array already reaching that far. The counter is signed,
    // which the cases with -1 use.
    int16_t& staggerCounter(int32_t slot) { return monster(slot)->conditions.entries[kStaggerCondition - 1]; }
    // Goes straight to the per-action step and skips the hook, so nothing else that runs at the
    // end of an action can affect the gauges.
    void heroActs(TargetType targetType, int32_t targetIndex, BasicAction basicId = kBasicAttack) {
        setAction(hero(1), basicAction(basicId).aimedAt(targetType, targetIndex));
        staggerAfterHeroAction(hero(1));
    }
    std::vector<std::string> soundsAndEffects() {
        std::vector<std::string> lines;
        // Matches at the start of a line only and keeps the order of the trace. The prefix for
        // sounds also lets the line that stops a sound through, which the expected list includes.
        for (const std::string& line : w().trace)
            if (line.rfind("sound", 0) == 0 || line.rfind("popup", 0) == 0 || line.rfind("flash", 0) == 0)
                lines.push_back(line);
        return lines;
    }
};

// The defaults keep the rows short, but an omitted After field still states an expectation of 0.
// The designated names have to follow the order of the fields here.
struct StepCase {
    const char* name;
    int32_t divisor = 0;
    int32_t gauge0 = 0, gauge1 = 0;
    int16_t staggered0 = 0;
    TargetType targetType = kTargetNone;
    int32_t targetIndex = 0;
    BasicAction basicId = kBasicAttack;
    int32_t gauge0After = 0, gauge1After = 0;
    int16_t staggered0After = 0;
};

}  // namespace

TEST_F(Stagger, DamageFillsTheGaugeAndAHundredStaggers) {
    setRows({{80, 10, 30}});
    addStaggerFromDamage(0, 100);  // 100 * 80 / 400
    EXPECT_EQ(gauge(0), 20);
    gauge(0) = 79;
    w().trace.clear();
    // 99 * 80 / 400 is 19.8, and the fraction is dropped at each hit rather than carried over: 79
    // + 19 = 98.
    addStaggerFromDamage(0, 99);  // + 19: 98
    addStaggerFromDamage(0, 5);   // + 1: 99 does not stagger
    EXPECT_EQ(gauge(0), 99);
    EXPECT_EQ(staggerCounter(0), 0);
    EXPECT_TRUE(soundsAndEffects().empty());
    // The third small hit brings the gauge from 99 to exactly 100, which is already enough.
    addStaggerFromDamage(0, 5);
    EXPECT_EQ(gauge(0), 100);
    EXPECT_EQ(staggerCounter(0), 1);
    EXPECT_EQ(soundsAndEffects(), (std::vector<std::string>{"sound-stop", "sound Sound/IceSword1.wav 100 100 50",
                                                            "popup-text monster 0 \"STAGGER\"",
                                                            "flash monster 0 25 31 0 33 120"}));
    // A staggered monster gains nothing.
    addStaggerFromDamage(0, 400);
    // The 400 damage would have been worth 80 points.
    EXPECT_EQ(gauge(0), 100);
    // A monster without a stagger row is left alone.
    addStaggerFromDamage(2, 400);
    EXPECT_EQ(gauge(2), 0);
}

TEST_F(Stagger, StaggeringIsRefusedToTheDeadAndTheHidden) {
    // With this factor one hit of 400 is worth 400 * 400 / 400 = 400 points, so the gauge alone
    // would be more than enough.
    setRows({{400, 10, 30}});
    // Condition 1 is set while the HP stays up, so the condition by itself is enough to refuse the
    // stagger.
    monster(0)->conditions.entries[0] = 1;
    monster(1)->visible = 0;
    addStaggerFromDamage(0, 400);
    addStaggerFromDamage(1, 400);
    addStaggerFromDamage(1, 400);
    EXPECT_EQ(gauge(0), 400);  // not clamped
    // Points keep adding up as long as the stagger is refused; the cut to 100 belongs to a stagger
    // that succeeds.
    EXPECT_EQ(gauge(1), 800);
    EXPECT_EQ(staggerCounter(0), 0);
    EXPECT_EQ(staggerCounter(1), 0);
}

TEST_F(Stagger, ACounterBelowZeroIsNeitherHeldNorFreeForTheDamageGain) {
    setRows({{400, 10, 30}});
    // A negative counter is not staggered, yet not zero either. The gain from damage asks for
    // zero, so testing merely for a positive counter would let points in.
    staggerCounter(0) = -1;
    w().trace.clear();
    addStaggerFromDamage(0, 400);
    EXPECT_EQ(gauge(0), 0);
    gauge(0) = 100;
    // Called directly with a full gauge, so the refusal comes from the counter and not from
    // missing points.
    tryStagger(0);
    EXPECT_EQ(staggerCounter(0), -1);
    EXPECT_TRUE(soundsAndEffects().empty());
}

TEST_F(Stagger, PerActionStepsInTheirOrder) {
    // A staggered monster is drained or released before gains are handed out, and a gain requires
    // a counter of 0. At gauge 100 with divisor 30, 100 / 30 = 3 leaves 97 without the 10 for the
    // attack. At gauge 0 the stagger ends first, so the same attack then gives 10. At 1 the drain
    // goes to -2, and the release waits for the next action.
    const std::vector<StepCase> cases = {
        {.name = "an attack on slot 0 adds the rating", .divisor = 30, .gauge0 = 50, .targetType = kTargetOneMonster,
         .gauge0After = 60},
        {.name = "a hero defending with slot 0 as target adds nothing", .divisor = 30, .gauge0 = 50,
         .targetType = kTargetOneMonster, .basicId = kBasicDefend, .gauge0After = 50},
        {.name = "an action on all monsters adds to every listed one", .divisor = 30, .gauge0 = 50, .gauge1 = 7,
         .targetType = kTargetAllMonsters, .gauge0After = 60, .gauge1After = 17},
        {.name = "a gain that reaches 100 staggers", .divisor = 30, .gauge0 = 90, .targetType = kTargetOneMonster,
         .gauge0After = 100, .staggered0After = 1},
        {.name = "an action on heroes adds nothing", .divisor = 30, .gauge0 = 50, .gauge1 = 7,
         .targetType = kTargetOneHero, .gauge0After = 50, .gauge1After = 7},
        {.name = "staggered: drains 100 / 30", .divisor = 30, .gauge0 = 100, .staggered0 = 1,
         .targetType = kTargetOneMonster, .gauge0After = 97, .staggered0After = 1},
        {.name = "staggered and all monsters: drains, the other gains", .divisor = 30, .gauge0 = 100, .staggered0 = 1,
         .targetType = kTargetAllMonsters, .gauge0After = 97, .gauge1After = 10, .staggered0After = 1},
        {.name = "staggered at 1: drains below 0", .divisor = 30, .gauge0 = 1, .staggered0 = 1,
         .targetType = kTargetOneMonster, .targetIndex = 1, .gauge0After = -2, .gauge1After = 10,
         .staggered0After = 1},
        {.name = "staggered at 0: the stagger ends", .divisor = 30, .staggered0 = 1, .targetType = kTargetOneMonster,
         .gauge0After = 10},
        {.name = "staggered below 0: the stagger ends at 0", .divisor = 30, .gauge0 = -2, .staggered0 = 1,
         .targetType = kTargetNone},
        {.name = "a divisor above 100 drains 0", .divisor = 101, .gauge0 = 100, .staggered0 = 1,
         .targetType = kTargetNone, .gauge0After = 100, .staggered0After = 1},
        {.name = "a divisor of 0 drains nothing", .gauge0 = 100, .staggered0 = 1, .targetType = kTargetNone,
         .gauge0After = 100, .staggered0After = 1},
        {.name = "a counter of -1 gains nothing from an attack", .divisor = 30, .gauge0 = 50, .staggered0 = -1,
         .targetType = kTargetOneMonster, .gauge0After = 50, .staggered0After = -1},
        {.name = "a counter of -1 gains nothing from all monsters", .divisor = 30, .gauge0 = 50, .gauge1 = 7,
         .staggered0 = -1, .targetType = kTargetAllMonsters, .gauge0After = 50, .gauge1After = 17,
         .staggered0After = -1},
        {.name = "a counter of -1 at 0 is not ended", .divisor = 30, .staggered0 = -1, .targetType = kTargetNone,
         .staggered0After = -1},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each row because setRows appends to the template: without it the first
        // divisor would stay in force for all later rows.
        TearDown();
        SetUp();
        setRows({{80, 10, c.divisor}});
        gauge(0) = c.gauge0;
        gauge(1) = c.gauge1;
        staggerCounter(0) = c.staggered0;
        heroActs(c.targetType, c.targetIndex, c.basicId);
        EXPECT_EQ(gauge(0), c.gauge0After);
        EXPECT_EQ(gauge(1), c.gauge1After);
        EXPECT_EQ(staggerCounter(0), c.staggered0After);
        // Slot 2 has no stagger row, so even an action aimed at all monsters must leave its gauge
        // at 0.
        EXPECT_EQ(gauge(2), 0);
    }
}

TEST_F(Stagger, ADrainOfThreeEndsTheStaggerOnTheThirtyFifthAction) {
    // If the second row were used, its divisor of 1 would drain 100 at once and the stagger would
    // end far earlier.
    setRows({{80, 10, 30}, {0, 50, 1}});  // only the first row counts
    gauge(0) = 100;
    staggerCounter(0) = 1;
    // 33 drains of 3 take 99 points. The 34th crosses to -2 with the stagger still on, and the
    // 35th sets both gauge and counter to 0.
    for (int action = 1; action <= 33; ++action) heroActs(kTargetNone, 0);
    EXPECT_EQ(gauge(0), 1);
    heroActs(kTargetNone, 0);
    EXPECT_EQ(gauge(0), -2);
    EXPECT_EQ(staggerCounter(0), 1);
    heroActs(kTargetNone, 0);
    EXPECT_EQ(gauge(0), 0);
    EXPECT_EQ(staggerCounter(0), 0);
    heroActs(kTargetOneMonster, 0);
    EXPECT_EQ(gauge(0), 10);
}

TEST_F(Stagger, AllMonstersGainsReachTheFallenWhoseGaugesKeepGrowing) {
    setRows({{80, 60, 30}});
    // Slot 1 is down by HP and by condition, but still listed, so an action on all monsters
    // reaches it.
    monster(1)->hp = 0;
    monster(1)->conditions.entries[0] = 1;
    heroActs(kTargetAllMonsters, 0);
    heroActs(kTargetAllMonsters, 0);
    EXPECT_EQ(staggerCounter(0), 1);
    EXPECT_EQ(gauge(0), 100);
    // Both slots collect 2 * 60 = 120. Slot 0 staggers and is cut to 100, while slot 1 is refused
    // and keeps the surplus.
    EXPECT_EQ(gauge(1), 120);
    EXPECT_EQ(staggerCounter(1), 0);
}

TEST_F(Stagger, TheHookRunsTheStepAfterEveryHeroActionEvenAFailedOne) {
    setRows({{80, 10, 30}});
    // The stored action stays in place, so ending it twice counts the gain of 10 twice, whether or
    // not it succeeded.
    setAction(hero(1), attackAction().onMonster(0));
    onBattlerActionDone(hero(1), false);
    EXPECT_EQ(gauge(0), 10);
    onBattlerActionDone(hero(1), true);
    EXPECT_EQ(gauge(0), 20);
    // The target is the same as before and just the actor differs, so the unchanged 20 shows that
    // monsters' actions are left out.
    setAction(monster(1), attackAction().onMonster(0));
    onBattlerActionDone(monster(1), true);
    EXPECT_EQ(gauge(0), 20);
    resetBattleState();
    EXPECT_EQ(gauge(0), 0);
}

TEST_F(Stagger, TheMonsterResetZeroesTheGauges) {
    setRows({{80, 10, 30}});
    gauge(0) = 50;
    // A negative value is possible after a drain, so the reset has to write 0 instead of testing
    // for a positive gauge.
    gauge(1) = -4;
    resetMonsterBattleTrackers();
    EXPECT_EQ(gauge(0), 0);
    EXPECT_EQ(gauge(1), 0);
    // The gain of 100 * 80 / 400 = 20 shows that the row is found again after the reset.
    addStaggerFromDamage(0, 100);
    EXPECT_EQ(gauge(0), 20);
}

TEST_F(Stagger, NoGainWithoutAMaximumAndNothingWithoutTheCondition) {
    setRows({{80, 10, 30}});
    // The maximum HP is the divisor of the gain, so 0 has to be caught before the division.
    monsterTemplate(kMonsterTemplate)->maxHp = 0;
    addStaggerFromDamage(0, 100);
    EXPECT_EQ(gauge(0), 0);
    monsterTemplate(kMonsterTemplate)->maxHp = 400;
    // A target slot without a monster is no target.
    heroActs(kTargetOneMonster, 5);
    mod().config.staggerConditionId = 0;
    addStaggerFromDamage(0, 400);
    // Damage and action are separate ways to gain points, so both are tried with the condition
    // switched off.
    heroActs(kTargetOneMonster, 0);
    EXPECT_EQ(gauge(0), 0);
}
