// The cost of the per-frame onUpdate calls: 1,000 behaviors placed under a
// presentation's root scene, each defining onUpdate, given their calls by
// the script world's OnFrame (the update list walked, the shared event
// object pointed at the event and the target, the call through the script
// engine with its watchdog). The reference calls the same handlers, one per
// scope object as the engine keeps them, with the bare engine API (a loop
// of JS_CallFunctionName with one plain object as the argument, the realm
// entered once) in a process of its own with the engine library's default
// options (bench/BareEngineReference). `vs_bare_handlers` is the ratio of
// the times per frame. The two run in alternating batches of frames
// (bench/InterleavedRuns.h), so a busy machine slows both alike; the
// figures are the medians of the batches' wall time and of the calling
// thread's CPU time (`vs_bare_handlers_cpu`). The same bare loop run in this
// process, on the engine's own context, is given beside them
// (`same_process_*`).
#include "Core/Component/Behavior.h"
#include "Core/DOM/DOMManager.h"
#include "Core/Event/EventFactory.h"
#include "Core/Presentation/Presentation.h"
#include "Core/ScriptEngine/ScriptEngine.h"
#include "samples/SampleBuilder.h"
#include "tests/support/TestScriptClasses.h"

#include "bench/BareEngineWork.h"
#include "bench/InterleavedRuns.h"
#include "bench/ReferenceProcess.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBehaviors = BareEngineWork::kUpdateBehaviors;
constexpr int kFramesPerBatch = 10;
constexpr int kBatches = 51;

// A presentation whose world holds the behaviors.
class HandlerPresentation {
public:
    HandlerPresentation()
    {
        presentation_.SetScriptWorld(std::make_unique<DOMManager>(nullptr, TestScriptClassesWithEvents()));
        presentation_.Init(1, nullptr, nullptr, nullptr, nullptr);
        builder_.SetUpPresentation(u"Handlers", 320, 240, Color(0.0f, 0.0f, 0.0f, 1.0f));
        for (int i = 0; i < kBehaviors; ++i) {
            const std::string name = "Behavior" + std::to_string(i);
            builder_.Stage(builder_.NewBehavior(WideString(name.c_str()), BareEngineWork::kUpdateHandler));
        }
        EventFactory::CreateEvent(EventFactory::kOnUpdate, nullptr, nullptr, updateEvent_);
        if (World().GetUpdateList().size() != static_cast<size_t>(kBehaviors))
            std::abort();
    }

    DOMManager& World() { return *static_cast<DOMManager*>(presentation_.GetDOMManager()); }
    void Frame() { World().OnFrame(updateEvent_.Get()); }
    // The handler calls the world has made.
    double Calls()
    {
        bool error = false;
        WideString text;
        World().EvaluateScriptlet(u"calls", &error, &text);
        return error ? -1.0 : std::stod(NarrowString(text.GetText()).GetText());
    }

private:
    CPresentation presentation_;
    SampleBuilder builder_{presentation_};
    RefHolder<CEvent> updateEvent_;
};

void BM_OnUpdateHandlers(benchmark::State& state)
{
    HandlerPresentation handlers;
    ReferenceProcess ownProcess(TUVIK_BARE_REFERENCE, {"frames", std::to_string(kFramesPerBatch)});
    // Entered for the whole run: each engine call enters the world's realm
    // and comes back to this one.
    BareEngineWork::UpdateFrames sameProcess(handlers.World().GetScriptEngine()->GetJSContext());
    int engineFrames = 0;
    const auto sameProcessBatch = [&] {
        for (int i = 0; i < kFramesPerBatch; ++i)
            sameProcess.Frame();
    };
    const auto engineBatch = [&] {
        for (int i = 0; i < kFramesPerBatch; ++i)
            handlers.Frame();
        engineFrames += kFramesPerBatch;
    };
    for (int warm = 0; warm < 5; ++warm) {
        ownProcess.RunBatch();
        sameProcessBatch();
        engineBatch();
    }
    std::optional<ReferenceTimes> times;
    for (auto _ : state)
        times = RunAgainstReferences(kBatches, ownProcess, sameProcessBatch, engineBatch);
    if (!times) {
        state.SkipWithError("the reference process gave no times");
        return;
    }
    if (handlers.Calls() != static_cast<double>(kBehaviors) * engineFrames)
        state.SkipWithError("the handlers were not all called every frame");
    // Microseconds per frame.
    ReportAgainstReferences(state, *times, 1e6 / kFramesPerBatch, "us_per_frame", "vs_bare_handlers");
}

}  // namespace

BENCHMARK(BM_OnUpdateHandlers)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
