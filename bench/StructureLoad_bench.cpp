// Loading presentations whose cost lies in their structure, not their data:
// many siblings, long chains linked from the top or the bottom, templates
// shared along many paths, many behaviors sharing one item. Each reports
// the median of a few loads per component, wall (`us_per_component`) and
// CPU time (`cpu_us_per_component`), beside a flat list of the same size; a
// load whose cost grows faster than its component count shows as a
// per-component figure that climbs with the argument. The flat list's
// growth from 1,000 to 100,000 components is measured on its own
// (`load_growth`, with `load_us_per_component` at 100,000), again with the
// heap handed back before each load (`cold_` counters), and beside the same
// list with ids aimed at one hash slot (`aimed_ids_vs_plain`). The list's
// first frame, drawn on a headless GL context (Mesa llvmpipe) without a
// script world, is timed apart: the load, the tick and the render pass
// (`seconds_to_first_frame`, `load_seconds`, `tick_seconds`,
// `render_seconds`). Many groups in one layer are taken to their first
// frame with a script world, at 10,000 and 200,000
// (`first_frame_us_per_component`, `first_frame_growth`,
// `bytes_per_component`), on a warm heap and on a cold one (`cold_`
// counters), and once more with the phases timed apart; a
// time chain of 5,000 is loaded beside one of 1,000 (`time_chain_growth`).
#include "bench/AllocationCounter.h"
#include "bench/InterleavedRuns.h"
#include "bench/PeakMemory.h"
#include "Core/DOM/DOMManager.h"
#include "Core/DOM/ScriptClassCatalog.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Presentation/PresentationManager.h"
#include "Core/RenderContext/WGLRenderContext.h"
#include "Core/Utility/Rect.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"
#include "Platform/System/HeapReuse.h"
#include "samples/SilentEnvironment.h"
#include "tests/support/GuidHalves.h"
#include "tests/support/HostileFiles.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <sys/resource.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 5;

// Gives each presentation a script world, as the player does, when asked to.
class LoadEnvironment : public SilentEnvironment {
public:
    explicit LoadEnvironment(bool scripted) : scripted_(scripted) {}
    std::unique_ptr<IScriptWorld> MakeScriptWorld() override
    {
        if (!scripted_)
            return nullptr;
        return std::make_unique<DOMManager>(nullptr, ScriptClassCatalog::BuiltIn());
    }

private:
    bool scripted_;
};

// A fresh presentation with the bytes ready to be read into it; Load is the
// part a benchmark times.
class MemoryLoad {
public:
    explicit MemoryLoad(const std::vector<uint8_t>& bytes, bool scripted = false) : environment_(scripted)
    {
        manager_.SetOwner(1, &environment_);
        id_ = manager_.CreatePresentation();
        memory_.SetBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    ~MemoryLoad() { manager_.DestroyAll(); }

    void Load()
    {
        Guid document;
        manager_.ParseInto(&document, id_, &stream_, u"memory", nullptr, false, nullptr, nullptr);
    }
    // The loaded presentation; raises when it did not load.
    CPresentation& Loaded()
    {
        CPresentation* presentation = manager_.FindPresentation(id_);
        if (!presentation || !presentation->IsReady())
            throw std::runtime_error("the presentation did not load");
        return *presentation;
    }

private:
    LoadEnvironment environment_;
    CPresentationManager manager_;
    int32_t id_ = 0;
    BufferedMemoryReader memory_;
    DataInputStream stream_{&memory_};
};

// One load of the bytes into a fresh presentation: the parse and the merge
// are timed, the set-up, `prepare` (when given) and the teardown are not.
RunTimes TimedLoad(const std::vector<uint8_t>& bytes, void (*prepare)() = nullptr)
{
    MemoryLoad load(bytes);
    if (prepare)
        prepare();
    const RunTimes times = TimeOnce([&] { load.Load(); });
    load.Loaded();
    return times;
}

// Minor page faults of the process so far: each is a page of memory the
// process touched for the first time (or again, after the heap gave it back).
uint64_t MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<uint64_t>(usage.ru_minflt);
}

struct LoadFootprint {
    uint64_t allocations = 0;
    uint64_t minorFaults = 0;
};

