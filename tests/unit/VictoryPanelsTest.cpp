// Victory results panels: the build and the slide as a draw log, the
// level-up redraw with its gains, flash and sound, the gains from the class
// curves, the panels' places by party size, and the release of battle phase 3,
// also after an escaped battle.
#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "core/Exports.h"
#include "screens/ExpCurve.h"
#include "screens/HeroInfo.h"
#include "screens/VictoryPanels.h"
#include "tests/unit/GameFolder.h"

namespace {

using Lines = std::vector<std::string>;
const std::string kLevelUpSound = "sound Sound/LevelUp.wav 100 100 50";

class VictoryPanels : public GameFolderTest {
protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        writePicture("Picture/Black.png", 80, 240);
        writePicture("Picture/White.png", 80, 240, 0xffffff);
        writePicture("Picture/BG_Blood.png", 80, 240, 0x800000);
        writePicture("Picture/BG_Blue.png", 80, 240, 0x000080);
        writePicture("FaceSet/Actor1.png", 192, 96);
        Configuration& c = mod().config;
        c.victoryInfo = 1;
        c.victoryInfoAlpha = 180;
        c.victoryInfoSpeed = 400;
        c.victoryInfoFlashSpeed = 100;
        c.levelUpSound = "Sound/LevelUp.wav";
        standin::setParty({1, 2});
        initFinished();
        onFrame(kBattleScene);  // enters the battle
    }
    static BattleScene* scene() { return standin::world().battleScene; }
    static VictoryBattle& victory() { return mod().battle.victory; }
    static VictoryPanelImages& images() { return mod().session.victory; }
    // One battle frame; the text, draw and sound lines it traced.
    Lines frame() {
        w().trace.clear();
        onFrame(kBattleScene);
        return tracedAny({"text ", "screen", "sound"});
    }
    // The draws of one panel: background, face, text, and the flash while
    // its alpha is above 0.
    Lines panelDraws(int32_t slot, int32_t x, int32_t y, int32_t flashAlpha = 0) {
        const VictoryPanelImages& p = images();
        const std::string at = " " + std::to_string(x + 1) + " " + std::to_string(y);
        Lines lines = {
            "screen " + name(p.victoryBackgroundImages[slot]) + at + " 78x240 alpha 180 from 2 0 78x240",
            "screen " + name(p.victoryFaceImages[slot]) + " " + std::to_string(x + 2) + " " + std::to_string(y + 1) +
                " 48x48 alpha 255 from 0 0 48x48",
            "screen " + name(p.victoryTextImages[slot]) + " " + std::to_string(x + 2) + " " + std::to_string(y + 49) +
                " 320x240 alpha 255 from 0 0 320x240"};
        if (flashAlpha > 0)
            lines.push_back("screen " + name(p.victoryFlashImages[slot]) + at + " 78x240 alpha " +
                            std::to_string(flashAlpha) + " from 2 0 78x240");
        return lines;
    }
    static Lines join(std::vector<Lines> parts) {
        Lines all;
        for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    }
};

