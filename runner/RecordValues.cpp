// Record fields: field paths inside the engine's records ("conditions.5",
// "action.kind", "+0x1c"), how a field is read and written in memory, and
// the records a value name starts at ("hero 1", "item 7", "battleScene").
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/Drawing.h"
#include "engine/Host.h"
#include "runner/ValueParts.h"
#include "standin/StandIn.h"

namespace runner::values {

using standin::world;

// Accepts an optional minus sign and digits, at most 11 characters in all. The length limit keeps
// the text well inside int64_t, so toNumber cannot overflow on it, but the result may still exceed
// int32_t: "99999999999" passes. "", "-" and "+5" are refused.
bool isNumber(const std::string& s) {
    if (s.empty()) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return s.size() < 12;
}

// Expects text that isNumber has accepted, since std::stoll throws its own exception on other text
// and would skip the messages that fail builds. The callers in this file test with isNumber first.
int64_t toNumber(const std::string& s) { return std::stoll(s); }

// "conditions.5" -> conditions, 5; "action+0x04" -> action, +0x04.
std::vector<std::string> splitSegments(const std::string& text, const std::string& whole) {
    std::vector<std::string> segments;
    std::string current;
    for (char c : text) {
        // A plus sign closes the current segment but also stays as the first character of the next
        // one, because it marks a raw offset. A plus at the start of a segment closes nothing, so
        // both "+0x1c" and "action.+0x04" split cleanly.
        if (c == '.' || (c == '+' && !current.empty())) {
            if (current.empty()) fail("\"" + whole + "\": an empty part between dots");
            segments.push_back(current);
            current.clear();
            if (c == '.') continue;
        }
        current += c;
    }
    // A dot at the end leaves current empty after at least one stored segment. Wholly empty text
    // passes here and gives an empty vector, which compileFieldPath refuses.
    if (current.empty() && !segments.empty()) fail("\"" + whole + "\": ends with a dot");
    if (!current.empty()) segments.push_back(current);
    return segments;
}

// Used for the unknown-field message. The walk goes from the type up its base chain, so a type's
// own fields come before the inherited ones.
std::string fieldNames(const RecordType& type) {
    std::string names;
    for (const RecordType* t = &type; t != nullptr; t = t->base)
        for (const FieldDef& f : t->fields) names += (names.empty() ? "" : ", ") + f.name;
    return names;
}

// "pixel.X.Y" or "pixels.X.Y.W.H" from segments[i] on, to the end.
PixelQuery compilePixels(const std::vector<std::string>& segments, size_t i, const std::string& whole) {
    PixelQuery query;
    const bool point = segments[i] == "pixel";
    const size_t numbers = point ? 2 : 4;
    // The count has to match exactly, so a pixel query is the end of a path and nothing can follow
    // its numbers.
    if (segments.size() - i - 1 != numbers)
        fail("\"" + whole + "\": " + (point ? "pixel.X.Y names one point" : "pixels.X.Y.W.H names a rectangle"));
    // The defaults make a single point a 1x1 rectangle: "pixel.3.4" becomes x 3, y 4, width 1,
    // height 1, and readPixels needs no separate case for it. Negative x or y passes here and
    // reads as null later.
    int64_t n[4] = {0, 0, 1, 1};
    for (size_t k = 0; k < numbers; ++k) {
        const std::string& text = segments[i + 1 + k];
        if (!isNumber(text)) fail("\"" + whole + "\": \"" + text + "\" is not a whole number");
        n[k] = toNumber(text);
    }
    if (n[2] < 1 || n[3] < 1) fail("\"" + whole + "\": a rectangle is at least 1x1");
    query.kind = point ? PixelQuery::Kind::Point : PixelQuery::Kind::Rectangle;
    query.x = n[0];
    query.y = n[1];
    query.width = n[2];
    query.height = n[3];
    return query;
}

bool isPixelSegment(const std::string& segment) { return segment == "pixel" || segment == "pixels"; }

// Resolves the segments from left to right. current is the record type in which the next segment
// is looked up, and it turns null once a step ends in a plain value. For an array field,
// "conditions.5" takes two segments but gives one step with index 5.
FieldPath compileSegments(const RecordType& type, const std::vector<std::string>& segments, const std::string& whole) {
    FieldPath path;
    const RecordType* current = &type;
    for (size_t i = 0; i < segments.size(); ++i) {
        const std::string& segment = segments[i];
        // Tested before the field lookup, so "pixel" and "pixels" take precedence over fields of
        // an image with those names. If the root itself is an image, the path comes back with no
        // steps at all, a case readIn handles.
        if (current == &types().image && isPixelSegment(segment)) {
            path.pixels = compilePixels(segments, i, whole);
            return path;
        }
        // current starts out non-null and is cleared just after a step is stored, so steps.back()
        // exists whenever this test succeeds.
        if (current == nullptr)
            fail("\"" + whole + "\": " + path.steps.back().field->name + " is a value, it has no part \"" + segment +
                 "\"");
        int64_t element = -1;
        const FieldDef* field = findField(*current, segment, &element);
        if (field == nullptr)
            fail("\"" + whole + "\": unknown field \"" + segment + "\" of " + current->name + " (fields: " +
                 fieldNames(*current) + ")");
        FieldStep step{field};
        // These are the kinds that take a number as the following segment. For other fields the
        // number is left in place and fails on the next round as a part of a plain value or as an
        // unknown field.
        const bool indexable = field->count > 1 || field->kind == Kind::Array || field->kind == Kind::List;
        // An element reported by findField is already the index, so the next segment is not
        // consumed as one as well.
        if (element >= 0) {
            step.hasIndex = true;
            step.index = element;
        } else if (indexable && i + 1 < segments.size() && isNumber(segments[i + 1])) {
            step.hasIndex = true;
            step.index = toNumber(segments[++i]);
        }
        // "size" is special only directly after an array without an index. With an index the step
        // names one entry, which has no parts.
        if (field->kind == Kind::Array && !step.hasIndex && i + 1 < segments.size() && segments[i + 1] == "size") {
            step.size = true;
            ++i;
        }
        // Fixed elements have both bounds checked here. Engine arrays and lists have only a lower
        // bound, because their length is known at run time: an entry past the end of an array
        // reads as its fill value and grows the array when written.
        if (step.hasIndex) {
            const std::string at = "\"" + whole + "\": " + field->name + " " + std::to_string(step.index);
            if (field->count > 1 && (step.index < 0 || step.index >= field->count))
                fail(at + ": index outside 0.." + std::to_string(field->count - 1));
            if (field->kind == Kind::Array && step.index < field->base)
                fail(at + ": below the array's base " + std::to_string(field->base));
            if (field->kind == Kind::List && step.index < 1) fail(at + ": list ids start at 1");
        }
        path.steps.push_back(step);
        // The path may go on only into one definite record: a single or indexed record field, or
        // an indexed list entry. walk relies on this, as it takes each step before the last for a
        // record or a list with an id.
        current = nullptr;
        if (field->kind == Kind::Record && (field->count == 1 || step.hasIndex)) current = field->nested;
        if (field->kind == Kind::List && step.hasIndex) current = field->nested;
        if (field->kind == Kind::Record && field->count > 1 && !step.hasIndex)
            fail("\"" + whole + "\": " + field->name + " needs an index 0.." + std::to_string(field->count - 1));
    }
    return path;
}

// ---- raw memory ---------------------------------------------------------------

int64_t loadScalar(const uint8_t* p, Kind kind) {
    switch (kind) {
        case Kind::U8: return *p;
        case Kind::I16: { int16_t v; std::memcpy(&v, p, 2); return v; }
        case Kind::I32: { int32_t v; std::memcpy(&v, p, 4); return v; }
        case Kind::U32: { uint32_t v; std::memcpy(&v, p, 4); return v; }
        default: return 0;
    }
}

// Narrows the value without any check, so callers first pass it through integerOf, which refuses
// what the kind cannot hold. As in loadScalar, memcpy lets p be unaligned.
void storeScalar(uint8_t* p, Kind kind, int64_t value) {
    switch (kind) {
        case Kind::U8: *p = static_cast<uint8_t>(value); break;
        case Kind::I16: { const auto v = static_cast<int16_t>(value); std::memcpy(p, &v, 2); break; }
        case Kind::I32: { const auto v = static_cast<int32_t>(value); std::memcpy(p, &v, 4); break; }
        case Kind::U32: { const auto v = static_cast<uint32_t>(value); std::memcpy(p, &v, 4); break; }
        default: break;
    }
}

// A copy of an engine array's header: the size at offset 0 and the entries pointer at offset 4. It
// does not follow later changes, so it has to be read again after resizeArray.
struct RawArray {
    int32_t size;
    uint8_t* entries;
};
RawArray rawArray(const uint8_t* p) { return {loadPointer<int32_t>(p), loadPointer<uint8_t*>(p + 4)}; }

// Resizes an engine array to newSize entries through the stand-in's heap.
void resizeArray(uint8_t* p, Kind element, int64_t newSize, int32_t fill, const std::string& what) {
    bool done = false;
    // A size beyond int32_t skips the casts and leaves done false, so it ends in the same failure
    // as a refused allocation.
    if (newSize <= std::numeric_limits<int32_t>::max()) {
        const auto size = static_cast<int32_t>(newSize);
        switch (element) {
            case Kind::U8:
                done = standin::setArraySize<uint8_t>(*reinterpret_cast<DArray<uint8_t>*>(p), size,
                                                      static_cast<uint8_t>(fill));
                break;
            case Kind::I16:
                done = standin::setArraySize<int16_t>(*reinterpret_cast<DArray<int16_t>*>(p), size,
                                                      static_cast<int16_t>(fill));
                break;
            // Elements other than U8 and I16 are resized as 4-byte entries.
            default:
                done = standin::setArraySize<int32_t>(*reinterpret_cast<DArray<int32_t>*>(p), size, fill);
                break;
        }
    }
    if (!done) fail(what + ": the stand-in has no memory for " + std::to_string(newSize) + " entries");
}

// ---- values -------------------------------------------------------------------

int64_t integerOf(const Json& value, Kind kind, const std::string& what) {
    int64_t number = 0;
    if (value.is_boolean()) {
        number = value.get<bool>() ? 1 : 0;
    } else if (value.is_number_integer()) {
        // An unsigned value above the int64_t maximum is clamped to that maximum. Converted
        // directly it would turn negative and the range check below would judge the wrong number.
        number = value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())
                     ? std::numeric_limits<int64_t>::max()
                     : value.get<int64_t>();
    } else if (value.is_number_float() && std::fabs(value.get<double>()) < 9.0e18 &&
               std::trunc(value.get<double>()) == value.get<double>()) {
        number = static_cast<int64_t>(value.get<double>());
    } else {
        fail(what + ": expected an integer (" + kindName(kind) + "), got " + showValue(value));
    }
    if (number < kindMin(kind) || number > kindMax(kind))
        fail(what + ": " + showValue(value) + " does not fit " + kindName(kind) + " (" +
             std::to_string(kindMin(kind)) + ".." + std::to_string(kindMax(kind)) + ")");
    return number;
}

