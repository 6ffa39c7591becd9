// Steal: the paths of one attempt with a scripted draw sequence (row pick,
// money spread, replacement items, equipment, spread and roll), the texts and
// sounds, the failure bonus, and the road through the two action hooks.
#include <string>
#include <vector>

#include "battle/BattleSetup.h"
#include "battle/Steal.h"
#include "core/Exports.h"
#include "tests/unit/Fixture.h"

namespace {

using Ids = std::vector<int32_t>;

// Ids that SetUp puts into the configuration. A row's switch-on id settles its kind: 101 is an
// item row under rate A, 102 an item row under rate B, 103 a money row under rate C. 104 goes into
// the switch-off id instead and keeps the row in the list after a success.
constexpr int32_t kCommon = 101, kRare = 102, kMoney = 103, kRepeat = 104;
// Game switches that a case turns on through switchRef. The first doubles the item count but not
// money, the second replaces the random pick by the last rare row.
constexpr int32_t kDuplicator = 201, kMasterThief = 202;
constexpr int32_t kStealsVariable = 300;
// Four attributes that share the "!7!" mark in their names but sit on different carriers: two on
// the skill, one on the monster, one on the thief's equipment.
constexpr int32_t kStealAttribute = 70, kSecondStealAttribute = 71;
constexpr int32_t kMonsterStealAttribute = 72, kGearStealAttribute = 73;
constexpr int32_t kStealSkill = 10;
constexpr int32_t kMonsterTemplate = 3;  // "Monster 3"

// Whole trace lines, compared as they stand, so a changed file name or a changed number after it
// fails the tests too.
const std::string kItemSound = "sound Sound/Item1.wav 100 100 50";
const std::string kMoneySound = "sound Sound/Item3.wav 100 100 50";
const std::string kFailureSound = "sound Sound/Failure1.wav 100 100 50";

// One monster action row in short form; setRows copies it into the real record. With switchOff
// left at 0 the row leaves the steal list once it has been stolen.
struct Row {
    int32_t switchOn;
    int32_t value;   // item id, or percent of the gold reward
    int32_t rating;  // count, or the spread
    int32_t switchOff = 0;
};

// Fixture in which hero 1 steals from monster 3 in slot 0. The random draws are scripted, and
// results are read back from the trace, the message log and the module state.
class Steal : public ModuleTest {
protected:
    // Several tests call TearDown and SetUp again between their parts, so whatever a part relies
    // on from the start has to be set here and not in a constructor.
    void SetUp() override {
        ModuleTest::SetUp();
        Configuration& c = mod().config;
        c.stealCommonSwitch = kCommon;
        c.stealRareSwitch = kRare;
        c.stealMoneySwitch = kMoney;
        c.stealRepeatSwitch = kRepeat;
        // Points added to the chance for each failure counted in stealFailCount: after two
        // failures a rate of 60 is rolled as 80.
        c.stealFailBonus = 10;
        c.duplicatorSwitch = kDuplicator;
        c.masterThiefSwitch = kMasterThief;
        c.heroTotalStealsVariable = kStealsVariable;
        c.battleMessageAlpha = 150;
        standin::setText(attributeRecord(kStealAttribute)->name, "Steal !7!");
        standin::setText(attributeRecord(kSecondStealAttribute)->name, "Mug !7!");
        standin::setText(attributeRecord(kMonsterStealAttribute)->name, "Loot !7!");
        standin::setText(attributeRecord(kGearStealAttribute)->name, "Thief gloves !7!");
        standin::setParty({1, 2});
        // Most tests call stealFromMonster without running a battle frame first, so the log's
        // images are made here by hand.
        createBattleMessageImages();
    }
    // The monster in slot 0 with these rows, filed as at battle start.
    void setRows(const std::vector<Row>& rows) {
        // The rows go onto the template before the monsters are placed and the trackers reset,
        // because the reset files the steal lists from them. The lists hold row numbers counted
        // from 1, so two rows give {1, 2}.
        MonsterTemplate* monster = monsterTemplate(kMonsterTemplate);
        for (const Row& r : rows) {
            MonsterAction* row = standin::addMonsterAction(monster);
            row->switchOnFlag = 1;
            row->switchOnId = r.switchOn;
            row->skillId = r.value;
            row->rating = r.rating;
            row->switchOffId = r.switchOff;
        }
        // Slot 0 holds the monster with the rows. Slot 1 holds monster 1, which has nothing to
        // steal and serves as second target and as monster thief.
        standin::setMonsters({kMonsterTemplate, 1});
        resetMonsterBattleTrackers();
    }
    static void setRates(int32_t attributeId, std::vector<int32_t> rates) {
        // Pads to the five rates A to E, so {60} means A = 60 and the rest 0. The vector is taken
        // by value, which leaves the caller's list unchanged.
        rates.resize(5, 0);
        for (int i = 0; i < 5; ++i) attributeRecord(attributeId)->rates[i] = rates[i];
    }
    // stealFromMonster gets no target argument: it finds the target in the thief's action, so this
    // has to run before the call.
    static void aimSkill(Battler* thief, TargetType targetType, int32_t targetIndex) {
        BattleAction& a = *thief->action;
        a.kind = kActionSkill;
        a.skillId = kStealSkill;
        a.targetType = targetType;
        a.targetIndex = targetIndex;
    }
    // One attempt of hero 1 on monster slot 0 with the draws scripted.
    void attempt(const std::vector<int32_t>& draws) {
        aimSkill(hero(1), kTargetOneMonster, 0);
        // Resetting first makes randDraws count this attempt alone. The trace is emptied as well,
        // but the message log is not, which is why tests with several attempts look at
        // logLines().back().
        standin::resetRand();
        standin::scriptRand(draws);
        w().trace.clear();
        stealFromMonster(hero(1), kStealAttribute);
    }
    std::vector<std::string> traced(const std::string& prefix) {
        std::vector<std::string> lines;
        for (const std::string& line : w().trace)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }
    const std::vector<std::string>& logLines() { return mod().carried.messageLog.pageLines; }
    // A reference into the live battle state, so it shows the list as the last attempt left it.
    const Ids& stealList(int32_t slot = 0) { return mod().battle.slotLists.stealLists[slot]; }
};

// One row of the table below. A field that a case leaves out is still checked, against its empty
// or zero default: no items, no gold, an empty list, no counted steal.
struct PathCase {
    const char* name{};
    std::vector<Row> rows{};
    std::vector<int32_t> rates{};  // the skill's A..E
    std::vector<int32_t> switchesOn{};
    // The number of draws is compared too, so a draw too many or too few fails the case even when
    // the result is right.
    std::vector<int32_t> draws{};  // exactly the draws the attempt takes
    std::string text{};
    std::string sound{};
    std::vector<std::string> items{};
    int32_t gold{};
    Ids listAfter{};
    int32_t failCountAfter{};
    int32_t stealsAfter{};
};

}  // namespace

