#include "battle/Counters.h"

#include <string>
#include <vector>

#include "battle/BattleHold.h"
#include "battle/BattleSetup.h"
#include "battle/LastAction.h"
#include "engine/Engine.h"
#include "screens/MessageLog.h"
#include "shared/Config.h"
#include "shared/Resources.h"

namespace {

CounterBattle& counters() { return counterBattle(); }
CounterRecord& counterRecord(int32_t slot) { return counterCarried().counterRecords[slot]; }

// A monster slot of this battle; its slot lists mean something only then.
Monster* counterMonster(int32_t slot) {
    if (slot < 0 || slot >= kMonsterSlots) return nullptr;
    return monsterInSlot(slot);
}

// Row n (1-based) of the action list of the slot's monster, or none.
const MonsterAction* counterRow(int32_t slot, int32_t n) {
    return monsterActionRow(counterMonster(slot) != nullptr ? templateOfSlot(slot) : nullptr, n);
}

// Whether a skill's attribute or condition set holds any of the ids.
bool setHoldsAny(const DArray<uint8_t>& set, const std::vector<int32_t>& ids) {
    for (int32_t id : ids)
        if (setHolds(set, id)) return true;
    return false;
}

// The triggers of a skill aimed at monsters. Each test compares the row's
// trigger first; an attribute list shorter than the switch list pairs the
// missing positions with nothing.
bool skillOnMonstersTriggers(int32_t trigger, const SkillRecord& skill) {
    const Configuration& c = cfg();
    for (size_t i = 0; i < c.counterSwitches.size(); ++i) {
        if (trigger != c.counterSwitches[i] || i >= c.counterAttributes.size()) continue;
        if (setHolds(skill.attributeSet, c.counterAttributes[i])) return true;
    }
    if (trigger == c.counterRaspSwitch && skill.raspCounterFlag != 0) return true;
    if (trigger == c.counterResistDownSwitch && skill.resistCounterFlag != 0) return true;
    return trigger == c.counterConditionSwitch && setHoldsAny(skill.conditionSet, c.conditionList);
}

// The triggers of a skill aimed at heroes. A boon row whose skill holds no
// boon fails without the tests after it.
bool skillOnHeroesTriggers(int32_t trigger, const SkillRecord& skill) {
    const Configuration& c = cfg();
    if (trigger == c.counterHealSwitch && setHolds(skill.attributeSet, c.healAttributeId)) return true;
    if (trigger == c.counterBoonSwitch) return setHoldsAny(skill.conditionSet, c.boonList);
    if (trigger == c.counterReviveSwitch && setHolds(skill.conditionSet, kDeathConditionId) && skill.reviveCounterFlag != 0)
        return true;
    return trigger == c.counterResistSwitch && skill.resistCounterFlag != 0;
}

// Trigger keys are compared with the row's trigger by value, 0 included: a
// key indexes nothing, and only rows filed as counters are compared.
bool actionTriggers(int32_t trigger, const BattleAction& a) {
    const Configuration& c = cfg();
    if (a.kind == kActionBasic && a.basicId == kBasicAttack) return trigger == c.counterPhysicalSwitch;
    if (a.kind == kActionItem) return trigger == c.counterItemSwitch;
    if (a.kind != kActionSkill) return false;
    if (trigger == c.counterSkillSwitch) return true;
    const SkillRecord* skill = skillRecord(a.skillId);
    if (skill == nullptr) return false;
    if (targetsMonsters(a)) return skillOnMonstersTriggers(trigger, *skill);
    if (targetsHeroes(a)) return skillOnHeroesTriggers(trigger, *skill);
    return false;
}

bool isImmediateCounter(int32_t timing) {
    const Configuration& c = cfg();
    return timing == c.counterImmediateSwitch || timing == c.counterReturnImmediateSwitch ||
           timing == c.counterSelfImmediateSwitch;
}

// Where the stored counter aims: the hero that acted, the monster itself, or
// a battler of the side the hero's action aimed at; -1 keeps the engine's
// target.
int32_t counterTarget(int32_t timing, const Battler& actor, int32_t slot, int32_t current) {
    const Configuration& c = cfg();
    if (timing == c.counterReturnNextSwitch || timing == c.counterReturnImmediateSwitch)
        return partySlotOfActor(actor.id);
    if (timing == c.counterSelfNextSwitch || timing == c.counterSelfImmediateSwitch) return slot;
    if (targetsHeroes(*actor.action)) return pickRandomLivingHero();
    if (targetsMonsters(*actor.action)) return pickRandomVisibleMonster();
    return current;
}

void announceCounter(Monster& monster, const MonsterAction& row) {
    const Configuration& c = cfg();
    if (switchOn(c.counterMessageSwitch)) return;
    stopSounds();
    playSound(sounds().counterSound);
    flashBattler(&monster.battler, 31, 31, 31, 33, 60);
    const SwitchNameRecord* trigger = switchNameRecord(row.switchOffId);
    const std::string triggerName = trigger != nullptr ? textOf(trigger->name) : std::string();
    battleMessageAddLine(battlerName(&monster.battler) + " counter attack triggered by " + triggerName + "!");
    counters().counterMessageHold = c.counterMessageFrames;
    if (c.counterMessageFrames > 0) markBattleHold(BattleHoldOwner::CounterMessage, true);
}

// A living monster of this battle that can act and has counter rows.
bool mayCounter(int32_t slot) {
    const Monster* monster = counterMonster(slot);
    return monster != nullptr && !monsterSlotLists().counterLists[slot].empty() && monster->battler.hp > 0 &&
           monsterCanAct(slot);
}

// The target type a skill's scope gives a monster's action; other scopes
// leave it as it is.
TargetType targetTypeOfScope(SkillScope scope, TargetType current) {
    switch (scope) {
        case kScopeOneEnemy: return kTargetOneHero;
        case kScopeAllEnemies: return kTargetAllHeroes;
        case kScopeSelf:
        case kScopeOneAlly: return kTargetOneMonster;
        case kScopeAllAllies: return kTargetAllMonsters;
        default: return current;
    }
}

// Whether an index names a battler of the side a target type aims at.
bool indexNamesSide(TargetType targetType, int32_t index) {
    if (targetType == kTargetOneHero || targetType == kTargetAllHeroes) return partyMember(index) != nullptr;
    if (targetType == kTargetOneMonster || targetType == kTargetAllMonsters) return counterMonster(index) != nullptr;
    return false;
}

}  // namespace

