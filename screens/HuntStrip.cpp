/*
 * Draws a one-line strip of counters by rendering it off screen and then copying it to the screen.
 * Each call of updateHuntStrip first asks stripShown, then has buildHuntInfo replace both images,
 * and finally draws the background with the text over it. Nothing is reused between shown frames,
 * so a changed counter or alpha variable appears at the next update.
 */
#include "screens/HuntStrip.h"

#include <algorithm>
#include <string>

#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "shared/Config.h"

namespace {

// 226 plus the strip's 14 rows ends at 240, the bottom edge of the screen.
constexpr int32_t kStripY = 226;
constexpr int32_t kBackgroundWidth = 205, kTextWidth = 320, kStripHeight = 14;

// The variable must equal 1; 0, 2 or a negative value hides the strip.
bool stripShown() {
    const Configuration& c = cfg();
    return variableValue(c.huntInfoDisplayVariable) == 1 && !switchOn(c.menuRunningSwitch) &&
           !switchOn(c.menuLauncherSwitch) && !switchOn(c.miniMapDisabledSwitch);
}

}  // namespace

void buildHuntInfo() {
    const Configuration& c = cfg();
    HuntStripImages& strip = huntStripImages();
    // Must come before the assignments below, which overwrite the pointers to the previous images.
    releaseHuntStripImages();

    // The engine's alpha is a byte: the variable is held to 0..255.
    strip.huntBackgroundImage = makePictureImage(kBackgroundWidth, kStripHeight,
                                                 std::clamp(variableValue(c.miniMapAlphaVariable), 0, 255),
                                                 "Picture/Black.png");

    strip.huntTextImage = makeMaskedImage(kTextWidth, kStripHeight, 255);
    if (Image* text = strip.huntTextImage) {
        useSystemPalette(text);
        clearImage(text);
        drawText(text, 0, 0,
                 "Prey: " + std::to_string(variableValue(c.huntPreyCountVariable)) + ", Predators: " +
                     std::to_string(variableValue(c.huntPredatorCountVariable)) + ", Items: " +
                     std::to_string(variableValue(c.huntItemCountVariable)),
                 0);
    }
}

void updateHuntStrip() {
    if (!stripShown()) return;
    buildHuntInfo();
    const HuntStripImages& strip = huntStripImages();
    if (strip.huntBackgroundImage != nullptr) drawToScreen(screenCanvas(), 0, kStripY, strip.huntBackgroundImage, 0, 0, -1, -1);
    if (strip.huntTextImage != nullptr) drawToScreen(screenCanvas(), 2, kStripY, strip.huntTextImage, 0, 0, -1, -1);
}

void releaseHuntStripImages() {
    HuntStripImages& strip = huntStripImages();
    destroyImage(strip.huntBackgroundImage);
    destroyImage(strip.huntTextImage);
}
