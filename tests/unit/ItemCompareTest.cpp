// Item comparison in the equipment screen and the shop: the hint's build,
// draw and dismissal, the two-page view built once per key press, the small
// block, the number keys, canEquip, and the screens' guards.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Fixture.h"
#include "screens/EquipSnapshot.h"
#include "screens/ItemCompare.h"
#include "screens/ItemInfo.h"

namespace {

constexpr int32_t kMenu = 1, kShop = 3;
constexpr int32_t kOldSword = 40, kNewSword = 41, kBigAxe = 42, kPotion = 43, kCap = 44;

class ItemCompare : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        onInitFinished();
        namedItem(kOldSword, "Old Sword", kItemWeapon).attackBonus = 10;
        namedItem(kNewSword, "New Sword", kItemWeapon).attackBonus = 14;
        namedItem(kBigAxe, "Big Axe", kItemWeapon).attackBonus = 30;
        namedItem(kPotion, "Potion", kItemCommon);
        namedItem(kCap, "Cap", kItemHelmet).defenseBonus = 3;
        standin::heroRecord(1)->equipment[0] = kOldSword;
        w().menuScene->subScreen = kMenuEquipmentScreen;
        list().heroId = 1;
        list().entryCount = 4;
        onFrame(kMenu);  // enters the menu
        w().trace.clear();
    }

    MenuWindow& list() { return *w().menuScene->equipmentWindow; }
    MenuWindow& slots() { return *list().subWindow; }
    ItemComparisonState& state() { return mod().itemComparison; }

    // The equipment screen's two phases: choosing a slot, choosing its item.
    void slotPhase(int32_t slotType) {
        slots().selectedEntry = slotType;
        slots().listActive = 1;
        list().listActive = 0;
    }
    void itemListPhase(int32_t line) {
        slots().listActive = 0;
        list().listActive = 1;
        list().selectedEntry = line;
    }
    void key(int32_t logicalKey, bool down) { standin::holdLogicalKey(logicalKey, down); }
    // The weapon slot chosen, then [1] held on the item list's line of the
    // new sword, which the engine holds in the slot.
    void viewNewSwordWithKeyHeld() {
        slotPhase(0);
        frames(kMenu);
        itemListPhase(1);
        standin::heroRecord(1)->equipment[0] = kNewSword;
        key(7, true);
        frames(kMenu);
    }

    // The trace lines of one kind with the module's images by name.
    std::vector<std::string> lines(const std::string& prefix) {
        const ItemScreenImages& im = mod().session.itemScreens;
        const std::map<std::string, const Image*> names = {
            {"window", drawingImages().windowImage}, {"hint", im.itemHintImage},       {"info", im.itemInfoImage},
            {"compare", im.itemCompareImage},        {"left", im.leftPortraitImage}, {"right", im.rightPortraitImage}};
        std::vector<std::string> result;
        for (std::string line : w().trace) {
            for (const auto& [name, image] : names) {
                const std::string id = "image#" + std::to_string(standin::imageId(image)) + " ";
                if (const size_t at = line.find(id); at != std::string::npos) line.replace(at, id.size() - 1, name);
            }
            if (line.rfind(prefix, 0) == 0) result.push_back(line);
        }
        return result;
    }
    void frames(int32_t scene, int count = 1) {
        w().trace.clear();
        for (int i = 0; i < count; ++i) onFrame(scene);
    }

    static std::string whole(const std::string& name, int x, int y, int width, int height) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        return "screen " + name + " " + std::to_string(x) + " " + std::to_string(y) + " " + size +
               " alpha 255 from 0 0 " + size;
    }
    const std::vector<std::string> kViewDraws = {whole("window", 0, 0, 320, 240), whole("left", 8, 8, 48, 48),
                                                 whole("right", 168, 8, 48, 48), whole("info", 0, 0, 320, 240),
                                                 whole("compare", 0, 0, 320, 240)};
};

