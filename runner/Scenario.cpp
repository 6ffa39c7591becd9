/*
 * Turns the JSON text of a scenario into a Scenario with typed, checked steps, so that a mistake
 * in it shows before a step is carried out. readScenario loads the text, parseOrdered builds the
 * document with its keys in written order, and each entry of "steps" goes through readStep, which
 * finds the kind and lets readStepBody fill the Step by way of the small field readers. Wrong
 * content is thrown as a ScenarioError, and the outer levels catch it and put their own place in
 * front. The first error ends the reading. The ini warnings come last because they need the
 * section that the first onStartup step names.
 */
#include "runner/Scenario.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "runner/Game.h"
#include "runner/IniKeys.h"
#include "standin/StandIn.h"

namespace runner {
namespace {

// The text names no step by itself: assignments and readStep catch the error and prefix their
// place, which gives "steps[2] (set): field \"set\": ...".
[[noreturn]] void fail(const std::string& what) { throw ScenarioError(what); }

std::string quote(const std::string& s) { return "\"" + s + "\""; }

// The words carry their article because they are put straight after "got" or "is" in messages.
// Whatever passes none of the tests is called an object.
const char* typeName(const Json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a true/false";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a text";
    if (v.is_array()) return "a list";
    return "an object";
}

// The caller works out the test and passes its result as ok; v itself is used just to describe
// what was found.
void expectType(const Json& v, bool ok, const std::string& field, const char* wanted) {
    if (!ok) fail("field " + quote(field) + ": expected " + wanted + ", got " + typeName(v) + " " + showValue(v));
}

// The bounds are inclusive and must lie within int32_t, since the cast at the end relies on them.
// A number written as 3.0 is a float to the JSON library and is refused, though its value is
// whole.
int32_t integerField(const Json& v, const std::string& field, int64_t low, int64_t high) {
    expectType(v, v.is_number_integer(), field, "an integer");
    const int64_t n = v.get<int64_t>();
    if (n < low || n > high)
        fail("field " + quote(field) + ": " + std::to_string(n) + " is outside " + std::to_string(low) + ".." +
             std::to_string(high));
    return static_cast<int32_t>(n);
}

// Takes 0 and 1 besides true and false. Another integer, such as 2, falls through to the type
// check and is reported there.
bool boolField(const Json& v, const std::string& field) {
    if (v.is_number_integer() && (v.get<int64_t>() == 0 || v.get<int64_t>() == 1)) return v.get<int64_t>() == 1;
    expectType(v, v.is_boolean(), field, "true or false");
    return v.get<bool>();
}

std::string textField(const Json& v, const std::string& field) {
    expectType(v, v.is_string(), field, "a text");
    return v.get<std::string>();
}

// The object's type must be checked before this call. The set is sorted, so the message lists the
// known names alphabetically, whatever order the caller wrote them in.
void onlyKeys(const Json& object, const std::set<std::string>& known, const std::string& what) {
    for (const auto& [key, value] : object.items()) {
        if (known.count(key) != 0) continue;
        std::string names;
        for (const std::string& k : known) names += (names.empty() ? "" : ", ") + k;
        fail("unknown field " + quote(key) + " in " + what + " (known: " + names + ")");
    }
}

// Gives one Assignment for each key, in the order of the document. With expectation set, the key
// "trace" is left out, since readTraceChecks handles it, and the paths must be readable; without
// it the value is checked against the path instead.
std::vector<Assignment> assignments(const Json& object, const std::string& field, bool expectation) {
    expectType(object, object.is_object(), field, "an object of \"value name\": value");
    std::vector<Assignment> list;
    for (const auto& [key, value] : object.items()) {
        if (expectation && key == "trace") continue;
        // The try stands inside the loop body so that an error about a path or value, which does
        // not know where it was written, gets the field's name in front.
        try {
            Assignment a{compileValuePath(key), value};
            if (expectation) {
                checkReadable(a.path);
                // A code's name expects its number ("kind": "skill" is 1).
                const FieldDef* last = a.path.fields.steps.empty() ? nullptr : a.path.fields.steps.back().field;
                int32_t code = 0;
                // Just a text at a field that has names is translated; a number stays as given. An
                // unknown name is an error here, as it would otherwise be compared as plain text
                // later.
                if (last != nullptr && last->names != nullptr && value.is_string()) {
                    if (!codeOfName(*last, value.get<std::string>(), &code))
                        fail(showValue(value) + " is no name of " + last->name + " (names: " +
                             codeNameList(*last->names) + "; or the number)");
                    a.value = code;
                }
            } else {
                checkValue(a.path, value, false);
            }
            list.push_back(std::move(a));
        } catch (const ScenarioError& e) {
            fail("field " + quote(field) + ": " + e.what());
        }
    }
    // An empty object is accepted and gives an empty list.
    return list;
}

// "hero 1" or "monster 0".
void battlerOf(Step& step, const Json& v) {
    // Sets battlerIsMonster and battlerId together; the id means a slot or a hero depending on the
    // flag.
    const std::string text = textField(v, "battler");
    std::istringstream in(text);
    std::string kind;
    int64_t id = -1;
    std::string rest;
    in >> kind >> id;
    // The extra read must fail, which proves that nothing follows the number: "hero 1" passes,
    // "hero 1 2" and "hero 1x" leave something in rest and are refused. Blanks at the end do no
    // harm.
    const bool ok = !in.fail() && !(in >> rest) && (kind == "hero" || kind == "monster");
    if (!ok) fail("field \"battler\": expected \"hero ID\" or \"monster SLOT\", got " + quote(text));
    step.battlerIsMonster = kind == "monster";
    // The two ranges differ: slot 0 is valid while hero 0 is not. Both fit int32_t, so the cast
    // below loses nothing.
    if (step.battlerIsMonster && (id < 0 || id > 7)) fail("field \"battler\": monster slots are 0..7");
    if (!step.battlerIsMonster && (id < 1 || id > 100000)) fail("field \"battler\": hero ids start at 1");
    step.battlerId = static_cast<int32_t>(id);
}

// A text is read by strtol with base 0, so its prefix picks the base: "0x31" and "49" both give
// 49, while "031" is octal and gives 25. A plain JSON number goes through the ordinary range
// check.
int32_t keyCode(const Json& v, const std::string& field) {
    if (v.is_string()) {
        const std::string text = v.get<std::string>();
        char* end = nullptr;
        const long code = std::strtol(text.c_str(), &end, 0);
        // strtol stops at the first character it can't use, so "49x" leaves end at the x. A number
        // too large for long comes back as the limit of long and fails the upper bound.
        if (text.empty() || *end != '\0' || code < 1 || code > 255)
            fail("field " + quote(field) + ": " + quote(text) + " is not a virtual-key code 1..255 (\"0x31\" or 49)");
        return static_cast<int32_t>(code);
    }
    return integerField(v, field, 1, 255);
}

// Both notations end up in step.keys as key codes. Logical keys come first and virtual ones after
// them, even when the document has them the other way round.
void readKeys(Step& step, const Json& v) {
    auto logical = [&](const Json& list) {
        expectType(list, list.is_array(), "logical", "a list of logical key numbers 0..10");
        // integerField throws before the table is indexed, so its range 0..10 is also the bound of
        // the index. Extending the range needs a table that has the entries.
        for (const Json& k : list) step.keys.push_back(standin::kKeyCodes[integerField(k, "logical", 0, 10)]);
    };
    // A bare list is the short form of {"logical": [...]}.
    if (v.is_array()) {
        logical(v);
        return;
    }
    expectType(v, v.is_object(), "keys", "a list of logical keys or an object with \"logical\" and \"virtual\"");
    onlyKeys(v, {"logical", "virtual"}, "keys");
    if (v.contains("logical")) logical(v["logical"]);
    if (v.contains("virtual")) {
        const Json& list = v["virtual"];
        expectType(list, list.is_array(), "virtual", "a list of virtual-key codes");
        for (const Json& k : list) step.keys.push_back(keyCode(k, "virtual"));
    }
}

// The checks are added in the fixed order contains, notContains, count, inOrder, not in the order
// of the document.
void readTraceChecks(Step& step, const Json& v) {
    expectType(v, v.is_object(), "trace",
               "an object with \"contains\", \"notContains\", \"count\" or \"inOrder\"");
    onlyKeys(v, {"contains", "notContains", "count", "inOrder"}, "trace");
    auto texts = [&](const char* field, TraceCheck::Kind kind) {
        if (!v.contains(field)) return;
        const Json& list = v[field];
        if (list.is_string()) {
            step.traceChecks.push_back({kind, {list.get<std::string>()}, 0});
            return;
        }
        expectType(list, list.is_array(), field, "a text or a list of texts");
        // Each text becomes a check of its own, so two texts under "contains" may be found
        // independently of each other. An empty list adds no check.
        for (const Json& t : list) step.traceChecks.push_back({kind, {textField(t, field)}, 0});
    };
    texts("contains", TraceCheck::Kind::Contains);
    texts("notContains", TraceCheck::Kind::NotContains);
    if (v.contains("count")) {
        const Json& counts = v["count"];
        // A count of 0 is allowed and is kept as a check like other counts.
        expectType(counts, counts.is_object(), "count", "an object of \"text\": number of lines");
        for (const auto& [text, n] : counts.items())
            step.traceChecks.push_back({TraceCheck::Kind::Count, {text}, integerField(n, "count", 0, 1000000)});
    }
    if (v.contains("inOrder")) {
        const Json& list = v["inOrder"];
        // An empty list is refused here, unlike under "contains", because it would make a check
        // without texts.
        expectType(list, list.is_array() && !list.empty(), "inOrder", "a list of texts");
        // All the texts go into one check, as their order relative to each other is what matters.
        TraceCheck check{TraceCheck::Kind::InOrder, {}, 0};
        for (const Json& t : list) check.texts.push_back(textField(t, "inOrder"));
        step.traceChecks.push_back(check);
    }
}

// Built on the first call and shared afterwards. A new kind needs an entry here and a case in
// readStepBody, and, if it may be written as a bare text, a place in the condition in readStep.
const std::map<std::string, StepKind>& stepKinds() {
    static const std::map<std::string, StepKind> kinds = {
        {"onStartup", StepKind::Startup},       {"onInitFinished", StepKind::InitFinished},
        {"onInitTitleScreen", StepKind::InitTitleScreen}, {"onExit", StepKind::Exit},
        {"frames", StepKind::Frames},           {"comment", StepKind::Comment},
        {"action", StepKind::Action},           {"set", StepKind::Set},
        {"keys", StepKind::Keys},               {"screenshot", StepKind::Screenshot},
        {"expect", StepKind::Expect},           {"onDoBattlerAction", StepKind::DoAction},
        {"onBattlerActionDone", StepKind::ActionDone}, {"random", StepKind::Random},
        {"monsters", StepKind::Monsters}};
    return kinds;
}

// v is null when the step was written as a bare text. Optional fields that are absent leave the
// Step's defaults alone. Errors are thrown without the step's number, which readStep adds.
void readStepBody(Step& step, const Json& v) {
    switch (step.kind) {
        case StepKind::Startup:
            // Without a name, moduleName stays as it is, and readScenario then keeps its default
            // section.
            if (!v.is_null()) step.moduleName = textField(v, "onStartup");
            return;
        case StepKind::InitFinished:
        case StepKind::InitTitleScreen:
        case StepKind::Exit:
            // Null (the bare text), an empty object and true all mean "do it". False is refused
            // rather than taken as a request to skip the step.
            if (!v.is_null() && !(v.is_object() && v.empty()) && !(v.is_boolean() && v.get<bool>()))
                fail("field " + quote(step.name) + ": takes nothing (write \"" + step.name + "\" as the step)");
            return;
        case StepKind::Frames: {
            expectType(v, v.is_object(), "frames", "an object with \"scene\" and \"count\"");
            onlyKeys(v, {"scene", "count", "statusWindow"}, "frames");
            if (!v.contains("scene")) fail("field \"scene\" is missing (0 map, 1 menu, 2 battle, 3 shop)");
            // Any int32_t passes, so a scene number beyond those listed in the message above is
            // accepted here.
            step.scene = integerField(v["scene"], "scene", INT32_MIN, INT32_MAX);
            // A count of 0 is valid; without the field the Step's default count holds.
            if (v.contains("count")) step.count = integerField(v["count"], "count", 0, 100000);
            if (v.contains("statusWindow")) {
                const Json& s = v["statusWindow"];
                expectType(s, s.is_object(), "statusWindow", "an object");
                onlyKeys(s, {"x", "selection", "selActive", "targetSelection", "visible"}, "statusWindow");
                // Each value is written only when its key is present, so a partial object changes
                // just the values it names.
                if (s.contains("x")) step.statusX = integerField(s["x"], "x", -10000, 10000);
                if (s.contains("selection")) step.statusSelection = integerField(s["selection"], "selection", -1, 7);
                if (s.contains("selActive")) step.statusSelActive = boolField(s["selActive"], "selActive");
                if (s.contains("targetSelection"))
                    step.statusTargetSelection = boolField(s["targetSelection"], "targetSelection");
                if (s.contains("visible")) step.statusVisible = boolField(s["visible"], "visible");
            }
            return;
        }
        case StepKind::Comment: {
            // A text alone is the command without parameters, the same as {"command": "..."}.
            if (v.is_string()) {
                step.command = v.get<std::string>();
                return;
            }
            expectType(v, v.is_object(), "comment", "a command name or an object with \"command\" and \"parameters\"");
            onlyKeys(v, {"command", "parameters"}, "comment");
            if (!v.contains("command")) fail("field \"command\" is missing");
            step.command = textField(v["command"], "command");
            if (v.contains("parameters")) {
                const Json& list = v["parameters"];
                expectType(list, list.is_array(), "parameters", "a list of numbers and texts");
                for (size_t i = 0; i < list.size(); ++i) {
                    const Json& p = list[i];
                    // The index goes into the field's name so that a message can point at one
                    // entry, for example "parameters[2].number".
                    const std::string field = "parameters[" + std::to_string(i) + "]";
                    CommentArgument parameter;
                    if (p.is_number()) {
                        parameter.number = p.get<double>();
                    } else if (p.is_string()) {
                        parameter.text = p.get<std::string>();
                    } else if (p.is_object()) {
                        // The object form can set both number and text of one argument, which the
                        // short forms can't: 5 sets the number alone and "a" the text alone. An
                        // empty object gives an argument with its defaults.
                        onlyKeys(p, {"number", "text"}, field);
                        if (p.contains("number")) {
                            expectType(p["number"], p["number"].is_number(), field + ".number", "a number");
                            parameter.number = p["number"].get<double>();
                        }
                        if (p.contains("text")) parameter.text = textField(p["text"], field + ".text");
                    } else {
                        fail("field " + quote(field) + ": expected a number, a text or {\"number\", \"text\"}, got " +
                             typeName(p));
                    }
                    step.parameters.push_back(parameter);
                }
            }
            return;
        }
        case StepKind::Action:
        case StepKind::DoAction:
        case StepKind::ActionDone: {
            expectType(v, v.is_object(), step.name, "an object with \"battler\"");
            // The allowed fields differ by kind, and this is the one place where that is enforced.
            // The reading below is shared and relies on it: "effects" under onDoBattlerAction has
            // already failed here.
            if (step.kind == StepKind::Action)
                onlyKeys(v, {"battler", "action", "firstTry", "effects", "success"}, step.name);
            else if (step.kind == StepKind::DoAction)
                onlyKeys(v, {"battler", "action", "firstTry"}, step.name);
            else
                onlyKeys(v, {"battler", "action", "success"}, step.name);
            if (!v.contains("battler")) fail("field \"battler\" is missing (\"hero 1\" or \"monster 0\")");
            battlerOf(step, v["battler"]);
            if (v.contains("action")) {
                // Keeps an action given as an empty object apart from no action at all.
                step.hasAction = true;
                step.action = v["action"];
                try {
                    // Called for its errors alone: the target is null and no result is used. A
                    // wrong field in the action thus shows at load time and not when the step is
                    // carried out.
                    writeFields(nullptr, types().battleAction, step.action, false);
                } catch (const ScenarioError& e) {
                    fail(std::string("field \"action\": ") + e.what());
                }
            }
            if (v.contains("firstTry")) step.firstTry = boolField(v["firstTry"], "firstTry");
            if (v.contains("success")) step.success = boolField(v["success"], "success");
            if (v.contains("effects")) step.assignments = assignments(v["effects"], "effects", false);
            return;
        }
        case StepKind::Set: step.assignments = assignments(v, "set", false); return;
        case StepKind::Random: {
            // "reset" is short for {"reset": true}. The object form can also give "next", with or
            // without a reset.
            if (v.is_string() && v.get<std::string>() == "reset") {
                step.randomReset = true;
                return;
            }
            expectType(v, v.is_object(), "random", "\"reset\" or an object with \"reset\" and \"next\"");
            onlyKeys(v, {"reset", "next"}, "random");
            if (v.contains("reset")) step.randomReset = boolField(v["reset"], "reset");
            if (v.contains("next")) {
                const Json& list = v["next"];
                expectType(list, list.is_array(), "next", "a list of the next draws 0..32767");
                // The draws keep the order of the list. The bounds are those stated in the
                // message, and a value outside them ends the reading.
                for (const Json& n : list) step.randomNext.push_back(integerField(n, "next", 0, 32767));
            }
            return;
        }
        case StepKind::Monsters:
            // The check comes before the value is stored, so step.monsters holds JSON that has
            // passed it.
            checkBattleMonsters(v, "monsters");
            step.monsters = v;
            return;
        case StepKind::Keys: readKeys(step, v); return;
        case StepKind::Screenshot: {
            step.file = textField(v, "screenshot");
            const std::filesystem::path p(step.file);
            // The extension is compared exactly, so "shot.PNG" is refused, and so is ".png", which
            // the filesystem library takes as a name without an extension. A parent path is
            // refused because the file must land directly in the output folder.
            if (step.file.empty() || p.has_parent_path() || p.extension() != ".png")
                fail("field \"screenshot\": give a file name ending in .png, without folders (it goes to --out)");
            return;
        }
        case StepKind::Expect:
            // This call also proves that v is an object, which the lookup of "trace" below depends
            // on.
            step.expectations = assignments(v, "expect", true);
            if (v.contains("trace")) readTraceChecks(step, v["trace"]);
            for (const Assignment& a : step.expectations) {
                // The one object allowed as an expected value has the single key "exists" with
                // true or false. {"exists": 1} and {"exists": true, "x": 2} both fail.
                const bool exists = a.value.is_object() && a.value.size() == 1 && a.value.contains("exists") &&
                                    a.value["exists"].is_boolean();
                if (a.value.is_object() && !exists)
                    fail("field " + quote(a.path.text) + ": expected a value or {\"exists\": true/false}, got " +
                         showValue(a.value));
            }
            return;
    }
}

// A step is a text such as "onExit", or an object with one key for its kind and an optional
// "note". index counts from 0 and appears in the messages.
Step readStep(const Json& v, size_t index) {
    Step step;
    step.where = "steps[" + std::to_string(index) + "]";
    std::string name;
    Json body;
    if (v.is_string()) {
        name = v.get<std::string>();
    } else if (v.is_object()) {
        for (const auto& [key, value] : v.items()) {
            // A note doesn't count as a kind and may stand before or after the key that does.
            if (key == "note") {
                step.note = textField(value, "note");
                continue;
            }
            // A name already set means that a second kind has turned up: {"keys": [0], "expect":
            // {}} has to be written as two steps, so that their order is plain.
            if (!name.empty())
                fail(step.where + ": a step has one kind, this one has " + quote(name) + " and " + quote(key));
            name = key;
            body = value;
        }
        // Reached by an empty object and by one that holds nothing but a note.
        if (name.empty()) fail(step.where + ": the step names no kind");
    } else {
        fail(step.where + ": expected a step (a text or an object), got " + typeName(v));
    }
    auto kind = stepKinds().find(name);
    if (kind == stepKinds().end()) {
        std::string names;
        for (const auto& [k, unused] : stepKinds()) names += (names.empty() ? "" : ", ") + k;
        fail(step.where + ": unknown step " + quote(name) + " (known: " + names + ")");
    }
    step.kind = kind->second;
    step.name = name;
    // Added once the kind is known, so earlier errors say "steps[3]" and later ones "steps[3]
    // (frames)".
    step.where += " (" + name + ")";
    // Just these four kinds can do without a body. Stopping the others here gives a message about
    // the notation instead of one about a null value.
    if (v.is_string() && (step.kind != StepKind::Startup && step.kind != StepKind::InitFinished &&
                          step.kind != StepKind::InitTitleScreen && step.kind != StepKind::Exit))
        fail(step.where + ": this step needs its fields, as in {\"" + name + "\": ...}");
    try {
        readStepBody(step, body);
    } catch (const ScenarioError& e) {
        fail(step.where + ": " + e.what());
    }
    return step;
}

// Builds the document as the library's own parser does (a repeated key keeps
// its first place and takes its last value), but finds an object's keys
// through a hash table while the object is open: the library's ordered
// object looks a key up by a linear scan, which made an object of n keys
// (a game of many items) take n * n steps to read.
class OrderedReader : public nlohmann::json_sax<Json> {
public:
    // Complete once the parse has ended; until then the pointers in open_ lead into it, so the
    // reader must not be moved or copied meanwhile.
    Json root;

