// veskar-run SCENARIO [--out DIR] [--quiet] [--expect-exit N] [--expect-message TEXT]
// veskar-run --fields
// veskar-run --help
//
// Runs the module on the stand-in engine as a scenario file describes and
// prints the trace. Exit status: 0 every expectation held, 1 one failed or
// the engine faulted, 2 the scenario is bad. With --expect-exit the run
// passes (status 0) when it ends with that status and, with
// --expect-message, a message holding that text: scenarios that show the
// runner failing as it should. --fields lists the record types and their fields.
#include <cstdlib>
#include <iostream>
#include <string>

#include "runner/Fields.h"
#include "runner/Run.h"
#include "runner/Scenario.h"

namespace {

constexpr const char* kUsage =
    "usage: veskar-run SCENARIO [--out DIR] [--quiet] [--expect-exit N] [--expect-message TEXT]\n"
    "       veskar-run --fields\n"
    "       veskar-run --help\n";

constexpr const char* kHelp =
    "Runs the module on the stand-in engine as the scenario file says, prints the\n"
    "trace and checks the expectations (the format: docs/scenarios.md).\n"
    "  --out DIR             screenshots, trace.txt and the game folder go to DIR\n"
    "                        (a temporary folder when not given)\n"
    "  --quiet               no trace on standard output\n"
    "  --expect-exit N       pass when the run ends with status N (0, 1 or 2)\n"
    "  --expect-message TEXT and a message holding TEXT\n"
    "  --fields              the record types and their fields\n"
    "Exit status: 0 every expectation held, 1 one failed or the engine faulted,\n"
    "2 the scenario is bad. Warnings (ini keys the module does not read) go to\n"
    "standard error and change no status.\n";

// Returns the status for a bad call so that main can return it directly. Such a call ends before
// the comparison with --expect-exit, so that option can't turn it into a pass.
int usage(const std::string& what) {
    std::cerr << "veskar-run: " << what << "\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string file;
    runner::RunOptions options;
    // -1 means the option was not given; the accepted values are 0 to 2.
    int expectExit = -1;
    std::string expectMessage;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after an option and moves i past it, so the loop doesn't read it as
        // an option or a file. With nothing left it throws a string, which the catch below turns
        // into a usage error: a final "--out" gives "--out needs a value".
        auto value = [&](const char* name) -> std::string {
            if (i + 1 >= argc) throw std::string(name) + " needs a value";
            return argv[++i];
        };
        try {
            // Acts at once, so arguments after it aren't looked at; a wrong one before it has
            // already ended the program.
            if (arg == "--help" || arg == "-h") {
                std::cout << kUsage << kHelp;
                return 0;
            } else if (arg == "--fields") {
                for (const runner::RecordType* type : runner::allTypes()) std::cout << runner::describeType(*type);
                return 0;
            } else if (arg == "--out") {
                options.outDirectory = value("--out");
            } else if (arg == "--quiet") {
                options.quiet = true;
            } else if (arg == "--expect-exit") {
                const std::string n = value("--expect-exit");
                // Compares the text itself, so "01" or "2x" is refused and stoi gets a plain
                // digit.
                if (n != "0" && n != "1" && n != "2") return usage("--expect-exit is 0, 1 or 2");
                expectExit = std::stoi(n);
            } else if (arg == "--expect-message") {
                expectMessage = value("--expect-message");
            } else if (!arg.empty() && arg[0] == '-') {
                // Comes before the file name case, so a scenario whose name starts with "-" has to
                // be given with a folder, as in "./-name".
                return usage("unknown option " + arg);
            } else if (file.empty()) {
                file = arg;
            } else {
                return usage("one scenario at a time");
            }
        } catch (const std::string& what) {
            return usage(what);
        }
    }
    if (file.empty()) return usage("no scenario given");

    runner::RunResult result;
    // Collects the warnings and the messages, so --expect-message can match either kind.
    std::string all;
    try {
        const runner::Scenario scenario = runner::readScenario(file);
        for (const std::string& warning : scenario.warnings) {
            std::cerr << warning << '\n';
            all += warning + '\n';
        }
        // If this throws, result keeps its initial value, and the handlers below fill in the
        // status and the message.
        result = runner::runScenario(scenario, options);
    } catch (const runner::ScenarioError& e) {
        result.status = 2;
        result.messages.push_back("bad scenario " + file + ": " + e.what());
    } catch (const std::exception& e) {
        result.status = 2;
        result.messages.push_back("bad scenario " + file + ": " + e.what());
    }

    for (const std::string& message : result.messages) {
        std::cerr << message << '\n';
        all += message + '\n';
    }
    // --quiet hides the list of written files but not the messages above.
    if (!options.quiet)
        for (const std::string& path : result.written) std::cerr << "veskar-run: wrote " << path << '\n';

    // Without --expect-exit the run's own status is returned, and --expect-message has no effect.
    if (expectExit < 0) return result.status;
    // An empty text counts as seen. Otherwise it is a plain, case-sensitive search.
    const bool messageSeen = expectMessage.empty() || all.find(expectMessage) != std::string::npos;
    // With --expect-exit 2 a bad scenario ends the program with 0, and a scenario that runs well
    // ends it with 1.
    if (result.status == expectExit && messageSeen) {
        std::cerr << "veskar-run: ended with exit " << expectExit << " as expected\n";
        return 0;
    }
    std::cerr << "veskar-run: expected exit " << expectExit
              << (expectMessage.empty() ? "" : " with a message holding \"" + expectMessage + "\"") << ", got exit "
              << result.status << '\n';
    return 1;
}
