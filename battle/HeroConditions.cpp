/*
 * Applies the lasting effects of special conditions to heroes: knock-out, curse, quick turns,
 * float, and the virus, bubble and wound changes to maximum HP. The set-up functions save each
 * member's maximum modifiers, the frame functions rebuild the maximum from them, and
 * restoreHeroMaxDiffs puts them back. Condition counters double as markers, where 1 means a
 * one-time effect is still due and 2 that it is done. HP changes made here are reported to the
 * frame trackers where they would otherwise look like a heal or a loss.
 */
#include "battle/HeroConditions.h"

#include <algorithm>

#include "battle/FrameTrackers.h"
#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "screens/BattlePoses.h"
#include "shared/Config.h"

namespace {

// Equipment slots that the float condition marks: shield, armour, helmet,
// accessory (the weapon is left alone).
constexpr int32_t kFirstArmourSlot = 1;

HeroConditionState& state() { return heroConditionState(); }

bool heroIdInRange(int32_t heroId) { return heroId >= 1 && heroId <= kHeroIds; }

// HP drops to the maximum and never ends below 0.
void clampHp(Hero& hero) {
    clampHeroHp(hero.battler.id);
    // The floor comes after the clamp, so a maximum below 0 cannot leave the hero with negative
    // HP.
    hero.battler.hp = std::max(hero.battler.hp, 0);
}

// The saved entry of this hero; a member without one (it joined after the
// battle started) gets its current modifiers saved in an entry whose hero is
// not in the party. -1 when there is none.
int32_t savedEntryOf(const Hero& hero) {
    SavedMaxModifiers& saved = state().savedMax;
    const int32_t id = hero.battler.id;
    for (int32_t entry = 0; entry < kPartySlots; ++entry)
        if (saved.heroIds[entry] == id) return entry;
    // Reached only when the whole table holds no entry for this hero, so a reusable entry ahead of
    // the hero's own never creates a duplicate.
    for (int32_t entry = 0; entry < kPartySlots; ++entry) {
        if (saved.heroIds[entry] != 0 && partySlotOfActor(saved.heroIds[entry]) >= 0) continue;
        saved.heroIds[entry] = id;
        saved.heroSavedMaxHpMod[entry] = hero.maxHpMod;
        saved.heroSavedMaxMpMod[entry] = hero.maxMpMod;
        return entry;
    }
    return -1;
}

}  // namespace

// ---- battle set-up ----------------------------------------------------------

void resetHeroConditionSlots() {
    HeroConditionState& s = state();
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        s.knockOut.heroFloating[slot] = 0;
        const Hero* hero = partyMember(slot);
        // An empty slot keeps its values, but they belong to no hero.
        s.savedMax.heroIds[slot] = hero != nullptr ? hero->battler.id : 0;
        if (hero == nullptr) continue;
        s.savedMax.heroSavedMaxHpMod[slot] = hero->maxHpMod;
        s.savedMax.heroSavedMaxMpMod[slot] = hero->maxMpMod;
    }
    // Entry 0 belongs to no hero: knockOutPendingHeroes reads it as a hold on all knock-outs, and
    // this reset leaves it as it is.
    std::fill(s.knockOut.pendingKnockOut.begin() + 1, s.knockOut.pendingKnockOut.end(), 0);
}

void resetQuickTurns() { state().actorQuickTurns.fill(0); }

// ---- the battle frame ---------------------------------------------------------

void knockOutPendingHeroes() {
    KnockOutState& k = state().knockOut;
    for (int32_t heroId = 1; heroId <= kHeroIds; ++heroId) {
        if (k.pendingKnockOut[heroId] == 0 || k.pendingKnockOut[0] != 0) continue;
        const Hero* hero = actor(heroId);
        if (hero == nullptr) continue;
        const Battler& b = hero->battler;
        // The hero must be idle and back at the home position. Until then the flag stays set and
        // the next call tries again.
        if (b.busy != 0 || b.x != b.homeX || b.y != b.homeY) continue;
        knockOutAndResetPoses(heroId);
        k.pendingKnockOut[heroId] = 0;
    }
}

