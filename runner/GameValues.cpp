// Game-state values: the engine's state that is not a field of one record,
// as the engine's own queries answer it: game variables and switches
// ("variable 4036"), the inventory ("party.items.7"), the party's members,
// the shop's goods, a hero's own face, the map's tiles and terrains, live
// images by their trace number and the screen canvas's pixels.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

#include "engine/Host.h"
#include "runner/ValueParts.h"
#include "standin/StandIn.h"

namespace runner::values {
namespace {

using standin::world;

// Formats a colour as "#" and six lowercase hex digits, which with the terminating zero fill the
// eight chars exactly. The mask drops the top byte, since a seventh digit would be cut off at the
// end: 0x01ff8000 gives "#ff8000".
std::string colourText(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xffffff));
    return text;
}

// The screen canvas's colour ("#rrggbb") at a point or over a rectangle (a
// sorted list of the colours when they differ); null outside the screen.
Json readScreenPixels(const PixelQuery& q) {
    // A rectangle that is only partly on the canvas also reads as null; it is not cropped to the
    // visible part.
    if (q.x < 0 || q.y < 0 || q.x + q.width > standin::kScreenWidth || q.y + q.height > standin::kScreenHeight)
        return nullptr;
    // The set drops repeated colours and keeps the rest in ascending numeric order, so the list
    // doesn't depend on where in the rectangle a colour appears.
    std::set<uint32_t> seen;
    for (int64_t y = q.y; y < q.y + q.height; ++y)
        for (int64_t x = q.x; x < q.x + q.width; ++x)
            seen.insert(standin::canvasColour(static_cast<int>(x), static_cast<int>(y)));
    Json found = Json::array();
    for (uint32_t c : seen) found.push_back(colourText(c));
    // An area of one colour reads as a plain string, so a scenario can compare it without writing
    // a list of one.
    return found.size() == 1 ? found[0] : found;
}

// Finds an image by its trace number. A matching number isn't enough: the pointer must also still
// be in liveImages, otherwise the caller would read fields through a pointer to an image that is
// no longer live.
Image* liveImage(int64_t id) {
    for (const auto& [image, number] : world().imageIds)
        if (number == id && world().liveImages.count(const_cast<Image*>(image)) != 0) return const_cast<Image*>(image);
    return nullptr;
}

// ---- the party's inventory -------------------------------------------------------

int32_t inventoryLine(int32_t itemId) {
    const DArray<int16_t>& ids = world().party->inventoryItemIds;
    // The result is a 0-based line, valid for inventoryCounts too, because the ids and the counts
    // are parallel arrays. An item the party doesn't hold gives -1.
    for (int32_t i = 0; i < ids.size; ++i)
        if (ids.entries[i] == itemId) return i;
    return -1;
}

// Keeps one line per held item. A count of 0 removes the line, a new item gets a line at the end,
// and a held item has its count replaced, not added to.
void setInventoryCount(int32_t itemId, int32_t count) {
    Party* party = world().party;
    DArray<int16_t>& ids = party->inventoryItemIds;
    int32_t line = inventoryLine(itemId);
    if (count == 0) {
        if (line < 0) return;
        for (int32_t i = line; i + 1 < ids.size; ++i) {
            ids.entries[i] = ids.entries[i + 1];
            party->inventoryCounts[i] = party->inventoryCounts[i + 1];
        }
        // Only the size shrinks; both buffers keep their length. The size in ids is also the
        // number of valid counts.
        --ids.size;
        return;
    }
    if (line < 0) {
        line = ids.size;
        standin::setArraySize<int16_t>(ids, ids.size + 1, static_cast<int16_t>(itemId));
        // The counts carry no length of their own, so they are resized to ids.size after the ids
        // have grown. The added byte is undefined until the assignment at the end sets it.
        party->inventoryCounts = static_cast<uint8_t*>(std::realloc(party->inventoryCounts, ids.size));
    }
    party->inventoryCounts[line] = static_cast<uint8_t>(count);
}

}  // namespace

