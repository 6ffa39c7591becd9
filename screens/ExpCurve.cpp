#include "screens/ExpCurve.h"

#include "engine/Engine.h"
#include "engine/Arithmetic.h"

namespace {

// L * (base + correction) + inflation * L * (L + 1) / 2, saturated: a level
// and curve values of any size give a total at the ends of the range. L * (L
// + 1) is even, so halving it first leaves the exact result unchanged.
int32_t expTotalAt(const Hero* hero, int32_t level) {
    const ClassRecord* c = heroClass(hero);
    if (c == nullptr || level < 1) return 0;
    const int64_t l = level;
    const int64_t steps = l * (int64_t{c->expBase} + c->expCorrection);
    return saturated(saturatingAdd64(steps, saturatingMul64(c->expInflation, l * (l + 1) / 2)));
}

}  // namespace

int32_t expForNextLevel(int32_t partySlot) {
    const Hero* hero = partyMember(partySlot);
    if (hero == nullptr || hero->level == kTopLevel) return 0;
    return expTotalAt(hero, hero->level);
}

int32_t expForCurrentLevel(int32_t partySlot) {
    const Hero* hero = partyMember(partySlot);
    return hero != nullptr && hero->level > 1 ? expTotalAt(hero, hero->level - 1) : 0;
}
