/*
 * Runs the condemn, nova, kamikaze, hex and death sentence effects, which communicate mostly
 * through game variables whose ids come from the configuration. The before-action steps record who
 * is about to explode, who reached the last condemn stage and who was targeted while hexed. The
 * battle frame functions then turn HP lost by the hex target into a scaled damage value. Command
 * functions take such values as arguments and kill, damage or mark battlers. Condemn stages are a
 * run of consecutive condition ids, and the stage helpers walk that run on one battler at a time.
 */
#include "battle/SpecialEffects.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "battle/BeforeAction.h"
#include "battle/Damage.h"
#include "battle/FrameTrackers.h"
#include "battle/HeroConditions.h"
#include "battle/LastAction.h"
#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "engine/Tags.h"
#include "shared/Config.h"
#include "shared/GameNumbers.h"

namespace {

// The configured stages first..last, or none when either id is below 1.
struct StageRange {
    int32_t first;
    int32_t last;
    bool on() const { return first >= 1 && last >= 1; }
};
// Read from the configuration on each call, so nothing has to be refreshed when the settings
// change.
StageRange stages() { return {cfg().condemnFirstConditionId, cfg().condemnLastConditionId}; }

// The stages that can be held: entries past the end of the condition array
// are 0, so the walk ends there (a huge last id walks no further).
int32_t lastHeldCandidate(const Battler& battler, StageRange range) {
    return std::min(range.last, battler.conditions.size);
}

bool holdsAnyStage(const Battler& battler) {
    const StageRange range = stages();
    if (!range.on()) return false;
    for (int32_t k = range.first; k <= lastHeldCandidate(battler, range); ++k)
        if (holdsCondition(&battler, k)) return true;
    return false;
}

void clearStages(Battler& battler) {
    const StageRange range = stages();
    if (!range.on()) return;
    for (int32_t k = range.first; k <= lastHeldCandidate(battler, range); ++k) conditionCounter(&battler, k) = 0;
}

// Every stage the battler holds after the first is taken away.
void keepFirstStage(Battler& battler) {
    // No on() test here or in stepStageOn: the caller has to make sure that both stage ids are at
    // least 1.
    const StageRange range = stages();
    bool kept = false;
    for (int32_t k = range.first; k <= lastHeldCandidate(battler, range); ++k) {
        if (!holdsCondition(&battler, k)) continue;
        if (kept) conditionCounter(&battler, k) = 0;
        kept = true;
    }
}

// The actor's stage moves one step toward the last; the last stays.
void stepStageOn(Battler& battler) {
    const StageRange range = stages();
    // The bound is exclusive, so the last stage is never stepped past. With stages 10 to 14 and 12
    // conditions in the array, end is min(14, 13) = 13, and a held 12 can still move to 13.
    const int32_t end = std::min(range.last, battler.conditions.size + 1);
    for (int32_t k = range.first; k < end;) {
        if (!holdsCondition(&battler, k)) {
            ++k;
            continue;
        }
        if (!isMonster(&battler) && battler.pose == kPoseBackToStand) battler.pose = kPoseStand;
        conditionCounter(&battler, k) = 0;
        conditionCounter(&battler, k + 1) = 1;
        // Skips the stage just set; advancing by 1 would find it held and carry the battler on to
        // the last stage in a single call. A held 11 becomes 12 and the walk resumes at 13.
        k += 2;
    }
}

// Entry 0 says that some hero is marked; entries 1 to kHeroIds are the marks of the single heroes
// by id.
std::array<uint8_t, kHeroIds + 1>& pendingKnockOut() { return heroConditionState().knockOut.pendingKnockOut; }

// d := percent x the value of variable id / 100, the product first; a
// variable id below 1 reads 0.
int32_t percentOfVariable(int32_t percent, int32_t variableId) {
    // Multiplying first keeps the remainder: 150 percent of 333 is 49950 / 100 = 499, while
    // dividing first would give 450. The 64-bit product cannot overflow.
    return saturated(int64_t{percent} * variableValue(variableId) / 100);
}

bool livingVisible(const Monster* monster) {
    return monster != nullptr && monster->battler.hp > 0 && monster->battler.visible != 0;
}

// Party members from slot 0 to the party's member count, skipping empty
// slots and members holding death.
template <class Step>
void forLivingPartyMembers(Step step) {
    const int32_t members = std::min(party()->memberCount, kPartySlots);
    for (int32_t slot = 0; slot < members; ++slot) {
        Hero* hero = partyMember(slot);
        if (hero == nullptr || holdsCondition(&hero->battler, kDeathConditionId)) continue;
        // A step returns true to go on to the next member and false to end the walk.
        if (!step(hero->battler)) return;
    }
}

// A single target holding hex becomes the hex target: its variable takes the
// value, and the hex damage starts again from 0.
void recordHexTarget(const Battler& target, int32_t variableKey, int32_t value) {
    const Configuration& c = cfg();
    if (!holdsCondition(&target, c.hexConditionId)) return;
    variableRef(variableKey) = value;
    // The 0 also reopens recording, because recordHexDamage leaves any other value alone.
    variableRef(c.hexDamageVariable) = 0;
}

// The first HP the last single target (of that type, in that slot) loses
// fills the hex damage variable, scaled.
void recordHexDamage(int32_t damage, TargetType targetType, int32_t slot) {
    const LastTargetCarried& last = lastTargetCarried();
    const Configuration& c = cfg();
    if (variableValue(c.hexDamageVariable) != 0) return;
    // 250 damage at 50 percent stores 125. When the scaled result is 0, as for 1 damage at 50
    // percent, the variable stays open and a later loss can still fill it.
    if (damage > 0 && last.lastTargetType == targetType && last.lastTargetIndex == slot)
        variableRef(c.hexDamageVariable) = saturated(int64_t{damage} * c.hexPercentDamage / 100);
}

}  // namespace

