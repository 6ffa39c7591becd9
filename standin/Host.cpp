// The stand-in's side of the engine door: engine functions, battlers, sound,
// keys and the configuration section.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/Host.h"
#include "standin/StandIn.h"

using standin::traceLine;
using standin::world;

void* recordById(HostList* holder, int32_t id) {
    if (holder == nullptr || holder->list == nullptr) return nullptr;
    HostListData* list = holder->list;
    if (id >= 1 && id <= list->count) {
        auto* guess = static_cast<Battler*>(list->records[id - 1]);
        if (guess != nullptr && guess->id == id) return guess;
    }
    return standin::findRecord(holder, id);
}

// A block above the heap's limit, or one the C heap cannot give, fails and
// the old block stays.
bool reallocBlock(void** entries, uint32_t bytes) {
    if (bytes > world().heapLimit) return false;
    // A request for 0 bytes asks for 1, because realloc with size 0 may free the block and return
    // null, which would look like a failure. *entries is replaced on success alone, as a failed
    // realloc leaves the old block valid.
    void* block = std::realloc(*entries, bytes > 0 ? bytes : 1);
    if (block == nullptr) return false;
    *entries = block;
    return true;
}

void variableReached(int32_t id) { standin::reachGameState(false, id); }
void switchReached(int32_t id) { standin::reachGameState(true, id); }

// The party's item ids and counts are two parallel arrays: the index of an id is also the index of
// its count. An item the party lacks gets a new line at the end, even when count is 0 or negative,
// and a line whose count falls to 0 stays in place.
void addItems(Party* party, int32_t itemId, int32_t count) {
    traceLine("items " + std::to_string(itemId) + " " + std::to_string(count));
    DArray<int16_t>& ids = party->inventoryItemIds;
    int32_t line = -1;
    for (int32_t i = 0; i < ids.size; ++i)
        if (ids.entries[i] == itemId) line = i;
    if (line < 0) {
        line = ids.size;
        // setArraySize raises ids.size, so the realloc below already uses the new length. The new
        // count byte has to be set to 0 because realloc leaves added memory undefined, and the sum
        // below reads it.
        standin::setArraySize<int16_t>(ids, ids.size + 1, static_cast<int16_t>(itemId));
        party->inventoryCounts = static_cast<uint8_t*>(std::realloc(party->inventoryCounts, ids.size));
        party->inventoryCounts[line] = 0;
    }
    // The engine keeps a held count within 0..99, whatever count comes.
    const int64_t held = int64_t{party->inventoryCounts[line]} + count;
    // The sum is made in 64 bits and clamped before it is narrowed to a byte. With 95 held and 10
    // added, 105 becomes 99; with 3 held and -5 added, -2 becomes 0 instead of wrapping to 254.
    party->inventoryCounts[line] = static_cast<uint8_t>(std::clamp<int64_t>(held, 0, 99));
}

namespace {
// A tile of a layer the game gave; chip id 0 off the map.
int32_t givenTile(const std::vector<int32_t>& layer, int32_t x, int32_t y) {
    const standin::World& w = world();
    if (x < 0 || y < 0 || x >= w.mapWidth || y >= w.mapHeight) return 0;
    // Tiles are stored row by row, so on a map 20 wide the tile at (3, 2) is entry 2 * 20 + 3 =
    // 43. The check above keeps both coordinates within the map before this index is formed.
    return layer[static_cast<size_t>(y) * w.mapWidth + x];
}
}  // namespace

// Without tiles of its own the map is a checker of chips 1000 and 1001 under
// chip 10000, all of terrain 1; the checker is computed in 64 bits, so tiles
// at any position have one.
int32_t currentMapTileIdA(CurrentMap* /*map*/, int32_t x, int32_t y) {
    if (world().mapTilesGiven) return givenTile(world().lowerTiles, x, y);
    return 1000 + static_cast<int32_t>((int64_t{x} + y) % 2);
}
int32_t currentMapTileIdB(CurrentMap* /*map*/, int32_t x, int32_t y) {
    if (world().mapTilesGiven) return givenTile(world().upperTiles, x, y);
    return 10000;
}
int32_t chipsetTerrainId(Chipset* /*chipset*/, int32_t tileId) {
    auto terrain = world().chipTerrains.find(tileId);
    return terrain != world().chipTerrains.end() ? terrain->second : 1;
}

void refreshGoodsWindow(MenuWindow* /*buyWindow*/) { traceLine("goods-refresh"); }

