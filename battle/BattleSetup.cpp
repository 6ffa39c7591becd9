#include "battle/BattleSetup.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "battle/FrameTrackers.h"
#include "battle/GrowingWeapons.h"
#include "battle/HeroConditions.h"
#include "battle/LastAction.h"
#include "battle/MonsterConditions.h"
#include "battle/MonsterRewrites.h"
#include "battle/Morph.h"
#include "battle/RecordPatch.h"
#include "battle/SpecialEffects.h"
#include "battle/Stagger.h"
#include "engine/Engine.h"
#include "screens/Gauges.h"
#include "shared/Config.h"

namespace {

enum class SlotList { Steal, Morph, Counter, Stagger };

struct RowKey {
    int32_t switchId;
    SlotList list;
};

// The switch ids that mark a row's role, in the order they are compared.
std::array<RowKey, 12> rowKeys() {
    const Configuration& c = cfg();
    return {{{c.stealCommonSwitch, SlotList::Steal},
             {c.stealRareSwitch, SlotList::Steal},
             {c.stealMoneySwitch, SlotList::Steal},
             {c.morphItemSwitch, SlotList::Morph},
             {c.morphMoneySwitch, SlotList::Morph},
             {c.counterNextSwitch, SlotList::Counter},
             {c.counterImmediateSwitch, SlotList::Counter},
             {c.counterReturnNextSwitch, SlotList::Counter},
             {c.counterReturnImmediateSwitch, SlotList::Counter},
             {c.counterSelfNextSwitch, SlotList::Counter},
             {c.counterSelfImmediateSwitch, SlotList::Counter},
             {c.staggerSwitch, SlotList::Stagger}}};
}

std::vector<int32_t>& listOf(MonsterSlotLists& lists, SlotList which, int32_t slot) {
    switch (which) {
        case SlotList::Steal: return lists.stealLists[slot];
        case SlotList::Morph: return lists.morphOptions[slot];
        case SlotList::Counter: return lists.counterLists[slot];
        case SlotList::Stagger: break;
    }
    return lists.staggerLists[slot];
}

// Files every row of the template whose switch-ON id names a role, under the
// first key it equals. Engine switch ids start at 1, so a key below 1 (a
// missing key) marks no row.
void fileActionRows(MonsterSlotLists& lists, int32_t slot, const MonsterTemplate& monster) {
    const int32_t count = listCount(monster.actions);
    const std::array<RowKey, 12> keys = rowKeys();
    for (int32_t row = 1; row <= count; ++row) {
        const MonsterAction* action = monsterActionRow(&monster, row);
        if (action == nullptr || action->switchOnFlag == 0) continue;
        for (const RowKey& key : keys) {
            if (key.switchId < 1 || action->switchOnId != key.switchId) continue;
            listOf(lists, key.list, slot).push_back(action->id);
            break;
        }
    }
}

// The bestiary's "seen" switch of every monster of the battle's group. A
// start switch below 1 (a missing key) switches the marking off instead of
// turning on switches the game never named.
void markMonstersSeen() {
    const BattleScene* scene = battleScene();
    if (scene == nullptr || cfg().bestiaryStartSwitch < 1) return;
    const auto* group = recordOf<MonsterGroup>(*hostObjects().monsterGroupDatabase, scene->monsterGroupId);
    const int32_t members = group != nullptr ? listCount(group->members) : 0;
    for (int32_t slot = 0; slot < members; ++slot) {
        const Monster* monster = monsterInSlot(slot);
        if (monster == nullptr) continue;
        const int64_t id = static_cast<int64_t>(cfg().bestiaryStartSwitch) + monster->templateId - 1;
        if (id < 1 || id > std::numeric_limits<int32_t>::max()) continue;
        switchRef(static_cast<int32_t>(id)) = 1;
    }
}

}  // namespace

void resetBattleState() {
    // No record stays edited into the new battle: a pending change is
    // written back before the battle's state is made anew.
    writeBackPendingPatches();
    renewBattleState();
    resetHeroBattleTrackers();
    resetMonsterBattleTrackers();
    resetSpecialEffectVariables();
    resetLastHeroAction();
    resetQuickTurns();
    updateAllGrowingWeapons();
}

void resetHeroBattleTrackers() {
    resetHeroFrameTrackers();
    resetHeroConditionSlots();
}

void resetMonsterBattleTrackers() {
    resetMorphState();
    markMonstersSeen();
    resetMonsterFrameTrackers();
    const int32_t monsters = monsterPartyCount();
    for (int32_t slot = 0; slot < kMonsterSlots; ++slot) {
        resetStaggerGauge(slot);
        hideStaggerGauge(slot);
        Monster* monster = slot < monsters ? monsterInSlot(slot) : nullptr;
        if (monster == nullptr) {
            // The lists of an empty slot are left as they are.
            resetMonsterHpCap(slot, nullptr);
            continue;
        }
        resetMonsterHpCap(slot, monster);
        MonsterSlotLists& lists = monsterSlotLists();
        lists.stealLists[slot].clear();
        lists.morphOptions[slot].clear();
        lists.counterLists[slot].clear();
        lists.staggerLists[slot].clear();
        if (const MonsterTemplate* monsterRecord = monsterTemplate(monster->templateId))
            fileActionRows(lists, slot, *monsterRecord);
    }
    resetChainSkill();
}
