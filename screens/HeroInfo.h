// The hero info overlay: a party overview drawn over any scene, four columns
// of 80 pixels (background, face tinted by condition, condition icon, name,
// HP and AP; in the full layout also level, EXP to the next level, skill
// shards, the four stats and the equipment) above a bottom line with the
// location, the gold and three scale percentages. Shown while the number key
// "1" is held in battle and by the draw_hero_info command.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Records.h"

// From load to unload.
struct HeroInfoState {
    bool heroInfoShown = false;     // the frame loop draws the overlay first in every frame
    bool heroInfoFullMode = false;  // full layout (columns 228 high) or compact (84 high)
    int32_t heroInfoTop = 0;        // y of the overlay on the screen
};
HeroInfoState& heroInfoState();

// The images of the last build; each build destroys the previous set,
// onExit destroys the last one.
struct HeroInfoImages {
    Image* heroInfoTextImage = nullptr;                     // 400x240, system palette: all texts
    std::array<Image*, kPartySlots> heroInfoColumnImages{};  // 80x228 or 80x84, a background picture
    std::array<Image*, kPartySlots> heroInfoFaceImages{};    // 48x48, filled slots only; toned by condition
    Image* heroInfoIconImage = nullptr;                     // 320x240: condition icons
    Image* heroInfoBottomBarImage = nullptr;                // 320x12, "Picture/Black.png"
};
HeroInfoImages& heroInfoImages();

// Renders the overlay for the current party, layout and top into a new set
// of images.
void buildHeroInfo();
// Draws the last build onto the screen.
void drawHeroInfo();
// The frame loop's first step in every scene: the overlay while it is shown.
void drawShownHeroInfo();
// The battle frame's key step: while key "1" is held the overlay is rebuilt
// (and shown in the full layout at the top from the next frame on); while it
// is not, the overlay is hidden.
void updateHeroInfoKey();
// The draw_hero_info command: the layout (full unless 0) and the top.
void showHeroInfo(int32_t fullMode, int32_t top);
// Hides the overlay (the title screen, the erase_hero_info command, a won
// battle).
void hideHeroInfo();
// onExit: the columns and faces, and the text, icon and bottom bar layers.
void releaseHeroInfoColumnImages();
void releaseHeroInfoLayerImages();