TEST_F(VictoryPanels, AWonBattleBuildsOnePanelPerMemberThatSlidesUpFromBelowTheScreen) {
    scene()->victory = 1;
    const Lines first = frame();
    const std::string t0 = name(images().victoryTextImages[0]), t1 = name(images().victoryTextImages[1]);
    auto rows = [](const std::string& text, const std::string& hero) {
        return Lines{"text " + text + " 0 0 0 \"" + hero + "\"", "text " + text + " 0 12 0 \"LvL1\"",
                     "text " + text + " 0 24 0 \"mHP120\"",      "text " + text + " 0 36 0 \"mAP20\"",
                     "text " + text + " 0 48 0 \"STR10\"",       "text " + text + " 0 60 0 \"DEF10\"",
                     "text " + text + " 0 72 0 \"MAG10\"",       "text " + text + " 0 84 0 \"SPD10\"",
                     "text " + text + " 0 96 0 \"EXP0\"",        "text " + text + " 0 108 0 \"Next60\""};
    };
    // Two members: x 80 and 160; slot 1 starts 100 pixels lower.
    EXPECT_EQ(first, join({rows(t0, "Hero 1"), rows(t1, "Hero 2"), panelDraws(0, 80, 400), panelDraws(1, 160, 500)}));
    EXPECT_EQ(victory().victoryProcessed, 1);
    EXPECT_EQ(images().victoryFlashImages[0]->alpha, 0);
    EXPECT_EQ(images().victoryFaceImages[0]->width, 192);  // the face set's size; only its (0,0) cell is drawn

    // A panel passes its resting place for one frame and rests at 32 from
    // the next; nothing is built or written again.
    EXPECT_EQ(frame(), join({panelDraws(0, 80, 0), panelDraws(1, 160, 100)}));
    EXPECT_EQ(frame(), join({panelDraws(0, 80, 32), panelDraws(1, 160, -300)}));
    EXPECT_EQ(frame(), join({panelDraws(0, 80, 32), panelDraws(1, 160, 32)}));
    EXPECT_EQ(frame(), join({panelDraws(0, 80, 32), panelDraws(1, 160, 32)}));
}

TEST_F(VictoryPanels, ALevelUpRedrawsWithTheGainsFlashesWhiteAndPlaysTheSoundOnce) {
    scene()->victory = 1;
    frame();
    Hero* alys = standin::heroRecord(1);
    alys->level = 2;
    alys->exp = 70;
    // The frame that sees the change only marks it.
    EXPECT_EQ(frame(), join({panelDraws(0, 80, 0), panelDraws(1, 160, 100)}));
    EXPECT_EQ(victory().victoryRedrawPending, 1);
    EXPECT_EQ(victory().victoryLevelUpSeen, 1);

    const std::string t0 = name(images().victoryTextImages[0]), t1 = name(images().victoryTextImages[1]);
    // Rows show the values of before with the class curves' gains behind
    // them; the EXP row shows the new EXP, "Next" follows the new level. The
    // flash starts at 255 and its first step takes it to 155.
    const Lines redraw = {
        "sound Sound/LevelUp.wav 100 100 50",
        "text " + t0 + " 0 0 0 \"Hero 1\"",   "text " + t0 + " 0 12 0 \"LvL1\"",   "text " + t0 + " 0 24 0 \"mHP120\"",
        "text " + t0 + " 0 36 0 \"mAP20\"",   "text " + t0 + " 0 48 0 \"STR10\"",  "text " + t0 + " 0 60 0 \"DEF10\"",
        "text " + t0 + " 0 72 0 \"MAG10\"",   "text " + t0 + " 0 84 0 \"SPD10\"",  "text " + t0 + " 0 96 0 \"EXP70\"",
        "text " + t0 + " 0 108 0 \"Next80\"", "text " + t0 + " 24 12 4 \"+1\"",   "text " + t0 + " 36 24 9 \"+20\"",
        "text " + t0 + " 30 36 7 \"+5\"",     "text " + t0 + " 30 48 14 \"+2\"",   "text " + t0 + " 30 60 1 \"+2\"",
        "text " + t0 + " 30 72 12 \"+2\"",    "text " + t0 + " 30 84 11 \"+2\"",
        "text " + t1 + " 0 0 0 \"Hero 2\"",   "text " + t1 + " 0 12 0 \"LvL1\"",   "text " + t1 + " 0 24 0 \"mHP120\"",
        "text " + t1 + " 0 36 0 \"mAP20\"",   "text " + t1 + " 0 48 0 \"STR10\"",  "text " + t1 + " 0 60 0 \"DEF10\"",
        "text " + t1 + " 0 72 0 \"MAG10\"",   "text " + t1 + " 0 84 0 \"SPD10\"",  "text " + t1 + " 0 96 0 \"EXP0\"",
        "text " + t1 + " 0 108 0 \"Next60\""};
    EXPECT_EQ(frame(), join({redraw, panelDraws(0, 80, 32, 155), panelDraws(1, 160, -300)}));
    EXPECT_EQ(victory().victoryRedrawPending, 0);
    EXPECT_EQ(victory().victoryLevelUpSeen, 0);
    EXPECT_EQ(victory().victoryStatGains[0].exp, 70);
    EXPECT_EQ(victory().victoryStatSnapshot[0].level, 2);

    EXPECT_EQ(frame(), join({panelDraws(0, 80, 32, 55), panelDraws(1, 160, 32)}));
    // The step that passes 0 is set onto 0 by the next one.
    EXPECT_EQ(frame(), join({panelDraws(0, 80, 32), panelDraws(1, 160, 32)}));
    EXPECT_EQ(images().victoryFlashImages[0]->alpha, -45);
    frame();
    EXPECT_EQ(images().victoryFlashImages[0]->alpha, 0);

    // EXP without a level: a redraw without sound and without flash.
    standin::heroRecord(2)->exp = 30;
    frame();
    const Lines quiet = frame();
    EXPECT_EQ(tracedAny({"sound"}).size(), 0u);
    EXPECT_EQ(images().victoryFlashImages[1]->alpha, 0);
    EXPECT_NE(std::find(quiet.begin(), quiet.end(), "text " + t1 + " 0 96 0 \"EXP30\""), quiet.end());
    EXPECT_EQ(std::count_if(quiet.begin(), quiet.end(), [&](const std::string& l) { return l.find(" \"+") != std::string::npos; }), 0);
}

