// Small bar gauges cut from one picture sheet, "Picture/MonsterHudOther.png":
// the HP, MP and EXP bars of the party over the main menu, the HP and MP
// gauges beside the battle status window, and a stagger gauge over every
// monster that can be staggered. The fills are rebuilt from the sheet every
// refreshRate frames and drawn stretched.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Records.h"

struct GaugeImages {
    std::array<Image*, kPartySlots> statusHpFillImages{};
    std::array<Image*, kPartySlots> statusHpBackImages{};
    std::array<Image*, kPartySlots> statusMpFillImages{};
    std::array<Image*, kPartySlots> statusMpBackImages{};
    std::array<Image*, kPartySlots> statusShadowImages{};
    std::array<Image*, kPartySlots> hudHpFillImages{};
    std::array<Image*, kPartySlots> hudMpFillImages{};
    std::array<Image*, kPartySlots> hudExpFillImages{};
    std::array<Image*, kPartySlots> hudHpFrameImages{};
    std::array<Image*, kPartySlots> hudMpFrameImages{};
    std::array<Image*, kPartySlots> hudExpFrameImages{};
    std::array<std::array<Image*, 3>, kPartySlots> hudBarShadowImages{};  // HP, MP, EXP
    std::array<Image*, kMonsterSlots> staggerFillImages{};
    std::array<Image*, kMonsterSlots> staggerFrameImages{};
};
GaugeImages& gaugeImages();

// Per battle.
struct GaugeBattle {
    // The status gauges were built in this battle.
    uint8_t statusGaugesBuilt = 0;
};
GaugeBattle& gaugeBattle();

// onInitFinished, once the HUD sheet is in the scratch image.
void makeGaugeImages();
// onExit.
void releaseGaugeImages();
// Battle start: the slot's stagger gauge is hidden.
void hideStaggerGauge(int32_t monsterSlot);

// A fill width of 22 pixels for a percentage, p * 22 / 100, kept in 0..22.
int32_t gaugeFillWidth(int32_t percent);
// Progress within the current level in whole percent; 0 when the class
// gives no EXP between the two levels.
double expProgressPercent(int32_t partySlot);

// One menu bar of the party slot's member: the fill rebuilt when due, then
// the shadow, the frame and the fill stretched to the bar's place and size.
void drawHudHpBar(int32_t partySlot, int32_t x, int32_t y, int32_t width, int32_t height);
void drawHudMpBar(int32_t partySlot, int32_t x, int32_t y, int32_t width, int32_t height);
void drawHudExpBar(int32_t partySlot, int32_t x, int32_t y, int32_t width, int32_t height);
// The menu frame's bars, by the menu's sub-screen.
void drawMenuHudBars();

// onBattleStatusWindowDrawn: the party's HP and MP gauges beside the status
// window at x while it is visible.
void drawBattleStatusGauges(int32_t x, bool visible);
// onBattlerDrawn: the stagger gauges over the monsters while the battle runs.
void drawStaggerGauges();