TEST_F(Steal, PathsOfOneAttempt) {
    // The money row is 40 percent of a reward of 50, so 20 GP before the spread. A spread draw of
    // 7 shifts that by 1, the whole part of 7 percent of 20 (1.4), giving 19 or 21.
    const Row common5{kCommon, 5, 2}, rare9{kRare, 9, 1}, money{kMoney, 40, 10};
    // The draws run pick, spread and sign where there is a spread, then the roll, which must be
    // below the chance. With rate 60 and the bonus of 20, 79 succeeds and 80 fails. In the case
    // that picks again, 4 % 2 is row 1 with rate 0, 7 % 2 is row 2, and 49 is below 30 + 20. When
    // no row fits, the text follows the set of rates above 0; a mix such as B with C has no text.
    const std::vector<PathCase> cases = {
        {.name = "common row", .rows = {common5}, .rates = {60}, .draws = {0, 79}, .text = "Hero 1 stole Item 5 (2).",
         .sound = kItemSound, .items = {"items 5 2"}, .stealsAfter = 1},
        {.name = "a roll at the chance fails", .rows = {common5}, .rates = {60}, .draws = {0, 80},
         .text = "Hero 1 failed to steal!", .sound = kFailureSound, .listAfter = {1}, .failCountAfter = 3},
        {.name = "the pick draws again past a row of rate 0", .rows = {common5, rare9}, .rates = {0, 30},
         .draws = {4, 7, 49}, .text = "Hero 1 stole Item 9 (1).", .sound = kItemSound, .items = {"items 9 1"},
         .listAfter = {1}, .stealsAfter = 1},
        {.name = "money, spread 7 down", .rows = {money}, .rates = {0, 0, 100}, .draws = {0, 7, 49, 99},
         .text = "Hero 1 stole 19 GP.", .sound = kMoneySound, .gold = 19, .stealsAfter = 1},
        {.name = "money, spread 7 up", .rows = {money}, .rates = {0, 0, 100}, .draws = {0, 7, 50, 99},
         .text = "Hero 1 stole 21 GP.", .sound = kMoneySound, .gold = 21, .stealsAfter = 1},
        {.name = "money with the duplicator stays single", .rows = {money}, .rates = {0, 0, 100},
         .switchesOn = {kDuplicator}, .draws = {0, 0, 0, 99}, .text = "Hero 1 stole 20 GP.", .sound = kMoneySound,
         .gold = 20, .stealsAfter = 1},
        {.name = "a money spread of 0 acts as 1 and still draws", .rows = {{kMoney, 40, 0}}, .rates = {0, 0, 100},
         .draws = {0, 5, 0, 99}, .text = "Hero 1 stole 20 GP.", .sound = kMoneySound, .gold = 20, .stealsAfter = 1},
        {.name = "the repeat marker keeps the row", .rows = {{kCommon, 5, 2, kRepeat}, rare9}, .rates = {60, 60},
         .draws = {0, 0}, .text = "Hero 1 stole Item 5 (2).", .sound = kItemSound, .items = {"items 5 2"},
         .listAfter = {1, 2}, .stealsAfter = 1},
        {.name = "the duplicator doubles the count", .rows = {common5}, .rates = {100}, .switchesOn = {kDuplicator},
         .draws = {0, 99}, .text = "Hero 1 stole Item 5 (4).", .sound = kItemSound, .items = {"items 5 4"},
         .stealsAfter = 1},
        {.name = "the master thief takes the last rare row without a pick draw",
         .rows = {{kRare, 11, 1}, common5, {kRare, 12, 3}}, .rates = {50, 40}, .switchesOn = {kMasterThief},
         .draws = {59}, .text = "Hero 1 stole Item 12 (3).", .sound = kItemSound, .items = {"items 12 3"},
         .listAfter = {1, 2}, .stealsAfter = 1},
        {.name = "the master thief's rare row even at rate B 0", .rows = {{kRare, 11, 1}, common5}, .rates = {50, 0},
         .switchesOn = {kMasterThief}, .draws = {20}, .text = "Hero 1 failed to steal!", .sound = kFailureSound,
         .listAfter = {1, 2}, .failCountAfter = 3},
        {.name = "the skill's item E replaces the row's", .rows = {common5}, .rates = {100, 0, 0, 0, 7},
         .draws = {0, 0}, .text = "Hero 1 stole Item 7 (2).", .sound = kItemSound, .items = {"items 7 2"},
         .stealsAfter = 1},
        {.name = "the skill's spread D: r1 down on a sign draw of 49", .rows = {common5}, .rates = {50, 0, 0, 20},
         .draws = {0, 5, 49, 65}, .text = "Hero 1 failed to steal!", .sound = kFailureSound, .listAfter = {1},
         .failCountAfter = 3},
        {.name = "the skill's spread D: r1 up on a sign draw of 50", .rows = {common5}, .rates = {50, 0, 0, 20},
         .draws = {0, 5, 50, 74}, .text = "Hero 1 stole Item 5 (2).", .sound = kItemSound, .items = {"items 5 2"},
         .stealsAfter = 1},
        {.name = "empty list", .rates = {100, 100, 100}, .text = "Monster 3 has nothing to steal!",
         .sound = kFailureSound, .failCountAfter = 2},
        {.name = "no row fits: rares only for a common skill", .rows = {rare9}, .rates = {50},
         .text = "Monster 3 has no more common items to steal!", .sound = kFailureSound, .listAfter = {1},
         .failCountAfter = 2},
        {.name = "no row fits: commons only for a rare skill", .rows = {common5}, .rates = {0, 50},
         .text = "Monster 3 has no more rare items to steal!", .sound = kFailureSound, .listAfter = {1},
         .failCountAfter = 2},
        {.name = "no row fits: money only for an item skill", .rows = {money}, .rates = {50, 50},
         .text = "Monster 3 has no more items to steal!", .sound = kFailureSound, .listAfter = {1},
         .failCountAfter = 2},
        {.name = "no row fits: items only for a money skill", .rows = {common5, rare9}, .rates = {0, 0, 30},
         .text = "Monster 3 has no more money to steal!", .sound = kFailureSound, .listAfter = {1, 2},
         .failCountAfter = 2},
        {.name = "no row fits and no text applies", .rows = {common5}, .rates = {0, 20, 30}, .sound = kFailureSound,
         .listAfter = {1}, .failCountAfter = 2},
        {.name = "no row fits, every rate 0 or less", .rows = {common5}, .rates = {0, -5, 0}, .sound = kFailureSound,
         .listAfter = {1}, .failCountAfter = 2},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp once per test, so the table renews the world by hand. Otherwise
        // rows, gold and log lines of one case would reach the next.
        TearDown();
        SetUp();
        setRows(c.rows);
        setRates(kStealAttribute, c.rates);
        for (int32_t id : c.switchesOn) switchRef(id) = 1;
        monsterTemplate(kMonsterTemplate)->goldReward = 50;
        // With 1000 here the money row pays its plain percentage. The gear test further down
        // leaves the variable at 0 and gets 0 GP.
        variableRef(4043) = 1000;
        // Two earlier failures add 20 points to every chance rolled below.
        mod().battle.steal.stealFailCount = 2;
        // A value other than slot 0, so that the 0 expected at the end proves the attempt wrote
        // it, also when it failed or no row fitted.
        mod().carried.steal.lastStealTarget = 5;
        const int32_t goldBefore = party()->gold;

        attempt(c.draws);

        EXPECT_EQ(standin::randDraws(), c.draws.size());
        // Exactly one log line is expected. For the cases without a text that is one empty line,
        // not an empty log.
        EXPECT_EQ(logLines(), std::vector<std::string>{c.text});
        EXPECT_EQ(traced("sound"), std::vector<std::string>{c.sound});
        EXPECT_EQ(traced("items "), c.items);
        EXPECT_EQ(party()->gold - goldBefore, c.gold);
        // A failure leaves the list as it was. A success removes the row taken, unless the row has
        // the repeat marker.
        EXPECT_EQ(stealList(), c.listAfter);
        EXPECT_EQ(mod().battle.steal.stealFailCount, c.failCountAfter);
        EXPECT_EQ(variableRef(kStealsVariable), c.stealsAfter);
        EXPECT_EQ(mod().carried.steal.lastStealTarget, 0);
    }
}

