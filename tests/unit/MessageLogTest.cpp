// The battle message log: its layers, the page of lines, and the window's
// per-frame draw, hold and fade.
#include <climits>
#include <string>
#include <vector>

#include "core/FrameLoop.h"
#include "screens/MessageLog.h"
#include "tests/unit/Fixture.h"

namespace {

// The tests change these settings before they call createBattleMessageImages, since the box takes
// its alpha from the configuration when it is made. The layers must exist before a line is added,
// because a line without them is dropped.
class MessageLog : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        Configuration& c = mod().config;
        c.battleMessageDisplay = 1;
        c.battleMessageAlpha = 150;
        // A new line sets framesSinceLine to this value and fading begins at delay plus fade, so
        // the delay cancels out: with 40 and 3 the counter reaches 43 on the third frame.
        c.battleMessageDelay = 40;
        c.battleMessageFade = 3;
        c.battleMessageSpeed = 100;
        c.battleMessageX = 10;
        c.battleMessageY = 20;
    }
    // The window's state is spread over three owners. The log is carried from battle to battle,
    // the layers are made anew at each battle start, and displayStarted in the battle state is
    // cleared there.
    BattleMessageLog& log() { return mod().carried.messageLog; }
    MessageLogImages& layers() { return mod().session.messageLog; }
    std::string name(const Image* image) { return "image#" + std::to_string(standin::imageId(image)); }
    // The trace lines that start with the prefix, in order.
    // A log that has faded out completely, so that the next line starts a page.
    void fadeOut() {
        // The limit of 100 frames turns a window that never fades into a failure instead of an
        // endless loop. The assertion leaves only this helper, so the calling test runs on after
        // it fails.
        for (int frame = 0; frame < 100 && log().shown; ++frame) updateBattleMessageWindow();
        ASSERT_EQ(log().shown, 0);
    }
};

// One window frame as seen from outside: both alphas after the frame and
// what was drawn (the alpha it was drawn with, -1 when not drawn).
struct WindowFrame {
    // -1 and 0 differ in the drawn fields: a layer is still drawn with alpha 0 in the frame that
    // brings it to 0, and not drawn after that.
    int32_t boxAlpha, textAlpha;
    int32_t boxDrawn, textDrawn;
    bool operator==(const WindowFrame&) const = default;
};

// Lets a failed comparison print the frames readably instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const WindowFrame& f) {
    return out << "{box " << f.boxAlpha << " text " << f.textAlpha << " drawn " << f.boxDrawn << "/" << f.textDrawn
               << "}";
}

