// The leap attack frame by frame: the rise, the dive onto the target (the
// 303 of a slope stored as a float), the hop, the wait and the return home,
// with the hold; the flat arc of no horizontal distance; a leap without its
// target or its hero; targets and homes at the ends of the 32-bit range.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "battle/BattleSetup.h"
#include "battle/Leap.h"
#include "tests/unit/Fixture.h"

namespace {

constexpr int32_t kLeapCondition = 33, kLeapSkill = 15;

// Where and in which pose the hero is drawn in one frame.
struct Drawn {
    int32_t x, y, pose;
};
bool operator==(const Drawn& a, const Drawn& b) { return a.x == b.x && a.y == b.y && a.pose == b.pose; }
void PrintTo(const Drawn& d, std::ostream* os) { *os << "(" << d.x << ", " << d.y << ", pose " << d.pose << ")"; }

class Leap : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        standin::setText(conditionRecord(kLeapCondition)->name, "Jump !31!");
        hold(skillRecord(kLeapSkill)->conditionSet, kLeapCondition);
        standin::setParty({1, 2});
        standin::setMonsters({2});
        Hero* alys = standin::heroRecord(1);
        for (int pose = 0; pose < 32; ++pose) {
            Image* image = createSizedImage(48, 48);
            alys->poseImages[0][pose] = image;
            poseOfImage[standin::imageId(image)] = pose;
            images.push_back(image);
        }
        monsterImage = createSizedImage(32, 64);
        images.push_back(monsterImage);
        auto* goblin = reinterpret_cast<Monster*>(monster(0));
        goblin->sprite = monsterImage;
        goblin->battler.x = 100;
        goblin->battler.y = 120;
        place(250, 120);
        w().battleScene->actingHeroId = 1;
    }
    void TearDown() override {
        for (Image*& image : images) destroyImage(image);
        ModuleTest::TearDown();
    }
    void place(int32_t x, int32_t y) {
        hero(1)->x = hero(1)->homeX = x;
        hero(1)->y = hero(1)->homeY = y;
    }
    void start() {
        setAction(hero(1), skillAction(kLeapSkill).withBasic(kBasicAttack).onMonster(0));
        onDoBattlerAction(hero(1), true);
    }
    // The hero drawn by the module in the trace since it was cleared.
    std::vector<Drawn> drawn() {
        std::vector<Drawn> frames;
        for (const std::string& line : w().trace) {
            int id = 0, x = 0, y = 0;
            if (std::sscanf(line.c_str(), "screen image#%d %d %d 48x48", &id, &x, &y) != 3) continue;
            if (auto found = poseOfImage.find(id); found != poseOfImage.end())
                frames.push_back({x + 24, y + 24, found->second});
        }
        return frames;
    }
    // One hero-loop leap step per frame; what it drew, one entry a frame.
    std::vector<Drawn> frames(int32_t count) {
        std::vector<Drawn> all;
        for (int32_t i = 0; i < count; ++i) {
            ++w().gameSystem->frameCounter;
            w().trace.clear();
            stepLeapAttack(*standin::heroRecord(1));
            const std::vector<Drawn> one = drawn();
            all.push_back(one.empty() ? Drawn{-1, -1, -1} : one.back());
        }
        return all;
    }
    const LeapState& leap() { return mod().battle.leap; }
    std::map<int, int> poseOfImage;
    std::vector<Image*> images;
    Image* monsterImage = nullptr;
};

}  // namespace

TEST_F(Leap, RiseDiveHopWaitAndReturnFrameByFrame) {
    w().trace.clear();
    start();
    EXPECT_EQ(drawn(), (std::vector<Drawn>{Drawn{250, 120, 0}}));
    EXPECT_EQ(hero(1)->y, 368);
    EXPECT_EQ(leap().leapActive, 1);
    EXPECT_EQ(leap().leapTargetIndex, 0);

    // Rise: 8 a frame in pose 10 until below home y - 240.
    std::vector<Drawn> rise = frames(31);
    EXPECT_EQ(rise.front(), (Drawn{250, 112, 10}));
    EXPECT_EQ(rise[29], (Drawn{250, -120, 10}));
    EXPECT_EQ(rise[30], (Drawn{250, -128, 10}));
    EXPECT_EQ(w().battleScene->hold, 1);
    // The dive: destination 76, aim 136, slope 16 / -24 as a float; the start
    // is 100 + (-136) / slope = 303.99999, so 303.
    EXPECT_EQ(leap().leapPhase, 2);
    EXPECT_EQ(leap().x, 303);
    EXPECT_EQ(leap().y, -16);
    EXPECT_FLOAT_EQ(leap().slope, -0.6666667f);
    EXPECT_EQ(leap().destinationX, 76.0f);

    const std::vector<Drawn> dive = frames(20);
    EXPECT_EQ(dive.front(), (Drawn{291, -7, 7}));  // 12 a frame: the slope truncates to 0
    EXPECT_EQ(dive[1], (Drawn{279, 0, 7}));  // 120 - 119.33
    EXPECT_EQ(dive[18], (Drawn{75, 136, 7}));
    EXPECT_EQ(dive[19], (Drawn{75, 136, 7}));  // the frame that turns to the hop
    EXPECT_EQ(leap().leapPhase, 3);
    // The hop over the monster to 100 + 16 + 24, its top 64 above.
    EXPECT_EQ(leap().destinationX, 140.0f);
    EXPECT_FLOAT_EQ(leap().vertexX, 110.5f);
    EXPECT_FLOAT_EQ(leap().vertexY, 72.0f);

    const std::vector<Drawn> hop = frames(22);
    EXPECT_EQ(hop.front(), (Drawn{78, 125, 7}));
    EXPECT_EQ(hop[11], (Drawn{111, 72, 7}));  // by the vertex at 110.5
    EXPECT_EQ(hop[21], (Drawn{141, 119, 7}));
    EXPECT_EQ(leap().leapPhase, 4);
    const int32_t hopEnd = w().gameSystem->frameCounter;
    EXPECT_EQ(leap().leapPhaseEndFrame, hopEnd);

    // 20 frames of waiting where the hop ended, then home in pose 0 at 8 a frame.
    const std::vector<Drawn> wait = frames(20);
    for (const Drawn& d : wait) EXPECT_EQ(d, (Drawn{141, 119, 7}));
    const std::vector<Drawn> back = frames(14);
    EXPECT_EQ(back.front(), (Drawn{149, 119, 0}));
    EXPECT_EQ(back[12], (Drawn{245, 119, 0}));
    EXPECT_EQ(back[13].x, 253);
    EXPECT_EQ(hero(1)->x, 250);
    EXPECT_EQ(hero(1)->y, 120);
    EXPECT_EQ(leap().leapActive, 0);
    EXPECT_EQ(leap().leapPhase, 0);
    EXPECT_EQ(leap().leapPhaseEndFrame, -1);
    EXPECT_EQ(w().battleScene->hold, 0);
    EXPECT_EQ(frames(1).front(), (Drawn{-1, -1, -1}));
}