// The fail bonus of 2 earlier failures (20 points) is part of the chances in
// the table above; here it grows and is reset.
TEST_F(Steal, FailuresRaiseTheChanceUntilASuccessResetsThem) {
    // The repeat marker matters here: the attempt after the success needs the same row again.
    setRows({{kCommon, 5, 1, kRepeat}});
    setRates(kStealAttribute, {20});
    // Each roll equals the chance of its attempt, the lowest value that still fails. A bonus that
    // grew too fast would turn one of these into a success.
    attempt({0, 20});  // chance 20
    attempt({0, 30});  // 20 + 10
    attempt({0, 40});  // 20 + 20
    EXPECT_EQ(mod().battle.steal.stealFailCount, 3);
    // Attempts that cannot roll do not count as failures.
    setRates(kStealAttribute, {0, 50});
    // A rate for rare rows only, against a common row: nothing is picked, nothing is drawn and the
    // count stays at 3.
    attempt({});
    EXPECT_EQ(mod().battle.steal.stealFailCount, 3);
    setRates(kStealAttribute, {20});
    attempt({0, 49});  // 20 + 30
    EXPECT_EQ(logLines().back(), "Hero 1 stole Item 5 (1).");
    EXPECT_EQ(mod().battle.steal.stealFailCount, 0);
    // The same roll as in the first attempt fails again, which shows that the chance is back at
    // 20.
    attempt({0, 20});
    EXPECT_EQ(logLines().back(), "Hero 1 failed to steal!");
    EXPECT_EQ(mod().battle.steal.stealFailCount, 1);
    EXPECT_EQ(variableRef(kStealsVariable), 1);

    // The bonus belongs to one battle: resetting the battle state clears failures that no success
    // has cleared.
    mod().battle.steal.stealFailCount = 4;
    resetBattleState();
    EXPECT_EQ(mod().battle.steal.stealFailCount, 0);
}