TEST_F(VictoryPanels, GainsComeFromTheClassCurvesOnlyAndBaseStatsAddTheModifiers) {
    mod().config.victoryInfoBaseStats = 1;
    Hero* alys = standin::heroRecord(1);
    alys->attackMod = 7;
    alys->maxHpMod = 30;  // given back to its battle-start value (0) before the snapshot
    ClassRecord* klass = classRecord(1);
    klass->statCurveWords[0x63 * 3 + 1] = 10;  // defense does not grow from level 1 to 2
    klass->statCurveWords[0x63 * 3 + 2] = 10;
    scene()->victory = 1;
    frame();
    // Curve at the level plus the modifier: max HP 100 + 0, attack 10 + 7.
    EXPECT_EQ(victory().victoryStatSnapshot[0].stats[0], 100);
    EXPECT_EQ(victory().victoryStatSnapshot[0].stats[2], 17);
    alys->level = 2;
    alys->exp = 60;
    alys->attackMod = 50;  // a changed modifier is no gain
    victoryStatDeltas();
    const HeroStatSnapshot& gain = victory().victoryStatGains[0];
    EXPECT_EQ(gain.level, 1);
    EXPECT_EQ(gain.stats, (std::array<int32_t, 6>{20, 5, 2, 0, 2, 2}));
    EXPECT_EQ(gain.exp, 60);
    // A hero whose class has no record gains nothing and shows no curve.
    alys->classId = 9;
    victoryStatDeltas();
    EXPECT_EQ(victory().victoryStatGains[0].stats, (std::array<int32_t, 6>{}));
}

