/*
 * Owns the module's single state object and runs the work at its start and end. moduleLoad creates
 * the state that mod() hands out, initFinished makes the images and saves the item prices,
 * exitModule releases them, and moduleUnload deletes the state. mod() dereferences the pointer
 * unchecked, so moduleLoad has to come first and exitModule before moduleUnload.
 */
#include "core/Lifecycle.h"

#include "core/MapSteps.h"
#include "core/Module.h"
#include "core/ShopPrices.h"
#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "screens/Gauges.h"
#include "screens/HeroInfo.h"
#include "screens/HuntStrip.h"
#include "screens/ItemInfo.h"
#include "screens/MessageLog.h"
#include "screens/MonsterInfo.h"
#include "screens/VictoryPanels.h"

namespace {
ModuleState* gModule = nullptr;

void makeScratchImages() {
    PersistentImages& im = mod().session.images;
    im.scratchImage = makeMaskedImage(0, 0, 255);
    im.poseScratchImage = makeMaskedImage(0, 0, 255);
}

// Loads into the existing scratch image, so makeScratchImages has to run before it, as
// initFinished does.
void loadHudSheet() { loadImage(mod().session.images.scratchImage, "Picture/MonsterHudOther.png", false, true); }

void releaseScratchImages() {
    PersistentImages& im = mod().session.images;
    destroyImage(im.scratchImage);
    destroyImage(im.poseScratchImage);
}
}  // namespace

ModuleState& mod() { return *gModule; }
bool moduleLoaded() { return gModule != nullptr; }

void moduleLoad() {
    // A repeated load keeps the existing state and does not open the engine again.
    if (gModule != nullptr) return;
    openEngine();
    gModule = new ModuleState();
}

void moduleUnload() {
    // The state goes before the engine is closed, the reverse of moduleLoad. Without a state the
    // delete does nothing.
    delete gModule;
    gModule = nullptr;
    closeEngine();
}

std::string heroBackgroundOf(int32_t heroId) {
    // Ids start at 1 and the array at 0: hero 1 reads element 0, and an id outside 1 to kHeroIds
    // gives an empty name.
    if (heroId < 1 || heroId > kHeroIds) return {};
    return mod().pictures.heroBackground[heroId - 1];
}

void initFinished() {
    takeStepCount();
    saveItemPrices();
    makeWindowImage();
    makeScratchImages();
    makeMirrorScratchImage();
    makeItemScreenImages();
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
