/*
 * Copies item prices into a table indexed by item id and frees it on release.
 */
#include "core/ShopPrices.h"

#include "core/Module.h"
#include "engine/Engine.h"

void saveItemPrices() {
    SavedItemPrices& p = mod().session.prices;
    const int32_t count = itemCount();
    // Ids start at 1, so 3 items need 4 entries; an id without a record keeps 0.
    p.savedItemPrices.assign(static_cast<size_t>(count) + 1, 0);
    for (int32_t id = 1; id <= count; ++id) {
        if (const ItemRecord* item = itemRecord(id)) p.savedItemPrices[id] = item->price;
    }
    p.itemPricesSaved = true;
}

void releaseSavedItemPrices() {
    SavedItemPrices& p = mod().session.prices;
    if (!p.itemPricesSaved) return;
    p.savedItemPrices.clear();
    p.savedItemPrices.shrink_to_fit();
    p.itemPricesSaved = false;
}
