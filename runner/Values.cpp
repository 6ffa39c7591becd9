/*
 * Compiles value paths written as text, such as "hero 3.field" or "config.NAME.2", and reads or
 * writes as JSON what they name in engine memory, module state or on the screen. Compiling checks
 * names and indexes against the type tables and touches no game state; reading and writing look
 * the live record up anew on each call, so a compiled path holds no engine address. writeValue
 * first runs checkValue, which sends a record field through writeCell with a null address, so
 * shape errors surface before the store. Missing records and lists are made only where the
 * creating flag is set.
 */
#include "runner/Values.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <limits>
#include <type_traits>
#include <variant>

#include "core/Lifecycle.h"
#include "core/Module.h"
#include "engine/Drawing.h"
#include "engine/Host.h"
#include "standin/StandIn.h"

namespace runner {
namespace {

using standin::world;

// Being noreturn, this can end a function that returns a value without a return statement after
// it; many branches below rely on that.
[[noreturn]] void fail(const std::string& what) { throw ScenarioError(what); }

// Engine arrays hold at most this many entries (their size is a 32-bit count).
constexpr int64_t kMaxEntries = std::numeric_limits<int32_t>::max();

// Takes an optional minus and digits, at most 11 characters in all. The length limit keeps
// toNumber from overflowing: the largest text accepted, 99999999999, is far inside 64 bits but not
// inside 32, so ranges still have to be checked. An empty text, a lone "-" and "+5" are refused.
bool isNumber(const std::string& s) {
    if (s.empty()) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return s.size() < 12;
}

// Call only after isNumber has accepted the text: stoll alone would read "5x" as 5 and throw a
// standard exception, not a ScenarioError, for text without digits.
int64_t toNumber(const std::string& s) { return std::stoll(s); }

// "conditions.5" -> conditions, 5; "action+0x04" -> action, +0x04.
std::vector<std::string> splitSegments(const std::string& text, const std::string& whole) {
    std::vector<std::string> segments;
    std::string current;
    for (char c : text) {
        // A dot ends a part and is dropped; a plus ends a part and stays as the first character of
        // the next one. In "action+0x04" the plus pushes "action" and is then appended to the
        // emptied current, which grows to "+0x04". A plus that already starts a part, as in
        // "a.+0x04", is appended like any other character.
        if (c == '.' || (c == '+' && !current.empty())) {
            // Reached for dots only, since a plus needs a non-empty current to get here. Both
            // "a..b" and ".a" fail.
            if (current.empty()) fail("\"" + whole + "\": an empty part between dots");
            segments.push_back(current);
            current.clear();
            if (c == '.') continue;
        }
        current += c;
    }
    // An empty text passes and gives an empty list; the callers decide whether a path may be
    // without parts. Only a dot with nothing after it is refused here.
    if (current.empty() && !segments.empty()) fail("\"" + whole + "\": ends with a dot");
    if (!current.empty()) segments.push_back(current);
    return segments;
}

// Lists the fields for error messages: the type's own first, then those of each base type up the
// chain.
std::string fieldNames(const RecordType& type) {
    std::string names;
    for (const RecordType* t = &type; t != nullptr; t = t->base)
        for (const FieldDef& f : t->fields) names += (names.empty() ? "" : ", ") + f.name;
    return names;
}

// "pixel.X.Y" or "pixels.X.Y.W.H" from segments[i] on, to the end.
PixelQuery compilePixels(const std::vector<std::string>& segments, size_t i, const std::string& whole) {
    // The segments are taken as they stand after "pixel" or "pixels"; the coordinates may be
    // negative or far outside the image, because the image's size is known only when the value is
    // read. The readers answer null for such a place.
    PixelQuery query;
    const bool point = segments[i] == "pixel";
    const size_t numbers = point ? 2 : 4;
    // The count must match exactly, so a pixel query is the end of its path: "pixel.5.7.1" fails
    // here instead of having its last part ignored.
    if (segments.size() - i - 1 != numbers)
        fail("\"" + whole + "\": " + (point ? "pixel.X.Y names one point" : "pixels.X.Y.W.H names a rectangle"));
    // A point is kept as a rectangle with the default size 1x1, so the readers need one loop for
    // both forms: "pixel.5.7" gives 5, 7, 1, 1.
    int64_t n[4] = {0, 0, 1, 1};
    for (size_t k = 0; k < numbers; ++k) {
        const std::string& text = segments[i + 1 + k];
        if (!isNumber(text)) fail("\"" + whole + "\": \"" + text + "\" is not a whole number");
        n[k] = toNumber(text);
    }
    // The readers count on at least one pixel: an empty rectangle would give them an empty list of
    // colours. A point passes through its defaults.
    if (n[2] < 1 || n[3] < 1) fail("\"" + whole + "\": a rectangle is at least 1x1");
    query.kind = point ? PixelQuery::Kind::Point : PixelQuery::Kind::Rectangle;
    query.x = n[0];
    query.y = n[1];
    query.width = n[2];
    query.height = n[3];
    return query;
}

bool isPixelSegment(const std::string& segment) { return segment == "pixel" || segment == "pixels"; }

// Follows the segments through the record types. The variable current is the type in which the
// next segment is looked up, and is null once the path has reached a value. On success each step
// but the last is a single record or an indexed list entry, which walk depends on when it follows
// the pointers.
FieldPath compileSegments(const RecordType& type, const std::vector<std::string>& segments, const std::string& whole) {
    FieldPath path;
    const RecordType* current = &type;
    for (size_t i = 0; i < segments.size(); ++i) {
        const std::string& segment = segments[i];
        // The pixel words count only where the path stands on an image, so a field called "pixel"
        // in another record type would still be found as a field. compilePixels consumes the rest,
        // which is why the path returns at once.
        if (current == &types().image && isPixelSegment(segment)) {
            path.pixels = compilePixels(segments, i, whole);
            return path;
        }
        // There is a last step to name here: current starts out set and becomes null only after a
        // step was pushed.
        if (current == nullptr)
            fail("\"" + whole + "\": " + path.steps.back().field->name + " is a value, it has no part \"" + segment +
                 "\"");
        // findField may give an element index together with the field. Such an index takes
        // precedence over a number segment after it; -1 means that it gave none.
        int64_t element = -1;
        const FieldDef* field = findField(*current, segment, &element);
        if (field == nullptr)
            fail("\"" + whole + "\": unknown field \"" + segment + "\" of " + current->name + " (fields: " +
                 fieldNames(*current) + ")");
        FieldStep step{field};
        const bool indexable = field->count > 1 || field->kind == Kind::Array || field->kind == Kind::List;
        if (element >= 0) {
            step.hasIndex = true;
            step.index = element;
        } else if (indexable && i + 1 < segments.size() && isNumber(segments[i + 1])) {
            // The number is consumed together with its field, so "name.5" becomes one step with
            // index 5. After a field that cannot be indexed the number is left for the next round,
            // where it is treated as a field name.
            step.hasIndex = true;
            step.index = toNumber(segments[++i]);
        }
        // The word "size" is understood only straight after an array without an index, so a step
        // on an engine array is one of three things: an entry, the size, or the whole array.
        if (field->kind == Kind::Array && !step.hasIndex && i + 1 < segments.size() && segments[i + 1] == "size") {
            step.size = true;
            ++i;
        }
        if (step.hasIndex) {
            const std::string at = "\"" + whole + "\": " + field->name + " " + std::to_string(step.index);
            // Fixed arrays live inside the record, so an index past the count would reach into the
            // neighbouring fields; both ends are checked here, before any address is computed.
            if (field->count > 1 && (step.index < 0 || step.index >= field->count))
                fail(at + ": index outside 0.." + std::to_string(field->count - 1));
            // Only the lower end is checked for an engine array: its size changes while the game
            // runs. Reading past the end answers the field's fill value and writing there grows
            // the array.
            if (field->kind == Kind::Array && step.index < field->base)
                fail(at + ": below the array's base " + std::to_string(field->base));
            if (field->kind == Kind::List && step.index < 1) fail(at + ": list ids start at 1");
        }
        path.steps.push_back(step);
        // Assume the path ended at a value; the two lines below open the next type only when one
        // single record has been picked. A list without an index thus stays null and can only be
        // the last step.
        current = nullptr;
        if (field->kind == Kind::Record && (field->count == 1 || step.hasIndex)) current = field->nested;
        if (field->kind == Kind::List && step.hasIndex) current = field->nested;
        // Without this check a step could stand for several record pointers at once, and walk
        // would follow the first of them.
        if (field->kind == Kind::Record && field->count > 1 && !step.hasIndex)
            fail("\"" + whole + "\": " + field->name + " needs an index 0.." + std::to_string(field->count - 1));
    }
    return path;
}

// ---- raw memory ---------------------------------------------------------------

int64_t loadScalar(const uint8_t* p, Kind kind) {
    // Copies the bytes instead of casting the pointer, so neither the address's alignment nor the
    // type of the surrounding object matters. Unsigned values stay positive in the 64-bit result:
    // the bytes ff ff ff ff give -1 as I32 and 4294967295 as U32.
    switch (kind) {
        case Kind::U8: return *p;
        case Kind::I16: { int16_t v; std::memcpy(&v, p, 2); return v; }
        case Kind::I32: { int32_t v; std::memcpy(&v, p, 4); return v; }
        case Kind::U32: { uint32_t v; std::memcpy(&v, p, 4); return v; }
        // Kinds that are no plain number read as 0; the callers test the kind before they come
        // here.
        default: return 0;
    }
}

// Narrows without a check: the callers pass either the constant 1 or a number that integerOf has
// already held against the kind's range.
void storeScalar(uint8_t* p, Kind kind, int64_t value) {
    switch (kind) {
        case Kind::U8: *p = static_cast<uint8_t>(value); break;
        case Kind::I16: { const auto v = static_cast<int16_t>(value); std::memcpy(p, &v, 2); break; }
        case Kind::I32: { const auto v = static_cast<int32_t>(value); std::memcpy(p, &v, 4); break; }
        case Kind::U32: { const auto v = static_cast<uint32_t>(value); std::memcpy(p, &v, 4); break; }
        default: break;
    }
}

// Despite the name it copies any plain value out of a record; rawArray uses it for the 32-bit size
// as well.
template <class P>
P loadPointer(const uint8_t* p) {
    P value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// An engine array without its entry type: a 32-bit size, then the entries pointer four bytes
// later. This lets one code path serve arrays of different entry widths, with kindSize giving the
// stride.
struct RawArray {
    int32_t size;
    uint8_t* entries;
};
// The result is a copy of size and pointer. Take it again after resizeArray, since a resize may
// move the entries and leaves an older copy pointing at the former place.
RawArray rawArray(const uint8_t* p) { return {loadPointer<int32_t>(p), loadPointer<uint8_t*>(p + 4)}; }

// Resizes an engine array to newSize entries through the stand-in's heap.
void resizeArray(uint8_t* p, Kind element, int64_t newSize, int32_t fill, const std::string& what) {
    bool done = false;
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
            // Entry kinds other than the two above are handled as 32-bit entries; signed and
            // unsigned share that width.
            default:
                done = standin::setArraySize<int32_t>(*reinterpret_cast<DArray<int32_t>*>(p), size, fill);
                break;
        }
    }
    if (!done) fail(what + ": the stand-in has no memory for " + std::to_string(newSize) + " entries");
}

// ---- values -------------------------------------------------------------------

int64_t integerOf(const Json& value, Kind kind, const std::string& what) {
    // Accepts a boolean as 1 or 0, an integer, and a floating number without a fraction: 3.0
    // counts as 3, while 3.5 is an error. Whatever the form, the result is then checked against
    // the range of the kind.
    int64_t number = 0;
    if (value.is_boolean()) {
        number = value.get<bool>() ? 1 : 0;
    } else if (value.is_number_integer()) {
        // An unsigned number above the signed 64-bit maximum is held at that maximum. A plain
        // conversion would wrap it to a negative number, which the range check could then mistake
        // for a small value.
        number = value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())
                     ? std::numeric_limits<int64_t>::max()
                     : value.get<int64_t>();
    } else if (value.is_number_float() && std::fabs(value.get<double>()) < 9.0e18 &&
               std::trunc(value.get<double>()) == value.get<double>()) {
        // The limit of 9.0e18 in the condition keeps this cast inside the signed 64-bit range,
        // where it is well defined. Infinity and NaN fail that comparison and end in the error
        // below.
        number = static_cast<int64_t>(value.get<double>());
    } else {
        fail(what + ": expected an integer (" + kindName(kind) + "), got " + showValue(value));
    }
    // After this test the number fits the field, so the narrowing in storeScalar keeps its value.
    if (number < kindMin(kind) || number > kindMax(kind))
        fail(what + ": " + showValue(value) + " does not fit " + kindName(kind) + " (" +
             std::to_string(kindMin(kind)) + ".." + std::to_string(kindMax(kind)) + ")");
    return number;
}

