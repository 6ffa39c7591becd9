/*
 * Compares the party's step count with the one last seen and writes it to the configured variable
 * only after growth.
 */
#include "field/MapSteps.h"

#include "engine/Engine.h"
#include "shared/Config.h"

void takeStepCount() { mapStepState().lastStepCount = party()->stepCount; }

bool advanceStepCount() {
    int32_t& last = mapStepState().lastStepCount;
    const int32_t steps = party()->stepCount;
    if (steps <= last) {
        last = steps;
        return false;
    }
    variableRef(cfg().stepVariable) = steps;
    last = steps;
    return true;
}
