// Party and stagger gauges: the fill widths as a table of percentages, the
// EXP curve and progress, the menu bars by sub-screen and their rebuilds by
// refreshRate, the battle status rows, and the stagger gauges over the
// monsters with their fade-in.
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/BattleSetup.h"
#include "screens/ExpCurve.h"
#include "screens/Gauges.h"
#include "tests/unit/GameFolder.h"

namespace {

constexpr int32_t kStaggerCondition = 30, kStaggerRow = 121;

class Gauges : public GameFolderTest {
protected:
    // A sheet whose pixel in row y has colour index y + 1, so every copied
    // cell shows the row it came from.
    void writeGameFiles() override {
        std::filesystem::create_directories(folder() + "/Picture");
        // Index y + 1 keeps 0 free to mean an empty pixel. The sheet must stay at least 22 wide
        // and reach past row 44, the largest row a test expects; 48 rows still fit a byte.
        const int width = 32, height = 48;
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(y + 1);
        std::vector<uint32_t> palette(256, 0x204060);
        standin::writeIndexedPng(folder() + "/Picture/MonsterHudOther.png", width, height, pixels, palette);
        // The same 85x5 size at which the status shadows are expected on screen.
        std::vector<uint8_t> black(85 * 5, 1);
        standin::writeIndexedPng(folder() + "/Picture/Black.png", 85, 5, black, palette);
    }
    void SetUp() override {
        GameFolderTest::SetUp();
        // With a rate of 1 a changed value shows at the next draw. Tests about the rebuild
        // interval set a larger rate themselves.
        mod().config.refreshRate = 1;
        mod().config.staggerConditionId = kStaggerCondition;
        mod().config.staggerSwitch = kStaggerRow;
        standin::setParty({1, 2, 3});
        initFinished();
        // The curve most tests rely on: leaving level n takes 10n + 5n(n + 1)/2 EXP in total, so
        // 15 for level 1 and 20 + 15 = 35 for level 2.
        ClassRecord* c = classRecord(1);
        c->expBase = 10;
        c->expInflation = 5;
        c->expCorrection = 0;
    }
    void TearDown() override {
        exitModule();
        GameFolderTest::TearDown();
    }
    // The first row of a 22x2 fill: how many pixels are filled and from
    // which sheet row they came (0 when none).
    static std::pair<int32_t, int32_t> filled(const Image* fill) {
        int32_t count = 0, row = 0;
        // Indexes below width are the first row alone. The count does not tell whether the filled
        // pixels are contiguous, and the row reported is that of the last filled one.
        for (int32_t x = 0; x < fill->width; ++x) {
            if (fill->pixels[x] == 0) continue;
            ++count;
            row = fill->pixels[x] - 1;
        }
        return {count, row};
    }
    // Cuts each line before " alpha", so expected lines hold only the kind of draw, image, place
    // and size. Fading is checked on the images' alpha instead. The trace accumulates, so a test
    // clears it before the draws it wants to see.
    std::vector<std::string> draws() {
        std::vector<std::string> lines;
        for (const std::string& line : w().trace)
            if (line.rfind("screen", 0) == 0) lines.push_back(line.substr(0, line.find(" alpha")));
        return lines;
    }
    GaugeImages& images() { return mod().session.gauges; }
};

}  // namespace

TEST_F(Gauges, FillWidthsOfPercentages) {
    // The width is percent * 22 / 100 truncated, then held within 0 and 22: 4 gives 0.88 and so 0,
    // 5 gives 1.1 and so 1, 99 gives 21.78 and so 21.
    const std::vector<std::pair<int32_t, int32_t>> cases = {{50, 11}, {4, 0},     {5, 1},    {99, 21}, {100, 22},
                                                            {150, 22}, {-10, 0}, {0, 0},   {-1000000, 0}};
    for (auto [percent, width] : cases) EXPECT_EQ(gaugeFillWidth(percent), width) << percent;
}

