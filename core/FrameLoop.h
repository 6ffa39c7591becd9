// The frame loop: tells the engine's scene each frame and runs its work.
#pragma once

#include <cstdint>

struct SceneFlags {
    bool inBattle = false;
    bool inMenu = false;
    bool inMap = false;
};

void runFrame(int32_t scene);
