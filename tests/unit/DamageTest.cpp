// The module's own damage: HP, the number shown, deaths in and out of battle,
// the kill of a monster and the victory check.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "battle/Damage.h"
#include "tests/unit/Fixture.h"

namespace {

// Fixture for the damage tests. It fixes the popup colour, so the expected trace lines can end in
// a known number.
class Damage : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // This value is the trailing 6 in each expected popup-number line, for heroes and monsters
        // alike.
        mod().config.hpDamageColor = 6;
    }
};

// Each row gives the state before one hit and the state after it. Death sets condition 1 in and
// out of battle, but pose 7 and the emptied gauge come with a death in battle alone. In the last
// row 100 - INT_MIN would exceed the int32_t range, so HP has to stop at INT_MAX.
TEST_F(Damage, HeroTableInAndOutOfBattle) {
    struct HeroCase {
        const char* name;
        bool inBattle;
        int32_t hp, damage;
        int32_t hpAfter;
        bool dead;
        int32_t poseAfter, atbAfter;
    };
    // The hero starts with pose 3 and a half-full gauge.
    const std::vector<HeroCase> cases = {
        {"survives in battle", true, 30, 10, 20, false, 3, 150000},
        {"dies in battle", true, 10, 10, 0, true, 7, 0},
        {"dies outside battle", false, 10, 10, 0, true, 3, 150000},
        {"overkill clamps at 0", true, 10, 500, 0, true, 7, 0},
        {"already at 0 dies again", false, 0, 5, 0, true, 3, 150000},
        {"negative damage heals", true, 10, -15, 25, false, 3, 150000},
        {"no overflow", false, 100, INT_MIN, INT_MAX, false, 3, 150000},
    };
    for (const HeroCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the fixture for each row, so no death counter or trace line carries over from
        // the row before. TearDown comes first because the framework has already run SetUp once;
        // the framework's own TearDown pairs with the last SetUp here.
        TearDown();
        SetUp();
        mod().scenes.inBattle = c.inBattle;
        Hero* hero = actor(2);
        hero->battler.hp = c.hp;
        hero->battler.pose = static_cast<BattlerPose>(3);
        hero->battler.atb = 150000;
        // An unrelated condition with a nonzero counter, to show that a hero's death leaves it
        // alone, unlike a monster's death.
        conditionCounter(&hero->battler, 5) = 2;

        damageHero(2, c.damage);

        EXPECT_EQ(hero->battler.hp, c.hpAfter);
        EXPECT_EQ(conditionCounter(&hero->battler, 1), c.dead ? 1 : 0);
        EXPECT_EQ(conditionCounter(&hero->battler, 5), 2);  // other conditions stay
        EXPECT_EQ(hero->battler.pose, c.poseAfter);
        EXPECT_EQ(hero->battler.atb, c.atbAfter);
        // The popup shows the damage as passed in, not the HP really lost: the overkill row loses
        // 10 HP but shows 500. Healing shows a negative number.
        EXPECT_EQ(traced("popup-number hero 2 " + std::to_string(c.damage) + " 6").size(), 1u);
    }
}

TEST_F(Damage, HeroDeathGrowsAShortConditionArray) {
    Hero* hero = actor(1);
    // With no entries at all there is no place for condition 1, so the death has to enlarge the
    // array before it can set the counter.
    standin::setArraySize<int16_t>(hero->battler.conditions, 0);
    hero->battler.hp = 1;
    damageHero(1, 1);
    // ASSERT rather than EXPECT, because the next line reads the first entry and needs it to
    // exist.
    ASSERT_EQ(hero->battler.conditions.size, 1);
    EXPECT_EQ(conditionCounter(&hero->battler, 1), 1);
}

TEST_F(Damage, MonsterTable) {
    struct MonsterCase {
        const char* name;
        int32_t hp, damage;
        bool killed;
        int32_t hpAfter;
    };
    // Death is decided by the HP left after the hit, not by the amount: 20 - 20 and 0 - 0 both
    // kill, while 5 - (-5) gives 10 and spares the monster.
    const std::vector<MonsterCase> cases = {
        {"survives", 50, 20, false, 30},
        {"killed at exactly 0", 20, 20, true, 0},
        {"damage 0 at 0 HP kills", 0, 0, true, 0},
        {"overkill", 5, 900, true, 0},
        {"negative damage heals", 5, -5, false, 10},
    };
    for (const MonsterCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Slots count from 0, so the target is the second monster. The first one stays untouched.
        standin::setMonsters({1, 3});
        Monster* monster = monsterInSlot(1);
        monster->battler.hp = c.hp;

        damageMonster(1, c.damage);

        EXPECT_EQ(monster->battler.hp, c.hpAfter);
        EXPECT_EQ(conditionCounter(&monster->battler, 1), c.killed ? 1 : 0);
        EXPECT_EQ(monster->deathFade, c.killed ? 60 : 0);
        EXPECT_EQ(traced("sound Sound/enemy_die.wav 100 100 50").size(), c.killed ? 1u : 0u);
        EXPECT_EQ(traced("popup-number monster 1 " + std::to_string(c.damage) + " 6").size(), 1u);
    }
}

