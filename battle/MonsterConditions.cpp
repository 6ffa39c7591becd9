#include "battle/MonsterConditions.h"

#include <algorithm>

#include "battle/Damage.h"
#include "battle/Drain.h"
#include "battle/FrameTrackers.h"
#include "battle/LastAction.h"
#include "battle/Morph.h"
#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "engine/Tags.h"
#include "shared/Config.h"
#include "shared/GameNumbers.h"

namespace {

constexpr int32_t kScreenWidth = 320, kScreenHeight = 240;

int32_t& trackedCap(int32_t slot) { return monsterConditionState().monsterTrackedMaxHp[slot]; }

// An HP scaled per mille by variable 4036. The steps of the cap chain one
// product onto another, so each product is held at the ends of the 64-bit
// range: past them the cap saturates to the 32-bit range all the same.
int64_t scaled(int64_t hp) { return saturatingMul64(hp, variableValue(kMonsterHpScaleVariable)) / 1000; }

// The part of an HP left after the wound's loss.
int64_t afterWound(int64_t hp) { return saturatingMul64(100 - int64_t{cfg().woundedPercentLoss}, hp) / 100; }

}  // namespace

// ---- battle set-up ----------------------------------------------------------

void resetMonsterHpCap(int32_t slot, const Monster* monster) {
    // A monster whose template is not found gets 0 rather than -1. Either value is below 1, which
    // makes the virus branch of capMonsterHp start from the current HP.
    const MonsterTemplate* record = monster != nullptr ? monsterTemplate(monster->templateId) : nullptr;
    trackedCap(slot) = monster == nullptr ? -1 : record != nullptr ? record->maxHp : 0;
}

// A scale of 0 would turn the bubble, wound and plain caps into 0, which capMonsterHp then raises
// to just 1 HP.
void defaultMonsterHpScale() {
    int32_t& scale = variableRef(kMonsterHpScaleVariable);
    if (scale == 0) scale = 1000;
}

// Positions are sprite centres, so half the size is added or taken off. A sprite 48 wide is
// outside on the left at x = -25 (-25 + 24 = -1) but not at -24. Leaving over one edge alone is
// not enough.
bool isMonsterOffscreen(int32_t slot) {
    const Monster* monster = monsterInSlot(slot);
    if (monster == nullptr) return false;
    const Image* sprite = monster->sprite;
    const int64_t halfWidth = sprite != nullptr ? sprite->width / 2 : 0;
    const int64_t halfHeight = sprite != nullptr ? sprite->height / 2 : 0;
    const int64_t x = monster->battler.x, y = monster->battler.y;
    const bool outsideX = x + halfWidth < 0 || x - halfWidth > kScreenWidth;
    const bool outsideY = y + halfHeight < 0 || y - halfHeight > kScreenHeight;
    return outsideX && outsideY;
}

// ---- steps of the monster loop ----------------------------------------------

void ejectMonster(int32_t slot) {
    const Configuration& c = cfg();
    Monster* monster = monsterInSlot(slot);
    if (monster == nullptr || !holdsCondition(&monster->battler, c.ejectConditionId)) return;
    Battler& b = monster->battler;
    if (isMonsterOffscreen(slot)) {
        // Clearing the counter ends the ejection, so later frames do not come back here. The kill
        // is skipped for a monster that is already at 0 HP and holds the death condition.
        conditionCounter(&b, c.ejectConditionId) = 0;
        if (b.hp > 0 || !holdsCondition(&b, kDeathConditionId)) killMonster(slot);
        return;
    }
    // The monster flies away from the acting hero's facing; with no such
    // hero it goes as from facing 0.
    const BattleScene* scene = battleScene();
    const Hero* pusher = scene != nullptr ? actor(scene->actingHeroId) : nullptr;
    const bool facingAway = pusher != nullptr && pusher->battler.facing != 0;
    b.x = saturated(facingAway ? int64_t{b.x} + c.ejectXSpeed : int64_t{b.x} - c.ejectXSpeed);
    b.y = saturated(int64_t{b.y} - c.ejectYSpeed);
}

void dieOnEmptyMp(int32_t slot) {
    Monster* monster = monsterInSlot(slot);
    if (monster == nullptr || monster->battler.mp > 0) return;
    if (findMonsterAttributeTag(monster->templateId, kTagMpDeath) == 0) return;
    killMonsterSilently(slot);
}

void capMonsterHp(int32_t slot) {
    const Configuration& c = cfg();
    Monster* monster = monsterInSlot(slot);
    if (monster == nullptr) return;
    Battler& b = monster->battler;
    const MonsterTemplate* record = monsterTemplate(monster->templateId);
    const int64_t base = record != nullptr ? record->maxHp : 0;
    int64_t cap = trackedCap(slot);
    if (holdsCondition(&b, c.virusConditionId)) {
        // A monster that came after the battle start has no cap yet: it
        // starts at its HP.
        if (cap < 1) cap = b.hp;
        if (b.hp > cap) {
            b.hp = static_cast<int32_t>(cap);
        } else if (cap > b.hp) {
            cap = b.hp;
        }
        if (c.woundConditionId >= 1 && arrayPeek(b.conditions, c.woundConditionId) == 1) {
            cap = afterWound(b.hp);
            conditionCounter(&b, c.woundConditionId) = 2;
        }
    } else if (holdsCondition(&b, c.bubbleConditionId)) {
        cap = scaled(base * 2);
        if (arrayPeek(b.conditions, c.bubbleConditionId) == 1) {
            b.hp = saturated(int64_t{b.hp} * 2);
            trackMonsterHp(slot, b.hp);
            conditionCounter(&b, c.bubbleConditionId) = 2;
        }
        if (holdsCondition(&b, c.woundConditionId)) cap = afterWound(cap);
    } else if (holdsCondition(&b, c.woundConditionId)) {
        cap = scaled(afterWound(base));
    } else {
        cap = scaled(base);
    }
    // A cap below 1 (a scale of 0, a loss of 100 % or more) holds the
    // monster at 1 HP, never below 0.
    const int32_t finalCap = std::max(saturated(cap), 1);
    trackedCap(slot) = finalCap;
    if (b.hp > finalCap) b.hp = finalCap;
}

void runOnHitStep(int32_t slot) {
    LastActionState& last = lastActionState();
    const int32_t damage = frameTrackers().monsterHpDamage[slot];
    if (last.lastBattler == nullptr || last.lastActionKind < 0 || damage <= 0) return;
    if (isMonster(last.lastBattler)) return;
    const Hero* hero = reinterpret_cast<const Hero*>(last.lastBattler);
    if (hero->battler.action != nullptr && hero->battler.action->basicId == kBasicAttack) {
        drainOnAttackHit(hero, slot, damage, monsterDownFlag(slot) != 0);
        morphOnHit(hero);
    } else if (last.lastActionKind == kActionSkill) {
        drainOnSkillHit(hero, slot, damage);
    }
    last.lastActionKind = -1;
    clearMonsterHpDamage(slot);
}