std::string textOfJson(const Json& value, const std::string& what) {
    if (!value.is_string()) fail(what + ": expected a text, got " + showValue(value));
    return value.get<std::string>();
}

// JSON object keys are texts, so an index arrives as "5". A negative one passes here; each caller
// checks the lower end against its own base.
int64_t keyIndex(const std::string& key, const std::string& what) {
    if (!isNumber(key)) fail(what + ": \"" + key + "\" is not an index");
    return toNumber(key);
}

// Declared ahead because the writers call each other in a circle: writeCell goes to writeList or
// writeFields, and those come back to writeCell for each field. Nested JSON objects are followed
// that way to any depth.
void writeList(uint8_t* address, const FieldDef& field, const Json& value, bool creating, const std::string& what);
HostList* listHolder(uint8_t* address, bool creating);

// Writes one element (or all, index -1 with a fixed array) of a field at
// address; address null only checks the value.
void writeCell(uint8_t* address, const FieldStep& step, const Json& value, bool creating, const std::string& what) {
    // Each branch below handles one shape of field and either returns or fails. Checks stand
    // before the test for a null address, so that the checking pass meets the same errors about
    // shape and range as the writing pass.
    const FieldDef& f = *step.field;
    if (f.readOnly) fail(what + ": " + f.name + " is read-only");
    const uint32_t size = kindSize(f.kind);
    if (isScalar(f.kind) || f.kind == Kind::Text) {
        // Handles one element of a number or text field. The value is converted first, so a wrong
        // type is reported even when there is no address to store to.
        auto one = [&](uint8_t* at, const Json& v, const std::string& label) {
            if (f.kind == Kind::Text) {
                const std::string text = textOfJson(v, label);
                if (at != nullptr) standin::setText(*reinterpret_cast<HostText**>(at), text);
                return;
            }
            const int64_t number = integerOf(v, f.kind, label);
            if (at != nullptr) storeScalar(at, f.kind, number);
        };
        if (f.count == 1 || step.hasIndex) {
            // A null address has to stay null: adding the element's offset to it would turn the
            // checking pass into a write to a bogus address.
            one(address != nullptr ? address + (step.hasIndex ? step.index * size : 0) : nullptr, value, what);
            return;
        }
        // A whole fixed array: a list of values from element 0, or {"index": value}.
        if (value.is_array()) {
            // A shorter list is accepted and leaves the remaining elements as they were; only too
            // many values are an error.
            if (value.size() > f.count)
                fail(what + ": " + std::to_string(value.size()) + " values for " + std::to_string(f.count) +
                     " elements");
            // Each value is checked and stored before the next one is looked at. When writeValue
            // drives this, the null-address pass has already been over the whole list, so a bad
            // third value is found before the first is stored.
            for (size_t i = 0; i < value.size(); ++i)
                one(address != nullptr ? address + i * size : nullptr, value[i], what + "[" + std::to_string(i) + "]");
            return;
        }
        // Changes only the elements that are named: {"2": 7} on a four-element field stores 7 in
        // element 2 and leaves 0, 1 and 3 alone.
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
    if (f.kind == Kind::Array && step.size) {
        // Writing to "size" grows or shrinks the array itself, with the field's fill value passed
        // for new entries. An equal size skips the resize, so entries keep their place.
        const int64_t entries = integerOf(value, Kind::I32, what);
        if (entries < 0) fail(what + ": an array holds 0 or more entries");
        if (address != nullptr && entries != rawArray(address).size)
            resizeArray(address, f.element, entries, f.fill, what);
        return;
    }
    if (f.kind == Kind::Array) {
        // Ids in a path count from the field's base, positions in memory from 0. With base 1 and
        // three entries, writing id 6 gives position 5: the array grows to six entries, the gap at
        // positions 3 and 4 gets the fill value, and position 5 gets the number.
        auto setEntry = [&](int64_t id, const Json& v, const std::string& label) {
            if (id < f.base) fail(label + ": index " + std::to_string(id) + " below the array's base " +
                                  std::to_string(f.base));
            // Keeps the position below the 32-bit maximum, so that position + 1, the new size,
            // still fits the engine's count.
            if (id - f.base >= kMaxEntries) fail(label + ": index " + std::to_string(id) + " is past any engine array");
            // Converted before the null-address return below, so the checking pass covers the
            // value and not just the index.
            const int64_t number = integerOf(v, f.element, label);
            if (address == nullptr) return;
            const int32_t at = static_cast<int32_t>(id - f.base);
            if (at >= rawArray(address).size) resizeArray(address, f.element, int64_t{at} + 1, f.fill, label);
            // Size and pointer are fetched again here because the resize in the line above may
            // have moved the entries.
            storeScalar(rawArray(address).entries + at * kindSize(f.element), f.element, number);
        };
        if (step.hasIndex) {
            setEntry(step.index, value, what);
            return;
        }
        if (value.is_array()) {
            // The list of held ids: those entries 1, every other 0.
            int64_t highest = f.base - 1;
            // Goes over all the ids before anything changes, to refuse bad ones and to find the
            // highest. An empty list leaves highest one below the base, which makes the needed
            // size 0.
            for (const Json& id : value) {
                const int64_t n = integerOf(id, Kind::I32, what + " (an id)");
                if (n < f.base) fail(what + ": id " + std::to_string(n) + " below the array's base " +
                                     std::to_string(f.base));
                if (n - f.base >= kMaxEntries) fail(what + ": id " + std::to_string(n) + " is past any engine array");
                highest = std::max(highest, n);
            }
            if (address == nullptr) return;
            // For base 1 and the ids [2, 5] the highest is 5 and five entries are needed. An array
            // of eight stays at eight: the list never shrinks an array, it only clears the entries
            // it does not name.
            const int64_t needed = highest - f.base + 1;
            if (needed > rawArray(address).size) resizeArray(address, f.element, needed, f.fill, what);
            // Taken after the resize, and used for both the clearing and the marks, since nothing
            // below moves the entries any more.
            const RawArray raw = rawArray(address);
            // An array without entries and no ids to hold: nothing to write.
            if (raw.entries != nullptr && raw.size > 0)
                std::memset(raw.entries, 0, static_cast<size_t>(raw.size) * kindSize(f.element));
            // An id named twice just stores 1 twice. The ids were checked in the first loop, so
            // this second conversion does not fail halfway through the marks.
            for (const Json& id : value)
                storeScalar(raw.entries + (integerOf(id, Kind::I32, what) - f.base) * kindSize(f.element), f.element,
                            1);
            return;
        }
        if (value.is_object()) {
            // Unlike the list form, the object form changes only the entries it names and can
            // store numbers other than 1.
            for (const auto& [key, v] : value.items()) setEntry(keyIndex(key, what), v, what + "." + key);
            return;
        }
        fail(what + ": " + f.name + " is an engine array: give a list of held ids or an object of id: value, got " +
             showValue(value));
    }
    if (f.kind == Kind::Record && f.nested == &types().image && !value.is_object()) {
        // A picture of the game folder loaded into a new image, or 0 for none.
        const bool none = value.is_number_integer() && value.get<int64_t>() == 0;
        if (!value.is_string() && !none)
            fail(what + ": " + f.name + " is an image: give a picture file of the game folder, 0 for none, or an "
                                        "object of Image fields, got " + showValue(value));
        // The form of the path can be checked without a game; whether the picture exists shows
        // only in the writing pass, since the checking pass returns in the next line.
        if (value.is_string()) checkGamePath(value.get<std::string>(), what);
        if (address == nullptr) return;
        Image* image = nullptr;
        if (value.is_string()) {
            image = createImage();
            image->useMask = 1;
            loadImage(image, value.get<std::string>(), false, true);
            // The new image has to be destroyed before the error leaves, as no field points to it
            // yet and nothing else would release it. The field keeps its old pointer in that case.
            if (!imageUsable(image)) {
                destroyImage(image);
                fail(what + ": no 8-bit picture \"" + value.get<std::string>() + "\" in the game folder");
            }
        }
        // The field holds a pointer, so what is stored is the image's address, or null for 0.
        // Engine pointers are four bytes wide, hence the step of 4 between the elements of an
        // image array.
        std::memcpy(address + (step.hasIndex ? step.index * 4 : 0), &image, sizeof image);
        return;
    }
    if (f.kind == Kind::Record) {
        // An object given for an image field arrives here as well: it changes fields of the image
        // already there and does not load a new one.
        if (!value.is_object())
            fail(what + ": " + f.name + " is a " + f.nested->name + " record: give an object of its fields, got " +
                 showValue(value));
        void* record = nullptr;
        if (address != nullptr) {
            record = loadPointer<void*>(address + (step.hasIndex ? step.index * 4 : 0));
            // A record behind a pointer field is not made here, not even in the creating mode;
            // only the entries of lists are. The object that owns the record has to have set it up
            // before.
            if (record == nullptr) fail(what + ": there is no " + f.nested->name + " record there");
        }
        try {
            // In the checking pass record is null, and writeFields passes the null on, so names
            // and values are checked at every depth without a record being there.
            writeFields(record, *f.nested, value, creating);
        } catch (const ScenarioError& e) {
            // Puts the outer name before the inner message. With one such step per level, a
            // mistake deep in an object is reported with the whole way to it.
            fail(what + ": " + e.what());
        }
        return;
    }
    // A list: a record of it by id, or the whole list.
    if (step.hasIndex) {
        if (!value.is_object())
            fail(what + ": a " + f.nested->name + " record: give an object of its fields, got " + showValue(value));
        // Stays null in the checking pass, which therefore cannot tell whether the id exists; that
        // is an error of the writing pass only.
        void* record = nullptr;
        if (address != nullptr) {
            auto* holder = listHolder(address, creating);
            record = holder != nullptr ? recordById(holder, static_cast<int32_t>(step.index)) : nullptr;
            // A missing entry is added with the size of its record type, and only in the creating
            // mode; later steps can change existing records but not bring in new ones this way.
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
    auto* holder = loadPointer<HostList*>(address);
    if (holder == nullptr && creating) {
        holder = standin::makeList();
        // The new list is stored in the record's own field, so the next access through that field
        // finds it instead of making another.
        std::memcpy(address, &holder, sizeof holder);
    }
    return holder;
}

void writeList(uint8_t* address, const FieldDef& f, const Json& value, bool creating, const std::string& what) {
    // Null here has two meanings, told apart by the next line: without an address the value is
    // only being checked; with one, the record has no list and none may be made.
    auto* holder = address != nullptr ? listHolder(address, creating) : nullptr;
    if (address != nullptr && holder == nullptr) fail(what + ": the record has no " + f.name + " list");
    // Writes the record with the given id. The flag make is separate from creating because it only
    // says whether a missing entry may be added here, while creating goes on to the fields inside
    // the record.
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
        // All entries are checked for being objects before the list is emptied, so that a plain
        // number among them does not cost the old records.
        for (size_t i = 0; i < value.size(); ++i)
            if (!value[i].is_object())
                fail(what + "[" + std::to_string(i) + "]: give an object of " + f.nested->name + " fields");
        // From here on the list counts as empty, and the loop below adds its entries from id 1 on:
        // a list of two objects leaves records 1 and 2 and nothing of a longer list before it.
        if (holder != nullptr) holder->list->count = 0;
        for (size_t i = 0; i < value.size(); ++i)
            entry(static_cast<int32_t>(i + 1), value[i], what + "[" + std::to_string(i) + "]", true);
        return;
    }
    if (value.is_object()) {
        // The object form keeps the other records: it changes the ids it names and, in the
        // creating mode, adds those that are missing.
        for (const auto& [key, v] : value.items()) {
            const int64_t id = keyIndex(key, what);
            if (id < 1 || id > 100000) fail(what + ": list ids start at 1, got " + key);
            entry(static_cast<int32_t>(id), v, what + "." + key, creating);
        }
        return;
    }
    fail(what + ": " + f.name + " is a list of " + f.nested->name +
         " records: give a list of objects or an object of id: fields, got " + showValue(value));
}

// The counterpart of writeCell, with answers in a shape it takes back: a number, a list for a
// fixed array, and the held ids for an engine array. The address is that of the field; the step's
// index is applied here.
Json readCell(const uint8_t* address, const FieldStep& step, const std::string& what) {
    const FieldDef& f = *step.field;
    const uint32_t size = kindSize(f.kind);
    if (isScalar(f.kind)) {
        if (f.count == 1 || step.hasIndex) return loadScalar(address + (step.hasIndex ? step.index * size : 0), f.kind);
        Json all = Json::array();
        // Built element by element in index order, so it can be compared with, or written back as,
        // a plain list of values.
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
        // The size is the engine's own count, not the number of held ids: an array of eight
        // entries with two of them set has size 8.
        if (step.size) return raw.size;
        if (step.hasIndex) {
            const int64_t at = step.index - f.base;
            // An entry past the end answers with the fill value, the same value writeCell puts
            // into a gap when it grows the array. The position is not negative here, because
            // compileSegments refuses an index below the base.
            if (at >= raw.size || raw.entries == nullptr) return f.fill;
            return loadScalar(raw.entries + at * entrySize, f.element);
        }
        // The ids (or indices) whose entries are not 0.
        Json held = Json::array();
        // Shows which entries are set but not what they hold: with base 1, the entries 0, 1, 0, 7
        // read as [2, 4]. To see the 7, the path has to name the entry.
        for (int32_t i = 0; i < raw.size && raw.entries != nullptr; ++i)
            if (loadScalar(raw.entries + i * entrySize, f.element) != 0) held.push_back(i + f.base);
        return held;
    }
    if (f.kind == Kind::Record && f.nested == &types().image) {
        const auto* image = loadPointer<const Image*>(address + (step.hasIndex ? step.index * 4 : 0));
        // Gives the image's trace number, as the addresses would differ from run to run; 0 stands
        // for no image, as it does when writing.
        return image != nullptr ? Json(standin::imageId(image)) : Json(0);
    }
    // A whole record or list has no single value to answer. checkReadable refuses such paths
    // earlier, without needing the record.
    fail(what + ": " + f.name + " is a " + std::string(f.kind == Kind::List ? "list" : "record") +
         ": name one of its fields");
}

// Walks a field path from a record to the last step's address; null when a
// record on the way does not exist.
uint8_t* walk(void* record, const FieldPath& path, bool creating) {
    // The path needs at least one step. Only the steps before the last are followed, each being a
    // record or an indexed list entry as compileSegments makes sure.
    auto* at = static_cast<uint8_t*>(record);
    for (size_t k = 0; k + 1 < path.steps.size(); ++k) {
        const FieldStep& step = path.steps[k];
        uint8_t* address = at + step.field->offset;
        if (step.field->kind == Kind::Record) {
            // A record field holds a pointer to the record, four bytes per element, so following
            // it means loading the pointer rather than adding to the address.
            at = loadPointer<uint8_t*>(address + (step.hasIndex ? step.index * 4 : 0));
        } else {
            auto* holder = listHolder(address, creating);
            void* next = holder != nullptr ? recordById(holder, static_cast<int32_t>(step.index)) : nullptr;
            // In the creating mode a missing list entry on the way is added; a null record
            // pointer, in the branch above, ends the walk in either mode.
            if (next == nullptr && creating && holder != nullptr)
                next = standin::addRecord(holder, static_cast<int32_t>(step.index), step.field->nested->size);
            at = static_cast<uint8_t*>(next);
        }
        if (at == nullptr) return nullptr;
    }
    // This is the address of the field, not of an element: the last step's index is left to
    // readCell and writeCell, and adding it here too would count it twice.
    return at + path.steps.back().field->offset;
}

// ---- pixels -------------------------------------------------------------------

// A colour index at a point, or the index every pixel of the rectangle holds
// (the sorted list of the indices found when they differ); null outside the
// image or for an image without pixels.
Json readPixels(const Image* image, const PixelQuery& q) {
    // The sums are made in 64 bits, and path numbers have at most 11 digits, so they cannot wrap
    // around. A rectangle that is only partly inside gives null as a whole, not the colours of the
    // part inside.
    if (!imageUsable(image) || q.x < 0 || q.y < 0 || q.x + q.width > image->width || q.y + q.height > image->height)
        return nullptr;
    // Each pixel is one byte, so 256 marks cover every colour index, and going through the marks
    // in order gives the sorted list without a sort.
    std::array<bool, 256> seen{};
    for (int64_t y = q.y; y < q.y + q.height; ++y)
        for (int64_t x = q.x; x < q.x + q.width; ++x) seen[image->pixels[y * image->width + x]] = true;
    Json found = Json::array();
    for (int i = 0; i < 256; ++i)
        if (seen[i]) found.push_back(i);
    // One colour gives the bare number, several give a list: an area all in index 3 reads as 3,
    // one with 3 and 7 as [3, 7]. The list is not empty, since a query covers at least one pixel.
    return found.size() == 1 ? found[0] : found;
}

// Seven characters and the closing zero fill the buffer exactly. The mask drops the top byte,
// which could otherwise make the text longer: 0xff8000 becomes "#ff8000".
std::string colourText(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xffffff));
    return text;
}

