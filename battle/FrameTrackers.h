// What the battle frame saw of each battler on the previous frame: the party
// members' HP and MP, and whether each battler was seen down. The frame's
// steps compare with them to tell HP lost, healed and deaths.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Records.h"

struct FrameTrackers {
    // Per party slot; -1: the slot was empty at the reset (not tracked yet).
    std::array<int32_t, kPartySlots> heroTrackedHp{};
    std::array<int32_t, kPartySlots> heroTrackedMp{};
    // Per party slot: the last HP loss, HP gain and MP loss seen; each keeps
    // its value in frames without such a change.
    std::array<int32_t, kPartySlots> heroFrameDamage{};
    std::array<int32_t, kPartySlots> heroFrameHeal{};
    std::array<int32_t, kPartySlots> heroFrameMpSpent{};
    // Party slots 0..3, then monster slots 0..7 at 4 + slot.
    std::array<uint8_t, kPartySlots + kMonsterSlots> battlerDownFlags{};
    // Per monster slot, also read by event comments: the HP last seen (-1
    // for an empty slot) and the damage taken.
    std::array<int32_t, kMonsterSlots> monsterLastHp{-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<int32_t, kMonsterSlots> monsterHpDamage{};
};
FrameTrackers& frameTrackers();

// ---- battle start -----------------------------------------------------------
// The party half: each member's HP and MP as they stand, -1 for an empty
// slot. A member already at 0 HP starts down, so it is not seen to fall.
void resetHeroFrameTrackers();
// The monster half: the down flags by the same rule, no damage taken, and
// the HP each monster has (-1 for an empty slot).
void resetMonsterFrameTrackers();

// ---- hero loop, for the member in a party slot, in this order ----------------
// The HP lost since the last frame, kept as the frame's damage; true when
// there was a loss. A slot empty at the reset is tracked from its member's
// HP as it is.
bool recordHeroHpLoss(int32_t slot);
// The HP gained since the last frame, kept as the frame's heal; true when
// there was a gain.
bool recordHeroHpGain(int32_t slot);
// The member's HP becomes the one seen.
void rememberHeroHp(int32_t slot);
// The MP spent since the last frame, kept as the frame's spending (true when
// there was some); the member's MP becomes the one seen.
bool recordHeroMpSpent(int32_t slot);
// The member's down flag follows its HP; true when it has just fallen.
bool markHeroDown(int32_t slot);

// ---- monster loop, for the monster in a slot, in this order ------------------
// The HP lost since the last frame, kept as the damage taken; true when there
// was a loss.
bool recordMonsterHpLoss(int32_t slot);
// The monster's down flag follows its HP; true when it has just fallen.
bool markMonsterDown(int32_t slot);
// The on-hit effects have used the damage taken.
void clearMonsterHpDamage(int32_t slot);
// The monster's HP becomes the one seen.
void rememberMonsterHp(int32_t slot);

// ---- other steps ------------------------------------------------------------
// The members' HP and MP as they stand become the ones seen, so that a fall
// to restored maxima after a victory is not counted as a loss.
void retakeHeroHpAndMp();
// The HP a member is seen with, set when its HP changes for another cause
// than a loss or a gain of the frame.
void trackHeroHp(int32_t slot, int32_t hp);
// The HP loss the frame has not seen yet: the HP seen above the member's HP.
int64_t unseenHeroHpLoss(int32_t slot, int32_t hp);
// The HP a monster is seen with, set when its HP changes for another cause.
void trackMonsterHp(int32_t slot, int32_t hp);

// The down flag of party slot 0..3 and of monster slot 0..7.
uint8_t& heroDownFlag(int32_t slot);
uint8_t& monsterDownFlag(int32_t slot);
