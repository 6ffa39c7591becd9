// The field tables of the engine records as scenarios name them: one table
// per record type, each row a field of engine/Records.h with its offset,
// width and signedness. Scenarios name a field by its name or by its offset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace runner {

enum class Kind {
    U8,      // unsigned byte
    I16,     // signed 16-bit
    I32,     // signed 32-bit
    U32,     // unsigned 32-bit (palette colours)
    Text,    // engine text reference
    Array,   // engine DArray of U8, I16 or I32 entries
    Record,  // pointer to a record of the nested type
    List,    // holder of records of the nested type by 1-based id
};

struct RecordType;

// The names a scenario may write for an engine code ("skill" for the action
// kind 1), in the order a message lists them.
struct CodeName {
    const char* name;
    int32_t code;
};
using CodeNames = std::vector<CodeName>;

struct FieldDef {
    std::string name;
    uint32_t offset = 0;
    Kind kind = Kind::I32;
    uint32_t count = 1;          // fixed arrays: number of elements
    Kind element = Kind::U8;     // Array: the kind of its entries
    int32_t base = 1;            // Array: 1 (by id) or 0 (by index)
    int32_t fill = 0;            // Array: the value of new entries
    const RecordType* nested = nullptr;  // Record, List
    bool readOnly = false;
    const CodeNames* names = nullptr;  // scalar codes that also take a name
};

struct RecordType {
    std::string name;
    const RecordType* base = nullptr;  // fields of a record the type begins with (Hero and Monster: Battler)
    std::vector<FieldDef> fields;
    uint32_t size = 0;  // records that the runner makes (list entries)
};

uint32_t kindSize(Kind kind);
bool isScalar(Kind kind);
const char* kindName(Kind kind);
// The range a scalar kind holds.
int64_t kindMin(Kind kind);
int64_t kindMax(Kind kind);

// A field by name, or by offset ("+0x1c", which may fall on an element of a
// fixed array: *element is then set). Null when the type has no such field.
const FieldDef* findField(const RecordType& type, const std::string& name, int64_t* element);

// The code of a name of the field's table; false when the field has no
// names or the name is not one of them.
bool codeOfName(const FieldDef& field, const std::string& name, int32_t* code);
// "basic (0), skill (1), ...": the names of a field's table for a message.
std::string codeNameList(const CodeNames& names);

// The record types.
struct RecordTypes {
    RecordType colorRecord, image, systemGraphic, gameSystem, party, battleAction, battler, hero, monster,
        itemRecord, weaponHeroEntry, skillRecord, conditionRecord, attributeRecord, monsterTemplate, monsterAction, heroTemplate,
        classRecord, terrainRecord, battleAnimationSet, battlePose, switchNameRecord, mapInfo, currentMapInfo,
        mapPlayer, mapEvent, input, battleScene, menuWindow, menuScene, shopScene, statusWindowState;
};
const RecordTypes& types();
// Every record type, for the field listing.
std::vector<const RecordType*> allTypes();
// The table of a type as text: one line per field with its offset and width.
std::string describeType(const RecordType& type);

}  // namespace runner
