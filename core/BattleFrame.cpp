#include "core/BattleFrame.h"

#include "battle/BattleOnlyItems.h"
#include "battle/BattleSetup.h"
#include "battle/Counters.h"
#include "battle/FrameTrackers.h"
#include "battle/HeroConditions.h"
#include "battle/HeroLoop.h"
#include "battle/LastAction.h"
#include "battle/MonsterConditions.h"
#include "battle/MonsterLoop.h"
#include "battle/Morph.h"
#include "battle/RecordPatch.h"
#include "battle/Statistics.h"
#include "engine/Engine.h"
#include "screens/EquipSnapshot.h"
#include "screens/HeroInfo.h"
#include "screens/ItemInfo.h"
#include "screens/MessageLog.h"
#include "screens/MonsterInfo.h"
#include "screens/VictoryPanels.h"
#include "shared/Config.h"

namespace {

// While a battle with victory panels is being left, the pixels of the
// battle's screens are given back on every frame; images that were never
// made are skipped.
void releaseBattleImagePixels() {
    if (!cfg().victoryInfo) return;
    releaseVictoryPanelPixels();
    releaseMessageLogPixels();
    releaseScanImagePixels();
}

// A won battle: once per battle the end of the battle and the panels, then
// every frame the panels' update.
void runVictoryStep() {
    VictoryBattle& victory = victoryBattle();
    if (!victory.victoryProcessed) {
        hideHeroInfo();
        recordBattleTotals();
        restoreHeroMaxDiffs();
        retakeHeroHpAndMp();
        victorySnapshotStats();
        if (cfg().victoryInfo) buildVictoryInfoPanels();
        victory.victoryProcessed = 1;
    }
    updateVictoryPanels();
}

}  // namespace

void enterBattle() {
    snapshotPartyEquipment();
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
    updateMorphRemoval();
    updateCounterMessageHold();
    updateHeroInfoKey();
    // While paused, no finished action waits for its on-hit effects any more.
    if (phase == kPhasePaused) forgetLastAction();
    if (battleWon()) runVictoryStep();
    if (phase == kPhaseLeaving) releaseBattleImagePixels();
}

void leaveBattle() {
    writeBackPendingPatches();
    revertBattleOnlyItems();
}
