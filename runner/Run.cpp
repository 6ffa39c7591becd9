#include "runner/Run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <type_traits>

#include "core/Exports.h"
#include "core/Lifecycle.h"
#include "core/Module.h"
#include "runner/Game.h"
#include "standin/StandIn.h"

namespace fs = std::filesystem;

namespace runner {
namespace {

using standin::world;

// The engine stopped the run.
struct EngineStop {
    // The fault's text, which ends up both in the FAILED message and in the closing trace line.
    std::string what;
};

// Adds the quotes and nothing more: a quote inside s is not escaped.
std::string quote(const std::string& s) { return "\"" + s + "\""; }

// Whole numbers lose their decimal point, so 3.0 gives "3" and 2.5 gives "2.5". The rest gets the
// stream's default six significant digits: 1234567.5 becomes "1.23457e+06".
std::string showNumber(double n) {
    // The finite test and the 1e15 limit keep the cast within int64_t; casting NaN, an infinity or
    // a value out of range would be undefined.
    if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e15) return std::to_string(static_cast<int64_t>(n));
    std::ostringstream out;
    out << n;
    return out.str();
}

// Lower case with at least two digits: 5 gives "0x05" and 27 gives "0x1b".
std::string hex(int32_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", code);
    return text;
}

// Holds references to the scenario, the options and the result, so all three must outlive it.
// current_ points into the scenario's steps and keeping_ into wanted_, so neither list may be
// resized during a run.
class Runner {
public:
    Runner(const Scenario& scenario, const RunOptions& options, RunResult& result)
        : scenario_(scenario), options_(options), result_(result) {
        // Each step keeps the lines that the trace expectations after it
        // look for, and nothing else.
        wanted_.resize(scenario.steps.size());
        // For the steps Frames, Expect, Expect, Set, entry 0 gets the texts of both expectations
        // and the other three entries stay empty.
        for (size_t i = 0; i < scenario.steps.size(); ++i) {
            if (scenario.steps[i].kind == StepKind::Expect) continue;
            // Texts of every kind of check are taken, those that must be absent too, since that
            // check can fail only if a matching line was kept.
            for (size_t k = i + 1; k < scenario.steps.size() && scenario.steps[k].kind == StepKind::Expect; ++k)
                for (const TraceCheck& check : scenario.steps[k].traceChecks)
                    for (const std::string& text : check.texts) wanted_[i].push_back(text);
        }
    }

    // Writes the trace to this file as it goes.
    bool openTraceFile(const std::string& path) {
        // Binary mode keeps each line end a single '\n' on every platform, and trunc drops the
        // trace of an earlier run.
        traceFile_.open(path, std::ios::binary | std::ios::trunc);
        return static_cast<bool>(traceFile_);
    }
    bool closeTraceFile() {
        // Closing writes out what is still buffered. The stream's failure flag stays set once
        // raised, so the test below reports a failed earlier write as well. Closing a file that
        // was not open counts as a failure too.
        traceFile_.close();
        return !traceFile_.fail();
    }

    void emit(const std::string& line) {
        // Remembered even when neither the file nor the console gets the line; runScenario looks
        // at it to decide whether a closing line is still due.
        last_ = line;
        if (traceFile_.is_open()) traceFile_ << line << '\n';
        if (!options_.quiet) std::cout << line << '\n';
        if (keeping_ == nullptr) return;
        for (const std::string& text : *keeping_)
            if (line.find(text) != std::string::npos) {
                // A line that holds several of the texts is kept once, otherwise the count checks
                // would see it more than once.
                kept_.push_back(line);
                return;
            }
    }

    const std::string& lastLine() const { return last_; }

