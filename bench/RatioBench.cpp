// What a player's frame and the screens cost, each against a plain baseline
// measured in the same run: the counter "ratio" is the case's time per
// iteration over the baseline's, "target" the most it should be.
//   build/linux-i386/veskar_bench --benchmark_filter=ratio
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
#include "screens/HeroInfo.h"
#include "screens/MessageLog.h"
#include "screens/MonsterInfo.h"
#include "standin/StandIn.h"

namespace {

// The thread's processor time, so that other work on the machine does not
// count.
struct Clock {
    using time_point = double;
    // Gives nanoseconds as a double whose zero point has no meaning, so use it just for
    // differences. Time the thread spends asleep or waiting is not in it.
    static double now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
    }
};

// The start must come from the same thread, as each thread's processor clock runs on its own.
double nanosecondsSince(Clock::time_point start) { return Clock::now() - start; }

// The time of one call of the work, the fastest of a few runs of at least
// 20 ms each.
double baselineNanoseconds(const std::function<void()>& work) {
    // The 0 is a placeholder that the first run replaces; the test on run == 0 below keeps it from
    // winning as the smallest time.
    double best = 0;
    for (int run = 0; run < 5; ++run) {
        int64_t count = 0;
        const Clock::time_point start = Clock::now();
        double elapsed = 0;
        do {
            // The clock is read once per 64 calls, so its own cost is spread thin. Work of 1 us
            // makes batches of 64 us, and the run ends after 313 of them, or 20032 calls; work
            // slower than 312.5 us ends after a single batch.
            for (int k = 0; k < 64; ++k) work();
            count += 64;
            elapsed = nanosecondsSince(start);
        } while (elapsed < 20e6);
        const double each = elapsed / static_cast<double>(count);
        // Interruptions and cold caches add time and do not take it away, so the smallest value
        // lies closest to the true cost.
        if (run == 0 || each < best) best = each;
    }
    return best;
}

// The yardstick for the drawing cases: the time to fill that many bytes once. The buffer is
// allocated before the timing starts.
double memsetNanoseconds(size_t bytes) {
    std::vector<uint8_t> buffer(bytes);
    uint8_t value = 0;
    return baselineNanoseconds([&] {
        // The value changes with each call and wraps from 255 to 0, so two fills in a row differ.
        // Together with the two calls below, this keeps the compiler from dropping the fill.
        std::memset(buffer.data(), ++value, bytes);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    });
}

// Both times are nanoseconds per iteration and must be in the same unit for the ratio. 150000
// against 15000 shows as case_us 150, base_us 15 and ratio 10. The target is shown beside the
// ratio and not compared with it, so exceeding it fails nothing here.
void report(benchmark::State& state, double caseNanoseconds, double baseline, double target) {
    state.counters["case_us"] = caseNanoseconds / 1000;
    state.counters["base_us"] = baseline / 1000;
    state.counters["ratio"] = caseNanoseconds / baseline;
    state.counters["target"] = target;
}

// A game folder with the module's pictures, eight monster pictures and a
// configuration that keeps the message log and the scan panel on screen.
class GameFolder {
public:
    GameFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "veskar-bench-XXXXXX").string();
        // mkdtemp writes the final name into the pattern itself, hence the writable data(). If it
        // fails, the current directory is used.
        path_ = mkdtemp(pattern.data()) != nullptr ? pattern : ".";
        picture("Picture/Black.png", 320, 240, {0x000000});
        picture("Picture/White.png", 320, 240, {0xffffff});
        picture("Picture/MonsterHudOther.png", 64, 32, {0x203060, 0x40ff40, 0xff4040, 0xffffff});
        picture("Picture/BA_Unknown.png", 48, 48, {0x808080});
        picture("Monster/Slime.png", 64, 48, {0x30a030, 0x207020});
        for (const char* colour : {"Blood", "Blue", "Yellow", "Green"})
            picture(std::string("Picture/BG_") + colour + ".png", 80, 228, {0x802020, 0x601818});
        picture("Picture/heroInfoConditionIcon.png", 12, 12, {0xffe000, 0xa06000});
        // Binary mode keeps the \r\n line ends exactly as written. The stream closes at the end of
        // the constructor, so the file is complete before Battle passes the path on.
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
        // The fallback "." is the current directory and must not be deleted recursively.
        if (path_ != ".") std::filesystem::remove_all(path_);
    }
    const std::string& path() const { return path_; }

