// Counter-attacks: monsters answer a hero's action with a prepared counter
// row of their action list. After the hero's action one roll decides whether
// the monsters look at it; each monster concerned picks its first matching
// row, rolls its rating and stores the row's action, which it carries out as
// its next action. Immediate counters fill the action gauge and give it back
// afterwards.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Records.h"

// A stored counter action in the engine's action layout. Of it the kind, the
// basic action, the skill, the transform and the target index (-1: keep the
// engine's target) are used.
using CounterRecord = BattleAction;

// Per battle, per monster slot 0..7.
struct CounterBattle {
    // A record waits to be carried out by that monster.
    std::array<uint8_t, kMonsterSlots> counterPending{};
    // The action gauge from before an immediate counter filled it; -1 when
    // there is nothing to give back.
    std::array<int32_t, kMonsterSlots> counterSavedAtb{-1, -1, -1, -1, -1, -1, -1, -1};
    // Frames left in which the battle waits after a counter message.
    int32_t counterMessageHold = 0;
};
CounterBattle& counterBattle();

// Carried across battles, per monster slot: a new counter sets only the
// fields its row names and keeps the stored target when the hero's action
// names none, so the records are never reset.
struct CounterCarried {
    std::array<CounterRecord, kMonsterSlots> counterRecords{};
};
CounterCarried& counterCarried();

// After a hero's successful action: one roll, then the monsters' attempts.
void rollCounterAttacks(Battler* hero);
// One monster's counter attempt against the actor's action.
void triggerCounterAttack(Battler* actor, int32_t monsterSlot);
// The 1-based action row id of the slot's first counter row whose trigger
// matches the last battler's action; -1 when none.
int32_t selectCounterAction(int32_t monsterSlot);
// A party slot whose member does not hold condition 1, drawn at random; -1
// when none.
int32_t pickRandomLivingHero();
// A visible monster slot whose monster does not hold condition 1, drawn at
// random; -1 when none.
int32_t pickRandomVisibleMonster();
// Before a monster's action: a pending counter becomes its action.
void replayCounterRecord(Battler* monster);
// After a monster's successful action: its pending counter is done and the
// saved gauge comes back.
void finishCounterAction(Battler* monster);
// Once per battle frame: the battle waits while a counter message is shown.
void updateCounterMessageHold();
