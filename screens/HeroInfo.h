// The hero info overlay.
#pragma once

// From load to unload.
struct HeroInfoState {
    bool heroInfoShown = false;
};

// Hides the overlay (the title screen and the erase_hero_info command).
void hideHeroInfo();