void resetSpecialEffectVariables() {
    const Configuration& c = cfg();
    // The idle value is -1 and not 0 because the monster variables hold id - 1, where 0 stands for
    // a real monster.
    variableRef(c.condemnHeroVariable) = -1;
    variableRef(c.novaHeroVariable) = -1;
    variableRef(c.kamikazeHeroVariable) = -1;
    std::array<uint8_t, kHeroIds + 1>& marks = pendingKnockOut();
    std::fill(marks.begin() + 1, marks.end(), 0);
    variableRef(c.condemnMonsterVariable) = -1;
    variableRef(c.novaMonsterVariable) = -1;
    variableRef(c.kamikazeMonsterVariable) = -1;
    variableRef(c.novaHeroAnimationIdVariable) = -1;
    variableRef(c.novaMonsterAnimationIdVariable) = -1;
    marks[0] = 0;
}

// A hero with the auto-revive condition is reported through the variable, any other hero through
// the marks. Only one of the two is written per call.
void recordKnockOut(const Battler* hero, int32_t variableKey) {
    if (hero == nullptr) return;
    if (holdsCondition(hero, cfg().autoReviveConditionId)) {
        variableRef(variableKey) = hero->id;
        return;
    }
    std::array<uint8_t, kHeroIds + 1>& marks = pendingKnockOut();
    marks[0] = 1;
    // The range test keeps an unusual id from writing outside the array; entry 0 is set
    // regardless.
    if (hero->id >= 1 && hero->id <= kHeroIds) marks[hero->id] = 1;
}

// ---- before-action hook -----------------------------------------------------

void heroNovaStep(const Battler* hero) {
    const Configuration& c = cfg();
    if (!holdsCondition(hero, c.novaConditionId) || hero->action->basicId == kBasicDefend) return;
    recordKnockOut(hero, c.novaHeroVariable);
    // Copied after recordKnockOut so that it picks up the id just written. If the hero was marked
    // instead, the copy takes whatever the variable already held.
    variableRef(c.novaHeroAnimationIdVariable) = variableValue(c.novaHeroVariable);
}

void heroCondemnStep(const Battler* hero) {
    if (holdsCondition(hero, cfg().condemnLastConditionId)) recordKnockOut(hero, cfg().condemnHeroVariable);
}

void heroHexStep(const Battler* hero) {
    const BattleAction& a = *hero->action;
    if (a.targetType != kTargetOneMonster) return;
    if (const Monster* target = monsterInSlot(a.targetIndex))
        recordHexTarget(target->battler, cfg().hexMonsterVariable, a.targetIndex);
}

