// The per-frame monster conditions: the HP cap's arithmetic under virus,
// bubble and wound, eject until off screen, the "!8!" death at 0 MP, the HP
// loss and down flag, the on-hit step once per finished hero action, and the
// loop's gates.
#include <cstdint>
#include <string>
#include <vector>

#include "Fixture.h"
#include "battle/BattleSetup.h"
#include "battle/FrameTrackers.h"
#include "battle/MonsterConditions.h"
#include "battle/MonsterLoop.h"
#include "core/FrameLoop.h"
#include "shared/GameNumbers.h"

namespace {

constexpr int32_t kVirus = 22, kBubble = 23, kWound = 24, kEject = 26;
constexpr int32_t kMpDeathAttribute = 60;
constexpr int32_t kTemplate = 2;  // database maximum HP 200

}  // namespace

class MonsterConditions : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        Configuration& c = mod().config;
        c.virusConditionId = kVirus;
        c.bubbleConditionId = kBubble;
        c.woundConditionId = kWound;
        c.woundedPercentLoss = 25;
        c.ejectConditionId = kEject;
        c.ejectXSpeed = 30;
        c.ejectYSpeed = 20;
        standin::setText(attributeRecord(kMpDeathAttribute)->name, "Mana bound !8!");
        standin::setMonsters({kTemplate, kTemplate});
        scene()->phase = kPhaseRunning;
        variableRef(kMonsterHpScaleVariable) = 1000;
        resetBattleState();
    }
    static BattleScene* scene() { return standin::world().battleScene; }
    static int16_t& counter(int32_t slot, int32_t condition) { return conditionCounter(monster(slot), condition); }
    static int32_t& cap(int32_t slot) { return mod().battle.monsterConditions.monsterTrackedMaxHp[slot]; }
    static Image* giveSprite(int32_t slot, int32_t width, int32_t height) {
        Image* sprite = createSizedImage(width, height);
        monsterInSlot(slot)->sprite = sprite;
        return sprite;
    }
};

