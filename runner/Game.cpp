#include "runner/Game.h"

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/Host.h"
#include "standin/StandIn.h"

namespace fs = std::filesystem;

namespace runner {
namespace {

using standin::world;

// Marked noreturn so that a function with a result, such as colourOf, can end in a call to it
// without a return statement.
[[noreturn]] void fail(const std::string& what) { throw ScenarioError(what); }

std::string quote(const std::string& s) { return "\"" + s + "\""; }

// Stops a misspelled key from being silently ignored. The set keeps the names sorted, so the list
// of known fields in the message comes out in alphabetical order. Only the keys are looked at; the
// values are left to the caller.
void onlyKeys(const Json& object, const std::set<std::string>& known, const std::string& what) {
    for (const auto& [key, value] : object.items()) {
        if (known.count(key) != 0) continue;
        std::string names;
        for (const std::string& k : known) names += (names.empty() ? "" : ", ") + k;
        fail(what + ": unknown field " + quote(key) + " (known: " + names + ")");
    }
}

// ---- DynRPG.ini --------------------------------------------------------------

std::string iniValue(const Json& value) {
    // A string is taken out as it is, because dump() would put JSON quotes around it. Booleans
    // become 1 and 0, and a number keeps its JSON text.
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
    return value.dump();
}

void writeIni(const Scenario& scenario, const std::string& folder) {
    const Json& ini = scenario.ini;
    if (ini.is_null()) return;  // no configuration file at all
    const std::string target = folder + "/DynRPG.ini";
    // A string names a ready file relative to the scenario's directory. It is copied unchanged, so
    // the section header written further down is not added to it.
    if (ini.is_string()) {
        const fs::path source = fs::path(scenario.directory) / ini.get<std::string>();
        std::error_code error;
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
        if (error) fail("ini: cannot copy " + source.string() + ": " + error.message());
        return;
    }
    // Binary mode keeps the explicit \r\n as written; in text mode Windows would expand the \n
    // again and give \r\r\n.
    std::ofstream out(target, std::ios::binary);
    out << "[Veskar]\r\n";
    // An array gives raw lines, which can repeat a key or hold text that is no key=value pair. An
    // object gives one pair per key, so {"a": true} becomes a=1.
    if (ini.is_array())
        for (const Json& line : ini) out << line.get<std::string>() << "\r\n";
    else
        for (const auto& [key, value] : ini.items()) out << key << "=" << iniValue(value) << "\r\n";
    // One test at the end is enough for the open and the writes above, since a stream that has
    // failed stays failed.
    if (!out) fail("ini: cannot write " + target);
}

// ---- pictures ----------------------------------------------------------------

uint32_t colourOf(const Json& value, const std::string& what) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        char* end = nullptr;
        // end stays null unless the text has seven characters and begins with #, so other
        // spellings drop through to the error. Otherwise strtoul must reach the terminator:
        // "#ff8000" gives 0xff8000, while "#12345g" stops at the g and is refused.
        const unsigned long rgb = text.size() == 7 && text[0] == '#' ? std::strtoul(text.c_str() + 1, &end, 16) : 0;
        if (end != nullptr && *end == '\0') return static_cast<uint32_t>(rgb);
    }
    fail(what + ": a colour is written \"#rrggbb\", got " + showValue(value));
}

int32_t sizeOf(const Json& picture, const char* key, const std::string& what) {
    if (!picture.contains(key)) fail(what + ": " + key + " is missing");
    const Json& v = picture[key];
    // The integer test comes first, so 16.5 is refused rather than cut to 16. With both sides
    // capped at 4096, a generated picture needs at most 16777216 pixel bytes.
    if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > 4096)
        fail(what + ": " + key + " is a number of pixels 1..4096, got " + showValue(v));
    return static_cast<int32_t>(v.get<int64_t>());
}

