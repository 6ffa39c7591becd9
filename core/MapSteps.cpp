/*
 * Publishes growth of the step count over a stored base that takeStepCount sets first: 10 to 12
 * writes 12 once.
 */
#include "core/MapSteps.h"

#include "core/Module.h"
#include "engine/Engine.h"

void takeStepCount() { mod().session.steps.lastStepCount = party()->stepCount; }

bool advanceStepCount() {
    int32_t& last = mod().session.steps.lastStepCount;
    const int32_t steps = party()->stepCount;
    if (steps <= last) {
        last = steps;
        return false;
    }
    variableRef(cfg().stepVariable) = steps;
    last = steps;
    return true;
}
