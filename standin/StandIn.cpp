// The stand-in's world: its objects, the default game and the frame work.
#include "standin/StandIn.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "engine/Arithmetic.h"
#include "engine/Host.h"

namespace standin {
namespace {

// Keeps a complete game world in memory: zero-filled records in lists, texts, pictures, held keys
// and a trace, all reached through this one pointer. start replaces the current world with a fresh
// one and fills it with the default game; stop runs the cleanup callbacks newest first, so
// something registered later may live inside something registered earlier. Records are looked up
// by id through an index for each list, which is rebuilt once the list's pointer or count has
// changed. The functions outside the namespace hand out the addresses of the world's fields and
// serve random numbers and texts. Functions that don't test gWorld for null need start to have
// run.
World* gWorld = nullptr;

// The real object behind a HostText pointer: text and makeHostText create one and cast it, and the
// other text functions cast it back. A HostText from elsewhere must not reach them.
struct TextBlock {
    // Starts at 1. releaseHostText deletes the block when the count drops to 0.
    int32_t references;
    std::string value;
};

// Only the addresses of these tags matter, not their values: a record's classPointer is compared
// or set by address, which tells heroes, monsters and other records apart.
int heroClassTag = 0;
int monsterClassTag = 0;
int recordClassTag = 0;

// The memory comes from calloc and goes back through free, so no constructor or destructor of T
// runs. T must therefore be valid when all its bytes are zero and must not own anything by itself;
// arrays inside it need a cleanup of their own, as ownArray registers.
template <class T>
T* newObject() {
    T* object = static_cast<T*>(std::calloc(1, sizeof(T)));
    gWorld->cleanup.push_back([object] { std::free(object); });
    return object;
}

// Offsets of the DArrays inside the records of a list, so that their
// entries are freed with the world.
std::vector<uint32_t> arrayOffsetsOf(const HostList* holder) {
    // Lists are recognised by identity with the world's fields, so a list must be stored in its
    // field before records are added to it. Otherwise the result is empty and the records' arrays
    // get no cleanup.
    const World& w = *gWorld;
    if (holder == w.itemDatabase)
        return {offsetof(ItemRecord, heroEquipable), offsetof(ItemRecord, conditionSet),
                offsetof(ItemRecord, attributeSet), offsetof(ItemRecord, classEquipable)};
    if (holder == w.skillDatabase) return {offsetof(SkillRecord, conditionSet), offsetof(SkillRecord, attributeSet)};
    if (holder == w.monsterDatabase)
        return {offsetof(MonsterTemplate, conditionRanks), offsetof(MonsterTemplate, attributeRanks)};
    if (holder == w.actors || holder == w.monsterParty)
        return {offsetof(Battler, attributeEntries), offsetof(Battler, conditions)};
    return {};
}

// Registers the address of the entries field, not its present value, because the array can be
// reallocated later; the cleanup frees whatever the field holds by then. It must be called after
// the enclosing record's own cleanup is registered, so that in reverse order the array goes before
// the record. The offset is taken from DArray<uint8_t> for arrays of other entry types too.
void ownArray(void* darray) {
    auto* entries = reinterpret_cast<void**>(static_cast<uint8_t*>(darray) + offsetof(DArray<uint8_t>, entries));
    gWorld->cleanup.push_back([entries] { std::free(*entries); });
}

// Room for count records. The records array grows by doubling (its size is
// the power of two at or above the count), so adding n records one by one
// copies O(n) pointers.
void growRecords(HostListData* list, size_t count) {
    // Gives 1 for 0 and 1, else the next power of two: 5 gives 8, 8 stays 8, 9 gives 16.
    const auto roomFor = [](size_t n) { return n <= 1 ? size_t{1} : std::bit_ceil(n); };
    const size_t held = static_cast<size_t>(list->count);
    // The capacity isn't stored but worked out from the count, so code that adds to a list must
    // come through here first. With 5 records held there is room for 8, and a sixth needs no
    // realloc; a ninth record, with 8 held, does. An empty list always goes on to realloc, which
    // also accepts its null pointer.
    if (held > 0 && count <= roomFor(held)) return;
    list->records = static_cast<void**>(std::realloc(list->records, roomFor(count) * sizeof(void*)));
}

// Reads any kind of record as a Battler, which relies on the id lying at the same offset in all of
// them. A null entry holds no id, so a list with a gap never counts as dense.
bool holdsIdAt(const HostListData* list, int32_t i, int32_t id) {
    const auto* record = static_cast<const Battler*>(list->records[i]);
    return record != nullptr && record->id == id;
}

void fillPositions(World::RecordIndex& index, const HostListData* list) {
    index.positions.clear();
    for (int32_t i = 0; i < list->count; ++i) {
        const auto* record = static_cast<const Battler*>(list->records[i]);
        // emplace keeps the first position when an id occurs twice, so a lookup finds the earliest
        // record.
        if (record != nullptr) index.positions.emplace(record->id, i);
    }
}

// A list is dense when record i has id i + 1 throughout, as in a database filled from 1 upwards;
// then the position follows from the id and the map stays empty. Ids 1, 2, 3 are dense, while 1, 3
// or a null entry need the map. An empty list is dense.
void buildIndex(World::RecordIndex& index, HostListData* list) {
    index.dense = true;
    for (int32_t i = 0; i < list->count && index.dense; ++i) index.dense = holdsIdAt(list, i, i + 1);
    if (index.dense)
        index.positions.clear();
    else
        fillPositions(index, list);
    // The pointer and count seen here are what indexOf later compares to tell whether the index is
    // still current.
    index.records = list->records;
    index.count = list->count;
}

World::RecordIndex& indexOf(HostListData* list) {
    World::RecordIndex& index = gWorld->recordIndexes[list];
    // Catches appended, removed and reallocated records, but not an entry overwritten in place,
    // which leaves pointer and count alike. findRecord checks its hits for that case.
    if (index.records != list->records || index.count != list->count) buildIndex(index, list);
    return index;
}

// The index follows a record appended to a list it was up to date with.
void indexAppended(World::RecordIndex& index, HostListData* list, int32_t id) {
    if (index.count + 1 != list->count) return;  // out of date: built anew at its next use
    // growRecords may have moved the array, so the pointer is taken over with the count; otherwise
    // indexOf would rebuild after each reallocation.
    index.records = list->records;
    index.count = list->count;
    // Appending id 5 to the dense ids 1 to 4 keeps the list dense, with nothing to store. Id 7
    // instead would end that, and the whole list goes into the map, the new record included.
    if (index.dense && id == list->count) return;
    if (index.dense) {
        index.dense = false;
        fillPositions(index, list);
    } else {
        index.positions.emplace(id, list->count - 1);
    }
}

void setRanks(DArray<uint8_t>& ranks, int32_t count) { setArraySize<uint8_t>(ranks, count, 2); }

void buildSystemGraphic() {
    World& w = *gWorld;
    // Hangs the finished graphic on w.gameSystem, which must already exist.
    auto* graphic = newObject<SystemGraphic>();
    graphic->tiledBackground = 1;
    Image* image = createSizedImage(160, 80);
    // A plain palette: index i is a grey ramp past 32; the low indices are
    // the window and font colours.
    for (int i = 0; i < 256; ++i) image->palette[i] = static_cast<uint32_t>((i << 16) | (i << 8) | i);
    const uint32_t low[16] = {0x000000, 0x203060, 0x304880, 0x4060a0, 0xffffff, 0xc0c0c0, 0xff4040, 0x40ff40,
                              0x4080ff, 0xffff40, 0xff80ff, 0x40ffff, 0x808080, 0x101010, 0xffa040, 0xa040ff};
    // Runs after the ramp and replaces its first 16 entries; entries from 16 on stay grey. Index 4
    // is white here, which the frame and font colour 0 rely on.
    for (int i = 0; i < 16; ++i) image->palette[i] = low[i];
    // Background cell (0,0) 32x32: a vertical gradient of indices 1..3.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) image->pixels[y * 160 + x] = static_cast<uint8_t>(1 + y / 11);
    // Frame block (32,0) 32x32: white outline pieces, the inside left 0.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Makes an outline two pixels wide on each side of the 32x32 block.
            const bool edge = x < 2 || x > 29 || y < 2 || y > 29;
            image->pixels[y * 160 + 32 + x] = edge ? 4 : 0;
        }
    // Font colours: twenty 16x16 cells from (0,48); colour c uses its cell's
    // first column, one index per glyph row.
    for (int c = 0; c < 20; ++c) {
        // Ten cells to a row: colour 13 lies at x 48, y 64. Two rows from y 48 end exactly at the
        // image's height of 80.
        const int cx = 16 * (c % 10), cy = 48 + 16 * (c / 10);
        // Cycles through palette indices 4 to 15: colour 11 gets 15, colour 12 gets 4 again.
        const uint8_t index = c == 0 ? 4 : static_cast<uint8_t>(4 + c % 12);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) image->pixels[(cy + y) * 160 + cx + x] = index;
    }
    graphic->image = image;
    w.gameSystem->systemGraphic = graphic;
}