// Skill item, the monster's own "!7!" item, then the thief's gear, each
// drawing in turn; the last one that names an item wins.
TEST_F(Steal, ReplacementItemsAndGearDrawInOrder) {
    setRows({{kCommon, 5, 2}});
    // Rate E of -1 asks for a random item, where a positive value names a fixed one. D of 20
    // spreads the chance and costs two draws, size and sign.
    setRates(kStealAttribute, {50, 0, 0, 20, -1});
    // The monster carries "!7!" through a rank other than C.
    monsterTemplate(kMonsterTemplate)->attributeRanks.entries[kMonsterStealAttribute - 1] = 0;
    // For the monster's attribute, A is the replacement for a common row and B the one for a rare
    // row, again with -1 for a random item. The row here is common, so A applies.
    setRates(kMonsterStealAttribute, {-1, 0});
    // Gear counts when the equipped item carries the attribute; here the item sits in equipment
    // slot 2.
    hold(itemRecord(40)->attributeSet, kGearStealAttribute);
    standin::heroRecord(1)->equipment[2] = 40;
    setRates(kGearStealAttribute, {5, 0, 0, 10, -1});
    // A drawn item without a price is refused and drawn again: draw 100 gives item 101, which is
    // refused, and draw 150 gives item 151.
    itemRecord(101)->price = 0;

    // pick; skill's random item 101 (no price) then 151; monster's 201;
    // gear: spread 7 up, random item 301; skill spread 3 down; roll.
    const std::vector<int32_t> draws = {0, 100, 150, 200, 7, 50, 300, 3, 49};
    auto withRoll = [&](int32_t roll) {
        std::vector<int32_t> all = draws;
        all.push_back(roll);
        return all;
    };
    attempt(withRoll(59));  // 50 + 5 + 7 - 3 = 59
    // Nine scripted draws and the roll. The replaced items 151 and 201 each used a draw although
    // item 301 wins in the end.
    EXPECT_EQ(standin::randDraws(), 10u);
    EXPECT_EQ(logLines().back(), "Hero 1 failed to steal!");
    // The failure before left the row in the list and added 10 points, so the chance is 69 and a
    // roll of 68 succeeds.
    attempt(withRoll(68));  // 59 + the bonus of one failure
    EXPECT_EQ(logLines().back(), "Hero 1 stole Item 301 (2).");
    EXPECT_EQ(traced("items "), std::vector<std::string>{"items 301 2"});

    // Fixed items: the monster's rate B (a rare row) replaces the skill's
    // item, and the gear's replaces both.
    TearDown();
    SetUp();
    // The marker keeps the row for the second attempt, which adds the gear.
    setRows({{kRare, 5, 1, kRepeat}});
    setRates(kStealAttribute, {0, 100, 0, 0, 6});
    monsterTemplate(kMonsterTemplate)->attributeRanks.entries[kMonsterStealAttribute - 1] = 4;
    setRates(kMonsterStealAttribute, {7, 8});
    // Fixed replacement items take no draw, so pick and roll are enough.
    attempt({0, 99});
    EXPECT_EQ(logLines().back(), "Hero 1 stole Item 8 (1).");
    hold(itemRecord(41)->attributeSet, kGearStealAttribute);
    standin::heroRecord(1)->equipment[1] = 41;
    setRates(kGearStealAttribute, {0, 0, 0, 0, 9});
    attempt({0, 99});
    EXPECT_EQ(logLines().back(), "Hero 1 stole Item 9 (1).");
}

