/*
 * Changes what a monster's chosen action does: it scales the skill's power, repeats a chain skill,
 * turns single-hero actions onto a cursed hero and replaces blocked actions with a block skill. A
 * chain spans several actions through one shared ChainSkillState: applyChainSkill starts it or
 * writes it over a later action, and continueChainSkill counts the hit, moves to another target
 * where the rule asks for it and fills the monster's gauge again. Block chances come from the
 * rates of the heroes' equipment.
 */
#include "battle/MonsterRewrites.h"

#include <algorithm>
#include <cstdint>

#include "battle/RecordPatch.h"
#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "engine/Tags.h"
#include "shared/Config.h"

namespace {

ChainSkillState& chain() { return chainSkillState(); }
// Battler ids count from 1 and slots from 0: id 3 is slot 2.
int32_t slotOf(const Monster* monster) { return monster->battler.id - 1; }

// Mode and rates of the chain skill's "!22!" condition; all 0 without one.
struct ChainRule {
    int32_t mode = 0;
    TagRates rates;
};
ChainRule chainRule(int32_t skillId) {
    const int32_t c = findSkillConditionTag(skillId, kTagChainSkill);
    const ConditionRecord* condition = conditionRecord(c);
    if (condition == nullptr) return {};
    return {condition->modeOrFactor, conditionRates(c)};
}

void startChainSkill(const BattleAction& action) {
    const int32_t c = findSkillConditionTag(action.skillId, kTagChainSkill);
    if (c <= 0) return;
    const TagRates r = conditionRates(c);
    // The upper rate is exclusive: A 2 and B 5 give 2 to 4 repeats, while B at or below A gives
    // exactly A.
    const int64_t span = int64_t{r.b} - r.a;
    ChainSkillState& s = chain();
    s.repeatCount = span > 0 ? saturated(platformRand() % span + r.a) : r.a;
    s.hitList.clear();
    s.hitsOnTarget = 0;
    s.skillId = action.skillId;
    s.targetType = action.targetType;
    // An action on a whole side has no single target; the -1 makes chainActionTarget use the
    // engine's index when the mode is 0.
    const bool allTargets = action.targetType == kTargetAllHeroes || action.targetType == kTargetAllMonsters;
    s.targetIndex = allTargets ? -1 : action.targetIndex;
    s.active = true;
}

// The rate of an item's first "!21!" attribute: A physical, B magic,
// E guards the party; 0 without one.
TagRates blockRates(int32_t itemId) { return attributeRates(findItemAttributeTag(itemId, kTagBlock)); }

// Adds up one rate, picked by the member pointer, over the equipped items: rates of 20 and 15 give
// 35. A hero that cannot act has a chance of 0.
int32_t blockChance(int32_t heroId, int32_t TagRates::*rate) {
    if (!actorCanAct(heroId)) return 0;
    int64_t sum = 0;
    for (int32_t slot = 0; slot < kEquipmentSlots; ++slot) {
        const int32_t item = equippedItem(heroId, slot);
        if (item > 0) sum += blockRates(item).*rate;
    }
    return saturated(sum);
}

int32_t heroIdInSlot(int32_t slot) {
    const Hero* hero = partyMember(slot);
    return hero != nullptr ? hero->battler.id : 0;
}

// The action becomes the block skill, shown under the name of the skill it
// replaces; a block skill id that names no skill leaves the action as it is.
void blockWith(BattleAction& action, int32_t blockSkillId, int32_t protectorSlot) {
    SkillRecord* block = skillRecord(blockSkillId);
    // Looked up before the action's skill id is overwritten, since the name is taken from it. That
    // name is written into the block skill's own record.
    const SkillRecord* blocked = skillRecord(action.skillId);
    if (block == nullptr) return;
    if (blocked != nullptr) assignHostText(block->name, blocked->name);
    action.targetType = kTargetOneHero;
    action.skillId = blockSkillId;
    action.targetIndex = protectorSlot;
}

}  // namespace

void resetChainSkill() { chain() = ChainSkillState{}; }

// The action is read without a test, so the monster must have one.
void scaleMonsterSkillPower(Monster* monster) {
    const BattleAction& a = *monster->battler.action;
    SkillRecord* skill = skillRecord(a.skillId);
    if (a.kind != kActionSkill || skill == nullptr) return;
    const int32_t kamikaze = findSkillAttributeTag(a.skillId, kTagKamikaze);
    if (kamikaze > 0) {
        // Kept in the record until the next use computes it again.
        variableRef(cfg().kamikazeMonsterVariable) = slotOf(monster);
        // The power is A percent of the maximum HP plus B percent of the current HP: 200 and 50 HP
        // with A 10 and B 40 give 20 + 20 = 40.
        const TagRates r = attributeRates(kamikaze);
        skill->power = saturatedAdd(timesPercent(battlerMaxHp(&monster->battler), r.a),
                                     int64_t{monster->battler.hp} * r.b / 100);
        return;
    }
    if (skill->monsterScalingGate != 0 || skill->power <= 0) return;
    // The save has to come before the power changes, or it would keep the scaled value.
    saveSkillFields(a.skillId);
    // Stays 0 for a scope in neither group, which leaves the power as it is; so does a variable of
    // 0 or less.
    int32_t k = 0;
    if (skill->scope == kScopeOneEnemy || skill->scope == kScopeAllEnemies) k = cfg().monsterScaleVariableSTR;
    if (skill->scope >= kScopeSelf && skill->scope <= kScopeAllAllies) k = cfg().monsterScaleVariableHP;
    if (k >= 1) {
        const int32_t v = variableValue(k);
        // Per mille in whole thousands: 1500 multiplies by 1, 999 by 0.
        if (v > 0) skill->power = saturated(int64_t{v / 1000} * skill->power);
    }
}