void playSound(const SoundEffect& sound) {
    if (sound.file == "(OFF)") {
        traceLine("sound-stop");
        return;
    }
    traceLine("sound " + sound.file + " " + std::to_string(sound.volume) + " " + std::to_string(sound.tempo) + " " +
              std::to_string(sound.balance));
}

void stopSounds() { traceLine("sound-stop"); }

// Slots run from 0 to 3. A slot whose hero id is 0 or below is empty and gives null, as does a
// slot outside the range, so callers can walk the slots without checking them first.
Hero* partyMember(int32_t slot) {
    if (slot < 0 || slot >= 4) return nullptr;
    const int32_t id = world().partyHeroIds[slot];
    return id > 0 ? standin::heroRecord(id) : nullptr;
}

bool isMonster(const Battler* battler) {
    if (battler == nullptr) return false;
    // The class pointer is what tells a monster from a hero. The helpers below cast a Battler to
    // Monster or Hero on the strength of this answer, so it has to be asked before either cast.
    return battler->classPointer == standin::monsterClassPointer();
}

namespace {
// A monster finds its template through its templateId and not through its own id, whereas a hero's
// own id is also its id in the actor database.
const MonsterTemplate* templateOf(const Battler* battler) {
    return static_cast<const MonsterTemplate*>(
        recordById(world().monsterDatabase, reinterpret_cast<const Monster*>(battler)->templateId));
}
const HeroTemplate* heroTemplateOf(const Battler* battler) {
    return static_cast<const HeroTemplate*>(recordById(world().actorDatabase, battler->id));
}
// Stat k (0 max HP .. 5 agility) of a hero from its class curve, modifier and
// equipment, summed in 64 bits and clamped to the engine's limits, so that no
// modifier or bonus overflows the sum.
int32_t heroStat(const Battler* battler, int k) {
    const auto* hero = reinterpret_cast<const Hero*>(battler);
    const HeroTemplate* templ = heroTemplateOf(battler);
    int32_t classId = hero->classId;
    // A class id of -1 means the hero has no class of its own set, and the template's default
    // class is used. If the id found this way has no class record, the curve part of the stat is 0
    // and modifiers and equipment still count.
    if (classId == -1 && templ != nullptr) classId = templ->defaultClassId;
    const auto* klass = static_cast<const ClassRecord*>(recordById(world().classDatabase, classId));
    const int32_t level = std::clamp(hero->level, 1, 99);
    // The curves lie one after another, 99 words for each stat, with level 1 at word 1. Defense (k
    // = 3) at level 10 is word 99 * 3 + 10 = 307. The level is clamped to 1..99 above so that the
    // index stays within the stat's own curve.
    int64_t value = klass != nullptr ? klass->statCurveWords[0x63 * k + level] : 0;
    // Maximum HP is taken from the hero's template when there is one, replacing the value read
    // from the class curve.
    if (k == 0 && templ != nullptr) value = templ->baseMaxHp[level];
    const int32_t mods[6] = {hero->maxHpMod, hero->maxMpMod, hero->attackMod, hero->defenseMod,
                             hero->intelligenceMod, hero->agilityMod};
    value += mods[k];
    // Equipment raises attack, defense, intelligence and agility, which are k = 2..5, so k - 2
    // picks the bonus. Maximum HP and MP take none. An equipment slot whose id has no item record
    // is passed over.
    if (k >= 2) {
        for (int16_t itemId : hero->equipment) {
            const auto* item = static_cast<const ItemRecord*>(recordById(world().itemDatabase, itemId));
            if (item == nullptr) continue;
            const int32_t bonus[4] = {item->attackBonus, item->defenseBonus, item->intelligenceBonus,
                                      item->agilityBonus};
            value += bonus[k - 2];
        }
    }
    // Maximum HP is held within 1..9999 and the other stats within 0..999. An attack of 980 with a
    // modifier of 50 gives 1030 and is returned as 999.
    return static_cast<int32_t>(std::clamp<int64_t>(value, k == 0 ? 1 : 0, k == 0 ? 9999 : 999));
}
// A monster's stats are the template's values as they stand, without level, modifier or clamp. A
// monster without a template has 0 in every stat. k must be 0..5, in the same order as in
// heroStat.
int32_t monsterStat(const Battler* battler, int k) {
    const MonsterTemplate* templ = templateOf(battler);
    if (templ == nullptr) return 0;
    const int32_t values[6] = {templ->maxHp,   templ->maxMp,        templ->attack,
                               templ->defense, templ->intelligence, templ->agility};
    return values[k];
}
int32_t battlerStat(const Battler* battler, int k) {
    if (battler == nullptr) return 0;
    return isMonster(battler) ? monsterStat(battler, k) : heroStat(battler, k);
}
}  // namespace