// A generated 8-bit picture: the pattern's colours are palette indices 1..n,
// index 0 (the transparent index of the module's images) is black and unused.
void writePicture(const std::string& name, const Json& picture, const Scenario& scenario, const std::string& folder) {
    const std::string what = "game.pictures." + name;
    // The name is checked before it is joined to the folder, because directories are created from
    // it just below.
    checkGamePath(name, what);
    if (!picture.is_object()) fail(what + ": give an object with width and height, or with path");
    const fs::path target = fs::path(folder) / name;
    // A picture name may contain subfolders, and neither the copy nor the PNG writer below is
    // relied on to create them.
    fs::create_directories(target.parent_path());
    if (picture.contains("path")) {
        // A copied picture takes no other key: width or pattern next to path is reported as an
        // unknown field.
        onlyKeys(picture, {"path"}, what);
        if (!picture["path"].is_string()) fail(what + ": path is a file name");
        const fs::path source = fs::path(scenario.directory) / picture["path"].get<std::string>();
        std::error_code error;
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
        if (error) fail(what + ": cannot copy " + source.string() + ": " + error.message());
        return;
    }
    onlyKeys(picture, {"width", "height", "pattern", "colour", "colours", "cell"}, what);
    const int32_t width = sizeOf(picture, "width", what);
    const int32_t height = sizeOf(picture, "height", what);
    std::vector<uint32_t> colours;
    // colour and colours may be given together. The single colour is pushed first, so it takes
    // palette index 1 and the list follows from index 2.
    if (picture.contains("colour")) colours.push_back(colourOf(picture["colour"], what + ".colour"));
    if (picture.contains("colours")) {
        const Json& list = picture["colours"];
        if (!list.is_array() || list.empty() || list.size() > 255)
            fail(what + ": colours is a list of 1..255 colours");
        for (const Json& c : list) colours.push_back(colourOf(c, what + ".colours"));
    }
    if (colours.empty()) colours.push_back(0xffffff);
    // A pattern that is not a string becomes "?", which matches no branch in the pixel loop and so
    // gets the same error as an unknown name. Without the key the picture is solid.
    const std::string pattern = picture.contains("pattern") && picture["pattern"].is_string()
                                    ? picture["pattern"].get<std::string>()
                                    : picture.contains("pattern") ? std::string("?") : std::string("solid");
    int32_t cell = 8;
    if (picture.contains("cell")) {
        const Json& v = picture["cell"];
        if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > 4096)
            fail(what + ": cell is a number of pixels 1..4096");
        cell = static_cast<int32_t>(v.get<int64_t>());
    }
    const size_t n = colours.size();
    // The cast makes the product a size_t computation; the index into pixels below does the same.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // k is the zero-based colour number of the pixel. For a checker with cell 8 and two
            // colours, pixel (8,0) gives 1+0 = 1 and pixel (8,8) gives 2 % 2 = 0; more colours
            // make diagonal bands. Solid uses the first colour only. Since both sides are at least
            // 1, the loop body runs at least once and an unknown pattern is reported at the first
            // pixel.
            size_t k = 0;
            if (pattern == "solid")
                k = 0;
            else if (pattern == "checker")
                k = static_cast<size_t>(x / cell + y / cell) % n;
            else if (pattern == "rows")
                k = static_cast<size_t>(y / cell) % n;
            else if (pattern == "columns")
                k = static_cast<size_t>(x / cell) % n;
            else
                fail(what + ": pattern is \"solid\", \"checker\", \"rows\" or \"columns\"");
            pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(1 + k);
        }
    // Entry i+1 holds colours[i], the same shift by one as in the pixel values; change both
    // together. Entry 0 keeps its initial zero.
    std::vector<uint32_t> palette(n + 1, 0);
    for (size_t i = 0; i < n; ++i) palette[i + 1] = colours[i];
    if (!standin::writeIndexedPng(target.string(), width, height, pixels, palette))
        fail(what + ": cannot write " + target.string());
}

// ---- records -------------------------------------------------------------------