int32_t chainActionTarget(ChainSkillState& s, int32_t mode, int32_t d, bool chainTargetAlive, int32_t engineTarget) {
    // With a mode above 0 the target changes only in advanceChain, once it is used up or dead.
    if (mode > 0) return s.targetIndex;
    if (s.targetIndex == -1 || !chainTargetAlive) return engineTarget;
    if (d == 1) return s.targetIndex;
    // After every D hits the chain takes over the engine's choice: with D 3, hit counts 1 and 2
    // keep the target, 3 changes it, and 4 and 5 keep the new one. A D below 1 follows the engine
    // each time.
    if (d > 1) {
        if (s.hitsOnTarget % d != 0) return s.targetIndex;
        s.targetIndex = engineTarget;
    }
    return engineTarget;
}

void applyChainSkill(Monster* monster) {
    BattleAction& a = *monster->battler.action;
    ChainSkillState& s = chain();
    if (!s.active) {
        // The first use runs as it was chosen; only the chain's state is set up here.
        if (a.kind == kActionSkill) startChainSkill(a);
        return;
    }
    delayOtherAtb(slotOf(monster));
    a.kind = kActionSkill;
    a.skillId = s.skillId;
    a.targetType = static_cast<TargetType>(s.targetType);
    const ChainRule rule = chainRule(s.skillId);
    // The action still holds the engine's target at this point, so it is passed in before the
    // result replaces it.
    a.targetIndex = chainActionTarget(s, rule.mode, rule.rates.d, targetAlive(s.targetType, s.targetIndex), a.targetIndex);
}

ChainAdvance advanceChain(ChainSkillState& s, int32_t mode, bool targetAlive, const std::function<int32_t()>& pickNext) {
    s.hitsOnTarget = saturatedAdd(s.hitsOnTarget, 1);
    // Only single-target chains list their targets, each one once; the length of the list is what
    // the mode is compared with.
    if (s.targetType == kTargetOneHero || s.targetType == kTargetOneMonster) {
        if (std::find(s.hitList.begin(), s.hitList.end(), s.targetIndex) == s.hitList.end())
            s.hitList.push_back(s.targetIndex);
    }
    // With a repeat count of 3, hits 1 and 2 continue and the third does not. A mode above 0 also
    // leaves a dead target early.
    if (s.hitsOnTarget < s.repeatCount && (mode <= 0 || targetAlive)) return ChainAdvance::Continue;
    // The mode is a number of different targets: at mode 2 the first used-up target leads on to a
    // second, and the second ends the chain.
    if (mode <= 0 || mode <= static_cast<int64_t>(s.hitList.size())) {
        s.skillId = -1;
        s.targetType = -1;
        s.targetIndex = -1;
        s.active = false;
        return ChainAdvance::Ended;
    }
    // The current target is already in the list here, so a picker that skips listed slots cannot
    // return it again.
    s.targetIndex = pickNext();
    if (s.targetIndex == -1) {
        s.active = false;
        return ChainAdvance::NoTargetLeft;
    }
    s.hitsOnTarget = 0;
    return ChainAdvance::MovedOn;
}

void continueChainSkill(Monster* monster) {
    ChainSkillState& s = chain();
    if (!s.active) return;
    Battler& b = monster->battler;
    // Rule and cost are read before the chain advances, because an ended chain sets skillId to -1
    // and neither could be looked up any more.
    const ChainRule rule = chainRule(s.skillId);
    const SkillRecord* skill = skillRecord(s.skillId);
    const int32_t cost = skill != nullptr ? skill->mpCost : 0;
    const ChainAdvance next = advanceChain(s, rule.mode, targetAlive(s.targetType, s.targetIndex), pickNextActionTarget);
    if (next != ChainAdvance::Continue && rule.rates.e == 2) b.mp = saturatedAdd(b.mp, cost);
    if (next == ChainAdvance::Ended || next == ChainAdvance::NoTargetLeft) return;
    b.turnCounter = saturatedAdd(b.turnCounter, -1);
    // With 3 hits on one target and a cost of 5, E 1 gives back 5 MP after hits 1 and 2; E 2 does
    // so after the last hit too.
    if (rule.rates.e > 0) b.mp = saturatedAdd(b.mp, cost);
    const int32_t quick = cfg().quickConditionId;
    if (holdsCondition(&b, quick)) --conditionCounter(&b, quick);
    delayOtherAtb(slotOf(monster));
    // The full gauge readies the monster for the next hit, whose action applyChainSkill overwrites
    // with the chain's skill.
    b.atb = kFullAtb;
}

