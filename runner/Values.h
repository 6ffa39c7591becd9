// Engine values and module values by name: "hero 1.hp", "item 7.+0x1c",
// "monster 0.conditions.5", "variable 4036", "battleScene.phase",
// "module.savedItemPrices.3". A name is compiled once when the scenario is
// read (so a wrong name is found before anything runs) and resolved against
// the live engine each time it is read or written.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runner/Fields.h"

namespace runner {

using Json = nlohmann::ordered_json;

// A bad scenario: what is wrong. The caller adds where it is.
struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One step through a record: a field and, for arrays and lists, an index.
struct FieldStep {
    const FieldDef* field = nullptr;
    bool hasIndex = false;
    int64_t index = 0;
    bool size = false;  // an engine array's number of entries ("conditions.size")
};

// Pixels of an image (or of the screen canvas): one point, or every pixel of
// a rectangle.
struct PixelQuery {
    enum class Kind { None, Point, Rectangle } kind = Kind::None;
    int64_t x = 0, y = 0, width = 1, height = 1;
};

// A field path inside a record type: "conditions.5", "action.kind", "+0x1c",
// "sprite.pixel.3.4".
struct FieldPath {
    std::vector<FieldStep> steps;
    PixelQuery pixels;  // after the steps, which lead to an image
};

enum class Root {
    Variable,     // variable N
    Switch,       // switch N
    Record,       // hero N, monster S, item N, ... and the singletons
    PartyItem,    // party.items.N: the count of item N in the inventory
    PartyMember,  // party.members.S: the hero id in party slot S, 0 empty
    ShopGoods,    // shopScene.goods: the item ids of the shop's goods
    MapTile,      // map.lowerTile.X.Y, map.upperTile.X.Y, map.terrain.CHIP: the engine's answers
    OwnFace,      // hero N.ownFace: the hero's own face file, "" none
    LiveImage,    // image N: the live image the trace calls image#N
    Module,       // module.NAME...
    Config,       // config.NAME: a configuration value of the module
    Screen,       // screen.pixel.X.Y, screen.pixels.X.Y.W.H: the screen canvas
};

struct ValuePath {
    std::string text;
    Root root = Root::Record;
    std::string recordKind;  // "hero", "item", "battleScene", ...
    bool hasId = false;
    int64_t id = 0;
    const RecordType* type = nullptr;  // type of the record at the root
    FieldPath fields;                  // inside that record
    // Module values: the entry of the module table and its index;
    // configuration values: the key's place in the module's key table.
    int moduleEntry = -1;
    bool hasModuleIndex = false;
    int64_t moduleIndex = 0;
};

// Throws ScenarioError naming what is wrong.
FieldPath compileFieldPath(const RecordType& type, const std::string& text);
ValuePath compileValuePath(const std::string& text);

// The value as a JSON number, text or array; null when a record on the way
// does not exist (no monster in that slot, no sprite, the module not loaded).
Json readValue(const ValuePath& path);
// Writes a value; creating lets a missing database record be made (the game
// section). Throws ScenarioError for a value of the wrong shape or a record
// that does not exist.
void writeValue(const ValuePath& path, const Json& value, bool creating);
// Checks that the path names a value (not a record or a list).
void checkReadable(const ValuePath& path);
// Checks a value's shape against the path without touching the engine;
// creating allows what only the game section may write (a list of records
// made anew).
void checkValue(const ValuePath& path, const Json& value, bool creating);

// Writes the fields of an object value ({"price": 5, "+0x1c": 3}) into a
// record of that type; record null only checks them.
void writeFields(void* record, const RecordType& type, const Json& object, bool creating);

// A file name inside the game folder ("Picture/Black.png"): relative, no "..".
void checkGamePath(const std::string& name, const std::string& what);

// Whether a seen value equals the expected one (true and false stand for 1
// and 0; arrays element by element).
bool sameValue(const Json& expected, const Json& seen);
std::string showValue(const Json& value);

}  // namespace runner