// A record of the default game's kind for that id in a database: the named
// attributes, conditions, items and skills, a monster template, and zeroed
// records for the other databases.
void* defaultRecordOf(HostList* holder, int32_t id) {
    // The kind is chosen by comparing the list with the world's fields. A list without a default
    // kind, such as w.actors, gives null.
    World& w = *gWorld;
    if (holder == w.attributeDatabase) {
        auto* attribute = add<AttributeRecord>(holder, id);
        const char* kinds[] = {" Slash", " Pierce", " Blunt"};
        // Ids 11, 12 and 13 take the three names in order; other ids get a numbered name.
        setText(attribute->name, id >= 11 && id <= 13 ? kinds[id - 11] : "Attribute " + std::to_string(id));
        const int32_t rates[5] = {300, 200, 100, 50, 0};
        std::memcpy(attribute->rates, rates, sizeof rates);
        return attribute;
    }
    if (holder == w.conditionDatabase) {
        auto* condition = add<ConditionRecord>(holder, id);
        setText(condition->name, id == 1 ? "Death" : "Condition " + std::to_string(id));
        condition->priority = id == 1 ? 100 : 10;
        condition->restriction = id == kDeathConditionId ? kRestrictionNoAction : kRestrictionNone;
        const int32_t rates[5] = {100, 80, 60, 30, 0};
        std::memcpy(condition->rates, rates, sizeof rates);
        return condition;
    }
    if (holder == w.itemDatabase) {
        auto* item = add<ItemRecord>(holder, id);
        setText(item->name, "Item " + std::to_string(id));
        item->price = 10 * id;
        item->uses = 1;
        item->weaponHeroEntries = nullptr;
        return item;
    }
    if (holder == w.skillDatabase) {
        auto* skill = add<SkillRecord>(holder, id);
        setText(skill->name, "Skill " + std::to_string(id));
        skill->mpCost = 5;
        skill->power = 20;
        return skill;
    }
    if (holder == w.monsterDatabase) return addMonsterTemplate(id);
    if (holder == w.battleAnimationDatabase) {
        auto* set = add<BattleAnimationSet>(holder, id);
        if (set->poses == nullptr) set->poses = makeList();
        return set;
    }
    if (holder == w.monsterGroupDatabase) {
        auto* group = add<MonsterGroup>(holder, id);
        if (group->members == nullptr) group->members = makeList();
        return group;
    }
    // These three kinds need no fields filled in, so only their size matters. sizes and lists must
    // stay in the same order.
    const uint32_t sizes[] = {sizeof(ClassRecord), sizeof(TerrainRecord), sizeof(SwitchNameRecord)};
    const HostList* lists[] = {w.classDatabase, w.terrainDatabase, w.switchNames};
    for (size_t k = 0; k < 3; ++k)
        if (holder == lists[k]) return addRecord(holder, id, sizes[k]);
    return nullptr;
}

