// Morph: the paths of one attempt with scripted draws (no options, not weak
// enough, resisted, item, money) with the gear factors, the removal timer
// over 60 frames, the attempts of an attack and of a skill.
#include <string>
#include <vector>

#include "battle/BattleSetup.h"
#include "battle/Morph.h"
#include "core/FrameLoop.h"
#include "tests/unit/Fixture.h"

namespace {

using Ids = std::vector<int32_t>;

// Two switch ids mark the action rows that are morph options, one for items and one for money;
// kDuplicator is a switch that is turned on during battle. Attribute 80 performs the morph and
// attribute 81 carries the bonuses of worn gear.
constexpr int32_t kItemOption = 111, kMoneyOption = 112, kDuplicator = 201;
constexpr int32_t kMorphAttribute = 80, kGearAttribute = 81;
constexpr int32_t kGearItem = 30;
constexpr int32_t kMonsterTemplate = 3;  // "Monster 3", 300 HP

const std::string kItemSound = "sound Sound/Item1.wav 100 100 50";
const std::string kMoneySound = "sound Sound/Item3.wav 100 100 50";
const std::string kFailureSound = "sound Sound/Failure1.wav 100 100 50";

// A readable form of one option. setOptions() stores it in fields of a monster action row that
// have other names: value goes to skillId and bonus to switchOffId.
struct Option {
    int32_t switchOn;
    int32_t value;     // item id, or percent of the scaled gold
    int32_t rating;    // quantity range, or spread
    int32_t bonus;     // added to the success roll
};

// Fixture with heroes 1 and 2 against copies of monster template 3. Tests call setOptions() first,
// which also creates the monsters, then wearGear() if needed, then attempt() with the scripted
// draws.
class Morph : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        Configuration& c = mod().config;
        c.morphItemSwitch = kItemOption;
        c.morphMoneySwitch = kMoneyOption;
        c.duplicatorSwitch = kDuplicator;
        standin::setText(attributeRecord(kMorphAttribute)->name, "Morph !27!");
        standin::setText(attributeRecord(kGearAttribute)->name, "Morph gloves !27!");
        // C is the highest HP percentage at which the morph can work, so 150 of 300 HP is still
        // weak enough and 153 is not.
        setRates(kMorphAttribute, {0, 0, 50});  // rank C: threshold 50
        standin::setParty({1, 2});
        createBattleMessageImages();
        monsterTemplate(kMonsterTemplate)->goldReward = 100;
        variableRef(4043) = 1000;
    }
    // The rows are appended to the template, so all its monsters share the same options, and a
    // second call adds to the first. What is used up is tracked by slot: one monster can have
    // spent its option while another still has it.
    void setOptions(const std::vector<Option>& options, int32_t count = 1) {
        MonsterTemplate* record = monsterTemplate(kMonsterTemplate);
        for (const Option& o : options) {
            MonsterAction* row = standin::addMonsterAction(record);
            row->switchOnFlag = 1;
            row->switchOnId = o.switchOn;
            row->skillId = o.value;
            row->rating = o.rating;
            row->switchOffId = o.bonus;
        }
        standin::setMonsters(std::vector<int32_t>(static_cast<size_t>(count), kMonsterTemplate));
        resetMonsterBattleTrackers();
        // Weak enough for the threshold of 50.
        for (int32_t slot = 0; slot < count; ++slot) monster(slot)->hp = 10;
    }
    static void setRates(int32_t attributeId, std::vector<int32_t> rates) {
        rates.resize(5, 0);
        for (int i = 0; i < 5; ++i) attributeRecord(attributeId)->rates[i] = rates[i];
    }
    // The gear attribute sits on an item worn by hero 1, the default user of attempt(). Its rates
    // are A for the threshold, B added to the success roll's bonus, C for the quantity, D for the
    // gold and E for a forced item.
    static void wearGear(const std::vector<int32_t>& rates) {
        hold(itemRecord(kGearItem)->attributeSet, kGearAttribute);
        setRates(kGearAttribute, rates);
        standin::heroRecord(1)->equipment[4] = kGearItem;
    }
    // Draw count and trace start afresh, so they describe this attempt alone. The message log is
    // not cleared; tests with several attempts look at its last line or compare its length.
    void attempt(const std::vector<int32_t>& draws, int32_t slot = 0, int32_t user = 1) {
        standin::resetRand();
        standin::scriptRand(draws);
        w().trace.clear();
        tryMorph(slot, kMorphAttribute, user);
    }
    const std::vector<std::string>& logLines() { return mod().carried.messageLog.pageLines; }
    // Holds the numbers of the options still open in a slot, counted from 1 in the order they were
    // added. A success removes the one it used, a failure keeps it.
    const Ids& options(int32_t slot = 0) { return mod().battle.slotLists.morphOptions[slot]; }
};

