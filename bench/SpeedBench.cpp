// What the module costs a frame, and how fast the runner plays a game.
//
// module/...: the module's own work in one frame (or one screen build), in
// microseconds of processor time, against the frame budget: at most 1 ms,
// 6% of the 16.7 ms a frame has at 60 frames per second. The engine's
// operations are counted, not timed: each case runs once with the stand-in
// drawing as the engine would (module_us + standin_us together) and once
// with the stand-in counting the image operations without doing them
// (module_us alone). The counters loads, draws, blits, texts, creates,
// clears are the operations per frame the module asked the engine for.
//
// runner/...: the runner's speed on a heavy scenario, stand-in drawing and
// trace included, in frames per second against a target far above the 60 a
// real game runs at.
//   build/linux-i386/veskar_bench --benchmark_filter='module|runner'
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Exports.h"
#include "core/Lifecycle.h"
#include "battle/BattleSetup.h"
#include "core/Module.h"
#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "runner/Run.h"
#include "runner/Scenario.h"
#include "screens/HeroInfo.h"
#include "screens/MessageLog.h"
#include "screens/MonsterInfo.h"
#include "standin/StandIn.h"

namespace {

// The thread's processor time, so that other work on the machine does not
// count.
struct Clock {
    using time_point = double;
    static double now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
    }
};

double nanosecondsSince(Clock::time_point start) { return Clock::now() - start; }

// The module's share of a frame fits the budget with room for the engine's
// own work: 1 ms of the 16.7 ms of a frame at 60 frames per second.
constexpr double kFrameBudgetUs = 1000;

// One case: work() is what is timed, prepare() what must come before each
// run of it untimed (nothing when empty).
struct Case {
    std::function<void()> prepare;
    std::function<void()> work;
};

// Microseconds of one run of the case, the trace cleared after each run.
double microsecondsPerRun(const Case& c, int64_t runs) {
    double total = 0;
    if (!c.prepare) {
        const Clock::time_point start = Clock::now();
        for (int64_t k = 0; k < runs; ++k) {
            c.work();
            standin::world().trace.clear();
        }
        total = nanosecondsSince(start);
    } else {
        for (int64_t k = 0; k < runs; ++k) {
            c.prepare();
            const Clock::time_point start = Clock::now();
            c.work();
            total += nanosecondsSince(start);
            standin::world().trace.clear();
        }
    }
    return total / 1000 / static_cast<double>(runs);
}

// One run, untimed.
void runOnce(const Case& c) {
    c.work();
    standin::world().trace.clear();
}

// Times the case with the stand-in drawing (the benchmark's own loop), then
// as many runs with the stand-in counting only, and reports the module's
// own time, the stand-in's, the operations per run and the target.
void measure(benchmark::State& state, const Case& c) {
    // A case without preparation is timed over the whole loop, as each read
    // of the processor clock costs about a microsecond.
    int64_t runs = 0;
    double withStandIn = 0;
    const Clock::time_point loopStart = Clock::now();
    for (auto _ : state) {
        if (c.prepare)
            withStandIn += microsecondsPerRun(c, 1);
        else
            runOnce(c);
        ++runs;
    }
    if (!c.prepare) withStandIn = nanosecondsSince(loopStart) / 1000;
    withStandIn /= static_cast<double>(runs);
    standin::World& w = standin::world();
    w.operations = {};
    w.countOnly = true;
    const double own = microsecondsPerRun(c, runs);
    w.countOnly = false;
    const auto perRun = [&](int64_t count) { return static_cast<double>(count) / static_cast<double>(runs); };
    state.counters["module_us"] = own;
    state.counters["standin_us"] = std::max(0.0, withStandIn - own);
    state.counters["target_us"] = kFrameBudgetUs;
    state.counters["loads"] = perRun(w.operations.pictureLoads);
    state.counters["draws"] = perRun(w.operations.screenDraws);
    state.counters["blits"] = perRun(w.operations.blockCopies);
    state.counters["texts"] = perRun(w.operations.texts);
    state.counters["creates"] = perRun(w.operations.imageCreates);
    state.counters["clears"] = perRun(w.operations.clears);
}

