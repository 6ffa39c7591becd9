// Item comparison in the equipment screen of the main menu, and what it
// shares with the shop's item information (screens/ShopItemInfo.h): a
// one-line hint at the bottom of the screen names the keys; holding one shows
// two item pages side by side (the item under the cursor with its comparison
// block, and the item the hero wears in that slot). The equipment screen also
// shows a small block of four stat differences without any key.
#pragma once

#include <cstdint>

#include "engine/Records.h"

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
ItemComparisonState& itemComparison();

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

// ---- shared with the shop ---------------------------------------------------
// Font colour of a page whose item the hero cannot wear.
inline constexpr int32_t kCannotWearColour = 5;
// The equipment screen's and the shop's list windows tell their active state
// by their second flag.
bool itemWindowActive(const MenuWindow* window);
// The hint: built anew with its text and its box, then drawn on each frame
// while shown, until a key dismisses it once hintTimer frames have passed.
void buildItemHint(const char* text);
void drawItemHint();
// What one screen's two-page view shows and how it is laid out.
struct ItemPageView {
    const Hero* hero;
    int32_t partySlot;
    int32_t candidate;
    int32_t worn;
    int32_t leftColour;
    const char* leftTitle;
    const char* portraitPicture;
    bool rightPageFirst;
};
// Builds the view once per key press, then draws it on every frame the key
// is held.
void showItemPageView(const ItemPageView& view);

// ---- the equipment screen ---------------------------------------------------
// The menu's entering step: the hint and the small block start afresh.
void resetItemScreensOnMenuEntry();
// The equipment screen's frame step (menu sub-screen 6).
void updateEquipmentComparison();