void rollCounterAttacks(Battler* hero) {
    if (hero == nullptr || hero->action == nullptr) return;
    const int32_t chanceVariable = cfg().counterPercentageGlobalVariable;
    const int32_t chance = chanceVariable >= 1 ? variableValue(chanceVariable) : 0;
    if (platformRand() % 100 >= chance) return;
    switch (hero->action->targetType) {
        case kTargetOneMonster: {
            const int32_t slot = hero->action->targetIndex;
            if (mayCounter(slot)) triggerCounterAttack(hero, slot);
            break;
        }
        case kTargetOneHero:
        case kTargetAllHeroes:
        case kTargetAllMonsters:
            for (int32_t slot = 0; slot < kMonsterSlots; ++slot)
                if (mayCounter(slot)) triggerCounterAttack(hero, slot);
            break;
        default: break;
    }
}

void triggerCounterAttack(Battler* actor, int32_t monsterSlot) {
    Monster* monster = counterMonster(monsterSlot);
    if (actor == nullptr || actor->action == nullptr || monster == nullptr) return;
    const int32_t n = selectCounterAction(monsterSlot);
    if (n == -1) return;
    const MonsterAction* row = counterRow(monsterSlot, n);
    if (row == nullptr) return;
    if (row->rating <= platformRand() % 100) return;

    CounterBattle& cs = counters();
    // A monster that already waits with a saved gauge gives back that gauge,
    // not the full one its first counter left.
    const bool gaugeSaved = cs.counterPending[monsterSlot] != 0 && cs.counterSavedAtb[monsterSlot] != -1;
    cs.counterPending[monsterSlot] = 1;
    CounterRecord& record = counterRecord(monsterSlot);
    record.kind = row->kind;
    if (row->kind == kActionBasic)
        record.basicId = row->basicId;
    else if (row->kind == kActionSkill)
        record.skillId = row->skillId;
    else if (row->kind == kActionTransform)
        record.transformId = row->transformId;

    if (isImmediateCounter(row->switchOnId)) {
        if (!gaugeSaved) cs.counterSavedAtb[monsterSlot] = monster->battler.atb;
        monster->battler.atb = kFullAtb;
    } else if (!gaugeSaved) {
        cs.counterSavedAtb[monsterSlot] = -1;
    }
    record.targetIndex = counterTarget(row->switchOnId, *actor, monsterSlot, record.targetIndex);
    announceCounter(*monster, *row);
}

