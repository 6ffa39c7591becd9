#include "core/Lifecycle.h"

#include "core/MapSteps.h"
#include "core/Module.h"
#include "core/ShopPrices.h"
#include "screens/HuntStrip.h"
#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "screens/Gauges.h"
#include "screens/HeroInfo.h"
#include "screens/MessageLog.h"
#include "screens/MonsterInfo.h"

namespace {
ModuleState* gModule = nullptr;

Image* makeSystemPaletteImage(int32_t width, int32_t height) {
    Image* image = makeMaskedImage(width, height, 255);
    useSystemPalette(image);
    return image;
}

void makePersistentImages() {
    PersistentImages& im = mod().session.images;
    im.windowImage = makeMaskedImage(320, 240, 255);
    im.scratchImage = makeMaskedImage(0, 0, 255);
    im.poseScratchImage = makeMaskedImage(0, 0, 255);
    im.mirrorScratchImage = makeMaskedImage(0, 0, 255);
    im.itemCompareImage = makeSystemPaletteImage(320, 240);
    im.itemInfoImage = makeSystemPaletteImage(320, 240);
    im.itemHintImage = makeSystemPaletteImage(320, 240);
    im.leftPortraitImage = makeMaskedImage(48, 48, 255);
    im.rightPortraitImage = makeMaskedImage(48, 48, 255);
    loadImage(im.scratchImage, "Picture/MonsterHudOther.png", false, true);
}

// The window image goes last.
void releasePersistentImages() {
    PersistentImages& im = mod().session.images;
    destroyImage(im.scratchImage);
    destroyImage(im.poseScratchImage);
    destroyImage(im.mirrorScratchImage);
    destroyImage(im.itemInfoImage);
    destroyImage(im.itemHintImage);
    destroyImage(im.itemCompareImage);
    destroyImage(im.leftPortraitImage);
    destroyImage(im.rightPortraitImage);
    destroyImage(im.windowImage);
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
    takeStepCount();
    saveItemPrices();
    makePersistentImages();
    makeGaugeImages();
}

void initTitleScreen() { hideHeroInfo(); }

void exitModule() {
    releaseGaugeImages();
    releaseMessageLogImages();
    releaseScanImages();
    releaseBestiaryImages();
    releaseHuntStripImages();
    releasePersistentImages();
    releaseSavedItemPrices();
}