// The screen canvas's colour ("#rrggbb") at a point or over a rectangle (a
// sorted list of the colours when they differ); null outside the screen.
Json readScreenPixels(const PixelQuery& q) {
    // Bounds follow the same rule as for an image: any part outside the screen makes the whole
    // answer null.
    if (q.x < 0 || q.y < 0 || q.x + q.width > standin::kScreenWidth || q.y + q.height > standin::kScreenHeight)
        return nullptr;
    // The set removes repeats and keeps the colours in numeric order, so the list does not depend
    // on where on the screen a colour appears.
    std::set<uint32_t> seen;
    for (int64_t y = q.y; y < q.y + q.height; ++y)
        for (int64_t x = q.x; x < q.x + q.width; ++x)
            seen.insert(standin::canvasColour(static_cast<int>(x), static_cast<int>(y)));
    Json found = Json::array();
    for (uint32_t c : seen) found.push_back(colourText(c));
    return found.size() == 1 ? found[0] : found;
}

// Reads the value a field path names in a record (or image).
Json readIn(void* record, const FieldPath& fields, const std::string& what) {
    // A pixel query without steps means that the record itself is the image, as for "image
    // 4.pixel.1.2". With steps, the last one is an image field, and its pointer has to be loaded
    // before the pixels can be read.
    if (fields.pixels.kind != PixelQuery::Kind::None) {
        const Image* image = static_cast<const Image*>(record);
        if (!fields.steps.empty()) {
            const uint8_t* at = walk(record, fields, false);
            if (at == nullptr) return nullptr;
            const FieldStep& last = fields.steps.back();
            image = loadPointer<const Image*>(at + (last.hasIndex ? last.index * 4 : 0));
        }
        return readPixels(image, fields.pixels);
    }
    // Needs at least one step when there is no pixel query; the callers answer for a bare record
    // or image themselves. A record missing on the way gives null instead of an error.
    uint8_t* at = walk(record, fields, false);
    return at != nullptr ? readCell(at, fields.steps.back(), what) : Json();
}

// ---- record roots -------------------------------------------------------------

struct RecordKind {
    // Has to consist of letters only: compileValuePath ends the root's name at the first character
    // that is not a letter.
    const char* name;
    const RecordType* type;
    bool byId;          // false: one object of the engine
    int64_t lowestId;   // 1 for ids, 0 for monster slots
    // Looks the record up at the time of the call and answers null when there is none. With
    // creating set, the kinds that support it make the missing record; the others ignore the flag.
    std::function<void*(int32_t id, bool creating)> find;
};

void* inList(HostList* holder, int32_t id) { return holder != nullptr ? recordById(holder, id) : nullptr; }

// Captures which member of the world holds the list, not the list itself, so the table of kinds
// can be built once while the list pointer is read afresh on each lookup.
template <class R>
std::function<void*(int32_t, bool)> database(HostList* standin::World::*list) {
    return [list](int32_t id, bool creating) -> void* {
        HostList* holder = world().*list;
        void* record = inList(holder, id);
        if (record == nullptr && creating) record = standin::add<R>(holder, id);
        return record;
    };
}

// Ignores the id and the creating flag: the object exists or it does not. While it is null,
// reading answers null and writing fails.
template <class T>
std::function<void*(int32_t, bool)> singleton(T* standin::World::*object) {
    return [object](int32_t, bool) -> void* { return world().*object; };
}

