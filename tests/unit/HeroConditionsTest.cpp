// The per-frame hero conditions: the hero loop's gates by phase and HP, quick
// counted by the before-action hook and ended by its limit, the maximum HP of
// virus, bubble and wound frame by frame, the curse keeper, the knock-out
// step, the battle-start modifiers given back only to their own hero, and the
// float flags of the map entry.
#include <string>
#include <vector>

#include "Fixture.h"
#include "battle/BattleSetup.h"
#include "battle/BeforeAction.h"
#include "battle/HeroConditions.h"
#include "battle/HeroLoop.h"

namespace {

constexpr int32_t kQuick = 20, kFloat = 21, kVirus = 22, kBubble = 23, kWound = 24, kCurse = 25;
constexpr int32_t kQuickLimitVariable = 40, kPartyChangingSwitch = 41, kFloatImmunity = 30;

}  // namespace

class HeroConditions : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        Configuration& c = mod().config;
        c.quickConditionId = kQuick;
        c.quickLimitVariable = kQuickLimitVariable;
        c.floatConditionId = kFloat;
        c.floatImmunityAttributeId = kFloatImmunity;
        c.virusConditionId = kVirus;
        c.bubbleConditionId = kBubble;
        c.woundConditionId = kWound;
        c.woundedPercentLoss = 25;
        c.curseConditionId = kCurse;
        c.partyChangingSwitch = kPartyChangingSwitch;
        c.heroMinATB = 1;
        variableRef(kQuickLimitVariable) = 3;
        scene()->phase = kPhaseRunning;
    }
    static BattleScene* scene() { return standin::world().battleScene; }
    static Hero* member(int32_t slot) { return partyMember(slot); }
    static int16_t& counter(int32_t heroId, int32_t condition) { return conditionCounter(hero(heroId), condition); }
    HeroConditionState& state() { return mod().carried.heroConditions; }
    // A hero of level 1 (base maximum 120) whose maximum is exactly max.
    static void setMaximum(int32_t heroId, int32_t max) { standin::heroRecord(heroId)->maxHpMod = max - 120; }
};