TEST_F(Steal, GearAddsItsRateForTheKindOfRow) {
    hold(itemRecord(40)->attributeSet, kGearStealAttribute);
    // A money row takes C from the gear, not A or B, and ignores the item 9 in E: the trace shows
    // no items line.
    setRates(kGearStealAttribute, {1, 2, 30, 0, 9});
    standin::heroRecord(1)->equipment[0] = 40;
    standin::heroRecord(1)->equipment[4] = 40;  // both slots count
    setRows({{kMoney, 10, 1}});
    setRates(kStealAttribute, {0, 0, 1});
    // The chance is 61, so a roll of 60 succeeds only if both equipped copies add their 30.
    attempt({0, 0, 0, 60});  // 1 + 30 + 30
    EXPECT_EQ(logLines().back(), "Hero 1 stole 0 GP.");  // variable 4043 is 0
    EXPECT_EQ(traced("items "), std::vector<std::string>{});
}

// No replacement is drawn when no item the draw can reach has a price: none
// at all, or, with more items than rand() % count + 1 reaches (32768), only
// items above it.
TEST_F(Steal, NoReplacementItemWhenNoItemTheDrawReachesHasAPrice) {
    struct PriceCase {
        const char* name;
        int32_t items;               // the item database grows to this count
        std::vector<int32_t> priced;  // every other item has price 0
        int32_t drawn;                // randomItemId with the draws 0, 1, 2, ...
    };
    const std::vector<PriceCase> cases = {
        {"no item has a price", 876, {}, 0},
        {"only items above 32768 have a price", 40000, {32769, 40000}, 0},
        {"item 32768 is the last one the draw reaches", 40000, {32768, 40000}, 32768},
    };
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        standin::appendRecords(w().itemDatabase, itemCount() + 1, c.items, sizeof(ItemRecord));
        // Prices are cleared after the database has grown, so the new records are covered as well;
        // the listed ids then get theirs back.
        for (int32_t id = 1; id <= itemCount(); ++id) itemRecord(id)->price = 0;
        for (int32_t id : c.priced) itemRecord(id)->price = 10;
        standin::resetRand();
        // These draws give items 1, 2 and 32768. In the last case the first two have no price and
        // are refused, so all three draws are used.
        standin::scriptRand({0, 1, 32767});
        EXPECT_EQ(randomItemId(), c.drawn);
        // Without a reachable priced item the function returns 0 before it draws anything; drawing
        // until a price turned up would not end.
        EXPECT_EQ(standin::randDraws(), c.drawn == 0 ? 0u : 3u);
    }
    // The steal then keeps the row's item.
    TearDown();
    SetUp();
    for (int32_t id = 1; id <= itemCount(); ++id) itemRecord(id)->price = 0;
    setRows({{kCommon, 5, 2}});
    setRates(kStealAttribute, {100, 0, 0, 0, -1});
    attempt({0, 99});
    // Pick and roll only: rate E of -1 asked for a random item, but none was drawn and the row's
    // item 5 stayed.
    EXPECT_EQ(standin::randDraws(), 2u);
    EXPECT_EQ(logLines().back(), "Hero 1 stole Item 5 (2).");
}