// Built on first use and then kept, so pointers to its entries stay valid. A new root needs one
// row here; the lookup, the list of known names in the error message and the id checks all work
// from the rows.
const std::vector<RecordKind>& recordKinds() {
    static const std::vector<RecordKind> kinds = [] {
        const RecordTypes& t = types();
        using W = standin::World;
        std::vector<RecordKind> k;
        k.push_back({"hero", &t.hero, true, 1, [](int32_t id, bool creating) -> void* {
                         Hero* hero = standin::heroRecord(id);
                         return hero == nullptr && creating ? standin::addHero(id) : hero;
                     }});
        // A template is made by way of its hero: addHero also puts the template into the actor
        // database, which is why it is looked up a second time and not taken from the call's
        // result.
        k.push_back({"heroTemplate", &t.heroTemplate, true, 1, [](int32_t id, bool creating) -> void* {
                         void* record = inList(world().actorDatabase, id);
                         if (record == nullptr && creating) {
                             standin::addHero(id);
                             record = inList(world().actorDatabase, id);
                         }
                         return record;
                     }});
        // The slot is the position in the party's list. Slots at or past the count give null, and
        // negative ones are refused when the path is compiled. No monster is made here, so the
        // creating flag has no effect.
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
                         return record == nullptr && creating ? standin::addMonsterTemplate(id) : record;
                     }});
        k.push_back({"class", &t.classRecord, true, 1, database<ClassRecord>(&W::classDatabase)});
        k.push_back({"terrain", &t.terrainRecord, true, 1, database<TerrainRecord>(&W::terrainDatabase)});
        k.push_back({"switchName", &t.switchNameRecord, true, 1, database<SwitchNameRecord>(&W::switchNames)});
        // A new set gets its own empty poses list at once, so the list is there before any field
        // path goes into it.
        k.push_back({"battleAnimation", &t.battleAnimationSet, true, 1, [](int32_t id, bool creating) -> void* {
                         void* record = inList(world().battleAnimationDatabase, id);
                         if (record == nullptr && creating) {
                             auto* set = standin::add<BattleAnimationSet>(world().battleAnimationDatabase, id);
                             set->poses = standin::makeList();
                             record = set;
                         }
                         return record;
                     }});
        k.push_back({"event", &t.mapEvent, true, 1, [](int32_t id, bool creating) -> void* {
                         void* record = inList(world().currentMap->events, id);
                         return record == nullptr && creating ? standin::addMapEvent(id, 0, 0) : record;
                     }});
        // Found by the map id stored in each entry, because the position in the map tree need not
        // equal the id; hence the search instead of a lookup by id.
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

// Names are compared whole and with their case. Null means an unknown name, which compileValuePath
// turns into an error listing the known ones.
const RecordKind* recordKind(const std::string& name) {
    for (const RecordKind& k : recordKinds())
        if (name == k.name) return &k;
    return nullptr;
}

// ---- module values ------------------------------------------------------------

// Image and ImageArray read as the image's trace number and take Image
// fields after them; Record and RecordArray are records of the module in an
// engine record's layout, read by their fields.
enum class ModuleShape { Integer, IntegerList, Text, Image, ImageArray, Record, RecordArray };

// Each entry has one reader set, the one that fits its shape; the small builder functions below
// see to that. Calling a reader that does not belong to the shape would call an empty function, so
// readValue chooses by shape.
struct ModuleEntry {
    std::string name;
    ModuleShape shape;
    int32_t count = 1;  // image and record arrays
    std::function<int64_t(ModuleState&)> integer{};
    std::function<std::vector<int32_t>(ModuleState&)> list{};
    std::function<void*(ModuleState&, int32_t)> record{};
    std::function<std::string(ModuleState&)> text{};
    const RecordType* type = nullptr;  // Image, Record and their arrays
};

// These shapes must be given an index. An integer list is not among them: it may take one, but
// also reads as a whole.
bool indexedShape(ModuleShape shape) { return shape == ModuleShape::ImageArray || shape == ModuleShape::RecordArray; }
bool recordShape(ModuleShape shape) {
    return shape == ModuleShape::Image || shape == ModuleShape::ImageArray || shape == ModuleShape::Record ||
           shape == ModuleShape::RecordArray;
}

// The reader's result is converted to a 64-bit integer, so flags and comparisons can be used
// directly and read as 1 or 0.
ModuleEntry integer(const std::string& name, std::function<int64_t(ModuleState&)> read) {
    ModuleEntry e{name, ModuleShape::Integer};
    e.integer = std::move(read);
    return e;
}

// The reader returns the list by value, so what a scenario sees is a snapshot that later frames do
// not change.
ModuleEntry integerList(const std::string& name, std::function<std::vector<int32_t>(ModuleState&)> read) {
    ModuleEntry e{name, ModuleShape::IntegerList};
    e.list = std::move(read);
    return e;
}

// A fixed array of the module read as a list.
template <class T, size_t N>
std::vector<int32_t> listOf(const std::array<T, N>& values) {
    return std::vector<int32_t>(values.begin(), values.end());
}

ModuleEntry textValue(const std::string& name, std::function<std::string(ModuleState&)> read) {
    ModuleEntry e{name, ModuleShape::Text};
    e.text = std::move(read);
    return e;
}

// Builds every entry that leads to a record or an image. The reader gets the index from the path;
// entries for a single object ignore it.
ModuleEntry records(const std::string& name, ModuleShape shape, int32_t count, const RecordType& type,
                    std::function<void*(ModuleState&, int32_t)> read) {
    ModuleEntry e{name, shape, count};
    e.record = std::move(read);
    e.type = &type;
    return e;
}

ModuleEntry image(const std::string& name, std::function<Image*(ModuleState&)> read) {
    return records(name, ModuleShape::Image, 1, types().image, [read](ModuleState& m, int32_t) { return read(m); });
}

// The persistent images are read by their names under "images.", whichever
// part of the session holds them.
template <size_t N>
ModuleEntry imageArray(const std::string& name, std::array<Image*, N> GaugeImages::*member) {
    // The array's length comes from the member's type, so the index limit follows when the array
    // in the module changes its size.
    return records("images." + name, ModuleShape::ImageArray, static_cast<int32_t>(N), types().image,
                   [member](ModuleState& m, int32_t i) { return (m.session.gauges.*member)[i]; });
}

ModuleEntry imageOne(const std::string& name, Image* PersistentImages::*member) {
    return records("images." + name, ModuleShape::Image, 1, types().image,
                   [member](ModuleState& m, int32_t) { return m.session.images.*member; });
}

ModuleEntry itemScreenImage(const std::string& name, Image* ItemScreenImages::*member) {
    return records("images." + name, ModuleShape::Image, 1, types().image,
                   [member](ModuleState& m, int32_t) { return m.session.itemScreens.*member; });
}

// A record of the module in the BattleAction layout, read by its fields.
ModuleEntry actionRecord(const std::string& name, std::function<BattleAction*(ModuleState&)> read) {
    return records(name, ModuleShape::Record, 1, types().battleAction,
                   [read](ModuleState& m, int32_t) { return read(m); });
}