std::string textOfJson(const Json& value, const std::string& what) {
    if (!value.is_string()) fail(what + ": expected a text, got " + showValue(value));
    return value.get<std::string>();
}

// Lets a field with named codes be written by name. Numbers pass through unchanged, and so does a
// string for a field without names, which integerOf then refuses with its own message.
Json codeValue(const FieldDef& field, const Json& value, const std::string& what) {
    if (field.names == nullptr || !value.is_string()) return value;
    int32_t code = 0;
    if (!codeOfName(field, value.get<std::string>(), &code))
        fail(what + ": " + showValue(value) + " is no name of " + field.name + " (names: " +
             codeNameList(*field.names) + "; or the number)");
    return code;
}

// The result may be negative, since isNumber allows a minus sign. Each caller checks the range
// that suits its field.
int64_t keyIndex(const std::string& key, const std::string& what) {
    if (!isNumber(key)) fail(what + ": \"" + key + "\" is not an index");
    return toNumber(key);
}

// Declared ahead because writeCell uses both, and writeList comes back to writeCell through
// writeFields for the fields of each record.
void writeList(uint8_t* address, const FieldDef& field, const Json& value, bool creating, const std::string& what);
HostList* listHolder(uint8_t* address, bool creating);

// Writes one element (or all, index -1 with a fixed array) of a field at
// address; address null only checks the value.
void writeCell(uint8_t* address, const FieldStep& step, const Json& value, bool creating, const std::string& what) {
    const FieldDef& f = *step.field;
    // This covers the field being written itself. Fields inside a nested record or list entry get
    // the same check when writeFields brings them back here, and record fields that a path merely
    // passes through are not tested.
    if (f.readOnly) fail(what + ": " + f.name + " is read-only");
    const uint32_t size = kindSize(f.kind);
    if (isScalar(f.kind) || f.kind == Kind::Text) {
        // Checks the value before looking at the address, so a pass with a null address reports
        // the same type, name and range errors as a real write.
        auto one = [&](uint8_t* at, const Json& v, const std::string& label) {
            if (f.kind == Kind::Text) {
                const std::string text = textOfJson(v, label);
                if (at != nullptr) standin::setText(*reinterpret_cast<HostText**>(at), text);
                return;
            }
            const int64_t number = integerOf(codeValue(f, v, label), f.kind, label);
            if (at == nullptr) return;
            storeScalar(at, f.kind, number);
            // A record's id written in place: the lists find their records anew.
            if (f.name == "id") standin::forgetRecordIndexes();
        };
        // The step's address is that of the field's first element, so the index is applied here:
        // index 3 of a 2-byte kind is written at address + 6.
        if (f.count == 1 || step.hasIndex) {
            one(address != nullptr ? address + (step.hasIndex ? step.index * size : 0) : nullptr, value, what);
            return;
        }
        // A whole fixed array: a list of values from element 0, or {"index": value}.
        if (value.is_array()) {
            // A list shorter than the field is allowed and leaves the remaining elements as they
            // are. Values are checked and stored one by one, so an error further on leaves the
            // earlier elements already written.
            if (value.size() > f.count)
                fail(what + ": " + std::to_string(value.size()) + " values for " + std::to_string(f.count) +
                     " elements");
            for (size_t i = 0; i < value.size(); ++i)
                one(address != nullptr ? address + i * size : nullptr, value[i], what + "[" + std::to_string(i) + "]");
            return;
        }
        if (value.is_object()) {
            for (const auto& [key, v] : value.items()) {
                const int64_t index = keyIndex(key, what);
                if (index < 0 || index >= f.count)
                    fail(what + ": index " + key + " outside 0.." + std::to_string(f.count - 1));
                one(address != nullptr ? address + index * size : nullptr, v, what + "." + key);
            }
            return;
        }
        fail(what + ": " + f.name + " has " + std::to_string(f.count) +
             " elements: give a list of values or an object of index: value, got " + showValue(value));
    }
    // Comes before the general array branch, which would otherwise refuse a plain number. An array
    // that already has the requested size is left untouched.
    if (f.kind == Kind::Array && step.size) {
        const int64_t entries = integerOf(value, Kind::I32, what);
        if (entries < 0) fail(what + ": an array holds 0 or more entries");
        if (address != nullptr && entries != rawArray(address).size)
            resizeArray(address, f.element, entries, f.fill, what);
        return;
    }
    if (f.kind == Kind::Array) {
        // Ids count from the field's base, while entries count from 0. With base 1 and three
        // entries, writing id 5 gives position 4, grows the array to five entries and then stores
        // there; position 3 gets the fill value.
        auto setEntry = [&](int64_t id, const Json& v, const std::string& label) {
            if (id < f.base) fail(label + ": index " + std::to_string(id) + " below the array's base " +
                                  std::to_string(f.base));
            // Checked ahead of the cast and the resize, so a mistyped huge id ends in a message
            // instead of a huge allocation.
            if (id - f.base >= kMaxEntries) fail(label + ": index " + std::to_string(id) + " is past any engine array");
            const int64_t number = integerOf(v, f.element, label);
            if (address == nullptr) return;
            const int32_t at = static_cast<int32_t>(id - f.base);
            if (at >= rawArray(address).size) resizeArray(address, f.element, int64_t{at} + 1, f.fill, label);
            // The header is read afresh because the resize above may have replaced the entries
            // pointer.
            storeScalar(rawArray(address).entries + at * kindSize(f.element), f.element, number);
        };
        if (step.hasIndex) {
            setEntry(step.index, value, what);
            return;
        }
        if (value.is_array()) {
            // The list of held ids: those entries 1, every other 0.
            int64_t highest = f.base - 1;
            // The first pass checks each id and finds the highest before memory is touched, so a
            // bad id leaves the array unchanged.
            for (const Json& id : value) {
                const int64_t n = integerOf(id, Kind::I32, what + " (an id)");
                if (n < f.base) fail(what + ": id " + std::to_string(n) + " below the array's base " +
                                     std::to_string(f.base));
                if (n - f.base >= kMaxEntries) fail(what + ": id " + std::to_string(n) + " is past any engine array");
                highest = std::max(highest, n);
            }
            if (address == nullptr) return;
            // With base 1 and the ids [2, 5], highest is 5 and five entries are needed; after
            // clearing, positions 1 and 4 become 1. An empty list needs 0 entries, so it clears
            // the array without resizing it. The array is not shrunk, and repeated ids do no harm.
            const int64_t needed = highest - f.base + 1;
            if (needed > rawArray(address).size) resizeArray(address, f.element, needed, f.fill, what);
            // Has to follow the resize, or both the clearing and the loop below would use the old
            // size and entries.
            const RawArray raw = rawArray(address);
            // An array without entries and no ids to hold: nothing to write.
            if (raw.entries != nullptr && raw.size > 0)
                std::memset(raw.entries, 0, static_cast<size_t>(raw.size) * kindSize(f.element));
            for (const Json& id : value)
                storeScalar(raw.entries + (integerOf(id, Kind::I32, what) - f.base) * kindSize(f.element), f.element,
                            1);
            return;
        }
        if (value.is_object()) {
            for (const auto& [key, v] : value.items()) setEntry(keyIndex(key, what), v, what + "." + key);
            return;
        }
        fail(what + ": " + f.name + " is an engine array: give a list of held ids or an object of id: value, got " +
             showValue(value));
    }
    // An object value skips this branch and goes to the record branch below, which edits the
    // fields of the image already there instead of loading another.
    if (f.kind == Kind::Record && f.nested == &types().image && !value.is_object()) {
        // A picture of the game folder loaded into a new image, or 0 for none.
        const bool none = value.is_number_integer() && value.get<int64_t>() == 0;
        if (!value.is_string() && !none)
            fail(what + ": " + f.name + " is an image: give a picture file of the game folder, 0 for none, or an "
                                        "object of Image fields, got " + showValue(value));
        // The path is checked even without an address, but the picture is loaded only in a real
        // write, so a missing or unsuitable file shows up then.
        if (value.is_string()) checkGamePath(value.get<std::string>(), what);
        if (address == nullptr) return;
        Image* image = nullptr;
        if (value.is_string()) {
            image = createImage();
            image->useMask = 1;
            loadImage(image, value.get<std::string>(), false, true);
            // The new image belongs to this code until its pointer is stored below, so it is
            // destroyed before fail leaves the function.
            if (!imageUsable(image)) {
                destroyImage(image);
                fail(what + ": no 8-bit picture \"" + value.get<std::string>() + "\" in the game folder");
            }
        }
        // Stores the pointer itself, null for 0. Record fields hold 4-byte pointers, hence the
        // step of 4 per index.
        std::memcpy(address + (step.hasIndex ? step.index * 4 : 0), &image, sizeof image);
        return;
    }
    if (f.kind == Kind::Record) {
        if (!value.is_object())
            fail(what + ": " + f.name + " is a " + f.nested->name + " record: give an object of its fields, got " +
                 showValue(value));
        // Stays null in a checking pass, and writeFields then checks the fields without writing.
        // In a real write the record has to exist already, even while creating: of the nested
        // records, just list entries are made on demand.
        void* record = nullptr;
        if (address != nullptr) {
            record = loadPointer<void*>(address + (step.hasIndex ? step.index * 4 : 0));
            if (record == nullptr) fail(what + ": there is no " + f.nested->name + " record there");
        }
        // Inner errors know only their own key. Catching and failing again puts this level's name
        // in front, so the message gives the full way down to the bad field.
        try {
            writeFields(record, *f.nested, value, creating);
        } catch (const ScenarioError& e) {
            fail(what + ": " + e.what());
        }
        return;
    }
    // A list: a record of it by id, or the whole list.
    if (step.hasIndex) {
        if (!value.is_object())
            fail(what + ": a " + f.nested->name + " record: give an object of its fields, got " + showValue(value));
        void* record = nullptr;
        if (address != nullptr) {
            auto* holder = listHolder(address, creating);
            record = holder != nullptr ? recordById(holder, static_cast<int32_t>(step.index)) : nullptr;
            // The id is looked up first, so naming an existing record edits it, and a new one is
            // added only when the id is free and creating is set.
            if (record == nullptr && creating && holder != nullptr)
                record = standin::addRecord(holder, static_cast<int32_t>(step.index), f.nested->size);
            if (record == nullptr) fail(what + ": no " + f.nested->name + " " + std::to_string(step.index));
        }
        try {
            writeFields(record, *f.nested, value, creating);
        } catch (const ScenarioError& e) {
            fail(what + ": " + e.what());
        }
        return;
    }
    writeList(address, f, value, creating, what);
}