// The cap's arithmetic, each product before its division: scale 1500 on a
// database maximum of 200 gives 300, bubble 600, wound with a loss of 25 %
// 225, bubble and wound 450; virus only lets the cap fall to the HP.
TEST_F(MonsterConditions, TheHpCapFollowsTheScaleAndTheConditions) {
    struct Case {
        const char* name{};
        int32_t scale{};
        int32_t virus{}, bubble{}, wound{};
        int32_t loss{};
        int32_t base = 200;
        int32_t capBefore{}, hp{};
        int32_t cap{}, hpAfter{}, woundAfter{}, bubbleAfter{};
    };
    const std::vector<Case> cases = {
        {.name = "none", .scale = 1500, .loss = 25, .capBefore = 200, .hp = 250, .cap = 300, .hpAfter = 250},
        {.name = "none, HP above", .scale = 1500, .loss = 25, .capBefore = 200, .hp = 400, .cap = 300, .hpAfter = 300},
        {.name = "bubble held", .scale = 1500, .bubble = 2, .loss = 25, .capBefore = 200, .hp = 250, .cap = 600,
         .hpAfter = 250, .bubbleAfter = 2},
        {.name = "bubble just inflicted doubles HP", .scale = 1500, .bubble = 1, .loss = 25, .capBefore = 200,
         .hp = 250, .cap = 600, .hpAfter = 500, .bubbleAfter = 2},
        {.name = "bubble doubled past the cap", .scale = 1000, .bubble = 1, .loss = 25, .capBefore = 200, .hp = 150,
         .cap = 400, .hpAfter = 300, .bubbleAfter = 2},
        {.name = "wound", .scale = 1500, .wound = 1, .loss = 25, .capBefore = 200, .hp = 250, .cap = 225,
         .hpAfter = 225, .woundAfter = 1},
        {.name = "bubble and wound", .scale = 1500, .bubble = 2, .wound = 2, .loss = 25, .capBefore = 200, .hp = 250,
         .cap = 450, .hpAfter = 250, .woundAfter = 2, .bubbleAfter = 2},
        {.name = "virus lets the cap fall to the HP", .scale = 1000, .virus = 1, .loss = 25, .capBefore = 200,
         .hp = 120, .cap = 120, .hpAfter = 120},
        {.name = "virus holds a healed monster down", .scale = 1000, .virus = 1, .loss = 25, .capBefore = 120,
         .hp = 180, .cap = 120, .hpAfter = 120},
        {.name = "virus with a wound just inflicted", .scale = 1000, .virus = 1, .wound = 1, .loss = 25,
         .capBefore = 200, .hp = 120, .cap = 90, .hpAfter = 90, .woundAfter = 2},
        {.name = "virus with a wound already applied", .scale = 1000, .virus = 1, .wound = 2, .loss = 25,
         .capBefore = 90, .hp = 90, .cap = 90, .hpAfter = 90, .woundAfter = 2},
        {.name = "virus before bubble and wound", .scale = 1000, .virus = 1, .bubble = 1, .wound = 1, .loss = 25,
         .capBefore = 200, .hp = 120, .cap = 90, .hpAfter = 90, .woundAfter = 2, .bubbleAfter = 1},
        {.name = "scale 0 holds the monster at 1 HP", .loss = 25, .capBefore = 200, .hp = 150, .cap = 1, .hpAfter = 1},
        {.name = "a loss of 150 % holds it at 1 HP, not below 0", .scale = 1000, .wound = 1, .loss = 150,
         .capBefore = 200, .hp = 150, .cap = 1, .hpAfter = 1, .woundAfter = 1},
        {.name = "virus with no cap yet starts at the HP", .scale = 1000, .virus = 1, .loss = 25, .capBefore = -1,
         .hp = 150, .cap = 150, .hpAfter = 150},
        // Steps past 32 bits keep their exact value while it fits in 64; past
        // that the cap saturates like any other.
        {.name = "a wound past 32 bits brought back by the scale", .scale = 500, .wound = 2, .loss = -100,
         .base = 2000000000, .capBefore = 200, .hp = 2100000000, .cap = 2000000000, .hpAfter = 2000000000,
         .woundAfter = 2},
        {.name = "a huge negative loss on a large HP and scale", .scale = INT32_MAX, .wound = 2, .loss = INT32_MIN,
         .base = 2000000000, .capBefore = 200, .hp = 2000000000, .cap = INT32_MAX, .hpAfter = 2000000000,
         .woundAfter = 2},
        {.name = "the same on a negative database maximum holds it at 1", .scale = INT32_MAX, .wound = 2,
         .loss = INT32_MIN, .base = -400, .capBefore = 200, .hp = 150, .cap = 1, .hpAfter = 1, .woundAfter = 2},
        {.name = "bubble on the lowest HP at the lowest scale", .scale = INT32_MIN, .bubble = 2, .loss = 25,
         .base = INT32_MIN, .capBefore = 200, .hp = 2000000000, .cap = INT32_MAX, .hpAfter = 2000000000,
         .bubbleAfter = 2},
        {.name = "bubble and a huge negative loss", .scale = INT32_MAX, .bubble = 2, .wound = 2, .loss = INT32_MIN,
         .base = INT32_MAX, .capBefore = 200, .hp = 2000000000, .cap = INT32_MAX, .hpAfter = 2000000000,
         .woundAfter = 2, .bubbleAfter = 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        variableRef(kMonsterHpScaleVariable) = c.scale;
        mod().config.woundedPercentLoss = c.loss;
        monsterTemplate(kTemplate)->maxHp = c.base;
        counter(0, kVirus) = static_cast<int16_t>(c.virus);
        counter(0, kBubble) = static_cast<int16_t>(c.bubble);
        counter(0, kWound) = static_cast<int16_t>(c.wound);
        cap(0) = c.capBefore;
        monster(0)->hp = c.hp;
        mod().battle.trackers.monsterLastHp[0] = c.hp;
        runMonsterLoop();
        EXPECT_EQ(cap(0), c.cap);
        EXPECT_EQ(monster(0)->hp, c.hpAfter);
        EXPECT_EQ(counter(0, kWound), c.woundAfter);
        EXPECT_EQ(counter(0, kBubble), c.bubbleAfter);
    }
}

// The bubble's doubling is no HP change for the trackers; a dead or hidden
// monster keeps its last cap.
TEST_F(MonsterConditions, BubbleDoublingIsNotSeenAsAChangeAndDeadMonstersKeepTheirCap) {
    counter(0, kBubble) = 1;
    monster(0)->hp = 150;
    mod().battle.trackers.monsterLastHp[0] = 150;
    runMonsterLoop();
    EXPECT_EQ(monster(0)->hp, 300);
    EXPECT_EQ(mod().battle.trackers.monsterLastHp[0], 300);
    EXPECT_EQ(mod().battle.trackers.monsterHpDamage[0], 0);

    cap(1) = 77;
    monster(1)->hp = 0;
    runMonsterLoop();
    EXPECT_EQ(cap(1), 77);
    monster(1)->hp = 500;
    monster(1)->visible = 0;
    runMonsterLoop();
    EXPECT_EQ(cap(1), 77);
    EXPECT_EQ(monster(1)->hp, 500);
}

TEST_F(MonsterConditions, OffscreenNeedsBothDirections) {
    struct Case {
        int32_t x, y, width, height;
        bool off;
    };
    const std::vector<Case> cases = {
        {-20, -20, 40, 40, false},   // edges at 0
        {-21, -21, 40, 40, true},
        {-21, 100, 40, 40, false},   // off only sideways
        {341, 261, 40, 40, true},    // 341 - 20 > 320, 261 - 20 > 240
        {340, 260, 40, 40, false},
        {-11, -11, 21, 21, true},    // halves truncate: 10
        {-1, -1, 0, 0, true},        // no sprite size
    };
    for (const Case& c : cases) {
        giveSprite(0, c.width, c.height);
        monster(0)->x = c.x;
        monster(0)->y = c.y;
        EXPECT_EQ(isMonsterOffscreen(0), c.off) << c.x << "," << c.y << " " << c.width << "x" << c.height;
    }
    EXPECT_FALSE(isMonsterOffscreen(5));
}

// Eject slides the monster away from the acting hero's facing (facing 0 when
// no hero has that id) and up, until it is off screen; there it loses eject
// and dies once.
TEST_F(MonsterConditions, EjectSlidesTheMonsterOffTheScreenAndKillsItThere) {
    giveSprite(0, 40, 40);
    monster(0)->x = 100;
    monster(0)->y = 50;
    counter(0, kEject) = 1;
    scene()->actingHeroId = 2;
    hero(2)->facing = 1;
    runMonsterLoop();
    EXPECT_EQ(monster(0)->x, 130);
    EXPECT_EQ(monster(0)->y, 30);
    hero(2)->facing = 0;
    runMonsterLoop();
    EXPECT_EQ(monster(0)->x, 100);
    scene()->actingHeroId = 0;
    runMonsterLoop();
    EXPECT_EQ(monster(0)->x, 70);
    EXPECT_EQ(monster(0)->y, -10);

    monster(0)->x = -30;
    monster(0)->y = -30;
    runMonsterLoop();
    EXPECT_EQ(counter(0, kEject), 0);
    EXPECT_EQ(monster(0)->hp, 0);
    EXPECT_EQ(counter(0, kDeathConditionId), 1);
    EXPECT_EQ(traced("sound Sound/enemy_die.wav 100 100 50").size(), 1u);

    // Already dead: off the screen without a second death.
    counter(0, kEject) = 1;
    runMonsterLoop();
    EXPECT_EQ(counter(0, kEject), 0);
    EXPECT_EQ(traced("sound Sound/enemy_die.wav 100 100 50").size(), 1u);
}

TEST_F(MonsterConditions, WithoutAVerticalSpeedEjectNeverEnds) {
    mod().config.ejectYSpeed = 0;
    giveSprite(0, 40, 40);
    counter(0, kEject) = 1;
    for (int frame = 0; frame < 40; ++frame) runMonsterLoop();
    EXPECT_EQ(monster(0)->x, 60 - 40 * 30);
    EXPECT_EQ(monster(0)->hp, 200);
    EXPECT_EQ(counter(0, kEject), 1);
}

// A monster ranked on a "!8!" attribute (any rank but C) falls to 0 HP as
// soon as its MP is gone: no sound; only the last battler is forgotten.
TEST_F(MonsterConditions, AManaBoundMonsterDiesAtZeroMp) {
    struct Case {
        uint8_t rank;
        int32_t mp;
        bool dies;
    };
    for (const Case& c : std::vector<Case>{{0, 0, true}, {4, -3, true}, {2, 0, false}, {0, 1, false}}) {
        standin::setMonsters({kTemplate});
        resetBattleState();
        monsterTemplate(kTemplate)->attributeRanks.entries[kMpDeathAttribute - 1] = c.rank;
        monster(0)->mp = c.mp;
        mod().battle.afterAction.lastBattler = hero(1);
        mod().battle.afterAction.lastActionKind = 0;
        w().trace.clear();
        runMonsterLoop();
        SCOPED_TRACE(std::to_string(c.rank) + " " + std::to_string(c.mp));
        EXPECT_EQ(monster(0)->hp, c.dies ? 0 : 200);
        EXPECT_EQ(counter(0, kDeathConditionId), c.dies ? 1 : 0);
        EXPECT_EQ(mod().battle.afterAction.lastBattler == nullptr, c.dies);
        EXPECT_EQ(mod().battle.afterAction.lastActionKind, 0);
        EXPECT_EQ(traced("sound Sound/enemy_die.wav 100 100 50").size(), 0u);
        EXPECT_EQ(mod().battle.trackers.battlerDownFlags[4], c.dies ? 1 : 0);
    }
}

// HP lost is recorded when it is seen; the on-hit step of a finished hero
// action takes the first damaged slot only, and stale damage waits for the
// next finished action.
TEST_F(MonsterConditions, OneFinishedHeroActionTakesTheFirstDamagedSlot) {
    monster(0)->hp = 150;
    monster(1)->hp = 170;
    runMonsterLoop();
    EXPECT_EQ(mod().battle.trackers.monsterHpDamage[0], 50);
    EXPECT_EQ(mod().battle.trackers.monsterHpDamage[1], 30);
    EXPECT_EQ(mod().battle.trackers.monsterLastHp[0], 150);

    mod().battle.afterAction.lastBattler = monster(1);
    mod().battle.afterAction.lastActionKind = 1;
    runMonsterLoop();
    EXPECT_EQ(mod().battle.afterAction.lastActionKind, 1);  // a monster's action has no on-hit step
    EXPECT_EQ(mod().battle.trackers.monsterHpDamage[0], 50);

    mod().battle.afterAction.lastBattler = hero(1);
    mod().battle.afterAction.lastActionKind = 0;
    runMonsterLoop();
    EXPECT_EQ(mod().battle.afterAction.lastActionKind, -1);
    EXPECT_EQ(mod().battle.trackers.monsterHpDamage[0], 0);
    EXPECT_EQ(mod().battle.trackers.monsterHpDamage[1], 30);

    mod().battle.afterAction.lastActionKind = 3;
    runMonsterLoop();
    EXPECT_EQ(mod().battle.afterAction.lastActionKind, -1);
    EXPECT_EQ(mod().battle.trackers.monsterHpDamage[1], 0);
}

TEST_F(MonsterConditions, TheDownFlagIsSetOnceAndClearedWhenUpAgain) {
    std::vector<int> flags;
    for (int32_t hp : {100, 0, 0, 20, 0}) {
        monster(0)->hp = hp;
        runMonsterLoop();
        flags.push_back(mod().battle.trackers.battlerDownFlags[4]);
    }
    EXPECT_EQ(flags, (std::vector<int>{0, 1, 1, 0, 1}));
}

// In phase 1 the loop does not run; at the battle start the scale variable
// of 0 becomes 1000, another value stays, and the caps take the database
// maximum.
TEST_F(MonsterConditions, PhaseOneStopsTheLoopAndTheBattleStartSetsTheScale) {
    scene()->phase = kPhasePaused;
    monster(0)->hp = 120;
    runMonsterLoop();
    EXPECT_EQ(mod().battle.trackers.monsterLastHp[0], 200);

    variableRef(kMonsterHpScaleVariable) = 0;
    runFrame(kBattleScene);
    EXPECT_EQ(variableRef(kMonsterHpScaleVariable), 1000);
    EXPECT_EQ(cap(0), 200);
    EXPECT_EQ(cap(2), -1);
    runFrame(kMapScene);
    variableRef(kMonsterHpScaleVariable) = 500;
    runFrame(kBattleScene);
    EXPECT_EQ(variableRef(kMonsterHpScaleVariable), 500);
}

TEST_F(MonsterConditions, ConditionIdsBelowOneSwitchTheirStepOff) {
    Configuration& c = mod().config;
    c.virusConditionId = c.bubbleConditionId = c.woundConditionId = c.ejectConditionId = 0;
    variableRef(kMonsterHpScaleVariable) = 500;
    runMonsterLoop();
    EXPECT_EQ(monster(0)->hp, 100);
    EXPECT_EQ(monster(0)->x, 60);
    EXPECT_TRUE(w().faults.empty());
}
