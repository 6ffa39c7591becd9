/*
 * Brings the module up and down in two nested pairs. Loading opens the engine and makes the state;
 * init then takes the step count, saves the item prices and makes the images, and exit releases
 * the images and prices again. Init and exit work on that state, so both must run between load and
 * unload.
 */
#include "core/Lifecycle.h"

#include "core/Module.h"
#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "field/MapSteps.h"
#include "field/ShopPrices.h"
#include "screens/Gauges.h"
#include "screens/HeroInfo.h"
#include "screens/HuntStrip.h"
#include "screens/ItemInfo.h"
#include "screens/MessageLog.h"
#include "screens/MonsterInfo.h"
#include "screens/VictoryPanels.h"

namespace {

void makeScratchImages() {
    PersistentImages& im = persistentImages();
    im.scratchImage = makeMaskedImage(0, 0, 255);
    im.poseScratchImage = makeMaskedImage(0, 0, 255);
}

void loadHudSheet() { loadImage(persistentImages().scratchImage, "Picture/MonsterHudOther.png", false, true); }

void releaseScratchImages() {
    PersistentImages& im = persistentImages();
    destroyImage(im.scratchImage);
    destroyImage(im.poseScratchImage);
}
}  // namespace

bool moduleLoaded() { return moduleStateMade(); }

void moduleLoad() {
    // A second load returns here; making the state again would leak the first one.
    if (moduleStateMade()) return;
    openEngine();
    makeModuleState();
}

void moduleUnload() {
    destroyModuleState();
    closeEngine();
}

void initFinished() {
    takeStepCount();
    saveItemPrices();
    makeWindowImage();
    makeScratchImages();
    makeMirrorScratchImage();
    makeItemScreenImages();
    // Needs makeScratchImages first, since the sheet is loaded into scratchImage.
    loadHudSheet();
    makeGaugeImages();
}

void initTitleScreen() { hideHeroInfo(); }

void exitModule() {
    releaseVictoryPanelImages();
    releaseHeroInfoColumnImages();
    releaseGaugeImages();
    releaseMessageLogImages();
    releaseScanImages();
    releaseBestiaryImages();
    releaseScratchImages();
    releaseMirrorScratchImage();
    releaseHeroInfoLayerImages();
    releaseHuntStripImages();
    releaseItemScreenImages();
    releaseWindowImage();
    releaseSavedItemPrices();
}
