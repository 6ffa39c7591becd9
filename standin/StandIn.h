// The stand-in engine: the engine's objects in memory with the engine's
// layouts, a default game, images and a 320x240 screen canvas, and a trace of
// what the module asked of the engine. It implements engine/Host.h on Linux.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Host.h"
#include "engine/Records.h"

struct Canvas {
    uint16_t pixels[320 * 240];  // RGB565
};

namespace standin {

// The engine stops the run on these; the stand-in throws.
struct EngineFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

// Virtual-key codes bound to the logical keys 0..10 in the default game.
constexpr int32_t kKeyCodes[11] = {0x28, 0x25, 0x27, 0x26, 0x0d, 0x1b, 0x30, 0x31, 0x32, 0x33, 0x34};

// A picture file decoded: 8-bit pixels and a 256-colour palette.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint32_t> palette;
};

// A decoded picture file with what tells a later change of the file.
struct DecodedPicture {
    bool decoded = false;
    bool readable = false;  // an 8-bit palette PNG
    int64_t modified = 0;
    int64_t modifiedNanoseconds = 0;
    int64_t size = 0;
    uint64_t inode = 0;
    Picture picture;
};

struct World {
    // The cells that the engine's references point to.
#define VESKAR_STANDIN_CELL(Type, name) Type* name = nullptr;
    VESKAR_HOST_OBJECTS(VESKAR_STANDIN_CELL)
#undef VESKAR_STANDIN_CELL

    std::vector<int32_t> partyHeroIds;         // hero id per party slot, 0 empty
    std::vector<int32_t> goodsItemIds;         // the shop's goods (ShopGoods.itemIds points here)
    // The current map's tiles when the game gives them: a chip id per tile
    // of the lower and the upper layer (rows of mapWidth), and the chipset's
    // terrain per chip id (terrain 1 for a chip id it does not name).
    bool mapTilesGiven = false;
    int32_t mapWidth = 0;
    int32_t mapHeight = 0;
    std::vector<int32_t> lowerTiles, upperTiles;
    std::map<int32_t, int32_t> chipTerrains;
    std::map<int32_t, std::string> ownFaces;   // heroes with a face of their own
    std::set<int32_t> heldKeys;                // virtual-key codes held down
    std::string gameFolder = ".";
    std::vector<std::string> trace;            // what the module asked of the engine
    std::vector<std::string> faults;           // engine faults (a block copy outside an image)
    std::map<const Image*, int> imageIds;      // stable names for images in the trace
    std::set<Image*> liveImages;               // freed with the world if never destroyed
    std::map<std::string, DecodedPicture> pictures;  // by path, for the run
    int nextImageId = 1;
    Canvas canvas{};
    // The battle frame also paints the battlers' images (monster sprites,
    // hero pose images) onto the canvas, centred on their positions, without
    // tracing: screenshots then show the battle. Off unless asked for.
    bool drawBattlers = false;
    // Every random number drawn becomes a trace line "rand VALUE". Off
    // unless asked for.
    bool traceRand = false;
    // While a callback runs, the game variables and switches the module
    // reached (in the order first reached) with the value last traced, so
    // that its writes are traced where they happen without copying arrays.
    struct WatchedCell {
        bool isSwitch;
        int32_t id;
        int32_t shown;
    };
    bool watchingWrites = false;
    std::vector<WatchedCell> watchedCells;
    std::map<int64_t, size_t> watchedIndex;  // (switch, id) -> index in watchedCells
    // The largest block the engine's heap gives an array growth
    // (reallocBlock); a larger one fails, as a 32-bit process runs out of
    // address space long before 4 GiB.
    uint32_t heapLimit = 256u << 20;
    // Per record list, the position of each id in it, so that finding and
    // adding a record by id take constant time in games of many records.
    // An index holds while the list's records and count are the ones it was
    // built for; a list changed otherwise is indexed anew at its next use.
    struct RecordIndex {
        void** records = nullptr;
        int32_t count = -1;
        // Record i holds id i + 1 for every i, as in the engine's databases:
        // an id's place is known without a table.
        bool dense = true;
        std::unordered_map<int32_t, int32_t> positions;  // otherwise: the first record of each id
    };
    std::unordered_map<const HostListData*, RecordIndex> recordIndexes;
    // The image operations the module asked the engine for, by kind; the
    // speed cases report them per frame.
    struct OperationCounts {
        int64_t pictureLoads = 0, screenDraws = 0, blockCopies = 0, texts = 0, imageCreates = 0, imageDestroys = 0,
                clears = 0, copies = 0, palettes = 0;
    };
    OperationCounts operations;
    // Counting only: the image operations are counted and do no pixel work,
    // and no trace line is written, so that a speed case times the module's
    // own work; the engine's own frame work paints nothing either. Sizes
    // and pixel buffers are still set, as the module reads and writes them.
    bool countOnly = false;
    std::vector<std::function<void()>> cleanup;
};