void buildDefaultGame() {
    // The order matters: the lists are stored in their fields before any record is added, because
    // arrayOffsetsOf and defaultRecordOf recognise them by those fields.
    World& w = *gWorld;
    w.gameSystem = newObject<GameSystem>();
    w.party = newObject<Party>();
    ownArray(&w.party->inventoryItemIds);
    // Looks the pointer up when the cleanup runs, as the counts may have been replaced by then.
    // The party itself is still there, because its own cleanup was registered earlier and so runs
    // later.
    w.cleanup.push_back([] { std::free(gWorld->party->inventoryCounts); });
    ownArray(&w.gameSystem->switches);
    ownArray(&w.gameSystem->variables);
    w.actors = makeList();
    w.monsterParty = makeList();
    w.itemDatabase = makeList();
    w.skillDatabase = makeList();
    w.conditionDatabase = makeList();
    w.attributeDatabase = makeList();
    w.monsterDatabase = makeList();
    w.actorDatabase = makeList();
    w.classDatabase = makeList();
    w.terrainDatabase = makeList();
    w.battleAnimationDatabase = makeList();
    w.monsterGroupDatabase = makeList();
    w.switchNames = makeList();
    w.screen = newObject<Screen>();
    w.screen->canvas = &w.canvas;
    w.inputState = newObject<Input>();
    for (int k = 0; k < 11; ++k) {
        // The eleven logical keys are split over two tables: keys 0 to 5 go to keysLow, keys 6 to
        // 10 to entries 0 to 4 of keysHigh.
        int32_t* codes = k < 6 ? w.inputState->keysLow[k] : w.inputState->keysHigh[k - 6];
        codes[0] = kKeyCodes[k];
    }
    w.battleScene = newObject<BattleScene>();
    w.battleScene->monsterGroupId = 1;
    w.menuScene = newObject<MenuScene>();
    w.shopScene = newObject<ShopScene>();
    MenuWindow* windows[] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    for (MenuWindow*& window : windows) {
        window = newObject<MenuWindow>();
        window->subWindow = newObject<MenuWindow>();
    }
    w.menuScene->targetWindow = windows[0];
    w.menuScene->itemWindow = windows[1];
    w.menuScene->skillWindow = windows[2];
    w.menuScene->equipmentWindow = windows[3];
    w.menuScene->statusWindow = windows[4];
    w.shopScene->buyWindow = windows[5];
    w.shopScene->sellWindow = windows[6];
    w.shopScene->goods = newObject<ShopGoods>();
    w.statusWindowState = newObject<StatusWindowState>();
    w.currentMap = newObject<CurrentMap>();
    w.currentMap->events = makeList();
    w.mapTree = newObject<MapTree>();
    w.mapTree->list = newObject<HostListData>();
    // This list is made bare, without makeList, so its records array needs a cleanup of its own.
    w.cleanup.push_back([] { std::free(gWorld->mapTree->list->records); });
    w.currentMapInfo = newObject<CurrentMapInfo>();
    w.currentMapInfo->mapId = 1;
    w.mapPlayer = newObject<MapPlayer>();
    buildSystemGraphic();

    for (int id = 1; id <= 119; ++id) addDefaultRecord(w.attributeDatabase, id);
    for (int id = 1; id <= 44; ++id) addDefaultRecord(w.conditionDatabase, id);
    auto* klass = add<ClassRecord>(w.classDatabase, 1);
    for (int k = 0; k < 6; ++k)
        for (int level = 1; level <= 99; ++level) {
            const int base[6] = {100, 20, 10, 10, 10, 10};
            const int step[6] = {20, 5, 2, 2, 2, 2};
            // Each of the six curves takes 99 words and levels count from 1, so the curves use
            // indices 1 to 594 without overlap: k 0 at level 99 is index 99, k 1 at level 1 is
            // index 100. With base 100 and step 20, level 99 gives 100 + 20 * 98 = 2060.
            klass->statCurveWords[0x63 * k + level] = static_cast<int16_t>(base[k] + step[k] * (level - 1));
        }
    klass->expBase = 30;
    klass->expInflation = 30;
    for (int id = 1; id <= 12; ++id) addHero(id);
    for (int id = 1; id <= 876; ++id) addDefaultRecord(w.itemDatabase, id);
    for (int id = 1; id <= 175; ++id) addDefaultRecord(w.skillDatabase, id);
    for (int id = 1; id <= 10; ++id) addMonsterTemplate(id);
    add<TerrainRecord>(w.terrainDatabase, 1)->damage = 0;
    auto* group = add<MonsterGroup>(w.monsterGroupDatabase, 1);
    group->members = makeList();
    auto* animation = add<BattleAnimationSet>(w.battleAnimationDatabase, 1);
    animation->poses = makeList();
    addMapInfo(1);
    // Heroes 1 to 4 were added above, so the starting party refers to records that exist.
    setParty({1, 2, 3, 4});
}

