// Access to the engine's objects through the references taken at load, the
// engine's array and list rules, and the module's small game-state queries.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/Drawing.h"
#include "engine/Host.h"
#include "engine/Tags.h"

// What the engine layer keeps from the module's load to its unload: the
// references to the engine's objects, taken at load, the drawing helpers'
// images and the results of the last equipped-tag lookup.
struct EngineState {
    HostObjects host{};
    DrawingImages drawing;
    TagLookupState tags;
};

// The load step opens the engine layer, the unload step closes it.
void openEngine();
void closeEngine();
EngineState& engineState();
inline HostObjects& hostObjects() { return engineState().host; }

// Every accessor reads the engine's reference anew.
inline GameSystem* gameSystem() { return *hostObjects().gameSystem; }
inline Party* party() { return *hostObjects().party; }
inline Screen* screen() { return *hostObjects().screen; }
inline Input* inputState() { return *hostObjects().inputState; }
inline BattleScene* battleScene() { return *hostObjects().battleScene; }
inline MenuScene* menuScene() { return *hostObjects().menuScene; }
inline ShopScene* shopScene() { return *hostObjects().shopScene; }
inline StatusWindowState* statusWindowState() { return *hostObjects().statusWindowState; }
inline CurrentMap* currentMap() { return *hostObjects().currentMap; }
inline MapTree* mapTree() { return *hostObjects().mapTree; }
inline CurrentMapInfo* currentMapInfo() { return *hostObjects().currentMapInfo; }
inline MapPlayer* mapPlayer() { return *hostObjects().mapPlayer; }
inline SystemGraphic* systemGraphic() { return gameSystem()->systemGraphic; }
inline Canvas* screenCanvas() { return screen()->canvas; }

// ---- engine arrays ---------------------------------------------------------
// Growth past the end through the engine's heap to exactly the accessed
// entry; the new entries take the array's default. The byte count is computed
// in 64 bits: a growth that does not fit the engine's block size, or that the
// engine's heap refuses, leaves the array as it is and reports false.
template <class T>
bool growDArray(DArray<T>& array, int64_t newSize, T fill) {
    const uint64_t bytes = static_cast<uint64_t>(newSize) * sizeof(T);
    if (newSize <= array.size || newSize > std::numeric_limits<int32_t>::max() ||
        bytes > std::numeric_limits<uint32_t>::max())
        return false;
    if (!reallocBlock(reinterpret_cast<void**>(&array.entries), static_cast<uint32_t>(bytes))) return false;
    for (int64_t i = array.size; i < newSize; ++i) array.entries[i] = fill;
    array.size = static_cast<int32_t>(newSize);
    return true;
}

// A cell that stands in for an entry the array cannot give (an index below
// its base, or a growth that failed): it reads the default and a write to it
// is lost at the next such access.
template <class T>
T& belowBaseCell(T fill) {
    static T cell;
    cell = fill;
    return cell;
}

// Entry of a 1-based array by id, growing the array when id is past its end.
template <class T>
T& arrayEntry(DArray<T>& array, int32_t id, T fill = T{}) {
    if (id < 1) return belowBaseCell<T>(fill);
    if (id > array.size && !growDArray<T>(array, id, fill)) return belowBaseCell<T>(fill);
    return array.entries[id - 1];
}

// Entry of a 0-based array by index, growing it when index is past its end.
template <class T>
T& arrayEntryFromZero(DArray<T>& array, int32_t index, T fill = T{}) {
    if (index < 0) return belowBaseCell<T>(fill);
    if (index >= array.size && !growDArray<T>(array, int64_t{index} + 1, fill)) return belowBaseCell<T>(fill);
    return array.entries[index];
}

// Bounded read of a 1-based array that never grows it.
template <class T>
T arrayPeek(const DArray<T>& array, int32_t id, T fill = T{}) {
    if (id < 1 || id > array.size || array.entries == nullptr) return fill;
    return array.entries[id - 1];
}