    // Runs every step; engine faults end the run.
    void runSteps(const std::string& outDirectory) {
        for (const Step& step : scenario_.steps) {
            // Set before anything in the step can throw, so that runScenario can say where the run
            // ended.
            current_ = &step;
            // Works because step is a reference into the vector; with a copy the pointer
            // difference would mean nothing.
            const size_t index = static_cast<size_t>(&step - scenario_.steps.data());
            // An expectation looks at the lines of the step before it, and
            // its own lines are not among them.
            keeping_ = nullptr;
            // An expectation leaves the kept lines alone, so several expectations in a row all
            // search the lines of the same step.
            if (step.kind != StepKind::Expect) kept_.clear();
            // Puts the lines of the earlier steps into the file before the next one starts, so
            // they are not lost if the module brings the process down.
            if (traceFile_.is_open()) traceFile_.flush();
            emit("step " + std::to_string(index) + " " + describe(step) +
                 (step.note.empty() ? "" : " -- " + step.note));
            // Set after the step's heading went out, so a heading or note that happens to contain
            // a wanted text cannot satisfy a check.
            if (!wanted_[index].empty()) keeping_ = &wanted_[index];
            runStep(step, outDirectory);
        }
    }

    // Null until the first step begins.
    const Step* currentStep() const { return current_; }

private:
    std::string describe(const Step& step) const {
        switch (step.kind) {
            case StepKind::Frames:
                return "frames scene " + std::to_string(step.scene) + " count " + std::to_string(step.count);
            case StepKind::Comment: return "comment " + step.command;
            case StepKind::Action:
            case StepKind::DoAction:
            case StepKind::ActionDone: return step.name + " " + battlerLabel(step);
            default: return step.name;
        }
    }

    // Calls one of the module's callbacks and traces it: its result (none for
    // a callback without one), then what the stand-in traced meanwhile, the
    // variables and switches the module wrote among those lines where it
    // wrote them, then the lines it added to the message log.
    template <class F>
    void call(const std::string& label, F callback) {
        // Faults recorded before this callback are not charged to it: with 2 before and 3 after,
        // faults[2] is the one reported.
        const size_t faultMark = world().faults.size();
        world().trace.clear();
        // Watching is on only around the callback, which keeps the writes made by the steps
        // themselves out of it.
        standin::watchWrites(true);
        std::string result;
        std::string thrown;
        try {
            // A void result cannot be assigned to the string, so the branch is chosen at compile
            // time. Callbacks that return a bool are wrapped by their callers with boolText.
            if constexpr (std::is_void_v<decltype(callback())>)
                callback();
            else
                result = callback();
        } catch (const standin::EngineFault& e) {
            // Only the text is kept for now. The run stops further down, after the lines traced up
            // to the fault have been shown.
            thrown = e.what();
        } catch (const std::exception& e) {
            thrown = std::string("the module threw: ") + e.what();
        }
        // Has to come before watching ends and before the loop below prints the trace.
        standin::traceWrites();
        standin::watchWrites(false);
        emit("call " + label + (result.empty() ? "" : " -> " + result));
        for (const std::string& line : world().trace) emit("  " + line);
        world().trace.clear();
        traceLogLines();
        if (!thrown.empty()) {
            emit("  fault " + thrown);
            throw EngineStop{thrown};
        }
        // A fault can also be recorded without an exception. The first new one stops the run, and
        // its text appears in the closing line.
        if (world().faults.size() > faultMark) throw EngineStop{world().faults[faultMark]};
    }

    // The lines added to the battle message log since the last look. A page
    // restart clears the page, so of the lines one callback added only those
    // still on the page can be shown.
    void traceLogLines() {
        if (!moduleLoaded()) {
            // Starting again from zero makes the next loaded module's lines all count as new.
            logLinesSeen_ = 0;
            return;
        }
        const BattleMessageLog& log = mod().carried.messageLog;
        // linesWritten is a running total, pageLines only what the page holds now. With 10 seen
        // and 13 written, 3 lines are new: on a page of 5 the loop below starts at index 2, on a
        // page of 2 it starts at 0 and shows both.
        int64_t added = static_cast<int64_t>(log.linesWritten) - logLinesSeen_;
        if (added < 0) added = log.linesWritten;  // the module was loaded anew
        logLinesSeen_ = log.linesWritten;
        const int64_t onPage = static_cast<int64_t>(log.pageLines.size());
        for (int64_t i = std::max<int64_t>(0, onPage - added); i < onPage; ++i)
            emit("  log " + quote(log.pageLines[static_cast<size_t>(i)]));
    }