TEST_F(Gauges, TheExpCurveAndTheProgressWithinALevel) {
    // The EXP functions take a party slot while heroRecord takes a hero id: slot 0 is hero 1 here.
    Hero* alys = standin::heroRecord(1);
    EXPECT_EQ(expForNextLevel(0), 15);
    EXPECT_EQ(expForCurrentLevel(0), 0);
    alys->level = 2;
    EXPECT_EQ(expForNextLevel(0), 35);
    EXPECT_EQ(expForCurrentLevel(0), 15);
    // Level 2 runs from 15 to 35 EXP, so 25 is 10 of 20, or 50 %.
    alys->exp = 25;
    EXPECT_EQ(expProgressPercent(0), 50.0);
    alys->exp = 34;
    EXPECT_EQ(expProgressPercent(0), 95.0);  // 1900 / 20, truncated
    // Level 99 has no next level, so its requirement is 0, while the EXP that led to it is still
    // the full sum, 980 + 24255 = 25235.
    alys->level = 99;
    EXPECT_EQ(expForNextLevel(0), 0);
    EXPECT_EQ(expForCurrentLevel(0), 98 * 10 + 5 * 98 * 99 / 2);
    EXPECT_EQ(expProgressPercent(0), 0.0);  // no EXP between the levels
    alys->level = 0;
    EXPECT_EQ(expForNextLevel(0), 0);
    // A class of its own before the default one.
    alys->level = 1;
    alys->classId = 2;
    // Class 1 would give 15 at level 1, so the 100 expected below shows that the hero's own class
    // was read.
    standin::add<ClassRecord>(w().classDatabase, 2)->expBase = 100;
    EXPECT_EQ(expForNextLevel(0), 100);
    EXPECT_EQ(expForNextLevel(3), 0);  // no member
}

TEST_F(Gauges, MenuBarsBySubScreen) {
    // At level 99 the EXP bar is left out, which is why the party screens list eight fills instead
    // of nine, ending with hero 3's HP and MP bars. Heroes are 58 pixels apart and the bars of one
    // hero 16.
    standin::heroRecord(3)->level = 99;
    struct Case {
        MenuSubScreen subScreen;
        std::vector<std::string> fills;  // "x y" of the fills drawn, in order
    };
    MenuScene* menu = w().menuScene;
    const std::vector<Case> cases = {
        {kMenuTopScreen, {"150 22", "150 38", "150 54", "150 80", "150 96", "150 112", "150 138", "150 154"}},
        {kMenuNarrowPartyScreen, {"200 22", "200 38", "200 54", "200 80", "200 96", "200 112", "200 138", "200 154"}},
        {kMenuSecondNarrowPartyScreen, {"200 22", "200 38", "200 54", "200 80", "200 96", "200 112", "200 138", "200 154"}},
        {kMenuSkillScreen, {"6 55", "161 55"}},
        {kMenuStatusScreen, {"180 22", "180 38"}},  // hero 3 at level 99: no EXP bar
        {static_cast<MenuSubScreen>(1), {}},
    };
    // These windows live on the test's stack, so the menu's pointers to them are cleared at the
    // end, before TearDown runs.
    MenuWindow skills{}, status{};
    skills.heroId = 2;
    status.heroId = 3;
    menu->skillWindow = &skills;
    menu->statusWindow = &status;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.subScreen));
        menu->subScreen = c.subScreen;
        w().trace.clear();
        drawMenuHudBars();
        // Each bar draws its shadow, its frame and its fill: the fills' places.
        const std::vector<std::string> lines = draws();
        std::vector<std::string> fills;
        // Fills are every third line from index 2. A line that does not parse is dropped, so the
        // line count is compared as well as the places.
        for (size_t i = 2; i < lines.size(); i += 3) {
            int id = 0, x = 0, y = 0;
            if (std::sscanf(lines[i].c_str(), "screen-scaled image#%d %d %d", &id, &x, &y) == 3)
                fills.push_back(std::to_string(x) + " " + std::to_string(y));
        }
        EXPECT_EQ(lines.size(), c.fills.size() * 3);
        EXPECT_EQ(fills, c.fills);
    }
    // A hero who is not in the party gets no bars; nor does the menu during a battle.
    menu->subScreen = kMenuSkillScreen;
    skills.heroId = 7;
    w().trace.clear();
    drawMenuHudBars();
    EXPECT_TRUE(draws().empty());
    menu->subScreen = kMenuTopScreen;
    mod().scenes.inBattle = true;
    drawMenuHudBars();
    EXPECT_TRUE(draws().empty());
    menu->skillWindow = nullptr;
    menu->statusWindow = nullptr;
}