// Whether a 1-based attribute or condition set holds the id (an id below 1
// names none); read without growing it.
inline bool setHolds(const DArray<uint8_t>& set, int32_t id) { return arrayPeek(set, id) != 0; }

// Bounded read of a 0-based array that never grows it.
template <class T>
T arrayPeekFromZero(const DArray<T>& array, int32_t index, T fill = T{}) {
    if (index < 0 || index >= array.size || array.entries == nullptr) return fill;
    return array.entries[index];
}

// Rank arrays of monster templates default to rank C.
constexpr uint8_t kDefaultRank = 2;

// ---- engine lists ----------------------------------------------------------
inline int32_t listCount(const HostList* holder) {
    return holder != nullptr && holder->list != nullptr ? holder->list->count : 0;
}

template <class R>
R* recordOf(HostList* holder, int32_t id) {
    if (holder == nullptr || id < 1) return nullptr;
    return static_cast<R*>(recordById(holder, id));
}

inline ItemRecord* itemRecord(int32_t id) { return recordOf<ItemRecord>(*hostObjects().itemDatabase, id); }
inline SkillRecord* skillRecord(int32_t id) { return recordOf<SkillRecord>(*hostObjects().skillDatabase, id); }
inline ConditionRecord* conditionRecord(int32_t id) {
    return recordOf<ConditionRecord>(*hostObjects().conditionDatabase, id);
}
inline AttributeRecord* attributeRecord(int32_t id) {
    return recordOf<AttributeRecord>(*hostObjects().attributeDatabase, id);
}
inline MonsterTemplate* monsterTemplate(int32_t id) {
    return recordOf<MonsterTemplate>(*hostObjects().monsterDatabase, id);
}
inline HeroTemplate* heroTemplate(int32_t id) { return recordOf<HeroTemplate>(*hostObjects().actorDatabase, id); }
inline ClassRecord* classRecord(int32_t id) { return recordOf<ClassRecord>(*hostObjects().classDatabase, id); }
inline TerrainRecord* terrainRecord(int32_t id) { return recordOf<TerrainRecord>(*hostObjects().terrainDatabase, id); }
inline SwitchNameRecord* switchNameRecord(int32_t id) {
    return recordOf<SwitchNameRecord>(*hostObjects().switchNames, id);
}
inline Hero* actor(int32_t heroId) { return recordOf<Hero>(*hostObjects().actors, heroId); }

// The class of a hero: its own, or its database record's default when its
// own is -1; none when that class has no record.
inline ClassRecord* heroClass(const Hero* hero) {
    if (hero == nullptr) return nullptr;
    if (hero->classId != -1) return classRecord(hero->classId);
    const HeroTemplate* record = heroTemplate(hero->battler.id);
    return record != nullptr ? classRecord(record->defaultClassId) : nullptr;
}
// Stat curve k (0 max HP, 1 max MP, 2 attack, 3 defense, 4 intelligence,
// 5 agility) of a class at a level; 0 without a class or for a level outside
// 1..99, which the record does not hold.
inline int32_t classStatCurve(const ClassRecord* c, int32_t k, int32_t level) {
    if (c == nullptr || k < 0 || k > 5 || level < 1 || level > 99) return 0;
    return c->statCurveWords[0x63 * k + level];
}

inline int32_t itemCount() { return listCount(*hostObjects().itemDatabase); }
inline int32_t skillCount() { return listCount(*hostObjects().skillDatabase); }
inline int32_t conditionCount() { return listCount(*hostObjects().conditionDatabase); }
inline int32_t attributeCount() { return listCount(*hostObjects().attributeDatabase); }
inline int32_t monsterTemplateCount() { return listCount(*hostObjects().monsterDatabase); }