    static std::string boolText(bool b) { return b ? "true" : "false"; }

    // What a write changes, for its trace line: an object written into a
    // record (or into a list of records by id) shows the fields it names.
    static Json shownValue(const ValuePath& path, const Json& value) {
        // Anything but an object written to a field of a record is read back whole.
        if (!value.is_object() || path.root != Root::Record || path.fields.steps.empty()) return readValue(path);
        const Kind kind = path.fields.steps.back().field->kind;
        if (kind != Kind::Record && kind != Kind::List) return readValue(path);
        Json shown = Json::object();
        // The written object supplies the names and the game supplies the values. Nested objects
        // are followed by extending the path, so {"a": {"b": 5}} reads the path text plus ".a.b".
        for (const auto& [key, v] : value.items()) shown[key] = shownValue(compileValuePath(path.text + "." + key), v);
        return shown;
    }

    // Serves both the set steps and the engine's part of an action; word tells them apart in the
    // trace. The list is applied in order, so a later assignment sees the earlier ones.
    void assign(const std::vector<Assignment>& list, const char* word) {
        for (const Assignment& a : list) {
            // Has to be read before the write. The new value is read back as well, so the trace
            // shows what the game holds and not what the scenario asked for.
            const Json old = shownValue(a.path, a.value);
            writeValue(a.path, a.value, false);
            emit(std::string(word) + " " + a.path.text + ": " + showValue(old) + " -> " +
                 showValue(shownValue(a.path, a.value)));
        }
    }

    // Finds the battler in the game's own records, so changes through the pointer change the game.
    // A battler that does not exist is a scenario error and ends the run with status 2.
    Battler* battlerOf(const Step& step) {
        if (step.battlerIsMonster) {
            HostListData* list = world().monsterParty->list;
            // Monster slots count from 0: with a count of 3, slot 2 is the last one accepted.
            if (step.battlerId >= list->count)
                throw ScenarioError("field \"battler\": no monster in slot " + std::to_string(step.battlerId) +
                                    " (the battle has " + std::to_string(list->count) + ")");
            if (list->records[step.battlerId] == nullptr)
                throw ScenarioError("field \"battler\": monster slot " + std::to_string(step.battlerId) + " is empty");
            // The same entries are read as Monster elsewhere, so this relies on the battler lying
            // at the start of that record.
            return static_cast<Battler*>(list->records[step.battlerId]);
        }
        Hero* hero = standin::heroRecord(step.battlerId);
        if (hero == nullptr) throw ScenarioError("field \"battler\": no hero " + std::to_string(step.battlerId));
        return &hero->battler;
    }

    std::string battlerLabel(const Step& step) const {
        return (step.battlerIsMonster ? "monster " : "hero ") + std::to_string(step.battlerId);
    }

