// Shop price scaling: every item's database price, saved by onInitFinished
// and freed by onExit.
#pragma once

#include <cstdint>
#include <vector>

struct SavedItemPrices {
    bool itemPricesSaved = false;
    // By item id; entry 0 unused.
    std::vector<int32_t> savedItemPrices;
};

void saveItemPrices();
void releaseSavedItemPrices();