// The monster party is read by slot directly; a battle has at most eight
// monster slots, so a slot past 7 names no monster.
inline int32_t monsterPartyCount() { return listCount(*hostObjects().monsterParty); }
inline Monster* monsterInSlot(int32_t slot) {
    HostList* holder = *hostObjects().monsterParty;
    if (slot < 0 || slot >= kMonsterSlots || slot >= listCount(holder)) return nullptr;
    return static_cast<Monster*>(holder->list->records[slot]);
}
// Row rowId (1-based) of a monster's action list, or none.
inline const MonsterAction* monsterActionRow(const MonsterTemplate* monster, int32_t rowId) {
    if (monster == nullptr || rowId < 1 || rowId > listCount(monster->actions)) return nullptr;
    return static_cast<const MonsterAction*>(monster->actions->list->records[rowId - 1]);
}

// The template of the monster in a slot, or none.
inline MonsterTemplate* templateOfSlot(int32_t slot) {
    Monster* monster = monsterInSlot(slot);
    return monster != nullptr ? monsterTemplate(monster->templateId) : nullptr;
}

// The battle scene's phase, or -1 without a battle scene.
inline int32_t battlePhase() {
    const BattleScene* scene = battleScene();
    return scene != nullptr ? scene->phase : -1;
}
// Whether the battle scene's victory flag is set.
inline bool battleWon() {
    const BattleScene* scene = battleScene();
    return scene != nullptr && scene->victory != 0;
}

inline std::string textOf(const HostText* text) { return hostStringToStd(text); }

// The name of an attribute or condition, empty for an id without a record.
inline std::string attributeName(int32_t id) {
    const AttributeRecord* attribute = attributeRecord(id);
    return attribute != nullptr ? textOf(attribute->name) : std::string();
}
inline std::string conditionName(int32_t id) {
    const ConditionRecord* condition = conditionRecord(id);
    return condition != nullptr ? textOf(condition->name) : std::string();
}

// ---- menu windows ----------------------------------------------------------
// A menu window is active, and active with entries to choose from.
inline bool windowActive(const MenuWindow* window) { return window != nullptr && window->active != 0; }
inline bool windowHasEntries(const MenuWindow* window) { return windowActive(window) && window->entryCount > 0; }

// ---- game state ------------------------------------------------------------
// References for writes: an id below 1, or one the array cannot grow to,
// gives a cell whose write is lost.
int32_t& variableRef(int32_t id);
uint8_t& switchRef(int32_t id);
// Reads: an id below 1 or past the end reads 0 or OFF and never grows the array.
int32_t variableValue(int32_t id);
bool switchOn(int32_t id);

int32_t findMapTreeIndex(int32_t mapId);
int32_t eventIdAt(int32_t x, int32_t y);
int32_t partySlotOfActor(int32_t heroId);
int32_t partyMemberCount();
int32_t countDeadPartyMembers();
int32_t countConditionsInPriorityRange(int32_t heroId, int32_t low, int32_t high);
int32_t actorHpPercent(int32_t heroId);
int32_t actorMpPercent(int32_t heroId);
int32_t monsterHpPercent(int32_t monsterSlot);
int32_t partyAverageMaxHp();
void clampHeroHp(int32_t heroId);
void clampHeroMp(int32_t heroId);
bool actorCanAct(int32_t heroId);
bool monsterCanAct(int32_t monsterSlot);
bool targetAlive(int32_t targetType, int32_t index);

// A battler's condition counter for a write, growing its array as the engine does.
inline int16_t& conditionCounter(Battler* battler, int32_t conditionId) {
    return arrayEntry(battler->conditions, conditionId);
}

// Every condition but death is cured (the array first covers the whole
// condition database), then the battler is down: HP 0, death held.
inline void knockOut(Battler& battler) {
    const int32_t conditions = conditionCount();
    if (battler.conditions.size < conditions) growDArray<int16_t>(battler.conditions, conditions, 0);
    for (int32_t id = 2; id <= conditions; ++id) conditionCounter(&battler, id) = 0;
    battler.hp = 0;
    conditionCounter(&battler, kDeathConditionId) = 1;
}

// Whether the battler holds the condition; an id below 1 names none. The
// array is read without growing it.
inline bool holdsCondition(const Battler* battler, int32_t conditionId) {
    return battler != nullptr && conditionId >= 1 && arrayPeek(battler->conditions, conditionId) > 0;
}
