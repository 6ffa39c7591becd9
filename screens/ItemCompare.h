// Item comparison in the equipment screen of the main menu and in the shop:
// a one-line hint at the bottom of the screen names the keys; holding one
// shows two item pages side by side (the item under the cursor with its
// comparison block, and the item the hero wears in that slot). The equipment
// screen also shows a small block of four stat differences without any key.
#pragma once

#include <cstdint>

// From load to unload; shared by both screens.
struct ItemScreenState {
    // The two-page view was built for the key press now held.
    bool pageBuilt = false;
    // The equipment screen's small block must be redrawn; cleared on entering
    // the menu.
    bool deltasDirty = false;
    // The equipment screen's candidate item on the last frame.
    int32_t lastCandidate = 0;
};

struct ItemComparisonState {
    // The hint image holds a hint not yet dismissed; cleared on entering the menu.
    bool itemHintShown = false;
    // Frames the hint has been drawn since it was built.
    int32_t itemHintFrames = 0;
    // The shared window image holds the hint's box, not the view's page boxes.
    bool windowHoldsHintBox = false;
    ItemScreenState itemScreenState;
};

// The hero's equipment id of slot type 0..4 now (0 for any other slot type
// or a hero without a record).
int32_t currentEquipment(int32_t slotType, int32_t heroId);
// Whether the hero may wear the item: weapons and armour by the hero's class
// (or its database default), accessories by the hero.
bool canEquip(int32_t itemId, int32_t heroId);

// Whether one of the keys that dismiss the hint is pressed.
bool anyMenuKeyPressed();
// The party slot that a held number key [1]..[4] names, the lower key first;
// -1 when none names a slot the party fills.
int32_t partySlotFromNumberKey();

// The menu's entering step: the hint and the small block start afresh.
void resetItemScreensOnMenuEntry();
// The equipment screen's frame step (menu sub-screen 6).
void updateEquipmentComparison();
// The shop frame's first step: the hint and the view of a held number key.
void updateShopItemInfo();
