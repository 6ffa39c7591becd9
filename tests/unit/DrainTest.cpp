// Drain and growing weapons: the drain's arithmetic in its order (shares,
// multipliers, boosts, gauge, transfers), the kill count of an attack, and
// the attack values over kills at the times they are recomputed.
#include <string>
#include <vector>

#include "battle/BattleSetup.h"
#include "battle/Drain.h"
#include "battle/GrowingWeapons.h"
#include "core/FrameLoop.h"
#include "tests/unit/Fixture.h"

namespace {

constexpr int32_t kDrain = 25, kGrowing = 26, kSecondGrowing = 27;
constexpr int32_t kBoostA = 90, kBoostB = 91;
constexpr int32_t kSword = 40, kRing = 41, kBlade = 42;
constexpr int32_t kKillsVariable = 700;

// Common stage for the drain tests: hero 1 attacks the monster in slot 0. The drain condition and
// both boosting attributes share the tag !10! in their names, and the two growing conditions share
// !12!.
class Drain : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        mod().config.hpRestoreColor = 9;
        mod().config.weaponKillsVariable = kKillsVariable;
        standin::setText(conditionRecord(kDrain)->name, "Drain !10!");
        standin::setText(conditionRecord(kGrowing)->name, "Growing !12!");
        standin::setText(conditionRecord(kSecondGrowing)->name, "Growing more !12!");
        standin::setText(attributeRecord(kBoostA)->name, "Vampire ring !10!");
        standin::setText(attributeRecord(kBoostB)->name, "Vampire fang !10!");
        standin::setParty({1, 2});
        standin::setMonsters({2});
        Hero* alys = standin::heroRecord(1);
        // Raises the maximums so that the gains in the share table fit without being cut off.
        alys->maxHpMod = 1000;
        alys->maxMpMod = 1000;
        alys->battler.hp = 10;
        alys->battler.mp = 0;
        alys->battler.atb = 0;
        monster(0)->atb = 400;
    }
    // Fills the five drain rates, with 0 for those left out, so nothing remains from an earlier
    // call. Index 0 is the HP percent, 1 the MP percent, 3 the gauge percent and 4 the condition
    // transfer mode.
    static void setDrain(std::vector<int32_t> rates) {
        rates.resize(5, 0);
        for (int i = 0; i < 5; ++i) conditionRecord(kDrain)->rates[i] = rates[i];
    }
    static void setGrowth(int32_t conditionId, int32_t a, int32_t b, int32_t c, int32_t d) {
        ConditionRecord* record = conditionRecord(conditionId);
        record->baseAttackFactor = a;
        record->powerFactor = b;
        record->killsPerPointFactor = c;
        record->killsPerPointScale = d;
    }
    // Gives the item the attribute and puts it on hero 1. The rates belong to the attribute, not
    // the item, so two boosts with different rates need two attributes as well as two slots.
    static void equipBoost(int32_t item, int32_t attribute, int32_t slot, int32_t rateA, int32_t rateB) {
        hold(itemRecord(item)->attributeSet, attribute);
        attributeRecord(attribute)->rates[0] = rateA;
        attributeRecord(attribute)->rates[1] = rateB;
        standin::heroRecord(1)->equipment[slot] = static_cast<int16_t>(item);
    }
    // Looks the record up on each call, so it also fits tests that rebuild the fixture in a loop.
    Battler& alys() { return standin::heroRecord(1)->battler; }
};

struct ShareCase {
    const char* name;
    int32_t damage;
    std::vector<int32_t> rates;
    int32_t hpFactor, mpFactor;  // 0: the flag is clear
    std::vector<std::vector<int32_t>> boosts;  // rate A, rate B per boosting item
    int32_t hpGain, mpGain;
};

}  // namespace