// Leaves the curse on one member, the one with the lowest positive counter. Counters of 5, 2 and 2
// in slots 0 to 2 keep slot 1, because the strict comparison lets the first of equals win.
void resolveCurse() {
    const int32_t curse = cfg().curseConditionId;
    if (curse < 1) return;
    int32_t keeper = -1;
    int32_t lowest = 0;
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        const Hero* hero = partyMember(slot);
        if (hero == nullptr) continue;
        const int16_t counter = arrayPeek(hero->battler.conditions, curse);
        if (counter > 0 && (keeper < 0 || counter < lowest)) {
            keeper = slot;
            lowest = counter;
        }
    }
    if (keeper < 0) return;
    // Every other counter becomes 0, a negative one too; an array too short
    // to hold the counter is not grown for it.
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        Hero* hero = partyMember(slot);
        if (slot != keeper && hero != nullptr && arrayPeek(hero->battler.conditions, curse) != 0)
            conditionCounter(&hero->battler, curse) = 0;
    }
}

void zeroDownGauge(Hero& member) {
    Battler& b = member.battler;
    if (b.hp <= 0 || holdsCondition(&b, kDeathConditionId)) b.atb = 0;
}

void clampHeroGauge(Hero& member) {
    Battler& b = member.battler;
    // A gauge below the lower bound goes to 0, not to the bound. The product is formed in 64 bits
    // so that a large setting cannot overflow.
    if (b.atb < -int64_t{kFullAtb} * cfg().heroMinATB) b.atb = 0;
    if (b.atb > kFullAtb) b.atb = kFullAtb;
}

void expireQuickTurns() {
    const Configuration& c = cfg();
    if (c.quickConditionId < 1) return;
    // Without a limit variable the limit is 0, which every count from 0 up reaches, so the
    // condition is removed on each call.
    const int32_t limit = c.quickLimitVariable >= 1 ? variableValue(c.quickLimitVariable) : 0;
    // Runs over all hero ids, not just the party, so a hero who has left it loses the condition
    // too. With a limit of 3, counts 0 to 2 stay and 3 starts again at 0.
    for (int32_t heroId = 1; heroId <= kHeroIds; ++heroId) {
        int32_t& turns = state().actorQuickTurns[heroId - 1];
        if (turns < limit) continue;
        turns = 0;
        // A counter past the end of the hero's array is 0 already: nothing is
        // written, so a large condition id grows no array.
        Hero* hero = actor(heroId);
        if (hero != nullptr && arrayPeek(hero->battler.conditions, c.quickConditionId) != 0)
            conditionCounter(&hero->battler, c.quickConditionId) = 0;
    }
}

void fillQuickGauge(Hero& member) {
    if (holdsCondition(&member.battler, cfg().quickConditionId)) member.battler.atb = kFullAtb;
}

void updateFloatPoses(int32_t slot, Hero& member) {
    const Configuration& c = cfg();
    uint8_t& floating = state().knockOut.heroFloating[slot];
    const bool floats = holdsCondition(&member.battler, c.floatConditionId);
    // The stored flag is the state last applied, so poses and the attribute entry are changed only
    // when the float begins or ends.
    if (floats == (floating != 0)) return;
    const int32_t id = member.battler.id;
    if (floats) {
        buildFloatPoses(id);
    } else {
        for (int32_t pose = 0; pose < kBattlePoses; ++pose) loadBattlePose(id, id, pose);
    }
    if (c.floatImmunityAttributeId >= 1)
        arrayEntry<int16_t>(member.battler.attributeEntries, c.floatImmunityAttributeId) = floats ? -1 : 1;
    floating = floats ? 1 : 0;
}

