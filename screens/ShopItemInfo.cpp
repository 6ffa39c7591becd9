#include "screens/ShopItemInfo.h"

#include <cstdint>

#include "engine/Engine.h"
#include "screens/EquipSnapshot.h"
#include "screens/ItemCompare.h"

namespace {

constexpr const char* kShopHint = "Hold keys [1],[2],[3], or [4] for item info.";

// The item of the shop window's selected line, 0 for none: the sell list is
// the inventory, read without growing it; the buy list is the goods, one per
// line of the buy window.
int32_t selectedShopItem(const ShopScene& shop, bool selling) {
    const MenuWindow* window = selling ? shop.sellWindow : shop.buyWindow;
    if (!itemWindowActive(window) || window->selectedEntry < 0) return 0;
    const int32_t line = window->selectedEntry;
    if (selling) {
        const Party* members = party();
        return members != nullptr ? arrayPeekFromZero<int16_t>(members->inventoryItemIds, line) : 0;
    }
    if (shop.goods == nullptr || shop.goods->itemIds == nullptr || line >= window->entryCount) return 0;
    return shop.goods->itemIds[line];
}

}  // namespace

void updateShopItemInfo() {
    const ShopScene* shop = shopScene();
    if (shop == nullptr) return;
    ItemComparisonState& s = itemComparison();
    const ShopSubState subState = shop->subState;
    const bool buyOrSell = subState == kShopBuyScreen || subState == kShopSellScreen;

    if (subState == kShopTopMenu)
        buildItemHint(kShopHint);
    else if (buyOrSell && s.itemHintShown)
        drawItemHint();
    else if (!buyOrSell)
        s.itemHintShown = false;

    const int32_t partySlot = partySlotFromNumberKey();
    if (partySlot == -1 || !buyOrSell) {
        s.itemScreenState.pageBuilt = false;
        return;
    }
    // A line without a wearable item draws no view and keeps the build flag.
    const int32_t itemId = selectedShopItem(*shop, subState == kShopSellScreen);
    const ItemRecord* item = itemId >= 1 ? itemRecord(itemId) : nullptr;
    if (item == nullptr || item->type < kItemWeapon || item->type > kItemAccessory) return;
    const Hero* hero = partyMember(partySlot);
    if (hero == nullptr) return;
    snapshotPartyEquipment();
    // Each kind of equipment is worn in the slot of its type - 1.
    const int32_t worn = savedEquipment(item->type - 1, partySlot);
    const int32_t colour = canEquip(itemId, hero->battler.id) ? 0 : kCannotWearColour;
    showItemPageView({hero, partySlot, itemId, worn, colour, "Shop", "Picture/Portrait_Shop.png", true});
}
