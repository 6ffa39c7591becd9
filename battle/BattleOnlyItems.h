// Battle-only items: for the length of a battle, medicine and common items
// with a "!2!" attribute become items used for their attributes in battle
// (type 9), and get their own types back when the battle is left.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Records.h"

// The items made battle-only for the battle that runs, with the types they
// had before it. Carried over the battle start on purpose: the battle's
// entering call converts the items before the battle state is made anew, and
// its leaving call reverts them.
struct BattleOnlyItemsCarried {
    struct Converted {
        int32_t itemId;
        ItemType originalType;
    };
    std::vector<Converted> converted;
};
BattleOnlyItemsCarried& battleOnlyItemsCarried();

// Entering a battle.
void convertBattleOnlyItems();
// Leaving a battle.
void revertBattleOnlyItems();