struct PathCase {
    const char* name{};
    std::vector<Option> options{};
    int32_t hp{};
    std::vector<int32_t> gear{};  // the gear's A..E; empty: no gear
    bool duplicator{};
    std::vector<int32_t> draws{};  // exactly the draws the attempt takes
    std::string text{};
    std::string sound{};
    std::vector<std::string> items{};
    int32_t gold{};
    Ids optionsAfter{};
};

}  // namespace

// The draws come in a fixed order: which option, then the success roll, then the quantity for an
// item, or the size and the sign of the spread for money. An attempt stops drawing where it fails:
// none without options, one when the monster is not weak enough, since the option is picked before
// the HP test, and two when it resists.
TEST_F(Morph, PathsOfOneAttempt) {
    // With a bonus of 100 the success roll cannot fail, so these two serve the cases about
    // amounts. The potion yields 1 plus the draw modulo 3, so a draw of 2 gives three items. Gold
    // is 50 percent of the reward of 100.
    const Option potion{kItemOption, 5, 3, 100}, gold{kMoneyOption, 50, 1, 100};
    // The roll must be below the bonus: 30 fails against 30, while 69 passes against 30 + 40.
    // Quantity 2 times C 2 times the duplicator's 2 gives 8. Factors A and D count in whole
    // hundreds, so 150 acts as 100, and A 50 turns the threshold into 0. A money spread of 7
    // percent of 50 is 3.5, cut to 3: 47 on a sign of 49, 53 on 50.
    const std::vector<PathCase> cases = {
        {.name = "no options: no draw", .hp = 300, .text = "Monster 3 cannot be morphed.", .sound = kFailureSound},
        {.name = "51 % is not weak enough", .options = {potion}, .hp = 153, .draws = {0},
         .text = "Monster 3 is not weak enough to morph.", .sound = kFailureSound, .optionsAfter = {1}},
        {.name = "50 % is weak enough", .options = {potion}, .hp = 150, .draws = {0, 99, 2},
         .text = "Monster 3 morphed into Item 5 (3).", .sound = kItemSound, .items = {"items 5 3"}},
        {.name = "resisted: bonus 30 against a roll of 30", .options = {{kItemOption, 5, 3, 30}}, .hp = 10,
         .draws = {0, 30}, .text = "Monster 3 resisted morphing.", .sound = kFailureSound, .optionsAfter = {1}},
        {.name = "the pick is drawn before the HP test",
         .options = {{kItemOption, 5, 1, 0}, {kItemOption, 6, 1, 100}}, .hp = 10, .draws = {1, 99, 0},
         .text = "Monster 3 morphed into Item 6 (1).", .sound = kItemSound, .items = {"items 6 1"},
         .optionsAfter = {1}},
        {.name = "gear bonus B lifts the roll", .options = {{kItemOption, 5, 1, 30}}, .hp = 10, .gear = {0, 40},
         .draws = {0, 69, 0}, .text = "Monster 3 morphed into Item 5 (1).", .sound = kItemSound,
         .items = {"items 5 1"}},
        {.name = "quantity factor C and the duplicator", .options = {potion}, .hp = 10, .gear = {0, 0, 2},
         .duplicator = true, .draws = {0, 0, 1}, .text = "Monster 3 morphed into Item 5 (8).", .sound = kItemSound,
         .items = {"items 5 8"}},
        {.name = "forced item E", .options = {potion}, .hp = 10, .gear = {0, 0, 0, 0, 9}, .draws = {0, 0, 0},
         .text = "Monster 3 morphed into Item 9 (1).", .sound = kItemSound, .items = {"items 9 1"}},
        {.name = "threshold factor A 150 keeps 50", .options = {potion}, .hp = 150, .gear = {150}, .draws = {0, 0, 0},
         .text = "Monster 3 morphed into Item 5 (1).", .sound = kItemSound, .items = {"items 5 1"}},
        {.name = "threshold factor A 50 makes it 0", .options = {potion}, .hp = 3, .gear = {50}, .draws = {0},
         .text = "Monster 3 is not weak enough to morph.", .sound = kFailureSound, .optionsAfter = {1}},
        {.name = "a rating of 0 acts as 1 and still draws", .options = {{kItemOption, 5, 0, 100}}, .hp = 10,
         .draws = {0, 0, 7}, .text = "Monster 3 morphed into Item 5 (1).", .sound = kItemSound,
         .items = {"items 5 1"}},
        {.name = "money: exactly 50 GP", .options = {gold}, .hp = 10, .draws = {0, 0, 0, 0},
         .text = "Monster 3 morphed into 50 GP.", .sound = kMoneySound, .gold = 50},
        {.name = "money: gold factor 150 acts as 100", .options = {gold}, .hp = 10, .gear = {0, 0, 0, 150},
         .draws = {0, 0, 0, 0}, .text = "Monster 3 morphed into 50 GP.", .sound = kMoneySound, .gold = 50},
        {.name = "money: gold factor 200 doubles", .options = {gold}, .hp = 10, .gear = {0, 0, 0, 200},
         .draws = {0, 0, 0, 0}, .text = "Monster 3 morphed into 100 GP.", .sound = kMoneySound, .gold = 100},
        {.name = "money: spread 7 down on a sign of 49", .options = {{kMoneyOption, 50, 10, 100}}, .hp = 10,
         .draws = {0, 0, 7, 49}, .text = "Monster 3 morphed into 47 GP.", .sound = kMoneySound, .gold = 47},
        {.name = "money: spread 7 up on a sign of 50, the duplicator ignored",
         .options = {{kMoneyOption, 50, 10, 100}}, .hp = 10, .gear = {0, 0, 0, 0, 9}, .duplicator = true,
         .draws = {0, 0, 7, 50}, .text = "Monster 3 morphed into 53 GP.", .sound = kMoneySound, .gold = 53},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the whole fixture for each case. Otherwise option rows would pile up on the
        // template, and gear, log lines, the duplicator switch and a running timer would leak into
        // the next case.
        TearDown();
        SetUp();
        setOptions(c.options);
        // Has to follow setOptions(), which sets the HP to 10 itself.
        monster(0)->hp = c.hp;
        if (!c.gear.empty()) wearGear(c.gear);
        if (c.duplicator) switchRef(kDuplicator) = 1;
        const int32_t goldBefore = party()->gold;

        attempt(c.draws);

        // All listed draws must be used and none beyond them, which fixes the point where the
        // attempt stops as well as its result.
        EXPECT_EQ(standin::randDraws(), c.draws.size());
        EXPECT_EQ(logLines(), std::vector<std::string>{c.text});
        EXPECT_EQ(traced("sound"), std::vector<std::string>{c.sound});
        EXPECT_EQ(traced("items "), c.items);
        EXPECT_EQ(party()->gold - goldBefore, c.gold);
        EXPECT_EQ(options(), c.optionsAfter);
        // The failure sound tells the two outcomes apart. A success shows the popup and arms the
        // removal with 60 frames and the monster's slot; after a failure the timer is 0 and the
        // slot -1.
        const bool success = c.sound != kFailureSound;
        EXPECT_EQ(traced("popup-text"), success ? std::vector<std::string>{"popup-text monster 0 \"MORPH\""}
                                                : std::vector<std::string>{});
        EXPECT_EQ(mod().battle.morph.morphHoldTimer, success ? 60 : 0);
        EXPECT_EQ(mod().battle.morph.morphedMonsterSlot, success ? 0 : -1);
    }
}