// Heap allocations and fresh pages of one load of the bytes (the set-up
// and the teardown left out).
LoadFootprint FootprintOfLoad(const std::vector<uint8_t>& bytes)
{
    MemoryLoad load(bytes);
    const uint64_t faultsBefore = MinorFaults();
    const AllocationTally tally;
    load.Load();
    LoadFootprint footprint{tally.Count(), MinorFaults() - faultsBefore};
    load.Loaded();
    return footprint;
}

// Median times of `runs` loads of the bytes.
RunTimes MedianLoad(const std::vector<uint8_t>& bytes, int runs)
{
    std::vector<RunTimes> times;
    for (int run = 0; run < runs; ++run)
        times.push_back(TimedLoad(bytes));
    return MedianOf(std::move(times));
}

// How many times `small` the `large` figure is; 0 when there is no `small`.
double Ratio(double large, double small)
{
    return small > 0.0 ? large / small : 0.0;
}

void AddTimes(RunTimes& total, const RunTimes& once)
{
    total.wallSeconds += once.wallSeconds;
    total.threadCpuSeconds += once.threadCpuSeconds;
    total.processCpuSeconds += once.processCpuSeconds;
}

double MicrosecondsEach(double seconds, double count)
{
    return count > 0.0 ? 1e6 * seconds / count : 0.0;
}

// Each iteration is the median of a few loads; the counters are the last
// iteration's medians per component, wall and CPU time.
void MeasureLoad(benchmark::State& state, const std::vector<uint8_t>& bytes, int64_t components)
{
    RunTimes median;
    for (auto _ : state) {
        median = MedianLoad(bytes, kRuns);
        state.SetIterationTime(median.wallSeconds);
    }
    const auto count = static_cast<double>(components);
    state.counters["us_per_component"] = MicrosecondsEach(median.wallSeconds, count);
    state.counters["cpu_us_per_component"] = MicrosecondsEach(median.threadCpuSeconds, count);
    state.counters["components"] = count;
}

// Times of `loads` loads of the bytes, added up.
RunTimes TotalOfLoads(const std::vector<uint8_t>& bytes, uint32_t loads, void (*prepare)() = nullptr)
{
    RunTimes total;
    for (uint32_t i = 0; i < loads; ++i) {
        AddTimes(total, TimedLoad(bytes, prepare));
    }
    return total;
}

constexpr uint32_t kSmallList = 1000;
constexpr uint32_t kLargeList = 100000;
// Turns of a growth measurement: the CPUs of a virtual machine change speed
// within seconds, so a ratio is the median of many short alternations.
constexpr int kGrowthTurns = 11;

struct GrowthMedians {
    RunTimes small;  // a turn: kLargeList / kSmallList loads of the small list
    RunTimes large;  // a turn: one load of the large list
};

// The two files loaded in alternating turns (a turn of the small one loads
// it `smallLoads` times), `prepare` (when given) run before every timed
// load; medians over the turns.
GrowthMedians GrowthTurns(const std::vector<uint8_t>& small, const std::vector<uint8_t>& large, uint32_t smallLoads,
                          int turns, void (*prepare)() = nullptr)
{
    std::vector<RunTimes> smallTurns, largeTurns;
    for (int turn = 0; turn < turns; ++turn) {
        if (turn % 2 == 0)
            smallTurns.push_back(TotalOfLoads(small, smallLoads, prepare));
        largeTurns.push_back(TimedLoad(large, prepare));
        if (turn % 2 != 0)
            smallTurns.push_back(TotalOfLoads(small, smallLoads, prepare));
    }
    return {MedianOf(std::move(smallTurns)), MedianOf(std::move(largeTurns))};
}

// Each iteration is one GrowthTurns; the last iteration's medians.
GrowthMedians MeasureGrowth(benchmark::State& state, const std::vector<uint8_t>& small,
                            const std::vector<uint8_t>& large, uint32_t smallLoads, int turns,
                            void (*prepare)() = nullptr)
{
    GrowthMedians medians;
    for (auto _ : state) {
        medians = GrowthTurns(small, large, smallLoads, turns, prepare);
        state.SetIterationTime(medians.large.wallSeconds);
    }
    return medians;
}