private:
    // Rows of the colours, 4 pixels high each (index 1 up).
    void picture(const std::string& file, int width, int height, const std::vector<uint32_t>& colours) {
        // Makes the Picture and Monster folders on first use; a folder that already exists is no
        // error.
        std::filesystem::create_directories(std::filesystem::path(path_ + "/" + file).parent_path());
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
        // With two colours, rows 0 to 3 get index 1, rows 4 to 7 index 2, and rows 8 to 11 index 1
        // again. The list must not be empty, as its size is the divisor, and must stay within 255
        // colours for the index to fit a byte.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(1 + (y / 4) % colours.size());
        // Entry 0 is left as 0 and no pixel uses it, so colour i sits at palette entry i + 1.
        std::vector<uint32_t> palette(colours.size() + 1, 0);
        for (size_t i = 0; i < colours.size(); ++i) palette[i + 1] = colours[i];
        standin::writeIndexedPng(path_ + "/" + file, width, height, pixels, palette);
    }
    std::string path_;
};

// The loaded module in a battle of four heroes and eight monsters.
struct Battle {
    // As a member, the folder is built before the constructor body and removed after the
    // destructor body, so the files exist for as long as the module is loaded.
    GameFolder folder;
    Battle() {
        standin::start(folder.path());
        moduleLoad();
        // An array, because a string literal would not give a writable buffer.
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
            // An id of 0 or below marks a party slot to skip.
            const int32_t heroId = standin::world().partyHeroIds[slot];
            if (Hero* hero = heroId > 0 ? standin::heroRecord(heroId) : nullptr)
                onBattlerDrawn(&hero->battler, false, slot);
        }
        for (int32_t slot = 0; slot < 8; ++slot)
            if (Monster* monster = monsterInSlot(slot)) onBattlerDrawn(&monster->battler, true, slot);
        onBattleStatusWindowDrawn(0, 0, false, false, true);
        // Emptied here so that entries do not pile up over thousands of measured frames.
        standin::world().trace.clear();
    }
};

// One byte per pixel of a full 320 by 240 screen, 76800 in all. The frame cases double it to
// 153600, for two bytes per pixel.
constexpr size_t kLayerBytes = 320 * 240;

void battleFrame(benchmark::State& state) {
    Battle battle;
    battleMessageAddLine("Hero 1 steals a Potion from Monster 1!");
    battleMessageAddLine("Hero 2 steals 120 gold from Monster 2!");
    battleMessageAddLine("Monster 3 counters!");
    startScanPanel(0);
    for (int k = 0; k < 4; ++k) Battle::frame();
    // A frame without the log or the panel would do less work and give a flattering ratio, so the
    // run is marked as an error.
    if (!mod().battle.scan.scanActive || !mod().carried.messageLog.shown)
        state.SkipWithError("the log or the panel is not shown");
    // Started after the setup and the four frames above, so none of their cost is in the result.
    const Clock::time_point start = Clock::now();
    for (auto _ : state) Battle::frame();
    const double each = nanosecondsSince(start) / static_cast<double>(state.iterations());
    report(state, each, memsetNanoseconds(kLayerBytes * sizeof(uint16_t)), 10);
}