TEST_F(ItemCompare, EquipmentHintAndSmallBlock) {
    slotPhase(0);
    frames(kMenu);
    EXPECT_EQ(lines("text "), (std::vector<std::string>{R"(text hint 0 0 0 "Hold key [1] for detailed item comparison.")"}));
    EXPECT_TRUE(lines("screen").empty());  // the slot phase draws nothing
    EXPECT_EQ(savedEquipment(0, 0), kOldSword);

    // The item list: the engine holds the highlighted item in the slot.
    itemListPhase(1);
    standin::heroRecord(1)->equipment[0] = kNewSword;
    frames(kMenu);
    EXPECT_EQ(lines("screen"), (std::vector<std::string>{whole("window", 0, 0, 320, 240), whole("hint", 13, 220, 320, 240),
                                                         whole("compare", 0, 0, 320, 240)}));
    EXPECT_EQ(lines("text "), (std::vector<std::string>{R"(text compare 85 56 9 "+4")"}));
    EXPECT_EQ(state().itemHintFrames, 1);

    // The same candidate: the block is only drawn; the last line takes the
    // item off and shows the worn item's bonus lost.
    frames(kMenu);
    EXPECT_TRUE(lines("text ").empty());
    itemListPhase(3);
    frames(kMenu);
    EXPECT_EQ(lines("text "), (std::vector<std::string>{R"(text compare 85 56 5 "-10")"}));
}

TEST_F(ItemCompare, HintDismissedByAKeyAfterItsTimer) {
    mod().config.hintTimer = 2;
    slotPhase(0);
    frames(kMenu);
    itemListPhase(0);
    key(0, true);
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i) {
        frames(kMenu);
        shown.push_back(state().itemHintShown);
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(lines("screen hint").size(), 0u);  // no longer drawn
    key(0, false);

    // Back to the slot phase: built again; the engine's input flag dismisses
    // it as a key would, at once with a timer of 0.
    mod().config.hintTimer = 0;
    slotPhase(0);
    frames(kMenu);
    EXPECT_TRUE(state().itemHintShown);
    itemListPhase(0);
    w().inputState->hintDismiss = 1;
    frames(kMenu);
    EXPECT_FALSE(state().itemHintShown);
    EXPECT_EQ(lines("screen hint").size(), 1u);
}

TEST_F(ItemCompare, EquipmentViewBuiltOncePerKeyPress) {
    viewNewSwordWithKeyHeld();
    EXPECT_TRUE(state().itemScreenState.pageBuilt);
    EXPECT_EQ(traced("picture-missing"), (std::vector<std::string>{"picture-missing Picture/Portrait_Inventory.png"}));
    EXPECT_EQ(lines("text "),
              (std::vector<std::string>{R"(text info 61 22 0 "Inventory")", R"(text info 8 56 0 "New Sword")",
                                        R"(text info 8 68 0 "STR 14 x1")", R"(text info 8 80 0 "Weight 0")",
                                        R"(text info 8 92 0 "Hit% 0")", R"(text compare 30 116 9 "+4")",
                                        R"(text info 8 116 0 "STR")", R"(text info 8 128 0 "DEF")",
                                        R"(text info 8 140 0 "MAG")", R"(text info 8 152 0 "SPD")",
                                        R"(text info 221 22 0 "Hero 1")", R"(text info 168 56 0 "Old Sword")",
                                        R"(text info 168 68 0 "STR 10 x1")", R"(text info 168 80 0 "Weight 0")",
                                        R"(text info 168 92 0 "Hit% 0")"}));
    const std::vector<std::string> hintThenView = [&] {
        std::vector<std::string> draws = {whole("window", 0, 0, 320, 240), whole("hint", 13, 220, 320, 240)};
        draws.insert(draws.end(), kViewDraws.begin(), kViewDraws.end());
        return draws;
    }();
    EXPECT_EQ(lines("screen"), hintThenView);

    // The cursor moves while the key stays down: the view is only drawn.
    itemListPhase(2);
    standin::heroRecord(1)->equipment[0] = kBigAxe;
    frames(kMenu);
    EXPECT_TRUE(lines("text ").empty());

    // Released: the small block is drawn anew; pressed again: the new line.
    key(7, false);
    frames(kMenu);
    EXPECT_FALSE(state().itemScreenState.pageBuilt);
    EXPECT_EQ(lines("text "), (std::vector<std::string>{R"(text compare 85 56 9 "+20")"}));
    key(7, true);
    frames(kMenu);
    EXPECT_EQ(lines("text info 8 56"), (std::vector<std::string>{R"(text info 8 56 0 "Big Axe")"}));
}