// The counters of one growth measurement, their names led by `prefix`.
void ReportGrowth(benchmark::State& state, const std::string& prefix, const GrowthMedians& medians)
{
    const auto count = static_cast<double>(kLargeList);
    state.counters[prefix + "load_us_per_component"] = MicrosecondsEach(medians.large.wallSeconds, count);
    state.counters[prefix + "load_cpu_us_per_component"] = MicrosecondsEach(medians.large.threadCpuSeconds, count);
    state.counters[prefix + "small_us_per_component"] = MicrosecondsEach(medians.small.wallSeconds, count);
    state.counters[prefix + "small_cpu_us_per_component"] = MicrosecondsEach(medians.small.threadCpuSeconds, count);
    state.counters[prefix + "load_growth"] = Ratio(medians.large.wallSeconds, medians.small.wallSeconds);
    state.counters[prefix + "load_growth_cpu"] = Ratio(medians.large.threadCpuSeconds, medians.small.threadCpuSeconds);
}

// The flat list at 1,000 and at 100,000 components, loaded in 11
// alternating turns (a turn of the small list loads it 100 times: as many
// components as one large load), so both sizes see the same machine;
// medians over the turns. `load_growth` is the cost per component at 100,000 over that at
// 1,000: 1.0 when the load is linear. `allocs_per_component` counts the
// heap allocations of one load of the large list, per component, and
// `faults_per_component` the pages it touched fresh (minor page faults),
// per component. The heap keeps freed memory for the next load, as the
// engine's start-up sets it in the player, so a large load finds the memory
// the turns before it freed still in the process (BM_FlatListGrowthColdHeap
// measures loads that fault all their memory in).
void BM_FlatListGrowth(benchmark::State& state)
{
    const std::vector<uint8_t> small = hostile::Siblings(kSmallList);
    const std::vector<uint8_t> large = hostile::Siblings(kLargeList);
    ReportGrowth(state, "", MeasureGrowth(state, small, large, kLargeList / kSmallList, kGrowthTurns));
    const auto count = static_cast<double>(kLargeList);
    const LoadFootprint footprint = FootprintOfLoad(large);
    state.counters["allocs_per_component"] = static_cast<double>(footprint.allocations) / count;
    state.counters["faults_per_component"] = static_cast<double>(footprint.minorFaults) / count;
}

