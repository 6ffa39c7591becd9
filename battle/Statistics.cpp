/*
 * Turns battle and menu activity into running totals and records held in game variables. The
 * battle functions take the amounts measured by the frame trackers and mostly add them twice: to a
 * per-battle tally and to the hero's variable in a block. At a won battle's end the tallies are
 * summed into party totals and compared with the records. Damage and kills are credited through
 * the last action, so that state must still be current when the monster loop runs. In the menu
 * nothing reports a use: state stored while a choice is made is compared with later frames.
 */
#include "battle/Statistics.h"

#include <cstdint>
#include <limits>

#include "battle/FrameTrackers.h"
#include "battle/LastAction.h"
#include "engine/Arithmetic.h"
#include "engine/Engine.h"
#include "shared/Config.h"

namespace {

BattleTallies& tallies() { return battleTallies(); }
FrameTrackers& trackers() { return frameTrackers(); }

// The per-battle tally entry of a hero; ids outside 1..12 have none.
int32_t* actorEntry(std::array<int32_t, kHeroIds>& tally, int32_t heroId) {
    return heroId >= 1 && heroId <= kHeroIds ? &tally[heroId - 1] : nullptr;
}

// A hero without an entry is skipped here, yet the callers still write that hero's variable. The
// party totals of a battle therefore cover ids 1..12 only.
void addToActor(std::array<int32_t, kHeroIds>& tally, int32_t heroId, int32_t amount) {
    if (int32_t* entry = actorEntry(tally, heroId)) addWrapping(*entry, amount);
}

// A record variable takes the value when the value is larger; it is read
// without growing the variables.
void raiseRecord(int32_t variableId, int32_t value) {
    if (value > variableValue(variableId)) variableRef(variableId) = value;
}

// The last acting hero when its action targeted one or all monsters; it gets
// the credit for a monster's loss or fall seen while it stays the last battler.
const Battler* creditedHero() {
    const Battler* last = lastActionState().lastBattler;
    if (last == nullptr || isMonster(last) || last->action == nullptr) return nullptr;
    // An action aimed elsewhere, such as at an ally, yields no hero, so a monster's loss seen
    // after it is credited to nobody.
    return targetsMonsters(*last->action) ? last : nullptr;
}

// The count of the selected inventory line (1-based); a line outside the
// inventory counts 0.
int32_t selectedItemCount(const MenuScene& menu) {
    const Party* p = party();
    const int32_t line = menu.selectedInventoryLine;
    if (p == nullptr || p->inventoryCounts == nullptr || line < 1 || line > p->inventoryItemIds.size) return 0;
    return p->inventoryCounts[line - 1];
}

}  // namespace

int32_t heroBlockVariableId(int32_t start, int32_t heroId) {
    // Summed in 64 bits so that a large start cannot overflow before the range check. Start 101
    // and hero 3 give 103.
    const int64_t id = int64_t{start} + heroId - 1;
    if (heroId < 1 || id < 1 || id > std::numeric_limits<int32_t>::max()) return 0;
    return static_cast<int32_t>(id);
}

int32_t& heroBlockVariable(int32_t start, int32_t heroId) { return variableRef(heroBlockVariableId(start, heroId)); }

// ---- before-action hook -----------------------------------------------------

void countHeroTurn(const Battler* hero) {
    addToActor(tallies().actorTurns, hero->id, 1);
    addWrapping(heroBlockVariable(cfg().heroTotalTurnsVariableStart, hero->id), 1);
}

// The hero must have an action, since it is dereferenced unchecked. Basic actions other than
// attack and defend are not counted.
void tallyHeroAction(const Battler* hero) {
    const Configuration& c = cfg();
    const BattleAction& a = *hero->action;
    if (a.kind == kActionSkill) {
        addWrapping(heroBlockVariable(c.heroTotalSkillsVariableStart, hero->id), 1);
    } else if (a.kind == kActionItem) {
        addWrapping(heroBlockVariable(c.heroTotalItemsVariableStart, hero->id), 1);
        // An item counts twice, for the hero and for the party; the menu adds to the same party
        // variable.
        addWrapping(variableRef(c.partyTotalItemsVariable), 1);
    } else if (a.kind == kActionBasic && a.basicId == kBasicAttack) {
        addWrapping(heroBlockVariable(c.heroTotalAttacksVariableStart, hero->id), 1);
    } else if (a.kind == kActionBasic && a.basicId == kBasicDefend) {
        // One variable shared by all heroes, not a block.
        addWrapping(variableRef(c.heroTotalDefendsVariable), 1);
    }
}