// The list a list field holds; the game section makes one where there is none.
HostList* listHolder(uint8_t* address, bool creating) {
    // A new list is stored in the record at once, so later calls for the same field find it
    // instead of making another. Without creating, a missing list comes back as null and the
    // caller decides what that means.
    auto* holder = loadPointer<HostList*>(address);
    if (holder == nullptr && creating) {
        holder = standin::makeList();
        std::memcpy(address, &holder, sizeof holder);
    }
    return holder;
}

void writeList(uint8_t* address, const FieldDef& f, const Json& value, bool creating, const std::string& what) {
    // A null holder has two meanings: with a null address this is a checking pass, and with a real
    // address the list is missing, which fails on the next line.
    auto* holder = address != nullptr ? listHolder(address, creating) : nullptr;
    if (address != nullptr && holder == nullptr) fail(what + ": the record has no " + f.name + " list");
    auto entry = [&](int32_t id, const Json& fields, const std::string& label, bool make) {
        if (!fields.is_object())
            fail(label + ": a " + f.nested->name + " record: give an object of its fields, got " + showValue(fields));
        void* record = nullptr;
        if (holder != nullptr) {
            record = recordById(holder, id);
            if (record == nullptr && make) record = standin::addRecord(holder, id, f.nested->size);
            if (record == nullptr) fail(label + ": no " + f.nested->name + " " + std::to_string(id));
        }
        try {
            writeFields(record, *f.nested, fields, creating);
        } catch (const ScenarioError& e) {
            fail(label + ": " + e.what());
        }
    };
    if (value.is_array()) {
        // The whole list anew: records 1.. in order.
        if (!creating) fail(what + ": a list is made anew only in the game section");
        // The shape of each element is checked before the list is emptied, so a list with a wrong
        // element leaves the old records in place. Errors inside the objects come up later, while
        // the new records are being filled.
        for (size_t i = 0; i < value.size(); ++i)
            if (!value[i].is_object())
                fail(what + "[" + std::to_string(i) + "]: give an object of " + f.nested->name + " fields");
        // Emptying through the count keeps the holder that the record points to. Element i then
        // becomes record i + 1, so the first object gets id 1.
        if (holder != nullptr) holder->list->count = 0;
        for (size_t i = 0; i < value.size(); ++i)
            entry(static_cast<int32_t>(i + 1), value[i], what + "[" + std::to_string(i) + "]", true);
        return;
    }
    if (value.is_object()) {
        for (const auto& [key, v] : value.items()) {
            const int64_t id = keyIndex(key, what);
            // Ids above 100000 are refused too, which keeps the cast to int32_t exact.
            if (id < 1 || id > 100000) fail(what + ": list ids start at 1, got " + key);
            entry(static_cast<int32_t>(id), v, what + "." + key, creating);
        }
        return;
    }
    fail(what + ": " + f.name + " is a list of " + f.nested->name +
         " records: give a list of objects or an object of id: fields, got " + showValue(value));
}

