// Scene tracking of the frame loop: entering, staying in and leaving the
// battle, the menu and the map, the shop's frames, and the map's step count.
#include <string>
#include <vector>

#include "Fixture.h"
#include "core/FrameLoop.h"

namespace {

// One call of the frame loop and what it must leave behind: the scene flags
// as "BMP" (battle, menu, map; "-" for clear) and what ran, as far as its
// effects show: the battle's entering step makes the message log's layers
// anew, a battle frame in phase 3 with victory panels releases their pixels,
// a map frame makes the step count follow the party's steps.
struct FrameCall {
    int32_t scene;
    std::string flags;
    std::string ran;
};

struct SceneSequence {
    std::string name;
    std::vector<FrameCall> calls;
};

std::string flagsText(const SceneFlags& flags) {
    return std::string(flags.inBattle ? "B" : "-") + (flags.inMenu ? "M" : "-") + (flags.inMap ? "P" : "-");
}

const std::string none, enter = "enter ", battle = "battle ", map = "map ";

const std::vector<SceneSequence> kSequences = {
    {"map frames start on the second call", {{0, "--P", none}, {0, "--P", map}, {0, "--P", map}}},
    {"map then battle: the entering call clears the map and does no battle frame",
     {{0, "--P", none}, {0, "--P", map}, {2, "B--", enter}, {2, "B--", battle}, {0, "--P", none}, {0, "--P", map}}},
    {"menu then map: the map's entering call only enters",
     {{1, "-M-", none}, {1, "-M-", none}, {0, "--P", none}, {0, "--P", map}}},
    {"map then menu: entering the menu ends the map", {{0, "--P", none}, {1, "-M-", none}, {1, "-M-", none}}},
    {"menu then battle and back", {{1, "-M-", none}, {2, "B--", enter}, {1, "-M-", none}, {2, "B--", enter}}},
    {"battle then shop in one step",
     {{2, "B--", enter}, {2, "B--", battle}, {3, "---", none}, {3, "---", none}, {2, "B--", enter}}},
    {"map then shop and back: the map is entered anew",
     {{0, "--P", none}, {0, "--P", map}, {3, "---", none}, {0, "--P", none}, {0, "--P", map}}},
    {"unknown scenes only leave",
     {{2, "B--", enter}, {5, "---", none}, {0, "--P", none}, {-1, "---", none}, {4, "---", none}, {0, "--P", none}}},
    {"an unknown scene first changes nothing", {{7, "---", none}, {3, "---", none}, {1, "-M-", none}}},
};

}  // namespace

class FrameLoop : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        onInitFinished();
    }
    // One call in the scene after the party took a step; what it ran.
    std::string frameRan(int32_t scene) {
        ++w().party->stepCount;
        Image*& box = mod().session.messageLog.boxImage;
        if (box != nullptr && box->pixels == nullptr) initImage(box, 320, 240);
        const int boxBefore = standin::imageId(box);
        onFrame(scene);
        std::string ran;
        if (standin::imageId(box) != boxBefore) ran += enter;
        if (box != nullptr && box->pixels == nullptr) ran += battle;
        if (mod().session.steps.lastStepCount == w().party->stepCount) ran += map;
        // Each call starts with the step count caught up.
        mod().session.steps.lastStepCount = w().party->stepCount;
        return ran;
    }
};

TEST_F(FrameLoop, SceneSequences) {
    w().battleScene->phase = kPhaseLeaving;
    mod().config.victoryInfo = 1;
    for (const SceneSequence& sequence : kSequences) {
        SCOPED_TRACE(sequence.name);
        mod().scenes = SceneFlags{};
        for (size_t i = 0; i < sequence.calls.size(); ++i) {
            const FrameCall& call = sequence.calls[i];
            SCOPED_TRACE("call " + std::to_string(i) + " scene " + std::to_string(call.scene));
            EXPECT_EQ(frameRan(call.scene), call.ran);
            EXPECT_EQ(flagsText(mod().scenes), call.flags);
        }
    }
}

TEST_F(FrameLoop, FlagsSurviveOtherCallbacks) {
    onFrame(kBattleScene);
    onInitTitleScreen();
    onFrame(kBattleScene);
    EXPECT_TRUE(mod().scenes.inBattle);
    onFrame(kMapScene);
    EXPECT_FALSE(mod().scenes.inBattle);
}

TEST_F(FrameLoop, OnlyPhaseOneForgetsTheLastBattler) {
    const struct {
        BattlePhase phase;
        bool cleared;
    } cases[] = {{kPhaseRunning, false},
                 {kPhasePaused, true},
                 {static_cast<BattlePhase>(2), false},
                 {kPhaseLeaving, false},
                 {static_cast<BattlePhase>(-1), false}};
    onFrame(kBattleScene);  // entering
    for (const auto& c : cases) {
        SCOPED_TRACE("phase " + std::to_string(c.phase));
        w().battleScene->phase = c.phase;
        mod().battle.afterAction.lastBattler = &actor(2)->battler;
        mod().battle.afterAction.lastActionKind = 1;
        onFrame(kBattleScene);
        EXPECT_EQ(mod().battle.afterAction.lastBattler == nullptr, c.cleared);
        EXPECT_EQ(mod().battle.afterAction.lastActionKind, c.cleared ? -1 : 1);
    }
}

