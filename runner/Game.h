// The game folder of a run and the game built over the stand-in's default
// game.
#pragma once

#include <string>

#include "runner/Scenario.h"

namespace runner {

// Writes "DynRPG.ini" and the pictures into a fresh game folder.
void writeGameFolder(const Scenario& scenario, const std::string& folder);
// Changes the running stand-in's default game as the scenario's game section
// says (the stand-in is started on the game folder).
void buildGame(const Scenario& scenario);

}  // namespace runner
