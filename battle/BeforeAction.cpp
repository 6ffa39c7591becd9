/*
 * Prepares an action in two stages. On the first try the hero or monster steps rewrite it in a
 * fixed order; on every try its target is then remembered and its numbers are published. Both
 * closing steps read the battler's action after the rewrites, so scripts see the rewritten action
 * and not the one first chosen.
 */
#include "battle/BeforeAction.h"

#include "battle/Counters.h"
#include "battle/GrowingWeapons.h"
#include "battle/HeroConditions.h"
#include "battle/HeroRewrites.h"
#include "battle/Leap.h"
#include "battle/MonsterRewrites.h"
#include "battle/RecordPatch.h"
#include "battle/SpecialEffects.h"
#include "battle/Statistics.h"
#include "engine/Engine.h"
#include "engine/Tags.h"

namespace {

// Only one hero's action runs at a time: every other hero stops being busy.
void clearOtherHeroesBusy(const Battler* battler) {
    // Walks hero ids rather than party slots, so heroes outside the party are cleared too.
    for (int32_t heroId = 1; heroId <= kHeroIds; ++heroId) {
        if (heroId == battler->id) continue;
        if (Hero* hero = actor(heroId)) hero->battler.busy = 0;
    }
}

void runHeroSteps(Battler* battler) {
    Hero* hero = reinterpret_cast<Hero*>(battler);
    countHeroTurn(battler);
    resetSpecialEffectVariables();
    swapFixedItem(hero);
    countQuickTurn(*battler);
    applyMime(hero);
    heroNovaStep(battler);
    heroCondemnStep(battler);
    heroHexStep(battler);
    applyNextActionFields(hero);
    // By the action's kind, after the rewrites above: first its tallies.
    tallyHeroAction(battler);
    const BattleAction& a = *battler->action;
    if (a.kind == kActionSkill) {
        if (findSkillConditionTag(a.skillId, kTagLeap) > 0) startLeapAttack(battler, a);
        rewriteHeroSkill(hero);
    } else if (a.kind == kActionItem) {
        rewriteHeroItem(hero);
    } else if (a.kind == kActionBasic && a.basicId == kBasicAttack) {
        rewriteHeroAttack(hero);
    }
}

void runMonsterSteps(Battler* battler) {
    Monster* monster = reinterpret_cast<Monster*>(battler);
    monsterNovaStep(battler);
    // A pending counter overwrites the action's kind, its id and often its target here, so the
    // steps below work on the counter.
    replayCounterRecord(battler);
    scaleMonsterSkillPower(monster);
    monsterCondemnStep(battler);
    applyChainSkill(monster);
    applyCurseTaunt(monster);
    applyBlocks(monster);
    monsterHexStep(battler);
}

void rememberTarget(const BattleAction& action) {
    LastTargetCarried& last = lastTargetCarried();
    last.lastTargetType = action.targetType;
    // An action on a whole side changes only the type: after a single target at index 2, the index
    // stays 2.
    if (targetsOne(action.targetType)) last.lastTargetIndex = action.targetIndex;
}

}  // namespace

void beforeBattlerAction(Battler* battler, bool firstTry) {
    // On this return the game variables keep the previous action's values, as the clearing inside
    // the export is not reached.
    if (battler == nullptr || battler->action == nullptr) return;
    if (firstTry) {
        beginPatchAction();
        const bool monster = isMonster(battler);
        if (!monster) clearOtherHeroesBusy(battler);
        updateEquippedGrowingWeapons();
        if (monster)
            runMonsterSteps(battler);
        else
            runHeroSteps(battler);
    }
    rememberTarget(*battler->action);
    exportBattleActionVars(battler);
}

void clearBattleActionVars() {
    const BattleActionVariables& v = battleActionVariables;
    // Relies on the ids being consecutive, with kind the lowest and itemId the highest; one
    // outside that range would keep a stale value.
    for (int32_t id = v.kind; id <= v.itemId; ++id) variableRef(id) = -1;
    switchRef(v.monsterActorSwitch) = 0;
    switchRef(v.monsterTargetSwitch) = 0;
}

void exportBattleActionVars(Battler* battler) {
    const BattleActionVariables& v = battleActionVariables;
    // Clearing comes before the null test, so a call without a battler or action still leaves
    // every variable at -1.
    clearBattleActionVars();
    if (battler == nullptr || battler->action == nullptr) return;
    const BattleAction& a = *battler->action;
    variableRef(v.kind) = a.kind;

    if (isMonster(battler)) {
        switchRef(v.monsterActorSwitch) = 1;
        variableRef(v.actor) = reinterpret_cast<const Monster*>(battler)->templateId;
        // Monster ids count from 1 and slots from 0: id 3 is published as slot 2.
        variableRef(v.actorSlot) = battler->id - 1;
    } else {
        variableRef(v.actor) = battler->id;
        variableRef(v.actorSlot) = partySlotOfActor(battler->id);
    }

    // A single target whose slot holds no battler of that side is no target:
    // both of its numbers stay -1.
    if (targetsMonsters(a)) {
        // Also set when all monsters are targeted, while both target numbers stay -1.
        switchRef(v.monsterTargetSwitch) = 1;
        if (a.targetType == kTargetOneMonster) {
            if (const Monster* target = monsterInSlot(a.targetIndex)) {
                variableRef(v.target) = target->templateId;
                variableRef(v.targetSlot) = a.targetIndex;
            }
        }
    } else if (a.targetType == kTargetOneHero) {
        if (const Hero* target = partyMember(a.targetIndex)) {
            variableRef(v.target) = target->battler.id;
            variableRef(v.targetSlot) = a.targetIndex;
        }
    }

    // At most one of the three ids is written: a skill action fills skillId and leaves basicId and
    // itemId at -1.
    if (a.kind == kActionBasic)
        variableRef(v.basicId) = a.basicId;
    else if (a.kind == kActionSkill)
        variableRef(v.skillId) = a.skillId;
    else if (a.kind == kActionItem)
        variableRef(v.itemId) = a.itemId;
}
