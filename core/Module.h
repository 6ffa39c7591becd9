// All of the module's state: made by the load step, destroyed by the unload
// step. Each feature keeps its part in a record of its own header.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Config.h"
#include "core/Lifecycle.h"
#include "engine/Host.h"

struct ModuleState {
    HostObjects host{};
    int32_t dummyVariable = 0;
    uint8_t dummySwitch = 0;
    Configuration config;
    PluginSounds sounds;
    PictureNames pictures;
    PersistentImages images;
    bool itemPricesSaved = false;
    std::vector<int32_t> savedItemPrices;
    int32_t lastStepCount = 0;
    bool heroInfoShown = false;
};

ModuleState& mod();
inline const Configuration& cfg() { return mod().config; }