TEST_F(MessageLog, FrameTableOfTheAlphas) {
    struct FadeCase {
        const char* name;
        int32_t alpha, delay, fade, speed;
        std::vector<WindowFrame> frames;  // then hidden, nothing drawn
    };
    // Fade 3: two frames at full alpha, the text fades from the third; the
    // box follows once the text is down to the box's alpha.
    const std::vector<WindowFrame> fade3 = {
        {150, 255, 150, 255}, {150, 255, 150, 255}, {150, 155, 150, 155},
        {150, 55, 150, 55},   {50, 0, 50, 0},       {0, 0, 0, -1},
    };
    // The box compares itself with the text's alpha from before the frame's step. With fade 3 the
    // text goes from 155 to 55 in the fourth frame while the box stays at 150, because 155 is
    // still above it; the box drops to 50 one frame later.
    const std::vector<FadeCase> cases = {
        {"fade 3", 150, 40, 3, 100, fade3},
        {"the delay does not change the timing", 150, 0, 3, 100, fade3},
        {"a large delay neither", 150, 100000, 3, 100, fade3},
        {"fade 1 fades on the first frame", 150, 40, 1, 100,
         {{150, 155, 150, 155}, {150, 55, 150, 55}, {50, 0, 50, 0}, {0, 0, 0, -1}}},
        {"fade 0 as fade 1", 150, 40, 0, 100,
         {{150, 155, 150, 155}, {150, 55, 150, 55}, {50, 0, 50, 0}, {0, 0, 0, -1}}},
        {"alpha 0: no box, the text still fades", 0, 40, 2, 200, {{0, 255, -1, 255}, {0, 55, -1, 55}, {0, 0, -1, 0}}},
        {"a large step stops at 0", 150, 40, 1, 1000, {{150, 0, 150, 0}, {0, 0, 0, -1}}},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each case first tears that down and then
        // loads afresh. The framework's own TearDown pairs with the last SetUp.
        TearDown();
        SetUp();
        // Fetched again after SetUp, as a reference from before the reload could point into the
        // old state.
        Configuration& config = mod().config;
        config.battleMessageAlpha = c.alpha;
        config.battleMessageDelay = c.delay;
        config.battleMessageFade = c.fade;
        config.battleMessageSpeed = c.speed;
        createBattleMessageImages();
        battleMessageAddLine("The thief grabs a Potion!");
        const std::string box = name(layers().boxImage), text = name(layers().textImage);

        std::vector<WindowFrame> seen;
        // Two frames more than the table, to show that the window stays hidden once it has faded.
        for (size_t frame = 0; frame < c.frames.size() + 2; ++frame) {
            w().trace.clear();
            updateBattleMessageWindow();
            WindowFrame f{layers().boxImage->alpha, layers().textImage->alpha, -1, -1};
            for (const std::string& line : traced("screen ")) {
                // Skips the 7 characters of " alpha "; stoi then reads up to the first non-digit.
                const int32_t alpha = std::stoi(line.substr(line.find(" alpha ") + 7));
                // rfind from position 0 tests for a prefix. The space after the name keeps image#1
                // from matching image#12. The box is 16 rows high after one line.
                if (line.rfind("screen " + box + " 10 20 320x16 ", 0) == 0) f.boxDrawn = alpha;
                // The text layer sits 2 pixels right of the configured x and is drawn at its full
                // height.
                if (line.rfind("screen " + text + " 12 20 320x240 ", 0) == 0) f.textDrawn = alpha;
            }
            // A draw at another place or size, or a second draw of one layer, matches no field and
            // makes the counts differ.
            EXPECT_EQ(traced("screen ").size(), (f.boxDrawn >= 0 ? 1u : 0u) + (f.textDrawn >= 0 ? 1u : 0u));
            seen.push_back(f);
        }
        std::vector<WindowFrame> expected = c.frames;
        expected.push_back({0, 0, -1, -1});
        expected.push_back({0, 0, -1, -1});
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(log().shown, 0);
        EXPECT_EQ(mod().battle.messageLog.displayStarted, 0);
    }
}

TEST_F(MessageLog, SpeedZeroNeverFades) {
    mod().config.battleMessageSpeed = 0;
    createBattleMessageImages();
    battleMessageAddLine("Stays");
    // Well past the hold of 3 frames, but each fading step subtracts 0. Two layers over 60 frames
    // give the 120 draws below.
    for (int frame = 0; frame < 60; ++frame) updateBattleMessageWindow();
    EXPECT_EQ(layers().boxImage->alpha, 150);
    EXPECT_EQ(layers().textImage->alpha, 255);
    EXPECT_EQ(log().shown, 1);
    EXPECT_EQ(traced("screen ").size(), 120u);
}