TEST_F(Leap, AReturnWithNoHorizontalDistanceIsFlatAndEndsOnX) {
    place(141, 100);  // home straight above where the hop ends
    start();
    frames(31 + 20 + 22);
    ASSERT_EQ(leap().leapPhase, 4);
    EXPECT_EQ(leap().factor, 0.0f);
    EXPECT_EQ(leap().vertexY, 100.0f);  // flat at home height
    const std::vector<Drawn> back = frames(21);
    EXPECT_EQ(back[19], (Drawn{141, 119, 7}));
    EXPECT_EQ(back[20], (Drawn{141, 100, 0}));
    EXPECT_EQ(hero(1)->x, 141);
    EXPECT_EQ(hero(1)->y, 100);
    EXPECT_EQ(leap().leapActive, 0);
}

TEST_F(Leap, ALeapWithoutItsTargetOrItsHeroEndsAtOnce) {
    // No monster in the target slot: no leap starts.
    setAction(hero(1), skillAction(kLeapSkill).withBasic(kBasicAttack).onMonster(4));
    onDoBattlerAction(hero(1), true);
    EXPECT_EQ(leap().leapActive, 0);
    EXPECT_EQ(hero(1)->y, 120);

    start();
    frames(5);
    mod().battle.leap.leapTargetIndex = 6;  // the target is gone
    const std::vector<Drawn> gone = frames(1);
    EXPECT_EQ(gone.front(), (Drawn{-1, -1, -1}));
    EXPECT_EQ(hero(1)->y, 120);
    EXPECT_EQ(leap().leapActive, 0);
    EXPECT_EQ(w().battleScene->hold, 0);

    start();
    frames(40);
    hero(1)->hp = 0;
    EXPECT_EQ(frames(1).front(), (Drawn{-1, -1, -1}));
    EXPECT_EQ(hero(1)->x, 250);
    EXPECT_EQ(hero(1)->y, 120);
    EXPECT_EQ(leap().leapActive, 0);
    EXPECT_EQ(w().battleScene->hold, 0);
}

// Targets and homes at the ends of the 32-bit range (a monster that eject or
// a launch arc left there, a home from data): positions are worked out in 64
// bits and saturate, and each phase still ends.
TEST_F(Leap, TargetsAndHomesAtTheEndsOfTheRangeSaturate) {
    struct Case {
        const char* name;
        int32_t targetX, targetY, facing, homeY;
        int32_t framesToReturn;  // rise, dive and hop
        Drawn hopEnd;            // where the return starts
    };
    const std::vector<Case> cases = {
        {"a target at the lowest x and y", INT32_MIN, INT32_MIN, 0, 120, 33, {INT32_MIN, -64, 7}},
        {"a target at the highest x and the lowest y, facing 1", INT32_MAX, INT32_MIN, 1, 120, 33,
         {INT32_MAX, INT32_MIN, 7}},
        {"a home near the lowest y: the rise stops at the end", 100, 120, 0, INT32_MIN + 100, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        monster(0)->x = c.targetX;
        monster(0)->y = c.targetY;
        hero(1)->facing = c.facing;
        place(250, c.homeY);
        start();
        int32_t count = 0;
        while (leap().leapPhase != 4 && count < 400) {
            frames(1);
            ++count;
        }
        ASSERT_EQ(leap().leapPhase, 4);
        if (c.framesToReturn > 0) {
            EXPECT_EQ(count, c.framesToReturn);
            EXPECT_EQ((Drawn{leap().x, leap().y, 7}), c.hopEnd);
        }
        // The wait, then home at 8 a frame.
        const int32_t from = leap().x;
        frames(20);
        EXPECT_EQ(leap().x, from);
        frames(2);
        EXPECT_EQ(int64_t{leap().x} - from, from < 250 ? 16 : -16);
        resetBattleState();
    }
}

TEST_F(Leap, OnlyTheActingHerosStepAdvancesItAndABattleStartClearsIt) {
    start();
    w().battleScene->actingHeroId = 2;
    frames(3);
    EXPECT_EQ(leap().y, 120);
    w().battleScene->actingHeroId = 1;
    frames(1);
    EXPECT_EQ(leap().y, 112);
    resetBattleState();
    EXPECT_EQ(leap().leapActive, 0);
}