int32_t idOf(const std::string& key, const std::string& what, int32_t lowest, int64_t highest = 100000) {
    // The whole key has to be a number: strtoll must stop at the terminator, so "12a" fails. An
    // empty key needs its own test, as end would point at the terminator there too. A number too
    // large for long long is clamped by strtoll and then exceeds highest.
    char* end = nullptr;
    const long long id = std::strtoll(key.c_str(), &end, 10);
    if (key.empty() || *end != '\0' || id < lowest || id > highest)
        fail(what + ": " + quote(key) + " is not an id (" + std::to_string(lowest) + " or more)");
    return static_cast<int32_t>(id);
}

// Writes the fields of one record through its value name, so that the game
// section and the set step name fields alike.
void writeRecord(const std::string& kind, int32_t id, const Json& fields, const std::string& what) {
    if (!fields.is_object()) fail(what + ": give an object of fields, got " + showValue(fields));
    // Kind, id and key form the value path: kind "hero", id 3 and key "level" give "hero 3.level".
    const std::string root = kind + " " + std::to_string(id);
    for (const auto& [key, value] : fields.items()) {
        // Caught only to put the place in the scenario before the message. Fields written before
        // the failing one stay written.
        try {
            writeValue(compileValuePath(root + "." + key), value, true);
        } catch (const ScenarioError& e) {
            fail(what + ": " + e.what());
        }
    }
}

// The counterpart of writeRecord for things that exist once: the path has no id, as in
// "party.gold".
void writeSingleton(const std::string& kind, const Json& fields, const std::string& what) {
    if (!fields.is_object()) fail(what + ": give an object of fields, got " + showValue(fields));
    for (const auto& [key, value] : fields.items()) {
        try {
            writeValue(compileValuePath(kind + "." + key), value, true);
        } catch (const ScenarioError& e) {
            fail(what + ": " + e.what());
        }
    }
}

// A section that is absent leaves the default game's records alone. Ids start at 1 and stop at
// idOf's default upper bound of 100000.
void writeRecordsById(const Json& game, const char* section, const std::string& kind) {
    if (!game.contains(section)) return;
    const std::string what = std::string("game.") + section;
    const Json& records = game[section];
    if (!records.is_object()) fail(what + ": give an object of id: fields");
    for (const auto& [key, fields] : records.items())
        writeRecord(kind, idOf(key, what, 1), fields, what + "." + key);
}

void buildParty(const Json& party) {
    const std::string what = "game.party";
    if (!party.is_object()) fail(what + ": give an object with members, items and Party fields");
    // Keys other than members and items are collected here and written after the loop, so Party
    // fields are set last wherever they stand in the object.
    Json fields = Json::object();
    for (const auto& [key, value] : party.items()) {
        if (key == "members") {
            if (!value.is_array() || value.size() > 4) fail(what + ".members: a list of up to 4 hero ids (0 empty)");
            std::vector<int32_t> ids;
            for (const Json& id : value) {
                // Id 0 skips the hero lookup because it marks an empty slot. Other ids must have a
                // hero record already, which is why buildGame writes the heroes before the party.
                if (!id.is_number_integer() || id.get<int64_t>() < 0 ||
                    (id.get<int64_t>() > 0 && standin::heroRecord(static_cast<int32_t>(id.get<int64_t>())) == nullptr))
                    fail(what + ".members: " + showValue(id) + " is no hero id (0 leaves the slot empty)");
                ids.push_back(static_cast<int32_t>(id.get<int64_t>()));
            }
            // Reached only when the whole list has passed, so a bad id leaves the previous members
            // in place.
            standin::setParty(ids);
        } else if (key == "items") {
            if (!value.is_object()) fail(what + ".items: give an object of item id: count");
            for (const auto& [item, count] : value.items()) {
                try {
                    // The item id becomes the last part of the path: item 5 is written through
                    // "party.items.5".
                    writeValue(compileValuePath("party.items." + item), count, true);
                } catch (const ScenarioError& e) {
                    fail(what + ".items: " + e.what());
                }
            }
        } else {
            fields[key] = value;
        }
    }
    writeSingleton("party", fields, what);
}