// With user 0 the gear of hero 1 does not count: the bonus stays 30 and a roll of 50 is resisted,
// where B 100 would have made it 130. The calls after that name no monster or no attribute and
// return without a message.
TEST_F(Morph, GearIsOnlyAHerosAndAttemptsNeedAMonsterAndAnAttribute) {
    setOptions({{kItemOption, 5, 1, 30}});
    wearGear({0, 100});
    attempt({0, 50}, 0, 0);  // no user hero: no bonus
    EXPECT_EQ(logLines().back(), "Monster 3 resisted morphing.");

    const size_t lines = logLines().size();
    attempt({}, 1);  // slot 1 holds no monster
    attempt({}, -1);
    // Draw count and trace are cleared right before the last call, so those two checks describe
    // the attribute id of 0. The unchanged number of log lines covers the empty slot and slot -1
    // as well.
    standin::resetRand();
    w().trace.clear();
    tryMorph(0, 0, 1);  // a "!27!" condition whose attribute id is 0
    EXPECT_EQ(standin::randDraws(), 0u);
    EXPECT_TRUE(w().trace.empty());
    EXPECT_EQ(logLines().size(), lines);
}

// The timer starts at 60 and falls by one per update, while the scene is held and the monster
// stays visible. After 59 updates it stands at 1; the next one hides the monster and releases the
// scene.
TEST_F(Morph, RemovalHoldsFiftyNineFramesAndHidesOnTheSixtieth) {
    setOptions({{kItemOption, 5, 1, 100}, {kItemOption, 5, 1, 100}}, 2);
    attempt({0, 0, 0});
    EXPECT_EQ(traced("flash"), std::vector<std::string>{"flash monster 0 0 15 31 33 60"});
    for (int run = 1; run <= 59; ++run) {
        updateMorphRemoval();
        // ASSERT ends the test at the first wrong frame and prints its number, instead of
        // reporting the same failure up to 59 times.
        ASSERT_EQ(w().battleScene->hold, 1) << run;
        ASSERT_EQ(monster(0)->visible, 1) << run;
    }
    EXPECT_EQ(mod().battle.morph.morphHoldTimer, 1);
    updateMorphRemoval();
    EXPECT_EQ(monster(0)->visible, 0);
    EXPECT_EQ(w().battleScene->hold, 0);
    EXPECT_EQ(mod().battle.morph.morphHoldTimer, 0);
    // The slot is not cleared when the removal ends, so the timer and not the slot tells whether a
    // removal is running.
    EXPECT_EQ(mod().battle.morph.morphedMonsterSlot, 0);
    EXPECT_EQ(monster(0)->hp, 10);  // only hidden
    updateMorphRemoval();
    EXPECT_EQ(w().battleScene->hold, 0);
}

