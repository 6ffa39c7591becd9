// A hero's battle poses: 32 images per facing, each a 144x48 strip of three
// 48x48 frames. They are replaced from the animation sheets under
// "BattleCharSet/": any animation set's poses, floating poses laid over
// "BattleCharSet/Float_Template.png", and the hero's own poses (those of the
// animation set whose id is the hero's id).
#pragma once

#include <cstdint>

// Pose 0..31 of animation set setId into both facings of the hero's pose.
// A missing hero, set or pose record leaves the hero's images as they are.
void loadBattlePose(int32_t actorId, int32_t setId, int32_t pose);
// All 32 floating poses of the hero, from the template and its own set.
void buildFloatPoses(int32_t actorId);
// Knocks the hero out (every condition but death cured, HP 0, death held,
// the dead pose) and puts its own 32 poses back.
void knockOutAndResetPoses(int32_t actorId);