// A game folder with the module's pictures, eight monster pictures and a
// configuration that keeps the message log and the scan panel on screen.
class GameFolder {
public:
    GameFolder() {
        path_ = standin::makeTemporaryFolder("veskar-bench-");
        if (path_.empty()) path_ = ".";
        picture("Picture/Black.png", 320, 240, {0x000000});
        picture("Picture/White.png", 320, 240, {0xffffff});
        picture("Picture/MonsterHudOther.png", 64, 32, {0x203060, 0x40ff40, 0xff4040, 0xffffff});
        picture("Picture/BA_Unknown.png", 48, 48, {0x808080});
        picture("Monster/Slime.png", 64, 48, {0x30a030, 0x207020});
        for (const char* colour : {"Blood", "Blue", "Yellow", "Green"})
            picture(std::string("Picture/BG_") + colour + ".png", 80, 228, {0x802020, 0x601818});
        picture("Picture/heroInfoConditionIcon.png", 12, 12, {0xffe000, 0xa06000});
        std::ofstream ini(path_ + "/DynRPG.ini", std::ios::binary);
        ini << "[Veskar]\r\n"
               "refreshRate=1\r\n"
               "battleMessageDisplay=1\r\n"
               "battleMessageDelay=0\r\n"
               "battleMessageFade=2000000000\r\n"
               "battleMessageSpeed=5\r\n"
               "battleMessageAlpha=160\r\n"
               "battleMessageX=0\r\n"
               "battleMessageY=0\r\n"
               "scanBoxAlpha=180\r\n"
               "scanMonsterAlpha=230\r\n"
               "scanFadeSpeed=255\r\n"
               "scanDelay=10\r\n"
               "bestiaryBoxAlpha=180\r\n"
               "bestiaryMonsterAlpha=230\r\n"
               "heroTotalTurnsVariableStart=4101\r\n"
               "heroInfoBackgroundAlpha=190\r\n"
               "heroInfoBottomBackgroundAlpha=160\r\n"
               "heroInfoBackgroundColor=1\r\n"
               "trueLevelStartVariable=4201\r\n"
               "monsterScaleVariableEXP=4301\r\n"
               "staggerConditionId=30\r\n"
               "staggerSwitch=121\r\n";
    }
    ~GameFolder() {
        if (path_ != ".") std::filesystem::remove_all(path_);
    }
    const std::string& path() const { return path_; }

private:
    // Rows of the colours, 4 pixels high each (index 1 up).
    void picture(const std::string& file, int width, int height, const std::vector<uint32_t>& colours) {
        std::filesystem::create_directories(std::filesystem::path(path_ + "/" + file).parent_path());
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(1 + (y / 4) % colours.size());
        std::vector<uint32_t> palette(colours.size() + 1, 0);
        for (size_t i = 0; i < colours.size(); ++i) palette[i + 1] = colours[i];
        standin::writeIndexedPng(path_ + "/" + file, width, height, pixels, palette);
    }
    std::string path_;
};

// The loaded module in a battle of four heroes and eight monsters.
struct Battle {
    GameFolder folder;
    Battle() {
        standin::start(folder.path());
        moduleLoad();
        char name[] = "Veskar";
        onStartup(name);
        onInitFinished();
        onInitTitleScreen();
        standin::setParty({1, 2, 3, 4});
        standin::setMonsters({1, 2, 3, 4, 5, 6, 7, 8});
        frame();
        frame();
    }
    ~Battle() {
        onExit();
        moduleUnload();
        standin::stop();
    }
    // One battle frame as the engine runs it: its own work, onFrame, the
    // battlers' draw callbacks and the status window's.
    static void frame() {
        standin::engineFrame(2);
        onFrame(2);
        for (int32_t slot = 0; slot < 4; ++slot) {
            const int32_t heroId = standin::world().partyHeroIds[slot];
            if (Hero* hero = heroId > 0 ? standin::heroRecord(heroId) : nullptr)
                onBattlerDrawn(&hero->battler, false, slot);
        }
        for (int32_t slot = 0; slot < 8; ++slot)
            if (Monster* monster = monsterInSlot(slot)) onBattlerDrawn(&monster->battler, true, slot);
        onBattleStatusWindowDrawn(0, 0, false, false, true);
        standin::world().trace.clear();
    }
};