TEST_F(ItemCompare, KeyLetGoOutsideTheItemListEndsTheView) {
    viewNewSwordWithKeyHeld();
    ASSERT_TRUE(state().itemScreenState.pageBuilt);
    // The player picks the item with [1] still held and lets it go while
    // choosing the next slot: the next press shows the helmet slot's line.
    slotPhase(3);
    frames(kMenu);
    key(7, false);
    frames(kMenu);
    EXPECT_FALSE(state().itemScreenState.pageBuilt);
    itemListPhase(0);
    standin::heroRecord(1)->equipment[3] = kCap;
    key(7, true);
    frames(kMenu);
    EXPECT_EQ(lines("text info 8 56"), (std::vector<std::string>{R"(text info 8 56 0 "Cap")"}));
}

TEST_F(ItemCompare, EquipmentScreenGuards) {
    // A hero outside the party gets no view and no block.
    standin::addHero(9)->equipment[0] = kOldSword;
    list().heroId = 9;
    slotPhase(0);
    frames(kMenu);
    itemListPhase(0);
    key(7, true);
    frames(kMenu);
    EXPECT_TRUE(lines("text ").empty());
    EXPECT_EQ(lines("screen"), (std::vector<std::string>{whole("window", 0, 0, 320, 240), whole("hint", 13, 220, 320, 240)}));

    // Without the slot window the step does nothing; another sub-screen neither.
    MenuWindow* slotWindow = list().subWindow;
    list().subWindow = nullptr;
    frames(kMenu);
    EXPECT_TRUE(lines("screen").empty());
    list().subWindow = slotWindow;
    w().menuScene->subScreen = static_cast<MenuSubScreen>(5);
    frames(kMenu);
    EXPECT_TRUE(lines("screen").empty());
}

TEST_F(ItemCompare, EnteringTheMenuClearsTheHintAndTheBlock) {
    slotPhase(0);
    frames(kMenu);
    state().itemScreenState.deltasDirty = true;
    ASSERT_TRUE(state().itemHintShown);
    frames(0);
    frames(kMenu);
    EXPECT_FALSE(state().itemHintShown);
    EXPECT_FALSE(state().itemScreenState.deltasDirty);
}

class ShopCompare : public ItemCompare {
protected:
    void SetUp() override {
        ItemCompare::SetUp();
        standin::setParty({1, 2});
        w().goodsItemIds = {kPotion, kNewSword, kCap};
        w().shopScene->goods->itemIds = w().goodsItemIds.data();
        buy().entryCount = 3;
        buy().listActive = 1;
        standin::heroRecord(2)->equipment[3] = kCap;
        standin::heroRecord(2)->classId = 1;
        standin::setArraySize<uint8_t>(itemRecord(kNewSword)->classEquipable, 2, 0);
        itemRecord(kNewSword)->classEquipable.entries[1] = 1;
    }
    MenuWindow& buy() { return *w().shopScene->buyWindow; }
    void shopState(ShopSubState subState) { w().shopScene->subState = subState; }
};

