#include "screens/ItemCompare.h"

#include <array>
#include <limits>
#include <string>

#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "screens/EquipSnapshot.h"
#include "screens/ItemInfo.h"
#include "shared/Config.h"

namespace {

constexpr int32_t hintBoxHeight = 24;
constexpr const char* kEquipmentHint = "Hold key [1] for detailed item comparison.";
// The logical keys the hints call [1] to [4].
constexpr std::array<int32_t, 4> kNumberKeys{7, 8, 9, 10};
// Keys that only dismiss the hint, in the order they are tested, then [1].
constexpr std::array<int32_t, 7> kDismissKeys{0, 3, 1, 2, 4, 5, 7};

ItemComparisonState& state() { return itemComparison(); }
ItemScreenImages& layers() { return itemScreenImages(); }

void drawWhole(const Image* image, int32_t x, int32_t y) { drawToScreen(screenCanvas(), x, y, image, 0, 0, -1, -1); }

void drawHintBox() {
    clearImage(drawingImages().windowImage);
    drawWindowBox(320, hintBoxHeight, 0, 240 - hintBoxHeight, 1);
    state().windowHoldsHintBox = true;
}

// The window image's two page boxes, empty portraits and an empty page layer
// with the system palette; the comparison layer keeps what it holds.
void clearItemInfoLayers() {
    ItemScreenImages& im = layers();
    clearImage(drawingImages().windowImage);
    state().windowHoldsHintBox = false;
    drawWindowBox(160, 240, 0, 0, 1);
    drawWindowBox(160, 240, 160, 0, 1);
    clearImage(im.leftPortraitImage);
    clearImage(im.rightPortraitImage);
    clearImage(im.itemInfoImage);
    useSystemPalette(im.itemInfoImage);
}

void drawItemInfoLayers(bool window, bool leftPortrait, bool rightPortrait, bool page, bool deltas) {
    const ItemScreenImages& im = layers();
    if (window) drawWhole(drawingImages().windowImage, 0, 0);
    if (leftPortrait) drawWhole(im.leftPortraitImage, 8, 8);
    if (rightPortrait) drawWhole(im.rightPortraitImage, 168, 8);
    if (page) drawWhole(im.itemInfoImage, 0, 0);
    if (deltas) drawWhole(im.itemCompareImage, 0, 0);
}

}  // namespace

bool itemWindowActive(const MenuWindow* window) { return window != nullptr && window->listActive != 0; }

void buildItemHint(const char* text) {
    ItemComparisonState& s = state();
    Image* hint = layers().itemHintImage;
    s.itemHintShown = true;
    clearImage(hint);
    useSystemPalette(hint);
    drawText(hint, 0, 0, text, 0);
    drawHintBox();
    s.itemHintFrames = 0;
}

void drawItemHint() {
    ItemComparisonState& s = state();
    // A view shown since the hint was built left its page boxes in the
    // shared window image; the hint gets its own box back instead of two
    // empty full-screen windows over the screen.
    if (!s.windowHoldsHintBox) drawHintBox();
    drawWhole(drawingImages().windowImage, 0, 0);
    drawWhole(layers().itemHintImage, 13, 220);
    if (s.itemHintFrames < std::numeric_limits<int32_t>::max()) ++s.itemHintFrames;
    if (anyMenuKeyPressed() && s.itemHintFrames > cfg().hintTimer) s.itemHintShown = false;
}

void showItemPageView(const ItemPageView& view) {
    ItemScreenState& screen = state().itemScreenState;
    if (!screen.pageBuilt) {
        screen.pageBuilt = true;
        clearItemInfoLayers();
        drawPartyFace(layers().rightPortraitImage, view.partySlot);
        loadImage(layers().leftPortraitImage, view.portraitPicture, true, true);
        const int32_t heroId = view.hero->battler.id;
        auto leftPage = [&] {
            drawItemInfo(view.candidate, 8, 8, view.leftColour, heroId, view.worn, true, view.leftTitle);
        };
        auto rightPage = [&] { drawItemInfo(view.worn, 168, 8, 0, heroId, -1, true, battlerName(&view.hero->battler)); };
        if (view.rightPageFirst) {
            rightPage();
            leftPage();
        } else {
            leftPage();
            rightPage();
        }
    }
    drawItemInfoLayers(true, true, true, true, true);
}