void battleFrame(benchmark::State& state) {
    Battle battle;
    battleMessageAddLine("Hero 1 steals a Potion from Monster 1!");
    battleMessageAddLine("Hero 2 steals 120 gold from Monster 2!");
    battleMessageAddLine("Monster 3 counters!");
    startScanPanel(0);
    for (int k = 0; k < 4; ++k) Battle::frame();
    if (!mod().battle.scan.scanActive || !mod().carried.messageLog.shown)
        state.SkipWithError("the log or the panel is not shown");
    measure(state, {nullptr, Battle::frame});
}

// The battle frame with the message log shown, a stagger gauge over every
// monster and the party's status gauges rebuilt on every frame.
void battleFrameWithGauges(benchmark::State& state) {
    Battle battle;
    std::vector<Image*> sprites;
    for (int32_t slot = 0; slot < kMonsterSlots; ++slot) {
        Monster* monster = monsterInSlot(slot);
        MonsterAction* row = standin::addMonsterAction(monsterTemplate(monster->templateId));
        row->switchOnFlag = 1;
        row->switchOnId = 121;
        row->rating = 10;
        row->switchOffId = 30;
        sprites.push_back(createSizedImage(48, 40));
        monster->sprite = sprites.back();
    }
    resetMonsterBattleTrackers();
    for (int32_t slot = 0; slot < kMonsterSlots; ++slot) mod().battle.stagger.staggerGauges[slot] = 10 * slot + 20;
    battleMessageAddLine("Hero 1 steals a Potion from Monster 1!");
    battleMessageAddLine("Monster 2 is staggered!");
    for (int k = 0; k < 4; ++k) Battle::frame();
    if (!mod().carried.messageLog.shown || mod().session.gauges.staggerFrameImages[7]->alpha == 0 ||
        mod().battle.gauges.statusGaugesBuilt == 0)
        state.SkipWithError("the log or the gauges are not shown");
    measure(state, {nullptr, Battle::frame});
    for (int32_t slot = 0; slot < kMonsterSlots; ++slot) monsterInSlot(slot)->sprite = nullptr;
    for (Image*& sprite : sprites) destroyImage(sprite);
}

void scanPageRender(benchmark::State& state) {
    Battle battle;
    renderScanPanel(0);
    measure(state, {nullptr, [] { renderScanPanel(0); }});
}

// A line on a fresh page of the log: the layer is cleared, then written.
void messageLogLine(benchmark::State& state) {
    Battle battle;
    MessageLogImages& log = mod().session.messageLog;
    measure(state, {[&] {
                        log.boxImage->alpha = 0;
                        log.textImage->alpha = 0;
                    },
                    [] { battleMessageAddLine("Hero 1 steals a Potion from Monster 1!"); }});
}

// The module writes a window box's pixels itself, without the engine.
void windowBox(benchmark::State& state) {
    Battle battle;
    standin::world().gameSystem->systemGraphic->tiledBackground = state.range(0) != 0 ? 1 : 0;
    const int32_t width = static_cast<int32_t>(state.range(1));
    const int32_t height = static_cast<int32_t>(state.range(2));
    measure(state, {nullptr, [&] {
                        drawWindowBox(width, height, 0, 0, 1);
                        benchmark::DoNotOptimize(drawingImages().windowImage->pixels);
                        benchmark::ClobberMemory();
                    }});
}

// The hero info overlay's full layout, rebuilt on every battle frame while
// key "1" is held: four members with faces, every row, a condition icon in
// each column and a full set of equipment.
void heroInfoFullBuild(benchmark::State& state) {
    Battle battle;
    for (int32_t slot = 0; slot < 4; ++slot) {
        Hero* hero = partyMember(slot);
        conditionCounter(&hero->battler, kDeathConditionId) = 1;
        for (int32_t i = 0; i < kEquipmentSlots; ++i) hero->equipment[i] = static_cast<int16_t>(10 + i);
    }
    HeroInfoState& overlay = mod().heroInfo;
    overlay.heroInfoFullMode = true;
    overlay.heroInfoTop = 0;
    buildHeroInfo();
    measure(state, {nullptr, buildHeroInfo});
}