void monsterNovaStep(const Battler* monster) {
    const Configuration& c = cfg();
    if (!holdsCondition(monster, c.novaConditionId) || monster->action->basicId == kBasicDefend) return;
    // Monster ids count from 1 here, so id 3 is stored as 2.
    variableRef(c.novaMonsterVariable) = monster->id - 1;
    variableRef(c.novaMonsterAnimationIdVariable) = variableValue(c.novaMonsterVariable);
}

void monsterCondemnStep(const Battler* monster) {
    if (holdsCondition(monster, cfg().condemnLastConditionId))
        variableRef(cfg().condemnMonsterVariable) = monster->id - 1;
}

void monsterHexStep(const Battler* monster) {
    const BattleAction& a = *monster->action;
    if (a.targetType != kTargetOneHero) return;
    if (const Hero* target = partyMember(a.targetIndex))
        recordHexTarget(target->battler, cfg().hexHeroVariable, target->battler.id);
}

// ---- battle frame -----------------------------------------------------------

void recordMonsterHexDamage(int32_t slot) {
    const Configuration& c = cfg();
    if (slot < 0 || slot >= kMonsterSlots) return;
    // Only a negative value means no hex target, since 0 is a valid slot. The hero counterpart
    // also rejects 0, because it holds a hero id.
    if (c.hexMonsterVariable >= 1 && variableValue(c.hexMonsterVariable) < 0) return;
    recordHexDamage(frameTrackers().monsterHpDamage[slot], kTargetOneMonster, slot);
}

void recordHeroHexDamage(int32_t partySlot) {
    if (partySlot < 0 || partySlot >= kPartySlots) return;
    if (variableValue(cfg().hexHeroVariable) <= 0) return;
    recordHexDamage(frameTrackers().heroFrameDamage[partySlot], kTargetOneHero, partySlot);
}

// ---- condemn ----------------------------------------------------------------

int32_t currentCondemnStage(int32_t actorId) {
    const Hero* hero = actor(actorId);
    const StageRange range = stages();
    if (hero == nullptr || !range.on()) return 0;
    for (int32_t k = range.first; k <= lastHeldCandidate(hero->battler, range); ++k)
        if (holdsCondition(&hero->battler, k)) return k;
    return 0;
}

// Clears the old stage first, so the hero ends up with a single one. A stage below 1 only clears.
void setCondemnStage(int32_t actorId, int32_t stage) {
    Hero* hero = actor(actorId);
    if (hero == nullptr) return;
    clearStages(hero->battler);
    if (stage >= 1) conditionCounter(&hero->battler, stage) = 1;
}

void advanceCondemn(int32_t actorId, int32_t attributeId) {
    const int32_t current = currentCondemnStage(actorId);
    if (current == 0) return;
    const AttributeRecord* tag = attributeRecord(attributeId);
    if (tag == nullptr) return;
    // Drawn only once the hero is known to hold a stage and the attribute exists, so other calls
    // use up no random number.
    const int32_t r = platformRand();
    const int32_t a = tag->rates[0];
    const int32_t b = tag->rates[1];
    // A rate B of 0 or below never divides: the random part is 0.
    const int64_t randomPart = b >= 1 ? r % b : 0;
    // From stage 10 with A = 1, B = 3 and a draw of 7, the result is 10 + 7 % 3 + 1 = 12; with a
    // last stage of 11 it is capped there. A negative A moves the stage back.
    int64_t next = int64_t{current} + randomPart + a;
    if (next > cfg().condemnLastConditionId) next = cfg().condemnLastConditionId;
    setCondemnStage(actorId, saturated(next));
}

void advanceCondemnOfTargets(const Battler* battler) {
    const BattleAction& a = *battler->action;
    const int32_t tag = findSkillAttributeTag(a.skillId, kTagCondemn);
    if (tag <= 0) return;
    if (a.targetType == kTargetOneHero) {
        if (const Hero* target = partyMember(a.targetIndex)) advanceCondemn(target->battler.id, tag);
    } else if (a.targetType == kTargetAllHeroes) {
        for (int32_t slot = 0; slot < kPartySlots; ++slot) {
            const Hero* member = partyMember(slot);
            // Members at 0 HP are passed over here; a single target gets no HP test.
            if (member != nullptr && member->battler.hp > 0) advanceCondemn(member->battler.id, tag);
        }
    }
}

