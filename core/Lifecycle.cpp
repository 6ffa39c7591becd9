#include "core/Lifecycle.h"

#include "core/Module.h"
#include "engine/Engine.h"

namespace {
ModuleState* gModule = nullptr;

// Every image the module makes has colour index 0 transparent.
Image* makeImage(int32_t width, int32_t height, int32_t alpha) {
    Image* image = width > 0 ? createSizedImage(width, height) : createImage();
    if (image == nullptr) return nullptr;
    image->useMask = 1;
    image->alpha = alpha;
    return image;
}

Image* makeSystemPaletteImage(int32_t width, int32_t height) {
    Image* image = makeImage(width, height, 255);
    useSystemPalette(image);
    return image;
}

Image* makeShadowImage(int32_t width, int32_t height, const std::string& picture) {
    Image* image = makeImage(width, height, 255);
    loadImage(image, picture, false, false);
    return image;
}

// Gives a piece the HUD sheet's palette and copies one of the sheet's cells
// to its top-left corner; index 0 of the sheet is transparent.
void takeSheetCell(Image* image, int32_t cellX, int32_t cellY, int32_t width, int32_t height) {
    const Image* sheet = mod().images.scratchImage;
    if (image != nullptr && sheet != nullptr) setImagePalette(image, sheet->palette);
    blitImage(image, 0, 0, sheet, cellX, cellY, width, height, 0);
}
}  // namespace

ModuleState& mod() { return *gModule; }
bool moduleLoaded() { return gModule != nullptr; }
HostObjects& hostObjects() { return gModule->host; }

void moduleLoad() {
    if (gModule != nullptr) return;
    gModule = new ModuleState();
    gModule->host = takeHostObjects();
}

void moduleUnload() {
    delete gModule;
    gModule = nullptr;
}

std::string heroBackgroundOf(int32_t heroId) {
    if (heroId < 1 || heroId > 12) return {};
    return mod().pictures.heroBackground[heroId - 1];
}

void initFinished() {
    ModuleState& m = mod();
    PersistentImages& im = m.images;
    m.lastStepCount = party()->stepCount;

    const int32_t count = itemCount();
    m.savedItemPrices.assign(static_cast<size_t>(count) + 1, 0);
    for (int32_t id = 1; id <= count; ++id) {
        if (const ItemRecord* item = itemRecord(id)) m.savedItemPrices[id] = item->price;
    }
    m.itemPricesSaved = true;

    im.windowImage = makeImage(320, 240, 255);
    im.scratchImage = makeImage(0, 0, 255);
    im.poseScratchImage = makeImage(0, 0, 255);
    im.mirrorScratchImage = makeImage(0, 0, 255);
    im.itemCompareImage = makeSystemPaletteImage(320, 240);
    im.itemInfoImage = makeSystemPaletteImage(320, 240);
    im.itemHintImage = makeSystemPaletteImage(320, 240);
    im.leftPortraitImage = makeImage(48, 48, 255);
    im.rightPortraitImage = makeImage(48, 48, 255);
    loadImage(im.scratchImage, "Picture/MonsterHudOther.png", false, true);

    const std::string& black = m.pictures.battleMessageBoxPicture;
    for (int slot = 0; slot < 4; ++slot) {
        im.statusHpFillImages[slot] = makeImage(22, 2, 255);
        im.statusHpBackImages[slot] = makeImage(22, 2, 255);
        im.statusMpFillImages[slot] = makeImage(22, 2, 255);
        im.statusMpBackImages[slot] = makeImage(22, 2, 255);
        im.statusShadowImages[slot] = makeShadowImage(85, 5, black);
        im.hudHpFillImages[slot] = makeImage(22, 2, 255);
        im.hudMpFillImages[slot] = makeImage(22, 2, 255);
        im.hudExpFillImages[slot] = makeImage(22, 2, 255);
        im.hudHpFrameImages[slot] = makeImage(22, 2, 255);
        im.hudMpFrameImages[slot] = makeImage(22, 2, 255);
        im.hudExpFrameImages[slot] = makeImage(22, 2, 255);
        for (Image*& shadow : im.hudBarShadowImages[slot]) shadow = makeShadowImage(23, 3, black);
        takeSheetCell(im.hudHpFrameImages[slot], 3, 4, 22, 2);
        takeSheetCell(im.hudMpFrameImages[slot], 3, 8, 22, 2);
        takeSheetCell(im.hudExpFrameImages[slot], 3, 12, 22, 2);
    }
    for (int slot = 0; slot < 8; ++slot) {
        im.staggerFillImages[slot] = makeImage(22, 2, 0);
        im.staggerFrameImages[slot] = makeImage(24, 4, 0);
        takeSheetCell(im.staggerFrameImages[slot], 2, 17, 24, 4);
        blitImage(im.staggerFrameImages[slot], 1, 1, im.scratchImage, 3, 8, 22, 2, 0);
    }
}

void initTitleScreen() { mod().heroInfoShown = false; }

void exitModule() {
    ModuleState& m = mod();
    PersistentImages& im = m.images;
    for (int slot = 0; slot < 4; ++slot) {
        destroyImage(im.statusHpFillImages[slot]);
        destroyImage(im.statusHpBackImages[slot]);
        destroyImage(im.statusMpFillImages[slot]);
        destroyImage(im.statusMpBackImages[slot]);
        destroyImage(im.statusShadowImages[slot]);
        destroyImage(im.hudHpFillImages[slot]);
        destroyImage(im.hudMpFillImages[slot]);
        destroyImage(im.hudExpFillImages[slot]);
        destroyImage(im.hudHpFrameImages[slot]);
        destroyImage(im.hudMpFrameImages[slot]);
        destroyImage(im.hudExpFrameImages[slot]);
        for (Image*& shadow : im.hudBarShadowImages[slot]) destroyImage(shadow);
    }
    for (int slot = 0; slot < 8; ++slot) {
        destroyImage(im.staggerFillImages[slot]);
        destroyImage(im.staggerFrameImages[slot]);
    }
    destroyImage(m.messageLog.boxImage);
    destroyImage(m.messageLog.textImage);
    destroyImage(m.scan.scanMonsterImage);
    destroyImage(m.scan.scanTextImage);
    destroyImage(m.scan.scanBoxImage);
    destroyImage(m.bestiary.bestiaryMonsterImage);
    destroyImage(m.bestiary.bestiaryTextImage);
    destroyImage(m.bestiary.bestiaryBoxImage);
    destroyImage(im.scratchImage);
    destroyImage(im.poseScratchImage);
    destroyImage(im.mirrorScratchImage);
    destroyImage(im.itemInfoImage);
    destroyImage(im.itemHintImage);
    destroyImage(im.itemCompareImage);
    destroyImage(im.leftPortraitImage);
    destroyImage(im.rightPortraitImage);
    destroyImage(im.windowImage);
    if (m.itemPricesSaved) {
        m.savedItemPrices.clear();
        m.savedItemPrices.shrink_to_fit();
        m.itemPricesSaved = false;
    }
}