// The start of a game: every item's price saved, the persistent images made.
void initFinishedCall(benchmark::State& state) {
    Battle battle;
    onExit();
    measure(state, {onExit, onInitFinished});
    onInitFinished();
}

// A designer's run: the runner plays a heavy battle scenario (eight
// monsters, the message log, the status gauges and the party's menu bars
// rebuilt every frame, a line every 30 frames) with the stand-in drawing
// every frame and the trace written, from reading the file to the end.
class HeavyScenario {
public:
    static constexpr int kFrames = 600;
    HeavyScenario() {
        folder_ = standin::makeTemporaryFolder("veskar-heavy-");
        if (folder_.empty()) folder_ = ".";
        std::ofstream out(folder_ + "/heavy.json", std::ios::binary);
        out << R"({"description": "a heavy battle",
 "ini": {"refreshRate": 1, "battleMessageDisplay": 1, "battleMessageFade": 2000000000, "battleMessageSpeed": 5,
         "battleMessageAlpha": 160, "staggerConditionId": 30, "staggerSwitch": 121},
 "game": {"pictures": {"Picture/Black.png": {"width": 320, "height": 240, "colour": "#000000"},
                       "Picture/MonsterHudOther.png": {"width": 64, "height": 32, "pattern": "rows",
                                                        "colours": ["#203060", "#40ff40", "#ff4040", "#ffffff"]},
                       "Monster/Slime.png": {"width": 64, "height": 48, "pattern": "rows", "colours": ["#30a030", "#207020"]}},
          "monsterParty": [1, 2, 3, 4, 5, 6, 7, 8]},
 "steps": ["onStartup", "onInitFinished")";
        for (int k = 0; k < kFrames / 30; ++k)
            out << R"(, {"comment": {"command": "monster_effect_message", "parameters": [1, " is hit!"]}}, )"
                << R"({"frames": {"scene": 2, "count": 30}})";
        out << "]}";
    }
    ~HeavyScenario() {
        if (folder_ != ".") std::filesystem::remove_all(folder_);
    }
    // Processor seconds of one run.
    double run() const {
        const Clock::time_point start = Clock::now();
        const runner::Scenario scenario = runner::readScenario(folder_ + "/heavy.json");
        runner::RunOptions options;
        options.quiet = true;
        options.outDirectory = folder_ + "/out";
        const runner::RunResult result = runner::runScenario(scenario, options);
        if (result.status != 0) std::abort();
        return nanosecondsSince(start) / 1e9;
    }

private:
    std::string folder_;
};

void runnerHeavyBattle(benchmark::State& state) {
    const HeavyScenario scenario;
    double seconds = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        seconds += scenario.run();
        ++runs;
    }
    state.counters["frames_per_s"] = HeavyScenario::kFrames * static_cast<double>(runs) / seconds;
    // Far faster than a game's 60 frames per second: a minute of play in
    // under four seconds.
    state.counters["target_fps"] = 1000;
}

}  // namespace

BENCHMARK(battleFrame)->Name("module/battleFrameWithLogAndScan");
BENCHMARK(battleFrameWithGauges)->Name("module/battleFrameWithLogAndGauges");
BENCHMARK(scanPageRender)->Name("module/scanPageRender");
BENCHMARK(messageLogLine)->Name("module/messageLogLine");
BENCHMARK(windowBox)
    ->Name("module/windowBox")
    ->ArgNames({"tiled", "w", "h"})
    ->Args({0, 320, 240})
    ->Args({1, 320, 240})
    ->Args({0, 20, 16})
    ->Args({1, 20, 16});
BENCHMARK(initFinishedCall)->Name("module/onInitFinished");
BENCHMARK(heroInfoFullBuild)->Name("module/heroInfoFullBuild");
BENCHMARK(runnerHeavyBattle)->Name("runner/heavyBattleScenario")->Unit(benchmark::kMillisecond)->MinTime(2.0);