// The Windows runtime's rand sequence.
uint32_t randState = 1;
// Counts each platformRand call, whether its value was scripted or generated.
uint32_t randCount = 0;
// Values that platformRand hands out, front first, before it goes back to the generated sequence.
std::vector<int32_t> scripted;
}  // namespace

World& world() { return *gWorld; }
const void* monsterClassPointer() { return &monsterClassTag; }
bool running() { return gWorld != nullptr; }

// Returns the path of a new folder that didn't exist before, or an empty string when the temporary
// path can't be found, the permissions can't be set or 100 names in a row fail.
std::string makeTemporaryFolder(const std::string& prefix) {
    namespace fs = std::filesystem;
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) return "";
    std::random_device device;
    // create_directory makes the folder only when no such name exists.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        // sizeof counts the terminating zero as well, so 1 is taken off to pick among the 62
        // characters.
        for (int i = 0; i < 6; ++i) name += letters[device() % (sizeof letters - 1)];
        const fs::path path = base / name;
        if (fs::create_directory(path, error)) {
            // Replaces the folder's permissions so that only its owner can read, write or enter
            // it.
            fs::permissions(path, fs::perms::owner_all, error);
            return error ? "" : path.string();
        }
    }
    return "";
}

// Ends a running world first, so pointers into the previous one, including those from
// takeHostObjects, are invalid afterwards. The random sequence restarts too, which makes each
// start repeatable.
void start(const std::string& gameFolder) {
    stop();
    gWorld = new World();
    gWorld->gameFolder = gameFolder;
    resetRand();
    buildDefaultGame();
    // The trace starts empty whatever building the default game may have written to it.
    gWorld->trace.clear();
}

// Does nothing without a world, so it may be called twice.
void stop() {
    if (gWorld == nullptr) return;
    // Newest first, since arrays are freed through fields inside records and lists that were
    // registered before them. gWorld must stay set meanwhile, because some callbacks read it.
    for (auto it = gWorld->cleanup.rbegin(); it != gWorld->cleanup.rend(); ++it) (*it)();
    // Takes the first image anew each round instead of iterating, as the set changes underneath.
    // The loop ends only because destroyImage takes the image out of liveImages.
    while (!gWorld->liveImages.empty()) {
        Image* image = *gWorld->liveImages.begin();
        destroyImage(image);
    }
    delete gWorld;
    gWorld = nullptr;
}

HostList* makeList() {
    auto* holder = newObject<HostList>();
    holder->classPointer = &recordClassTag;
    holder->list = newObject<HostListData>();
    HostListData* list = holder->list;
    // Captures the list, not its records pointer, which growRecords replaces as the list grows.
    gWorld->cleanup.push_back([list] { std::free(list->records); });
    return holder;
}