// The same turns with every free page handed back to the system before
// each timed load (`cold_` counters), so every load faults in all the
// memory it takes, as the first load of a process does.
void BM_FlatListGrowthColdHeap(benchmark::State& state)
{
    const std::vector<uint8_t> small = hostile::Siblings(kSmallList);
    const std::vector<uint8_t> large = hostile::Siblings(kLargeList);
    ReportGrowth(state, "cold_",
                 MeasureGrowth(state, small, large, kLargeList / kSmallList, kGrowthTurns, ReturnFreeHeapPages));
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

// A time chain of 1,000 and one of 5,000, loaded in 41 alternating turns
// (five loads of the short chain a turn; a turn takes some 20 ms);
// `time_chain_growth` is the long chain's cost per component over the short
// one's: 1.0 when the chain loads in linear time.
void BM_TimeChainGrowth(benchmark::State& state)
{
    constexpr int kChainTurns = 41;
    constexpr uint32_t kShortChain = 1000;
    constexpr uint32_t kLongChain = 5000;
    const std::vector<uint8_t> shortChain = hostile::TimeChain(kShortChain);
    const std::vector<uint8_t> longChain = hostile::TimeChain(kLongChain);
    const GrowthMedians medians = MeasureGrowth(state, shortChain, longChain, kLongChain / kShortChain, kChainTurns);
    const auto count = static_cast<double>(kLongChain);
    state.counters["long_chain_us_per_component"] = MicrosecondsEach(medians.large.wallSeconds, count);
    state.counters["short_chain_us_per_component"] = MicrosecondsEach(medians.small.wallSeconds, count);
    state.counters["time_chain_growth"] = Ratio(medians.large.wallSeconds, medians.small.wallSeconds);
    state.counters["time_chain_growth_cpu"] = Ratio(medians.large.threadCpuSeconds, medians.small.threadCpuSeconds);
}

void BM_SharedBehaviors(benchmark::State& state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    MeasureLoad(state, hostile::SharedBehaviors(count), count);
}

// Ids a writer aimed at one hash slot, had the ids' hash no secret seed:
// the high half undoes the low one in a one-step fold (multiply, add,
// exclusive or), as the ids' hash once was. Unseeded, every look-up of the
// load walked all the ids before it.
Guid AimedId(uint32_t n)
{
    constexpr uint64_t kSlot = 0x5A5A;
    const uint64_t low = 0x100000000ull + n;
    const uint64_t high = (kSlot ^ low * 0x9E3779B97F4A7C15ull) - 0xC2B2AE3D27D4EB4Full;
    return GuidFromHalves(low, high);
}

// A flat list whose ids were aimed at one slot against the same list
// numbered plainly, loaded in alternating turns; `aimed_ids_vs_plain` is
// the ratio of the median loads: 1.0 when aimed ids cost nothing extra.
void BM_AimedIds(benchmark::State& state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    const std::vector<uint8_t> plain = hostile::Siblings(count);
    const std::vector<uint8_t> aimed = hostile::Siblings(count, AimedId);
    RunTimes plainMedian, aimedMedian;
    for (auto _ : state) {
        std::vector<RunTimes> plainTurns, aimedTurns;
        for (int turn = 0; turn < kRuns; ++turn) {
            plainTurns.push_back(TimedLoad(plain));
            aimedTurns.push_back(TimedLoad(aimed));
        }
        plainMedian = MedianOf(std::move(plainTurns));
        aimedMedian = MedianOf(std::move(aimedTurns));
        state.SetIterationTime(aimedMedian.wallSeconds);
    }
    const auto count64 = static_cast<double>(count);
    state.counters["aimed_ids_vs_plain"] = plainMedian.wallSeconds > 0.0 ? aimedMedian.wallSeconds / plainMedian.wallSeconds : 0.0;
    state.counters["aimed_us_per_component"] = MicrosecondsEach(aimedMedian.wallSeconds, count64);
    state.counters["plain_us_per_component"] = MicrosecondsEach(plainMedian.wallSeconds, count64);
}

// The argument is the number of levels: 2 templates each, 2^levels paths.
void BM_TemplateDiamond(benchmark::State& state)
{
    const auto levels = static_cast<uint32_t>(state.range(0));
    MeasureLoad(state, hostile::TemplateDiamond(levels), 2 * levels);
}

constexpr int32_t kFrameWidth = 640;
constexpr int32_t kFrameHeight = 480;
constexpr Rect kWholeFrame{0, 0, kFrameWidth, kFrameHeight};

// A headless GL context (Mesa llvmpipe) the size of the frame.
void OpenHeadless(WGLRenderContext& context)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    context.Open(nullptr, kFrameWidth, kFrameHeight);
    context.SetViewport(&kWholeFrame);
    context.SetWindowSize(kFrameWidth, kFrameHeight);
}

// The loaded presentation started and ticked once onto the context, as
// the player starts one.
void TickFirstFrame(CPresentation& presentation, WGLRenderContext& context)
{
    presentation.SetViewport(kWholeFrame);
    presentation.SetRenderRect(kWholeFrame);
    presentation.SetInitialized(true);
    presentation.Play();
    presentation.Tick(&context, false, nullptr);
}

// The flat list loaded and its first frame ticked and drawn.
void BM_FlatListFirstFrame(benchmark::State& state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    const std::vector<uint8_t> bytes = hostile::Siblings(count);
    RunTimes load, tick, render;
    for (auto _ : state) {
        WGLRenderContext context;
        OpenHeadless(context);
        MemoryLoad loading(bytes);
        load = TimeOnce([&] { loading.Load(); });
        CPresentation& presentation = loading.Loaded();
        tick = TimeOnce([&] {
            presentation.SetViewport(kWholeFrame);
            presentation.SetRenderRect(kWholeFrame);
            presentation.Play();
            presentation.Tick(&context, false, nullptr);
        });
        render = TimeOnce([&] {
            context.Render();
            glFinish();
        });
        state.SetIterationTime(load.wallSeconds + tick.wallSeconds + render.wallSeconds);
    }
    state.counters["components"] = count;
    state.counters["seconds_to_first_frame"] = load.wallSeconds + tick.wallSeconds + render.wallSeconds;
    state.counters["load_seconds"] = load.wallSeconds;
    state.counters["tick_seconds"] = tick.wallSeconds;
    state.counters["render_seconds"] = render.wallSeconds;
    state.counters["load_cpu_seconds"] = load.threadCpuSeconds;
    state.counters["tick_cpu_seconds"] = tick.threadCpuSeconds;
    state.counters["render_cpu_seconds"] = render.processCpuSeconds;
}

