// Launch: the arcs of a monster and of a hero frame by frame (rise, hover,
// fall, landing with its damage), the bounces, the dead in the air, and homes
// at the lowest y.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/Launch.h"
#include "core/FrameLoop.h"
#include "tests/unit/Fixture.h"

namespace {

constexpr int32_t kLaunch = 31;

// Where the battler is after one frame and the arc's step.
struct Point {
    int32_t y;
    int32_t step;
};

class Launch : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        Configuration& c = mod().config;
        c.launchConditionId = kLaunch;
        c.launchTime = 3;
        c.launchCoefficient = 4000.0f;  // k = 4
        c.launchFlashInterval = 5;
        standin::setParty({1, 2});
        standin::setMonsters({4});  // 400 HP
        monsterImage = createSizedImage(32, 40);
        monster(0)->x = monster(0)->homeX = 60;
        monster(0)->y = monster(0)->homeY = 70;
        reinterpret_cast<Monster*>(monster(0))->sprite = monsterImage;
        hero(1)->x = hero(1)->homeX = 250;
        hero(1)->y = hero(1)->homeY = 100;
    }
    void TearDown() override {
        destroyImage(monsterImage);
        ModuleTest::TearDown();
    }
    int16_t& launch(Battler* b) { return b->conditions.entries[kLaunch - 1]; }
    // Frames from frame counter `from` on, each one call of the update.
    template <class Update>
    std::vector<Point> fly(Battler* b, const LaunchArc& arc, int32_t from, int32_t frames, Update update) {
        std::vector<Point> points;
        for (int32_t f = from; f < from + frames; ++f) {
            w().gameSystem->frameCounter = f;
            update();
            points.push_back({b->y, arc.step});
        }
        return points;
    }
    Image* monsterImage = nullptr;
};

bool operator==(const Point& a, const Point& b) { return a.y == b.y && a.step == b.step; }
void PrintTo(const Point& p, std::ostream* os) { *os << "(y " << p.y << ", t " << p.step << ")"; }

}  // namespace

TEST_F(Launch, AMonsterRisesHoversFallsAndLands) {
    launch(monster(0)) = 1;
    standin::resetRand();
    standin::scriptRand({122});  // hover 2 frames, next step frame -2
    const LaunchArc& arc = mod().carried.launch.monsters[0];
    w().trace.clear();
    // apex = 70 - 40 = 30; y = 30 + t * t * 4.
    const std::vector<Point> points = fly(monster(0), arc, 1, 12, [] { updateMonsterLaunch(0); });
    const std::vector<Point> expected = {
        {70, -3},  // the start: counter 2
        {46, -2}, {34, -1}, {30, 0},
        {30, 0}, {30, 0},  // the hover: frames 5 and 6 are not past 4 + 2
        {34, 1}, {46, 2}, {66, 3}, {94, 4},
        {70, 4},  // landed: home y, the condition gone
        {70, 4}};
    EXPECT_EQ(points, expected);
    EXPECT_EQ(launch(monster(0)), 0);
    EXPECT_EQ(monster(0)->hp, 300);  // a quarter of 400
    EXPECT_EQ(launchLandingDamage(0), 100);
    std::vector<std::string> sounds;
    for (const std::string& line : w().trace)
        if (line.rfind("sound", 0) == 0) sounds.push_back(line);
    EXPECT_EQ(sounds, (std::vector<std::string>{"sound-stop", "sound Sound/Jump2.wav 100 90 50", "sound-stop",
                                                "sound Sound/Hit_09.wav 100 80 50"}));
}

TEST_F(Launch, AHitWhileFallingThrowsUpAgainAndAtTheTopLengthensTheHover) {
    launch(monster(0)) = 1;
    standin::resetRand();
    standin::scriptRand({0, 3});
    const LaunchArc& arc = mod().carried.launch.monsters[0];
    fly(monster(0), arc, 1, 6, [] { updateMonsterLaunch(0); });  // rise to the top, hover 0
    EXPECT_EQ(arc.step, 2);
    stepMonsterLaunchTimer(0);  // falling: up again, a new hover of 3
    EXPECT_EQ(arc.step, -2);
    EXPECT_EQ(arc.phase, 3);
    const std::vector<Point> points = fly(monster(0), arc, 7, 4, [] { updateMonsterLaunch(0); });
    EXPECT_EQ(points, (std::vector<Point>{{34, -1}, {30, 0}, {30, 0}, {30, 0}}));
    EXPECT_EQ(arc.nextStepFrame, 11);
    stepMonsterLaunchTimer(0);  // at the top: the hover grows
    EXPECT_EQ(arc.nextStepFrame, 14);
    EXPECT_EQ(monster(0)->y, 30);
}

