// The engine's frame work without drawing: the presentation's Tick (time
// update, tree walk, render items filed) and the render pass's ordering of
// the items, on a render context that issues no GL. Scenes of 1,000 to
// 100,000 box models, flat under the layer or in towers 20 boxes deep, and
// a flat scene with 1,000 boxes turned by animation tracks.
//
// Counters: `ns_per_node` is the median frame's CPU time on this thread over
// the boxes (the argument), so other work on a shared machine does not
// inflate it; `wall_ns_per_node` is the same for the median frame's wall
// time; `allocs_per_frame` counts the heap allocations the frames make;
// `items` is how many render items the last pass ordered.
#include "bench/AllocationCounter.h"
#include "bench/BoxScene.h"
#include "bench/InterleavedRuns.h"
#include "bench/ItemSortingRenderContext.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kAnimatedBoxes = 1000;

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
    const std::function<void()> frame = [&] {
        scene.Tick(context);
        context.Render();
    };
    std::vector<RunTimes> frames;
    uint64_t allocations = 0;
    for (auto _ : state) {
        uint64_t counted = 0;
        RunTimes times;
        {
            const AllocationTally tally;
            times = TimeOnce(frame);
            counted = tally.Count();
        }
        allocations += counted;
        frames.push_back(times);
    }
    const RunTimes median = MedianOf(std::move(frames));
    state.counters["ns_per_node"] = median.threadCpuSeconds * 1e9 / boxes;
    state.counters["wall_ns_per_node"] = median.wallSeconds * 1e9 / boxes;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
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