// The reading side of writeCell. The address must not be null, since there is no checking pass
// here; readIn tests it before the call.
Json readCell(const uint8_t* address, const FieldStep& step, const std::string& what) {
    const FieldDef& f = *step.field;
    const uint32_t size = kindSize(f.kind);
    if (isScalar(f.kind)) {
        if (f.count == 1 || step.hasIndex) return loadScalar(address + (step.hasIndex ? step.index * size : 0), f.kind);
        Json all = Json::array();
        for (uint32_t i = 0; i < f.count; ++i) all.push_back(loadScalar(address + i * size, f.kind));
        return all;
    }
    if (f.kind == Kind::Text) {
        if (f.count == 1 || step.hasIndex)
            return hostStringToStd(loadPointer<HostText*>(address + (step.hasIndex ? step.index * size : 0)));
        fail(what + ": " + f.name + " needs an index");
    }
    if (f.kind == Kind::Array) {
        const RawArray raw = rawArray(address);
        const uint32_t entrySize = kindSize(f.element);
        if (step.size) return raw.size;
        if (step.hasIndex) {
            // compileSegments has refused indexes below the base, so at is not negative. An entry
            // past the end reads as the fill value, the same one resizeArray passes on when a
            // write grows the array, so reading does not depend on how far the array has grown.
            const int64_t at = step.index - f.base;
            if (at >= raw.size || raw.entries == nullptr) return f.fill;
            return loadScalar(raw.entries + at * entrySize, f.element);
        }
        // The ids (or indices) whose entries are not 0.
        Json held = Json::array();
        // The reverse of writing a list of held ids: with base 1, the entries 0, 1, 0, 0, 1 read
        // as [2, 5]. Any value other than 0 counts as held, not just 1.
        for (int32_t i = 0; i < raw.size && raw.entries != nullptr; ++i)
            if (loadScalar(raw.entries + i * entrySize, f.element) != 0) held.push_back(i + f.base);
        return held;
    }
    if (f.kind == Kind::Record && f.nested == &types().image) {
        const auto* image = loadPointer<const Image*>(address + (step.hasIndex ? step.index * 4 : 0));
        return image != nullptr ? Json(standin::imageId(image)) : Json(0);
    }
    fail(what + ": " + f.name + " is a " + std::string(f.kind == Kind::List ? "list" : "record") +
         ": name one of its fields");
}

