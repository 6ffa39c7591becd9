// What a new step of the party does on the map: terrain damage markers next to
// the player become HP amounts scaled to the party, and "!9!" equipment
// regenerates its wearer's HP and MP.
#pragma once

#include <cstdint>

// A terrain's damage marker (1..10 or -10..-1 tenths of the party's average
// maximum HP) becomes that amount; other values stay.
void scaleTileTerrainDamage(int32_t terrainId);
// The eight conversions around the player: the four neighbours, each with its
// two tile layers.
void scaleTerrainDamage();
// The step work after the step count grew: terrain, then regeneration.
void runStepEffects();