    void runFrames(const Step& step) {
        for (int32_t k = 1; k <= step.count; ++k) {
            emit("frame " + std::to_string(k) + " scene " + std::to_string(step.scene));
            // The engine's own part of the frame comes first, so onFrame sees its outcome.
            standin::engineFrame(step.scene);
            call("onFrame " + std::to_string(step.scene), [&] { onFrame(step.scene); });
            // The drawing callbacks below belong to scene 2; other scenes are done after onFrame.
            if (step.scene != 2) continue;
            // The engine draws the party, then the monsters still shown, then the status window.
            for (int32_t slot = 0; slot < 4; ++slot) {
                const int32_t heroId = world().partyHeroIds[slot];
                Hero* hero = heroId > 0 ? standin::heroRecord(heroId) : nullptr;
                // Empty party places are skipped without closing the gap: a hero in place 2 is
                // still reported as slot 2.
                if (hero == nullptr) continue;
                call("onBattlerDrawn hero " + std::to_string(heroId),
                     [&] { return boolText(onBattlerDrawn(&hero->battler, false, slot)); });
            }
            HostListData* monsters = world().monsterParty->list;
            // At most 8 slots are drawn, and the count is read again on each pass, after the
            // callback for the slot before.
            for (int32_t slot = 0; slot < monsters->count && slot < 8; ++slot) {
                auto* monster = static_cast<Monster*>(monsters->records[slot]);
                if (monster == nullptr || monster->battler.visible == 0) continue;
                call("onBattlerDrawn monster " + std::to_string(slot),
                     [&] { return boolText(onBattlerDrawn(&monster->battler, true, slot)); });
            }
            // Made once per frame even when the window is not visible; the flag is passed on for
            // the module to see.
            call("onBattleStatusWindowDrawn x " + std::to_string(step.statusX) + " visible " +
                     (step.statusVisible ? "1" : "0"),
                 [&] {
                     return boolText(onBattleStatusWindowDrawn(step.statusX, step.statusSelection, step.statusSelActive,
                                                               step.statusTargetSelection, step.statusVisible));
                 });
        }
    }

    void runComment(const Step& step) {
        std::vector<::CommentParameter> params;
        std::string label = step.command;
        // The label is for the trace and raw is the comment as the module gets it. Command Foo
        // with 3 and "bar" gives the label Foo 3 "bar" and the raw text @Foo 3, "bar".
        std::string raw = "@" + step.command;
        for (size_t i = 0; i < step.parameters.size(); ++i) {
            const auto& p = step.parameters[i];
            // An empty text marks a number, so a parameter with an empty text is shown by its
            // number.
            const std::string shown = p.text.empty() ? showNumber(p.number) : quote(p.text);
            label += " " + shown;
            raw += (i == 0 ? " " : ", ") + shown;
        }
        // The pointers borrow the step's strings, and parsed below borrows params. All of them
        // outlive the callback, which runs before this method returns.
        for (const auto& p : step.parameters) params.push_back({p.number, p.text.c_str()});
        const ParsedComment parsed{step.command.c_str(), static_cast<int32_t>(params.size()),
                                   params.empty() ? nullptr : params.data()};
        call("onComment " + label, [&] { return boolText(onComment(raw.c_str(), &parsed)); });
    }

    // Gives the battler the step's action record, when the step has one.
    void giveAction(const Step& step, Battler* battler) {
        // Without one the battler keeps whatever action its record already holds.
        if (!step.hasAction) return;
        const std::string who = battlerLabel(step);
        if (battler->action == nullptr) throw ScenarioError("field \"action\": " + who + " has no action record");
        // Fields that the scenario leaves out become 0 instead of keeping values from an earlier
        // action.
        std::memset(battler->action, 0, sizeof(BattleAction));
        writeFields(battler->action, types().battleAction, step.action, false);
        // The trace line shows the record after the write, so the zeroed fields appear in it too.
        const BattleAction& a = *battler->action;
        emit("action " + who + ": kind " + std::to_string(a.kind) + " basicId " + std::to_string(a.basicId) +
             " skillId " + std::to_string(a.skillId) + " itemId " + std::to_string(a.itemId) + " targetType " +
             std::to_string(a.targetType) + " targetIndex " + std::to_string(a.targetIndex));
    }

    void callDoAction(const Step& step, Battler* battler) {
        call("onDoBattlerAction " + battlerLabel(step) + " firstTry " + (step.firstTry ? "1" : "0"),
             [&] { return boolText(onDoBattlerAction(battler, step.firstTry)); });
    }

    void callActionDone(const Step& step, Battler* battler) {
        call("onBattlerActionDone " + battlerLabel(step) + " success " + (step.success ? "1" : "0"),
             [&] { return boolText(onBattlerActionDone(battler, step.success)); });
    }