// The map's chip ids per layer: rows of tile ids from the map's top row, each
// row from x 0; a row shorter than the widest holds chip 0 after its end.
using TileRows = std::vector<std::vector<int32_t>>;

// Rows may differ in length, and an empty list is accepted; buildTiles works out the common width
// and does the padding.
TileRows tileRows(const Json& rows, const std::string& what) {
    if (!rows.is_array()) fail(what + ": a list of rows, each a list of chip ids");
    TileRows result;
    for (const Json& row : rows) {
        if (!row.is_array()) fail(what + ": a row is a list of chip ids, got " + showValue(row));
        std::vector<int32_t> ids;
        for (const Json& id : row) {
            // The range is tested on the 64-bit value, before the cast could change it.
            if (!id.is_number_integer() || id.get<int64_t>() < INT32_MIN || id.get<int64_t>() > INT32_MAX)
                fail(what + ": a chip id is an integer, got " + showValue(id));
            ids.push_back(static_cast<int32_t>(id.get<int64_t>()));
        }
        result.push_back(ids);
    }
    return result;
}

void buildTiles(const Json& tiles, const std::string& what) {
    if (!tiles.is_object()) fail(what + ": give an object with lower and upper (rows of chip ids)");
    onlyKeys(tiles, {"lower", "upper"}, what);
    const TileRows lower = tiles.contains("lower") ? tileRows(tiles["lower"], what + ".lower") : TileRows();
    const TileRows upper = tiles.contains("upper") ? tileRows(tiles["upper"], what + ".upper") : TileRows();
    standin::World& w = world();
    // The map is as large as the larger layer in each direction: a lower layer of 3 rows by 5 and
    // an upper layer of 1 row by 7 give a map 7 wide and 3 high.
    w.mapHeight = static_cast<int32_t>(std::max(lower.size(), upper.size()));
    w.mapWidth = 0;
    for (const auto* layer : {&lower, &upper})
        for (const auto& row : *layer) w.mapWidth = std::max(w.mapWidth, static_cast<int32_t>(row.size()));
    // Multiplied as 64-bit so that the product cannot overflow before it is compared, and tested
    // before the cells are allocated.
    if (int64_t{w.mapWidth} * w.mapHeight > 1000000) fail(what + ": a map of at most 1000000 tiles");
    // Both layers get the full map size, stored row by row: at width 7, x 2 in row 1 is cell 9.
    // The assign clears the cells first, so a layer that was not given is all chip 0.
    auto fill = [&](std::vector<int32_t>& cells, const TileRows& rows) {
        cells.assign(static_cast<size_t>(w.mapWidth) * w.mapHeight, 0);
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x) cells[y * w.mapWidth + x] = rows[y][x];
    };
    fill(w.lowerTiles, lower);
    fill(w.upperTiles, upper);
    w.mapTilesGiven = true;
}

void buildMap(const Json& map) {
    const std::string what = "game.map";
    if (!map.is_object()) fail(what + ": give an object with id, player, events and infos");
    onlyKeys(map, {"id", "player", "events", "infos", "tiles", "chipset"}, what);
    if (map.contains("tiles")) buildTiles(map["tiles"], what + ".tiles");
    if (map.contains("chipset")) {
        const Json& chips = map["chipset"];
        if (!chips.is_object()) fail(what + ".chipset: give an object of chip id: terrain id");
        for (const auto& [key, terrain] : chips.items()) {
            // Chip ids start at 0 and may go up to INT32_MAX, unlike record ids, so both bounds
            // are passed.
            const int32_t chip = idOf(key, what + ".chipset", 0, INT32_MAX);
            if (!terrain.is_number_integer() || terrain.get<int64_t>() < INT32_MIN || terrain.get<int64_t>() > INT32_MAX)
                fail(what + ".chipset." + key + ": a terrain id, got " + showValue(terrain));
            world().chipTerrains[chip] = static_cast<int32_t>(terrain.get<int64_t>());
        }
    }
    // The lone id is wrapped in an object so that it takes the same route, with the same error
    // prefix, as other fields.
    if (map.contains("id")) writeSingleton("currentMapInfo", Json{{"mapId", map["id"]}}, what + ".id");
    if (map.contains("player")) writeSingleton("mapPlayer", map["player"], what + ".player");
    for (const char* section : {"events", "infos"}) {
        if (!map.contains(section)) continue;
        const Json& records = map[section];
        const std::string where = what + "." + section;
        if (!records.is_object()) fail(where + ": give an object of id: fields");
        // Events are written through "event N" paths and infos through "mapInfo N". The section is
        // compared as a std::string because comparing two char pointers would compare addresses,
        // not text.
        for (const auto& [key, fields] : records.items())
            writeRecord(section == std::string("events") ? "event" : "mapInfo", idOf(key, where, 1), fields,
                        where + "." + key);
    }
}