TEST_F(Damage, KillCuresEveryOtherConditionAndPlaysTheDeathSoundAfterStopping) {
    standin::setMonsters({2});
    Monster* monster = monsterInSlot(0);
    // Ten entries to start with, the last of them set below. The kill must leave an array of
    // conditionCount() entries, with all but the first at 0.
    standin::setArraySize<int16_t>(monster->battler.conditions, 10);
    conditionCounter(&monster->battler, 3) = 4;
    conditionCounter(&monster->battler, 10) = 1;

    for (int round = 0; round < 2; ++round) {  // an already dead monster dies again
        SCOPED_TRACE(round);
        w().trace.clear();
        // A fade already under way, so the 60 expected below shows that the kill restarts it in
        // both rounds.
        monster->deathFade = 12;
        killMonster(0);
        EXPECT_EQ(monster->battler.conditions.size, conditionCount());
        for (int32_t id = 2; id <= conditionCount(); ++id) EXPECT_EQ(conditionCounter(&monster->battler, id), 0);
        EXPECT_EQ(conditionCounter(&monster->battler, 1), 1);
        EXPECT_EQ(monster->battler.hp, 0);
        EXPECT_EQ(monster->deathFade, 60);
        // Comparing the whole trace checks the order as well. If the stop came second, it could
        // cut off the death sound. It also shows that a direct kill draws no popup.
        EXPECT_EQ(w().trace, (std::vector<std::string>{"sound-stop", "sound Sound/enemy_die.wav 100 100 50"}));
    }
}

TEST_F(Damage, NoHeroOrNoMonsterDoesNothing) {
    // A copy to compare with at the end, since the fixture's own setup may already have written to
    // the trace.
    const std::vector<std::string> before = w().trace;
    mod().scenes.inBattle = true;
    damageHero(0, 10);
    damageHero(13, 10);
    damageHero(-1, 10);
    // One monster means slot 0 is the last valid index, so slot 1 below is just past the end.
    standin::setMonsters({1});
    damageMonster(1, 10);
    damageMonster(-1, 10);
    killMonster(8);
    EXPECT_EQ(w().trace, before);
    EXPECT_EQ(monsterInSlot(0)->battler.hp, 100);
}

TEST_F(Damage, VictoryCheckClearsTheLastActionOnlyWhenNoMonsterIsAlive) {
    struct Slot {
        int32_t hp;
        int16_t death;
        uint8_t visible;
    };
    struct VictoryCase {
        const char* name;
        std::vector<Slot> slots;
        bool cleared;
    };
    // A monster counts as down when its HP is 0 or condition 1 is set; either is enough.
    // Visibility plays no part, and an empty troop counts as defeated.
    const std::vector<VictoryCase> cases = {
        {"no monsters", {}, true},
        {"all down", {{0, 1, 1}, {0, 1, 1}}, true},
        {"HP 0 without death and HP with death are both down", {{0, 0, 1}, {40, 1, 1}}, true},
        {"one alive", {{0, 1, 1}, {40, 0, 1}}, false},
        {"a hidden monster with HP is alive", {{0, 1, 1}, {40, 0, 0}}, false},
    };
    Hero* lastHero = actor(1);
    for (const VictoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> templates(c.slots.size(), 1);
        standin::setMonsters(templates);
        for (size_t i = 0; i < c.slots.size(); ++i) {
            Monster* monster = monsterInSlot(static_cast<int32_t>(i));
            monster->battler.hp = c.slots[i].hp;
            monster->battler.visible = c.slots[i].visible;
            conditionCounter(&monster->battler, 1) = c.slots[i].death;
        }
        // Set again for each row, because a row that clears the last action would otherwise leave
        // null and -1 for the next one.
        mod().battle.afterAction.lastBattler = &lastHero->battler;
        mod().battle.afterAction.lastActionKind = 1;

        checkMonstersDefeated();

        EXPECT_EQ(mod().battle.afterAction.lastBattler, c.cleared ? nullptr : &lastHero->battler);
        EXPECT_EQ(mod().battle.afterAction.lastActionKind, c.cleared ? -1 : 1);
    }
}

// Reaches the victory check through damageMonster alone. Slot 0 is already down, so the fate of
// slot 1 decides.
TEST_F(Damage, KillingTheLastMonsterEndsTheLastAction) {
    standin::setMonsters({1, 1});
    monsterInSlot(0)->battler.hp = 0;
    conditionCounter(&monsterInSlot(0)->battler, 1) = 1;
    mod().battle.afterAction.lastBattler = &actor(3)->battler;
    mod().battle.afterAction.lastActionKind = 0;

    // 100 HP less 30 leaves 70, so a monster is still alive and the last action must remain.
    damageMonster(1, 30);
    EXPECT_EQ(mod().battle.afterAction.lastActionKind, 0);
    damageMonster(1, 1000);
    EXPECT_EQ(mod().battle.afterAction.lastBattler, nullptr);
    EXPECT_EQ(mod().battle.afterAction.lastActionKind, -1);
}

}  // namespace
