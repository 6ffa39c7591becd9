/*
 * Walks the party slots and gives each occupied one its launch flight, gauge, quick, float and
 * maximum HP steps, then its HP and MP bookkeeping. The launch flight comes first, so landing
 * damage is dealt before the member's HP is tested. The condition steps need a running battle and
 * HP above 0.
 */
#include "battle/HeroLoop.h"

#include "battle/FrameTrackers.h"
#include "battle/HeroConditions.h"
#include "battle/Launch.h"
#include "battle/Leap.h"
#include "battle/SpecialEffects.h"
#include "battle/Statistics.h"
#include "engine/Engine.h"
#include "shared/Config.h"

namespace {

// While the party is being changed no member is touched.
bool partyChanging() {
    const int32_t id = cfg().partyChangingSwitch;
    return id >= 1 && switchOn(id);
}

}  // namespace

void runHeroLoop() {
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        if (partyChanging()) continue;
        Hero* member = partyMember(slot);
        if (member == nullptr) continue;
        const int32_t phase = battlePhase();
        if (phase == kPhaseRunning) updateHeroLaunch(slot);
        zeroDownGauge(*member);
        if (member->battler.hp > 0 && phase == kPhaseRunning) {
            clampHeroGauge(*member);
            expireQuickTurns();
            fillQuickGauge(*member);
            updateFloatPoses(slot, *member);
            reshapeMaxHp(slot, *member);
            floorMaxHp(*member);
        }
        // A fallen hero's leap ends at once.
        if (phase == kPhaseRunning) stepLeapAttack(*member);
        if (phase == kPhasePaused) continue;
        // A slot is asked about a gain only when it shows no loss. A loss also bounces an airborne
        // member, so one falling at step 5 goes on from step -5.
        if (tallyHeroHpLoss(slot)) {
            stepHeroLaunchTimer(slot);
            recordHeroHexDamage(slot);
        } else {
            tallyHeroHpGain(slot);
        }
        rememberHeroHp(slot);
        tallyHeroMpSpent(slot);
        if (markHeroDown(slot)) tallyHeroDeath(slot);
    }
}