// The configured position is added to in 64 bits; a layer that falls wholly
// off the 320x240 screen is not drawn (and still fades).
TEST_F(MessageLog, PositionsOffTheScreenDrawNothing) {
    struct PositionCase {
        const char* name;
        int32_t x, y;
        // The first window frame's draws (position and size); the first line
        // after load makes the box 16 rows high.
        std::vector<std::string> drawn;
    };
    // The text starts at x + 2, so 318 puts it at 320, just off the screen, while two columns of
    // the box remain. At -322 the text covers -320 up to 0 and is gone as well. At y -16 the 16
    // box rows end at 0, but the text still reaches row 224.
    const std::vector<PositionCase> cases = {
        {"on the screen", 10, 20, {" 10 20 320x16", " 12 20 320x240"}},
        {"x at the largest integer", INT32_MAX, 0, {}},
        {"the text two pixels past the right edge", 318, 0, {" 318 0 320x16"}},
        {"both left of the screen", -322, 0, {}},
        {"the box's 16 rows above the screen, the text's lower rows on it", 0, -16, {" 2 -16 320x240"}},
        {"y at the smallest integer", 0, INT32_MIN, {}},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        mod().config.battleMessageX = c.x;
        mod().config.battleMessageY = c.y;
        createBattleMessageImages();
        battleMessageAddLine("Somewhere");
        w().trace.clear();
        updateBattleMessageWindow();
        std::vector<std::string> drawn;
        for (const std::string& line : traced("screen ")) {
            // Finds the space behind the image name, so the piece up to " alpha" holds position
            // and size without the id.
            const size_t at = line.find(' ', std::string("screen ").size());
            drawn.push_back(line.substr(at, line.find(" alpha") - at));
        }
        EXPECT_EQ(drawn, c.drawn);
        // More than the six frames a full fade takes with these settings.
        for (int frame = 0; frame < 10; ++frame) updateBattleMessageWindow();
        EXPECT_EQ(log().shown, 0);
    }
}

TEST_F(MessageLog, FifteenLinesFitOnAPageAndTheSixteenthStartsANewOne) {
    createBattleMessageImages();
    // The first line after load is placed 2 rows lower than the first line of a later page, so it
    // is written and faded out before the rows are counted.
    battleMessageAddLine("warm-up");
    fadeOut();
    w().trace.clear();
    for (int i = 1; i <= 16; ++i) battleMessageAddLine("line " + std::to_string(i));

    std::vector<std::string> expected;
    const std::string text = name(layers().textImage);
    for (int i = 1; i <= 15; ++i)
        expected.push_back("text " + text + " 0 " + std::to_string(16 * (i - 1)) + " 0 \"line " + std::to_string(i) +
                           "\"");
    expected.push_back("text " + text + " 0 0 0 \"line 16\"");
    EXPECT_EQ(traced("text "), expected);
    // A page's first line ends at 14 and each further one adds 16. After fifteen lines the bottom
    // is 14 + 14 * 16 = 238, and the sixteenth starts over at row 0.
    EXPECT_EQ(log().lineBottom, 14);
    EXPECT_EQ(log().pageLines, std::vector<std::string>{"line 16"});
    // The warm-up line counts too: this total is not reset by a new page.
    EXPECT_EQ(log().linesWritten, 17);
}

TEST_F(MessageLog, TheFirstLineAfterLoadGoesBelowTheUnsetOffset) {
    createBattleMessageImages();
    battleMessageAddLine("first");
    // A line goes 2 rows below the last bottom, which is still 0 here because no page has been
    // started.
    EXPECT_EQ(traced("text "), std::vector<std::string>{"text " + name(layers().textImage) + " 0 2 0 \"first\""});
    EXPECT_EQ(log().lineBottom, 16);
    // 16 + 14 * 16 = 240 fills the layer exactly, so the next line restarts the page.
    for (int i = 0; i < 14; ++i) battleMessageAddLine("more");
    EXPECT_EQ(log().lineBottom, 240);
    battleMessageAddLine("restart");
    EXPECT_EQ(log().lineBottom, 14);
}