TEST_F(VictoryPanels, PanelsAreCentredByPartySizeAndTheColourBackgroundFollowsTheHeroId) {
    mod().config.victoryInfoBackgroundColor = 1;
    standin::addHero(13);
    const std::vector<std::pair<std::vector<int32_t>, std::array<int32_t, 4>>> parties = {
        {{1, 0, 0, 0}, {120, 0, 0, 0}},
        {{1, 2, 0, 0}, {80, 160, 0, 0}},
        {{1, 2, 13, 0}, {40, 120, 200, 0}},
        {{1, 2, 3, 4}, {0, 80, 160, 240}},
        {{0, 2, 0, 0}, {0, 200, 0, 0}},  // one member, in slot 1: n = 1 but the slot counts
    };
    for (const auto& [members, xs] : parties) {
        standin::setParty(members);
        w().trace.clear();
        buildVictoryInfoPanels();
        for (int32_t slot = 0; slot < 4; ++slot) {
            SCOPED_TRACE("slot " + std::to_string(slot));
            EXPECT_EQ(images().victoryBackgroundImages[slot] != nullptr, members[slot] != 0);
            if (members[slot] == 0) continue;
            EXPECT_EQ(victory().victoryPanelX[slot], xs[slot]);
            EXPECT_EQ(victory().victoryPanelY[slot], 800 + 100 * slot);
        }
    }
    // Hero 13 has no colour of its own: the black background.
    standin::setParty({1, 2, 13});
    w().trace.clear();
    buildVictoryInfoPanels();
    const Lines loads = tracedAny({"picture-load"});
    const std::string bg2 = name(images().victoryBackgroundImages[2]);
    EXPECT_NE(std::find(loads.begin(), loads.end(), "picture-load " + name(images().victoryBackgroundImages[0]) +
                                                        " Picture/BG_Blood.png"),
              loads.end());
    EXPECT_NE(std::find(loads.begin(), loads.end(), "picture-load " + bg2 + " Picture/Black.png"), loads.end());
}

TEST_F(VictoryPanels, LevelNinetyNineHasNoNextRowAndEXPPastTheCurveShowsANegativeNext) {
    Hero* alys = standin::heroRecord(1);
    alys->level = 99;
    Hero* bern = standin::heroRecord(2);
    bern->exp = 100;  // the curve's next level is at 60
    scene()->victory = 1;
    const Lines first = frame();
    const std::string t0 = name(images().victoryTextImages[0]), t1 = name(images().victoryTextImages[1]);
    EXPECT_EQ(std::count_if(first.begin(), first.end(),
                            [&](const std::string& l) { return l.rfind("text " + t0 + " 0 108 ", 0) == 0; }),
              0);
    EXPECT_NE(std::find(first.begin(), first.end(), "text " + t1 + " 0 108 0 \"Next-40\""), first.end());
}

