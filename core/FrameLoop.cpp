#include "core/FrameLoop.h"

#include "battle/BattleSetup.h"
#include "battle/BeforeAction.h"
#include "battle/Counters.h"
#include "battle/HeroConditions.h"
#include "battle/HeroLoop.h"
#include "battle/MonsterConditions.h"
#include "battle/MonsterLoop.h"
#include "core/Module.h"
#include "engine/Engine.h"
#include "screens/MessageLog.h"
#include "screens/MonsterInfo.h"

namespace {

// ---- steps of the frame loop's own ------------------------------------------

// True when the party has walked since the last map frame; the step effects
// then run once. A count below the one last seen (a saved game with fewer
// steps was loaded) becomes the new base without any step effect.
bool advanceStepCount() {
    ModuleState& m = mod();
    const int32_t steps = party()->stepCount;
    if (steps <= m.lastStepCount) {
        m.lastStepCount = steps;
        return false;
    }
    variableRef(cfg().stepVariable) = steps;
    m.lastStepCount = steps;
    return true;
}

// In phase 1 no finished action waits for its on-hit effects any more.
void clearLastBattler() {
    ModuleState& m = mod();
    m.lastBattler = nullptr;
    m.lastActionKind = -1;
}

// While a battle with victory panels is being left, the pixels of the
// battle's screens are given back on every frame; images that were never
// made are skipped.
void releaseBattleImagePixels() {
    if (!cfg().victoryInfo) return;
    // the victory panels' pixels are released here
    BattleMessageLog& log = mod().messageLog;
    freeImagePixels(log.boxImage);
    freeImagePixels(log.textImage);
    releaseScanImagePixels();
}

// ---- entering and leaving -----------------------------------------------------

void enterBattle() {
    mod().scenes.inBattle = true;
    // the party's equipment snapshot goes here
    createBattleMessageImages();
    createScanImages();
    // battle-only items are converted here
    resetBattleState();
    defaultMonsterHpScale();
}

void leaveBattle() {
    mod().scenes.inBattle = false;
    writeBackPendingPatches();
    // battle-only items are reverted here
}

void leaveMenu() { mod().scenes.inMenu = false; }

void enterMap() {
    mod().scenes.inMap = true;
    applyFloat();
}

void leaveMap() { mod().scenes.inMap = false; }

// ---- the frames of the scenes -------------------------------------------------

void runBattleFrame() {
    const int32_t phase = battlePhase();
    restoreIdleHeroWeapons();
    knockOutPendingHeroes();
    resolveCurse();
    runHeroLoop();
    runMonsterLoop();
    updateScanPanel();
    updateBattleMessageWindow();
    // the morph removal's update goes here
    updateCounterMessageHold();
    // the hero info key goes here
    if (phase == 1) clearLastBattler();
    // the victory step goes here
    if (phase == 3) releaseBattleImagePixels();
}

void runMenuFrame() {
    // the HUD bars of the shown sub-screen go here
    // the equipment comparison of the equipment screen goes here
    // the menu use statistics of skills and items go here
    // the skill power shown in the menu goes here
}

void runMapFrame() {
    // the hunt strip goes here
    if (mod().bestiary.bestiaryShown) drawBestiaryPage();
    if (advanceStepCount()) {
        // the terrain damage scaling goes here
        // the party's regeneration on steps goes here
    }
}

void runShopFrame() {
    // the shop's item information goes here
    // the shop price scaling goes here
}

// ---- scene tracking -------------------------------------------------------------
// A tracked scene: its number, its flag and its three steps.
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
    const bool inScene = mod().scenes.*tracked.flag;
    if (scene == tracked.number) {
        if (inScene) tracked.frame(); else tracked.enter();
        return true;
    }
    if (inScene) tracked.leave();
    return false;
}

const TrackedScene kBattle{kBattleScene, &SceneFlags::inBattle, runBattleFrame, enterBattle, leaveBattle};
const TrackedScene kMenu{kMenuScene, &SceneFlags::inMenu, runMenuFrame, enterMenu, leaveMenu};
const TrackedScene kMap{kMapScene, &SceneFlags::inMap, runMapFrame, enterMap, leaveMap};

}  // namespace

void enterMenu() {
    mod().scenes.inMenu = true;
    // the item hint is hidden here
    // the equipment comparison's deltas are marked clean here
    // the growing weapons are brought up to date here
}

void runFrame(int32_t scene) {
    // the hero info overlay's draw, while it is shown, goes here
    if (track(kBattle, scene)) {
        // A battle's call ends the menu and the map without their work.
        leaveMenu();
        leaveMap();
        return;
    }
    if (track(kMenu, scene)) {
        // A menu's call ends the map without its work.
        leaveMap();
        return;
    }
    if (track(kMap, scene)) return;
    if (scene == kShopScene) runShopFrame();
}
