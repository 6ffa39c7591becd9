// Value names dispatched to the file that resolves them: record fields
// (RecordValues.cpp), module and configuration values (ModuleValues.cpp) and
// the game's state beside the records (GameValues.cpp).
#include "runner/Values.h"

#include <cctype>
#include <cstring>
#include <filesystem>

#include "runner/ValueParts.h"

namespace runner {

using namespace values;

// Resolution order matters: the "module." and "config." prefixes go first, then the game-state
// prefixes, and only then is the text cut into a name, an optional number and field segments.
// "monster 0.conditions.5" gives name "monster", id 0 and the rest ".conditions.5".
ValuePath compileValuePath(const std::string& text) {
    if (text.rfind("module.", 0) == 0) return compileModulePath(text);
    if (text.rfind("config.", 0) == 0) return compileConfigPath(text);
    ValuePath path;
    if (compileGameStatePrefix(text, path)) return path;
    path.text = text;
    size_t at = 0;
    while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at]))) ++at;
    const std::string name = text.substr(0, at);
    if (at < text.size() && text[at] == ' ') {
        const size_t start = ++at;
        // A leading minus is kept with the digits. With no digit after the space the number text
        // is empty or a lone "-", which isNumber has to judge.
        if (at < text.size() && text[at] == '-') ++at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
        const std::string number = text.substr(start, at - start);
        if (!isNumber(number)) fail("\"" + text + "\": \"" + name + "\" needs a whole number after the space");
        path.hasId = true;
        path.id = toNumber(number);
    }
    const std::string rest = text.substr(at);
    if (!rest.empty() && rest[0] != '.' && rest[0] != '+')
        fail("\"" + text + "\": expected \".field\" after \"" + text.substr(0, at) + "\"");
    // Only a leading dot is dropped. A plus sign stays because it belongs to an offset segment, so
    // "item 7+0x1c" and "item 7.+0x1c" both hand over "+0x1c".
    std::vector<std::string> segments = splitSegments(rest.empty() || rest[0] == '+' ? rest : rest.substr(1), text);

    // Tried before the record kinds, and after the number is parsed so that the id is already in
    // path.
    if (compileGameStateRoot(name, segments, path)) return path;
    const RecordKind* kind = recordKind(name);
    if (kind == nullptr) {
        std::string names = "variable N, switch N, image N, module.NAME";
        for (const RecordKind& k : recordKinds()) names += std::string(", ") + k.name + (k.byId ? " N" : "");
        fail("\"" + text + "\": unknown value \"" + name + "\" (known: " + names + ")");
    }
    if (kind->byId && !path.hasId)
        fail("\"" + text + "\": \"" + name + "\" needs " + (kind->lowestId == 0 ? "a slot" : "an id") + ", as in \"" +
             name + " 1.field\"");
    if (!kind->byId && path.hasId) fail("\"" + text + "\": \"" + name + "\" takes no id");
    // The lower bound depends on the kind: with a lowestId of 1 an id of 0 is refused, while slot
    // 0 is accepted where lowestId is 0.
    if (kind->byId && path.id < kind->lowestId)
        fail("\"" + text + "\": " + name + (kind->lowestId == 0 ? " slots start at 0" : " ids start at 1"));
    if (name == "monster" && path.id > 7) fail("\"" + text + "\": monster slots are 0..7");
    path.recordKind = name;
    path.type = kind->type;
    // A kind with ids may stand alone, since readValue can answer with the id; a single engine
    // object has no id to give.
    if (segments.empty() && !kind->byId) fail("\"" + text + "\": name a field of " + kind->type->name);
    // Values of the stand-in that are not record fields.
    if (compileGameStateField(name, segments, path)) return path;
    path.root = Root::Record;
    path.fields = compileSegments(*kind->type, segments, text);
    return path;
}

