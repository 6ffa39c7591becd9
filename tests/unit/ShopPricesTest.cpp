// Shop prices: the sequence of prices through the shop's screens for a table
// of factors, the shared flag, the buy list's refresh and the write-back in
// the top menu.
#include <string>
#include <vector>

#include "core/Exports.h"
#include "core/ShopPrices.h"
#include "tests/unit/Fixture.h"

namespace {

// Drives the shop price update frame by frame and compares the item prices and the number of buy
// list refreshes with a table. Prices are set first, onInitFinished records them, and later
// scaling starts from those recorded values. Each frame then needs its factors and sub-state in
// place before updateShopPrices runs. One flag shared by the buy and sell screens stops a second
// scaling until the top menu writes the recorded prices back.
constexpr int32_t kBuyVariable = 40, kSellVariable = 41;
// The three prices are 100, 1 and 0: an ordinary one, one that truncates to 0 easily, and one that
// must stay 0.
constexpr int32_t kPriced = 5, kCheap = 6, kFree = 7;

// One shop frame: the sub-state shown, the factors at that moment, and the
// three items' prices after the frame.
struct ShopFrame {
    uint8_t subState;
    // Factors are in thousandths: 1500 turns 100 into 150, and 1000 leaves a price as it is.
    int32_t buyFactor;
    int32_t sellFactor;
    int32_t priced, cheap, free;
};

struct ShopCase {
    std::string name;
    // A variable id of 0 means that no variable is set for that screen, and the factor then counts
    // as 0.
    int32_t buyVariable, sellVariable;
    std::vector<ShopFrame> frames;
    // Total over the whole case. Scaling on the buy screen adds one; scaling on the sell screen
    // and the write-back add none.
    int32_t refreshes;
};

// A price is recorded * factor / 1000, truncated toward zero, and a nonzero price that reaches 0
// becomes 1. So 1 at 1500 stays 1, and 1 at -500 also gives 1, while 100 at -500 gives -50. A
// factor of 1000 does not set the shared flag, which is why a 2000 in the next frame still takes
// effect.
const std::vector<ShopCase> kCases = {
    {"buy 1500 then top: scaled once, written back",
     kBuyVariable, kSellVariable,
     {{kShopBuyScreen, 1500, 1000, 150, 1, 0}, {kShopBuyScreen, 1500, 1000, 150, 1, 0},
      {kShopTopMenu, 1500, 1000, 100, 1, 0}},
     1},
    {"buy 500: half, and a price taken to 0 becomes 1",
     kBuyVariable, kSellVariable, {{kShopBuyScreen, 500, 1000, 50, 1, 0}}, 1},
    {"buy 1000: nothing written, asked again each frame",
     kBuyVariable, kSellVariable,
     {{kShopBuyScreen, 1000, 1000, 100, 1, 0}, {kShopBuyScreen, 2000, 1000, 200, 2, 0}}, 1},
    {"negative factor gives negative prices",
     kBuyVariable, kSellVariable, {{kShopBuyScreen, -500, 1000, -50, 1, 0}}, 1},
    {"a factor changed while the screen is open waits for the top menu",
     kBuyVariable, kSellVariable,
     {{kShopBuyScreen, 500, 1000, 50, 1, 0}, {kShopBuyScreen, 3000, 1000, 50, 1, 0},
      {kShopTopMenu, 3000, 1000, 100, 1, 0}, {kShopBuyScreen, 3000, 1000, 300, 3, 0}},
     2},
    {"buy then sell through the top menu: the sell factor applies to the recorded price",
     kBuyVariable, kSellVariable,
     {{kShopBuyScreen, 750, 2000, 75, 1, 0}, {kShopTopMenu, 750, 2000, 100, 1, 0},
      {kShopSellScreen, 750, 2000, 200, 2, 0}},
     1},
    {"buy then sell without the top menu keeps the buy prices",
     kBuyVariable, kSellVariable,
     {{kShopBuyScreen, 750, 2000, 75, 1, 0}, {kShopSellScreen, 750, 2000, 75, 1, 0}, {2, 750, 2000, 75, 1, 0}},
     1},
    {"no sell variable: factor 0, every priced item costs 1, no refresh",
     kBuyVariable, 0, {{kShopSellScreen, 1000, 1000, 1, 1, 0}, {kShopTopMenu, 1000, 1000, 100, 1, 0}}, 0},
    {"the top menu with nothing scaled writes nothing",
     kBuyVariable, kSellVariable, {{kShopTopMenu, 500, 500, 100, 1, 0}}, 0},
};

class ShopPrices : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        itemRecord(kPriced)->price = 100;
        itemRecord(kCheap)->price = 1;
        itemRecord(kFree)->price = 0;
        // Must follow the price assignments, because this call takes the recorded prices from the
        // item records.
        onInitFinished();
    }
    static int32_t refreshes() {
        int32_t n = 0;
        // Counts over the entire trace, so a case has to start with an empty one.
        for (const std::string& line : standin::world().trace) n += line == "goods-refresh";
        return n;
    }
};

