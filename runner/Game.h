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

// The battle's monsters by slot (template ids, objects with templateId and
// Monster fields, null for an empty slot inside the count) and the battle's
// monster group with one member per slot, as the engine sets them when a
// battle starts. The check looks only at the shape.
void checkBattleMonsters(const Json& monsters, const std::string& what);
void setBattleMonsters(const Json& monsters, const std::string& what);

}  // namespace runner
