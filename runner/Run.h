// Runs a scenario: builds the game folder and the game, loads the module,
// carries out the steps while writing the trace, and checks the
// expectations.
#pragma once

#include <string>
#include <vector>

#include "runner/Scenario.h"

namespace runner {

struct RunOptions {
    std::string outDirectory;  // screenshots, trace.txt and game/; a temporary folder when empty
    bool quiet = false;        // no trace on standard output
};

struct RunResult {
    int status = 0;                      // 0 every expectation held, 1 one failed or the engine faulted, 2 bad scenario
    std::vector<std::string> messages;   // what failed or is wrong, each naming its place
    std::vector<std::string> written;    // files the run wrote
};

RunResult runScenario(const Scenario& scenario, const RunOptions& options);

}  // namespace runner
