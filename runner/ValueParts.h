// What the three value files share: the compiling of field paths, the
// reading and writing of record fields, and the roots each file resolves.
// Record fields live in RecordValues.cpp, module and configuration values in
// ModuleValues.cpp, the game's state that is not a record field (variables,
// switches, the inventory, map tiles, images, the screen) in GameValues.cpp;
// Values.cpp dispatches a value name to them.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "runner/Values.h"

struct Image;

namespace runner::values {

[[noreturn]] inline void fail(const std::string& what) { throw ScenarioError(what); }

// Engine arrays hold at most this many entries (their size is a 32-bit count).
constexpr int64_t kMaxEntries = std::numeric_limits<int32_t>::max();

bool isNumber(const std::string& s);
int64_t toNumber(const std::string& s);
// "conditions.5" -> conditions, 5; "action+0x04" -> action, +0x04.
std::vector<std::string> splitSegments(const std::string& text, const std::string& whole);
std::string fieldNames(const RecordType& type);
// "pixel.X.Y" or "pixels.X.Y.W.H" from segments[i] on, to the end.
PixelQuery compilePixels(const std::vector<std::string>& segments, size_t i, const std::string& whole);
bool isPixelSegment(const std::string& segment);
FieldPath compileSegments(const RecordType& type, const std::vector<std::string>& segments, const std::string& whole);

template <class P>
P loadPointer(const uint8_t* p) {
    P value;
    std::memcpy(&value, p, sizeof value);
    return value;
}
// Resizes an engine array to newSize entries through the stand-in's heap.
void resizeArray(uint8_t* p, Kind element, int64_t newSize, int32_t fill, const std::string& what);
int64_t integerOf(const Json& value, Kind kind, const std::string& what);
std::string textOfJson(const Json& value, const std::string& what);
// A field's code for a name of its table ("skill"), other values unchanged;
// fails for a text that is none of the names.
Json codeValue(const FieldDef& field, const Json& value, const std::string& what);

// Writes one element (or all, index -1 with a fixed array) of a field at
// address; address null only checks the value.
void writeCell(uint8_t* address, const FieldStep& step, const Json& value, bool creating, const std::string& what);
// Walks a field path from a record to the last step's address; null when a
// record on the way does not exist.
uint8_t* walk(void* record, const FieldPath& path, bool creating);
// Reads the value a field path names in a record (or image).
Json readIn(void* record, const FieldPath& fields, const std::string& what);

// ---- record roots (RecordValues.cpp): hero N, item N, battleScene, ...
struct RecordKind {
    const char* name;
    const RecordType* type;
    bool byId;          // false: one object of the engine
    int64_t lowestId;   // 1 for ids, 0 for monster slots
    std::function<void*(int32_t id, bool creating)> find;
};
const std::vector<RecordKind>& recordKinds();
const RecordKind* recordKind(const std::string& name);
void* rootRecord(const ValuePath& path, bool creating);
std::string rootName(const ValuePath& path);

// ---- module values (ModuleValues.cpp): module.NAME and config.NAME
ValuePath compileModulePath(const std::string& text);
ValuePath compileConfigPath(const std::string& text);
Json readModuleValue(const ValuePath& path);
Json readConfig(const ValuePath& path);

// ---- game-state values (GameValues.cpp)
// "map.", "screen.": the whole path; false when the text names neither.
bool compileGameStatePrefix(const std::string& text, ValuePath& path);
// "variable N", "switch N", "image N": true when name is one of them.
bool compileGameStateRoot(const std::string& name, const std::vector<std::string>& segments, ValuePath& path);
// Values of the stand-in beside a record's fields ("party.items.N",
// "party.members.S", "shopScene.goods", "hero N.ownFace"): true when the
// path names one of them.
bool compileGameStateField(const std::string& name, const std::vector<std::string>& segments, ValuePath& path);
// For the roots other than Record, Module and Config.
Json readGameStateValue(const ValuePath& path);
void checkGameStateValue(const ValuePath& path, const Json& value);
void writeGameStateValue(const ValuePath& path, const Json& value, bool creating);

}  // namespace runner::values