TEST_F(Launch, TheTopStaysOnScreenAndADeadMonsterLosesTheConditionOnceFaded) {
    monster(0)->y = monster(0)->homeY = 40;
    destroyImage(monsterImage);
    monsterImage = createSizedImage(32, 64);
    reinterpret_cast<Monster*>(monster(0))->sprite = monsterImage;
    launch(monster(0)) = 1;
    standin::resetRand();
    standin::scriptRand({0});
    const LaunchArc& arc = mod().carried.launch.monsters[0];
    const std::vector<Point> points = fly(monster(0), arc, 1, 4, [] { updateMonsterLaunch(0); });
    // 40 - 64 = -24, and -24 + 16 <= 0: the top is -16.
    EXPECT_EQ(points.back(), (Point{-16, 0}));
    monster(0)->conditions.entries[0] = 1;
    reinterpret_cast<Monster*>(monster(0))->deathFade = 3;
    fly(monster(0), arc, 5, 1, [] { updateMonsterLaunch(0); });
    EXPECT_EQ(launch(monster(0)), 2);  // still fading: flies on
    reinterpret_cast<Monster*>(monster(0))->deathFade = 0;
    fly(monster(0), arc, 6, 1, [] { updateMonsterLaunch(0); });
    EXPECT_EQ(launch(monster(0)), 0);
    EXPECT_EQ(monster(0)->y, -12);  // where its last advance left it
}

// Homes at the lowest y (an ejected monster's saturated position, a hero's
// home from data): the tops are taken in 64 bits, positions saturate.
TEST_F(Launch, HomesAtTheLowestYFlyWithoutOverflow) {
    monster(0)->y = INT32_MIN;
    launch(monster(0)) = 1;
    standin::resetRand();
    standin::scriptRand({0, 0});  // no hover
    // The top, INT32_MIN - 40, is held at -(40 / 4): y = -10 + t * t * 4.
    EXPECT_EQ(fly(monster(0), mod().carried.launch.monsters[0], 1, 6, [] { updateMonsterLaunch(0); }),
              (std::vector<Point>{{INT32_MIN, -3}, {6, -2}, {-6, -1}, {-10, 0}, {-6, 1}, {INT32_MIN, 1}}));
    EXPECT_EQ(launch(monster(0)), 0);

    hero(1)->y = hero(1)->homeY = INT32_MIN + 10;
    launch(hero(1)) = 1;
    // The top lies 64 above home, past the end: y = INT32_MIN + 10 - 64 + t * t * 4, saturated.
    EXPECT_EQ(fly(hero(1), mod().carried.launch.heroes[0], 1, 10, [] { updateHeroLaunch(0); }),
              (std::vector<Point>{{INT32_MIN + 10, -3}, {INT32_MIN, -2}, {INT32_MIN, -1}, {INT32_MIN, 0},
                                  {INT32_MIN, 1}, {INT32_MIN, 2}, {INT32_MIN, 3}, {INT32_MIN, 4},
                                  {INT32_MIN + 10, 5}, {INT32_MIN + 10, -3}}));
    EXPECT_EQ(launch(hero(1)), 0);
    EXPECT_EQ(hero(1)->hp, 108);
}

TEST_F(Launch, AHeroFollowsTheStepBeforeTheAdvanceAndLandsOnTheComputedHeight) {
    launch(hero(1)) = 1;
    hero(1)->pose = kPoseBackToStand;
    standin::heroRecord(1)->launchReset = 5;
    standin::resetRand();
    standin::scriptRand({1});  // hover 1
    const LaunchArc& arc = mod().carried.launch.heroes[0];
    // The top is 64 above home: yc = 36 + t * t * 4 with t before the advance.
    const std::vector<Point> points = fly(hero(1), arc, 1, 11, [] { updateHeroLaunch(0); });
    const std::vector<Point> expected = {
        {100, -3},  // the start
        {72, -2}, {52, -1}, {40, 0},
        {36, 0},  // the hover: frame 5 is not past 4 + 1
        {36, 1}, {40, 2}, {52, 3}, {72, 4}, {100, 5},
        {100, -3}};  // 136 > 100: landed
    EXPECT_EQ(points, expected);
    EXPECT_EQ(standin::heroRecord(1)->launchReset, 0);
    EXPECT_EQ(launch(hero(1)), 0);
    EXPECT_EQ(hero(1)->hp, 108);  // a tenth of 120
    EXPECT_EQ(hero(1)->pose, 0);
}

