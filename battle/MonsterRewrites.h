// A monster's action rewritten just before the engine carries it out: skill
// power by the game's scale variables (or the monster's HP for kamikaze),
// chain skills that repeat one skill on one target or a series of targets
// while the others wait, the curse that draws single-hero actions, and the
// blocks of heroes whose equipment (or a guardian) turns the action into a
// block skill.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Records.h"

// The running chain skill: one at a time for the whole battle, not bound to
// the monster that started it.
struct ChainSkillState {
    bool active = false;
    int32_t skillId = -1;
    int32_t targetType = -1;
    // The current target slot; -1 for the all-targets types and when no
    // target is left.
    int32_t targetIndex = -1;
    int32_t repeatCount = 1;   // actions per target, drawn at the start
    int32_t hitsOnTarget = 0;  // actions done on the current target
    std::vector<int32_t> hitList;  // single-target slots visited, in order
};
ChainSkillState& chainSkillState();
void resetChainSkill();

// An action gauge above this is pushed back while a chain runs.
inline constexpr int32_t kChainPushBackAbove = 297000;
inline constexpr int32_t kChainPushBackStep = 3000;

// ---- the steps of the hooks for a monster ------------------------------------------
void scaleMonsterSkillPower(Monster* monster);
// Continues the running chain (the action becomes the chain skill) or starts
// one from a "!22!" skill.
void applyChainSkill(Monster* monster);
void applyCurseTaunt(Monster* monster);
void applyBlocks(Monster* monster);
// After a monster's successful action while a chain runs.
void continueChainSkill(Monster* monster);

// ---- the chain's decisions, without the engine ---------------------------------------
// The target index of a continued chain action, with mode and D of the
// chain's "!22!" condition; may move the chain to the engine's choice.
int32_t chainActionTarget(ChainSkillState& chain, int32_t mode, int32_t d, bool chainTargetAlive,
                          int32_t engineTarget);

enum class ChainAdvance {
    Continue,      // the chain acts again on its target
    MovedOn,       // it left its target for the next one and acts again
    Ended,         // enough actions or targets: the chain is over
    NoTargetLeft,  // it left its target and found no next one: over
};
// Counts the action just done and decides what follows; pickNext is asked
// for the next target only when the chain leaves its target and may go on.
ChainAdvance advanceChain(ChainSkillState& chain, int32_t mode, bool targetAlive,
                          const std::function<int32_t()>& pickNext);

// ---- parts of the steps ---------------------------------------------------------------
// Pushes back every other battler's full gauge; one draw per monster pushed.
void delayOtherAtb(int32_t monsterSlot);
// The first living single target of the chain's type not yet visited, or -1.
int32_t pickNextActionTarget();
int32_t physicalBlockChance(int32_t heroId);
int32_t magicBlockChance(int32_t heroId);
// Draw first, then the test: r % 100 below the chance.
bool rollPhysicalBlock(int32_t heroId);
bool rollMagicBlock(int32_t heroId);
// The first living party member with a guarding "!21!" item, or -1.
int32_t findGuardianHero();
