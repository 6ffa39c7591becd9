// The hunt strip: its gate by the display variable and three switches, the
// text, the background's alpha, and the images made anew on every shown frame.
#include <string>
#include <vector>

#include "screens/HuntStrip.h"
#include "tests/unit/Fixture.h"

namespace {

// Drives updateHuntStrip through configured variables and switches, then judges it by the screen
// lines in the trace and by the images kept in the session. The fixture gives every setting its
// own id, so each case can change one condition of the gate alone. The trace grows across calls,
// so a test that compares several updates has to clear it before each.
constexpr int32_t kDisplay = 50, kAlpha = 51, kPrey = 52, kPredators = 53, kItems = 54;
constexpr int32_t kMenuRunning = 60, kLauncher = 61, kDisabled = 62;

class HuntStrip : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        Configuration& c = mod().config;
        c.huntInfoDisplayVariable = kDisplay;
        c.miniMapAlphaVariable = kAlpha;
        c.huntPreyCountVariable = kPrey;
        c.huntPredatorCountVariable = kPredators;
        c.huntItemCountVariable = kItems;
        c.menuRunningSwitch = kMenuRunning;
        c.menuLauncherSwitch = kLauncher;
        c.miniMapDisabledSwitch = kDisabled;
    }
    // Looks for a line that begins with "screen", so drawing into an image does not count as
    // showing the strip.
    static bool drawnOnScreen() {
        for (const std::string& line : standin::world().trace)
            if (line.rfind("screen", 0) == 0) return true;
        return false;
    }
};

TEST_F(HuntStrip, ShownOnlyWhenTheVariableIsOneAndNoSwitchHidesIt) {
    struct Case {
        std::string name;
        int32_t display;
        std::vector<int32_t> switchesOn;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"display 1", 1, {}, true},
        {"display 2", 2, {}, false},
        {"display 0", 0, {}, false},
        {"menu running", 1, {kMenuRunning}, false},
        {"menu launcher", 1, {kLauncher}, false},
        {"mini map disabled", 1, {kDisabled}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w().trace.clear();
        variableRef(kDisplay) = c.display;
        // Clears all three switches first, or one turned on by an earlier case would go on hiding
        // the strip.
        for (int32_t id : {kMenuRunning, kLauncher, kDisabled}) switchRef(id) = 0;
        for (int32_t id : c.switchesOn) switchRef(id) = 1;
        updateHuntStrip();
        EXPECT_EQ(drawnOnScreen(), c.shown);
    }
}

TEST_F(HuntStrip, MissingKeysShowNothing) {
    // Id 0 stands for a setting that is absent, and the update then stops before it creates an
    // image.
    mod().config.huntInfoDisplayVariable = 0;
    updateHuntStrip();
    EXPECT_FALSE(drawnOnScreen());
    EXPECT_EQ(mod().session.huntStrip.huntTextImage, nullptr);
}

TEST_F(HuntStrip, TextAlphaAndAFreshPairEveryFrame) {
    variableRef(kDisplay) = 1;
    variableRef(kPrey) = 3;
    variableRef(kPredators) = 0;
    variableRef(kItems) = 12;
    variableRef(kAlpha) = 0;
    updateHuntStrip();
    // Copies the pointers only. The second update destroys these images, so they may be read only
    // before it.
    const HuntStripImages first = mod().session.huntStrip;
    ASSERT_NE(first.huntBackgroundImage, nullptr);
    EXPECT_EQ(first.huntBackgroundImage->alpha, 0);
    EXPECT_EQ(first.huntTextImage->alpha, 255);
    EXPECT_EQ(first.huntBackgroundImage->useMask, 1);
    EXPECT_EQ(first.huntTextImage->useMask, 1);
    bool textDrawn = false;
    for (const std::string& line : w().trace)
        textDrawn |= line.find("Prey: 3, Predators: 0, Items: 12") != std::string::npos;
    EXPECT_TRUE(textDrawn);

    const size_t liveBefore = w().liveImages.size();
    // The background's alpha is limited to 255, while 0 above was accepted as it is. The text
    // stays opaque at either setting.
    variableRef(kAlpha) = 999;
    updateHuntStrip();
    EXPECT_EQ(w().liveImages.size(), liveBefore);  // the previous pair was destroyed
    EXPECT_EQ(mod().session.huntStrip.huntBackgroundImage->alpha, 255);
}

}  // namespace
