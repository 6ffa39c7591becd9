// Window boxes drawn by writing the pixels directly against the same boxes
// drawn by the engine's block copies, on the stand-in's system graphic.
#include <benchmark/benchmark.h>

#include "core/Lifecycle.h"
#include "engine/Drawing.h"
#include "engine/Engine.h"
#include "standin/StandIn.h"
#include "tests/unit/WindowBoxByBlocks.h"

namespace {

// A fresh game with the persistent images for one benchmark run.
struct Game {
    explicit Game(bool tiled) {
        standin::start(".");
        moduleLoad();
        initFinished();
        standin::world().gameSystem->systemGraphic->tiledBackground = tiled ? 1 : 0;
    }
    ~Game() {
        exitModule();
        moduleUnload();
        standin::stop();
    }
};

template <void (*Draw)(int32_t, int32_t, int32_t, int32_t, uint8_t)>
void windowBox(benchmark::State& state) {
    Game game(state.range(0) != 0);
    const int32_t width = static_cast<int32_t>(state.range(1));
    const int32_t height = static_cast<int32_t>(state.range(2));
    for (auto _ : state) {
        Draw(width, height, 0, 0, 1);
        benchmark::DoNotOptimize(drawingImages().windowImage->pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(width) * height);
}

void boxSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"tiled", "w", "h"});
    for (int tiled : {0, 1}) {
        b->Args({tiled, 320, 240});
        b->Args({tiled, 320, 80});
        b->Args({tiled, 136, 48});
        b->Args({tiled, 20, 16});
    }
}

}  // namespace

BENCHMARK_TEMPLATE(windowBox, drawWindowBox)->Name("drawWindowBox/direct")->Apply(boxSizes);
BENCHMARK_TEMPLATE(windowBox, drawWindowBoxByBlocks)->Name("drawWindowBox/blocks")->Apply(boxSizes);