// The module values a scenario can read; add a row for each value a feature
// wants its scenarios to see.
const std::vector<ModuleEntry>& moduleEntries() {
    // The readers get the module state when a value is read, so the table can be built and paths
    // compiled while no module is loaded. Compiled paths keep the row's position in this table,
    // which therefore must not change after it is built.
    static const std::vector<ModuleEntry> entries = [] {
        using PI = PersistentImages;
        using GI = GaugeImages;
        using ISI = ItemScreenImages;
        std::vector<ModuleEntry> e;
        e.push_back(integer("lastStepCount", [](ModuleState& m) { return m.session.steps.lastStepCount; }));
        e.push_back(integer("itemPricesSaved", [](ModuleState& m) { return m.session.prices.itemPricesSaved; }));
        e.push_back(integer("heroInfoShown", [](ModuleState& m) { return m.heroInfo.heroInfoShown; }));
        // The item screens: the hint, the two-page view and the recorded equipment.
        e.push_back(integer("itemHintShown", [](ModuleState& m) { return m.itemComparison.itemHintShown; }));
        e.push_back(integer("itemHintFrames", [](ModuleState& m) { return m.itemComparison.itemHintFrames; }));
        e.push_back(integer("itemScreenState.pageBuilt",
                            [](ModuleState& m) { return m.itemComparison.itemScreenState.pageBuilt; }));
        e.push_back(integer("itemScreenState.deltasDirty",
                            [](ModuleState& m) { return m.itemComparison.itemScreenState.deltasDirty; }));
        e.push_back(integer("itemScreenState.lastCandidate",
                            [](ModuleState& m) { return m.itemComparison.itemScreenState.lastCandidate; }));
        // One row per equipment slot, with the slot number as part of the name. The loop variable
        // is captured by value, because the reader runs long after the loop has ended.
        for (int32_t type = 0; type < kEquipmentSlots; ++type)
            e.push_back(integerList("equipSnapshot." + std::to_string(type), [type](ModuleState& m) {
                return listOf(m.equipSnapshot.items[static_cast<size_t>(type)]);
            }));
        e.push_back(integer("scenes.inBattle", [](ModuleState& m) { return m.scenes.inBattle; }));
        e.push_back(integer("scenes.inMenu", [](ModuleState& m) { return m.scenes.inMenu; }));
        e.push_back(integer("scenes.inMap", [](ModuleState& m) { return m.scenes.inMap; }));
        e.push_back(integerList("savedItemPrices",
                                [](ModuleState& m) -> const std::vector<int32_t>& { return m.session.prices.savedItemPrices; }));
        // This image comes from the drawing code's own set and not from the module state, so the
        // reader leaves its argument unused; the name still puts it under "images." with the
        // others.
        e.push_back(image("images.windowImage", [](ModuleState&) { return drawingImages().windowImage; }));
        e.push_back(imageOne("scratchImage", &PI::scratchImage));
        e.push_back(imageOne("poseScratchImage", &PI::poseScratchImage));
        e.push_back(
            image("images.mirrorScratchImage", [](ModuleState&) { return drawingImages().mirrorScratchImage; }));
        e.push_back(itemScreenImage("itemCompareImage", &ISI::itemCompareImage));
        e.push_back(itemScreenImage("itemInfoImage", &ISI::itemInfoImage));
        e.push_back(itemScreenImage("itemHintImage", &ISI::itemHintImage));
        e.push_back(itemScreenImage("leftPortraitImage", &ISI::leftPortraitImage));
        e.push_back(itemScreenImage("rightPortraitImage", &ISI::rightPortraitImage));
        e.push_back(imageArray("statusHpFillImages", &GI::statusHpFillImages));
        e.push_back(imageArray("statusHpBackImages", &GI::statusHpBackImages));
        e.push_back(imageArray("statusMpFillImages", &GI::statusMpFillImages));
        e.push_back(imageArray("statusMpBackImages", &GI::statusMpBackImages));
        e.push_back(imageArray("statusShadowImages", &GI::statusShadowImages));
        e.push_back(imageArray("hudHpFillImages", &GI::hudHpFillImages));
        e.push_back(imageArray("hudMpFillImages", &GI::hudMpFillImages));
        e.push_back(imageArray("hudExpFillImages", &GI::hudExpFillImages));
        e.push_back(imageArray("hudHpFrameImages", &GI::hudHpFrameImages));
        e.push_back(imageArray("hudMpFrameImages", &GI::hudMpFrameImages));
        e.push_back(imageArray("hudExpFrameImages", &GI::hudExpFrameImages));
        // By party slot * 3 + bar (HP, MP, EXP).
        e.push_back(records("images.hudBarShadowImages", ModuleShape::ImageArray, 12, types().image, [](ModuleState& m, int32_t i) {
            // The single index is split into slot and bar: 7 gives slot 7 / 3 = 2 and bar 7 % 3 =
            // 1, the MP bar of the third slot. Twelve entries are four slots of three bars.
            return m.session.gauges.hudBarShadowImages[i / 3][i % 3];
        }));
        e.push_back(imageArray("staggerFillImages", &GI::staggerFillImages));
        e.push_back(imageArray("staggerFrameImages", &GI::staggerFrameImages));
        // The action hooks.
        e.push_back(integer("lastActionKind", [](ModuleState& m) { return m.battle.afterAction.lastActionKind; }));
        // Answers only whether a battler is recorded, as 1 or 0; the pointer itself would be no
        // use in an expectation, since it can differ between runs.
        e.push_back(integer("lastBattlerSet", [](ModuleState& m) { return m.battle.afterAction.lastBattler != nullptr; }));
        e.push_back(integer("lastTargetType", [](ModuleState& m) { return m.carried.beforeAction.lastTargetType; }));
        e.push_back(integer("lastTargetIndex", [](ModuleState& m) { return m.carried.beforeAction.lastTargetIndex; }));
        e.push_back(actionRecord("lastHeroAction", [](ModuleState& m) { return &m.carried.afterAction.lastHeroAction; }));
        // The record-patch store: what one action edited, its pending marks
        // and the records the saved values came from.
        e.push_back(integer("patch.itemRestorePending", [](ModuleState& m) { return m.battle.patch.itemRestorePending; }));
        e.push_back(integer("patch.savedItemId", [](ModuleState& m) { return m.battle.patch.savedItemId; }));
        e.push_back(integerList("patch.savedItemFields", [](ModuleState& m) { return listOf(m.battle.patch.savedItemFields); }));
        e.push_back(integer("patch.itemSavedThisAction", [](ModuleState& m) { return m.battle.patch.itemSavedThisAction; }));
        e.push_back(integer("patch.skillRestorePending", [](ModuleState& m) { return m.battle.patch.skillRestorePending; }));
        e.push_back(integer("patch.savedSkillId", [](ModuleState& m) { return m.battle.patch.savedSkillId; }));
        e.push_back(
            integerList("patch.savedSkillFields", [](ModuleState& m) { return listOf(m.battle.patch.savedSkillFields); }));
        e.push_back(integer("patch.skillSavedThisAction", [](ModuleState& m) { return m.battle.patch.skillSavedThisAction; }));
        e.push_back(integer("patch.weaponRestorePending", [](ModuleState& m) { return m.battle.patch.weaponRestorePending; }));
        e.push_back(
            integer("patch.offhandRestorePending", [](ModuleState& m) { return m.battle.patch.offhandRestorePending; }));
        e.push_back(
            integerList("patch.savedWeaponItemIds", [](ModuleState& m) { return listOf(m.battle.patch.savedWeaponItemIds); }));
        e.push_back(
            integerList("patch.savedWeaponHeroIds", [](ModuleState& m) { return listOf(m.battle.patch.savedWeaponHeroIds); }));
        e.push_back(integerList("patch.weaponStyleAttributes",
                                [](ModuleState& m) { return listOf(m.battle.patch.weaponStyleAttributes); }));
        for (int32_t hand = 0; hand < 2; ++hand)
            e.push_back(integerList("patch.savedWeaponFields." + std::to_string(hand), [hand](ModuleState& m) {
                return listOf(m.battle.patch.savedWeaponFields[hand]);
            }));
        // Per monster slot: the battle frame's records, read by event comments.
        e.push_back(integerList("monsterLastHp", [](ModuleState& m) { return listOf(m.battle.trackers.monsterLastHp); }));
        e.push_back(integerList("monsterHpDamage", [](ModuleState& m) { return listOf(m.battle.trackers.monsterHpDamage); }));
        e.push_back(integerList("monsterTrackedMaxHp",
                                [](ModuleState& m) { return listOf(m.battle.monsterConditions.monsterTrackedMaxHp); }));
        // The battle frame's trackers and the conditions on the party.
        e.push_back(integerList("heroTrackedHp", [](ModuleState& m) { return listOf(m.battle.trackers.heroTrackedHp); }));
        e.push_back(integerList("heroTrackedMp", [](ModuleState& m) { return listOf(m.battle.trackers.heroTrackedMp); }));
        e.push_back(
            integerList("battlerDownFlags", [](ModuleState& m) { return listOf(m.battle.trackers.battlerDownFlags); }));
        e.push_back(integerList("pendingKnockOut",
                                [](ModuleState& m) { return listOf(m.carried.heroConditions.knockOut.pendingKnockOut); }));
        e.push_back(integerList("heroFloating",
                                [](ModuleState& m) { return listOf(m.carried.heroConditions.knockOut.heroFloating); }));
        e.push_back(integerList("actorQuickTurns",
                                [](ModuleState& m) { return listOf(m.carried.heroConditions.actorQuickTurns); }));
        // Battle statistics: a won battle's party totals; the victory step's
        // once-per-battle flag.
        using BT = BattleTallies;
        // Pairs each name with its member, so one loop makes all the rows; a further total needs
        // only another pair here.
        const std::pair<const char*, int32_t BT::*> totals[] = {
            {"partyTurnsTotal", &BT::partyTurnsTotal},       {"partyDamageDealtTotal", &BT::partyDamageDealtTotal},
            {"partyHpHealedTotal", &BT::partyHpHealedTotal}, {"partyHpDamageTotal", &BT::partyHpDamageTotal},
            {"partyMpSpentTotal", &BT::partyMpSpentTotal},   {"partyDeathsTotal", &BT::partyDeathsTotal}};
        // The reader captures its own copy of the member pointer under the same name; the array
        // and the loop's bindings are gone when it runs.
        for (const auto& [name, total] : totals)
            e.push_back(integer(std::string("tallies.") + name,
                                [total = total](ModuleState& m) { return m.battle.tallies.*total; }));
        e.push_back(integer("victoryProcessed", [](ModuleState& m) { return m.battle.victory.victoryProcessed; }));
        e.push_back(textValue("commentCommand", [](ModuleState& m) { return m.comments.commentCommand; }));
        // The battle message log.
        e.push_back(integer("messageLog.lineBottom", [](ModuleState& m) { return m.carried.messageLog.lineBottom; }));
        e.push_back(integer("messageLog.shown", [](ModuleState& m) { return m.carried.messageLog.shown; }));
        e.push_back(integer("messageLog.displayStarted", [](ModuleState& m) { return m.battle.messageLog.displayStarted; }));
        e.push_back(integer("messageLog.framesSinceLine", [](ModuleState& m) { return m.carried.messageLog.framesSinceLine; }));
        e.push_back(integer("messageLog.linesWritten", [](ModuleState& m) { return m.carried.messageLog.linesWritten; }));
        e.push_back(image("messageLog.boxImage", [](ModuleState& m) { return m.session.messageLog.boxImage; }));
        e.push_back(image("messageLog.textImage", [](ModuleState& m) { return m.session.messageLog.textImage; }));
        // Steal, and the special action rows of every monster slot.
        e.push_back(integer("steal.stealFailCount", [](ModuleState& m) { return m.battle.steal.stealFailCount; }));
        e.push_back(integer("steal.lastStealTarget", [](ModuleState& m) { return m.carried.steal.lastStealTarget; }));
        // The slot belongs to the row's name, and a number after it picks an element:
        // "stealLists.3.1" finds the row "stealLists.3" and takes element 1 of its list.
        for (int32_t slot = 0; slot < 8; ++slot) {
            const std::string s = "." + std::to_string(slot);
            e.push_back(
                integerList("stealLists" + s, [slot](ModuleState& m) { return m.battle.slotLists.stealLists[slot]; }));
            e.push_back(integerList("counterLists" + s,
                                    [slot](ModuleState& m) { return m.battle.slotLists.counterLists[slot]; }));
            e.push_back(integerList("morphOptions" + s,
                                    [slot](ModuleState& m) { return m.battle.slotLists.morphOptions[slot]; }));
            e.push_back(integerList("staggerLists" + s,
                                    [slot](ModuleState& m) { return m.battle.slotLists.staggerLists[slot]; }));
        }
        // Counter-attacks and the owners of the battle's wait flag (scan
        // panel, counter message, morph removal, leap).
        e.push_back(integerList("counters.counterPending",
                                [](ModuleState& m) { return listOf(m.battle.counters.counterPending); }));
        e.push_back(integerList("counters.counterSavedAtb",
                                [](ModuleState& m) { return listOf(m.battle.counters.counterSavedAtb); }));
        e.push_back(
            integer("counters.counterMessageHold", [](ModuleState& m) { return m.battle.counters.counterMessageHold; }));
        // A record array needs both an index and a field: "counters.counterRecords.2." followed by
        // a field name reads that field of the record for slot 2.
        e.push_back(records("counters.counterRecords", ModuleShape::RecordArray, 8, types().battleAction,
                            [](ModuleState& m, int32_t slot) { return &m.carried.counters.counterRecords[slot]; }));
        e.push_back(integerList("battleHold.active", [](ModuleState& m) { return listOf(m.battle.hold.active); }));
        // The chain skill of the battle's monsters and the menu's skill power.
        e.push_back(integer("chainSkill.active", [](ModuleState& m) { return m.battle.chain.active; }));
        e.push_back(integer("chainSkill.skillId", [](ModuleState& m) { return m.battle.chain.skillId; }));
        e.push_back(integer("chainSkill.targetType", [](ModuleState& m) { return m.battle.chain.targetType; }));
        e.push_back(integer("chainSkill.targetIndex", [](ModuleState& m) { return m.battle.chain.targetIndex; }));
        e.push_back(integer("chainSkill.repeatCount", [](ModuleState& m) { return m.battle.chain.repeatCount; }));
        e.push_back(integer("chainSkill.hitsOnTarget", [](ModuleState& m) { return m.battle.chain.hitsOnTarget; }));
        e.push_back(integerList("chainSkill.hitList",
                                [](ModuleState& m) -> const std::vector<int32_t>& { return m.battle.chain.hitList; }));
        e.push_back(integer("menuItemUse.skillId", [](ModuleState& m) { return m.menuStatistics.menuItemUseState.skillId; }));
        e.push_back(integer("menuItemUse.targetSelecting", [](ModuleState& m) { return m.menuStatistics.menuItemUseState.targetSelecting; }));
        e.push_back(integer("menuItemUse.powerSaved", [](ModuleState& m) { return m.menuStatistics.menuItemUseState.powerSaved; }));
        e.push_back(integer("menuItemUse.savedPower", [](ModuleState& m) { return m.menuStatistics.menuItemUseState.savedPower; }));
        // The monster information panel.
        e.push_back(integer("scan.scanActive", [](ModuleState& m) { return m.battle.scan.scanActive; }));
        e.push_back(integer("scan.scanClosing", [](ModuleState& m) { return m.battle.scan.scanClosing; }));
        e.push_back(integer("scan.scanTimer", [](ModuleState& m) { return m.battle.scan.scanTimer; }));
        e.push_back(image("scan.scanBoxImage", [](ModuleState& m) { return m.session.scan.scanBoxImage; }));
        e.push_back(image("scan.scanMonsterImage", [](ModuleState& m) { return m.session.scan.scanMonsterImage; }));
        e.push_back(image("scan.scanTextImage", [](ModuleState& m) { return m.session.scan.scanTextImage; }));
        e.push_back(integer("bestiary.bestiaryShown", [](ModuleState& m) { return m.session.bestiary.bestiaryShown; }));
        e.push_back(image("bestiary.bestiaryBoxImage", [](ModuleState& m) { return m.session.bestiary.bestiaryBoxImage; }));
        e.push_back(
            image("bestiary.bestiaryMonsterImage", [](ModuleState& m) { return m.session.bestiary.bestiaryMonsterImage; }));
        e.push_back(image("bestiary.bestiaryTextImage", [](ModuleState& m) { return m.session.bestiary.bestiaryTextImage; }));
        // The hero info overlay.
        e.push_back(integer("heroInfo.heroInfoFullMode", [](ModuleState& m) { return m.heroInfo.heroInfoFullMode; }));
        e.push_back(integer("heroInfo.heroInfoTop", [](ModuleState& m) { return m.heroInfo.heroInfoTop; }));
        e.push_back(image("heroInfo.heroInfoTextImage", [](ModuleState& m) { return m.session.heroInfo.heroInfoTextImage; }));
        e.push_back(image("heroInfo.heroInfoIconImage", [](ModuleState& m) { return m.session.heroInfo.heroInfoIconImage; }));
        e.push_back(image("heroInfo.heroInfoBottomBarImage",
                          [](ModuleState& m) { return m.session.heroInfo.heroInfoBottomBarImage; }));
        e.push_back(records("heroInfo.heroInfoColumnImages", ModuleShape::ImageArray, kPartySlots, types().image,
                            [](ModuleState& m, int32_t i) { return m.session.heroInfo.heroInfoColumnImages[i]; }));
        e.push_back(records("heroInfo.heroInfoFaceImages", ModuleShape::ImageArray, kPartySlots, types().image,
                            [](ModuleState& m, int32_t i) { return m.session.heroInfo.heroInfoFaceImages[i]; }));
        // The victory panels.
        e.push_back(
            integer("victory.victoryRedrawPending", [](ModuleState& m) { return m.battle.victory.victoryRedrawPending; }));
        e.push_back(
            integer("victory.victoryLevelUpSeen", [](ModuleState& m) { return m.battle.victory.victoryLevelUpSeen; }));
        e.push_back(integerList("victory.victoryPanelX", [](ModuleState& m) { return listOf(m.battle.victory.victoryPanelX); }));
        e.push_back(integerList("victory.victoryPanelY", [](ModuleState& m) { return listOf(m.battle.victory.victoryPanelY); }));
        using VI = VictoryPanelImages;
        for (auto [name, member] : {std::pair{"victoryBackgroundImages", &VI::victoryBackgroundImages},
                                    std::pair{"victoryFlashImages", &VI::victoryFlashImages},
                                    std::pair{"victoryFaceImages", &VI::victoryFaceImages},
                                    std::pair{"victoryTextImages", &VI::victoryTextImages}})
            e.push_back(records(std::string("victory.") + name, ModuleShape::ImageArray, kPartySlots, types().image,
                                [member](ModuleState& m, int32_t i) { return (m.session.victory.*member)[i]; }));
        // Morph, stagger, launch, the leap and the status gauges.
        e.push_back(integer("morph.morphHoldTimer", [](ModuleState& m) { return m.battle.morph.morphHoldTimer; }));
        e.push_back(integer("morph.morphedMonsterSlot", [](ModuleState& m) { return m.battle.morph.morphedMonsterSlot; }));
        e.push_back(integerList("stagger.staggerGauges", [](ModuleState& m) { return listOf(m.battle.stagger.staggerGauges); }));
        for (int32_t slot = 0; slot < 8; ++slot) {
            const std::string s = "." + std::to_string(slot);
            e.push_back(integerList("morphOptions" + s,
                                    [slot](ModuleState& m) { return m.battle.slotLists.morphOptions[slot]; }));
            e.push_back(integerList("staggerLists" + s,
                                    [slot](ModuleState& m) { return m.battle.slotLists.staggerLists[slot]; }));
            // The dot at the end lets the rows below append just the last word, which gives names
            // such as "launch.monsters.2.step".
            const std::string arc = "launch.monsters" + s + ".";
            e.push_back(integer(arc + "step", [slot](ModuleState& m) { return m.carried.launch.monsters[slot].step; }));
            e.push_back(integer(arc + "phase", [slot](ModuleState& m) { return m.carried.launch.monsters[slot].phase; }));
            e.push_back(integer(arc + "nextStepFrame",
                                [slot](ModuleState& m) { return m.carried.launch.monsters[slot].nextStepFrame; }));
        }
        for (int32_t slot = 0; slot < 4; ++slot) {
            const std::string arc = "launch.heroes." + std::to_string(slot) + ".";
            e.push_back(integer(arc + "step", [slot](ModuleState& m) { return m.carried.launch.heroes[slot].step; }));
            e.push_back(integer(arc + "phase", [slot](ModuleState& m) { return m.carried.launch.heroes[slot].phase; }));
            e.push_back(integer(arc + "nextStepFrame",
                                [slot](ModuleState& m) { return m.carried.launch.heroes[slot].nextStepFrame; }));
        }
        e.push_back(integer("leap.leapActive", [](ModuleState& m) { return m.battle.leap.leapActive; }));
        e.push_back(integer("leap.leapPhase", [](ModuleState& m) { return m.battle.leap.leapPhase; }));
        e.push_back(integer("leap.leapTargetIndex", [](ModuleState& m) { return m.battle.leap.leapTargetIndex; }));
        e.push_back(integer("leap.leapPhaseEndFrame", [](ModuleState& m) { return m.battle.leap.leapPhaseEndFrame; }));
        e.push_back(integer("leap.x", [](ModuleState& m) { return m.battle.leap.x; }));
        e.push_back(integer("leap.y", [](ModuleState& m) { return m.battle.leap.y; }));
        e.push_back(integer("gauges.statusGaugesBuilt", [](ModuleState& m) { return m.battle.gauges.statusGaugesBuilt; }));
        return e;
    }();
    return entries;
}

