// The party's steps on the map: the step count is followed on every map
// frame and published in the step variable when it grows.
#pragma once

#include <cstdint>

// The party's step count as last seen; taken by onInitFinished.
struct MapStepState {
    int32_t lastStepCount = 0;
};
MapStepState& mapStepState();

// onInitFinished: the current step count becomes the base.
void takeStepCount();
// True when the party has walked since the last map frame; the step effects
// then run once. A count below the one last seen (a saved game with fewer
// steps was loaded) becomes the new base without any step effect.
bool advanceStepCount();