// The EXP curve of any level and class values stays in the 32-bit range.
TEST_F(VictoryPanels, TheExpCurveOfAnyLevelAndClassSaturates) {
    struct Case {
        int32_t level, base, inflation, correction, next;
    };
    const std::vector<Case> cases = {
        {5, 10, 3, 1, 5 * 11 + 3 * 15},
        {INT32_MAX - 1, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
        {INT32_MAX - 1, 0, INT32_MIN, 0, INT32_MIN},
        {INT32_MAX - 1, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX},
        {46000, 0, 2, 0, 46000 * 46001},
    };
    Hero* hero = partyMember(0);
    ClassRecord* curve = classRecord(hero->classId != -1 ? hero->classId : heroTemplate(hero->battler.id)->defaultClassId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        hero->level = c.level;
        curve->expBase = c.base;
        curve->expInflation = c.inflation;
        curve->expCorrection = c.correction;
        EXPECT_EQ(expForNextLevel(0), c.next);
    }
}

TEST_F(VictoryPanels, WithoutVictoryInfoOnlyTheSnapshotIsTakenOnceAndNothingIsReleased) {
    mod().config.victoryInfo = 0;
    scene()->victory = 1;
    EXPECT_EQ(frame(), Lines{});
    EXPECT_EQ(victory().victoryProcessed, 1);
    EXPECT_EQ(victory().victoryStatSnapshot[1].stats[0], 120);
    standin::heroRecord(1)->level = 5;
    standin::heroRecord(1)->exp = 500;
    EXPECT_EQ(frame(), Lines{});
    EXPECT_EQ(victory().victoryStatSnapshot[0].level, 1);  // taken once
    EXPECT_EQ(images().victoryTextImages[0], nullptr);
    scene()->phase = kPhaseLeaving;
    frame();
    EXPECT_TRUE(imageUsable(mod().session.messageLog.boxImage));
}

TEST_F(VictoryPanels, TheWonBattleHidesTheHeroInfoOverlay) {
    showHeroInfo(1, 0);
    ASSERT_TRUE(mod().heroInfo.heroInfoShown);
    scene()->victory = 1;
    frame();
    EXPECT_FALSE(mod().heroInfo.heroInfoShown);
}

TEST_F(VictoryPanels, PhaseThreeGivesBackThePixelsOfMembersPanelsAndTheBattleScreensEvenAfterAnEscape) {
    // An escaped battle before any victory: no panel image exists.
    scene()->phase = kPhaseLeaving;
    frame();
    EXPECT_TRUE(w().faults.empty());
    EXPECT_FALSE(imageUsable(mod().session.messageLog.boxImage));
    EXPECT_FALSE(imageUsable(mod().session.scan.scanTextImage));
    onFrame(kMapScene);

    // A won battle: its first frame of phase 3 still draws, then the pixels
    // go; later frames skip the panels, also for a pending redraw.
    onFrame(kBattleScene);
    scene()->phase = kPhaseRunning;
    scene()->victory = 1;
    frame();
    scene()->phase = kPhaseLeaving;
    EXPECT_EQ(frame(), join({panelDraws(0, 80, 0), panelDraws(1, 160, 100)}));
    EXPECT_FALSE(imageUsable(images().victoryTextImages[0]));
    EXPECT_FALSE(imageUsable(images().victoryFlashImages[1]));
    EXPECT_NE(images().victoryTextImages[0], nullptr);
    standin::heroRecord(1)->exp = 40;
    victory().victoryRedrawPending = 1;
    EXPECT_EQ(frame(), Lines{});
    EXPECT_TRUE(w().faults.empty());

    // The next battle is escaped with a smaller party: the member's panel
    // images keep their objects, an empty slot's are not touched.
    onFrame(kMapScene);
    scene()->victory = 0;
    scene()->phase = kPhaseRunning;
    onFrame(kBattleScene);
    scene()->victory = 1;
    frame();
    onFrame(kMapScene);
    scene()->victory = 0;
    standin::setParty({1, 0});
    onFrame(kBattleScene);
    scene()->phase = kPhaseLeaving;
    EXPECT_EQ(frame(), Lines{});
    EXPECT_FALSE(imageUsable(images().victoryTextImages[0]));
    EXPECT_NE(images().victoryTextImages[0], nullptr);
    EXPECT_TRUE(imageUsable(images().victoryTextImages[1]));
    EXPECT_TRUE(w().faults.empty());
}

TEST_F(VictoryPanels, AMemberWhoJoinsAfterTheBuildHasNoPanelAndIsSkipped) {
    scene()->victory = 1;
    frame();
    standin::setParty({1, 2, 3});
    standin::heroRecord(3)->exp = 50;
    EXPECT_EQ(frame(), join({panelDraws(0, 80, 0), panelDraws(1, 160, 100)}));
    EXPECT_EQ(victory().victoryRedrawPending, 0);
    EXPECT_EQ(images().victoryTextImages[2], nullptr);
}

TEST_F(VictoryPanels, ASpeedOfZeroKeepsThePanelsBelowTheScreenAndAnEmptySoundNameIsStillPlayed) {
    Configuration& c = mod().config;
    c.victoryInfoSpeed = 0;
    c.victoryInfoFlashSpeed = 0;
    c.levelUpSound.clear();
    scene()->victory = 1;
    frame();
    standin::heroRecord(1)->level = 2;
    standin::heroRecord(1)->exp = 60;
    frame();
    const Lines redraw = frame();
    EXPECT_EQ(tracedAny({"sound"}), Lines{"sound  100 100 50"});
    EXPECT_EQ(victory().victoryPanelY, (std::array<int32_t, 4>{800, 900, 0, 0}));
    // A flash speed of 0 keeps a started flash at 255.
    frame();
    EXPECT_EQ(images().victoryFlashImages[0]->alpha, 255);
}

}  // namespace