// The battle frame with the message log shown, a stagger gauge over every
// monster and the party's status gauges rebuilt on every frame.
void battleFrameWithGauges(benchmark::State& state) {
    Battle battle;
    std::vector<Image*> sprites;
    for (int32_t slot = 0; slot < kMonsterSlots; ++slot) {
        Monster* monster = monsterInSlot(slot);
        MonsterAction* row = standin::addMonsterAction(monsterTemplate(monster->templateId));
        // The ids 121 and 30 match staggerSwitch and staggerConditionId in the configuration
        // GameFolder writes; change them together.
        row->switchOnFlag = 1;
        row->switchOnId = 121;
        row->rating = 10;
        row->switchOffId = 30;
        sprites.push_back(createSizedImage(48, 40));
        monster->sprite = sprites.back();
    }
    resetMonsterBattleTrackers();
    // Gives the gauges different fill values, from 20 in slot 0 to 90 in slot 7.
    for (int32_t slot = 0; slot < kMonsterSlots; ++slot) mod().battle.stagger.staggerGauges[slot] = 10 * slot + 20;
    battleMessageAddLine("Hero 1 steals a Potion from Monster 1!");
    battleMessageAddLine("Monster 2 is staggered!");
    for (int k = 0; k < 4; ++k) Battle::frame();
    if (!mod().carried.messageLog.shown || mod().session.gauges.staggerFrameImages[7]->alpha == 0 ||
        mod().battle.gauges.statusGaugesBuilt == 0)
        state.SkipWithError("the log or the gauges are not shown");
    const Clock::time_point start = Clock::now();
    for (auto _ : state) Battle::frame();
    const double each = nanosecondsSince(start) / static_cast<double>(state.iterations());
    report(state, each, memsetNanoseconds(kLayerBytes * sizeof(uint16_t)), 10);
    // The monsters merely borrow the sprites. Their pointers are cleared before the images are
    // destroyed, so the teardown of Battle finds no dangling ones.
    for (int32_t slot = 0; slot < kMonsterSlots; ++slot) monsterInSlot(slot)->sprite = nullptr;
    for (Image*& sprite : sprites) destroyImage(sprite);
}

void scanPageRender(benchmark::State& state) {
    Battle battle;
    const ScanImages& scan = mod().session.scan;
    // One render before the clock starts keeps first-time work out of the measurement.
    renderScanPanel(0);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        renderScanPanel(0);
        standin::world().trace.clear();
    }
    const double each = nanosecondsSince(start) / static_cast<double>(state.iterations());
    size_t pagePixels = 0;
    // The baseline fills as many bytes as the three images have pixels, so it follows their sizes.
    for (const Image* image : {scan.scanBoxImage, scan.scanMonsterImage, scan.scanTextImage})
        pagePixels += static_cast<size_t>(image->width) * image->height;
    report(state, each, memsetNanoseconds(pagePixels), 10);
}

// A line on a fresh page of the log: the layer is cleared, then written.
void messageLogLine(benchmark::State& state) {
    Battle battle;
    MessageLogImages& log = mod().session.messageLog;
    double total = 0;
    for (auto _ : state) {
        // Hiding both images brings about the fresh page for the next line; it happens before the
        // clock is read and is not counted.
        log.boxImage->alpha = 0;
        log.textImage->alpha = 0;
        const Clock::time_point start = Clock::now();
        battleMessageAddLine("Hero 1 steals a Potion from Monster 1!");
        total += nanosecondsSince(start);
        standin::world().trace.clear();
    }
    report(state, total / static_cast<double>(state.iterations()), memsetNanoseconds(kLayerBytes), 3);
}

void windowBox(benchmark::State& state) {
    Battle battle;
    // The arguments are tiled, width and height, in the order of the ArgNames at the registration.
    standin::world().gameSystem->systemGraphic->tiledBackground = state.range(0) != 0 ? 1 : 0;
    const int32_t width = static_cast<int32_t>(state.range(1));
    const int32_t height = static_cast<int32_t>(state.range(2));
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        drawWindowBox(width, height, 0, 0, 1);
        benchmark::DoNotOptimize(drawingImages().windowImage->pixels);
        benchmark::ClobberMemory();
    }
    const double each = nanosecondsSince(start) / static_cast<double>(state.iterations());
    // The baseline shrinks with the box: 76800 bytes for 320 by 240, but 320 bytes for 20 by 16,
    // where any fixed cost per call weighs far more.
    report(state, each, memsetNanoseconds(static_cast<size_t>(width) * height), 3);
}

