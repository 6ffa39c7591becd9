// Game variables and switches, and the party, battler and map queries.
#include <algorithm>
#include <vector>

#include "engine/Arithmetic.h"
#include "engine/Engine.h"

namespace {
// Null before openEngine and again after closeEngine. The accessors in Engine.h reach the host
// objects through it, so the queries below may run only between those two calls.
EngineState* gEngine = nullptr;
}  // namespace

void openEngine() {
    // A second open keeps the existing state, so the images and host references it holds are not
    // replaced.
    if (gEngine != nullptr) return;
    gEngine = new EngineState();
    gEngine->host = takeHostObjects();
}

void closeEngine() {
    // The images in the state are raw pointers that this delete does not destroy. Their release
    // functions find them through engineState(), so they have to run before it.
    delete gEngine;
    gEngine = nullptr;
}

EngineState& engineState() { return *gEngine; }

// An id below 1 reads 0 and loses its write, as for every engine array.
// The platform is told of every variable and switch the module reaches.
int32_t& variableRef(int32_t id) {
    if (id >= 1) variableReached(id);
    // A later call with a larger id can grow the array and move its entries, so the returned
    // reference must not be kept across such a call.
    return arrayEntry(gameSystem()->variables, id);
}
uint8_t& switchRef(int32_t id) {
    if (id >= 1) switchReached(id);
    return arrayEntry(gameSystem()->switches, id);
}

int32_t variableValue(int32_t id) { return arrayPeek(gameSystem()->variables, id); }

bool switchOn(int32_t id) { return arrayPeek(gameSystem()->switches, id) != 0; }

// The result is the 0-based position in the tree's list, not a map id; -1 means no list or no
// record with that id.
int32_t findMapTreeIndex(int32_t mapId) {
    const MapTree* tree = mapTree();
    const HostListData* list = tree != nullptr ? tree->list : nullptr;
    if (list == nullptr) return -1;
    for (int32_t i = 0; i < list->count; ++i) {
        const auto* info = static_cast<const MapInfo*>(list->records[i]);
        if (info != nullptr && info->mapId == mapId) return i;
    }
    return -1;
}

// The first event by id on the tile. The engine's ids may have gaps and may
// lie far apart, so the list's own records are looked at rather than every
// id up to the largest; the engine's lookup by id then decides which record
// an id names.
int32_t eventIdAt(int32_t x, int32_t y) {
    CurrentMap* map = currentMap();
    HostList* events = map != nullptr ? map->events : nullptr;
    const HostListData* list = events != nullptr ? events->list : nullptr;
    // 0 can mean "no event" because only ids from 1 up are collected below.
    if (list == nullptr) return 0;
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < list->count; ++i) {
        const auto* event = static_cast<const MapEvent*>(list->records[i]);
        if (event != nullptr && event->id >= 1 && event->x == x && event->y == y) ids.push_back(event->id);
    }
    // With ids 7 and 3 on the tile, 3 is tried first; 7 is returned only if the lookup of 3 gives
    // no record or one on another tile.
    std::sort(ids.begin(), ids.end());
    for (int32_t id : ids) {
        const auto* event = static_cast<const MapEvent*>(recordById(events, id));
        if (event != nullptr && event->x == x && event->y == y) return id;
    }
    return 0;
}

int32_t partySlotOfActor(int32_t heroId) {
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        const Hero* hero = partyMember(slot);
        if (hero != nullptr && hero->battler.id == heroId) return slot;
    }
    return -1;
}

int32_t partyMemberCount() {
    int32_t count = 0;
    for (int32_t slot = 0; slot < kPartySlots; ++slot) count += partyMember(slot) != nullptr ? 1 : 0;
    return count;
}

int32_t countDeadPartyMembers() {
    int32_t count = 0;
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        Hero* hero = partyMember(slot);
        // Death is judged by the condition counter, not by HP, whereas targetAlive goes by HP
        // alone.
        if (hero != nullptr && holdsCondition(&hero->battler, kDeathConditionId)) ++count;
    }
    return count;
}