// Walks a field path from a record to the last step's address; null when a
// record on the way does not exist.
uint8_t* walk(void* record, const FieldPath& path, bool creating) {
    auto* at = static_cast<uint8_t*>(record);
    for (size_t k = 0; k + 1 < path.steps.size(); ++k) {
        const FieldStep& step = path.steps[k];
        uint8_t* address = at + step.field->offset;
        if (step.field->kind == Kind::Record) {
            at = loadPointer<uint8_t*>(address + (step.hasIndex ? step.index * 4 : 0));
        } else {
            // creating affects only the lists on the way: a missing list or entry is made, while
            // an empty record pointer still ends the walk with null.
            auto* holder = listHolder(address, creating);
            void* next = holder != nullptr ? recordById(holder, static_cast<int32_t>(step.index)) : nullptr;
            if (next == nullptr && creating && holder != nullptr)
                next = standin::addRecord(holder, static_cast<int32_t>(step.index), step.field->nested->size);
            at = static_cast<uint8_t*>(next);
        }
        if (at == nullptr) return nullptr;
    }
    return at + path.steps.back().field->offset;
}

// ---- pixels -------------------------------------------------------------------

// A colour index at a point, or the index every pixel of the rectangle holds
// (the sorted list of the indices found when they differ); null outside the
// image or for an image without pixels.
Json readPixels(const Image* image, const PixelQuery& q) {
    // The right and lower edges are exclusive: in an image 320 wide, x 319 with width 1 is still
    // inside and x 320 gives null.
    if (!imageUsable(image) || q.x < 0 || q.y < 0 || q.x + q.width > image->width || q.y + q.height > image->height)
        return nullptr;
    // Pixels are 8-bit indices, so 256 flags cover them all, and walking the flags upwards gives
    // the result sorted and without duplicates. The rows lie width bytes apart with no padding.
    std::array<bool, 256> seen{};
    for (int64_t y = q.y; y < q.y + q.height; ++y)
        for (int64_t x = q.x; x < q.x + q.width; ++x) seen[image->pixels[y * image->width + x]] = true;
    Json found = Json::array();
    for (int i = 0; i < 256; ++i)
        if (seen[i]) found.push_back(i);
    return found.size() == 1 ? found[0] : found;
}