std::string battlerName(const Battler* battler) {
    if (battler == nullptr) return {};
    if (isMonster(battler)) {
        const MonsterTemplate* templ = templateOf(battler);
        return templ != nullptr ? hostStringToStd(templ->name) : std::string();
    }
    const HeroTemplate* templ = heroTemplateOf(battler);
    return templ != nullptr ? hostStringToStd(templ->name) : std::string();
}

int32_t battlerMaxHp(const Battler* battler) { return battlerStat(battler, 0); }
int32_t battlerMaxMp(const Battler* battler) { return battlerStat(battler, 1); }
int32_t battlerAttack(const Battler* battler) { return battlerStat(battler, 2); }
int32_t battlerDefense(const Battler* battler) { return battlerStat(battler, 3); }
int32_t battlerMagic(const Battler* battler) { return battlerStat(battler, 4); }
int32_t battlerSpeed(const Battler* battler) { return battlerStat(battler, 5); }

std::string actorFaceFile(const Hero* hero) {
    if (hero == nullptr) return {};
    // A face given to this hero in the world's own table wins over the one in the template.
    auto own = world().ownFaces.find(hero->battler.id);
    if (own != world().ownFaces.end()) return own->second;
    const HeroTemplate* templ = heroTemplateOf(&hero->battler);
    return templ != nullptr ? hostStringToStd(templ->faceFile) : std::string();
}

namespace {
std::string battlerLabel(const Battler* battler) {
    if (battler == nullptr) return "none";
    // Monsters are traced with their id less one, so the monster with id 1 appears as "monster 0";
    // heroes keep their id.
    return (isMonster(battler) ? "monster " + std::to_string(battler->id - 1) : "hero " + std::to_string(battler->id));
}
}  // namespace

void popupNumber(Battler* battler, int32_t number, int32_t colour) {
    traceLine("popup-number " + battlerLabel(battler) + " " + std::to_string(number) + " " + std::to_string(colour));
}

void popupText(Battler* battler, const std::string& text) {
    traceLine("popup-text " + battlerLabel(battler) + " \"" + text + "\"");
}

void flashBattler(Battler* battler, int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) {
    if (battler == nullptr) return;
    battler->flashFrames = frames;
    traceLine("flash " + battlerLabel(battler) + " " + std::to_string(red) + " " + std::to_string(green) + " " +
              std::to_string(blue) + " " + std::to_string(strength) + " " + std::to_string(frames));
}

bool isKeyPressed(int32_t key) {
    const Input* input = world().inputState;
    if (input == nullptr || key < 0 || key >= 14) return false;
    // Keys 0..5 are rows of keysLow and keys 6..13 are rows 0..7 of keysHigh. Each row holds up to
    // eight key codes, where 0 marks an unused place, and one held code is enough for the key to
    // count as pressed.
    const int32_t* codes = key < 6 ? input->keysLow[key] : input->keysHigh[key - 6];
    for (int i = 0; i < 8; ++i)
        if (codes[i] != 0 && world().heldKeys.count(codes[i]) != 0) return true;
    return false;
}

// The section's lines as they stand in "DynRPG.ini" of the game folder: the
// header is matched without regard to case, empty lines are skipped, nothing
// is trimmed, and no more than 32767 characters are handed over, as the
// Windows profile reader does.
std::vector<std::string> readConfigurationSection(const std::string& section) {
    std::ifstream file(world().gameFolder + "/DynRPG.ini", std::ios::binary);
    std::vector<std::string> lines;
    if (!file) return lines;
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string wanted = "[" + lower(section) + "]";
    bool inside = false;
    size_t budget = 32767;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            // The next header ends the section, so if the same header appears twice, the lines
            // under the first one are returned.
            if (inside) break;
            const size_t close = line.find(']');
            // The header is compared up to its first "]", so text after the bracket does not
            // matter. A line that opens with "[" but has no "]" is no match, and like other header
            // lines it is not handed over.
            inside = close != std::string::npos && lower(line.substr(0, close + 1)) == wanted;
            continue;
        }
        if (!inside || line.empty()) continue;
        // Each line takes its characters and a terminating NUL in the buffer.
        if (line.size() + 1 > budget) break;
        budget -= line.size() + 1;
        lines.push_back(line);
    }
    return lines;
}