// Picks one case in a fixed order: virus, then bubble, then wound, then none. Bubble and wound
// start from the saved modifier on each call, which keeps their effect from growing frame by
// frame; virus builds on the current modifier.
void reshapeMaxHp(int32_t slot, Hero& member) {
    const Configuration& c = cfg();
    const int32_t entry = savedEntryOf(member);
    if (entry < 0) return;
    const int32_t saved = state().savedMax.heroSavedMaxHpMod[entry];
    Battler& b = member.battler;
    const int32_t id = b.id;
    if (holdsCondition(&b, c.virusConditionId)) {
        const int32_t maximum = battlerMaxHp(&b);
        // Pulls the maximum down to the current HP: with a maximum of 800 and 500 HP the modifier
        // drops by 300. As the saved value is not put back here, each further loss lowers it
        // again.
        if (maximum > b.hp) member.maxHpMod = saturated(int64_t{member.maxHpMod} + b.hp - maximum);
        // The wound cut is made once, while its counter is 1. This case keeps the modifier between
        // calls, so a cut on each call would add up.
        if (c.woundConditionId >= 1 && arrayPeek(b.conditions, c.woundConditionId) == 1) {
            applyWound(id);
            conditionCounter(&b, c.woundConditionId) = 2;
        }
        clampHp(member);
    } else if (holdsCondition(&b, c.bubbleConditionId)) {
        member.maxHpMod = saved;
        // With the saved modifier back in place and a maximum of 800, adding 800 doubles it. The
        // order matters: doubling the modifier left by the previous call would compound.
        member.maxHpMod = saturated(int64_t{member.maxHpMod} + battlerMaxHp(&b));
        if (arrayPeek(b.conditions, c.bubbleConditionId) == 1) {
            b.hp = saturated(int64_t{b.hp} * 2);
            conditionCounter(&b, c.bubbleConditionId) = 2;
            // Moves the remembered HP along, so the doubling is not recorded as a heal.
            trackHeroHp(slot, b.hp);
        }
        // The wound comes after the doubling and takes its percentage from the doubled maximum.
        if (holdsCondition(&b, c.woundConditionId)) applyWound(id);
    } else if (holdsCondition(&b, c.woundConditionId)) {
        member.maxHpMod = saved;
        applyWound(id);
    } else if (member.maxHpMod != saved) {
        // Must be read before the clamp, which would otherwise count as damage. With 1000
        // remembered, 900 HP and a maximum falling to 500, the pending loss is 100; HP becomes 500
        // and the remembered value 600, so the frame still sees a loss of 100.
        const int64_t pending = unseenHeroHpLoss(slot, b.hp);
        member.maxHpMod = saved;
        clampHp(member);
        trackHeroHp(slot, saturated(pending + b.hp));
    }
}

void floorMaxHp(Hero& member) {
    if (battlerMaxHp(&member.battler) > 0) return;
    const HeroTemplate* record = heroTemplate(member.battler.id);
    const int32_t level = member.level;
    if (record == nullptr || level < 0 || level >= static_cast<int32_t>(std::size(record->baseMaxHp))) return;
    // Makes base plus modifier equal 1: a base of 400 at this level gives -399.
    member.maxHpMod = 1 - record->baseMaxHp[level];
}

// ---- outside the loop -----------------------------------------------------------

void applyWound(int32_t actorId) {
    Hero* hero = actor(actorId);
    if (hero == nullptr) return;
    // The percentage is taken from the maximum as it stands: 25 percent of 800 lowers the modifier
    // by 200. Another call cuts again, so a repeated caller has to restore the modifier first or
    // keep its own marker.
    const int64_t loss = int64_t{cfg().woundedPercentLoss} * battlerMaxHp(&hero->battler) / 100;
    hero->maxHpMod = saturated(hero->maxHpMod - loss);
    clampHp(*hero);
}

void restoreHeroMaxDiffs() {
    const SavedMaxModifiers& saved = state().savedMax;
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        Hero* hero = partyMember(slot);
        if (hero == nullptr) continue;
        for (int32_t entry = 0; entry < kPartySlots; ++entry) {
            // Matched by hero id and not by slot, so a party whose order changed gets the right
            // values back. A member without an entry is only clamped.
            if (saved.heroIds[entry] != hero->battler.id) continue;
            hero->maxHpMod = saved.heroSavedMaxHpMod[entry];
            hero->maxMpMod = saved.heroSavedMaxMpMod[entry];
        }
        // The clamps come after the modifiers are back, because they measure against the resulting
        // maximum.
        clampHp(*hero);
        clampHeroMp(hero->battler.id);
    }
}

void applyFloat() {
    const int32_t floatId = cfg().floatConditionId;
    if (floatId < 1) return;
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        const Hero* hero = partyMember(slot);
        if (hero == nullptr) continue;
        // Written as 0 as well as 1, so a call after the float has ended clears the flag on the
        // gear still worn.
        const uint8_t floats = holdsCondition(&hero->battler, floatId) ? 1 : 0;
        for (int32_t e = kFirstArmourSlot; e < kEquipmentSlots; ++e) {
            if (hero->equipment[e] <= 0) continue;
            if (ItemRecord* item = itemRecord(hero->equipment[e])) item->noTerrainDamageFlag = floats;
        }
    }
}

void countQuickTurn(const Battler& hero) {
    // The range check protects the array index below, since ids start at 1 and the array at 0.
    // Only turns taken while the condition is held count towards the limit in expireQuickTurns.
    if (!heroIdInRange(hero.id) || !holdsCondition(&hero, cfg().quickConditionId)) return;
    int32_t& turns = state().actorQuickTurns[hero.id - 1];
    turns = saturated(int64_t{turns} + 1);
}
