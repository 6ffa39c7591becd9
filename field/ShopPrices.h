// Shop prices follow the game's buy and sell factors: per mille of every
// item's database price as onInitFinished saved it, so scaling never
// compounds. The saved prices live until onExit.
#pragma once

#include <cstdint>
#include <vector>

struct SavedItemPrices {
    bool itemPricesSaved = false;
    // By item id; entry 0 unused.
    std::vector<int32_t> savedItemPrices;
    // Set while the database holds prices scaled for the buy or sell screen
    // that the shop's top menu has not written back yet; a shop left from its
    // buy screen keeps them until the top menu of the next visit.
    bool shopPricesScaled = false;
};
SavedItemPrices& savedItemPrices();

void saveItemPrices();
void releaseSavedItemPrices();

// The shop frame's price step: scales on the first frame of the buy or sell
// screen, writes the saved prices back on the first frame of the top menu.
void updateShopPrices();