int32_t selectCounterAction(int32_t monsterSlot) {
    if (counterMonster(monsterSlot) == nullptr) return -1;
    const Battler* last = lastActionState().lastBattler;
    if (last == nullptr || last->action == nullptr) return -1;
    for (int32_t n : monsterSlotLists().counterLists[monsterSlot]) {
        const MonsterAction* row = counterRow(monsterSlot, n);
        if (row != nullptr && actionTriggers(row->switchOffId, *last->action)) return n;
    }
    return -1;
}

int32_t pickRandomLivingHero() {
    std::vector<int32_t> candidates;
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        const Hero* hero = partyMember(slot);
        if (hero != nullptr && arrayPeek(hero->battler.conditions, kDeathConditionId) == 0) candidates.push_back(slot);
    }
    if (candidates.empty()) return -1;
    return candidates[platformRand() % static_cast<int32_t>(candidates.size())];
}

int32_t pickRandomVisibleMonster() {
    std::vector<int32_t> candidates;
    for (int32_t slot = 0; slot < kMonsterSlots; ++slot) {
        const Monster* monster = counterMonster(slot);
        if (monster != nullptr && arrayPeek(monster->battler.conditions, kDeathConditionId) == 0 &&
            monster->battler.visible != 0)
            candidates.push_back(slot);
    }
    if (candidates.empty()) return -1;
    return candidates[platformRand() % static_cast<int32_t>(candidates.size())];
}

void replayCounterRecord(Battler* monster) {
    if (monster == nullptr || monster->action == nullptr) return;
    const int32_t slot = monster->id - 1;
    if (slot < 0 || slot >= kMonsterSlots || counters().counterPending[slot] == 0) return;
    const CounterRecord& c = counterRecord(slot);
    BattleAction& a = *monster->action;
    --monster->turnCounter;
    a.kind = c.kind;
    if (c.kind == kActionBasic) {
        a.basicId = c.basicId;
        a.targetType = kTargetOneHero;
    } else if (c.kind == kActionSkill) {
        a.skillId = c.skillId;
        if (const SkillRecord* skill = skillRecord(c.skillId)) a.targetType = targetTypeOfScope(skill->scope, a.targetType);
    } else if (c.kind == kActionTransform) {
        a.transformId = c.transformId;
    }
    // A stored target that is no battler of the side the action now aims at
    // leaves the engine's target.
    if (c.targetIndex != -1 && indexNamesSide(a.targetType, c.targetIndex)) a.targetIndex = c.targetIndex;
}

void finishCounterAction(Battler* monster) {
    if (monster == nullptr) return;
    const int32_t slot = monster->id - 1;
    CounterBattle& cs = counters();
    if (slot < 0 || slot >= kMonsterSlots || cs.counterPending[slot] == 0) return;
    if (cs.counterSavedAtb[slot] != -1) {
        monster->atb = cs.counterSavedAtb[slot];
        cs.counterSavedAtb[slot] = -1;
    }
    cs.counterPending[slot] = 0;
}

void updateCounterMessageHold() {
    int32_t& hold = counters().counterMessageHold;
    if (hold <= 0) return;
    if (hold == 1)
        endBattleHold(BattleHoldOwner::CounterMessage);
    else
        holdBattle(BattleHoldOwner::CounterMessage);
    --hold;
}