// Which steps run for a member, by phase and HP: the down gauge (dead heroes
// lose their gauge in every phase), then, only for a living member in phase 0,
// the gauge clamp, quick, float and the maximum HP of wound.
TEST_F(HeroConditions, TheHeroLoopGatesEachStepByPhaseAndHp) {
    struct Case {
        const char* name{};
        BattlePhase phase{};
        int32_t hp{};
        bool dead{};
        bool partyChanging{};
        int32_t gauge{};     // slot 0 starts at 400000, no condition
        int32_t quick{};     // slot 1 starts at 5, holds quick
        bool floating{};     // slot 2 holds float
        int32_t woundMax{};  // slot 3 holds wound, maximum 200
    };
    const std::vector<Case> cases = {
        {.name = "phase 0, alive: every step", .phase = kPhaseRunning, .hp = 50, .dead = false,
         .partyChanging = false, .gauge = 300000, .quick = 300000, .floating = true, .woundMax = 150},
        {.name = "phase 0, HP 0: only the down gauge", .phase = kPhaseRunning, .hp = 0, .dead = false,
         .partyChanging = false, .gauge = 0, .quick = 0, .floating = false, .woundMax = 200},
        {.name = "phase 0, dead but HP left: the gauge goes, then the steps run", .phase = kPhaseRunning, .hp = 50,
         .dead = true, .partyChanging = false, .gauge = 0, .quick = 300000, .floating = true, .woundMax = 150},
        {.name = "phase 1, alive: nothing", .phase = kPhasePaused, .hp = 50, .dead = false, .partyChanging = false,
         .gauge = 400000, .quick = 5, .floating = false, .woundMax = 200},
        {.name = "phase 1, HP 0: the down gauge", .phase = kPhasePaused, .hp = 0, .dead = false,
         .partyChanging = false, .gauge = 0, .quick = 0, .floating = false, .woundMax = 200},
        {.name = "phase 3, alive: nothing", .phase = kPhaseLeaving, .hp = 50, .dead = false, .partyChanging = false,
         .gauge = 400000, .quick = 5, .floating = false, .woundMax = 200},
        {.name = "phase 3, HP 0: the down gauge", .phase = kPhaseLeaving, .hp = 0, .dead = false,
         .partyChanging = false, .gauge = 0, .quick = 0, .floating = false, .woundMax = 200},
        {.name = "party changing: no slot is touched", .phase = kPhaseRunning, .hp = 0, .dead = false,
         .partyChanging = true, .gauge = 400000, .quick = 5, .floating = false, .woundMax = 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin::setParty({1, 2, 3, 4});
        for (int32_t id = 1; id <= 4; ++id) {
            hero(id)->hp = c.hp;
            counter(id, kDeathConditionId) = c.dead ? 1 : 0;
        }
        setMaximum(4, 200);
        resetBattleState();
        hero(1)->atb = 400000;
        hero(2)->atb = 5;
        counter(2, kQuick) = 1;
        counter(3, kFloat) = 1;
        counter(4, kWound) = 1;
        switchRef(kPartyChangingSwitch) = c.partyChanging ? 1 : 0;
        scene()->phase = c.phase;
        runHeroLoop();
        EXPECT_EQ(hero(1)->atb, c.gauge);
        EXPECT_EQ(hero(2)->atb, c.quick);
        EXPECT_EQ(state().knockOut.heroFloating[2], c.floating ? 1 : 0);
        EXPECT_EQ(battlerMaxHp(hero(4)), c.woundMax);
        counter(2, kQuick) = counter(3, kFloat) = counter(4, kWound) = 0;
    }
}

TEST_F(HeroConditions, TheGaugeClampFollowsHeroMinAtb) {
    struct Case {
        int32_t minAtb, gauge, after;
    };
    for (const Case& c : std::vector<Case>{{1, -300000, -300000},
                                           {1, -300001, 0},
                                           {2, -600000, -600000},
                                           {0, -1, 0},
                                           {0, 300001, 300000},
                                           {1, 299999, 299999}}) {
        mod().config.heroMinATB = c.minAtb;
        member(0)->battler.atb = c.gauge;
        runHeroLoop();
        EXPECT_EQ(member(0)->battler.atb, c.after) << c.minAtb << " " << c.gauge;
    }
}

// Frame by frame with limit 3: each turn the hero starts under quick counts
// once in the before-action hook; at the limit quick ends and the count
// starts again at 0. A hero without quick counts nothing.
TEST_F(HeroConditions, QuickLastsUntilItsTurnsReachTheLimit) {
    struct Frame {
        bool acts;
        int32_t turns;
        int32_t quickCounter;
        int32_t gauge;
    };
    resetBattleState();
    counter(1, kQuick) = 1;
    const std::vector<Frame> frames = {
        {false, 0, 1, 300000}, {true, 1, 1, 300000}, {true, 2, 1, 300000},
        {false, 2, 1, 300000}, {true, 0, 0, 7},      {true, 0, 0, 7},
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        if (frames[i].acts) beforeBattlerAction(hero(1), true);
        hero(1)->atb = 7;
        runHeroLoop();
        EXPECT_EQ(state().actorQuickTurns[0], frames[i].turns);
        EXPECT_EQ(counter(1, kQuick), frames[i].quickCounter);
        EXPECT_EQ(hero(1)->atb, frames[i].gauge);
    }
}

// Expiry looks at every hero id, in the party or not, and a limit variable
// below 1 reads 0: quick is taken away at once.
TEST_F(HeroConditions, QuickExpiryCoversEveryHeroAndALimitOfZero) {
    counter(9, kQuick) = 1;
    state().actorQuickTurns[8] = 3;
    counter(2, kQuick) = 1;
    state().actorQuickTurns[1] = 2;
    runHeroLoop();
    EXPECT_EQ(counter(9, kQuick), 0);
    EXPECT_EQ(state().actorQuickTurns[8], 0);
    EXPECT_EQ(counter(2, kQuick), 1);

    mod().config.quickLimitVariable = 0;
    runHeroLoop();
    EXPECT_EQ(counter(2, kQuick), 0);
    EXPECT_EQ(state().actorQuickTurns[1], 0);

    // Expiry of a quick condition past the end of the heroes' arrays writes
    // nothing and grows no array.
    mod().config.quickConditionId = 100000;
    const int32_t conditions = standin::heroRecord(2)->battler.conditions.size;
    runHeroLoop();
    EXPECT_EQ(standin::heroRecord(2)->battler.conditions.size, conditions);
    mod().config.quickConditionId = kQuick;

    // A hero id past 12 has no quick count.
    Battler* thirteenth = &standin::addHero(13)->battler;
    conditionCounter(thirteenth, kQuick) = 1;
    const auto before = state().actorQuickTurns;
    beforeBattlerAction(thirteenth, true);
    EXPECT_EQ(state().actorQuickTurns, before);
}

// Bubble on a hero at 50/80: the maximum doubles on every frame, the HP
// doubles once (the tracker takes the new HP, so it is no heal); with wound
// the doubled maximum loses 25 %; without either the maximum returns and HP
// drops to it without counting as damage.
TEST_F(HeroConditions, BubbleDoublesOnceAndReturnsWhenItEnds) {
    struct Frame {
        int32_t bubble, wound;
        int32_t max, hp, bubbleAfter, tracked;
    };
    setMaximum(1, 80);
    hero(1)->hp = 50;
    resetBattleState();
    const std::vector<Frame> frames = {
        {1, 0, 160, 100, 2, 100},
        {2, 0, 160, 100, 2, 100},
        {2, 1, 120, 100, 2, 100},
        {0, 0, 80, 80, 0, 80},
        {0, 0, 80, 80, 0, 80},
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        if (frames[i].bubble != 2) counter(1, kBubble) = static_cast<int16_t>(frames[i].bubble);
        counter(1, kWound) = static_cast<int16_t>(frames[i].wound);
        runHeroLoop();
        EXPECT_EQ(battlerMaxHp(hero(1)), frames[i].max);
        EXPECT_EQ(hero(1)->hp, frames[i].hp);
        EXPECT_EQ(counter(1, kBubble), frames[i].bubbleAfter);
        EXPECT_EQ(mod().battle.trackers.heroTrackedHp[0], frames[i].tracked);
    }
}

// Wound with a loss of 25 % on a maximum of 200: 150 on every frame (never
// compounded); when it ends the maximum comes back, HP stays, and the HP the
// wound took stays counted as lost.
TEST_F(HeroConditions, WoundTakesItsShareOfTheBattleStartMaximumEachFrame) {
    // The HP the wound takes is not hidden from the trackers: the loop's
    // statistics count it as lost, like any other loss.
    struct Frame {
        int32_t wound, hpBefore;
        int32_t max, hp, hpLost;
    };
    setMaximum(1, 200);
    hero(1)->hp = 180;
    resetBattleState();
    const std::vector<Frame> frames = {
        {1, 180, 150, 150, 30},
        {1, 150, 150, 150, 30},
        {3, 120, 150, 120, 60},
        {0, 120, 200, 120, 60},
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        counter(1, kWound) = static_cast<int16_t>(frames[i].wound);
        hero(1)->hp = frames[i].hpBefore;
        runHeroLoop();
        EXPECT_EQ(battlerMaxHp(hero(1)), frames[i].max);
        EXPECT_EQ(hero(1)->hp, frames[i].hp);
        EXPECT_EQ(mod().battle.tallies.actorHpDamage[0], frames[i].hpLost);
    }
}

// Virus on a hero at 30/80: the maximum falls to the HP and no heal raises
// it; a wound just inflicted under virus applies once; when the virus ends
// the battle-start maximum returns and HP stays.
TEST_F(HeroConditions, VirusHoldsTheMaximumAtTheHp) {
    setMaximum(1, 80);
    hero(1)->hp = 30;
    resetBattleState();
    counter(1, kVirus) = 1;
    runHeroLoop();
    EXPECT_EQ(battlerMaxHp(hero(1)), 30);
    hero(1)->hp = 60;
    runHeroLoop();
    EXPECT_EQ(battlerMaxHp(hero(1)), 30);
    EXPECT_EQ(hero(1)->hp, 30);

    counter(1, kWound) = 1;
    runHeroLoop();
    EXPECT_EQ(battlerMaxHp(hero(1)), 23);  // 30 - 25 * 30 / 100
    EXPECT_EQ(hero(1)->hp, 23);
    EXPECT_EQ(counter(1, kWound), 2);
    runHeroLoop();
    EXPECT_EQ(battlerMaxHp(hero(1)), 23);

    counter(1, kVirus) = 0;
    counter(1, kWound) = 0;
    runHeroLoop();
    EXPECT_EQ(battlerMaxHp(hero(1)), 80);
    EXPECT_EQ(hero(1)->hp, 23);
}

TEST_F(HeroConditions, TheCurseStaysWithTheSmallestCounter) {
    struct Case {
        std::vector<int16_t> counters;  // per party slot
        std::vector<int16_t> after;
    };
    const std::vector<Case> cases = {
        {{3, 2, 0, 0}, {0, 2, 0, 0}},
        {{2, 2, 0, 0}, {2, 0, 0, 0}},
        {{0, 5, 4, 9}, {0, 0, 4, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{-1, 2, -3, 0}, {0, 2, 0, 0}},
        {{-1, 0, -3, 0}, {-1, 0, -3, 0}},
    };
    for (const Case& c : cases) {
        for (int32_t slot = 0; slot < kPartySlots; ++slot) counter(slot + 1, kCurse) = c.counters[slot];
        resolveCurse();
        for (int32_t slot = 0; slot < kPartySlots; ++slot) EXPECT_EQ(counter(slot + 1, kCurse), c.after[slot]) << slot;
    }
    // A conditions array too short to hold the counter is not grown.
    standin::setArraySize<int16_t>(hero(4)->conditions, 3, 0);
    counter(1, kCurse) = 2;
    resolveCurse();
    EXPECT_EQ(hero(4)->conditions.size, 3);
    // An empty slot takes no part.
    standin::setParty({1, 0, 3});
    counter(1, kCurse) = 4;
    counter(2, kCurse) = 1;
    counter(3, kCurse) = 3;
    resolveCurse();
    EXPECT_EQ(counter(1, kCurse), 0);
    EXPECT_EQ(counter(2, kCurse), 1);
    EXPECT_EQ(counter(3, kCurse), 3);
}

// A marked hero is knocked out only in a frame in which it is idle, at home
// and no knock-out action runs.
TEST_F(HeroConditions, AMarkedHeroIsKnockedOutOnceIdleAtHome) {
    KnockOutState& k = state().knockOut;
    Battler* b = hero(2);
    b->homeX = 200;
    b->homeY = 80;
    b->x = 190;
    b->y = 80;
    b->busy = 1;
    counter(2, 7) = 3;
    k.pendingKnockOut[2] = 1;
    knockOutPendingHeroes();
    b->busy = 0;
    knockOutPendingHeroes();
    b->x = 200;
    k.pendingKnockOut[0] = 1;
    knockOutPendingHeroes();
    EXPECT_EQ(b->hp, 120);
    EXPECT_EQ(k.pendingKnockOut[2], 1);

    k.pendingKnockOut[0] = 0;
    knockOutPendingHeroes();
    EXPECT_EQ(b->hp, 0);
    EXPECT_EQ(counter(2, kDeathConditionId), 1);
    EXPECT_EQ(counter(2, 7), 0);
    EXPECT_EQ(b->pose, kPoseDead);
    EXPECT_EQ(k.pendingKnockOut[2], 0);
}

// The battle-start modifiers go back to the hero they were taken from: in a
// reordered party each hero gets its own, and a hero who joined later keeps
// its own, also under wound.
TEST_F(HeroConditions, SavedModifiersGoBackOnlyToTheirOwnHero) {
    standin::setParty({1, 2});
    standin::heroRecord(1)->maxHpMod = 5;
    standin::heroRecord(1)->maxMpMod = 6;
    standin::heroRecord(2)->maxHpMod = 7;
    resetBattleState();
    standin::setParty({2, 1, 3});
    standin::heroRecord(3)->maxHpMod = 40;
    counter(3, kWound) = 1;
    runHeroLoop();
    EXPECT_EQ(standin::heroRecord(3)->maxHpMod, 40 - 25 * 160 / 100);
    for (int32_t id = 1; id <= 3; ++id) standin::heroRecord(id)->maxHpMod = 100;
    standin::heroRecord(1)->maxMpMod = 50;
    restoreHeroMaxDiffs();
    EXPECT_EQ(standin::heroRecord(1)->maxHpMod, 5);
    EXPECT_EQ(standin::heroRecord(1)->maxMpMod, 6);
    EXPECT_EQ(standin::heroRecord(2)->maxHpMod, 7);
    EXPECT_EQ(standin::heroRecord(3)->maxHpMod, 40);
}

TEST_F(HeroConditions, RestoringTheModifiersDropsHpAndMpToTheMaxima) {
    setMaximum(1, 80);
    resetBattleState();
    setMaximum(1, 200);
    hero(1)->hp = 150;
    hero(1)->mp = 999;
    const ParsedComment command{"restore_hero_max_diffs", 0, nullptr};
    EXPECT_FALSE(onComment("", &command));
    EXPECT_EQ(battlerMaxHp(hero(1)), 80);
    EXPECT_EQ(hero(1)->hp, 80);
    EXPECT_EQ(hero(1)->mp, battlerMaxMp(hero(1)));
}

// On map entry a hero's shield, armour, helmet and accessory keep it from
// terrain damage exactly while it floats; the weapon is not touched.
TEST_F(HeroConditions, ApplyFloatMarksTheArmourOfFloatingHeroes) {
    standin::setParty({1, 2});
    standin::heroRecord(1)->equipment[0] = 11;
    for (int e = 1; e < 5; ++e) standin::heroRecord(1)->equipment[e] = static_cast<int16_t>(11 + e);
    standin::heroRecord(2)->equipment[0] = 21;
    standin::heroRecord(2)->equipment[4] = 22;
    for (int32_t id : {11, 12, 13, 14, 15, 21, 22}) itemRecord(id)->noTerrainDamageFlag = 1;
    counter(1, kFloat) = 0;
    counter(2, kFloat) = 1;
    applyFloat();
    EXPECT_EQ(itemRecord(11)->noTerrainDamageFlag, 1);
    for (int32_t id : {12, 13, 14, 15}) EXPECT_EQ(itemRecord(id)->noTerrainDamageFlag, 0) << id;
    EXPECT_EQ(itemRecord(21)->noTerrainDamageFlag, 1);
    EXPECT_EQ(itemRecord(22)->noTerrainDamageFlag, 1);

    // With the float condition switched off the items are left alone.
    mod().config.floatConditionId = 0;
    itemRecord(12)->noTerrainDamageFlag = 1;
    applyFloat();
    EXPECT_EQ(itemRecord(12)->noTerrainDamageFlag, 1);
}

// Configured ids below 1 switch their feature off: nothing reaches the
// engine's arrays below their base, and the loop still runs.
TEST_F(HeroConditions, ConditionIdsBelowOneSwitchTheirStepOff) {
    Configuration& c = mod().config;
    c.quickConditionId = c.floatConditionId = c.virusConditionId = c.bubbleConditionId = c.woundConditionId = 0;
    c.curseConditionId = -1;
    c.floatImmunityAttributeId = 0;
    state().actorQuickTurns[0] = 9;
    hero(1)->atb = 10;
    resolveCurse();
    runHeroLoop();
    EXPECT_EQ(hero(1)->atb, 10);
    EXPECT_EQ(state().actorQuickTurns[0], 9);
    EXPECT_TRUE(w().faults.empty());
}