TEST_F(Drain, SharesInTheirOrder) {
    // Division truncates at each step, so the order shows in the results. 3 * 50 / 100 gives 1,
    // where dividing first would give 0. 5 * 50 / 100 gives 2, then times 3 gives 6, where
    // multiplying by 3 before dividing would give 7. Two boosts of 150 take 7 to 10 and then to
    // 15.
    const std::vector<ShareCase> cases = {
        {"damage 120, A 50, B 10", 120, {50, 10}, 0, 0, {}, 60, 12},
        {"the product before the quotient", 3, {50, 50}, 0, 0, {}, 1, 1},
        {"the multipliers after the percent", 5, {50, 50}, 3, 4, {}, 6, 8},
        {"two boosts of 150 and 200: 60, 90, 180", 120, {50, 10}, 0, 0, {{150, 0}, {200, 0}}, 180, 12},
        {"boosts of 0 or less leave the share", 120, {50, 10}, 0, 0, {{0, -5}}, 60, 12},
        {"a boost truncates each time", 7, {100, 100}, 0, 0, {{150, 150}, {150, 150}}, 15, 15},
        {"negative rates take HP and MP away", 120, {-5, -10}, 0, 0, {}, -6, -12},
    };
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        setDrain(c.rates);
        ConditionRecord* drain = conditionRecord(kDrain);
        // A factor of 0 in the table means no multiplier, so the flag must be off; otherwise the
        // row would ask for a share multiplied by 0.
        drain->drainHpFlag = c.hpFactor != 0;
        drain->drainHpFactor = c.hpFactor;
        drain->drainMpFlag = c.mpFactor != 0;
        drain->drainMpFactor = c.mpFactor;
        const int32_t boostItems[2] = {kRing, kBlade}, boostAttributes[2] = {kBoostA, kBoostB};
        // Boosts go to equipment slots 2 and 3, one item each. The two small arrays above limit a
        // row to two boosts.
        for (size_t i = 0; i < c.boosts.size(); ++i)
            equipBoost(boostItems[i], boostAttributes[i], static_cast<int32_t>(i) + 2, c.boosts[i][0], c.boosts[i][1]);
        // Well above 0, so the row with negative rates can take HP and MP away without reaching
        // the lower limit.
        alys().hp = 200;
        alys().mp = 200;
        w().trace.clear();
        drainOnHit(1, c.damage, kDrain, 0);
        EXPECT_EQ(alys().hp, 200 + c.hpGain);
        EXPECT_EQ(alys().mp, 200 + c.mpGain);
        // The hit leaves a single trace line: the HP change in the restore colour, negative when
        // HP is lost. The MP change gets no popup.
        EXPECT_EQ(w().trace, std::vector<std::string>{"popup-number hero 1 " + std::to_string(c.hpGain) + " 9"});
    }
}

TEST_F(Drain, TheGaugeShareIsTakenOrOnlyGivenAndHpStaysWithinTheMaximum) {
    // A rate of -25 at index 3 takes 25 percent of the monster's gauge: 400 * 25 / 100 = 100 moves
    // to the hero, whose gauge was 0. The HP share of 5000 is cut at the maximum.
    setDrain({50, 0, 0, -25});
    drainOnHit(1, 10000, kDrain, 0);
    EXPECT_EQ(alys().atb, 100);
    EXPECT_EQ(monster(0)->atb, 300);
    EXPECT_EQ(alys().hp, battlerMaxHp(&alys()));
    // With this set to 1, the hero still gains the share but the monster keeps its gauge: 300 * 25
    // / 100 = 75, so 100 becomes 175. The damage of 0 shows that the gauge share does not depend
    // on the damage.
    conditionRecord(kDrain)->modeOrFactor = 1;
    drainOnHit(1, 0, kDrain, 0);
    EXPECT_EQ(alys().atb, 175);
    EXPECT_EQ(monster(0)->atb, 300);
}

TEST_F(Drain, ModeTwoMovesAndModeOneCopiesTransferableConditions) {
    constexpr int32_t kPoison = 5, kSleep = 6, kPlain = 7;
    conditionRecord(kPoison)->drainTransfer = 1;
    conditionRecord(kSleep)->drainTransfer = 1;
    conditionRecord(kSleep)->restriction = kRestrictionNoAction;  // never passes
    // Entries are indexed by condition id minus 1. The monster has all three conditions, but the
    // plain one lacks the transfer flag and must stay behind too.
    for (int32_t k : {kPoison, kSleep, kPlain}) monster(0)->conditions.entries[k - 1] = 3;
    alys().conditions.entries[kPoison - 1] = 1;

    // Mode 1 adds one to the hero's counter, 1 to 2, rather than copying the monster's 3, and
    // leaves the monster as it was.
    setDrain({0, 0, 0, 0, 1});
    drainOnHit(1, 10, kDrain, 0);
    EXPECT_EQ(alys().conditions.entries[kPoison - 1], 2);
    EXPECT_EQ(monster(0)->conditions.entries[kPoison - 1], 3);

    // Mode 2 adds one again, 2 to 3, and this time clears the condition on the monster.
    setDrain({0, 0, 0, 0, 2});
    drainOnHit(1, 10, kDrain, 0);
    EXPECT_EQ(alys().conditions.entries[kPoison - 1], 3);
    EXPECT_EQ(monster(0)->conditions.entries[kPoison - 1], 0);
    EXPECT_EQ(alys().conditions.entries[kSleep - 1], 0);
    EXPECT_EQ(alys().conditions.entries[kPlain - 1], 0);
    EXPECT_EQ(monster(0)->conditions.entries[kSleep - 1], 3);
}

TEST_F(Drain, AnAttackDrainsByEveryEquippedItemAndASkillByItsCondition) {
    setDrain({50});
    hold(itemRecord(kSword)->conditionSet, kDrain);
    hold(itemRecord(kRing)->conditionSet, kDrain);
    standin::heroRecord(1)->equipment[0] = kSword;
    standin::heroRecord(1)->equipment[4] = kRing;
    // Two items carry the drain, and each gives 20 * 50 / 100 = 10, so 10 HP becomes 30.
    drainOnAttackHit(standin::heroRecord(1), 0, 20, false);
    EXPECT_EQ(alys().hp, 30);

    hold(skillRecord(8)->conditionSet, kDrain);
    // The skill comes from the hero's current action, so it has to be set before the call. Both
    // items are still equipped, yet the gain is 10 and not 30: a skill hit ignores them.
    setAction(hero(1), skillAction(8).withBasic(kBasicAttack).onMonster(0));
    drainOnSkillHit(standin::heroRecord(1), 0, 20);
    EXPECT_EQ(alys().hp, 40);
    // Skill 9 has no drain condition, so HP stays at 40.
    setAction(hero(1), skillAction(9).withBasic(kBasicAttack).onMonster(0));
    drainOnSkillHit(standin::heroRecord(1), 0, 20);
    EXPECT_EQ(alys().hp, 40);
}

