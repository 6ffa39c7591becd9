// The scenes the frame loop (core/FrameLoop.cpp) has entered and not yet
// left; the features read whether a battle runs.
#pragma once

// All clear at load. The shop has no flag: its work runs on every call with
// its scene.
struct SceneFlags {
    bool inBattle = false;
    bool inMenu = false;
    bool inMap = false;
};

SceneFlags& sceneFlags();