// Variables and switches have no fields, so the path ends at the id, as in "variable 12", and the
// JSON value is written to it directly. Their ids may go up to INT32_MAX.
void buildGameState(const Json& game, const char* section, const char* kind) {
    if (!game.contains(section)) return;
    const std::string what = std::string("game.") + section;
    const Json& values = game[section];
    if (!values.is_object()) fail(what + ": give an object of id: value");
    for (const auto& [key, value] : values.items()) {
        try {
            writeValue(compileValuePath(std::string(kind) + " " + std::to_string(idOf(key, what, 1, INT32_MAX))), value,
                       true);
        } catch (const ScenarioError& e) {
            fail(what + ": " + e.what());
        }
    }
}

}  // namespace

void checkBattleMonsters(const Json& monsters, const std::string& what) {
    if (!monsters.is_array() || monsters.size() > 8)
        fail(what + ": a list of up to 8 monsters: template ids, objects with templateId and Monster fields, or "
                    "null for an empty slot");
    for (size_t slot = 0; slot < monsters.size(); ++slot) {
        const Json& m = monsters[slot];
        if (m.is_null()) continue;
        // An object without templateId makes id refer to the object itself, which then fails the
        // integer test, so one check covers both spellings.
        const Json& id = m.is_object() && m.contains("templateId") ? m["templateId"] : m;
        if (!id.is_number_integer() || id.get<int64_t>() < 1 || id.get<int64_t>() > INT32_MAX)
            fail(what + "[" + std::to_string(slot) + "]: " + showValue(id) +
                 " is no monster template id (a template id, an object with templateId, or null)");
        if (!m.is_object()) continue;
        // The fields are checked as the monster's values ("sprite" a picture of the game folder).
        for (const auto& [key, value] : m.items()) {
            // templateId picks the template and is not handled as a monster field;
            // setBattleMonsters removes it for the same reason.
            if (key == "templateId") continue;
            try {
                // Slots count from 0 in value paths, so the first monster is "monster 0".
                checkValue(compileValuePath("monster " + std::to_string(slot) + "." + key), value, true);
            } catch (const ScenarioError& e) {
                fail(what + "[" + std::to_string(slot) + "]: " + e.what());
            }
        }
    }
}