TEST_F(MessageLog, ALineDuringTheFadeGoesBelowAndRestoresFullAlphaOneAfterItStartsAPage) {
    createBattleMessageImages();
    battleMessageAddLine("warm-up");
    fadeOut();
    battleMessageAddLine("one");
    // Two frames at full alpha and two steps of 100 leave the text at 55, in the middle of its
    // fade.
    for (int frame = 0; frame < 4; ++frame) updateBattleMessageWindow();
    ASSERT_LT(layers().textImage->alpha, 255);
    ASSERT_GT(layers().textImage->alpha, 0);

    w().trace.clear();
    battleMessageAddLine("two");
    // The page is still shown, so the line goes to 14 + 2 = 16.
    EXPECT_EQ(traced("text "), std::vector<std::string>{"text " + name(layers().textImage) + " 0 16 0 \"two\""});
    EXPECT_EQ(layers().boxImage->alpha, 150);
    EXPECT_EQ(layers().textImage->alpha, 255);
    // The counter is back at its start value, so the new line gets the full hold again.
    EXPECT_EQ(log().framesSinceLine, 40);
    EXPECT_EQ(mod().battle.messageLog.displayStarted, 0);
    EXPECT_EQ(log().pageLines, (std::vector<std::string>{"one", "two"}));

    fadeOut();
    w().trace.clear();
    battleMessageAddLine("three");
    EXPECT_EQ(traced("text "), std::vector<std::string>{"text " + name(layers().textImage) + " 0 0 0 \"three\""});
    EXPECT_EQ(log().pageLines, std::vector<std::string>{"three"});
}

TEST_F(MessageLog, TheStealTargetBeingBusyHoldsTheWindowBack) {
    standin::setMonsters({1, 1, 1});
    mod().carried.steal.lastStealTarget = 2;
    createBattleMessageImages();
    battleMessageAddLine("Stolen!");
    monsterInSlot(2)->battler.busy = 1;
    for (int frame = 0; frame < 10; ++frame) updateBattleMessageWindow();
    // While the monster is busy the window neither draws nor counts, so the hold is not used up
    // behind the animation.
    EXPECT_EQ(traced("screen ").size(), 0u);
    EXPECT_EQ(log().framesSinceLine, 40);
    EXPECT_EQ(mod().battle.messageLog.displayStarted, 0);

    // Once started, the window no longer waits for that monster.
    monsterInSlot(2)->battler.busy = 0;
    updateBattleMessageWindow();
    monsterInSlot(2)->battler.busy = 1;
    updateBattleMessageWindow();
    // 40 plus the two frames since the monster was first free. The second counts although the
    // monster is busy again.
    EXPECT_EQ(log().framesSinceLine, 42);
    EXPECT_EQ(traced("screen ").size(), 4u);
}

TEST_F(MessageLog, AStealTargetWithoutAMonsterDoesNotHoldTheWindow) {
    // Only slots 0 and 1 hold monsters, so none of these targets names one; the window must start
    // at once.
    for (int32_t target : {5, -1, 8}) {
        SCOPED_TRACE(target);
        TearDown();
        SetUp();
        standin::setMonsters({1, 1});
        mod().carried.steal.lastStealTarget = target;
        createBattleMessageImages();
        battleMessageAddLine("Hello");
        updateBattleMessageWindow();
        EXPECT_EQ(mod().battle.messageLog.displayStarted, 1);
        EXPECT_EQ(traced("screen ").size(), 2u);
    }
}

TEST_F(MessageLog, DisplayOffWritesTheLinesButDrawsNothing) {
    mod().config.battleMessageDisplay = 0;
    createBattleMessageImages();
    battleMessageAddLine("quiet");
    for (int frame = 0; frame < 20; ++frame) updateBattleMessageWindow();
    EXPECT_EQ(traced("text ").size(), 1u);
    EXPECT_EQ(traced("screen ").size(), 0u);
    EXPECT_EQ(log().shown, 1);
    EXPECT_EQ(mod().battle.messageLog.displayStarted, 1);
    // The window starts but its counter stands still, so it never reaches the fade and the log
    // stays shown.
    EXPECT_EQ(log().framesSinceLine, 40);
    EXPECT_EQ(layers().textImage->alpha, 255);
}

