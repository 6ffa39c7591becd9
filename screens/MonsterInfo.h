// The monster information panel: one monster's page over the whole screen (a
// dark box, the monster's picture in the centre and a text layer with its
// figures and resistances). In battle a scan skill opens it on the live
// target, holds the battle and fades it in and out; on the map the bestiary
// commands show the database page of a monster at once. One renderer draws
// the page for both.
#pragma once

#include <cstdint>

#include "engine/Records.h"

// Made anew at every battle start, destroyed by onExit.
struct ScanImages {
    Image* scanBoxImage = nullptr;      // 320x240, the box picture; use-mask set
    Image* scanMonsterImage = nullptr;  // the monster picture; use-mask set
    Image* scanTextImage = nullptr;     // 640x480 text layer
};
ScanImages& scanImages();

// Per battle.
struct ScanPanelState {
    uint8_t scanActive = 0;   // open, from the start until the fade-out ends
    uint8_t scanClosing = 0;  // the close key was accepted: fading out
    int32_t scanTimer = 0;    // frames counted while fully faded in
};
ScanPanelState& scanPanelState();

// Made by the bestiary commands, destroyed by onExit.
struct BestiaryImages {
    Image* bestiaryBoxImage = nullptr;      // 320x240, the box picture; alpha bestiaryBoxAlpha
    Image* bestiaryMonsterImage = nullptr;  // the monster picture; alpha bestiaryMonsterAlpha
    Image* bestiaryTextImage = nullptr;     // 640x480 text layer
    uint8_t bestiaryShown = 0;              // the map frames draw the page
};
BestiaryImages& bestiaryImages();

// ---- scan ---------------------------------------------------------------------
// Makes the three scan images anew for a new battle.
void createScanImages();
// Opens the panel on the monster in the target slot: holds the battle and
// renders the page. A slot that holds no monster of this battle starts nothing.
void startScanPanel(int32_t targetIndex);
// Renders the page of the battle monster in the slot into the scan images.
void renderScanPanel(int32_t slot);
// The panel step of a battle frame: the close key, the fades, the release of
// the battle and the draws. Does nothing unless the panel is open and the
// battle runs.
void updateScanPanel();
// Gives back the pixels of the scan images; the image objects stay.
void releaseScanImagePixels();
// onExit: destroys the scan images.
void releaseScanImages();

// ---- bestiary -----------------------------------------------------------------
// Makes the three bestiary images anew; nothing is shown yet.
void bestiaryOpen();
// Renders and shows the page of the monster with that database id.
void bestiaryDisplay(int32_t monsterId);
// The page of a monster: its database figures when it has been encountered,
// else the page of an unknown monster.
void renderBestiaryPage(int32_t monsterId);
// Hides the page and gives back the pixels of its images.
void bestiaryClose();
// onExit: destroys the bestiary images.
void releaseBestiaryImages();
// The draw of the page.
void drawBestiaryPage();
// The map frame's step: draws the page while it is shown.
void drawShownBestiaryPage();