TEST_F(FrameLoop, PhaseThreeReleasesTheLogsPixelsOnlyWithVictoryPanels) {
    const struct {
        BattlePhase phase;
        uint8_t victoryInfo;
        bool released;
    } cases[] = {{kPhaseLeaving, 1, true}, {kPhaseLeaving, 0, false}, {kPhaseRunning, 1, false}, {kPhasePaused, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("phase " + std::to_string(c.phase) + " victoryInfo " + std::to_string(c.victoryInfo));
        mod().scenes = SceneFlags{};
        mod().config.victoryInfo = c.victoryInfo;
        w().battleScene->phase = c.phase;
        onFrame(kBattleScene);  // entering makes the layers
        const MessageLogImages& log = mod().session.messageLog;
        ASSERT_NE(log.textImage, nullptr);
        ASSERT_NE(log.textImage->pixels, nullptr);
        onFrame(kBattleScene);
        onFrame(kBattleScene);  // every frame of the phase; a released layer stays released
        EXPECT_EQ(log.boxImage->pixels == nullptr, c.released);
        EXPECT_EQ(log.textImage->pixels == nullptr, c.released);
        EXPECT_NE(log.textImage, nullptr);  // the images themselves stay until exit
        onFrame(kMapScene);
    }
}

TEST_F(FrameLoop, PhaseThreeSkipsLayersNeverMade) {
    mod().config.victoryInfo = 1;
    w().battleScene->phase = kPhaseLeaving;
    onFrame(kBattleScene);
    destroyImage(mod().session.messageLog.boxImage);
    onFrame(kBattleScene);
    EXPECT_EQ(mod().session.messageLog.boxImage, nullptr);
    EXPECT_EQ(mod().session.messageLog.textImage->pixels, nullptr);
    EXPECT_TRUE(w().faults.empty());
}

TEST_F(FrameLoop, StepVariableTakesEachGrownCount) {
    mod().config.stepVariable = 30;
    w().party->stepCount = 10;
    mod().session.steps.lastStepCount = 10;
    onFrame(kMapScene);
    onFrame(kMapScene);
    EXPECT_EQ(variableRef(30), 0);  // no step yet
    w().party->stepCount = 13;
    onFrame(kMapScene);
    EXPECT_EQ(variableRef(30), 13);
    w().party->stepCount = 4;  // a saved game with fewer steps: no step effect
    onFrame(kMapScene);
    EXPECT_EQ(variableRef(30), 13);
    w().party->stepCount = 5;
    onFrame(kMapScene);
    EXPECT_EQ(variableRef(30), 5);
}

// No step variable, or one the variables cannot grow to (4 * (2^30 + 1)
// bytes wrap to 4 in 32 bits): the step is counted and no variable written.
TEST_F(FrameLoop, StepsWithoutAStepVariableWriteNoVariable) {
    for (const int32_t stepVariable : {0, 1073741825}) {
        SCOPED_TRACE(stepVariable);
        TearDown();
        SetUp();
        mod().config.stepVariable = stepVariable;
        w().party->stepCount = 1;
        mod().session.steps.lastStepCount = 0;
        const int32_t variables = w().gameSystem->variables.size;
        onFrame(kMapScene);
        onFrame(kMapScene);
        EXPECT_EQ(mod().session.steps.lastStepCount, 1);
        EXPECT_EQ(w().gameSystem->variables.size, variables);
        EXPECT_EQ(variableValue(1), 0);
    }
}

TEST_F(FrameLoop, StepCountFollowsOnlyInMapFrames) {
    w().party->stepCount = 10;
    mod().session.steps.lastStepCount = 10;
    onFrame(kMapScene);  // entering
    w().party->stepCount = 12;
    onFrame(kMenuScene);
    onFrame(kMenuScene);
    onFrame(kShopScene);
    EXPECT_EQ(mod().session.steps.lastStepCount, 10);
    onFrame(kMapScene);  // entering again
    EXPECT_EQ(mod().session.steps.lastStepCount, 10);
    onFrame(kMapScene);
    EXPECT_EQ(mod().session.steps.lastStepCount, 12);
}

TEST_F(FrameLoop, FewerStepsAfterALoadBecomeTheNewBase) {
    w().party->stepCount = 500;
    mod().session.steps.lastStepCount = 500;
    onFrame(kMapScene);
    w().party->stepCount = 40;  // a saved game with fewer steps
    onFrame(kMapScene);
    EXPECT_EQ(mod().session.steps.lastStepCount, 40);
    w().party->stepCount = 41;
    onFrame(kMapScene);
    EXPECT_EQ(mod().session.steps.lastStepCount, 41);
}