    void runAction(const Step& step) {
        Battler* battler = battlerOf(step);
        giveAction(step, battler);
        // An Action step runs all three stages: the first callback, the engine's assignments, the
        // second callback. DoAction ends after the first callback, and ActionDone makes only the
        // second. The callbacks' results are traced but do not change this course.
        if (step.kind != StepKind::ActionDone) callDoAction(step, battler);
        if (step.kind == StepKind::Action) assign(step.assignments, "engine");
        if (step.kind != StepKind::DoAction) callActionDone(step, battler);
    }

    void runRandom(const Step& step) {
        // The reset goes first, so a step that asks for both ends with its scripted values in
        // place.
        if (step.randomReset) {
            standin::resetRand();
            emit("random reset");
        }
        if (!step.randomNext.empty()) {
            standin::scriptRand(step.randomNext);
            std::string values;
            for (int32_t v : step.randomNext) values += " " + std::to_string(v);
            emit("random next" + values);
        }
    }

    void runMonsters(const Step& step) {
        setBattleMonsters(step.monsters, step.where);
        std::string slots;
        // Read after the monsters were set, so the line shows the slots as the game has them.
        // Three slots with the middle one empty give, for example, "monsters 4 none 7".
        HostListData* list = world().monsterParty->list;
        for (int32_t slot = 0; slot < list->count; ++slot) {
            const auto* monster = static_cast<const Monster*>(list->records[slot]);
            slots += monster != nullptr ? " " + std::to_string(monster->templateId) : " none";
        }
        emit("monsters" + (slots.empty() ? std::string(" none") : slots));
    }

    void runKeys(const Step& step) {
        // Each step names the full set of held keys: keys from an earlier step are let go, and an
        // empty list releases them all.
        world().heldKeys.clear();
        std::string held;
        for (int32_t code : step.keys) {
            standin::holdKey(code, true);
        }
        for (int32_t code : world().heldKeys) held += " " + hex(code);
        emit("keys held" + (held.empty() ? std::string(" none") : held));
    }

    void runExpect(const Step& step) {
        for (const Assignment& a : step.expectations) {
            const Json seen = readValue(a.path);
            // An object stands for a test of existence and not for a value to compare; it must
            // hold a boolean under "exists".
            if (a.value.is_object()) {
                const bool wanted = a.value["exists"].get<bool>();
                const std::string label = a.path.text + (wanted ? " exists" : " does not exist");
                // A null reading means that nothing is there. With wanted true and 5 seen, false
                // differs from true and the check passes; with null seen both are true and it
                // fails.
                if (seen.is_null() != wanted) {
                    emit("expect " + label + " ok");
                } else {
                    emit("expect " + label + " FAILED seen " + showValue(seen));
                    failed(step, label + ": seen " + showValue(seen));
                }
                continue;
            }
            if (sameValue(a.value, seen)) {
                emit("expect " + a.path.text + " = " + showValue(a.value) + " ok");
            } else {
                emit("expect " + a.path.text + " = " + showValue(a.value) + " FAILED seen " + showValue(seen));
                failed(step, a.path.text + ": expected " + showValue(a.value) + ", seen " + showValue(seen));
            }
        }
        // The lines of the last step that was not an expectation (those the
        // checks look for).
        for (const TraceCheck& check : step.traceChecks) {
            // Counts lines, not occurrences: a line that holds the text twice adds 1.
            auto found = [&](const std::string& text) {
                int64_t n = 0;
                for (const std::string& line : kept_)
                    if (line.find(text) != std::string::npos) ++n;
                return n;
            };
            std::string label;
            bool ok = false;
            std::string seen;
            switch (check.kind) {
                // This kind and the next two look at the first text alone, so the check needs at
                // least one.
                case TraceCheck::Kind::Contains:
                    label = "trace contains " + quote(check.texts[0]);
                    ok = found(check.texts[0]) > 0;
                    seen = "no such line";
                    break;
                case TraceCheck::Kind::NotContains:
                    label = "trace has no " + quote(check.texts[0]);
                    seen = std::to_string(found(check.texts[0])) + " such lines";
                    ok = found(check.texts[0]) == 0;
                    break;
                case TraceCheck::Kind::Count:
                    label = "trace count " + quote(check.texts[0]) + " = " + std::to_string(check.count);
                    ok = found(check.texts[0]) == check.count;
                    seen = std::to_string(found(check.texts[0])) + " lines";
                    break;
                case TraceCheck::Kind::InOrder: {
                    // Each text in a line after the line of the text before it.
                    label = "trace in order";
                    for (const std::string& text : check.texts) label += " " + quote(text);
                    size_t at = 0;
                    size_t matched = 0;
                    // On a match both counters move on, so one line cannot serve two texts. For
                    // the texts a, b, a the kept lines a, b, a match at 0, 1 and 2, while a single
                    // line a fails the texts a, a at the second one.
                    for (; matched < check.texts.size(); ++matched, ++at) {
                        while (at < kept_.size() && kept_[at].find(check.texts[matched]) == std::string::npos) ++at;
                        if (at == kept_.size()) break;
                    }
                    ok = matched == check.texts.size();
                    // matched is the index of the first text not found, so the text before it
                    // exists unless matched is 0.
                    if (!ok)
                        seen = matched == 0 ? "no line with " + quote(check.texts[0])
                                            : "no line with " + quote(check.texts[matched]) + " after one with " +
                                                  quote(check.texts[matched - 1]);
                    break;
                }
            }
            emit("expect " + label + (ok ? " ok" : " FAILED seen " + seen));
            if (!ok) failed(step, label + ": seen " + seen);
        }
    }