// ---- battle frame -----------------------------------------------------------

bool tallyHeroHpLoss(int32_t slot) {
    // This call must come first: it tells whether HP was lost, and a false result returns before
    // the party member is dereferenced.
    if (!recordHeroHpLoss(slot)) return false;
    const int32_t heroId = partyMember(slot)->battler.id;
    const int32_t d = trackers().heroFrameDamage[slot];
    addToActor(tallies().actorHpDamage, heroId, d);
    addWrapping(heroBlockVariable(cfg().heroTotalHpDamageVariableStart, heroId), d);
    raiseRecord(cfg().heroHighestHpDamageVariableStart, d);
    return true;
}

void tallyHeroHpGain(int32_t slot) {
    if (!recordHeroHpGain(slot)) return;
    const int32_t heroId = partyMember(slot)->battler.id;
    // Read only after the tracker has reported a gain for this slot.
    const int32_t g = trackers().heroFrameHeal[slot];
    addToActor(tallies().actorHpHealed, heroId, g);
    addWrapping(heroBlockVariable(cfg().heroTotalHpHealVariableStart, heroId), g);
    raiseRecord(cfg().heroHighestHealVariable, g);
}

void tallyHeroMpSpent(int32_t slot) {
    if (!recordHeroMpSpent(slot)) return;
    const int32_t heroId = partyMember(slot)->battler.id;
    const int32_t e = trackers().heroFrameMpSpent[slot];
    addToActor(tallies().actorMpSpent, heroId, e);
    addWrapping(heroBlockVariable(cfg().heroTotalMpExpendVariableStart, heroId), e);
}

// The slot must hold a member. Each call adds one death, so call it once per fall.
void tallyHeroDeath(int32_t slot) {
    const int32_t heroId = partyMember(slot)->battler.id;
    addToActor(tallies().actorDeaths, heroId, 1);
    addWrapping(heroBlockVariable(cfg().heroTotalDeathsVariableStart, heroId), 1);
}

void tallyDamageDealt(int32_t slot) {
    // The slot indexes the damage array directly, hence the range check.
    if (slot < 0 || slot >= kMonsterSlots) return;
    const Battler* hero = creditedHero();
    if (hero == nullptr) return;
    const int32_t d = frameTrackers().monsterHpDamage[slot];
    addToActor(tallies().actorDamageDealt, hero->id, d);
    addWrapping(heroBlockVariable(cfg().heroTotalDamageDealtVariableStart, hero->id), d);
    // This record is kept per hero: with start 201, hero 2 raises variable 202, and only when this
    // one loss exceeds it.
    raiseRecord(heroBlockVariableId(cfg().heroHighestDamageDealtVariableStart, hero->id), d);
}

// Nothing here remembers a counted kill, so every call for the same fallen monster adds another.
void tallyKill(int32_t slot) {
    Monster* monster = monsterInSlot(slot);
    if (monster == nullptr) return;
    const Battler* hero = creditedHero();
    if (hero == nullptr) return;
    const Configuration& c = cfg();
    addWrapping(heroBlockVariable(c.heroTotalKillsVariableStart, hero->id), 1);
    // A dragon attribute below 1 names no attribute: no kill is a dragon's.
    if (c.dragonAttribute >= 1 && arrayPeek(monster->battler.attributeEntries, c.dragonAttribute) != 0)
        addWrapping(variableRef(c.heroTotalDragonKillsVariable), 1);
}

// Adds onto the totals already stored, so it relies on them being zero at battle start and on a
// single call. Tallies of 300 and 200 give 500; a second call would make it 1000.
void recordBattleTotals() {
    BattleTallies& b = tallies();
    for (int32_t k = 0; k < kHeroIds; ++k) {
        addWrapping(b.partyDamageDealtTotal, b.actorDamageDealt[k]);
        addWrapping(b.partyHpHealedTotal, b.actorHpHealed[k]);
        addWrapping(b.partyHpDamageTotal, b.actorHpDamage[k]);
        addWrapping(b.partyMpSpentTotal, b.actorMpSpent[k]);
        addWrapping(b.partyDeathsTotal, b.actorDeaths[k]);
        addWrapping(b.partyTurnsTotal, b.actorTurns[k]);
    }
    const Configuration& c = cfg();
    raiseRecord(c.heroHighestCumulativeDamageDealtVariable, b.partyDamageDealtTotal);
    raiseRecord(c.heroHighestCumulativeHealVariable, b.partyHpHealedTotal);
    raiseRecord(c.heroHighestCumulativeHpDamageVariable, b.partyHpDamageTotal);
    raiseRecord(c.heroHighestCumulativeMpExpendVariable, b.partyMpSpentTotal);
    raiseRecord(c.heroHighestCumulativeDeathsVariable, b.partyDeathsTotal);
    raiseRecord(c.heroHighestCumulativeTurnsVariable, b.partyTurnsTotal);
}