constexpr uint32_t kFewGroups = 10000;
constexpr uint32_t kManyGroups = 200000;
constexpr int kFirstFrameTurns = 5;

struct FirstFrameTimes {
    RunTimes times;
    uint64_t minorFaults = 0;
};

// Whether a first frame finds its memory in the process already (warm) or
// faults it all in (cold), as a player's first presentation does.
enum class Heap { Warm, Cold };

// A fresh presentation with a script world, loaded from the bytes, and its
// first frame ticked and drawn on a headless GL context of its own: the
// load, the tick and the render pass are timed together, the set-up and the
// teardown are not. On a cold heap every free page goes back to the system
// first.
FirstFrameTimes TimedScriptedFirstFrame(const std::vector<uint8_t>& bytes, Heap heap)
{
    WGLRenderContext context;
    OpenHeadless(context);
    MemoryLoad loading(bytes, true);
    if (heap == Heap::Cold)
        ReturnFreeHeapPages();
    const uint64_t faultsBefore = MinorFaults();
    const RunTimes times = TimeOnce([&] {
        loading.Load();
        TickFirstFrame(loading.Loaded(), context);
        context.Render();
        glFinish();
    });
    return {times, MinorFaults() - faultsBefore};
}

// Growth of the process's peak memory over one scripted first frame of the
// bytes, in bytes (0 where the peak cannot be reset).
uint64_t PeakGrowthOfFirstFrame(const std::vector<uint8_t>& bytes)
{
    PeakMemory peak;
    peak.Reset();
    (void)TimedScriptedFirstFrame(bytes, Heap::Cold);
    return peak.Growth();
}

// Many children of one node below the scene: one layer holding groups,
// loaded with a script world (every component gets its script object and
// its place in its parent's collections) and drawn once. 10,000 groups
// (twenty first frames a turn, as many components as one large turn) and
// 200,000 (one) go in alternating turns; medians over the turns. Both sizes
// meet the same heap: warm, where an untimed large first frame left all the
// memory either needs in the process (the heap keeps every freed page
// meanwhile), or cold, where each first frame starts from a heap that
// handed its free pages back and faults in all it takes. (A heap kept warm
// by the small runs alone would leave the large one paying for its pages.)
// `first_frame_us_per_component` is the small list's wall time per
// component and `first_frame_cpu_us_per_component` its CPU time (the
// whole process's: llvmpipe draws on threads of its own);
// `first_frame_growth` and `first_frame_growth_cpu` are the large list's
// per component over the small list's (1.0 when the way to the first frame
// is linear); `faults_per_component` and `large_faults_per_component` are
// the pages each touched fresh (minor page faults) per component. Cold
// counters are led by `cold_`. `bytes_per_component` is the growth of peak
// memory over a cold first frame of the large list, per component (the
// file's bytes were resident before it, so they are not counted).
void MeasureGroupsFirstFrames(benchmark::State& state, Heap heap)
{
    const std::vector<uint8_t> few = hostile::GroupsInOneLayer(kFewGroups);
    const std::vector<uint8_t> many = hostile::GroupsInOneLayer(kManyGroups);
    if (heap == Heap::Warm) {
        KeepEveryFreedPage();
        (void)TimedScriptedFirstFrame(many, heap);
    }
    uint64_t fewFaults = 0, manyFaults = 0;
    const auto fewTurn = [&] {
        RunTimes total;
        fewFaults = 0;
        for (uint32_t i = 0; i < kManyGroups / kFewGroups; ++i) {
            const FirstFrameTimes once = TimedScriptedFirstFrame(few, heap);
            AddTimes(total, once.times);
            fewFaults += once.minorFaults;
        }
        return total;
    };
    const auto manyTurn = [&] {
        const FirstFrameTimes once = TimedScriptedFirstFrame(many, heap);
        manyFaults = once.minorFaults;
        return once.times;
    };
    RunTimes fewMedian, manyMedian;
    for (auto _ : state) {
        std::vector<RunTimes> fewTurns, manyTurns;
        for (int turn = 0; turn < kFirstFrameTurns; ++turn) {
            if (turn % 2 == 0)
                fewTurns.push_back(fewTurn());
            manyTurns.push_back(manyTurn());
            if (turn % 2 != 0)
                fewTurns.push_back(fewTurn());
        }
        fewMedian = MedianOf(std::move(fewTurns));
        manyMedian = MedianOf(std::move(manyTurns));
        state.SetIterationTime(manyMedian.wallSeconds);
    }
    if (heap == Heap::Warm) {
        KeepFreedHeapForReuse();
        ReturnFreeHeapPages();
    }
    const std::string prefix = heap == Heap::Cold ? "cold_" : "";
    const auto count = static_cast<double>(kManyGroups);
    state.counters[prefix + "first_frame_us_per_component"] = MicrosecondsEach(fewMedian.wallSeconds, count);
    state.counters[prefix + "first_frame_cpu_us_per_component"] = MicrosecondsEach(fewMedian.processCpuSeconds, count);
    state.counters[prefix + "large_first_frame_us_per_component"] = MicrosecondsEach(manyMedian.wallSeconds, count);
    state.counters[prefix + "large_first_frame_cpu_us_per_component"] =
        MicrosecondsEach(manyMedian.processCpuSeconds, count);
    state.counters[prefix + "first_frame_growth"] = Ratio(manyMedian.wallSeconds, fewMedian.wallSeconds);
    state.counters[prefix + "first_frame_growth_cpu"] =
        Ratio(manyMedian.processCpuSeconds, fewMedian.processCpuSeconds);
    state.counters[prefix + "faults_per_component"] = static_cast<double>(fewFaults) / count;
    state.counters[prefix + "large_faults_per_component"] = static_cast<double>(manyFaults) / count;
}