    void failed(const Step& step, const std::string& what) {
        // Raises the status to 1 without lowering a higher one, and does not stop the run.
        result_.status = std::max(result_.status, 1);
        result_.messages.push_back("FAILED " + scenario_.file + ": " + step.where + ": " + what);
    }

    void runStep(const Step& step, const std::string& outDirectory) {
        switch (step.kind) {
            case StepKind::Startup: {
                // A copy with its own closing zero, so the callback gets a writable buffer and the
                // scenario's string stays out of its reach.
                std::vector<char> name(step.moduleName.begin(), step.moduleName.end());
                name.push_back('\0');
                call("onStartup " + quote(step.moduleName), [&] { return boolText(onStartup(name.data())); });
                return;
            }
            case StepKind::InitFinished:
                call("onInitFinished", onInitFinished);
                return;
            case StepKind::InitTitleScreen:
                call("onInitTitleScreen", onInitTitleScreen);
                return;
            case StepKind::Exit:
                call("onExit", onExit);
                return;
            case StepKind::Frames: runFrames(step); return;
            case StepKind::Comment: runComment(step); return;
            case StepKind::Action:
            case StepKind::DoAction:
            case StepKind::ActionDone: runAction(step); return;
            case StepKind::Random: runRandom(step); return;
            case StepKind::Monsters: runMonsters(step); return;
            case StepKind::Set: assign(step.assignments, "set"); return;
            case StepKind::Keys: runKeys(step); return;
            case StepKind::Screenshot: {
                const std::string path = (fs::path(outDirectory) / step.file).string();
                if (!standin::savePng(path)) throw ScenarioError("cannot write " + path);
                // Listed only once the file has been saved. An entry here also keeps a temporary
                // output folder from being deleted at the end.
                result_.written.push_back(path);
                emit("screenshot " + step.file);
                return;
            }
            case StepKind::Expect: runExpect(step); return;
        }
    }

