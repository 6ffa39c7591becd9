// The frame loop: called once per engine frame with the scene the engine
// shows, it tells entering, staying in and leaving the battle, the main menu
// and the map apart, and runs that scene's work. One call does the work of
// at most one scene.
#pragma once

#include <cstdint>

// Scene numbers as the loader passes them.
inline constexpr int32_t kMapScene = 0;
inline constexpr int32_t kMenuScene = 1;
inline constexpr int32_t kBattleScene = 2;
inline constexpr int32_t kShopScene = 3;

// One frame in the given scene.
void runFrame(int32_t scene);
