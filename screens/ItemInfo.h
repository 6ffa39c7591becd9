// The item information page: a column of text lines describing one database
// item (name, stat bonuses, weapon or armour properties, the attributes and
// conditions it carries) and, for a hero, how it compares with another item.
// The page is rendered into the item screens' text layer, the comparison
// numbers into their own layer; the equipment screen and the shop put the
// layers on screen (screens/ItemCompare.h).
#pragma once

#include <cstdint>
#include <string>

#include "engine/Records.h"

// The item screens' layers, made by onInitFinished and destroyed by onExit:
// 320x240 page texts, comparison numbers and hint text (system palette), and
// the two 48x48 portraits above the pages.
struct ItemScreenImages {
    Image* itemCompareImage = nullptr;
    Image* itemInfoImage = nullptr;
    Image* itemHintImage = nullptr;
    Image* leftPortraitImage = nullptr;
    Image* rightPortraitImage = nullptr;
};
ItemScreenImages& itemScreenImages();
void makeItemScreenImages();
void releaseItemScreenImages();

// Renders the page of itemId at (x, y) of the page layer, its lines in the
// font colour given; an id below 1 gives the "Empty" page. With showTitle the
// title stands right of the portrait and the page starts 48 pixels lower.
// With heroId above 0 and compareItemId 0 or above the comparison block of
// itemId against compareItemId follows the page (-1: no comparison). The page
// layer is not cleared; the comparison layer is, when a block is drawn.
void drawItemInfo(int32_t itemId, int32_t x, int32_t y, int32_t colour, int32_t heroId, int32_t compareItemId,
                  bool showTitle, const std::string& title);

// Draws into the comparison layer, one number per line from (x, y), the
// change of attack, defense, intelligence and agility that replacing the
// current item by the candidate brings the hero: "+" in colour 9 for a gain,
// "-" in colour 5 for a loss, nothing for none. A two-handed candidate also
// costs the hero's recorded shield.
void drawEquipStatDeltas(int32_t candidateItemId, int32_t currentItemId, int32_t x, int32_t y, int32_t lineStep,
                         int32_t actorId);