    const Scenario& scenario_;
    const RunOptions& options_;
    RunResult& result_;
    // Stays closed when the output folder is temporary, and emit then skips it.
    std::ofstream traceFile_;
    std::string last_;
    // Per step, the texts its trace expectations look for; the lines of the
    // running step that hold one of them.
    std::vector<std::vector<std::string>> wanted_;
    // Null while lines are not to be kept.
    const std::vector<std::string>* keeping_ = nullptr;
    std::vector<std::string> kept_;
    const Step* current_ = nullptr;
    // The log's linesWritten at the last look, against which traceLogLines measures what is new.
    int64_t logLinesSeen_ = 0;
};

// The output folder and a fresh game folder inside it.
struct Folders {
    std::string out;
    std::string game;
    // True for a folder made here, which gets no trace file and is tidied up after the run.
    bool temporary = false;
};

Folders makeFolders(const RunOptions& options) {
    Folders folders;
    if (options.outDirectory.empty()) {
        folders.out = standin::makeTemporaryFolder("veskar-run-");
        if (folders.out.empty()) throw ScenarioError("cannot make a temporary folder");
        folders.temporary = true;
    } else {
        folders.out = options.outDirectory;
        fs::create_directories(folders.out);
    }
    folders.game = (fs::path(folders.out) / "game").string();
    // Clears what an earlier run left in the game folder; other files in the output folder stay.
    fs::remove_all(folders.game);
    fs::create_directories(folders.game);
    return folders;
}

}  // namespace

// The status is 0 when all went well, 1 for a failed expectation or an engine fault, and 2 when
// the scenario or the output could not be handled.
RunResult runScenario(const Scenario& scenario, const RunOptions& options) {
    RunResult result;
    Folders folders;
    try {
        // Has its own try because no Runner exists yet to write a closing line and there is
        // nothing to unload or stop.
        folders = makeFolders(options);
    } catch (const std::exception& e) {
        result.status = 2;
        result.messages.push_back("veskar-run: " + std::string(e.what()));
        return result;
    }
    Runner runner(scenario, options, result);
    const std::string tracePath = (fs::path(folders.out) / "trace.txt").string();
    if (!folders.temporary && !runner.openTraceFile(tracePath)) {
        result.status = 2;
        result.messages.push_back("veskar-run: cannot write " + tracePath);
        return result;
    }
    // Tells errors in building the game from errors in a step; only the latter can name a place
    // among the steps.
    std::string stage = "game";
    try {
        writeGameFolder(scenario, folders.game);
        standin::start(folders.game);
        world().drawBattlers = true;
        world().traceRand = true;
        buildGame(scenario);
        // What building the game traced is not the module's doing.
        world().trace.clear();
        moduleLoad();
        stage = "steps";
        runner.runSteps(folders.out);
    } catch (const ScenarioError& e) {
        const std::string where = stage == "game" || runner.currentStep() == nullptr
                                      ? std::string()
                                      : runner.currentStep()->where + ": ";
        result.status = 2;
        result.messages.push_back("bad scenario " + scenario.file + ": " + where + e.what());
        runner.emit("end bad scenario");
    } catch (const EngineStop& stop) {
        // EngineStop does not derive from std::exception, so it needs this handler of its own.
        const Step* step = runner.currentStep();
        result.status = 1;
        result.messages.push_back("FAILED " + scenario.file + ": " + (step != nullptr ? step->where + ": " : "") +
                                  "engine fault: " + stop.what);
        runner.emit("end engine fault: " + stop.what);
    } catch (const std::exception& e) {
        result.status = 2;
        result.messages.push_back("bad scenario " + scenario.file + ": " + e.what());
        runner.emit("end bad scenario");
    }
    if (moduleLoaded()) moduleUnload();
    standin::stop();
    if (result.status == 0) runner.emit("end ok");
    // Failed expectations leave the trace without a closing line, so it is added here. After an
    // engine fault the last line already starts with "end ", and a second one is avoided.
    if (result.status == 1 && runner.lastLine().rfind("end ", 0) != 0) runner.emit("end failed");

    // A temporary folder goes unless it holds screenshots; the game folder
    // under --out stays for a look at what the module was given.
    std::error_code error;
    // Removal errors go into the error code and are ignored, so a failed clean-up does not change
    // the result.
    if (folders.temporary) {
        fs::remove_all(folders.game, error);
        if (result.written.empty()) fs::remove_all(folders.out, error);
    } else if (runner.closeTraceFile()) {
        // The trace goes ahead of the screenshots in the list, and is left out if it could not be
        // written completely.
        result.written.insert(result.written.begin(), tracePath);
    }
    return result;
}

}  // namespace runner