Json readValue(const ValuePath& path) {
    switch (path.root) {
        case Root::Module: return readModuleValue(path);
        case Root::Config: return readConfig(path);
        case Root::Record: break;
        default: return readGameStateValue(path);
    }
    // Passing false asks for the record without creating it, and a missing one reads as JSON null
    // instead of an error.
    void* record = rootRecord(path, false);
    if (record == nullptr) return nullptr;
    // A record alone ("monster 2") reads as its id (or slot) while it exists.
    if (path.fields.steps.empty() && path.fields.pixels.kind == PixelQuery::Kind::None) return path.id;
    return readIn(record, path.fields, path.text);
}

void checkReadable(const ValuePath& path) {
    // Without steps there is no field to judge, as for "monster 2", which reads as its slot.
    if (path.fields.steps.empty()) return;
    const FieldStep& last = path.fields.steps.back();
    const FieldDef& f = *last.field;
    // Only the last step counts. An image is let through although it is a record.
    if ((f.kind == Kind::Record && f.nested != &types().image) || f.kind == Kind::List)
        fail(path.text + ": " + f.name + " is a " + (f.kind == Kind::List ? "list" : "record") +
             ": name one of its fields");
}

void checkValue(const ValuePath& path, const Json& value, bool creating) {
    if (path.root != Root::Record) {
        checkGameStateValue(path, value);
        return;
    }
    // This also guards the back() call below, which needs at least one step.
    if (path.fields.steps.empty()) fail(path.text + ": name a field");
    if (path.fields.pixels.kind != PixelQuery::Kind::None) fail(path.text + ": pixels are only read");
    writeCell(nullptr, path.fields.steps.back(), value, creating, path.text);
}

void writeValue(const ValuePath& path, const Json& value, bool creating) {
    // Checking first means a value of the wrong shape fails before a missing record could be made,
    // and that the record branch below has a last step.
    checkValue(path, value, creating);
    if (path.root != Root::Record) {
        writeGameStateValue(path, value, creating);
        return;
    }
    void* record = rootRecord(path, creating);
    if (record == nullptr) fail(path.text + ": there is no " + rootName(path));
    uint8_t* at = walk(record, path.fields, creating);
    if (at == nullptr) fail(path.text + ": a record on the way does not exist");
    writeCell(at, path.fields.steps.back(), value, creating, path.text);
}

void checkGamePath(const std::string& name, const std::string& what) {
    const std::filesystem::path p(name);
    if (name.empty() || p.is_absolute()) fail(what + ": give a path inside the game folder, as \"Picture/Black.png\"");
    // Compares whole path components without touching the disk, so "Picture/../a.png" fails but
    // "Picture/a..b.png" passes.
    for (const auto& part : p)
        if (part == "..") fail(what + ": \"..\" leaves the game folder");
}

bool sameValue(const Json& expected, const Json& seen) {
    // An expected true matches only the integer 1; a seen 2 or 1.0 does not count as true.
    if (expected.is_boolean()) return seen.is_number_integer() && seen.get<int64_t>() == (expected.get<bool>() ? 1 : 0);
    if (expected.is_number() && seen.is_number()) {
        // One float on either side makes both doubles, so 2 equals 2.0; the comparison is exact,
        // with no tolerance.
        if (expected.is_number_float() || seen.is_number_float()) return expected.get<double>() == seen.get<double>();
        return expected.get<int64_t>() == seen.get<int64_t>();
    }
    if (expected.is_array() && seen.is_array()) {
        if (expected.size() != seen.size()) return false;
        // Recursion carries the boolean rule into arrays: [true, 2] matches a seen [1, 2].
        for (size_t i = 0; i < expected.size(); ++i)
            if (!sameValue(expected[i], seen[i])) return false;
        return true;
    }
    // Texts and null end here, so an expected null matches a record that does not exist; mixed
    // types are unequal.
    return expected == seen;
}

std::string showValue(const Json& value) {
    if (value.is_null()) return "none";
    // Prints on one line. Invalid UTF-8 is replaced, since dump would otherwise throw on it, and a
    // text keeps its quotes, which sets "none" apart from a null.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace runner