TEST_F(Gauges, AMenuBarDrawsShadowFrameAndFillStretched) {
    w().menuScene->subScreen = kMenuTopScreen;
    standin::setParty({1});
    hero(1)->hp = 60;  // 50 %
    w().trace.clear();
    drawMenuHudBars();
    const GaugeImages& im = images();
    // The shadow is one pixel wider and taller than the bar. The fill is stretched to the full
    // 150x2 whatever its value, so the percentage shows only in the pixels of the 22-pixel image,
    // checked below: 50 % fills 11, and an empty EXP bar is still drawn.
    EXPECT_EQ(draws(), (std::vector<std::string>{
                           "screen-scaled " + name(im.hudBarShadowImages[0][0]) + " 150 22 151x3",
                           "screen-scaled " + name(im.hudHpFrameImages[0]) + " 150 22 150x2",
                           "screen-scaled " + name(im.hudHpFillImages[0]) + " 150 22 150x2",
                           "screen-scaled " + name(im.hudBarShadowImages[0][1]) + " 150 38 151x3",
                           "screen-scaled " + name(im.hudMpFrameImages[0]) + " 150 38 150x2",
                           "screen-scaled " + name(im.hudMpFillImages[0]) + " 150 38 150x2",
                           "screen-scaled " + name(im.hudBarShadowImages[0][2]) + " 150 54 151x3",
                           "screen-scaled " + name(im.hudExpFrameImages[0]) + " 150 54 150x2",
                           "screen-scaled " + name(im.hudExpFillImages[0]) + " 150 54 150x2"}));
    EXPECT_EQ(filled(im.hudHpFillImages[0]), std::make_pair(11, 2));
    EXPECT_EQ(filled(im.hudMpFillImages[0]), std::make_pair(22, 6));
    EXPECT_EQ(filled(im.hudExpFillImages[0]), std::make_pair(0, 0));
    EXPECT_EQ(filled(im.hudHpFrameImages[0]), std::make_pair(22, 4));
}

TEST_F(Gauges, FillsAreRebuiltOnlyEveryRefreshRateFrames) {
    mod().config.refreshRate = 4;
    w().menuScene->subScreen = kMenuTopScreen;
    standin::heroRecord(1)->exp = 9;  // 60 % of level 1's 15
    // Rebuilds fall on frames divisible by the rate: 8 builds the fill, 9 keeps the old 13 pixels
    // although the EXP has changed, and 12 takes up 15 of 15 EXP as 22 pixels.
    w().gameSystem->frameCounter = 8;
    drawHudExpBar(0, 150, 54, 150, 2);
    EXPECT_EQ(filled(images().hudExpFillImages[0]).first, 13);  // 60 * 22.0 / 100.0
    standin::heroRecord(1)->exp = 15;
    w().gameSystem->frameCounter = 9;
    drawHudExpBar(0, 150, 54, 150, 2);
    EXPECT_EQ(filled(images().hudExpFillImages[0]).first, 13);
    w().gameSystem->frameCounter = 12;
    drawHudExpBar(0, 150, 54, 150, 2);
    EXPECT_EQ(filled(images().hudExpFillImages[0]).first, 22);
    // A rate below 1 acts as 1.
    mod().config.refreshRate = 0;
    hero(1)->hp = 0;
    w().gameSystem->frameCounter = 13;
    drawHudHpBar(0, 150, 22, 150, 2);
    EXPECT_EQ(filled(images().hudHpFillImages[0]).first, 0);
}

