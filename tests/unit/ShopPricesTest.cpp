// Shop prices: the sequence of prices through the shop's screens for a table
// of factors, the shared flag, the buy list's refresh and the write-back in
// the top menu.
#include <string>
#include <vector>

#include "core/Exports.h"
#include "field/ShopPrices.h"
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
    ShopSubState subState;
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

const std::vector<ShopCase> kCases = {
    {.name = "buy 1500 then top: scaled once, written back",
     .buyVariable = kBuyVariable,
     .sellVariable = kSellVariable,
     .frames = {{.subState = kShopBuyScreen, .buyFactor = 1500, .sellFactor = 1000, .priced = 150, .cheap = 1, .free = 0},
                {.subState = kShopBuyScreen, .buyFactor = 1500, .sellFactor = 1000, .priced = 150, .cheap = 1,
                 .free = 0},
                {.subState = kShopTopMenu, .buyFactor = 1500, .sellFactor = 1000, .priced = 100, .cheap = 1,
                 .free = 0}},
     .refreshes = 1},
    {.name = "buy 500: half, and a price taken to 0 becomes 1",
     .buyVariable = kBuyVariable,
     .sellVariable = kSellVariable,
     .frames = {{.subState = kShopBuyScreen, .buyFactor = 500, .sellFactor = 1000, .priced = 50, .cheap = 1, .free = 0}},
     .refreshes = 1},
    {.name = "buy 1000: nothing written, asked again each frame",
     .buyVariable = kBuyVariable,
     .sellVariable = kSellVariable,
     .frames = {{.subState = kShopBuyScreen, .buyFactor = 1000, .sellFactor = 1000, .priced = 100, .cheap = 1, .free = 0},
                {.subState = kShopBuyScreen, .buyFactor = 2000, .sellFactor = 1000, .priced = 200, .cheap = 2,
                 .free = 0}},
     .refreshes = 1},
    {.name = "negative factor gives negative prices",
     .buyVariable = kBuyVariable,
     .sellVariable = kSellVariable,
     .frames = {{.subState = kShopBuyScreen, .buyFactor = -500, .sellFactor = 1000, .priced = -50, .cheap = 1, .free = 0}},
     .refreshes = 1},
    {.name = "a factor changed while the screen is open waits for the top menu",
     .buyVariable = kBuyVariable,
     .sellVariable = kSellVariable,
     .frames = {{.subState = kShopBuyScreen, .buyFactor = 500, .sellFactor = 1000, .priced = 50, .cheap = 1, .free = 0},
                {.subState = kShopBuyScreen, .buyFactor = 3000, .sellFactor = 1000, .priced = 50, .cheap = 1,
                 .free = 0},
                {.subState = kShopTopMenu, .buyFactor = 3000, .sellFactor = 1000, .priced = 100, .cheap = 1, .free = 0},
                {.subState = kShopBuyScreen, .buyFactor = 3000, .sellFactor = 1000, .priced = 300, .cheap = 3,
                 .free = 0}},
     .refreshes = 2},
    {.name = "buy then sell through the top menu: the sell factor applies to the recorded price",
     .buyVariable = kBuyVariable,
     .sellVariable = kSellVariable,
     .frames = {{.subState = kShopBuyScreen, .buyFactor = 750, .sellFactor = 2000, .priced = 75, .cheap = 1, .free = 0},
                {.subState = kShopTopMenu, .buyFactor = 750, .sellFactor = 2000, .priced = 100, .cheap = 1, .free = 0},
                {.subState = kShopSellScreen, .buyFactor = 750, .sellFactor = 2000, .priced = 200, .cheap = 2,
                 .free = 0}},
     .refreshes = 1},
    {.name = "buy then sell without the top menu keeps the buy prices",
     .buyVariable = kBuyVariable,
     .sellVariable = kSellVariable,
     .frames = {{.subState = kShopBuyScreen, .buyFactor = 750, .sellFactor = 2000, .priced = 75, .cheap = 1, .free = 0},
                {.subState = kShopSellScreen, .buyFactor = 750, .sellFactor = 2000, .priced = 75, .cheap = 1,
                 .free = 0},
                {.subState = static_cast<ShopSubState>(2), .buyFactor = 750, .sellFactor = 2000, .priced = 75,
                 .cheap = 1, .free = 0}},
     .refreshes = 1},
    {.name = "no sell variable: factor 0, every priced item costs 1, no refresh",
     .buyVariable = kBuyVariable,
     .sellVariable = 0,
     .frames = {{.subState = kShopSellScreen, .buyFactor = 1000, .sellFactor = 1000, .priced = 1, .cheap = 1, .free = 0},
                {.subState = kShopTopMenu, .buyFactor = 1000, .sellFactor = 1000, .priced = 100, .cheap = 1,
                 .free = 0}},
     .refreshes = 0},
    {.name = "the top menu with nothing scaled writes nothing",
     .buyVariable = kBuyVariable,
     .sellVariable = kSellVariable,
     .frames = {{.subState = kShopTopMenu, .buyFactor = 500, .sellFactor = 500, .priced = 100, .cheap = 1, .free = 0}},
     .refreshes = 0},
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
