// The hunt strip: one line at the bottom of the map with the prey, predator
// and item counters that the game's events keep in variables.
#pragma once

#include "engine/Records.h"

// The strip's two images of its latest build; destroyed by the next build and
// by onExit.
struct HuntStripImages {
    Image* huntBackgroundImage = nullptr;
    Image* huntTextImage = nullptr;
};
HuntStripImages& huntStripImages();

// Makes both images anew from the current variables.
void buildHuntInfo();
// The map frame's first step: builds and draws the strip while the display
// variable is 1 and none of the three switches hides it.
void updateHuntStrip();
void releaseHuntStripImages();