World& world();
bool running();

// A new folder, the user's alone, in the system's temporary folder: the name
// is prefix and six random letters or digits (as mkdtemp makes it); "" when
// none can be made.
std::string makeTemporaryFolder(const std::string& prefix);

// Builds the default game in a fresh world; gameFolder holds its pictures.
void start(const std::string& gameFolder = ".");
void stop();

// ---- building the game ------------------------------------------------------
HostList* makeList();
// Adds a zeroed record with that id to the list (or returns the existing one).
void* addRecord(HostList* holder, int32_t id, uint32_t size);
template <class R>
R* add(HostList* holder, int32_t id) {
    return static_cast<R*>(addRecord(holder, id, sizeof(R)));
}
// The record of that id in a list, by the list's index; null when none.
void* findRecord(HostList* holder, int32_t id);
// After a record's id was changed in place: every list is indexed anew.
void forgetRecordIndexes();
// Adds the default game's record of that database for that id (a named
// item, skill, condition or attribute, a monster template, a zeroed record
// elsewhere), or returns the existing one.
void* addDefaultRecord(HostList* holder, int32_t id);
// Makes a database as large as the id: the ids missing below it get the
// default game's records, as in the engine's databases every id up to the
// largest names a record.
void growDatabase(HostList* holder, int32_t id);
// Adds zeroed records with the ids firstId..lastId, which the list must not
// hold yet, without looking for existing ones (for games of many records).
void appendRecords(HostList* holder, int32_t firstId, int32_t lastId, uint32_t size);
void removeRecord(HostList* holder, int32_t id);
HostText* text(const std::string& value);  // an engine text owned by the world
void setText(HostText*& field, const std::string& value);

template <class T>
T* allocArray(int32_t count);  // malloc'd entries, freed with the world
// Resizes an array (new entries take fill); false, the array unchanged, when
// the memory cannot be had.
template <class T>
bool setArraySize(DArray<T>& array, int32_t size, T fill = T{});
template <class T>
T& engineArrayAt(DArray<T>& array, int32_t index);  // the engine's own index rule: below 0 is a fault

void setParty(const std::vector<int32_t>& heroIds);
// Puts monsters of these templates into slots 0.., with full HP and MP; a
// template id below 1 leaves its slot empty (no record) inside the count.
void setMonsters(const std::vector<int32_t>& templateIds);
Monster* addMonsterToParty(int32_t templateId);
Hero* heroRecord(int32_t heroId);
// A hero (actor and database record) or a monster template with the default
// game's values for that id; an existing one is returned as it is.
Hero* addHero(int32_t heroId);
MonsterTemplate* addMonsterTemplate(int32_t id);
const void* monsterClassPointer();
MonsterAction* addMonsterAction(MonsterTemplate* monster);
MapEvent* addMapEvent(int32_t id, int32_t x, int32_t y);
MapInfo* addMapInfo(int32_t mapId);

// ---- running ----------------------------------------------------------------
void holdKey(int32_t virtualKey, bool down);
void holdLogicalKey(int32_t key, bool down);
// The engine's own frame work (frame counter, flash and death-fade counters in
// battle, the scene's backdrop); the loader then calls onFrame and, in battle,
// the two draw callbacks.
void engineFrame(int32_t scene);

void resetRand();
uint32_t randDraws();
// Values returned by the next draws before the sequence resumes.
void scriptRand(const std::vector<int32_t>& values);

// ---- images -------------------------------------------------------------------
int imageId(const Image* image);
bool savePng(const std::string& path);  // the canvas
bool writeIndexedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                     const std::vector<uint32_t>& palette);
uint32_t canvasColour(int x, int y);  // 0xRRGGBB
// Paints an image onto the canvas as the engine's own drawing does (index 0
// transparent when the image masks, its alpha), without a trace line.
void paintImage(int32_t x, int32_t y, const Image* image);
void traceLine(const std::string& line);
// Follows the module's variable and switch writes from now on (forgetting
// the cells reached before), or stops following them.
void watchWrites(bool on);
// Traces "variable ID: OLD -> NEW" (or "switch ...") for each reached cell
// whose value differs from the one last traced; traceLine does this first.
void traceWrites();
// The module is about to reach this variable or switch (the engine door's report).
void reachGameState(bool isSwitch, int32_t id);

}  // namespace standin

#include "standin/StandInArrays.inl"
