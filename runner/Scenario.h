// A scenario as read from its file: the configuration lines, the game to
// build over the stand-in's default game, and the steps to run. Reading
// checks every step, name and value shape, so a bad scenario stops before
// anything runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/Values.h"

namespace runner {

struct Assignment {
    ValuePath path;
    Json value;
};

struct TraceCheck {
    enum class Kind { Contains, NotContains, Count, InOrder } kind = Kind::Contains;
    std::vector<std::string> texts;  // one, or the texts in their order
    int64_t count = 0;
};

struct CommentArgument {
    double number = 0;
    std::string text;
};

enum class StepKind {
    Startup, InitFinished, InitTitleScreen, Exit, Frames, Comment, Action, DoAction, ActionDone, Set, Keys,
    Screenshot, Expect, Random, Monsters
};

struct Step {
    StepKind kind = StepKind::Expect;
    std::string name;   // the kind as the file writes it
    std::string where;  // "steps[3] (frames)"
    std::string note;
    // onStartup
    std::string moduleName = "Veskar";
    // frames
    int32_t scene = 0;
    int32_t count = 1;
    int32_t statusX = 0;
    int32_t statusSelection = 0;
    bool statusSelActive = false;
    bool statusTargetSelection = false;
    bool statusVisible = true;
    // comment
    std::string command;
    std::vector<CommentArgument> parameters;
    // action, onDoBattlerAction, onBattlerActionDone
    bool battlerIsMonster = false;
    int32_t battlerId = 0;  // hero id or monster slot
    bool hasAction = false;
    Json action;            // fields of the BattleAction
    bool firstTry = true;
    bool success = true;
    // random: back to the first seed, then these values for the next draws
    bool randomReset = false;
    std::vector<int32_t> randomNext;
    // monsters: the battle's monsters anew, as game.monsterParty
    Json monsters;
    // set, and the engine's effects of an action
    std::vector<Assignment> assignments;
    // keys: the virtual-key codes held from this step on
    std::vector<int32_t> keys;
    // screenshot
    std::string file;
    // expect
    std::vector<Assignment> expectations;
    std::vector<TraceCheck> traceChecks;
};

struct Scenario {
    std::string file;       // as given on the command line
    std::string directory;  // paths in the scenario are relative to it
    std::string description;
    Json ini;               // list of lines, object of key: value, or a path
    Json game;
    std::vector<Step> steps;
    // What may be a designer's mistake without making the scenario bad (ini
    // lines whose key the module does not read), for standard error.
    std::vector<std::string> warnings;
};

// Reads and checks a scenario; throws ScenarioError with the place and what
// is wrong (the file name is added by the caller).
Scenario readScenario(const std::string& file);

}  // namespace runner
