// Battle set-up: the per-battle reset run on the first battle frame, and the
// per-slot lists of the special action rows of the battle's monsters.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Records.h"

// Per monster slot 0..7, the 1-based ids of the monster's action rows that
// are steal, morph, counter and stagger entries rather than actions, in row
// order. Rebuilt at every battle start; a slot's lists mean something only
// while the slot holds a monster.
struct MonsterSlotLists {
    std::array<std::vector<int32_t>, kMonsterSlots> stealLists;
    std::array<std::vector<int32_t>, kMonsterSlots> morphOptions;
    std::array<std::vector<int32_t>, kMonsterSlots> counterLists;
    std::array<std::vector<int32_t>, kMonsterSlots> staggerLists;
};
MonsterSlotLists& monsterSlotLists();


// The whole per-battle reset: the pending record changes are written back,
// the battle's state is made anew, then the steps that read the engine run.
void resetBattleState();
// Makes the one battle's state anew, whole (defined with the module's state,
// core/Module.cpp).
void renewBattleState();
// The party half: the per-slot trackers of the party members.
void resetHeroBattleTrackers();
// The monster half: the morph state, the seen switches, the per-slot
// trackers and stagger gauges, and the monster slot lists.
void resetMonsterBattleTrackers();