TEST_F(Gauges, BattleStatusRowsAndTheirFirstBuild) {
    mod().config.refreshRate = 50;
    w().statusWindowState->layout = 1;
    // Frame 7 is no multiple of 50, yet the first draw after resetBattleState must fill the
    // gauges; otherwise they would stay without content until frame 50.
    w().gameSystem->frameCounter = 7;
    hero(2)->mp = 0;
    resetBattleState();
    w().trace.clear();
    drawBattleStatusGauges(10, true);
    const GaugeImages& im = images();
    std::vector<std::string> shadows;
    // Only the shadows are drawn unscaled, so this prefix picks one line per row. Layout 1 puts
    // them at x + 84, the rows 15 apart from 187.
    for (const std::string& line : draws())
        if (line.rfind("screen image#", 0) == 0) shadows.push_back(line);
    EXPECT_EQ(shadows, (std::vector<std::string>{"screen " + name(im.statusShadowImages[0]) + " 94 187 85x5",
                                                 "screen " + name(im.statusShadowImages[1]) + " 94 202 85x5",
                                                 "screen " + name(im.statusShadowImages[2]) + " 94 217 85x5"}));
    EXPECT_EQ(draws()[1], "screen-scaled " + name(im.statusMpBackImages[0]) + " 94 189 84x2");
    EXPECT_EQ(draws()[4], "screen-scaled " + name(im.statusHpFillImages[0]) + " 94 187 84x2");
    EXPECT_EQ(filled(im.statusHpFillImages[1]), std::make_pair(22, 2));
    EXPECT_EQ(filled(im.statusMpFillImages[1]), std::make_pair(0, 0));
    EXPECT_EQ(filled(im.statusMpBackImages[1]), std::make_pair(22, 8));
    EXPECT_EQ(mod().battle.gauges.statusGaugesBuilt, 1);
    // Not a multiple of 50: the gauges keep their content.
    hero(2)->mp = hero(2)->mp + 25;
    drawBattleStatusGauges(10, true);
    EXPECT_EQ(filled(im.statusMpFillImages[1]), std::make_pair(0, 0));
    // The default layout: 181 and 16 apart; hidden or invisible draws nothing.
    w().statusWindowState->layout = 0;
    w().trace.clear();
    drawBattleStatusGauges(0, true);
    // A row takes five draws, so index 5 is the second row's shadow, at 181 + 16 = 197.
    EXPECT_EQ(draws()[5], "screen " + name(im.statusShadowImages[1]) + " 84 197 85x5");
    w().trace.clear();
    // Neither of the next two calls may draw: the first passes false, the second has gaugesHidden
    // set. The one check after them covers both.
    drawBattleStatusGauges(0, false);
    w().statusWindowState->gaugesHidden = 1;
    drawBattleStatusGauges(0, true);
    EXPECT_TRUE(draws().empty());
}