TEST_F(ShopCompare, HintByState) {
    shopState(kShopTopMenu);
    frames(kShop);
    EXPECT_EQ(lines("text "), (std::vector<std::string>{R"(text hint 0 0 0 "Hold keys [1],[2],[3], or [4] for item info.")"}));
    EXPECT_TRUE(lines("screen").empty());
    shopState(kShopBuyScreen);
    frames(kShop);
    EXPECT_EQ(lines("screen"), (std::vector<std::string>{whole("window", 0, 0, 320, 240), whole("hint", 13, 220, 320, 240)}));
    // The hint comes before the price step in the same frame.
    EXPECT_EQ(traced("goods-refresh").size(), 1u);
    EXPECT_LT(std::find(w().trace.begin(), w().trace.end(), traced("screen")[0]) - w().trace.begin(),
              std::find(w().trace.begin(), w().trace.end(), "goods-refresh") - w().trace.begin());
    shopState(static_cast<ShopSubState>(2));
    frames(kShop);
    EXPECT_FALSE(state().itemHintShown);

    // The equipment screen after the shop builds its own text.
    frames(0);
    frames(kMenu);
    slotPhase(0);
    frames(kMenu);
    EXPECT_EQ(lines("text "), (std::vector<std::string>{R"(text hint 0 0 0 "Hold key [1] for detailed item comparison.")"}));
}

TEST_F(ShopCompare, NumberKeysPickTheMember) {
    shopState(kShopTopMenu);
    frames(kShop);
    shopState(kShopBuyScreen);
    buy().selectedEntry = 1;  // the new sword
    key(9, true);             // [3]: the party has two members
    frames(kShop);
    EXPECT_TRUE(lines("text ").empty());
    EXPECT_FALSE(state().itemScreenState.pageBuilt);
    key(9, false);

    // [2]: the member in slot 1, who wears no weapon; the right page first,
    // the left page in the colour of a wearable item.
    key(8, true);
    frames(kShop);
    EXPECT_EQ(traced("picture-missing"), (std::vector<std::string>{"picture-missing Picture/Portrait_Shop.png"}));
    EXPECT_EQ(lines("text "),
              (std::vector<std::string>{R"(text info 221 22 0 "Hero 2")", R"(text info 168 56 0 "Empty")",
                                        R"(text info 61 22 0 "Shop")", R"(text info 8 56 0 "New Sword")",
                                        R"(text info 8 68 0 "STR 14 x1")", R"(text info 8 80 0 "Weight 0")",
                                        R"(text info 8 92 0 "Hit% 0")", R"(text compare 30 116 9 "+14")",
                                        R"(text info 8 116 0 "STR")", R"(text info 8 128 0 "DEF")",
                                        R"(text info 8 140 0 "MAG")", R"(text info 8 152 0 "SPD")"}));
    std::vector<std::string> hintThenView = {whole("window", 0, 0, 320, 240), whole("hint", 13, 220, 320, 240)};
    hintThenView.insert(hintThenView.end(), kViewDraws.begin(), kViewDraws.end());
    EXPECT_EQ(lines("screen"), hintThenView);
    EXPECT_TRUE(state().itemHintShown);  // [2] does not dismiss the hint

    // A consumable under the cursor: no view, the build flag kept.
    buy().selectedEntry = 0;
    frames(kShop);
    EXPECT_TRUE(lines("screen window").size() == 1 && lines("text ").empty());
    EXPECT_TRUE(state().itemScreenState.pageBuilt);

    // The cap the member wears, which hero 2 may not wear: the left page in
    // colour 5, the title and numbers in their own.
    key(8, false);
    frames(kShop);
    buy().selectedEntry = 2;
    key(8, true);
    frames(kShop);
    EXPECT_EQ(lines("text info 61 22"), (std::vector<std::string>{R"(text info 61 22 0 "Shop")"}));
    EXPECT_EQ(lines("text info 8 56"), (std::vector<std::string>{R"(text info 8 56 5 "Cap")"}));
    EXPECT_EQ(lines("text info 8 104"), (std::vector<std::string>{R"(text info 8 104 5 "STR")"}));
}

TEST_F(ShopCompare, HintAfterAViewDrawsItsOwnBox) {
    shopState(kShopTopMenu);
    frames(kShop);
    shopState(kShopBuyScreen);
    buy().selectedEntry = 1;
    key(8, true);  // [2] never dismisses the hint
    frames(kShop);
    const Image* window = drawingImages().windowImage;
    auto pixel = [window](int x, int y) { return window->pixels[y * window->width + x]; };
    ASSERT_NE(pixel(4, 4), 0);  // the view's page boxes
    key(8, false);
    frames(kShop);
    ASSERT_TRUE(state().itemHintShown);
    EXPECT_EQ(lines("screen"), (std::vector<std::string>{whole("window", 0, 0, 320, 240), whole("hint", 13, 220, 320, 240)}));
    EXPECT_EQ(pixel(4, 4), 0);
    EXPECT_EQ(pixel(80, 120), 0);
    EXPECT_NE(pixel(4, 220), 0);  // the hint's box at the bottom
}