// Surplus stages go first, so a battler in the fight has at most one left to step: holding 11 and
// 13, it loses 13 and then moves from 11 to 12.
void normaliseCondemnStages(Battler* battler) {
    if (!stages().on()) return;
    for (int32_t slot = 0; slot < kPartySlots; ++slot)
        if (Hero* member = partyMember(slot)) keepFirstStage(member->battler);
    for (int32_t slot = 0; slot < kMonsterSlots; ++slot)
        if (Monster* monster = monsterInSlot(slot)) keepFirstStage(monster->battler);
    if (battler != nullptr) stepStageOn(*battler);
}

// ---- commands ---------------------------------------------------------------

void monsterNova(int32_t variableId, int32_t slot, int32_t percent) {
    Monster* exploding = monsterInSlot(slot);
    if (exploding == nullptr) return;
    Battler& battler = exploding->battler;
    // The HP is stored before the monster is killed, and the damage is computed from the variable:
    // 1200 HP at 50 percent deals 600 to each living, visible monster.
    variableRef(variableId) = battler.hp;
    if (cfg().novaConditionId >= 1) conditionCounter(&battler, cfg().novaConditionId) = 0;
    killMonsterSilently(slot);
    const int32_t damage = percentOfVariable(percent, variableId);
    for (int32_t i = 0; i < kMonsterSlots; ++i)
        if (livingVisible(monsterInSlot(i))) damageMonster(i, damage);
}

void monsterKamikaze(int32_t slot) {
    killMonsterSilently(slot);
}

void monsterCondemned(int32_t slot) {
    const Monster* monster = monsterInSlot(slot);
    // Tests the condition again at the moment of the kill, so a monster that no longer holds the
    // last stage is spared and the last battler is kept.
    if (monster == nullptr || !holdsCondition(&monster->battler, cfg().condemnLastConditionId)) return;
    killMonster(slot);
    forgetLastBattler();
}

// The variable supplies the base amount. skippedSlot is spared, and a value outside the slot
// range, such as -1, spares nobody.
void monsterHexDamage(int32_t variableId, int32_t skippedSlot, int32_t percent) {
    const int32_t damage = percentOfVariable(percent, variableId);
    for (int32_t i = 0; i < kMonsterSlots; ++i)
        if (i != skippedSlot && livingVisible(monsterInSlot(i))) damageMonster(i, damage);
}

void monstersHeal() {
    for (int32_t i = 0; i < kMonsterSlots; ++i) {
        const Monster* monster = monsterInSlot(i);
        if (monster == nullptr || monster->battler.visible == 0) continue;
        const MonsterTemplate* record = monsterTemplate(monster->templateId);
        if (record == nullptr) continue;
        // The scale variable counts in thousandths: a maximum of 4000 with a scale of 1500 gives
        // 6000. The product is formed in 64 bits before the division.
        const int64_t scaledMax = int64_t{record->maxHp} * variableValue(kMonsterHpScaleVariable) / 1000;
        variableRef(kMonstersHealVariable) = saturated(scaledMax - monster->battler.hp);
    }
}

// The switch ends at 1 when at least one living member holds no stage, and the walk stops at the
// first one found. It stays 0 when all of them hold one or nobody is alive.
void deathSentenceTrigger() {
    switchRef(cfg().deathSentenceSwitch) = 0;
    forLivingPartyMembers([&](const Battler& member) {
        if (holdsAnyStage(member)) return true;
        switchRef(cfg().deathSentenceSwitch) = 1;
        return false;
    });
}

// The stage is a condition id, not an offset into the stages. With replace, each living member is
// reset to it; without, members already holding a stage keep theirs, so a running countdown is not
// restarted.
void deathSentence(int32_t stage, bool replace) {
    if (stage < 1) return;
    forLivingPartyMembers([&](Battler& member) {
        if (replace) {
            clearStages(member);
            conditionCounter(&member, stage) = 1;
        } else if (!holdsAnyStage(member)) {
            conditionCounter(&member, stage) = 1;
        }
        return true;
    });
}