// Returns null for a missing list or an unknown id. A hit is checked against the record itself; if
// the id there differs, the index is rebuilt and the search repeated once. A miss is answered from
// the index as it stands, so after changing ids or entries in place, call forgetRecordIndexes.
void* findRecord(HostList* holder, int32_t id) {
    if (holder == nullptr || holder->list == nullptr) return nullptr;
    HostListData* list = holder->list;
    World::RecordIndex& index = indexOf(list);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (index.dense) {
            // In a dense list, id 7 is expected at position 6.
            if (id >= 1 && id <= list->count && holdsIdAt(list, id - 1, id)) return list->records[id - 1];
            if (id < 1 || id > list->count) return nullptr;
            buildIndex(index, list);  // a record was replaced in place
            continue;
        }
        const auto found = index.positions.find(id);
        if (found == index.positions.end()) return nullptr;
        auto* record = static_cast<Battler*>(list->records[found->second]);
        if (record != nullptr && record->id == id) return record;
        buildIndex(index, list);  // a record was replaced in place
    }
    return nullptr;
}

// Returns the record already held under the id, if there is one, unchanged and whatever its size;
// so size counts only for a new, zero-filled record. The holder and its list must not be null
// here, unlike in findRecord.
void* addRecord(HostList* holder, int32_t id, uint32_t size) {
    if (void* existing = findRecord(holder, id)) return existing;
    HostListData* list = holder->list;
    void* record = std::calloc(1, size);
    gWorld->cleanup.push_back([record] { std::free(record); });
    // Comes after the record's own cleanup is registered, so that its arrays are freed while it
    // still exists.
    for (uint32_t offset : arrayOffsetsOf(holder)) ownArray(static_cast<uint8_t*>(record) + offset);
    static_cast<Battler*>(record)->classPointer = &recordClassTag;
    static_cast<Battler*>(record)->id = id;
    // The index has to be brought up to date before the append; indexAppended then extends it by
    // one record instead of leaving a full rebuild to the next lookup.
    World::RecordIndex& index = indexOf(list);
    growRecords(list, static_cast<size_t>(list->count) + 1);
    list->records[list->count++] = record;
    indexAppended(index, list, id);
    return record;
}

// Costs only a rebuild at the next lookup in each list; the records themselves are untouched.
void forgetRecordIndexes() { gWorld->recordIndexes.clear(); }

void* addDefaultRecord(HostList* holder, int32_t id) {
    if (void* existing = findRecord(holder, id)) return existing;
    return defaultRecordOf(holder, id);
}

// Fills the gap below id but leaves id itself to the caller: with 3 records and id 6, it adds 4
// and 5. If the list already has id - 1 records or more, nothing is added.
void growDatabase(HostList* holder, int32_t id) {
    if (holder == nullptr || holder->list == nullptr) return;
    for (int32_t missing = holder->list->count + 1; missing < id; ++missing) addDefaultRecord(holder, missing);
}

// The bulk form of addRecord: it makes room once and looks up the array offsets once. It doesn't
// search for existing ids, so the caller must pass a range the list doesn't hold yet.
void appendRecords(HostList* holder, int32_t firstId, int32_t lastId, uint32_t size) {
    if (lastId < firstId) return;
    HostListData* list = holder->list;
    const size_t count = static_cast<size_t>(list->count) + static_cast<size_t>(lastId - firstId) + 1;
    World::RecordIndex& index = indexOf(list);
    growRecords(list, count);
    const std::vector<uint32_t> arrays = arrayOffsetsOf(holder);
    // The counter is 64 bits wide so that a lastId at the top of the 32-bit range still ends the
    // loop.
    for (int64_t id = firstId; id <= lastId; ++id) {
        void* record = std::calloc(1, size);
        gWorld->cleanup.push_back([record] { std::free(record); });
        for (uint32_t offset : arrays) ownArray(static_cast<uint8_t*>(record) + offset);
        static_cast<Battler*>(record)->classPointer = &recordClassTag;
        static_cast<Battler*>(record)->id = static_cast<int32_t>(id);
        list->records[list->count++] = record;
        indexAppended(index, list, static_cast<int32_t>(id));
    }
}

// Takes out the first record with the id and closes the gap, which moves later records down one
// position. The record's memory stays until stop, so pointers to it remain valid. The index isn't
// touched here: the lower count makes indexOf rebuild it.
void removeRecord(HostList* holder, int32_t id) {
    HostListData* list = holder->list;
    for (int32_t i = 0; i < list->count; ++i) {
        if (list->records[i] == nullptr || static_cast<Battler*>(list->records[i])->id != id) continue;
        std::memmove(&list->records[i], &list->records[i + 1], (list->count - i - 1) * sizeof(void*));
        --list->count;
        return;
    }
}

// The block belongs to the world and lives until stop, even if the field it was stored in is given
// another text.
HostText* text(const std::string& value) {
    auto* block = new TextBlock{1, value};
    gWorld->cleanup.push_back([block] { delete block; });
    return reinterpret_cast<HostText*>(block);
}

