// How long the runner takes to load a game of many items: the scenario file
// read and the game built on the stand-in, as veskar-run does before its
// first step. "ratio" is the time for 32,000 items over the time for 16,000:
// a load in linear time stays near 2, its "target".
//   build/linux-i386/veskar_bench --benchmark_filter=runner/load
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "runner/Game.h"
#include "runner/Scenario.h"
#include "standin/StandIn.h"

namespace {

// The thread's processor time in seconds, so that other work on the machine
// does not count.
double processorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A scenario whose game section names every item from 1 to count.
class ItemsScenario {
public:
    explicit ItemsScenario(int count) {
        folder_ = standin::makeTemporaryFolder("veskar-load-");
        if (folder_.empty()) folder_ = ".";
        file_ = folder_ + "/items-" + std::to_string(count) + ".json";
        std::ofstream out(file_, std::ios::binary);
        out << "{\"description\": \"many items\", \"game\": {\"items\": {";
        for (int id = 1; id <= count; ++id)
            out << (id > 1 ? ", " : "") << "\"" << id << "\": {\"name\": \"Item " << id << "\", \"price\": " << id
                << ", \"type\": " << id % 6 << "}";
        out << "}}, \"steps\": [\"onStartup\"]}";
    }
    ~ItemsScenario() {
        if (folder_ != ".") std::filesystem::remove_all(folder_);
    }
    // Processor seconds to read the file and build the game, the stand-in started
    // before and stopped after, as a run does.
    double load() const {
        const double start = processorSeconds();
        const runner::Scenario scenario = runner::readScenario(file_);
        standin::start(folder_);
        runner::buildGame(scenario);
        const double seconds = processorSeconds() - start;
        benchmark::DoNotOptimize(standin::world().itemDatabase);
        standin::stop();
        return seconds;
    }

private:
    std::string folder_;
    std::string file_;
};


void loadItems(benchmark::State& state) {
    const ItemsScenario scenario(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const double seconds = scenario.load();
        state.SetIterationTime(seconds);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(loadItems)->Name("runner/loadItems")->Arg(16000)->Arg(32000)->UseManualTime()->Unit(benchmark::kMillisecond)->Complexity();

void loadItemsRatio(benchmark::State& state) {
    const ItemsScenario half(16000);
    const ItemsScenario full(32000);
    // The fastest of twenty loads of each, taken in turns, so that other
    // work on the machine weighs on both alike.
    double small = 1e9, large = 1e9;
    for (auto _ : state)
        for (int run = 0; run < 20; ++run) {
            small = std::min(small, half.load());
            large = std::min(large, full.load());
        }
    state.counters["ms_16000"] = small * 1000;
    state.counters["ms_32000"] = large * 1000;
    state.counters["ratio"] = large / small;
    state.counters["target"] = 2;
}
BENCHMARK(loadItemsRatio)->Name("runner/loadItems32000Over16000")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
