#include "screens/MessageLog.h"

#include <cstdint>
#include <limits>

#include "core/Module.h"
#include "engine/Drawing.h"
#include "engine/Engine.h"

namespace {

int32_t alphaOf(const Image* image) { return image != nullptr ? image->alpha : 0; }

// The log counts as hidden once both layers are fully transparent.
bool logHidden(const MessageLogImages& layers) {
    return alphaOf(layers.boxImage) <= 0 && alphaOf(layers.textImage) <= 0;
}

// One fade step, never below 0; a configured step of any size cannot overflow.
int32_t fadedAlpha(int32_t alpha, int32_t speed) {
    const int64_t value = static_cast<int64_t>(alpha) - speed;
    if (value < 0) return 0;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// The window waits while the monster of the latest steal attempt is still
// acting; a slot that holds no monster of this battle does not hold it back.
bool stealTargetBusy() {
    const Monster* monster = monsterInSlot(mod().carried.steal.lastStealTarget);
    return monster != nullptr && monster->battler.busy != 0;
}

Image* makeLayer() {
    Image* image = createSizedImage(320, 240);
    if (image != nullptr) image->useMask = 1;
    return image;
}

}  // namespace

void createBattleMessageImages() {
    MessageLogImages& log = mod().session.messageLog;
    releaseMessageLogImages();
    log.boxImage = makeLayer();
    if (log.boxImage != nullptr) {
        log.boxImage->alpha = cfg().battleMessageAlpha;
        loadImage(log.boxImage, mod().pictures.battleMessageBoxPicture, false, false);
    }
    // The text layer keeps the alpha that a new image starts with.
    log.textImage = makeLayer();
    useSystemPalette(log.textImage);
}

void battleMessageAddLine(const std::string& text) {
    const MessageLogImages& layers = mod().session.messageLog;
    BattleMessageLog& log = mod().carried.messageLog;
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
    mod().battle.messageLog.displayStarted = 0;
    log.framesSinceLine = cfg().battleMessageDelay;
}

void updateBattleMessageWindow() {
    const MessageLogImages& layers = mod().session.messageLog;
    BattleMessageLog& log = mod().carried.messageLog;
    uint8_t& displayStarted = mod().battle.messageLog.displayStarted;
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
            box->alpha = fadedAlpha(box->alpha, c.battleMessageSpeed);
        // The box grows with the lines on the page; a released layer is not drawn.
        if (imageUsable(box))
            drawToScreen(screenCanvas(), c.battleMessageX, c.battleMessageY, box, 0, 0, 320, log.lineBottom);
    }
    if (alphaOf(textLayer) > 0 && frames > delay) {
        if (fading) textLayer->alpha = fadedAlpha(textLayer->alpha, c.battleMessageSpeed);
        if (imageUsable(textLayer))
            drawToScreen(screenCanvas(), c.battleMessageX + 2, c.battleMessageY, textLayer, 0, 0, -1, -1);
    }

    if (logHidden(layers)) {
        log.shown = 0;
        displayStarted = 0;
    }
}

void releaseMessageLogImages() {
    MessageLogImages& log = mod().session.messageLog;
    destroyImage(log.boxImage);
    destroyImage(log.textImage);
}

void releaseMessageLogPixels() {
    const MessageLogImages& log = mod().session.messageLog;
    freeImagePixels(log.boxImage);
    freeImagePixels(log.textImage);
}