    // The handlers return true to let the parser go on. Errors end the parse by exception instead.
    bool null() override { return place(Json()); }
    bool boolean(bool value) override { return place(Json(value)); }
    bool number_integer(number_integer_t value) override { return place(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return place(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return place(Json(value)); }
    bool string(string_t& value) override { return place(Json(std::move(value))); }
    bool binary(binary_t& value) override { return place(Json::binary(std::move(value))); }
    bool start_object(std::size_t) override { return open(Json::object()); }
    // The parser reports a key before its value, so it waits in the innermost open object until
    // put uses it. For a nested object that happens before the inner level is opened, and the two
    // levels' keys don't mix.
    bool key(string_t& value) override {
        open_.back().key = std::move(value);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_array() override { return close(); }
    // Throws instead of returning false, which is why parseOrdered need not look at the result of
    // the parse. A parse_error is thrown with its own type so that readScenario can catch it and
    // read its byte offset.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        if (const auto* parse = dynamic_cast<const Json::parse_error*>(&error)) throw *parse;
        throw std::runtime_error(error.what());
    }

private:
    struct Open {
        // Not owned: it points at the container inside the tree under root.
        Json* value;
        std::unordered_map<std::string, size_t> places;  // an object's keys and their places
        std::string key;
        bool rising = true;  // every key so far above the one before
    };
    // The containers now open, outermost first. When it is empty, the next value is the root.
    std::vector<Open> open_;

    // Puts a value into the open array or object (or makes it the root) and
    // returns where it now lives.
    Json* put(Json&& value) {
        if (open_.empty()) {
            root = std::move(value);
            return &root;
        }
        Open& top = open_.back();
        if (top.value->is_array()) {
            top.value->push_back(std::move(value));
            return &top.value->back();
        }
        // Works on the vector beneath the ordered object, because the object's own insertion would
        // search all its keys again, the very cost this class avoids.
        auto& entries = static_cast<Json::object_t::Container&>(top.value->get_ref<Json::object_t&>());
        const size_t at = placeOf(top, entries);
        if (at < entries.size()) {
            // A repeated key overwrites in place: {"a": 1, "b": 2, "a": 3} ends as a = 3, b = 2.
            entries[at].second = std::move(value);
            return &entries[at].second;
        }
        // The table is kept up to date only once it exists. This line must precede the move of
        // top.key below, and entries.size() is still the index the new entry is about to get.
        if (!top.places.empty()) top.places.emplace(top.key, entries.size());
        entries.emplace_back(std::move(top.key), std::move(value));
        return &entries.back().second;
    }
    // The place of the open object's key, entries.size() when it is new.
    // While the keys come in rising order (shorter first, then byte by byte:
    // "1", "2", ..., "10", as the ids of a game's records), a key above the
    // last one is new without a search. Otherwise a small object is
    // searched, a large one through its table, made once it is needed.
    static size_t placeOf(Open& top, const Json::object_t::Container& entries) {
        // While the order holds, the last key is the greatest, so a key above it can't be a
        // repeat. "10" after "9" is new because it is longer; "9" after "10" ends the rising
        // order.
        if (top.rising && !entries.empty()) {
            const std::string& last = entries.back().first;
            if (last.size() < top.key.size() || (last.size() == top.key.size() && last < top.key))
                return entries.size();
            // Never set back to true. Later keys are therefore all looked up, and none can enter
            // the object without reaching a table that has been made.
            top.rising = false;
        }
        constexpr size_t kSmall = 16;
        if (entries.size() <= kSmall) {
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].first == top.key) return i;
            return entries.size();
        }
        // Made from all entries so far, including those that came in without a search. With 17
        // entries and the order broken, the next key builds a table of 17, and put adds the key as
        // the 18th if it is new.
        if (top.places.empty())
            for (size_t i = 0; i < entries.size(); ++i) top.places.emplace(entries[i].first, i);
        const auto found = top.places.find(top.key);
        return found != top.places.end() ? found->second : entries.size();
    }
    bool place(Json&& value) {
        put(std::move(value));
        return true;
    }
    // A container stays where it was put while it is open: its parent grows
    // only after it is closed.
    bool open(Json&& container) {
        // put runs before the new level is pushed, so it still sees the parent on top. Growth of
        // open_ moves the Open records but not the containers they point to.
        open_.push_back({put(std::move(container)), {}, {}, true});
        return true;
    }
    bool close() {
        // Nothing is left to store, since the container has been in its parent from the start and
        // was filled there.
        open_.pop_back();
        return true;
    }
};

Json parseOrdered(const std::string& text) {
    OrderedReader reader;
    Json::sax_parse(text, &reader);
    // A member isn't moved by a plain return, so without std::move the whole document would be
    // copied.
    return std::move(reader.root);
}

// Line and column of a byte offset, for messages about malformed JSON.
std::string placeOf(const std::string& text, size_t byte) {
    // Both count from 1, and columns count bytes, not characters. In "{\n x" the offset 3 passes
    // the brace, the line break and the blank, and gives "2, column 2". An offset past the end
    // stops at the end.
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

// Throws ScenarioError when the file can't be opened, is malformed JSON or has wrong content.
// Unknown keys in "ini" are not judged here but left to the warnings at the end.
Scenario readScenario(const std::string& file) {
    Scenario scenario;
    scenario.file = file;
    scenario.directory = std::filesystem::path(file).parent_path().string();
    // A bare file name has no parent path, so the current folder stands in for it.
    if (scenario.directory.empty()) scenario.directory = ".";
    // Binary mode keeps the bytes as they are in the file, so that the parser's offset leads to
    // the right line. An empty file gives an empty text, which the parser rejects.
    std::ifstream in(file, std::ios::binary);
    if (!in) fail("cannot read the file");
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    Json root;
    try {
        root = parseOrdered(text);
    } catch (const Json::parse_error& e) {
        // The library's text after its own "[json.exception...] parse error at line L, column C: ".
        std::string what = e.what();
        const size_t colon = what.find(": ");
        if (colon != std::string::npos) what = what.substr(colon + 2);
        // The library counts bytes from 1 and placeOf from 0. The test for 0 keeps the unsigned
        // subtraction from wrapping round.
        fail("line " + placeOf(text, e.byte > 0 ? e.byte - 1 : 0) + ": malformed JSON: " + what);
    }
    if (!root.is_object()) fail("the scenario is " + std::string(typeName(root)) + ", expected an object");
    onlyKeys(root, {"description", "ini", "game", "steps", "expectExit", "expectMessage"}, "the scenario");
    if (root.contains("description")) scenario.description = textField(root["description"], "description");
    // This and "expectMessage" are checked for their form; their values are not stored in the
    // Scenario.
    if (root.contains("expectExit")) integerField(root["expectExit"], "expectExit", 0, 2);
    if (root.contains("expectMessage")) textField(root["expectMessage"], "expectMessage");
    if (root.contains("ini")) {
        const Json& ini = root["ini"];
        if (!ini.is_string() && !ini.is_array() && !ini.is_object())
            fail("field \"ini\": expected a list of lines, an object of key: value or a file path");
        // The three forms are checked differently: lines must be texts, an object's values must be
        // single values, and a file path is taken as it is.
        if (ini.is_array())
            for (const Json& line : ini) textField(line, "ini");
        if (ini.is_object())
            for (const auto& [key, value] : ini.items())
                if (value.is_object() || value.is_array() || value.is_null())
                    fail("field \"ini\": key " + quote(key) + ": give a number, a text or true/false");
        scenario.ini = ini;
    }
    if (root.contains("game")) {
        expectType(root["game"], root["game"].is_object(), "game", "an object");
        // Moved because the game can be large. root["game"] is not read again after this.
        scenario.game = std::move(root["game"]);
    }
    if (!root.contains("steps")) fail("field \"steps\" is missing");
    const Json& steps = root["steps"];
    expectType(steps, steps.is_array(), "steps", "a list of steps");
    for (size_t i = 0; i < steps.size(); ++i) scenario.steps.push_back(readStep(steps[i], i));
    // The module reads the section named by its first start.
    std::string section = "Veskar";
    // The first start decides, with or without a name: if it has none, a name given by a later
    // onStartup does not change the section.
    for (const Step& step : scenario.steps)
        if (step.kind == StepKind::Startup) {
            if (!step.moduleName.empty()) section = step.moduleName;
            break;
        }
    // Warnings are collected and returned with the scenario; they don't stop it from being read.
    scenario.warnings = iniKeyWarnings(scenario.ini, scenario.directory, section);
    return scenario;
}

}  // namespace runner