// Handles the paths known by their first word, "map." and "screen.". For other texts it returns
// false and leaves path untouched; a malformed path of these two kinds ends in fail.
bool compileGameStatePrefix(const std::string& text, ValuePath& path) {
    if (text.rfind("map.", 0) == 0) {
        // What the engine's tile queries answer: moduleEntry 0 the lower layer,
        // 1 the upper, 2 a chip's terrain; id is x (or the chip id), moduleIndex y.
        path.text = text;
        path.root = Root::MapTile;
        const std::vector<std::string> s = splitSegments(text.substr(std::strlen("map.")), text);
        const bool tile = !s.empty() && (s[0] == "lowerTile" || s[0] == "upperTile");
        const bool terrain = !s.empty() && s[0] == "terrain";
        // The word itself counts as a segment, so a tile has three (word, X, Y) and a terrain two
        // (word, chip id).
        if (!(tile && s.size() == 3) && !(terrain && s.size() == 2))
            fail("\"" + text + "\": the map has lowerTile.X.Y, upperTile.X.Y and terrain.CHIP");
        for (size_t i = 1; i < s.size(); ++i)
            if (!isNumber(s[i])) fail("\"" + text + "\": \"" + s[i] + "\" is not a whole number");
        // "map.upperTile.5.7" becomes moduleEntry 1, id 5, moduleIndex 7; "map.terrain.12" becomes
        // moduleEntry 2, id 12, moduleIndex 0. readGameStateValue decodes the same three fields.
        path.moduleEntry = terrain ? 2 : s[0] == "lowerTile" ? 0 : 1;
        path.id = toNumber(s[1]);
        path.moduleIndex = tile ? toNumber(s[2]) : 0;
        return true;
    }
    if (text.rfind("screen.", 0) == 0) {
        path.text = text;
        path.root = Root::Screen;
        const std::vector<std::string> segments = splitSegments(text.substr(std::strlen("screen.")), text);
        if (segments.empty() || !isPixelSegment(segments[0]))
            fail("\"" + text + "\": the screen has pixel.X.Y and pixels.X.Y.W.H");
        path.fields.pixels = compilePixels(segments, 0, text);
        return true;
    }
    return false;
}

// Expects path.text, path.id and path.hasId to be filled in already. Returns false, with path
// unchanged, when the name is none of its three.
bool compileGameStateRoot(const std::string& name, const std::vector<std::string>& segments, ValuePath& path) {
    if (name != "variable" && name != "switch" && name != "image") return false;
    const std::string& text = path.text;
    path.root = name == "variable" ? Root::Variable : name == "switch" ? Root::Switch : Root::LiveImage;
    if (!path.hasId) fail("\"" + text + "\": \"" + name + "\" needs an id, as in \"" + name + " 4\"");
    if (path.id < 1) fail("\"" + text + "\": " + name + " ids start at 1");
    // An image id is a trace number and not an array index, so the int32_t limit below applies to
    // variables and switches only.
    if (path.root == Root::LiveImage) {
        path.type = &types().image;
        if (!segments.empty()) path.fields = compileSegments(types().image, segments, text);
    } else if (!segments.empty()) {
        fail("\"" + text + "\": a " + name + " has no fields");
    } else if (path.id > std::numeric_limits<int32_t>::max()) {
        fail("\"" + text + "\": id past any engine array");
    }
    return true;
}

// Picks out names that look like record fields but are answered by their own code. It returns
// false with path unchanged for other fields of these records.
bool compileGameStateField(const std::string& name, const std::vector<std::string>& segments, ValuePath& path) {
    const std::string& text = path.text;
    if (name == "party" && !segments.empty() && (segments[0] == "items" || segments[0] == "members")) {
        path.root = segments[0] == "items" ? Root::PartyItem : Root::PartyMember;
        if (segments.size() != 2 || !isNumber(segments[1]))
            fail("\"" + text + "\": give an " + (path.root == Root::PartyItem ? "item id" : "party slot") +
                 ", as in \"party." + segments[0] + ".1\"");
        path.id = toNumber(segments[1]);
        // The inventory stores its ids as int16_t, so 32767 is the largest that fits; a larger id
        // would change its value when narrowed.
        if (path.root == Root::PartyItem && (path.id < 1 || path.id > 32767))
            fail("\"" + text + "\": item ids are 1..32767");
        // Slots count from 0, unlike item ids. Reading and writing index partyHeroIds with this
        // number and don't check it again.
        if (path.root == Root::PartyMember && (path.id < 0 || path.id > 3))
            fail("\"" + text + "\": party slots are 0..3");
        return true;
    }
    if (name == "shopScene" && segments[0] == "goods") {
        if (segments.size() != 1) fail("\"" + text + "\": goods is the list of the goods' item ids");
        path.root = Root::ShopGoods;
        return true;
    }
    if (name == "hero" && !segments.empty() && segments[0] == "ownFace") {
        if (segments.size() != 1) fail("\"" + text + "\": ownFace has no parts");
        path.root = Root::OwnFace;
        return true;
    }
    return false;
}