ValuePath compileModulePath(const std::string& text) {
    ValuePath path;
    path.text = text;
    path.root = Root::Module;
    const std::string rest = text.substr(std::strlen("module."));
    if (rest == "loaded") return path;  // moduleEntry -1: whether the module is loaded
    const auto& entries = moduleEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const ModuleEntry& e = entries[i];
        // Row names contain dots themselves, so the text cannot simply be cut at the first dot;
        // each row's name is compared with the start of the text instead.
        if (rest.compare(0, e.name.size(), e.name) != 0) continue;
        // The name has to end where a part ends. Without this test a longer word that merely
        // begins with a row's name would match that row, and its remaining letters would be taken
        // for a field.
        if (rest.size() > e.name.size() && rest[e.name.size()] != '.' && rest[e.name.size()] != '+') continue;
        path.moduleEntry = static_cast<int>(i);
        std::string tail = rest.substr(e.name.size());
        // Only a dot is dropped. A plus is kept, because it belongs to the part that follows and
        // marks it as an offset.
        if (!tail.empty() && tail[0] == '.') tail.erase(0, 1);
        std::vector<std::string> segments = splitSegments(tail, text);
        if ((e.shape == ModuleShape::IntegerList || indexedShape(e.shape)) && !segments.empty() &&
            isNumber(segments.front())) {
            // The index is taken off the front, so that the rest can be compiled as fields.
            // "images.hudHpFillImages.2.pixel.5.7" leaves "2.pixel.5.7", which gives index 2 and
            // the pixel query 5, 7 on that image.
            path.hasModuleIndex = true;
            path.moduleIndex = toNumber(segments.front());
            segments.erase(segments.begin());
            // For an integer list only a negative index can be refused now; its length is known
            // when it is read, and an index past the end then answers null.
            if (path.moduleIndex < 0 || (indexedShape(e.shape) && path.moduleIndex >= e.count))
                fail("\"" + text + "\": index outside 0.." +
                     (indexedShape(e.shape) ? std::to_string(e.count - 1) : std::string("the list")));
        }
        if (indexedShape(e.shape) && !path.hasModuleIndex)
            fail("\"" + text + "\": " + e.name + " needs an index 0.." + std::to_string(e.count - 1));
        if (recordShape(e.shape)) {
            path.type = e.type;
            if (!segments.empty()) path.fields = compileSegments(*e.type, segments, text);
            // An image may stand alone and reads as its trace number, but a record of the module
            // has no such number, so its path must go on to a field.
            if (e.type != &types().image && path.fields.steps.empty())
                fail("\"" + text + "\": name a field of " + e.type->name + " (fields: " + fieldNames(*e.type) + ")");
        } else if (!segments.empty()) {
            fail("\"" + text + "\": " + e.name + " has no part \"" + segments.front() + "\"");
        }
        return path;
    }
    // Reached only when no row matched, as a matching row either returns or fails; the message
    // then lists every known name.
    std::string names = "loaded";
    for (const ModuleEntry& e : entries) names += ", " + e.name;
    fail("\"" + text + "\": unknown module value (known: " + names + ")");
}

// "config.NAME" or "config.NAME.K" (element K of a list).
ValuePath compileConfigPath(const std::string& text) {
    ValuePath path;
    path.text = text;
    path.root = Root::Config;
    const std::vector<std::string> segments = splitSegments(text.substr(std::strlen("config.")), text);
    // The position in the key table is kept in moduleEntry, which for this root counts
    // configuration keys and not module rows. With nothing after "config." the loop does not run
    // and the error below reports the text.
    for (size_t i = 0; i < std::size(kConfigurationKeys) && !segments.empty(); ++i) {
        const ConfigKey& key = kConfigurationKeys[i];
        if (segments[0] != key.name) continue;
        path.moduleEntry = static_cast<int>(i);
        // Only a key of the list type takes an element, and only one: "config.NAME.2" has exactly
        // two parts. How long the list is shows when it is read.
        if (segments.size() == 2 && key.type == ConfigType::List && isNumber(segments[1])) {
            path.hasModuleIndex = true;
            path.moduleIndex = toNumber(segments[1]);
            if (path.moduleIndex < 0) fail("\"" + text + "\": list elements count from 0");
        } else if (segments.size() != 1) {
            fail("\"" + text + "\": " + std::string(key.name) +
                 (key.type == ConfigType::List ? " takes one element index" : " has no parts"));
        }
        return path;
    }
    fail("\"" + text + "\": unknown configuration key (the keys of the module's section, as \"config.refreshRate\")");
}

Json readConfig(const ValuePath& path) {
    // The configuration belongs to the loaded module, so without one there is nothing to read;
    // null tells that apart from a setting of 0.
    if (!moduleLoaded()) return nullptr;
    const ConfigKey& key = kConfigurationKeys[path.moduleEntry];
    const Configuration& c = mod().config;
    return std::visit(
        [&](auto member) -> Json {
            const auto& value = c.*member;
            using V = std::decay_t<decltype(value)>;
            // The choice is made at compile time for each member type, so indexing is compiled
            // only for the list type and the other types need not support it.
            if constexpr (std::is_same_v<V, std::vector<int32_t>>) {
                if (!path.hasModuleIndex) return value;
                if (path.moduleIndex >= static_cast<int64_t>(value.size())) return nullptr;
                return value[static_cast<size_t>(path.moduleIndex)];
            } else if constexpr (std::is_same_v<V, float>) {
                // The widening is exact: 0.5 stays 0.5, while a number without an exact float
                // form, such as 0.1, shows its float rounding in the result.
                return static_cast<double>(value);
            } else {
                return value;
            }
        },
        key.member);
}

Image* liveImage(int64_t id) {
    // Having a number is not enough: the image must also be among the live ones, so the number of
    // a destroyed image gives null and its memory is not read.
    for (const auto& [image, number] : world().imageIds)
        if (number == id && world().liveImages.count(const_cast<Image*>(image)) != 0) return const_cast<Image*>(image);
    return nullptr;
}

