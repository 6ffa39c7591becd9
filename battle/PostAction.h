// Effects after a successful action that the used skill, the used item and
// the heroes' equipment carry as tags: the status ward, conditions added by
// "!20!" gear, the "!2!" percent HP and MP change, battle-only items and
// their effect on heroes, the "!6!" gains and the "!13!" freebie; the item
// type of battle-only items during a battle; and the "!2!" power of a skill
// used from the main menu.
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

// ---- after-action steps ------------------------------------------------------------
void applyStatusWard();
void inflictGearConditions(Hero* hero, const BattleAction& action);
// "!2!" attribute attributeId of skill skillId on one battler.
void applyPercentHpMpToHero(int32_t skillId, int32_t partySlot, int32_t attributeId);
void applyPercentHpMpToMonster(int32_t skillId, int32_t monsterSlot, int32_t attributeId);
// "!2!" attribute attributeId of a battle-only item on one party member.
void applyItemToHero(int32_t itemId, int32_t partySlot, int32_t attributeId);
void applyGearAfterAction(Hero* hero);

// ---- battle entering and leaving ---------------------------------------------------
void convertBattleOnlyItems();
void revertBattleOnlyItems();

// ---- main menu -------------------------------------------------------------------------
void updateMenuSkillPower();
// Gives a skill changed by the menu its power back (the menu is left).
void restoreMenuSkillPower();