TEST_F(Gauges, StaggerGaugesOverTheMonstersFadeIn) {
    MonsterTemplate* record = monsterTemplate(4);
    MonsterAction* row = standin::addMonsterAction(record);
    // This row, whose switch id equals config.staggerSwitch, is what gives template 4 a stagger
    // gauge. Template 1 in slot 3 has none and must stay undrawn.
    row->switchOnFlag = 1;
    row->switchOnId = kStaggerRow;
    mod().config.staggerBarXShift = 2;
    mod().config.staggerBarYShift = -6;
    standin::setMonsters({4, 4, 4, 1});
    std::vector<Image*> sprites;
    for (int32_t slot = 0; slot < 4; ++slot) {
        // The list keeps every sprite, so the one taken from slot 2 below is still destroyed at
        // the end. The cast from Battler back to Monster relies on battler lying at the start of
        // Monster.
        sprites.push_back(createSizedImage(40, 30));
        reinterpret_cast<Monster*>(monster(slot))->sprite = sprites.back();
    }
    reinterpret_cast<Monster*>(monster(2))->sprite = nullptr;  // skipped
    mod().scenes.inBattle = true;
    resetBattleState();
    mod().battle.stagger.staggerGauges[0] = 50;
    mod().battle.stagger.staggerGauges[1] = 120;
    // Condition ids count from 1, so id 30 is entry 29.
    monster(1)->conditions.entries[kStaggerCondition - 1] = 1;
    const GaugeImages& im = images();
    w().trace.clear();
    drawStaggerGauges();
    drawStaggerGauges();
    // Monster 0 at (60, 70), 40x30: (60 - 20 + 2, 70 - 15 - 6).
    EXPECT_EQ(draws(), (std::vector<std::string>{"screen " + name(im.staggerFrameImages[0]) + " 42 49 24x4",
                                                 "screen " + name(im.staggerFillImages[0]) + " 43 50 11x2",
                                                 "screen " + name(im.staggerFrameImages[1]) + " 92 49 24x4",
                                                 "screen " + name(im.staggerFillImages[1]) + " 93 50 22x2",
                                                 "screen " + name(im.staggerFrameImages[0]) + " 42 49 24x4",
                                                 "screen " + name(im.staggerFillImages[0]) + " 43 50 11x2",
                                                 "screen " + name(im.staggerFrameImages[1]) + " 92 49 24x4",
                                                 "screen " + name(im.staggerFillImages[1]) + " 93 50 22x2"}));
    // Alpha rises by one with each draw, so two draws leave 2.
    EXPECT_EQ(im.staggerFillImages[0]->alpha, 2);
    EXPECT_EQ(im.staggerFrameImages[1]->alpha, 2);
    EXPECT_EQ(im.staggerFrameImages[3]->alpha, 0);  // no stagger row
    EXPECT_EQ(filled(im.staggerFillImages[0]), std::make_pair(22, 44));
    EXPECT_EQ(filled(im.staggerFillImages[1]), std::make_pair(22, 42));
    // A negative gauge draws no fill; the dead and the hidden are not drawn.
    mod().battle.stagger.staggerGauges[0] = -5;
    monster(1)->visible = 0;
    w().trace.clear();
    drawStaggerGauges();
    EXPECT_EQ(draws(), std::vector<std::string>{"screen " + name(im.staggerFrameImages[0]) + " 42 49 24x4"});
    w().battleScene->phase = kPhasePaused;
    w().trace.clear();
    drawStaggerGauges();
    EXPECT_TRUE(draws().empty());
    // The monsters let go of the sprites before these are destroyed, so no monster holds a dead
    // image when the battle data is torn down.
    for (int32_t slot = 0; slot < 4; ++slot) reinterpret_cast<Monster*>(monster(slot))->sprite = nullptr;
    for (Image*& sprite : sprites) destroyImage(sprite);
}

TEST_F(Gauges, StatusGaugesFarBesideTheCanvasTouchNoPixel) {
    const Canvas before = w().canvas;
    // INT32_MAX - 40 plus the 84 offset no longer fits 32 bits. At -200 a shadow covers x -116 to
    // -32, just left of the canvas. The gauges are still built, only nothing reaches the canvas.
    for (int32_t x : {600000000, -600000000, INT32_MAX - 40, INT32_MIN, 400, -200}) drawBattleStatusGauges(x, true);
    EXPECT_EQ(std::memcmp(before.pixels, w().canvas.pixels, sizeof(before.pixels)), 0);
    EXPECT_EQ(mod().battle.gauges.statusGaugesBuilt, 1);
}

// Without the sheet's picture the scratch image keeps whatever it held last:
// no cell is copied out of it.
TEST_F(Gauges, ACellTheScratchImageDoesNotHoldIsNotCopied) {
    std::filesystem::remove(folder() + "/Picture/MonsterHudOther.png");
    initImage(images().statusHpFillImages[0], 22, 2);
    Image* scratch = mod().session.images.scratchImage;
    // An 8x8 scratch image is smaller than a 22-pixel cell, and its pixels are 5 rather than 0, so
    // filled would count any that were copied.
    initImage(scratch, 8, 8);
    std::memset(scratch->pixels, 5, 64);
    w().trace.clear();
    drawBattleStatusGauges(0, true);
    w().menuScene->subScreen = kMenuTopScreen;
    drawMenuHudBars();
    EXPECT_TRUE(w().faults.empty());
    EXPECT_EQ(filled(images().statusHpFillImages[0]).first, 0);
    // The status rows share one load of the sheet, while each menu bar asks for it again: three
    // heroes with three bars make nine.
    EXPECT_EQ(traced("picture-missing").size(), 10u);  // one status load, nine bars
}
