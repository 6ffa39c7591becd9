#include "core/FrameLoop.h"

#include "battle/GrowingWeapons.h"
#include "battle/HeroConditions.h"
#include "battle/Statistics.h"
#include "core/BattleFrame.h"
#include "core/Module.h"
#include "engine/Engine.h"
#include "field/FieldEffects.h"
#include "field/MapSteps.h"
#include "field/MenuSkillPower.h"
#include "field/ShopPrices.h"
#include "screens/Gauges.h"
#include "screens/HeroInfo.h"
#include "screens/HuntStrip.h"
#include "screens/ItemCompare.h"
#include "screens/MonsterInfo.h"
#include "screens/ShopItemInfo.h"

namespace {

// ---- the menu frame -------------------------------------------------------------

void runMenuFrame() {
    drawMenuHudBars();
    const MenuScene* menu = menuScene();
    if (menu != nullptr && menu->subScreen == kMenuEquipmentScreen) updateEquipmentComparison();
    trackMenuUseStatistics();
    updateMenuSkillPower();
}

// Entering the menu hides the item hint and clears the small block's redraw
// mark, then brings the growing weapons' attack up to date.
void enterMenu() {
    resetItemScreensOnMenuEntry();
    updateAllGrowingWeapons();
}

// A skill power the menu changed for a target choice does not outlast the menu.
void leaveMenu() { restoreMenuSkillPower(); }

// ---- the map frame --------------------------------------------------------------

void runMapFrame() {
    updateHuntStrip();
    drawShownBestiaryPage();
    if (advanceStepCount()) runStepEffects();
}

void runShopFrame() {
    updateShopItemInfo();
    updateShopPrices();
}

// The first map frame after another scene sets the float flags of the party's
// armour.
void enterMap() { applyFloat(); }

// ---- scene tracking -------------------------------------------------------------
// A tracked scene: its number, its flag and its three steps (none where the
// scene has no such work).
struct TrackedScene {
    int32_t number;
    bool SceneFlags::*flag;
    void (*frame)();
    void (*enter)();
    void (*leave)();
};

// Runs the scene's entering step or frame and reports whether it did; a call
// with another scene leaves the scene the flag records.
bool track(const TrackedScene& tracked, int32_t scene) {
    bool& inScene = sceneFlags().*tracked.flag;
    if (scene == tracked.number) {
        const bool entering = !inScene;
        inScene = true;
        if (void (*step)() = entering ? tracked.enter : tracked.frame) step();
        return true;
    }
    if (inScene) {
        inScene = false;
        if (tracked.leave != nullptr) tracked.leave();
    }
    return false;
}

// A scene ended by another scene's call: its flag clears and its leaving
// step does not run.
void endWithoutWork(const TrackedScene& tracked) { sceneFlags().*tracked.flag = false; }

const TrackedScene kBattle{kBattleScene, &SceneFlags::inBattle, runBattleFrame, enterBattle, leaveBattle};
const TrackedScene kMenu{kMenuScene, &SceneFlags::inMenu, runMenuFrame, enterMenu, leaveMenu};
const TrackedScene kMap{kMapScene, &SceneFlags::inMap, runMapFrame, enterMap, nullptr};

}  // namespace

void runFrame(int32_t scene) {
    drawShownHeroInfo();
    if (track(kBattle, scene)) {
        endWithoutWork(kMenu);
        endWithoutWork(kMap);
        return;
    }
    if (track(kMenu, scene)) {
        endWithoutWork(kMap);
        return;
    }
    if (track(kMap, scene)) return;
    if (scene == kShopScene) runShopFrame();
}