// The last cursed party member draws a single-hero action.
void applyCurseTaunt(Monster* monster) {
    BattleAction& a = *monster->battler.action;
    const int32_t curse = cfg().curseConditionId;
    if (a.targetType != kTargetOneHero || curse < 1) return;
    // The loop does not stop at a match: with slots 0 and 2 cursed, slot 2 is the target.
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        if (Hero* hero = partyMember(slot); hero != nullptr && holdsCondition(&hero->battler, curse))
            a.targetIndex = slot;
    }
}

void applyBlocks(Monster* monster) {
    BattleAction& a = *monster->battler.action;
    const Configuration& c = cfg();
    if (a.kind == kActionBasic && (a.basicId == kBasicAttack || a.basicId == kBasicDoubleAttack)) {
        // Only a party member in the target slot can block an attack.
        const int32_t heroId = a.targetType == kTargetOneHero ? heroIdInSlot(a.targetIndex) : 0;
        if (heroId == 0 || !rollPhysicalBlock(heroId)) return;
        if (skillRecord(c.blockAttackSkillId) == nullptr) return;
        // The action already aims at the blocking hero, so only its kind and skill change.
        a.kind = kActionSkill;
        a.skillId = c.blockAttackSkillId;
        return;
    }
    if (a.kind != kActionSkill) return;
    const SkillRecord* skill = skillRecord(a.skillId);
    int32_t protector = -1;
    if (a.targetType == kTargetOneHero) protector = a.targetIndex;
    // One guardian answers for the whole party: blockWith narrows the action to that hero, and the
    // others are no longer targets.
    if (a.targetType == kTargetAllHeroes) protector = findGuardianHero();
    const int32_t heroId = heroIdInSlot(protector);
    if (skill == nullptr || heroId == 0) return;
    if (findSkillConditionTag(a.skillId, kTagBlock) > 0) return;
    // A skill open to both kinds of block gets the physical roll only; when that fails, no magic
    // roll follows.
    if (skill->physicalBlockable > 0) {
        if (rollPhysicalBlock(heroId)) blockWith(a, c.blockPhysicalSkillId, protector);
        return;
    }
    if (skill->magicBlockable > 0 && rollMagicBlock(heroId)) blockWith(a, c.blockMagicSkillId, protector);
}

void delayOtherAtb(int32_t monsterSlot) {
    // One loop serves both sides, which needs kPartySlots to be no larger than kMonsterSlots.
    for (int32_t i = 0; i < kMonsterSlots; ++i) {
        if (i < kPartySlots) {
            Hero* hero = partyMember(i);
            if (hero != nullptr && hero->battler.atb > kChainPushBackAbove) hero->battler.atb -= kChainPushBackStep;
        }
        Monster* other = monsterInSlot(i);
        // Heroes lose one step, other monsters one to five at random; the acting monster's own
        // gauge is left alone.
        if (other != nullptr && i != monsterSlot && other->battler.atb > kChainPushBackAbove)
            other->battler.atb -= kChainPushBackStep * (platformRand() % 5 + 1);
    }
}

int32_t pickNextActionTarget() {
    const ChainSkillState& s = chain();
    const auto visited = [&](int32_t slot) {
        return std::find(s.hitList.begin(), s.hitList.end(), slot) != s.hitList.end();
    };
    if (s.targetType == kTargetOneHero) {
        for (int32_t slot = 0; slot < kPartySlots; ++slot)
            if (!visited(slot) && targetAlive(kTargetOneHero, slot)) return slot;
    }
    if (s.targetType == kTargetOneMonster) {
        for (int32_t slot = 0; slot < kMonsterSlots; ++slot)
            if (!visited(slot) && targetAlive(kTargetOneMonster, slot)) return slot;
    }
    // Reached when no living target is left unvisited, and also for a chain on a whole side;
    // advanceChain then stops the chain.
    return -1;
}

int32_t physicalBlockChance(int32_t heroId) { return blockChance(heroId, &TagRates::a); }
int32_t magicBlockChance(int32_t heroId) { return blockChance(heroId, &TagRates::b); }
bool rollPhysicalBlock(int32_t heroId) {
    const int32_t r = platformRand();
    // The draw of 0 to 99 must lie below the chance: 35 succeeds on 0 to 34, 0 never does, and 100
    // or more does each time.
    return r % 100 < physicalBlockChance(heroId);
}
bool rollMagicBlock(int32_t heroId) {
    const int32_t r = platformRand();
    return r % 100 < magicBlockChance(heroId);
}

int32_t findGuardianHero() {
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        Hero* hero = partyMember(slot);
        // Only HP is tested here: a guardian that cannot act is still picked, and blockChance then
        // gives it 0.
        if (hero == nullptr || hero->battler.hp <= 0) continue;
        for (int32_t e = 0; e < kEquipmentSlots; ++e) {
            const int32_t item = equippedItem(hero->battler.id, e);
            if (item > 0 && blockRates(item).e > 0) return slot;
        }
    }
    return -1;
}