// ---- the party's inventory -------------------------------------------------------

int32_t inventoryLine(int32_t itemId) {
    // Answers the position in the inventory, which is the same in the id array and the count
    // array, or -1 when the party does not hold the item.
    const DArray<int16_t>& ids = world().party->inventoryItemIds;
    for (int32_t i = 0; i < ids.size; ++i)
        if (ids.entries[i] == itemId) return i;
    return -1;
}

// Ids and counts are two parallel arrays, so each change has to be made to both at the same
// position. An item with count 0 has no line at all.
void setInventoryCount(int32_t itemId, int32_t count) {
    Party* party = world().party;
    DArray<int16_t>& ids = party->inventoryItemIds;
    int32_t line = inventoryLine(itemId);
    if (count == 0) {
        if (line < 0) return;
        // Moves the later lines up by one in both arrays, which keeps the order of the rest:
        // removing 7 from 4, 7, 9 leaves 4, 9. The memory is not made smaller; only the size
        // drops.
        for (int32_t i = line; i + 1 < ids.size; ++i) {
            ids.entries[i] = ids.entries[i + 1];
            party->inventoryCounts[i] = party->inventoryCounts[i + 1];
        }
        --ids.size;
        return;
    }
    if (line < 0) {
        // The old size is the position of the new line, so it has to be noted before the id array
        // grows. The new id gets there as the fill value of that one new entry.
        line = ids.size;
        standin::setArraySize<int16_t>(ids, ids.size + 1, static_cast<int16_t>(itemId));
        // Uses the size already raised in the line above, at one byte per line; in the opposite
        // order the new count would have no room.
        party->inventoryCounts = static_cast<uint8_t*>(std::realloc(party->inventoryCounts, ids.size));
    }
    party->inventoryCounts[line] = static_cast<uint8_t>(count);
}

// ---- compiled roots -------------------------------------------------------------

void* rootRecord(const ValuePath& path, bool creating) {
    // For compiled record paths only: compileValuePath has checked that the kind exists, so the
    // lookup finds it.
    const RecordKind* kind = recordKind(path.recordKind);
    return kind->find(static_cast<int32_t>(path.id), creating);
}

std::string rootName(const ValuePath& path) {
    return path.hasId ? path.recordKind + " " + std::to_string(path.id) : path.recordKind;
}

}  // namespace

// Also compiles the keys of a JSON object of fields, so a key may be a path of its own and reach
// into a nested record, as "a.b" does.
FieldPath compileFieldPath(const RecordType& type, const std::string& text) {
    const std::vector<std::string> segments = splitSegments(text, text);
    if (segments.empty()) fail("an empty field name");
    return compileSegments(type, segments, text);
}

ValuePath compileValuePath(const std::string& text) {
    // The roots with a fixed prefix are tested with their dot included, so "map." does not catch
    // "mapPlayer" or "mapInfo", which are ordinary record kinds further down.
    if (text.rfind("module.", 0) == 0) return compileModulePath(text);
    if (text.rfind("config.", 0) == 0) return compileConfigPath(text);
    if (text.rfind("map.", 0) == 0) {
        // What the engine's tile queries answer: moduleEntry 0 the lower layer,
        // 1 the upper, 2 a chip's terrain; id is x (or the chip id), moduleIndex y.
        ValuePath path;
        path.text = text;
        path.root = Root::MapTile;
        const std::vector<std::string> s = splitSegments(text.substr(std::strlen("map.")), text);
        const bool tile = !s.empty() && (s[0] == "lowerTile" || s[0] == "upperTile");
        const bool terrain = !s.empty() && s[0] == "terrain";
        // The counts include the word itself, so a tile has three parts and a terrain two.
        // "map.upperTile.4.9" becomes moduleEntry 1, id 4 and moduleIndex 9.
        if (!(tile && s.size() == 3) && !(terrain && s.size() == 2))
            fail("\"" + text + "\": the map has lowerTile.X.Y, upperTile.X.Y and terrain.CHIP");
        for (size_t i = 1; i < s.size(); ++i)
            if (!isNumber(s[i])) fail("\"" + text + "\": \"" + s[i] + "\" is not a whole number");
        path.moduleEntry = terrain ? 2 : s[0] == "lowerTile" ? 0 : 1;
        path.id = toNumber(s[1]);
        path.moduleIndex = tile ? toNumber(s[2]) : 0;
        return path;
    }
    if (text.rfind("screen.", 0) == 0) {
        ValuePath path;
        path.text = text;
        path.root = Root::Screen;
        const std::vector<std::string> segments = splitSegments(text.substr(std::strlen("screen.")), text);
        if (segments.empty() || !isPixelSegment(segments[0]))
            fail("\"" + text + "\": the screen has pixel.X.Y and pixels.X.Y.W.H");
        // The query is stored with no steps before it; readValue hands it straight to the screen
        // reader.
        path.fields.pixels = compilePixels(segments, 0, text);
        return path;
    }
    ValuePath path;
    path.text = text;
    size_t at = 0;
    while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at]))) ++at;
    // For "hero 3.action" the name is "hero", the scan after the space gives the number 3, and
    // ".action" remains for the fields.
    const std::string name = text.substr(0, at);
    if (at < text.size() && text[at] == ' ') {
        const size_t start = ++at;
        if (at < text.size() && text[at] == '-') ++at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
        const std::string number = text.substr(start, at - start);
        // The scan may have found nothing, as in "hero x", or a minus alone; isNumber refuses
        // both, as well as a number with too many digits.
        if (!isNumber(number)) fail("\"" + text + "\": \"" + name + "\" needs a whole number after the space");
        path.hasId = true;
        path.id = toNumber(number);
    }
    const std::string rest = text.substr(at);
    // Catches text that sticks to the name or the number, such as "hero 3x", which would otherwise
    // be taken for a field.
    if (!rest.empty() && rest[0] != '.' && rest[0] != '+')
        fail("\"" + text + "\": expected \".field\" after \"" + text.substr(0, at) + "\"");
    // The leading dot only separates and is removed, since splitSegments would report an empty
    // part before it. A leading plus is part of an offset and stays.
    std::vector<std::string> segments = splitSegments(rest.empty() || rest[0] == '+' ? rest : rest.substr(1), text);

    if (name == "variable" || name == "switch" || name == "image") {
        path.root = name == "variable" ? Root::Variable : name == "switch" ? Root::Switch : Root::LiveImage;
        if (!path.hasId) fail("\"" + text + "\": \"" + name + "\" needs an id, as in \"" + name + " 4\"");
        if (path.id < 1) fail("\"" + text + "\": " + name + " ids start at 1");
        if (path.root == Root::LiveImage) {
            path.type = &types().image;
            if (!segments.empty()) path.fields = compileSegments(types().image, segments, text);
        } else if (!segments.empty()) {
            fail("\"" + text + "\": a " + name + " has no fields");
        } else if (path.id > std::numeric_limits<int32_t>::max()) {
            // Variables and switches are array entries at position id - 1, and the arrays have a
            // 32-bit size, so a larger id could not be reached by growing them.
            fail("\"" + text + "\": id past any engine array");
        }
        return path;
    }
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
    if (kind->byId && path.id < kind->lowestId)
        fail("\"" + text + "\": " + name + (kind->lowestId == 0 ? " slots start at 0" : " ids start at 1"));
    // Without this limit a high slot would just read as null, like the slot of an absent monster,
    // and the mistake in the scenario would go unnoticed.
    if (name == "monster" && path.id > 7) fail("\"" + text + "\": monster slots are 0..7");
    path.recordKind = name;
    path.type = kind->type;
    // Objects without an id have no value of their own, so a field is required. The test for
    // "shopScene" below relies on this when it looks at the first segment without checking that
    // there is one.
    if (segments.empty() && !kind->byId) fail("\"" + text + "\": name a field of " + kind->type->name);
    // Values of the stand-in that are not record fields.
    if (name == "party" && !segments.empty() && (segments[0] == "items" || segments[0] == "members")) {
        // The party takes no id, so path.id is free here and holds the item id or the slot:
        // "party.items.5" gives id 5.
        path.root = segments[0] == "items" ? Root::PartyItem : Root::PartyMember;
        if (segments.size() != 2 || !isNumber(segments[1]))
            fail("\"" + text + "\": give an " + (path.root == Root::PartyItem ? "item id" : "party slot") +
                 ", as in \"party." + segments[0] + ".1\"");
        path.id = toNumber(segments[1]);
        // The inventory stores item ids as signed 16-bit numbers; a larger id would change its
        // value when stored.
        if (path.root == Root::PartyItem && (path.id < 1 || path.id > 32767))
            fail("\"" + text + "\": item ids are 1..32767");
        if (path.root == Root::PartyMember && (path.id < 0 || path.id > 3))
            fail("\"" + text + "\": party slots are 0..3");
        return path;
    }
    if (name == "shopScene" && segments[0] == "goods") {
        if (segments.size() != 1) fail("\"" + text + "\": goods is the list of the goods' item ids");
        path.root = Root::ShopGoods;
        return path;
    }
    if (name == "hero" && !segments.empty() && segments[0] == "ownFace") {
        if (segments.size() != 1) fail("\"" + text + "\": ownFace has no parts");
        path.root = Root::OwnFace;
        return path;
    }
    path.root = Root::Record;
    // With no segments this gives an empty field path, so "monster 2" alone compiles; readValue
    // answers its slot while the monster exists.
    path.fields = compileSegments(*kind->type, segments, text);
    return path;
}