// Reads the value a field path names in a record (or image).
Json readIn(void* record, const FieldPath& fields, const std::string& what) {
    if (fields.pixels.kind != PixelQuery::Kind::None) {
        const Image* image = static_cast<const Image*>(record);
        // With no steps the record is the image itself. Otherwise the last step names a field
        // holding an image pointer, which still has to be loaded, with its index applied.
        if (!fields.steps.empty()) {
            const uint8_t* at = walk(record, fields, false);
            if (at == nullptr) return nullptr;
            const FieldStep& last = fields.steps.back();
            image = loadPointer<const Image*>(at + (last.hasIndex ? last.index * 4 : 0));
        }
        return readPixels(image, fields.pixels);
    }
    // Reads pass creating as false, so asking for a value does not add records. A missing record
    // on the way gives a JSON null, not an error.
    uint8_t* at = walk(record, fields, false);
    return at != nullptr ? readCell(at, fields.steps.back(), what) : Json();
}

// ---- record roots -------------------------------------------------------------

void* inList(HostList* holder, int32_t id) { return holder != nullptr ? recordById(holder, id) : nullptr; }

// Builds the lookup for a database kind. The closure keeps the member pointer and not the list, so
// each call uses the list that world() holds at that moment. When a record is missing and creating
// is set, growDatabase runs before the record is added.
template <class R>
std::function<void*(int32_t, bool)> database(HostList* standin::World::*list) {
    return [list](int32_t id, bool creating) -> void* {
        HostList* holder = world().*list;
        void* record = inList(holder, id);
        if (record == nullptr && creating) {
            standin::growDatabase(holder, id);
            record = standin::add<R>(holder, id);
        }
        return record;
    };
}

