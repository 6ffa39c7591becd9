// The party and stagger gauges: their pieces, made by onInitFinished from the
// HUD sheet and destroyed by onExit.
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

// onInitFinished, once the HUD sheet is in the scratch image.
void makeGaugeImages();
// onExit.
void releaseGaugeImages();
// Battle start: the slot's stagger gauge is hidden.
void hideStaggerGauge(int32_t monsterSlot);
