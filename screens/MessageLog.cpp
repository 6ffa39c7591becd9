#include "screens/MessageLog.h"

#include <cstdint>

#include "battle/Steal.h"
#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "shared/Config.h"
#include "shared/Resources.h"

namespace {

// The log counts as hidden once both layers are fully transparent.
bool logHidden(const MessageLogImages& layers) {
    return alphaOf(layers.boxImage) <= 0 && alphaOf(layers.textImage) <= 0;
}

// The window waits while the monster of the latest steal attempt is still
// acting; a slot that holds no monster of this battle does not hold it back.
bool stealTargetBusy() {
    const Monster* monster = monsterInSlot(stealCarried().lastStealTarget);
    return monster != nullptr && monster->battler.busy != 0;
}

}  // namespace

void createBattleMessageImages() {
    MessageLogImages& log = messageLogImages();
    releaseMessageLogImages();
    log.boxImage = makeMaskedImage(320, 240);
    if (log.boxImage != nullptr) {
        log.boxImage->alpha = cfg().battleMessageAlpha;
        loadImage(log.boxImage, pictures().battleMessageBoxPicture, false, false);
    }
    // The text layer keeps the alpha that a new image starts with.
    log.textImage = makeMaskedImage(320, 240);
    useSystemPalette(log.textImage);
}

void battleMessageAddLine(const std::string& text) {
    const MessageLogImages& layers = messageLogImages();
    BattleMessageLog& log = battleMessageLog();
    // Before the first battle, and once the victory step has released the
    // layers' pixels, there is nothing to write into.
    if (!imageUsable(layers.boxImage) || !imageUsable(layers.textImage)) return;

    int32_t y = 0;
    if (logHidden(layers) || log.lineBottom > 224) {
        clearImage(layers.textImage);
        log.lineBottom = 14;
        log.pageLines.clear();
    } else {
        log.lineBottom += 16;
        y = log.lineBottom - 14;
    }
    drawText(layers.textImage, 0, y, text, 0);
    log.pageLines.push_back(text);
    ++log.linesWritten;

    log.shown = 1;
    layers.boxImage->alpha = cfg().battleMessageAlpha;
    layers.textImage->alpha = 255;
    messageLogBattle().displayStarted = 0;
    log.framesSinceLine = cfg().battleMessageDelay;
}

void updateBattleMessageWindow() {
    const MessageLogImages& layers = messageLogImages();
    BattleMessageLog& log = battleMessageLog();
    uint8_t& displayStarted = messageLogBattle().displayStarted;
    const Configuration& c = cfg();

    if (!displayStarted) {
        if (!log.shown || stealTargetBusy()) return;
        displayStarted = 1;
    }
    if (!c.battleMessageDisplay) return;

    // The counter wraps as the engine's 32-bit arithmetic does; the tests
    // below compare in 64 bits so that no configured value overflows them.
    log.framesSinceLine = static_cast<int32_t>(static_cast<uint32_t>(log.framesSinceLine) + 1u);
    const int64_t frames = log.framesSinceLine;
    const int64_t delay = c.battleMessageDelay;
    const bool fading = frames >= delay + c.battleMessageFade;

    // The box follows the text's fade once the text is down to the box's alpha.
    Image* box = layers.boxImage;
    Image* textLayer = layers.textImage;
    if (alphaOf(box) > 0 && frames > delay) {
        if (alphaOf(textLayer) <= c.battleMessageAlpha && fading)
            fadeAlphaOut(box, c.battleMessageSpeed);
        // The box grows with the lines on the page; a released layer, or one
        // placed off the screen, is not drawn.
        drawOnScreen(c.battleMessageX, c.battleMessageY, box, 0, 0, 320, log.lineBottom);
    }
    if (alphaOf(textLayer) > 0 && frames > delay) {
        if (fading) fadeAlphaOut(textLayer, c.battleMessageSpeed);
        drawOnScreen(int64_t{c.battleMessageX} + 2, c.battleMessageY, textLayer, 0, 0, -1, -1);
    }

    if (logHidden(layers)) {
        log.shown = 0;
        displayStarted = 0;
    }
}

void releaseMessageLogImages() {
    MessageLogImages& log = messageLogImages();
    destroyImage(log.boxImage);
    destroyImage(log.textImage);
}

void releaseMessageLogPixels() {
    const MessageLogImages& log = messageLogImages();
    freeImagePixels(log.boxImage);
    freeImagePixels(log.textImage);
}