TEST_F(MessageLog, LinesWithoutLayersChangeNothing) {
    // Without layers the line is dropped entirely and does not even count as written.
    battleMessageAddLine("before any battle");
    EXPECT_EQ(log().shown, 0);
    EXPECT_EQ(log().lineBottom, 0);
    EXPECT_EQ(log().linesWritten, 0);
    EXPECT_TRUE(log().pageLines.empty());

    createBattleMessageImages();
    battleMessageAddLine("kept");
    // The Image objects stay and only their pixels go, which has to count as having no layers.
    freeImagePixels(layers().boxImage);
    freeImagePixels(layers().textImage);
    const int32_t bottom = log().lineBottom;
    battleMessageAddLine("after the release");
    EXPECT_EQ(log().lineBottom, bottom);
    EXPECT_EQ(log().pageLines, std::vector<std::string>{"kept"});
    EXPECT_EQ(log().linesWritten, 1);
}

TEST_F(MessageLog, ReleasedLayersAreNotDrawnButStillFade) {
    createBattleMessageImages();
    battleMessageAddLine("fading");
    freeImagePixels(layers().boxImage);
    freeImagePixels(layers().textImage);
    // Exactly the length of the fade. The alphas must run on without pixels, or the log would stay
    // shown.
    for (int frame = 0; frame < 6; ++frame) updateBattleMessageWindow();
    EXPECT_EQ(traced("screen ").size(), 0u);
    EXPECT_EQ(layers().boxImage->alpha, 0);
    EXPECT_EQ(layers().textImage->alpha, 0);
    EXPECT_EQ(log().shown, 0);
}

TEST_F(MessageLog, EveryBattleStartMakesNewLayersAndExitDestroysThem) {
    createBattleMessageImages();
    Image* box = layers().boxImage;
    Image* text = layers().textImage;
    ASSERT_NE(box, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(box->useMask, 1);
    EXPECT_EQ(text->useMask, 1);
    EXPECT_EQ(box->alpha, 150);
    EXPECT_EQ(text->alpha, 255);
    EXPECT_EQ(box->width, 320);
    EXPECT_EQ(text->height, 240);
    // The names are taken now because the next call destroys these images, after which the
    // pointers must not be followed.
    const std::string oldBox = name(box), oldText = name(text);

    w().trace.clear();
    createBattleMessageImages();
    EXPECT_EQ(traced("image-destroy"),
              (std::vector<std::string>{"image-destroy " + oldBox, "image-destroy " + oldText}));

    exitModule();
    EXPECT_EQ(layers().boxImage, nullptr);
    EXPECT_EQ(layers().textImage, nullptr);
}

TEST_F(MessageLog, ABattleLeftWhileShownStartsTheNextWithAnEmptyBoxThatFadesAtOnce) {
    mod().config.battleMessageFade = 10;
    // The first battle frame makes the layers, which the line below needs.
    runFrame(kBattleScene);
    battleMessageAddLine("left behind");
    // With fade 10 the text loses 100 in the tenth frame and 100 in the eleventh: 255 - 200 = 55.
    for (int frame = 0; frame < 11; ++frame) runFrame(kBattleScene);  // fading has begun
    ASSERT_EQ(layers().textImage->alpha, 55);
    runFrame(kMapScene);

    runFrame(kBattleScene);  // new layers, the shown flag and the counter are kept
    ASSERT_EQ(log().shown, 1);
    // The frame that starts a battle does not yet run the window.
    EXPECT_EQ(mod().battle.messageLog.displayStarted, 0);
    w().trace.clear();
    runFrame(kBattleScene);
    // The new text layer began at 255 and lost 100 in its first window frame; a counter restarted
    // at 40 would have left it at 255.
    EXPECT_EQ(layers().textImage->alpha, 155);  // the counter is past the hold already
    EXPECT_EQ(traced("screen " + name(layers().boxImage)).size(), 1u);
}

}  // namespace
