#include "screens/Gauges.h"

#include <string>

#include "core/Module.h"
#include "engine/Drawing.h"
#include "engine/Engine.h"

namespace {

// Gives a piece the HUD sheet's palette and copies one of the sheet's cells
// to its top-left corner; index 0 of the sheet is transparent.
void takeSheetCell(Image* image, int32_t cellX, int32_t cellY, int32_t width, int32_t height) {
    const Image* sheet = mod().session.images.scratchImage;
    if (image != nullptr && sheet != nullptr) setImagePalette(image, sheet->palette);
    blitImage(image, 0, 0, sheet, cellX, cellY, width, height, 0);
}

}  // namespace

void makeGaugeImages() {
    GaugeImages& g = mod().session.gauges;
    const std::string& black = mod().pictures.battleMessageBoxPicture;
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        g.statusHpFillImages[slot] = makeMaskedImage(22, 2, 255);
        g.statusHpBackImages[slot] = makeMaskedImage(22, 2, 255);
        g.statusMpFillImages[slot] = makeMaskedImage(22, 2, 255);
        g.statusMpBackImages[slot] = makeMaskedImage(22, 2, 255);
        g.statusShadowImages[slot] = makePictureImage(85, 5, 255, black);
        g.hudHpFillImages[slot] = makeMaskedImage(22, 2, 255);
        g.hudMpFillImages[slot] = makeMaskedImage(22, 2, 255);
        g.hudExpFillImages[slot] = makeMaskedImage(22, 2, 255);
        g.hudHpFrameImages[slot] = makeMaskedImage(22, 2, 255);
        g.hudMpFrameImages[slot] = makeMaskedImage(22, 2, 255);
        g.hudExpFrameImages[slot] = makeMaskedImage(22, 2, 255);
        for (Image*& shadow : g.hudBarShadowImages[slot]) shadow = makePictureImage(23, 3, 255, black);
        takeSheetCell(g.hudHpFrameImages[slot], 3, 4, 22, 2);
        takeSheetCell(g.hudMpFrameImages[slot], 3, 8, 22, 2);
        takeSheetCell(g.hudExpFrameImages[slot], 3, 12, 22, 2);
    }
    const Image* sheet = mod().session.images.scratchImage;
    for (int32_t slot = 0; slot < kMonsterSlots; ++slot) {
        g.staggerFillImages[slot] = makeMaskedImage(22, 2, 0);
        g.staggerFrameImages[slot] = makeMaskedImage(24, 4, 0);
        takeSheetCell(g.staggerFrameImages[slot], 2, 17, 24, 4);
        blitImage(g.staggerFrameImages[slot], 1, 1, sheet, 3, 8, 22, 2, 0);
    }
}

void releaseGaugeImages() {
    GaugeImages& g = mod().session.gauges;
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        destroyImage(g.statusHpFillImages[slot]);
        destroyImage(g.statusHpBackImages[slot]);
        destroyImage(g.statusMpFillImages[slot]);
        destroyImage(g.statusMpBackImages[slot]);
        destroyImage(g.statusShadowImages[slot]);
        destroyImage(g.hudHpFillImages[slot]);
        destroyImage(g.hudMpFillImages[slot]);
        destroyImage(g.hudExpFillImages[slot]);
        destroyImage(g.hudHpFrameImages[slot]);
        destroyImage(g.hudMpFrameImages[slot]);
        destroyImage(g.hudExpFrameImages[slot]);
        for (Image*& shadow : g.hudBarShadowImages[slot]) destroyImage(shadow);
    }
    for (int32_t slot = 0; slot < kMonsterSlots; ++slot) {
        destroyImage(g.staggerFillImages[slot]);
        destroyImage(g.staggerFrameImages[slot]);
    }
}

void hideStaggerGauge(int32_t monsterSlot) {
    if (monsterSlot < 0 || monsterSlot >= kMonsterSlots) return;
    GaugeImages& g = mod().session.gauges;
    if (Image* fill = g.staggerFillImages[monsterSlot]) fill->alpha = 0;
    if (Image* frame = g.staggerFrameImages[monsterSlot]) frame->alpha = 0;
}
