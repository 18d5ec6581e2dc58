// Loading presentations whose cost lies in their structure, not their data:
// many siblings, long chains linked from the top or the bottom, templates
// shared along many paths, many behaviors sharing one item. Each reports
// its load time per component (`us_per_component`) beside a flat list of
// the same size; a load whose cost grows faster than its component count
// shows as a per-component figure that climbs with the argument.
#include "Core/Presentation/Presentation.h"
#include "Core/Presentation/PresentationManager.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"
#include "samples/SilentEnvironment.h"
#include "tests/support/HostileFiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// Loads the bytes into a fresh presentation once per iteration; the
// teardown is not timed.
void MeasureLoad(benchmark::State& state, const std::vector<uint8_t>& bytes, int64_t components)
{
    double seconds = 0;
    for (auto _ : state) {
        SilentEnvironment environment;
        CPresentationManager manager;
        manager.SetOwner(1, &environment);
        const int32_t id = manager.CreatePresentation();
        BufferedMemoryReader memory;
        memory.SetBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
        DataInputStream stream(&memory);
        Guid document;
        const auto start = std::chrono::steady_clock::now();
        manager.ParseInto(&document, id, &stream, u"memory", nullptr, false, nullptr, nullptr);
        const auto end = std::chrono::steady_clock::now();
        if (!manager.FindPresentation(id)->IsReady())
            throw std::runtime_error("the presentation did not load");
        seconds += std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        manager.DestroyAll();
    }
    state.counters["us_per_component"] =
        benchmark::Counter(1e6 * seconds / static_cast<double>(state.iterations()) / static_cast<double>(components));
    state.counters["components"] = static_cast<double>(components);
}

void BM_FlatList(benchmark::State& state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    MeasureLoad(state, hostile::Siblings(count), count);
}

void BM_ChainFromTheTop(benchmark::State& state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    MeasureLoad(state, hostile::InstanceChain(count, true), count);
}

void BM_ChainFromTheBottom(benchmark::State& state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    MeasureLoad(state, hostile::InstanceChain(count, false), count);
}

void BM_TimeChain(benchmark::State& state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    MeasureLoad(state, hostile::TimeChain(count), count);
}

void BM_SharedBehaviors(benchmark::State& state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    MeasureLoad(state, hostile::SharedBehaviors(count), count);
}

// The argument is the number of levels: 2 templates each, 2^levels paths.
void BM_TemplateDiamond(benchmark::State& state)
{
    const auto levels = static_cast<uint32_t>(state.range(0));
    MeasureLoad(state, hostile::TemplateDiamond(levels), 2 * levels);
}

} // namespace

BENCHMARK(BM_FlatList)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainFromTheTop)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainFromTheBottom)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeChain)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharedBehaviors)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateDiamond)->Arg(10)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond);
