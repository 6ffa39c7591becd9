/*
 * Switches the item prices in the database between the recorded ones and scaled ones, depending on
 * the shop's current screen. Scaling reads from the recorded list and sets a flag; writing back
 * copies the list and clears it. The prices must therefore be saved before a shop frame can change
 * them.
 */
#include "field/ShopPrices.h"

#include <algorithm>
#include <cstdint>

#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "shared/Config.h"

namespace {

constexpr int32_t kUnchanged = 1000;

// Items that both the database and the recorded prices hold.
int32_t pricedItemCount() {
    // Entry 0 is not an item, hence the - 1. An empty list gives -1, which the clamp turns into 0
    // items.
    const auto saved = static_cast<int64_t>(savedItemPrices().savedItemPrices.size()) - 1;
    return static_cast<int32_t>(std::clamp<int64_t>(saved, 0, itemCount()));
}

// recorded x factor / 1000, the product first and truncated toward zero; a
// result of 0 becomes 1 so that no priced item turns free.
int32_t scaledPrice(int32_t recorded, int32_t factor) {
    // A recorded 250 at factor 1500 gives 375; a recorded 15 at factor 50 gives 0 and so ends as
    // 1.
    const int64_t price = static_cast<int64_t>(recorded) * factor / kUnchanged;
    const int32_t clamped = saturated(price);
    return clamped == 0 ? 1 : clamped;
}

void scalePrices(int32_t factorVariable, bool refreshBuyList) {
    SavedItemPrices& state = savedItemPrices();
    // Buy and sell share this flag, so the other factor applies only after the prices were written
    // back.
    if (state.shopPricesScaled) return;
    // A factor variable of exactly 1000 leaves the prices alone and is asked
    // again next frame; without a variable the factor is 0.
    const int32_t factor = factorVariable >= 1 ? variableValue(factorVariable) : 0;
    if (factorVariable >= 1 && factor == kUnchanged) return;
    const std::vector<int32_t>& saved = savedItemPrices().savedItemPrices;
    const int32_t count = pricedItemCount();
    for (int32_t id = 1; id <= count; ++id) {
        ItemRecord* item = itemRecord(id);
        // An item whose current price is 0 is skipped, otherwise the minimum of 1 would give it a
        // price.
        if (item != nullptr && item->price != 0) item->price = scaledPrice(saved[id], factor);
    }
    state.shopPricesScaled = true;
    if (refreshBuyList && shopScene()->buyWindow != nullptr) refreshGoodsWindow(shopScene()->buyWindow);
}

void writeBackPrices() {
    SavedItemPrices& state = savedItemPrices();
    if (!state.shopPricesScaled) return;
    const std::vector<int32_t>& saved = savedItemPrices().savedItemPrices;
    const int32_t count = pricedItemCount();
    for (int32_t id = 1; id <= count; ++id) {
        if (ItemRecord* item = itemRecord(id)) item->price = saved[id];
    }
    state.shopPricesScaled = false;
}

}  // namespace

void saveItemPrices() {
    SavedItemPrices& p = savedItemPrices();
    const int32_t count = itemCount();
    // One entry more than there are items, so that an item id is its own index. Ids without a
    // record keep 0.
    p.savedItemPrices.assign(static_cast<size_t>(count) + 1, 0);
    for (int32_t id = 1; id <= count; ++id) {
        if (const ItemRecord* item = itemRecord(id)) p.savedItemPrices[id] = item->price;
    }
    p.itemPricesSaved = true;
}

void releaseSavedItemPrices() {
    SavedItemPrices& p = savedItemPrices();
    if (!p.itemPricesSaved) return;
    p.savedItemPrices.clear();
    // clear() alone keeps the capacity; this asks for the memory back.
    p.savedItemPrices.shrink_to_fit();
    p.itemPricesSaved = false;
    p.shopPricesScaled = false;
}

void updateShopPrices() {
    const ShopScene* shop = shopScene();
    if (shop == nullptr) return;
    const Configuration& c = cfg();
    switch (shop->subState) {
        case kShopTopMenu: writeBackPrices(); break;
        case kShopBuyScreen: scalePrices(c.shopBuyPercentageVariable, true); break;
        case kShopSellScreen: scalePrices(c.shopSellPercentageVariable, false); break;
        default: break;
    }
}