// The pick draws rand() % length: with more than 32768 rows, one that suits
// the rates beyond position 32767 cannot be picked, and the attempt ends as
// when no row fits instead of drawing for ever.
TEST_F(Steal, ARowTheDrawCannotReachIsNeverWaitedFor) {
    // 32769 rare rows of item 9; the row at a position below holds item 5 and
    // is the only common one.
    auto withCommonRowAt = [&](int32_t position) {
        MonsterTemplate* monster = monsterTemplate(kMonsterTemplate);
        // With 32769 rows the positions run from 0 to 32768, while rand() % 32769 goes no higher
        // than 32767. Exactly one position is out of reach.
        standin::appendRecords(monster->actions, 1, 32769, sizeof(MonsterAction));
        for (int32_t i = 0; i < 32769; ++i) {
            auto* row = static_cast<MonsterAction*>(monster->actions->list->records[i]);
            row->switchOnFlag = 1;
            row->switchOnId = i == position ? kCommon : kRare;
            row->skillId = i == position ? 5 : 9;
            row->rating = 1;
        }
        standin::setMonsters({kMonsterTemplate, 1});
        resetMonsterBattleTrackers();
        setRates(kStealAttribute, {100});
    };
    withCommonRowAt(32768);
    attempt({});
    // The attempt has to see that the suitable row is out of reach before its first draw, since
    // redrawing could not find it.
    EXPECT_EQ(standin::randDraws(), 0u);
    EXPECT_EQ(logLines().back(), "Monster 3 has no more common items to steal!");
    EXPECT_EQ(traced("sound"), std::vector<std::string>{kFailureSound});
    // At position 32767 the largest draw reaches it.
    TearDown();
    SetUp();
    withCommonRowAt(32767);
    // 32767 % 32769 is 32767, the position of the common row; the second draw is the roll against
    // a chance of 100.
    attempt({32767, 0});
    EXPECT_EQ(logLines().back(), "Hero 1 stole Item 5 (1).");
}

