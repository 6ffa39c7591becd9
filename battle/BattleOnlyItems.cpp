#include "battle/BattleOnlyItems.h"

#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "engine/Tags.h"

namespace {

// The attributes named with "!2!", in ascending id.
std::vector<int32_t> battleOnlyAttributes() {
    std::vector<int32_t> ids;
    for (int32_t k = 1; k <= attributeCount(); ++k)
        if (attributeNameHasTag(k, kTagPercentChange)) ids.push_back(k);
    return ids;
}

}  // namespace

// Medicine and common items with a "!2!" attribute become type 9 for the
// battle; each remembers its type for the way back.
void convertBattleOnlyItems() {
    revertBattleOnlyItems();
    const std::vector<int32_t> tagged = battleOnlyAttributes();
    std::vector<BattleOnlyItemsCarried::Converted>& converted = battleOnlyItemsCarried().converted;
    const int32_t items = itemCount();
    for (int32_t id = 1; id <= items; ++id) {
        ItemRecord* item = itemRecord(id);
        if (item == nullptr || (item->type != kItemMedicine && item->type != kItemCommon)) continue;
        for (int32_t k : tagged) {
            if (!setHolds(item->attributeSet, k)) continue;
            converted.push_back({id, item->type});
            item->type = kItemSpecial;
            break;
        }
    }
}

// Exactly the items the battle converted get their types back.
void revertBattleOnlyItems() {
    std::vector<BattleOnlyItemsCarried::Converted>& converted = battleOnlyItemsCarried().converted;
    for (const BattleOnlyItemsCarried::Converted& c : converted) {
        ItemRecord* item = itemRecord(c.itemId);
        if (item != nullptr && item->type == kItemSpecial) item->type = c.originalType;
    }
    converted.clear();
}