TEST_F(Drain, AKillCountsOncePerGrowingItemOfTheAttacker) {
    hold(itemRecord(kSword)->conditionSet, kGrowing);
    hold(itemRecord(kBlade)->conditionSet, kGrowing);
    standin::heroRecord(1)->equipment[0] = kSword;
    standin::heroRecord(1)->equipment[1] = kBlade;
    // The last argument tells whether the hit killed. Without a kill the counter stays at 0; with
    // one it rises by 2, once for each growing item.
    drainOnAttackHit(standin::heroRecord(1), 0, 20, false);
    EXPECT_EQ(variableRef(kKillsVariable), 0);
    drainOnAttackHit(standin::heroRecord(1), 0, 20, true);
    EXPECT_EQ(variableRef(kKillsVariable), 2);
    // Variable id 0 turns the counting off, so the old variable keeps its 2.
    mod().config.weaponKillsVariable = 0;
    drainOnAttackHit(standin::heroRecord(1), 0, 20, true);
    EXPECT_EQ(variableRef(kKillsVariable), 2);
}

TEST_F(Drain, GrowingAttackOverKills) {
    struct Case {
        const char* name;
        int32_t a, b, c, d, kills, attack;
    };
    // The attack is a * b + kills / (c * d), with the quotient truncated toward 0: 25 / -10 is -2,
    // which gives 18. A divisor of 0 must be caught before the division.
    const std::vector<Case> cases = {
        {"25 kills: 20 + 25 / 10", 10, 2, 5, 2, 25, 22},
        {"no kills: the base", 10, 2, 5, 2, 0, 20},
        {"a divisor product of 0 gives the base", 10, 2, 0, 7, 25, 20},
        {"a negative divisor follows the formula", 10, 2, -5, 2, 25, 18},
    };
    hold(itemRecord(kSword)->conditionSet, kGrowing);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setGrowth(kGrowing, c.a, c.b, c.c, c.d);
        variableRef(kKillsVariable) = c.kills;
        updateGrowingWeapon(kSword);
        EXPECT_EQ(itemRecord(kSword)->attackBonus, c.attack);
    }
    // The last matching condition decides; without the counter, 0 kills.
    hold(itemRecord(kSword)->conditionSet, kSecondGrowing);
    setGrowth(kGrowing, 10, 2, 5, 2);
    setGrowth(kSecondGrowing, 3, 3, 1, 1);
    variableRef(kKillsVariable) = 25;
    updateGrowingWeapon(kSword);
    EXPECT_EQ(itemRecord(kSword)->attackBonus, 34);
    mod().config.weaponKillsVariable = 0;
    updateGrowingWeapon(kSword);
    EXPECT_EQ(itemRecord(kSword)->attackBonus, 9);
}

TEST_F(Drain, AttackValuesFollowTheCounterOnlyWhenRecomputed) {
    hold(itemRecord(kSword)->conditionSet, kGrowing);
    setGrowth(kGrowing, 10, 2, 5, 2);
    standin::heroRecord(1)->equipment[0] = kSword;
    // Starts from 0, so the 21 below can only come from the recomputation in the first battle
    // frame: 20 + 10 / 10.
    itemRecord(kSword)->attackBonus = 0;
    variableRef(kKillsVariable) = 10;
    runFrame(kBattleScene);  // battle start
    EXPECT_EQ(itemRecord(kSword)->attackBonus, 21);
    variableRef(kKillsVariable) = 20;
    // A second frame in the same scene recomputes nothing, so the new count of 20 does not show
    // yet.
    runFrame(kBattleScene);
    EXPECT_EQ(itemRecord(kSword)->attackBonus, 21);
    // The monster acts here, yet the hero's sword is refreshed, so the update is not tied to the
    // wielder's own turn.
    setAction(monster(0), attackAction().onHero(0));
    onDoBattlerAction(monster(0), true);  // before every action
    EXPECT_EQ(itemRecord(kSword)->attackBonus, 22);
    variableRef(kKillsVariable) = 30;
    standin::heroRecord(1)->equipment[0] = 0;
    onDoBattlerAction(monster(0), true);  // only equipped items
    EXPECT_EQ(itemRecord(kSword)->attackBonus, 22);
    // The sword is no longer equipped but still rises to 20 + 30 / 10 = 23, so entering the menu
    // also covers items nobody wears.
    runFrame(kMenuScene);  // entering the menu
    EXPECT_EQ(itemRecord(kSword)->attackBonus, 23);
}