TEST_F(Steal, OnlyAMonsterOfThisBattleIsStolenFrom) {
    setRows({{kCommon, 5, 2}});
    setRates(kStealAttribute, {100});
    // A marker value: it has to survive the refused targets, which must not be recorded as the
    // last one.
    mod().carried.steal.lastStealTarget = 6;
    struct Case {
        TargetType targetType;
        int32_t targetIndex;
    };
    // Besides the hero targets and no target, these are slots outside the battle: it has two
    // monsters, so 2 and 8 are past the end and -1 is before the start.
    for (const Case& c : {Case{kTargetOneHero, 0}, Case{kTargetAllHeroes, 0}, Case{kTargetNone, 0},
                          Case{kTargetOneMonster, 2}, Case{kTargetAllMonsters, 8}, Case{kTargetOneMonster, -1}}) {
        SCOPED_TRACE(std::to_string(c.targetType) + " " + std::to_string(c.targetIndex));
        aimSkill(hero(1), c.targetType, c.targetIndex);
        w().trace.clear();
        stealFromMonster(hero(1), kStealAttribute);
        EXPECT_TRUE(w().trace.empty());
        EXPECT_EQ(mod().carried.messageLog.linesWritten, 0);
        EXPECT_EQ(mod().carried.steal.lastStealTarget, 6);
    }
    // A ninth monster has no steal list: its slot is past the eight.
    standin::setMonsters({1, 1, 1, 1, 1, 1, 1, 1, kMonsterTemplate});
    // Slot 8 holds a monster this time, even the one with a row, so the refusal comes from the
    // limit of eight lists and not from an empty slot.
    aimSkill(hero(1), kTargetOneMonster, 8);
    w().trace.clear();
    stealFromMonster(hero(1), kStealAttribute);
    EXPECT_TRUE(w().trace.empty());
    EXPECT_EQ(mod().carried.messageLog.linesWritten, 0);
    EXPECT_EQ(mod().carried.steal.lastStealTarget, 6);
    standin::setMonsters({kMonsterTemplate, 1});
    // All monsters: the target index names the slot.
    aimSkill(hero(1), kTargetAllMonsters, 1);
    stealFromMonster(hero(1), kStealAttribute);
    EXPECT_EQ(logLines().back(), "Monster 1 has nothing to steal!");
    EXPECT_EQ(mod().carried.steal.lastStealTarget, 1);
}