int32_t currentEquipment(int32_t slotType, int32_t heroId) {
    const Hero* hero = actor(heroId);
    if (hero == nullptr || slotType < 0 || slotType >= kEquipmentSlots) return 0;
    return hero->equipment[slotType];
}

bool canEquip(int32_t itemId, int32_t heroId) {
    const ItemRecord* item = itemRecord(itemId);
    const Hero* hero = actor(heroId);
    if (item == nullptr || hero == nullptr) return false;
    if (item->type >= kItemWeapon && item->type <= kItemHelmet) {
        int32_t classId = hero->classId;
        if (classId == -1) {
            const HeroTemplate* record = heroTemplate(heroId);
            classId = record != nullptr ? record->defaultClassId : -1;
        }
        // A class set has no entry below position 0.
        return classId >= 0 && arrayPeekFromZero<uint8_t>(item->classEquipable, classId) != 0;
    }
    if (item->type == kItemAccessory) return arrayPeekFromZero<uint8_t>(item->heroEquipable, heroId) != 0;
    return false;
}

bool anyMenuKeyPressed() {
    for (int32_t key : kDismissKeys)
        if (isKeyPressed(key)) return true;
    const Input* input = inputState();
    return input != nullptr && input->hintDismiss != 0;
}

int32_t partySlotFromNumberKey() {
    const Party* members = party();
    const int32_t count = members != nullptr ? members->memberCount : 0;
    for (int32_t slot = 0; slot < kPartySlots; ++slot)
        if (isKeyPressed(kNumberKeys[static_cast<size_t>(slot)]) && count >= slot + 1) return slot;
    return -1;
}

void resetItemScreensOnMenuEntry() {
    state().itemHintShown = false;
    state().itemScreenState.deltasDirty = false;
}

void updateEquipmentComparison() {
    const MenuScene* menu = menuScene();
    const MenuWindow* list = menu != nullptr ? menu->equipmentWindow : nullptr;
    const MenuWindow* slots = list != nullptr ? list->subWindow : nullptr;
    if (slots == nullptr) return;
    ItemComparisonState& s = state();
    ItemScreenState& screen = s.itemScreenState;
    const int32_t heroId = list->heroId;
    const int32_t slotType = slots->selectedEntry;

    if (s.itemHintShown && itemWindowActive(list))
        drawItemHint();
    else
        s.itemHintShown = false;

    // Every frame without the view ends the key press it was built for, so a
    // key let go outside the item list never leaves a view of another slot
    // for the next press. Slot phase: the worn items are recorded anew and
    // the hint waits for the item list.
    if (itemWindowActive(slots)) {
        screen.pageBuilt = false;
        snapshotPartyEquipment();
        if (s.itemHintShown)
            s.itemHintFrames = 0;
        else
            buildItemHint(kEquipmentHint);
        return;
    }
    if (!itemWindowActive(list)) {
        screen.pageBuilt = false;
        return;
    }

    // Item list phase: the engine keeps the highlighted item in the slot; the
    // last line takes the item off.
    const int32_t partySlot = partySlotOfActor(heroId);
    const Hero* hero = actor(heroId);
    if (partySlot < 0 || hero == nullptr) {
        screen.pageBuilt = false;
        return;
    }
    const bool lastLine = int64_t{list->selectedEntry} == int64_t{list->entryCount} - 1;
    const int32_t candidate = lastLine ? 0 : currentEquipment(slotType, heroId);
    const int32_t worn = savedEquipment(slotType, partySlot);
    if (candidate != screen.lastCandidate) {
        screen.deltasDirty = true;
        screen.lastCandidate = candidate;
    }

    if (isKeyPressed(kNumberKeys[0])) {
        showItemPageView({hero, partySlot, candidate, worn, 0, "Inventory", "Picture/Portrait_Inventory.png", false});
        // The view's comparison block used the small block's layer.
        screen.deltasDirty = true;
        return;
    }
    screen.pageBuilt = false;
    if (screen.deltasDirty) {
        screen.deltasDirty = false;
        clearImage(layers().itemCompareImage);
        drawEquipStatDeltas(candidate, worn, 85, 56, 16, heroId);
    }
    drawWhole(layers().itemCompareImage, 0, 0);
}