void setText(HostText*& field, const std::string& value) { field = text(value); }

void setParty(const std::vector<int32_t>& heroIds) {
    World& w = *gWorld;
    w.partyHeroIds = heroIds;
    // Pads the party to four slots, with 0 for an empty one: {1, 2} becomes {1, 2, 0, 0} with a
    // memberCount of 2.
    w.partyHeroIds.resize(4, 0);
    int32_t count = 0;
    for (int32_t id : heroIds) count += id > 0 ? 1 : 0;
    w.party->memberCount = count;
}

Hero* addHero(int32_t id) {
    World& w = *gWorld;
    if (Hero* existing = heroRecord(id)) return existing;
    auto* templ = add<HeroTemplate>(w.actorDatabase, id);
    setText(templ->name, "Hero " + std::to_string(id));
    setText(templ->faceFile, "Actor1");
    // Wraps after eight faces: hero 8 gets face 7, hero 9 gets face 0 again.
    templ->faceIndex = (id - 1) % 8;
    templ->defaultClassId = 1;
    for (int level = 0; level < 100; ++level) templ->baseMaxHp[level] = static_cast<int16_t>(100 + 20 * level);
    auto* hero = add<Hero>(w.actors, id);
    // Replaces the general tag that addRecord has set.
    hero->battler.classPointer = &heroClassTag;
    hero->classId = -1;
    hero->level = 1;
    // Equal to the template's baseMaxHp at level 1, 100 + 20 * 1.
    hero->battler.hp = 120;
    hero->battler.mp = 25;
    hero->battler.action = newObject<BattleAction>();
    hero->battler.action->basicId = kBasicNone;
    setArraySize<int16_t>(hero->battler.conditions, 44);
    return hero;
}

MonsterTemplate* addMonsterTemplate(int32_t id) {
    World& w = *gWorld;
    // An existing template is returned as it is, so changes made to it aren't overwritten with the
    // defaults.
    if (void* existing = recordById(w.monsterDatabase, id)) return static_cast<MonsterTemplate*>(existing);
    auto* monster = add<MonsterTemplate>(w.monsterDatabase, id);
    setText(monster->name, "Monster " + std::to_string(id));
    setText(monster->pictureFile, "Slime");
    monster->maxHp = 100 * id;
    monster->maxMp = 10 * id;
    monster->attack = 10 + id;
    monster->defense = 10 + id;
    monster->intelligence = 10 + id;
    monster->agility = 10 + id;
    monster->expReward = 5 * id;
    monster->goldReward = 7 * id;
    monster->actions = makeList();
    setRanks(monster->conditionRanks, 44);
    setRanks(monster->attributeRanks, 119);
    return monster;
}

// Scans the list directly without the index, and reads each entry unchecked, so w.actors must not
// hold null entries.
Hero* heroRecord(int32_t heroId) {
    HostListData* list = gWorld->actors->list;
    for (int32_t i = 0; i < list->count; ++i) {
        auto* hero = static_cast<Hero*>(list->records[i]);
        if (hero->battler.id == heroId) return hero;
    }
    return nullptr;
}

// Appends a monster whose id is its slot plus one and which starts with the hp and mp of its
// template. With no template of that id, both stay 0 and engineFrame won't paint it.
Monster* addMonsterToParty(int32_t templateId) {
    World& w = *gWorld;
    const int32_t slot = w.monsterParty->list->count;
    auto* monster = add<Monster>(w.monsterParty, slot + 1);
    monster->battler.classPointer = &monsterClassTag;
    monster->battler.visible = 1;
    monster->templateId = templateId;
    monster->battler.action = newObject<BattleAction>();
    monster->battler.action->basicId = kBasicNone;
    setArraySize<int16_t>(monster->battler.conditions, 44);
    HostListData* templates = w.monsterDatabase->list;
    for (int32_t i = 0; i < templates->count; ++i) {
        auto* templ = static_cast<MonsterTemplate*>(templates->records[i]);
        if (templ->id != templateId) continue;
        monster->battler.hp = templ->maxHp;
        monster->battler.mp = templ->maxMp;
    }
    // Four monsters to a row: slot 5 is placed at x 110, y 110. The home position starts out the
    // same.
    monster->battler.x = monster->battler.homeX = 60 + 50 * (slot % 4);
    monster->battler.y = monster->battler.homeY = 70 + 40 * (slot / 4);
    return monster;
}

void setMonsters(const std::vector<int32_t>& templateIds) {
    HostListData* list = gWorld->monsterParty->list;
    // Only empties the list; the former monsters' memory remains until stop. The changed count
    // makes the index rebuild.
    list->count = 0;
    for (int32_t id : templateIds) {
        addMonsterToParty(id);
        // An id below 1 leaves a null entry rather than nothing, so the monsters after it keep
        // their slots and places: in {3, 0, 2} the last one stands in slot 2. Code that walks this
        // list must expect null.
        if (id < 1) list->records[list->count - 1] = nullptr;
    }
}