TEST_F(ShopPrices, FramesThroughTheShopsScreens) {
    for (const ShopCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Rebuilding the fixture gives each case unscaled prices, a cleared flag and a fresh
        // trace; otherwise one case's state would leak into the next.
        TearDown();
        SetUp();
        mod().config.shopBuyPercentageVariable = c.buyVariable;
        mod().config.shopSellPercentageVariable = c.sellVariable;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const ShopFrame& f = c.frames[i];
            SCOPED_TRACE("frame " + std::to_string(i));
            // Both factors are written whatever the screen, so picking the wrong one shows up in
            // the prices.
            variableRef(kBuyVariable) = f.buyFactor;
            variableRef(kSellVariable) = f.sellFactor;
            w().shopScene->subState = f.subState;
            updateShopPrices();
            EXPECT_EQ(itemRecord(kPriced)->price, f.priced);
            EXPECT_EQ(itemRecord(kCheap)->price, f.cheap);
            EXPECT_EQ(itemRecord(kFree)->price, f.free);
        }
        EXPECT_EQ(refreshes(), c.refreshes);
    }
}

// A recorded price times a factor that leaves 32 bits holds at the range's
// end instead of wrapping.
TEST_F(ShopPrices, ProductsOutsideThirtyTwoBitsHoldAtTheEnd) {
    TearDown();
    // Calls the base SetUp, not this class's own, so that the huge prices below are the ones
    // onInitFinished records.
    ModuleTest::SetUp();
    itemRecord(kPriced)->price = 2000000000;
    itemRecord(kCheap)->price = -2000000000;
    onInitFinished();
    mod().config.shopBuyPercentageVariable = kBuyVariable;
    // 2000000000 * 2000000 / 1000 is 4000000000000, far outside 32 bits.
    variableRef(kBuyVariable) = 2000000;
    w().shopScene->subState = kShopBuyScreen;
    updateShopPrices();
    EXPECT_EQ(itemRecord(kPriced)->price, 2147483647);
    // Written as a subtraction because 2147483648 does not fit in an int, so the lowest value
    // cannot be a plain negated int literal.
    EXPECT_EQ(itemRecord(kCheap)->price, -2147483647 - 1);
}

// Items added to the database after the prices were recorded have no
// recorded price and are left alone.
TEST_F(ShopPrices, ItemsPastTheRecordedPricesStayAlone) {
    // One past the current last id, added after SetUp has already recorded the prices.
    const int32_t added = itemCount() + 1;
    standin::add<ItemRecord>(w().itemDatabase, added)->price = 70;
    mod().config.shopBuyPercentageVariable = kBuyVariable;
    variableRef(kBuyVariable) = 500;
    w().shopScene->subState = kShopBuyScreen;
    updateShopPrices();
    w().shopScene->subState = kShopTopMenu;
    updateShopPrices();
    // Checked after both scaling and write-back: the added item would read 35 had the factor 500
    // reached it.
    EXPECT_EQ(itemRecord(added)->price, 70);
    EXPECT_EQ(itemRecord(kPriced)->price, 100);
}

}  // namespace