// There is one timer and one slot for the whole battle. A second morph therefore finishes the
// first at once, after 10 of its 60 frames, and restarts the timer at 60 for slot 1; without this
// the first monster would stay visible.
TEST_F(Morph, AMorphWhileTheTimerRunsHidesTheEarlierMonsterAtOnce) {
    setOptions({{kItemOption, 5, 1, 100}}, 2);
    attempt({0, 0, 0}, 0);
    for (int run = 0; run < 10; ++run) updateMorphRemoval();
    attempt({0, 0, 0}, 1);
    EXPECT_EQ(monster(0)->visible, 0);
    EXPECT_EQ(monster(1)->visible, 1);
    EXPECT_EQ(mod().battle.morph.morphHoldTimer, 60);
    EXPECT_EQ(mod().battle.morph.morphedMonsterSlot, 1);
}

// 0 HP passes the test for weakness, so the item is given and the option spent. No removal is
// armed for such a monster, and the slot stays at -1.
TEST_F(Morph, AMonsterAtZeroHpGivesTheRewardButIsNotHidden) {
    setOptions({{kItemOption, 5, 1, 100}});
    monster(0)->hp = 0;
    attempt({0, 0, 0});
    EXPECT_EQ(traced("items "), std::vector<std::string>{"items 5 1"});
    EXPECT_TRUE(options().empty());
    EXPECT_EQ(mod().battle.morph.morphHoldTimer, 0);
    EXPECT_EQ(mod().battle.morph.morphedMonsterSlot, -1);
}