void BM_GroupsInOneLayerFirstFrame(benchmark::State& state)
{
    MeasureGroupsFirstFrames(state, Heap::Warm);
    const std::vector<uint8_t> many = hostile::GroupsInOneLayer(kManyGroups);
    state.counters["bytes_per_component"] =
        static_cast<double>(PeakGrowthOfFirstFrame(many)) / static_cast<double>(kManyGroups);
}

void BM_GroupsInOneLayerFirstFrameColdHeap(benchmark::State& state)
{
    MeasureGroupsFirstFrames(state, Heap::Cold);
}

// One scripted first frame of many groups in one layer, from a heap that
// handed its free pages back, its phases timed apart (`load_us`, `tick_us`,
// `render_us`, `teardown_us`, each per component; CPU time of this thread,
// of the process for the render pass, which llvmpipe's threads do), to show
// which one grows.
void BM_GroupsInOneLayerPhases(benchmark::State& state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    const std::vector<uint8_t> bytes = hostile::GroupsInOneLayer(count);
    RunTimes load, tick, render, teardown;
    for (auto _ : state) {
        WGLRenderContext context;
        OpenHeadless(context);
        auto loading = std::make_unique<MemoryLoad>(bytes, true);
        ReturnFreeHeapPages();
        load = TimeOnce([&] { loading->Load(); });
        tick = TimeOnce([&] { TickFirstFrame(loading->Loaded(), context); });
        render = TimeOnce([&] {
            context.Render();
            glFinish();
        });
        teardown = TimeOnce([&] { loading.reset(); });
        state.SetIterationTime(load.wallSeconds + tick.wallSeconds + render.wallSeconds);
    }
    const auto each = static_cast<double>(count);
    state.counters["load_us"] = MicrosecondsEach(load.threadCpuSeconds, each);
    state.counters["tick_us"] = MicrosecondsEach(tick.threadCpuSeconds, each);
    state.counters["render_us"] = MicrosecondsEach(render.processCpuSeconds, each);
    state.counters["teardown_us"] = MicrosecondsEach(teardown.threadCpuSeconds, each);
}

} // namespace

BENCHMARK(BM_GroupsInOneLayerFirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupsInOneLayerFirstFrameColdHeap)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupsInOneLayerPhases)->Arg(10000)->Arg(200000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatListFirstFrame)->Arg(10000)->Arg(40000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatListGrowth)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatList)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainFromTheTop)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainFromTheBottom)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeChain)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeChainGrowth)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharedBehaviors)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AimedIds)->Arg(20000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateDiamond)->Arg(10)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatListGrowthColdHeap)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