// Ignores both the id and creating, so an object that is absent from the world comes back as null
// and is not made here.
template <class T>
std::function<void*(int32_t, bool)> singleton(T* standin::World::*object) {
    return [object](int32_t, bool) -> void* { return world().*object; };
}

// Built on the first call and constant afterwards, so the pointers that recordKind returns into it
// stay valid. Each row ties a name to its record type and to a function that finds the record, or
// makes it where the kind supports that.
const std::vector<RecordKind>& recordKinds() {
    static const std::vector<RecordKind> kinds = [] {
        const RecordTypes& t = types();
        using W = standin::World;
        std::vector<RecordKind> k;
        k.push_back({"hero", &t.hero, true, 1, [](int32_t id, bool creating) -> void* {
                         Hero* hero = standin::heroRecord(id);
                         return hero == nullptr && creating ? standin::addHero(id) : hero;
                     }});
        k.push_back({"heroTemplate", &t.heroTemplate, true, 1, [](int32_t id, bool creating) -> void* {
                         void* record = inList(world().actorDatabase, id);
                         if (record == nullptr && creating) {
                             // addHero returns the hero and not the template, so the template is
                             // looked up again in the actor database afterwards.
                             standin::addHero(id);
                             record = inList(world().actorDatabase, id);
                         }
                         return record;
                     }});
        // Monsters are found by their position in the party list, counted from 0, not by id: with
        // two monsters, slots 0 and 1 give records and slot 2 gives null. creating is ignored.
        k.push_back({"monster", &t.monster, true, 0, [](int32_t slot, bool) -> void* {
                         HostListData* list = world().monsterParty->list;
                         return slot < list->count ? list->records[slot] : nullptr;
                     }});
        k.push_back({"item", &t.itemRecord, true, 1, database<ItemRecord>(&W::itemDatabase)});
        k.push_back({"skill", &t.skillRecord, true, 1, database<SkillRecord>(&W::skillDatabase)});
        k.push_back({"condition", &t.conditionRecord, true, 1, database<ConditionRecord>(&W::conditionDatabase)});
        k.push_back({"attribute", &t.attributeRecord, true, 1, database<AttributeRecord>(&W::attributeDatabase)});
        k.push_back({"monsterTemplate", &t.monsterTemplate, true, 1, [](int32_t id, bool creating) -> void* {
                         void* record = inList(world().monsterDatabase, id);
                         if (record != nullptr || !creating) return record;
                         standin::growDatabase(world().monsterDatabase, id);
                         return standin::addMonsterTemplate(id);
                     }});
        k.push_back({"class", &t.classRecord, true, 1, database<ClassRecord>(&W::classDatabase)});
        k.push_back({"terrain", &t.terrainRecord, true, 1, database<TerrainRecord>(&W::terrainDatabase)});
        k.push_back({"switchName", &t.switchNameRecord, true, 1, database<SwitchNameRecord>(&W::switchNames)});
        k.push_back({"battleAnimation", &t.battleAnimationSet, true, 1, [](int32_t id, bool creating) -> void* {
                         void* record = inList(world().battleAnimationDatabase, id);
                         if (record == nullptr && creating) {
                             standin::growDatabase(world().battleAnimationDatabase, id);
                             auto* set = standin::add<BattleAnimationSet>(world().battleAnimationDatabase, id);
                             // A new set gets its poses list right away, so code that reaches the
                             // set finds a list even when no pose is written.
                             set->poses = standin::makeList();
                             record = set;
                         }
                         return record;
                     }});
        k.push_back({"event", &t.mapEvent, true, 1, [](int32_t id, bool creating) -> void* {
                         void* record = inList(world().currentMap->events, id);
                         return record == nullptr && creating ? standin::addMapEvent(id, 0, 0) : record;
                     }});
        // Searches by the mapId stored in the records, so an entry's position in the tree need not
        // match its map id.
        k.push_back({"mapInfo", &t.mapInfo, true, 1, [](int32_t id, bool creating) -> void* {
                         HostListData* list = world().mapTree->list;
                         for (int32_t i = 0; i < list->count; ++i)
                             if (static_cast<MapInfo*>(list->records[i])->mapId == id) return list->records[i];
                         return creating ? standin::addMapInfo(id) : nullptr;
                     }});
        k.push_back({"gameSystem", &t.gameSystem, false, 0, singleton(&W::gameSystem)});
        k.push_back({"party", &t.party, false, 0, singleton(&W::party)});
        k.push_back({"battleScene", &t.battleScene, false, 0, singleton(&W::battleScene)});
        k.push_back({"menuScene", &t.menuScene, false, 0, singleton(&W::menuScene)});
        k.push_back({"shopScene", &t.shopScene, false, 0, singleton(&W::shopScene)});
        k.push_back({"statusWindow", &t.statusWindowState, false, 0, singleton(&W::statusWindowState)});
        k.push_back({"input", &t.input, false, 0, singleton(&W::inputState)});
        k.push_back({"mapPlayer", &t.mapPlayer, false, 0, singleton(&W::mapPlayer)});
        k.push_back({"currentMapInfo", &t.currentMapInfo, false, 0, singleton(&W::currentMapInfo)});
        return k;
    }();
    return kinds;
}