TEST_F(Morph, AnAttackTriesTheWeaponThenTheSecondWeaponWhileNoRemovalRuns) {
    constexpr int32_t kMorphCondition = 20, kSword = 40, kDagger = 41;
    standin::setText(conditionRecord(kMorphCondition)->name, "Morphing edge !27!");
    // The condition on the weapon names the morph attribute by id in this field; the threshold
    // then comes from that attribute's rates.
    conditionRecord(kMorphCondition)->priorityLow = kMorphAttribute;
    hold(itemRecord(kSword)->conditionSet, kMorphCondition);
    hold(itemRecord(kDagger)->conditionSet, kMorphCondition);
    Hero* alys = standin::heroRecord(1);
    alys->equipment[0] = kSword;
    alys->equipment[1] = kDagger;
    // The second weapon is tried for a hero marked as using two weapons, after the first one.
    alys->twoWeapons = 1;
    setOptions({{kItemOption, 5, 1, 30}, {kItemOption, 6, 1, 30}});
    setAction(hero(1), attackAction().onMonster(0));

    standin::resetRand();
    // Each hand takes two draws, the option and the roll. 50 is not below the bonus of 30, so both
    // resist and both options remain.
    standin::scriptRand({0, 50, 0, 50});  // both hands resisted
    morphOnHit(alys);
    EXPECT_EQ(standin::randDraws(), 4u);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Monster 3 resisted morphing.", "Monster 3 resisted morphing."}));

    standin::resetRand();
    // The first weapon succeeds with three draws and starts the removal. The second weapon then
    // makes no attempt, which shows in the count of 3 and in option 2 being still open.
    standin::scriptRand({0, 0, 0});  // the weapon's morph arms the timer
    morphOnHit(alys);
    EXPECT_EQ(standin::randDraws(), 3u);
    EXPECT_EQ(options(), Ids{2});

    // The weapon still tries while the timer runs.
    standin::resetRand();
    // A running timer holds back the second weapon but not the first: two draws are one resisted
    // attempt, where both hands would have taken four.
    standin::scriptRand({0, 50});
    morphOnHit(alys);
    EXPECT_EQ(standin::randDraws(), 2u);
}

TEST_F(Morph, ASkillTriesOncePerMorphAttributeThroughTheHook) {
    constexpr int32_t kSkill = 12, kSecondMorph = 82;
    standin::setText(attributeRecord(kSecondMorph)->name, "Transmute !27!");
    // A threshold of 100 is met at any HP up to the maximum. With 200 of 300 HP the two attributes
    // of the skill therefore end differently.
    setRates(kSecondMorph, {0, 0, 100});
    hold(skillRecord(kSkill)->attributeSet, kMorphAttribute);
    hold(skillRecord(kSkill)->attributeSet, kSecondMorph);
    setOptions({{kItemOption, 5, 1, 30}});
    monster(0)->hp = 200;  // 66 %: weak enough only for the second
    setAction(hero(1), skillAction(kSkill).withBasic(kBasicAttack).onMonster(0));
    standin::resetRand();
    // The first 0 is the option pick for attribute 80, which then fails on HP. The other two
    // belong to attribute 82: the pick, and a roll of 50 that is resisted against 30.
    standin::scriptRand({0, 0, 50});
    onBattlerActionDone(hero(1), true);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Monster 3 is not weak enough to morph.",
                                                    "Monster 3 resisted morphing."}));
    // Aimed at a hero, the target index still names the monster slot: party
    // slot 0 tries monster slot 0, party slot 1 names no monster.
    setAction(hero(1), skillAction(kSkill).withBasic(kBasicAttack).onHero(0));
    standin::resetRand();
    standin::scriptRand({0, 0, 50});
    onBattlerActionDone(hero(1), true);
    // Must stop the test on a mismatch, because back() on an empty list is undefined.
    ASSERT_EQ(logLines().size(), 4u);
    EXPECT_EQ(logLines().back(), "Monster 3 resisted morphing.");
    // Slot 1 holds no monster, so neither attribute adds a line and the log stays at four.
    setAction(hero(1), skillAction(kSkill).withBasic(kBasicAttack).onHero(1));
    standin::resetRand();
    onBattlerActionDone(hero(1), true);
    EXPECT_EQ(logLines().size(), 4u);
    // A monster without options in the slot: the failure, once per attribute.
    mod().battle.slotLists.morphOptions[0].clear();
    // Without options both attributes fail before any draw, each with its own message and sound.
    // The trace is cleared just before the hook so that two sounds are exactly those of this
    // action.
    setAction(hero(1), skillAction(kSkill).withBasic(kBasicAttack).onParty());
    w().trace.clear();
    onBattlerActionDone(hero(1), true);
    ASSERT_FALSE(logLines().empty());
    EXPECT_EQ(logLines().back(), "Monster 3 cannot be morphed.");
    EXPECT_EQ(traced("sound "), (std::vector<std::string>{kFailureSound, kFailureSound}));
}

