// The leap attack: a hero skill whose condition set holds a "!31!" condition.
// The hero jumps off the top of the screen, dives onto the target monster,
// hops over it, waits and returns home. The module draws the hero frame by
// frame from its battle pose images and holds the battle meanwhile.
#pragma once

#include <cstdint>

#include "engine/Records.h"

// One leap at a time, per battle: none runs at its start.
struct LeapState {
    uint8_t leapActive = 0;
    int32_t leapPhase = 0;  // 1 rise, 2 dive, 3 hop, 4 return, 0 done
    int32_t leapTargetIndex = -1;
    int32_t leapPhaseEndFrame = -1;  // the frame the hop ended; -1 after each leap
    int32_t x = 0;                   // where the hero is drawn
    int32_t y = 0;
    float destinationX = 0.0f;  // of the current phase
    float slope = 0.0f;         // of the dive line
    float vertexX = 0.0f;       // b, c and a of the hop and the return arc
    float vertexY = 0.0f;
    float factor = 0.0f;
};
LeapState& leapState();

inline constexpr int32_t leapStep = 3;
inline constexpr int32_t leapWaitFrames = 20;

// Before-action: the hero starts the leap of its skill, when the skill's
// condition set holds a "!31!" condition and the target slot holds a monster.
void startLeapAttack(Battler* hero, const BattleAction& action);
// One frame of the leap.
void updateLeapAttack(int32_t actorId, int32_t targetSlot);
// The hero loop's leap step for a member: while the member's leap runs, it
// holds the battle and advances it; a finished leap releases the hold. A
// leap whose target is gone or whose hero has fallen ends at once.
void stepLeapAttack(const Hero& member);
// Draws the top-left 48x48 cell of the hero's pose image, centred on (x, y).
void drawActorPoseFrame(int32_t actorId, int32_t x, int32_t y, int32_t pose);