int32_t countConditionsInPriorityRange(int32_t heroId, int32_t low, int32_t high) {
    Hero* hero = actor(heroId);
    if (hero == nullptr) return 0;
    int32_t count = 0;
    const int32_t conditions = conditionCount();
    for (int32_t k = 1; k <= conditions; ++k) {
        const ConditionRecord* condition = conditionRecord(k);
        // Both bounds are inclusive, so low = high selects a single priority and low > high gives
        // 0.
        if (condition == nullptr || condition->priority < low || condition->priority > high) continue;
        if (holdsCondition(&hero->battler, k)) ++count;
    }
    return count;
}

namespace {
// value * 100 / maximum in 64 bits, saturated; 0 when the maximum is 0 or below.
int32_t percentOf(int32_t value, int32_t maximum) {
    // The division drops the fraction: 1 of 300 gives 0, so a result of 0 does not prove the value
    // is 0. A value above the maximum gives more than 100.
    return maximum > 0 ? saturated(int64_t{value} * 100 / maximum) : 0;
}

bool canAct(const Battler& battler) {
    for (int32_t k = 1; k <= battler.conditions.size; ++k) {
        // Condition k sits at entry k - 1. Any nonzero counter counts as held here, while
        // holdsCondition asks for one above 0.
        if (battler.conditions.entries[k - 1] == 0) continue;
        const ConditionRecord* condition = conditionRecord(k);
        // One held condition with this restriction is enough; an id without a record restricts
        // nothing.
        if (condition != nullptr && condition->restriction == kRestrictionNoAction) return false;
    }
    return true;
}
}  // namespace

int32_t actorHpPercent(int32_t heroId) {
    const Hero* hero = actor(heroId);
    return hero != nullptr ? percentOf(hero->battler.hp, battlerMaxHp(&hero->battler)) : 0;
}

int32_t actorMpPercent(int32_t heroId) {
    const Hero* hero = actor(heroId);
    return hero != nullptr ? percentOf(hero->battler.mp, battlerMaxMp(&hero->battler)) : 0;
}

int32_t monsterHpPercent(int32_t monsterSlot) {
    const Monster* monster = monsterInSlot(monsterSlot);
    return monster != nullptr ? percentOf(monster->battler.hp, battlerMaxHp(&monster->battler)) : 0;
}

int32_t partyAverageMaxHp() {
    int32_t sum = 0;
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        if (const Hero* hero = partyMember(slot)) sum += battlerMaxHp(&hero->battler);
    }
    // The divisor is the party's stored member count, not the number of slots summed above. Maxima
    // of 100 and 101 with a count of 2 give 201 / 2 = 100.
    const int32_t members = party()->memberCount;
    return members > 0 ? sum / members : 0;
}

void clampHeroHp(int32_t heroId) {
    Hero* hero = actor(heroId);
    if (hero == nullptr) return;
    const int32_t maximum = battlerMaxHp(&hero->battler);
    // HP is only ever lowered to the maximum, so this belongs after a change that may have reduced
    // the maximum.
    if (hero->battler.hp > maximum) hero->battler.hp = maximum;
}

void clampHeroMp(int32_t heroId) {
    Hero* hero = actor(heroId);
    if (hero == nullptr) return;
    const int32_t maximum = battlerMaxMp(&hero->battler);
    if (hero->battler.mp > maximum) hero->battler.mp = maximum;
}

bool actorCanAct(int32_t heroId) {
    const Hero* hero = actor(heroId);
    // A missing actor counts as unable to act.
    return hero != nullptr && canAct(hero->battler);
}

bool monsterCanAct(int32_t monsterSlot) {
    const Monster* monster = monsterInSlot(monsterSlot);
    return monster != nullptr && canAct(monster->battler);
}

bool targetAlive(int32_t targetType, int32_t index) {
    if (index < 0) return false;
    // The target type decides what index means: a monster slot here, a party slot below. Other
    // target types are reported as not alive.
    if (targetType == kTargetOneMonster) {
        const Monster* monster = monsterInSlot(index);
        return monster != nullptr && monster->battler.hp > 0;
    }
    if (targetType == kTargetOneHero) {
        const Hero* hero = partyMember(index);
        return hero != nullptr && hero->battler.hp > 0;
    }
    return false;
}