// The first battle frame counts as entering and discards the removal armed before it. It also
// opens the spent option again, as the second attempt succeeds with the only one there is. The
// next frame is an ordinary one and takes the timer from 60 to 59.
TEST_F(Morph, TheBattleFrameRunsTheRemovalAndTheBattleStartResetsIt) {
    setOptions({{kItemOption, 5, 1, 100}});
    attempt({0, 0, 0});
    runFrame(kBattleScene);  // entering: the state is reset
    EXPECT_EQ(mod().battle.morph.morphHoldTimer, 0);
    EXPECT_EQ(mod().battle.morph.morphedMonsterSlot, -1);
    attempt({0, 0, 0});
    runFrame(kBattleScene);
    EXPECT_EQ(mod().battle.morph.morphHoldTimer, 59);
    EXPECT_EQ(w().battleScene->hold, 1);
}

// The reset in the middle of a removal must drop timer, slot and hold together; a hold left at 1
// would keep the scene stopped with no removal running. The 60 further updates show that the
// monster is not hidden later by a leftover countdown.
TEST_F(Morph, TheMonsterResetEndsARunningRemovalAndReleasesItsHold) {
    setOptions({{kItemOption, 5, 1, 100}});
    attempt({0, 0, 0});
    for (int run = 0; run < 10; ++run) updateMorphRemoval();
    ASSERT_EQ(w().battleScene->hold, 1);
    resetMonsterBattleTrackers();
    EXPECT_EQ(mod().battle.morph.morphHoldTimer, 0);
    EXPECT_EQ(mod().battle.morph.morphedMonsterSlot, -1);
    EXPECT_EQ(w().battleScene->hold, 0);
    for (int run = 0; run < 60; ++run) updateMorphRemoval();
    EXPECT_EQ(monster(0)->visible, 1);
    EXPECT_EQ(w().battleScene->hold, 0);
}

// The attack aims at all monsters and damages both, but the weapon is tried once, on the lowest
// damaged slot. Three draws are a single successful attempt, and the option of slot 1 stays open.
TEST_F(Morph, TheBattleFramesOnHitStepTriesTheWeaponOnceForTheFirstDamagedMonster) {
    constexpr int32_t kMorphCondition = 20, kSword = 40;
    standin::setText(conditionRecord(kMorphCondition)->name, "Morphing edge !27!");
    conditionRecord(kMorphCondition)->priorityLow = kMorphAttribute;
    hold(itemRecord(kSword)->conditionSet, kMorphCondition);
    standin::heroRecord(1)->equipment[0] = kSword;
    setOptions({{kItemOption, 5, 1, 100}}, 2);
    runFrame(kBattleScene);  // the battle starts
    // The HP are set after the frame that starts the battle, and one more frame runs with them at
    // 10. The drop to 5 further down then counts as damage from the attack.
    for (int32_t slot = 0; slot < 2; ++slot) monster(slot)->hp = 10;
    runFrame(kBattleScene);
    setAction(hero(1), attackAction().onMonsters());
    onBattlerActionDone(hero(1), true);
    // The damage lands after the action's hook and before the next frame, so it is the frame that
    // notices it and makes the attempt.
    monster(0)->hp = 5;
    monster(1)->hp = 5;
    standin::resetRand();
    standin::scriptRand({0, 0, 0});
    runFrame(kBattleScene);
    EXPECT_EQ(standin::randDraws(), 3u);
    EXPECT_EQ(options(0), Ids{});
    EXPECT_EQ(options(1), Ids{1});
    EXPECT_EQ(mod().battle.morph.morphedMonsterSlot, 0);
    // The remembered action is cleared once it has been handled, so a later frame does not try the
    // weapon again for the same attack.
    EXPECT_EQ(mod().battle.afterAction.lastActionKind, -1);
}
