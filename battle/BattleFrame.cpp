#include "battle/BattleFrame.h"

#include "battle/AfterAction.h"
#include "battle/BattleSetup.h"
#include "battle/RecordPatch.h"
#include "battle/Counters.h"
#include "battle/HeroConditions.h"
#include "battle/HeroLoop.h"
#include "battle/MonsterConditions.h"
#include "battle/MonsterLoop.h"
#include "battle/PostAction.h"
#include "battle/Statistics.h"
#include "core/Module.h"
#include "engine/Engine.h"
#include "screens/HeroInfo.h"
#include "screens/MessageLog.h"
#include "screens/MonsterInfo.h"

namespace {

// While a battle with victory panels is being left, the pixels of the
// battle's screens are given back on every frame; images that were never
// made are skipped.
void releaseBattleImagePixels() {
    if (!cfg().victoryInfo) return;
    releaseMessageLogPixels();
    releaseScanImagePixels();
}

// The won battle's work, once per battle.
void runVictoryStep() {
    const BattleScene* scene = battleScene();
    ModuleState& m = mod();
    if (scene == nullptr || scene->victory == 0 || m.battle.victory.victoryProcessed) return;
    m.battle.victory.victoryProcessed = true;
    hideHeroInfo();
    recordBattleTotals();
    restoreHeroMaxDiffs();
    retakeHeroHpAndMp();
}

}  // namespace

void enterBattle() {
    createBattleMessageImages();
    createScanImages();
    convertBattleOnlyItems();
    resetBattleState();
    defaultMonsterHpScale();
}

void runBattleFrame() {
    const int32_t phase = battlePhase();
    restoreIdleHeroWeapons();
    knockOutPendingHeroes();
    resolveCurse();
    runHeroLoop();
    runMonsterLoop();
    updateScanPanel();
    updateBattleMessageWindow();
    updateCounterMessageHold();
    // In phase 1 no finished action waits for its on-hit effects any more.
    if (phase == 1) forgetLastAction();
    runVictoryStep();
    if (phase == 3) releaseBattleImagePixels();
}

void leaveBattle() {
    writeBackPendingPatches();
    revertBattleOnlyItems();
}
