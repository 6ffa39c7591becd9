// Victory results panels: when a battle is won, one panel per party member
// slides up over the battle with the member's face, name, level, stats, EXP
// and the EXP still missing to the next level. When the engine hands out EXP
// the panels are drawn again with the gains; a member who gained a level
// flashes white and the level-up sound plays.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Records.h"

// Level, maximum HP, maximum MP, attack, defense, intelligence, agility, EXP.
struct HeroStatSnapshot {
    int32_t level = 0;
    std::array<int32_t, 6> stats{};
    int32_t exp = 0;
};

// The four images of each party slot's panel; made by each victory (which
// destroys the previous victory's), destroyed by onExit.
struct VictoryPanelImages {
    std::array<Image*, kPartySlots> victoryBackgroundImages{};  // 80x240, the background picture
    std::array<Image*, kPartySlots> victoryFlashImages{};       // 80x240, white; alpha 0 until a level-up
    std::array<Image*, kPartySlots> victoryFaceImages{};        // the face-set picture; its (0,0) cell is drawn
    std::array<Image*, kPartySlots> victoryTextImages{};        // 320x240, system palette
};
VictoryPanelImages& victoryPanelImages();

// Per battle.
struct VictoryBattle {
    uint8_t victoryProcessed = 0;      // the once-per-battle work of the won battle is done
    uint8_t victoryRedrawPending = 0;  // a member's EXP changed: redraw on the next frame
    uint8_t victoryLevelUpSeen = 0;    // a member's level changed: the redraw plays the sound
    // By party slot: what the panels show, the gains since the snapshot, and
    // where each panel is on the screen.
    std::array<HeroStatSnapshot, kPartySlots> victoryStatSnapshot{};
    std::array<HeroStatSnapshot, kPartySlots> victoryStatGains{};
    std::array<int32_t, kPartySlots> victoryPanelX{};
    std::array<int32_t, kPartySlots> victoryPanelY{};
};
VictoryBattle& victoryBattle();

// Takes each party member's level, six stats and EXP into the snapshot; an
// empty slot keeps what it held.
void victorySnapshotStats();
// The gains of each member since the snapshot: levels, the class curves'
// growth between the two levels, EXP.
void victoryStatDeltas();
// Makes and renders the panels of every party member.
void buildVictoryInfoPanels();
// Renders the panels' text again with the gains.
void redrawVictoryInfoPanels();
// Every frame of a won battle, after its once-per-battle work: the redraw
// when one is pending, then each member's panel step.
void updateVictoryPanels();
// While the battle is being left: gives back the pixels of the panel images
// of each slot that holds a member; the image objects stay.
void releaseVictoryPanelPixels();
// onExit.
void releaseVictoryPanelImages();