TEST_F(ShopCompare, SellLinePastTheInventoryIsNoItem) {
    shopState(kShopSellScreen);
    w().shopScene->sellWindow->listActive = 1;
    w().shopScene->sellWindow->selectedEntry = 5;
    const int32_t inventory = w().party->inventoryItemIds.size;
    key(7, true);
    frames(kShop);
    EXPECT_TRUE(lines("text ").empty());
    EXPECT_EQ(w().party->inventoryItemIds.size, inventory);
    // An inactive buy window, or a line below 0, selects nothing either.
    shopState(kShopBuyScreen);
    buy().selectedEntry = -1;
    frames(kShop);
    buy().selectedEntry = 1;
    buy().listActive = 0;
    frames(kShop);
    EXPECT_TRUE(lines("text ").empty());
}

TEST_F(ItemCompare, CanEquipByClassOrHero) {
    ItemRecord& sword = *itemRecord(kNewSword);
    ItemRecord& ring = namedItem(45, "Ring", kItemAccessory);
    standin::setArraySize<uint8_t>(sword.classEquipable, 3, 0);
    sword.classEquipable.entries[2] = 1;
    standin::setArraySize<uint8_t>(ring.heroEquipable, 4, 0);
    ring.heroEquipable.entries[3] = 1;
    Hero& hero3 = *standin::heroRecord(3);
    HeroTemplate& template3 = *heroTemplate(3);
    struct Case {
        std::string name;
        int32_t itemId, heroId, classId, defaultClassId;
        bool result;
    };
    const std::vector<Case> cases = {
        {"its class", kNewSword, 3, 2, 0, true},
        {"another class", kNewSword, 3, 1, 2, false},
        {"the default class", kNewSword, 3, -1, 2, true},
        {"a default below 0", kNewSword, 3, -1, -5, false},
        {"a class below 0", kNewSword, 3, -3, 2, false},
        {"a class past the set", kNewSword, 3, 40, 2, false},
        {"an accessory by hero", 45, 3, 1, 0, true},
        {"an accessory of another hero", 45, 2, 1, 0, false},
        {"not equipment", kPotion, 3, 2, 2, false},
        {"no such item", 5000, 3, 2, 2, false},
        {"no such hero", kNewSword, 99, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero3.classId = c.classId;
        template3.defaultClassId = c.defaultClassId;
        standin::heroRecord(2)->classId = c.classId;
        EXPECT_EQ(canEquip(c.itemId, c.heroId), c.result);
    }
    EXPECT_EQ(sword.classEquipable.size, 3);  // read without growing

    standin::heroRecord(1)->equipment[4] = -2;
    EXPECT_EQ(currentEquipment(4, 1), -2);
    EXPECT_EQ(currentEquipment(5, 1), 0);
    EXPECT_EQ(currentEquipment(0, 99), 0);
}

TEST_F(ItemCompare, NumberKeysNameFilledSlotsLowerKeyFirst) {
    struct Case {
        std::vector<int32_t> keys;
        int32_t members, slot;
    };
    const std::vector<Case> cases = {
        {{}, 4, -1}, {{7}, 1, 0}, {{7}, 0, -1}, {{8, 10}, 4, 1}, {{10}, 3, -1}, {{10}, 4, 3}, {{9, 8}, 2, 1},
    };
    for (const Case& c : cases) {
        for (int32_t k = 7; k <= 10; ++k) key(k, false);
        for (int32_t k : c.keys) key(k, true);
        w().party->memberCount = c.members;
        EXPECT_EQ(partySlotFromNumberKey(), c.slot);
    }
}

}  // namespace