// Null means that the thing does not exist now: no such record, no module, a place outside. It is
// kept apart from 0, which is an ordinary value.
Json readValue(const ValuePath& path) {
    switch (path.root) {
        case Root::Variable: {
            const DArray<int32_t>& v = world().gameSystem->variables;
            // Ids past the array's end read as 0, the value writeValue passes as the fill when it
            // grows the array.
            return path.id <= v.size ? v.entries[path.id - 1] : 0;
        }
        case Root::Switch: {
            const DArray<uint8_t>& s = world().gameSystem->switches;
            return path.id <= s.size ? s.entries[path.id - 1] : 0;
        }
        case Root::PartyItem: {
            const int32_t line = inventoryLine(static_cast<int32_t>(path.id));
            // An item without a line counts as 0, in keeping with setInventoryCount, which removes
            // the line when the count becomes 0.
            return line >= 0 ? world().party->inventoryCounts[line] : 0;
        }
        case Root::PartyMember: return world().partyHeroIds[path.id];
        case Root::ShopGoods: return world().goodsItemIds;
        case Root::MapTile: {
            // Path numbers can exceed 32 bits. Clamping keeps them at the far end of the range,
            // where a plain cast could wrap a huge coordinate round to a tile inside the map. For
            // a terrain, x is the chip id.
            const auto x = static_cast<int32_t>(std::clamp<int64_t>(path.id, INT32_MIN, INT32_MAX));
            const auto y = static_cast<int32_t>(std::clamp<int64_t>(path.moduleIndex, INT32_MIN, INT32_MAX));
            CurrentMap* map = world().currentMap;
            if (path.moduleEntry == 0) return currentMapTileIdA(map, x, y);
            if (path.moduleEntry == 1) return currentMapTileIdB(map, x, y);
            return chipsetTerrainId(map->chipset, x);
        }
        case Root::OwnFace: {
            // Separates two cases: no such hero gives null, while a hero without a face of its own
            // gives an empty text.
            if (standin::heroRecord(static_cast<int32_t>(path.id)) == nullptr) return nullptr;
            auto own = world().ownFaces.find(static_cast<int32_t>(path.id));
            return own != world().ownFaces.end() ? own->second : std::string();
        }
        case Root::LiveImage: {
            Image* image = liveImage(path.id);
            if (image == nullptr) return nullptr;
            // The bare path answers its own number as long as the image lives, so a scenario can
            // expect "image 4" to be 4, or none once it is destroyed.
            if (path.fields.steps.empty() && path.fields.pixels.kind == PixelQuery::Kind::None) return path.id;
            return readIn(image, path.fields, path.text);
        }
        case Root::Module: {
            // Tested before the module is needed, since "module.loaded" has to answer 0, not null,
            // when there is no module.
            if (path.moduleEntry < 0) return moduleLoaded() ? 1 : 0;
            if (!moduleLoaded()) return nullptr;
            const ModuleEntry& e = moduleEntries()[path.moduleEntry];
            ModuleState& m = mod();
            switch (e.shape) {
                case ModuleShape::Integer: return e.integer(m);
                case ModuleShape::Text: return e.text(m);
                case ModuleShape::IntegerList: {
                    const std::vector<int32_t> list = e.list(m);
                    if (!path.hasModuleIndex) return list;
                    // The list's length can change while the game runs, so this is checked at each
                    // reading; an element that is not there gives null, not an error.
                    if (path.moduleIndex >= static_cast<int64_t>(list.size())) return nullptr;
                    return list[path.moduleIndex];
                }
                case ModuleShape::Record:
                case ModuleShape::RecordArray: {
                    void* record = e.record(m, static_cast<int32_t>(path.moduleIndex));
                    return record != nullptr ? readIn(record, path.fields, path.text) : Json();
                }
                // The two image shapes. A null pointer, for an image not made yet, answers null
                // before any field or pixel is looked at.
                default: {
                    void* record = e.record(m, static_cast<int32_t>(path.moduleIndex));
                    if (record == nullptr) return nullptr;
                    if (path.fields.steps.empty() && path.fields.pixels.kind == PixelQuery::Kind::None)
                        return standin::imageId(static_cast<Image*>(record));
                    return readIn(record, path.fields, path.text);
                }
            }
        }
        case Root::Config: return readConfig(path);
        case Root::Screen: return readScreenPixels(path.fields.pixels);
        case Root::Record: break;
    }
    void* record = rootRecord(path, false);
    // Reading does not make the record: the lookup above runs without the creating flag, so a
    // check cannot change the game it looks at.
    if (record == nullptr) return nullptr;
    // A record alone ("monster 2") reads as its id (or slot) while it exists.
    if (path.fields.steps.empty() && path.fields.pixels.kind == PixelQuery::Kind::None) return path.id;
    return readIn(record, path.fields, path.text);
}

// Applies the rule at the end of readCell to a compiled path, so that an expectation naming a
// whole record or list is refused without a running game. Paths without steps pass, as they read
// as an id or as pixels.
void checkReadable(const ValuePath& path) {
    if (path.fields.steps.empty()) return;
    const FieldStep& last = path.fields.steps.back();
    const FieldDef& f = *last.field;
    if ((f.kind == Kind::Record && f.nested != &types().image) || f.kind == Kind::List)
        fail(path.text + ": " + f.name + " is a " + (f.kind == Kind::List ? "list" : "record") +
             ": name one of its fields");
}

// Needs no record and no running game: only the path's type and the value are looked at. Whether a
// hero exists or a picture can be loaded is left to writeValue.
void checkValue(const ValuePath& path, const Json& value, bool creating) {
    switch (path.root) {
        case Root::Variable: integerOf(value, Kind::I32, path.text); return;
        case Root::Switch: integerOf(value, Kind::U8, path.text); return;
        case Root::PartyItem: {
            const int64_t n = integerOf(value, Kind::U8, path.text);
            // Narrower than the byte that holds it: 99 is accepted and 100 refused, although both
            // would fit.
            if (n > 99) fail(path.text + ": an item count is 0..99");
            return;
        }
        case Root::PartyMember: integerOf(value, Kind::I32, path.text); return;
        case Root::ShopGoods:
            if (!value.is_array()) fail(path.text + ": give the list of the goods' item ids");
            for (const Json& id : value) integerOf(id, Kind::I32, path.text + " (an item id)");
            return;
        case Root::OwnFace: textOfJson(value, path.text); return;
        case Root::LiveImage:
        case Root::Module:
        case Root::MapTile:
        case Root::Config:
        case Root::Screen: fail(path.text + ": module values, images and pixels are only read");
        case Root::Record: break;
    }
    // A record alone, such as "monster 2", can be read but not written, and the last step used
    // below has to exist.
    if (path.fields.steps.empty()) fail(path.text + ": name a field");
    if (path.fields.pixels.kind != PixelQuery::Kind::None) fail(path.text + ": pixels are only read");
    // The null address makes writeCell go through all its checks and store nothing.
    writeCell(nullptr, path.fields.steps.back(), value, creating, path.text);
}

void writeValue(const ValuePath& path, const Json& value, bool creating) {
    // Comes first so that a wrong shape stops the write before any array grows or record is made.
    // The later integerOf calls only convert, as the same value has already passed.
    checkValue(path, value, creating);
    switch (path.root) {
        case Root::Variable: {
            DArray<int32_t>& v = world().gameSystem->variables;
            // Grows to exactly the id asked for: writing variable 12 with ten entries makes
            // twelve, puts 0 in entry 11 and the value in entry 12, at position 11.
            if (path.id > v.size) resizeArray(reinterpret_cast<uint8_t*>(&v), Kind::I32, path.id, 0, path.text);
            v.entries[path.id - 1] = static_cast<int32_t>(integerOf(value, Kind::I32, path.text));
            return;
        }
        case Root::Switch: {
            DArray<uint8_t>& s = world().gameSystem->switches;
            if (path.id > s.size) resizeArray(reinterpret_cast<uint8_t*>(&s), Kind::U8, path.id, 0, path.text);
            s.entries[path.id - 1] = static_cast<uint8_t>(integerOf(value, Kind::U8, path.text));
            return;
        }
        case Root::PartyItem:
            setInventoryCount(static_cast<int32_t>(path.id),
                              static_cast<int32_t>(integerOf(value, Kind::U8, path.text)));
            return;
        case Root::PartyMember: {
            const int64_t heroId = integerOf(value, Kind::I32, path.text);
            if (heroId < 0 || (heroId > 0 && standin::heroRecord(static_cast<int32_t>(heroId)) == nullptr))
                fail(path.text + ": no hero " + std::to_string(heroId) + " (0 empties the slot)");
            std::vector<int32_t> ids = world().partyHeroIds;
            ids[path.id] = static_cast<int32_t>(heroId);
            standin::setParty(ids);
            return;
        }
        case Root::ShopGoods: {
            // The goods in the buy window's order; the buy window has a line per item.
            std::vector<int32_t>& goods = world().goodsItemIds;
            goods.clear();
            for (const Json& id : value) goods.push_back(static_cast<int32_t>(integerOf(id, Kind::I32, path.text)));
            // The engine object points straight into the vector's storage, and adding entries can
            // move that storage, so the pointer is set only after the last one is in. Code that
            // changes goodsItemIds elsewhere has to set it again too.
            world().shopScene->goods->itemIds = goods.empty() ? nullptr : goods.data();
            world().shopScene->buyWindow->entryCount = static_cast<int32_t>(goods.size());
            return;
        }
        case Root::OwnFace: {
            const auto heroId = static_cast<int32_t>(path.id);
            // The hero is made on the spot in the creating mode; otherwise a missing hero is an
            // error, since readValue would answer null for a face stored under its id.
            if (standin::heroRecord(heroId) == nullptr && !(creating && standin::addHero(heroId) != nullptr))
                fail(path.text + ": no hero " + std::to_string(heroId));
            const std::string face = value.get<std::string>();
            // An empty text removes the entry, and readValue answers an empty text when there is
            // no entry, so what was written reads back the same.
            if (face.empty())
                world().ownFaces.erase(heroId);
            else
                world().ownFaces[heroId] = face;
            return;
        }
        default: break;
    }
    void* record = rootRecord(path, creating);
    if (record == nullptr) fail(path.text + ": there is no " + rootName(path));
    // Walked with the same creating flag as the root, so missing list entries on the way are made
    // in the game section and reported as an error elsewhere.
    uint8_t* at = walk(record, path.fields, creating);
    if (at == nullptr) fail(path.text + ": a record on the way does not exist");
    writeCell(at, path.fields.steps.back(), value, creating, path.text);
}

// With a null record it only checks: each key is compiled and its value checked, and no address is
// computed. Otherwise the fields are stored one after the other as the object lists them.
void writeFields(void* record, const RecordType& type, const Json& object, bool creating) {
    if (!object.is_object()) fail(type.name + ": give an object of fields, got " + showValue(object));
    for (const auto& [key, value] : object.items()) {
        const FieldPath path = compileFieldPath(type, key);
        uint8_t* at = nullptr;
        if (record != nullptr) {
            at = walk(record, path, creating);
            // Thrown without the name of the enclosing record; the callers in writeCell and
            // writeList add it in front.
            if (at == nullptr) fail(key + ": a record on the way does not exist");
        }
        writeCell(at, path.steps.back(), value, creating, key);
    }
}

// Looks at the text only and does not ask whether the file exists, so it can run before the game
// folder is in use.
void checkGamePath(const std::string& name, const std::string& what) {
    const std::filesystem::path p(name);
    if (name.empty() || p.is_absolute()) fail(what + ": give a path inside the game folder, as \"Picture/Black.png\"");
    // Compares whole path parts, so "Picture/../Black.png" is refused while a file name that
    // merely contains two dots, such as "a..b.png", is accepted.
    for (const auto& part : p)
        if (part == "..") fail(what + ": \"..\" leaves the game folder");
}

// The order of the arguments matters: expected comes from the scenario, and its type decides how
// the seen value is compared.
bool sameValue(const Json& expected, const Json& seen) {
    // A boolean stands for exactly 1 or 0, so a counter that has reached 2 does not match true.
    if (expected.is_boolean()) return seen.is_number_integer() && seen.get<int64_t>() == (expected.get<bool>() ? 1 : 0);
    if (expected.is_number() && seen.is_number()) {
        // One floating side is enough to compare as floating numbers, so 3 matches 3.0. There is
        // no tolerance: the two must be equal.
        if (expected.is_number_float() || seen.is_number_float()) return expected.get<double>() == seen.get<double>();
        return expected.get<int64_t>() == seen.get<int64_t>();
    }
    if (expected.is_array() && seen.is_array()) {
        // Lists match only with the same length and order. The elements go through this function
        // again, so [true, 2.0] matches [1, 2].
        if (expected.size() != seen.size()) return false;
        for (size_t i = 0; i < expected.size(); ++i)
            if (!sameValue(expected[i], seen[i])) return false;
        return true;
    }
    // Texts, null and objects are left to the JSON library's own equality. An expected null
    // matches only null, not 0 or an empty list.
    return expected == seen;
}

std::string showValue(const Json& value) {
    if (value.is_null()) return "none";
    // Bytes that are not valid UTF-8 are shown as replacement characters; by default dump would
    // throw on them, and the error message being built would be lost.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace runner
