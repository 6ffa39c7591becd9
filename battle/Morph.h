// Morph: a weakened monster turns into items or gold. An attempt picks one of
// the monster's morph options (filed at battle start), tests its HP against a
// threshold from the morph attribute, rolls, gives the reward and hides the
// monster 60 frames later while the battle waits.
#pragma once

#include <cstdint>

#include "engine/Records.h"

// Per battle; idle at its start.
struct MorphState {
    // Monster slot of the last successful morph on a living monster.
    int32_t morphedMonsterSlot = -1;
    // Frames until that monster is hidden: 60 when armed, 0 when idle.
    int32_t morphHoldTimer = 0;
};
MorphState& morphState();

// One attempt on the monster in targetIndex with the "!27!" attribute
// attributeId. userActorId is the hero whose equipment may hold "!27!" gear;
// below 1 (a monster user) no gear is looked up. Nothing happens unless the
// slot holds a monster of this battle and the attribute id is at least 1.
void tryMorph(int32_t targetIndex, int32_t attributeId, int32_t userActorId);
// The attempts of a hero's attack: the weapon's "!27!" condition, then the
// second weapon's while no removal is under way and the target still stands.
void morphOnHit(const Hero* hero);
// Once per battle frame: holds the battle and hides the morphed monster on
// the 60th run.
void updateMorphRemoval();
// Idle again: no removal runs, and the battle is no longer held by one.
void resetMorphState();
