/*
 * Detects changes in HP and MP by comparing each battler with the values remembered from an
 * earlier call. The record functions only read the remembered HP, so they must run before the
 * remember functions overwrite it. One array holds the down flags of both sides, the party first.
 * Code that changes HP for another reason moves the remembered value through the track functions,
 * so the change is not reported as a loss or a gain.
 */
#include "battle/FrameTrackers.h"

#include <algorithm>

#include "engine/Arithmetic.h"
#include "engine/Engine.h"

namespace {

FrameTrackers& trackers() { return frameTrackers(); }

// The member of party slot 0..3, or none.
const Hero* memberInSlot(int32_t slot) { return slot >= 0 && slot < kPartySlots ? partyMember(slot) : nullptr; }

// A down flag follows the HP: cleared above 0, set once at 0 or below; true
// when it has just been set.
bool markDown(uint8_t& down, int32_t hp) {
    if (hp > 0) {
        down = 0;
        return false;
    }
    if (down != 0) return false;
    down = 1;
    return true;
}

}  // namespace

// ---- battle start -----------------------------------------------------------

void resetHeroFrameTrackers() {
    FrameTrackers& t = trackers();
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        t.heroFrameDamage[slot] = 0;
        t.heroFrameHeal[slot] = 0;
        t.heroFrameMpSpent[slot] = 0;
        const Hero* hero = partyMember(slot);
        t.heroTrackedHp[slot] = hero != nullptr ? hero->battler.hp : -1;
        t.heroTrackedMp[slot] = hero != nullptr ? hero->battler.mp : -1;
        t.battlerDownFlags[slot] = hero != nullptr && hero->battler.hp <= 0 ? 1 : 0;
    }
}

void resetMonsterFrameTrackers() {
    FrameTrackers& t = trackers();
    const int32_t monsters = monsterPartyCount();
    for (int32_t slot = 0; slot < kMonsterSlots; ++slot) {
        // Slots from the party count upwards are not looked up and are reset like empty ones, with
        // flag 0 and HP -1.
        const Monster* monster = slot < monsters ? monsterInSlot(slot) : nullptr;
        monsterDownFlag(slot) = monster != nullptr && monster->battler.hp <= 0 ? 1 : 0;
        t.monsterHpDamage[slot] = 0;
        t.monsterLastHp[slot] = monster != nullptr ? monster->battler.hp : -1;
    }
}

// ---- hero loop --------------------------------------------------------------

bool recordHeroHpLoss(int32_t slot) {
    const Hero* member = memberInSlot(slot);
    if (member == nullptr) return false;
    FrameTrackers& t = trackers();
    const int32_t hp = member->battler.hp;
    // A slot not tracked yet takes the current HP as its starting point, so the comparison below
    // finds no loss.
    if (t.heroTrackedHp[slot] == -1) t.heroTrackedHp[slot] = hp;
    if (hp >= t.heroTrackedHp[slot]) return false;
    // With 500 remembered and 380 now the damage is 120. The remembered HP stays at 500 until
    // rememberHeroHp, so the next frame would report the same loss again without that call.
    t.heroFrameDamage[slot] = saturatedDifference(t.heroTrackedHp[slot], hp);
    return true;
}

bool recordHeroHpGain(int32_t slot) {
    const Hero* member = memberInSlot(slot);
    if (member == nullptr) return false;
    FrameTrackers& t = trackers();
    const int32_t hp = member->battler.hp;
    // Without the test for -1, a member with 300 HP in a slot not tracked yet would count as
    // healed by 301.
    if (t.heroTrackedHp[slot] == -1 || hp <= t.heroTrackedHp[slot]) return false;
    t.heroFrameHeal[slot] = saturatedDifference(hp, t.heroTrackedHp[slot]);
    return true;
}

void rememberHeroHp(int32_t slot) {
    if (const Hero* member = memberInSlot(slot)) trackers().heroTrackedHp[slot] = member->battler.hp;
}

bool recordHeroMpSpent(int32_t slot) {
    const Hero* member = memberInSlot(slot);
    if (member == nullptr) return false;
    FrameTrackers& t = trackers();
    const int32_t mp = member->battler.mp;
    const bool spent = t.heroTrackedMp[slot] != -1 && mp < t.heroTrackedMp[slot];
    if (spent) t.heroFrameMpSpent[slot] = saturatedDifference(t.heroTrackedMp[slot], mp);
    // Stored on every call, after a rise too, so MP needs no separate remember step. This also
    // replaces the -1 of a slot that was empty at the reset, so spending is seen there from the
    // next call on.
    t.heroTrackedMp[slot] = mp;
    return spent;
}

bool markHeroDown(int32_t slot) {
    const Hero* member = memberInSlot(slot);
    return member != nullptr && markDown(heroDownFlag(slot), member->battler.hp);
}

// ---- monster loop -----------------------------------------------------------

bool recordMonsterHpLoss(int32_t slot) {
    const Monster* monster = monsterInSlot(slot);
    FrameTrackers& t = trackers();
    const int32_t last = t.monsterLastHp[slot];
    // For an empty slot remembered as -1, a monster that appears with 0 HP or more is never below
    // that value, so no loss is reported until its HP has been remembered.
    if (monster == nullptr || monster->battler.hp >= last) return false;
    t.monsterHpDamage[slot] = saturated(int64_t{last} - monster->battler.hp);
    return true;
}

bool markMonsterDown(int32_t slot) {
    const Monster* monster = monsterInSlot(slot);
    return monster != nullptr && markDown(monsterDownFlag(slot), monster->battler.hp);
}

// Clears only the amount. The remembered HP is left to rememberMonsterHp, without which the same
// loss would be found again.
void clearMonsterHpDamage(int32_t slot) { trackers().monsterHpDamage[slot] = 0; }

void rememberMonsterHp(int32_t slot) {
    if (const Monster* monster = monsterInSlot(slot)) trackers().monsterLastHp[slot] = monster->battler.hp;
}

// ---- other steps ------------------------------------------------------------

void retakeHeroHpAndMp() {
    FrameTrackers& t = trackers();
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        const Hero* member = partyMember(slot);
        // An empty slot keeps its old values. The recorded damage, heal and spending and the down
        // flags are not touched for any slot.
        if (member == nullptr) continue;
        t.heroTrackedHp[slot] = member->battler.hp;
        t.heroTrackedMp[slot] = member->battler.mp;
    }
}

void trackHeroHp(int32_t slot, int32_t hp) { trackers().heroTrackedHp[slot] = hp; }

int64_t unseenHeroHpLoss(int32_t slot, int32_t hp) {
    // With 500 remembered, an HP of 420 gives 80 and an HP of 550 gives 0, since a gain is no
    // loss.
    return std::max<int64_t>(int64_t{trackers().heroTrackedHp[slot]} - hp, 0);
}

void trackMonsterHp(int32_t slot, int32_t hp) { trackers().monsterLastHp[slot] = hp; }

uint8_t& heroDownFlag(int32_t slot) { return trackers().battlerDownFlags[slot]; }
// Monster flags start behind the party's, so with four party slots monster slot 2 uses index 6.
uint8_t& monsterDownFlag(int32_t slot) { return trackers().battlerDownFlags[kPartySlots + slot]; }
