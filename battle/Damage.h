// The module's own damage: HP loss with the number shown over the battler,
// deaths, and the victory check that ends the record of the last action.
#pragma once

#include <cstdint>

// The hero with this actor id loses damage HP and dies below 1 HP.
void damageHero(int32_t actorId, int32_t damage);
// The battle monster in the slot loses damage HP and is killed at 0 or below.
void damageMonster(int32_t slot, int32_t damage);
// Kills the battle monster in the slot: conditions, HP, fade, sound, victory check.
void killMonster(int32_t slot);
// Kills the battle monster in the slot without a number, a sound or a fade:
// HP 0 and death held; the last battler becomes none, so no on-hit effect of
// the last action reaches it.
void killMonsterSilently(int32_t slot);
// When no monster is left alive, the last action no longer counts.
void checkMonstersDefeated();