// Reads the current value for a compiled path. A number that was not stored yet reads as 0, while
// a thing that doesn't exist, such as a missing hero or image, reads as null.
Json readGameStateValue(const ValuePath& path) {
    switch (path.root) {
        case Root::Variable: {
            const DArray<int32_t>& v = world().gameSystem->variables;
            // Ids are 1-based, so variable 4 is entries[3]. An id past the array reads as 0 and
            // doesn't grow it, so a read leaves the game state as it was.
            return path.id <= v.size ? v.entries[path.id - 1] : 0;
        }
        case Root::Switch: {
            const DArray<uint8_t>& s = world().gameSystem->switches;
            return path.id <= s.size ? s.entries[path.id - 1] : 0;
        }
        case Root::PartyItem: {
            const int32_t line = inventoryLine(static_cast<int32_t>(path.id));
            return line >= 0 ? world().party->inventoryCounts[line] : 0;
        }
        case Root::PartyMember: return world().partyHeroIds[path.id];
        case Root::ShopGoods: return world().goodsItemIds;
        case Root::MapTile: {
            // Clamping comes before the narrowing, which would otherwise wrap a huge coordinate
            // onto a real tile: 4294967301 would turn into 5, but is clamped to INT32_MAX.
            const auto x = static_cast<int32_t>(std::clamp<int64_t>(path.id, INT32_MIN, INT32_MAX));
            const auto y = static_cast<int32_t>(std::clamp<int64_t>(path.moduleIndex, INT32_MIN, INT32_MAX));
            CurrentMap* map = world().currentMap;
            if (path.moduleEntry == 0) return currentMapTileIdA(map, x, y);
            if (path.moduleEntry == 1) return currentMapTileIdB(map, x, y);
            // For a terrain, x carries the chip id and y is unused.
            return chipsetTerrainId(map->chipset, x);
        }
        case Root::OwnFace: {
            // Null means there is no such hero; a hero without an entry in ownFaces reads as empty
            // text instead.
            if (standin::heroRecord(static_cast<int32_t>(path.id)) == nullptr) return nullptr;
            auto own = world().ownFaces.find(static_cast<int32_t>(path.id));
            return own != world().ownFaces.end() ? own->second : std::string();
        }
        case Root::LiveImage: {
            Image* image = liveImage(path.id);
            if (image == nullptr) return nullptr;
            // A bare image path gives its own number back while the image is live. A pixel query
            // leaves steps empty, so both have to be tested.
            if (path.fields.steps.empty() && path.fields.pixels.kind == PixelQuery::Kind::None) return path.id;
            return readIn(image, path.fields, path.text);
        }
        case Root::Screen: return readScreenPixels(path.fields.pixels);
        default: return nullptr;
    }
}

// Checks a value against its path without touching the game state. The integerOf results are
// dropped here because the write converts the value again.
void checkGameStateValue(const ValuePath& path, const Json& value) {
    switch (path.root) {
        case Root::Variable: integerOf(value, Kind::I32, path.text); return;
        case Root::Switch: integerOf(value, Kind::U8, path.text); return;
        case Root::PartyItem: {
            const int64_t n = integerOf(value, Kind::U8, path.text);
            // Stricter than the U8 range: 100 fits in the byte but is refused.
            if (n > 99) fail(path.text + ": an item count is 0..99");
            return;
        }
        case Root::PartyMember: integerOf(value, Kind::I32, path.text); return;
        case Root::ShopGoods:
            if (!value.is_array()) fail(path.text + ": give the list of the goods' item ids");
            for (const Json& id : value) integerOf(id, Kind::I32, path.text + " (an item id)");
            return;
        case Root::OwnFace: textOfJson(value, path.text); return;
        default: fail(path.text + ": module values, images and pixels are only read");
    }
}

// Stores a value, growing arrays or adding heroes where needed. It doesn't repeat the limits of
// checkGameStateValue, such as 99 items, so that check has to come first.
void writeGameStateValue(const ValuePath& path, const Json& value, bool creating) {
    switch (path.root) {
        case Root::Variable: {
            DArray<int32_t>& v = world().gameSystem->variables;
            // Grows the array to exactly id entries, so entries[id - 1] is the last one. The cast
            // hides the entry type, so the Kind given here must match the DArray's.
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
            // The test for 0 comes before the hero lookup, because 0 stands for an empty slot and
            // not for a hero.
            if (heroId < 0 || (heroId > 0 && standin::heroRecord(static_cast<int32_t>(heroId)) == nullptr))
                fail(path.text + ": no hero " + std::to_string(heroId) + " (0 empties the slot)");
            // Changes one slot in a copy and hands the whole party to setParty, so the other slots
            // keep their heroes.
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
            // itemIds points into the vector's own buffer. It must be set after the last
            // push_back, which may move that buffer, and set again whenever the vector changes.
            world().shopScene->goods->itemIds = goods.empty() ? nullptr : goods.data();
            world().shopScene->buyWindow->entryCount = static_cast<int32_t>(goods.size());
            return;
        }
        case Root::OwnFace: {
            const auto heroId = static_cast<int32_t>(path.id);
            // A missing hero is added only when creating is true; otherwise the write fails before
            // ownFaces is touched.
            if (standin::heroRecord(heroId) == nullptr && !(creating && standin::addHero(heroId) != nullptr))
                fail(path.text + ": no hero " + std::to_string(heroId));
            const std::string face = value.get<std::string>();
            // Empty text removes the entry, and a missing entry reads back as empty text, so the
            // two directions agree.
            if (face.empty())
                world().ownFaces.erase(heroId);
            else
                world().ownFaces[heroId] = face;
            return;
        }
        default: break;
    }
}

}  // namespace runner::values
