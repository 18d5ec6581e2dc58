// The engine's frame work without drawing: the presentation's Tick (time
// update, tree walk, render items filed) and the render pass's ordering of
// the items, on a render context that issues no GL. Scenes of 1,000 to
// 100,000 box models, flat under the layer or in towers 20 boxes deep, and
// a flat scene with 1,000 boxes turned by animation tracks.
//
// Counters: `ns_per_node` is the frame's CPU time on this thread over the
// boxes (the argument), so other work on a shared machine does not inflate
// it; `allocs_per_frame` counts the heap allocations the frames make;
// `items` is how many render items the last pass ordered.
#include "bench/AllocationCounter.h"
#include "bench/BoxScene.h"
#include "bench/ItemSortingRenderContext.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

constexpr int32_t kAnimatedBoxes = 1000;

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Building 100,000 boxes takes longer than measuring them: the scene of the
// last shape asked for is kept for the benchmark's further runs.
BoxPresentation& SceneOf(const BoxSceneShape& shape)
{
    static std::unique_ptr<BoxPresentation> kept;
    if (!kept || !(kept->Shape() == shape)) {
        kept.reset();
        kept = std::make_unique<BoxPresentation>(shape);
    }
    return *kept;
}

void MeasureTicks(benchmark::State& state, BoxHierarchy hierarchy, int32_t animatedBoxes)
{
    const auto boxes = static_cast<int32_t>(state.range(0));
    BoxPresentation& scene = SceneOf({boxes, hierarchy, animatedBoxes});
    ItemSortingRenderContext context;
    // The first frames place the layer and size the item lists.
    for (int frame = 0; frame < 2; ++frame) {
        scene.Tick(context);
        context.Render();
    }
    double seconds = 0.0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const AllocationTally tally;
        const double start = ThreadSeconds();
        scene.Tick(context);
        context.Render();
        seconds += ThreadSeconds() - start;
        allocations += tally.Count();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["ns_per_node"] = seconds * 1e9 / frames / boxes;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["items"] = static_cast<double>(context.ItemsOfLastPass());
}

void BM_TickFlat(benchmark::State& state)
{
    MeasureTicks(state, BoxHierarchy::Flat, 0);
}

void BM_TickTowers(benchmark::State& state)
{
    MeasureTicks(state, BoxHierarchy::Towers, 0);
}

void BM_TickAnimated(benchmark::State& state)
{
    MeasureTicks(state, BoxHierarchy::Flat, kAnimatedBoxes);
}

} // namespace

BENCHMARK(BM_TickFlat)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickTowers)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickAnimated)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