const RecordKind* recordKind(const std::string& name) {
    for (const RecordKind& k : recordKinds())
        if (name == k.name) return &k;
    return nullptr;
}

// The kind has to be a name from recordKinds, because the lookup result is used without a test.
// The record itself may still be null when it does not exist and is not created.
void* rootRecord(const ValuePath& path, bool creating) {
    const RecordKind* kind = recordKind(path.recordKind);
    return kind->find(static_cast<int32_t>(path.id), creating);
}

std::string rootName(const ValuePath& path) {
    return path.hasId ? path.recordKind + " " + std::to_string(path.id) : path.recordKind;
}

}  // namespace runner::values

namespace runner {

using namespace values;

FieldPath compileFieldPath(const RecordType& type, const std::string& text) {
    const std::vector<std::string> segments = splitSegments(text, text);
    if (segments.empty()) fail("an empty field name");
    return compileSegments(type, segments, text);
}

// Each key is a full field path, so {"action.kind": 1} works as well as nested objects. With a
// null record the paths are still compiled and the values still checked, which allows an object to
// be tested before anything is written.
void writeFields(void* record, const RecordType& type, const Json& object, bool creating) {
    if (!object.is_object()) fail(type.name + ": give an object of fields, got " + showValue(object));
    for (const auto& [key, value] : object.items()) {
        const FieldPath path = compileFieldPath(type, key);
        uint8_t* at = nullptr;
        if (record != nullptr) {
            // While creating, this may already add lists and entries on the way to the field,
            // before writeCell has checked the value.
            at = walk(record, path, creating);
            if (at == nullptr) fail(key + ": a record on the way does not exist");
        }
        writeCell(at, path.steps.back(), value, creating, key);
    }
}

}  // namespace runner