TEST_F(Steal, AMonsterThiefStealsWithoutGear) {
    setRows({{kCommon, 5, 2}});
    setRates(kStealAttribute, {30});
    // Hero 2 shares the id of the monster in slot 1; its gear is not the thief's.
    hold(itemRecord(40)->attributeSet, kGearStealAttribute);
    setRates(kGearStealAttribute, {100, 0, 0, 50});
    standin::heroRecord(2)->equipment[0] = 40;
    Battler* thief = &monsterInSlot(1)->battler;
    aimSkill(thief, kTargetOneMonster, 0);
    // Scripted by hand because attempt() sets up hero 1 as the thief.
    standin::resetRand();
    standin::scriptRand({0, 30});
    stealFromMonster(thief, kStealAttribute);
    // Two draws show that the gear's D of 50 asked for no spread, and the failure at 30 that its A
    // of 100 was not added.
    EXPECT_EQ(standin::randDraws(), 2u);
    EXPECT_EQ(logLines().back(), "Monster 1 failed to steal!");
}

TEST_F(Steal, AHeroSkillStealsThroughTheActionHooks) {
    MonsterTemplate* monster = monsterTemplate(kMonsterTemplate);
    for (const Row& r : {Row{kCommon, 5, 2}, Row{kCommon, 6, 1}}) {
        MonsterAction* row = standin::addMonsterAction(monster);
        row->switchOnFlag = 1;
        row->switchOnId = r.switchOn;
        row->skillId = r.value;
        row->rating = r.rating;
    }
    // The monster with the rows stands in slot 1 here, so a mix-up of slots would show in the list
    // and in the last target.
    standin::setMonsters({1, kMonsterTemplate});
    SkillRecord* skill = skillRecord(kStealSkill);
    // Two steal attributes on one skill make two attempts in a single action, in the order of
    // their ids.
    hold(skill->attributeSet, kStealAttribute);
    hold(skill->attributeSet, kSecondStealAttribute);
    setRates(kStealAttribute, {100});
    setRates(kSecondStealAttribute, {50});
    onFrame(2);  // the battle starts: rows filed, log layers made
    ASSERT_EQ(stealList(1), (Ids{1, 2}));

    aimSkill(hero(1), kTargetOneMonster, 1);
    onDoBattlerAction(hero(1), true);
    // Reset after the first hook, so the script covers the draws of the second hook alone.
    standin::resetRand();
    // First attribute: pick row 2, roll. Second: pick the remaining row, roll too high.
    standin::scriptRand({1, 99, 0, 50});
    w().trace.clear();
    onBattlerActionDone(hero(1), true);

    EXPECT_EQ(logLines(), (std::vector<std::string>{"Hero 1 stole Item 6 (1).", "Hero 1 failed to steal!"}));
    EXPECT_EQ(traced("sound"), (std::vector<std::string>{kItemSound, kFailureSound}));
    EXPECT_EQ(traced("items "), std::vector<std::string>{"items 6 1"});
    const Party* p = party();
    ASSERT_EQ(p->inventoryItemIds.size, 1);
    EXPECT_EQ(p->inventoryItemIds.entries[0], 6);
    EXPECT_EQ(p->inventoryCounts[0], 1);
    EXPECT_EQ(variableRef(kStealsVariable), 1);
    // Row 2 is gone after the first attempt and row 1 survives the failed second one. The count of
    // 1 below is that failure, after the success had set it to 0.
    EXPECT_EQ(stealList(1), Ids{1});
    EXPECT_EQ(mod().battle.steal.stealFailCount, 1);
    EXPECT_EQ(mod().carried.steal.lastStealTarget, 1);

    // A failed action steals nothing.
    w().trace.clear();
    // The second argument tells whether the action succeeded. With false there is no attempt, so
    // the log keeps its two lines.
    onBattlerActionDone(hero(1), false);
    EXPECT_EQ(traced("sound"), std::vector<std::string>{});
    EXPECT_EQ(logLines().size(), 2u);
}
