#include "battle/BattleFrame.h"

#include "battle/AfterAction.h"
#include "battle/BattleSetup.h"
#include "battle/BeforeAction.h"
#include "battle/Counters.h"
#include "core/Module.h"
#include "engine/Engine.h"
#include "screens/MessageLog.h"
#include "screens/MonsterInfo.h"

namespace {

// The battle phase as the battle frame tests it: 0 the battle runs and gets
// all of its work, 1 most per-battler work pauses, 3 the battle is being left.
int32_t battlePhase() {
    const BattleScene* scene = battleScene();
    return scene != nullptr ? scene->phase : -1;
}

// While a battle with victory panels is being left, the pixels of the
// battle's screens are given back on every frame; images that were never
// made are skipped.
void releaseBattleImagePixels() {
    if (!cfg().victoryInfo) return;
    releaseMessageLogPixels();
    releaseScanImagePixels();
}

}  // namespace

void enterBattle() {
    createBattleMessageImages();
    createScanImages();
    resetBattleState();
}

void runBattleFrame() {
    const int32_t phase = battlePhase();
    restoreIdleHeroWeapons();
    updateScanPanel();
    updateBattleMessageWindow();
    updateCounterMessageHold();
    // In phase 1 no finished action waits for its on-hit effects any more.
    if (phase == 1) forgetLastAction();
    if (phase == 3) releaseBattleImagePixels();
}

void leaveBattle() { writeBackPendingPatches(); }
