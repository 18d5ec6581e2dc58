// A presentation of 10,000 behaviors sharing one script: the file loaded
// into a presentation with a script world (every behavior's program run as
// it is attached) and its first frame played (every onUpdate called once).
// `seconds_to_first_frame` is the whole of it, `load_seconds` the load
// alone, `cpu_seconds_to_first_frame` and `load_cpu_seconds` the same in
// the thread's CPU time (steadier on a busy machine); the handlers count their calls, so a frame that skipped some fails
// the benchmark.
#include "bench/MemoryLoad.h"
#include "Core/Component/Layer.h"
#include "Core/DOM/DOMManager.h"
#include "Core/DOM/ScriptClassCatalog.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Presentation/PresentationManager.h"
#include "Core/Utility/Rect.h"
#include "samples/SampleBuilder.h"
#include "samples/SilentEnvironment.h"
#include "tests/support/ChunkStreams.h"
#include "tests/support/RecordingRenderContext.h"

#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBehaviors = 10000;
constexpr int32_t kSide = 320;
const char16_t kScript[] = u"var frames = 0;\nfunction onUpdate(e) { frames++; globalThis.calls = (globalThis.calls | 0) + 1; }";

// Hosts the scripts of the presentations it makes.
class ScriptingEnvironment : public SilentEnvironment {
public:
    std::unique_ptr<IScriptWorld> MakeScriptWorld() override
    {
        return std::make_unique<DOMManager>(nullptr, ScriptClassCatalog::BuiltIn());
    }
};

std::vector<uint8_t> ManyBehaviorsFile()
{
    SilentEnvironment environment;
    CPresentationManager manager;
    manager.SetOwner(1, &environment);
    const int32_t id = manager.CreatePresentation();
    {
        // The builder ends before the presentation it reads.
        SampleBuilder builder(*manager.FindPresentation(id));
        builder.SetUpPresentation(u"Behaviors", kSide, kSide, Color(0.0f, 0.0f, 0.0f, 1.0f));
        CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
        for (int i = 0; i < kBehaviors; ++i)
            builder.AddBehavior(layer, WideString(("Behavior" + std::to_string(i)).c_str()), kScript);
        builder.Stage(layer);
    }
    std::vector<uint8_t> file =
        WrittenBytes([&](OutputStream& output) { manager.ExportPresentation(id, &output, true, 1, nullptr); });
    manager.DestroyAll();
    return file;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_ManyBehaviorsFirstFrame(benchmark::State& state)
{
    const std::vector<uint8_t> file = ManyBehaviorsFile();
    ScriptingEnvironment environment;
    CPresentationManager manager;
    manager.SetOwner(1, &environment);
    RecordingRenderContext renderContext;
    double loadSeconds = 0.0;
    double totalSeconds = 0.0;
    double loadCpuSeconds = 0.0;
    double totalCpuSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = ThreadCpuSeconds();
        CPresentation& presentation = LoadFromMemory(manager, file);
        loadSeconds += SecondsSince(start);
        loadCpuSeconds += ThreadCpuSeconds() - startCpu;
        const Rect view{0, 0, kSide, kSide};
        presentation.SetViewport(view);
        presentation.SetRenderRect(view);
        presentation.SetInitialized(true);
        presentation.Play();
        presentation.Tick(&renderContext, false, nullptr);
        const double elapsed = SecondsSince(start);
        totalCpuSeconds += ThreadCpuSeconds() - startCpu;
        state.SetIterationTime(elapsed);
        totalSeconds += elapsed;
        bool error = false;
        WideString calls;
        presentation.GetDOMManager()->EvaluateScriptlet(u"calls", &error, &calls);
        if (error || calls.ToLong() != kBehaviors)
            state.SkipWithError("the first frame did not call every behavior's onUpdate");
        manager.DestroyPresentation(presentation.GetId());
    }
    manager.DestroyAll();
    const double iterations = static_cast<double>(state.iterations());
    state.counters["behaviors"] = kBehaviors;
    state.counters["load_seconds"] = iterations > 0 ? loadSeconds / iterations : 0.0;
    state.counters["seconds_to_first_frame"] = iterations > 0 ? totalSeconds / iterations : 0.0;
    state.counters["load_cpu_seconds"] = iterations > 0 ? loadCpuSeconds / iterations : 0.0;
    state.counters["cpu_seconds_to_first_frame"] = iterations > 0 ? totalCpuSeconds / iterations : 0.0;
}

}  // namespace

BENCHMARK(BM_ManyBehaviorsFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
