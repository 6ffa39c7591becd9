/*
 * Clears the shared last-action records: the waiting battler and its kind, or the hero action kept
 * for mime.
 */
#include "battle/LastAction.h"

void forgetLastAction() {
    LastActionState& last = lastActionState();
    last.lastBattler = nullptr;
    last.lastActionKind = -1;
}

void forgetLastBattler() { lastActionState().lastBattler = nullptr; }

void resetLastHeroAction() {
    LastHeroAction& last = lastHeroActionCarried().lastHeroAction;
    last.kind = kActionBasic;
    last.basicId = kBasicNone;
}