void setBattleMonsters(const Json& monsters, const std::string& what) {
    checkBattleMonsters(monsters, what);
    std::vector<int32_t> templates;
    for (size_t slot = 0; slot < monsters.size(); ++slot) {
        const Json& m = monsters[slot];
        if (m.is_null()) {
            // An empty slot is passed on as template 0 rather than left out, so the monsters after
            // it keep their slot numbers.
            templates.push_back(0);
            continue;
        }
        const Json& id = m.is_object() && m.contains("templateId") ? m["templateId"] : m;
        // Needs the monster templates in the database already. The lookups finish for all slots
        // before setMonsters is called, so an unknown template leaves the battle's monsters as
        // they were.
        if (recordById(world().monsterDatabase, static_cast<int32_t>(id.get<int64_t>())) == nullptr)
            fail(what + "[" + std::to_string(slot) + "]: " + showValue(id) +
                 " is no monster template id (add it under game.monsterTemplates)");
        templates.push_back(static_cast<int32_t>(id.get<int64_t>()));
    }
    standin::setMonsters(templates);
    // The engine makes the battle's monsters from the battle's monster group:
    // the group holds one member per slot (the module counts the members).
    const int32_t groupId = world().battleScene->monsterGroupId;
    if (auto* group = static_cast<MonsterGroup*>(recordById(world().monsterGroupDatabase, groupId))) {
        // Emptied first, so that setting the monsters again does not add to the earlier members.
        // Null slots get a member too: [3, null, 5] gives members 1, 2 and 3. When no group has
        // this id, the step is skipped.
        group->members->list->count = 0;
        for (size_t slot = 0; slot < monsters.size(); ++slot)
            standin::addRecord(group->members, static_cast<int32_t>(slot) + 1, 0x10);
    }
    // A separate pass after setMonsters, because the fields are written to the monsters now in the
    // slots. Bare ids and null have no fields to write.
    for (size_t slot = 0; slot < monsters.size(); ++slot) {
        if (!monsters[slot].is_object()) continue;
        const std::string where = what + "[" + std::to_string(slot) + "]";
        // A copy, since monsters is const and templateId has to go before the rest is written as
        // monster fields.
        Json fields = monsters[slot];
        fields.erase("templateId");
        writeRecord("monster", static_cast<int32_t>(slot), fields, where);
    }
}

void writeGameFolder(const Scenario& scenario, const std::string& folder) {
    writeIni(scenario, folder);
    const Json& game = scenario.game;
    // A scenario without a game object or without pictures still gets its ini handling above.
    if (game.is_object() && game.contains("pictures")) {
        const Json& pictures = game["pictures"];
        if (!pictures.is_object()) fail("game.pictures: give an object of file name: picture");
        for (const auto& [name, picture] : pictures.items()) writePicture(name, picture, scenario, folder);
    }
}

void buildGame(const Scenario& scenario) {
    const Json& game = scenario.game;
    // Without a game object the default game stays unchanged.
    if (!game.is_object()) return;
    // pictures is accepted here although buildGame does nothing with it, because writeGameFolder
    // handles it from the same section.
    onlyKeys(game,
             {"pictures", "heroes", "heroTemplates", "items", "skills", "conditions", "attributes", "monsterTemplates",
              "classes", "terrains", "switchNames", "battleAnimations", "party", "monsterParty", "map", "gameSystem",
              "battleScene", "menuScene", "shopScene", "statusWindow", "input", "variables", "switches"},
             "game");
    // Records first, then what refers to them.
    writeRecordsById(game, "heroes", "hero");
    writeRecordsById(game, "heroTemplates", "heroTemplate");
    writeRecordsById(game, "items", "item");
    writeRecordsById(game, "skills", "skill");
    writeRecordsById(game, "conditions", "condition");
    writeRecordsById(game, "attributes", "attribute");
    writeRecordsById(game, "monsterTemplates", "monsterTemplate");
    writeRecordsById(game, "classes", "class");
    writeRecordsById(game, "terrains", "terrain");
    writeRecordsById(game, "switchNames", "switchName");
    writeRecordsById(game, "battleAnimations", "battleAnimation");
    // The party looks up heroes and the monster party looks up monster templates, so both have to
    // stay below the record sections.
    if (game.contains("party")) buildParty(game["party"]);
    if (game.contains("monsterParty")) setBattleMonsters(game["monsterParty"], "game.monsterParty");
    if (game.contains("map")) buildMap(game["map"]);
    // For these the section name is also the root of the value path, so a new name in this list
    // must be one that compileValuePath knows, and must be added to the known keys above.
    for (const char* singleton : {"gameSystem", "battleScene", "menuScene", "shopScene", "statusWindow", "input"})
        if (game.contains(singleton)) writeSingleton(singleton, game[singleton], std::string("game.") + singleton);
    buildGameState(game, "variables", "variable");
    buildGameState(game, "switches", "switch");
}

}  // namespace runner