// ---- main menu --------------------------------------------------------------

void trackMenuUseStatistics() {
    const MenuScene* menu = menuScene();
    if (menu == nullptr) return;
    MenuStatistics& s = menuStatistics();
    MenuUseTracking& use = s.menuUseTracking;
    MenuItemUseState& chosen = s.menuItemUseState;
    const MenuWindow* skills = menu->skillWindow;
    const MenuWindow* items = menu->itemWindow;

    // While the target window is inactive the baselines are refreshed every frame, so a later use
    // is measured against the state just before it.
    if (!windowActive(menu->targetWindow)) {
        // A choice is being made.
        if (windowHasEntries(skills)) {
            const Hero* user = actor(skills->heroId);
            use.userMp = user != nullptr ? user->battler.mp : 0;
            // The -1 marks a skill choice and keeps the item branch below from running.
            use.itemCount = -1;
            chosen.userId = skills->heroId;
            chosen.skillId = menu->selectedSkillId;
        } else if (windowHasEntries(items)) {
            use.itemCount = selectedItemCount(*menu);
            // Keeps the skill branch from running once the item count has reached 0.
            chosen.skillId = -1;
            chosen.userId = items->heroId;
        }
        // Taken in the same phase as the cost baseline, so HP changes made before the target
        // window opened are not counted as healing.
        snapshotPartyHp();
        return;
    }

    // The target is being chosen, or the choice is being used: a use is
    // recognised by its cost.
    const Configuration& c = cfg();
    // A drop from 5 to 4 counts one use and stores 4. Without storing it, the same drop would be
    // counted again on every following frame.
    if (use.itemCount > 0) {
        const int32_t count = selectedItemCount(*menu);
        if (use.itemCount > count) {
            addWrapping(variableRef(c.partyTotalItemsVariable), 1);
            use.itemCount = count;
            trackHealStatistics();
        }
    } else if (chosen.skillId > 0) {
        const Hero* user = actor(chosen.userId);
        // MP falling from 40 to 32 adds one skill and 8 MP spent, then 32 becomes the baseline for
        // a repeated use.
        if (user != nullptr && user->battler.mp < use.userMp) {
            const int32_t b = skills != nullptr ? skills->heroId : 0;
            addWrapping(heroBlockVariable(c.heroTotalSkillsVariableStart, b), 1);
            addWrapping(heroBlockVariable(c.heroTotalMpExpendVariableStart, b),
                        saturatedDifference(use.userMp, user->battler.mp));
            use.userMp = user->battler.mp;
            trackHealStatistics();
        }
    }
}

void snapshotPartyHp() {
    std::array<int32_t, 4>& snapshot = menuStatistics().partyHpSnapshot;
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        const Hero* hero = partyMember(slot);
        // An empty slot gets -1 rather than 0, because 0 is the HP of a fallen member, whose
        // revival is then measured from 0.
        snapshot[slot] = hero != nullptr ? hero->battler.hp : -1;
    }
}

// Needs a snapshot taken beforehand and runs only after a use was recognised.
void trackHealStatistics() {
    const Configuration& c = cfg();
    std::array<int32_t, 4>& snapshot = menuStatistics().partyHpSnapshot;
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        const Hero* hero = partyMember(slot);
        if (hero == nullptr) continue;
        const int32_t hp = hero->battler.hp;
        // A slot that was empty at the snapshot is not tracked yet.
        if (snapshot[slot] == -1) {
            snapshot[slot] = hp;
            continue;
        }
        // Unchanged or lower HP adds nothing and leaves the snapshot as it was.
        if (hp <= snapshot[slot]) continue;
        const int32_t r = saturatedDifference(hp, snapshot[slot]);
        addWrapping(heroBlockVariable(c.heroTotalHpHealVariableStart, hero->battler.id), r);
        raiseRecord(c.heroHighestHealVariable, r);
        // Moves the baseline up so each use counts only its own healing: from 50 to 80 adds 30,
        // and a further rise to 95 adds 15.
        snapshot[slot] = hp;
    }
}
