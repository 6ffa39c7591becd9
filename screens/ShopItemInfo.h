// The shop's item information: the hint of the number keys on the shop's top
// menu, and while a number key is held on the buy or sell screen, the page of
// the selected item beside the page of what that party member wears in its
// slot (the view of screens/ItemCompare.h).
#pragma once

// The shop frame's first step: the hint and the view of a held number key.
void updateShopItemInfo();