TEST_F(Launch, AHeroThatDiesInTheAirFallsWithoutTheConditionAndTakesNoDamage) {
    launch(hero(1)) = 1;
    standin::resetRand();
    standin::scriptRand({50});
    const LaunchArc& arc = mod().carried.launch.heroes[0];
    fly(hero(1), arc, 1, 3, [] { updateHeroLaunch(0); });
    EXPECT_EQ(hero(1)->y, 52);
    hero(1)->hp = 0;
    hero(1)->conditions.entries[0] = 1;
    // Dead, it never hovers.
    const std::vector<Point> points = fly(hero(1), arc, 4, 7, [] { updateHeroLaunch(0); });
    EXPECT_EQ(points, (std::vector<Point>{{40, 0}, {36, 1}, {40, 2}, {52, 3}, {72, 4}, {100, 5}, {100, -3}}));
    EXPECT_EQ(hero(1)->pose, 7);
    EXPECT_EQ(hero(1)->hp, 0);

    // Without the condition the dead hero keeps falling until home height.
    hero(1)->y = 40;
    mod().carried.launch.heroes[0].step = 1;
    fly(hero(1), arc, 20, 1, [] { updateHeroLaunch(0); });
    EXPECT_EQ(arc.step, 2);
    EXPECT_EQ(hero(1)->y, 40);  // yc of step 1
    EXPECT_EQ(arc.nextStepFrame, -1);
}

TEST_F(Launch, ACoefficientBelowOneNeverLandsAndTheConditionIdZeroIsOff) {
    mod().config.launchCoefficient = 0.0f;
    launch(monster(0)) = 1;
    const LaunchArc& arc = mod().carried.launch.monsters[0];
    fly(monster(0), arc, 1, 30, [] { updateMonsterLaunch(0); });
    EXPECT_EQ(monster(0)->y, 30);
    EXPECT_EQ(launch(monster(0)), 2);

    mod().config.launchConditionId = 0;
    launch(hero(1)) = 1;
    standin::resetRand();
    updateHeroLaunch(0);
    EXPECT_EQ(standin::randDraws(), 0u);
    EXPECT_EQ(launch(hero(1)), 1);
}

TEST_F(Launch, ADeadMonsterStillFadingThatLandsTakesTheLandingDamageAgain) {
    launch(monster(0)) = 2;
    mod().carried.launch.monsters[0].step = 1;
    monster(0)->y = 120;  // below home
    monster(0)->hp = 0;
    monster(0)->conditions.entries[0] = 1;
    reinterpret_cast<Monster*>(monster(0))->deathFade = 10;
    w().trace.clear();
    updateMonsterLaunch(0);
    EXPECT_EQ(monster(0)->y, 70);
    EXPECT_EQ(launch(monster(0)), 0);
    EXPECT_EQ(std::count(w().trace.begin(), w().trace.end(), "popup-number monster 0 100 0"), 1);
    EXPECT_EQ(monster(0)->hp, 0);
}

TEST_F(Launch, TheBattleFrameFlies) {
    mod().config.launchConditionId = kLaunch;
    runFrame(kBattleScene);  // the battle starts
    launch(monster(0)) = 1;
    launch(hero(1)) = 1;
    runFrame(kBattleScene);
    EXPECT_EQ(launch(monster(0)), 2);
    EXPECT_EQ(launch(hero(1)), 2);
    runFrame(kBattleScene);
    EXPECT_EQ(monster(0)->y, 46);
    EXPECT_EQ(hero(1)->y, 72);
    // Hit while falling: the monster loop and the hero loop bounce them.
    mod().carried.launch.monsters[0].step = 2;
    mod().carried.launch.heroes[0].step = 2;
    monster(0)->hp -= 10;
    hero(1)->hp -= 10;
    runFrame(kBattleScene);
    EXPECT_EQ(mod().carried.launch.monsters[0].step, -3);
    EXPECT_EQ(mod().carried.launch.heroes[0].step, -3);
}