MonsterAction* addMonsterAction(MonsterTemplate* monster) {
    return add<MonsterAction>(monster->actions, monster->actions->list->count + 1);
}

// If the id already exists, that event is enabled and moved instead of a second one being added.
MapEvent* addMapEvent(int32_t id, int32_t x, int32_t y) {
    auto* event = add<MapEvent>(gWorld->currentMap->events, id);
    event->enabled = 1;
    event->x = x;
    event->y = y;
    return event;
}

MapInfo* addMapInfo(int32_t mapId) {
    HostListData* list = gWorld->mapTree->list;
    auto* info = newObject<MapInfo>();
    info->classPointer = &recordClassTag;
    info->mapId = mapId;
    setText(info->name, "Map " + std::to_string(mapId));
    // This list is filled without the id index, as a MapInfo is identified by its mapId.
    growRecords(list, static_cast<size_t>(list->count) + 1);
    list->records[list->count++] = info;
    return info;
}

void holdKey(int32_t virtualKey, bool down) {
    if (down)
        gWorld->heldKeys.insert(virtualKey);
    else
        gWorld->heldKeys.erase(virtualKey);
}

void holdLogicalKey(int32_t key, bool down) {
    // A key outside 0 to 10 is ignored, which keeps the read inside the table.
    if (key >= 0 && key < 11) holdKey(kKeyCodes[key], down);
}

namespace {
// The engine keeps one line of the buy window per good: lines that a test
// gave the window past the goods it gave are taken back.
void keepOneBuyLinePerGood(World& w) {
    const ShopGoods* goods = w.shopScene->goods;
    MenuWindow* buyWindow = w.shopScene->buyWindow;
    // The pointer comparison limits this to goods that come from w.goodsItemIds; for any other
    // array the number of goods isn't known here. Below, the line count is only ever lowered,
    // never raised.
    if (goods == nullptr || buyWindow == nullptr || goods->itemIds == nullptr || goods->itemIds != w.goodsItemIds.data())
        return;
    const auto count = static_cast<int32_t>(w.goodsItemIds.size());
    if (buyWindow->entryCount > count) buyWindow->entryCount = count;
}
}  // namespace

// Does the work of one frame: counts it, trims the buy window, fills the canvas with the scene's
// backdrop, and in scene 2 also runs the battle timers and paints the battlers. With countOnly
// set, the counters still move but no pixel is written.
void engineFrame(int32_t scene) {
    World& w = *gWorld;
    ++w.gameSystem->frameCounter;
    keepOneBuyLinePerGood(w);
    const uint16_t backdrop[4] = {0x2945, 0x18c3, 0x0011, 0x4208};
    const uint16_t fill = scene >= 0 && scene < 4 ? backdrop[scene] : 0;
    if (!w.countOnly)
        for (uint16_t& pixel : w.canvas.pixels) pixel = fill;
    if (scene != 2) return;
    auto countDown = [](int32_t& counter) {
        // Stops at 0, so a finished timer never turns negative.
        if (counter > 0) --counter;
    };
    // Empty party slots hold 0 and are passed over, as are ids without a hero record.
    for (int32_t id : w.partyHeroIds)
        if (Hero* hero = id > 0 ? heroRecord(id) : nullptr) countDown(hero->battler.flashFrames);
    HostListData* monsters = w.monsterParty->list;
    for (int32_t i = 0; i < monsters->count; ++i) {
        auto* monster = static_cast<Monster*>(monsters->records[i]);
        if (monster == nullptr) continue;
        countDown(monster->battler.flashFrames);
        countDown(monster->deathFade);
    }
    if (!w.drawBattlers || w.countOnly) return;
    auto paintCentred = [](const Battler& battler, const Image* image) {
        // The module may leave a battler at an end of the 32-bit range.
        if (image != nullptr)
            paintImage(saturated(int64_t{battler.x} - image->width / 2), saturated(int64_t{battler.y} - image->height / 2),
                       image);
    };
    // Monsters are painted before heroes, so a hero covers a monster where they overlap. Monsters
    // without hp are left out, while heroes are painted whatever their hp.
    for (int32_t i = 0; i < monsters->count; ++i) {
        const auto* monster = static_cast<const Monster*>(monsters->records[i]);
        if (monster != nullptr && monster->battler.visible != 0 && monster->battler.hp > 0) paintCentred(monster->battler, monster->sprite);
    }
    for (int32_t id : w.partyHeroIds) {
        const Hero* hero = id > 0 ? heroRecord(id) : nullptr;
        if (hero == nullptr) continue;
        const int32_t pose = hero->battler.pose;
        // The pose is checked because it indexes the image table. Any facing other than 0 selects
        // the second row.
        if (pose >= 0 && pose < kBattlePoses) paintCentred(hero->battler, hero->poseImages[hero->battler.facing != 0][pose]);
    }
}