// The hero info overlay's full layout, rebuilt on every battle frame while
// key "1" is held: four members with faces, every row, a condition icon in
// each column and a full set of equipment.
void heroInfoFullBuild(benchmark::State& state) {
    Battle battle;
    for (int32_t slot = 0; slot < 4; ++slot) {
        Hero* hero = partyMember(slot);
        // Gives all four members a condition, which puts the icon in each column.
        conditionCounter(&hero->battler, kDeathConditionId) = 1;
        for (int32_t i = 0; i < kEquipmentSlots; ++i) hero->equipment[i] = static_cast<int16_t>(10 + i);
    }
    HeroInfoState& overlay = mod().heroInfo;
    // Sets the overlay's state directly, so no key press has to be simulated.
    overlay.heroInfoFullMode = true;
    overlay.heroInfoTop = 0;
    buildHeroInfo();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        buildHeroInfo();
        standin::world().trace.clear();
    }
    const double each = nanosecondsSince(start) / static_cast<double>(state.iterations());
    const HeroInfoImages& im = mod().session.heroInfo;
    // Collects the layers of the overlay so that the baseline can fill one byte for each of their
    // pixels.
    std::vector<const Image*> layers = {im.heroInfoTextImage, im.heroInfoIconImage, im.heroInfoBottomBarImage};
    layers.insert(layers.end(), im.heroInfoColumnImages.begin(), im.heroInfoColumnImages.end());
    layers.insert(layers.end(), im.heroInfoFaceImages.begin(), im.heroInfoFaceImages.end());
    size_t pixels = 0;
    for (const Image* image : layers) pixels += static_cast<size_t>(image->width) * image->height;
    report(state, each, memsetNanoseconds(pixels), 10);
}

void initFinishedCall(benchmark::State& state) {
    Battle battle;
    // Ends the session Battle began, so that each timed onInitFinished follows an onExit, as it
    // does inside the loop.
    onExit();
    const std::string iniPath = battle.folder.path() + "/DynRPG.ini";
    double total = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        onInitFinished();
        total += nanosecondsSince(start);
        onExit();
        standin::world().trace.clear();
    }
    // Starts the module again, because the destructor of Battle calls onExit once more.
    onInitFinished();
    // The yardstick here is opening and reading the whole configuration file, not a memory fill.
    const double iniRead = baselineNanoseconds([&] {
        std::ifstream file(iniPath, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        benchmark::DoNotOptimize(text.str().size());
    });
    report(state, total / static_cast<double>(state.iterations()), iniRead, 50);
}

}  // namespace

// The common "ratio/" prefix lets one filter select all the cases of this kind.
BENCHMARK(battleFrame)->Name("ratio/battleFrameWithLogAndScan");
BENCHMARK(battleFrameWithGauges)->Name("ratio/battleFrameWithLogAndGauges");
BENCHMARK(scanPageRender)->Name("ratio/scanPageRender");
BENCHMARK(messageLogLine)->Name("ratio/messageLogLine");
BENCHMARK(windowBox)
    ->Name("ratio/windowBox")
    ->ArgNames({"tiled", "w", "h"})
    ->Args({0, 320, 240})
    ->Args({1, 320, 240})
    ->Args({0, 20, 16})
    ->Args({1, 20, 16});
BENCHMARK(initFinishedCall)->Name("ratio/onInitFinished");
BENCHMARK(heroInfoFullBuild)->Name("ratio/heroInfoFullBuild");