void resetRand() {
    randState = 1;
    randCount = 0;
    scripted.clear();
}
uint32_t randDraws() { return randCount; }
void scriptRand(const std::vector<int32_t>& values) { scripted = values; }

namespace {
// Ids count from 1, and the caller must rule out lower ones, as reachGameState does. An id past
// the array's end reads as 0, so a cell can be watched before the array has grown to reach it.
int32_t gameStateValue(bool isSwitch, int32_t id) {
    const GameSystem* system = gWorld->gameSystem;
    if (isSwitch) return id <= system->switches.size ? system->switches.entries[id - 1] : 0;
    return id <= system->variables.size ? system->variables.entries[id - 1] : 0;
}
}  // namespace

void traceLine(const std::string& line) {
    if (gWorld == nullptr || gWorld->countOnly) return;
    // Pending changes are written first, so that in the trace they stand before the line that
    // follows them.
    traceWrites();
    gWorld->trace.push_back(line);
}

// Switching either way forgets the watched cells, so each watch starts with new reference values.
void watchWrites(bool on) {
    gWorld->watchingWrites = on;
    gWorld->watchedCells.clear();
    gWorld->watchedIndex.clear();
}

// Compares each watched cell with the value last shown and writes one line per difference, such as
// "switch 5: 0 -> 1". Several writes between two calls appear as one change, and a value that has
// returned to the one shown leaves no line.
void traceWrites() {
    if (gWorld == nullptr || !gWorld->watchingWrites) return;
    for (World::WatchedCell& cell : gWorld->watchedCells) {
        const int32_t now = gameStateValue(cell.isSwitch, cell.id);
        if (now == cell.shown) continue;
        gWorld->trace.push_back((cell.isSwitch ? "switch " : "variable ") + std::to_string(cell.id) + ": " +
                                std::to_string(cell.shown) + " -> " + std::to_string(now));
        cell.shown = now;
    }
}

// Has to be called before the cell is written, since the value found now is the one the first
// change is reported against. Later calls for the same cell do nothing.
void reachGameState(bool isSwitch, int32_t id) {
    if (gWorld == nullptr || !gWorld->watchingWrites || id < 1) return;
    // Packs the id and the kind into one number, so switch 5 (key 11) and variable 5 (key 10) stay
    // apart.
    const int64_t key = (int64_t{id} << 1) | (isSwitch ? 1 : 0);
    if (gWorld->watchedIndex.count(key) != 0) return;
    gWorld->watchedIndex[key] = gWorld->watchedCells.size();
    gWorld->watchedCells.push_back({isSwitch, id, gameStateValue(isSwitch, id)});
}

}  // namespace standin

// ---- the loader ------------------------------------------------------------

HostObjects takeHostObjects() {
    standin::World& w = standin::world();
    HostObjects objects;
#define VESKAR_STANDIN_REFERENCE(Type, name) objects.name = &w.name;
    VESKAR_HOST_OBJECTS(VESKAR_STANDIN_REFERENCE)
#undef VESKAR_STANDIN_REFERENCE
    return objects;
}

bool hostBound() { return standin::running(); }

int32_t platformRand() {
    ++standin::randCount;
    int32_t value = 0;
    // Scripted values are returned as given, with no range check, and don't advance randState; the
    // generated sequence then goes on where it had stopped.
    if (!standin::scripted.empty()) {
        value = standin::scripted.front();
        standin::scripted.erase(standin::scripted.begin());
    } else {
        // The unsigned arithmetic wraps at 32 bits as the sequence requires. From state 1 the new
        // state is 2745024, and its bits 16 to 30 give 41. Generated values lie between 0 and
        // 32767.
        standin::randState = standin::randState * 214013u + 2531011u;
        value = static_cast<int32_t>((standin::randState >> 16) & 0x7fff);
    }
    if (standin::running() && standin::world().traceRand) standin::traceLine("rand " + std::to_string(value));
    return value;
}

std::string hostStringToStd(const HostText* text) {
    if (text == nullptr) return {};
    return reinterpret_cast<const standin::TextBlock*>(text)->value;
}

// Unlike text, this registers no cleanup with the world: the block lasts until releaseHostText
// drops its single reference, and it needs no running world.
HostText* makeHostText(const std::string& value) {
    return reinterpret_cast<HostText*>(new standin::TextBlock{1, value});
}

// The target gets a text of its own with the source's characters; texts of
// the game belong to the world, which frees them with itself.
void assignHostText(HostText*& target, const HostText* source) {
    if (!standin::running()) return;
    // The characters are copied before target is replaced, so source may be the same text as
    // target. A null source gives an empty text.
    target = standin::text(hostStringToStd(source));
}

// Accepts null. After the last release the pointer must not be used again.
void releaseHostText(HostText* text) {
    auto* block = reinterpret_cast<standin::TextBlock*>(text);
    if (block != nullptr && --block->references == 0) delete block;
}
