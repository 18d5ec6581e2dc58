// The cost of one behavior handler call from native code: the script
// engine's CallFunction2 with two texts (realm entry, the watchdog's run,
// two new strings, the call by name and the safe point after it). The
// reference calls the same function with the bare engine API (two new
// strings and JS_CallFunctionName, the realm entered once for a batch of
// calls) in a process of its own with the engine library's default options
// (bench/BareEngineReference), so nothing the player sets for its process
// moves it. The ratio of the two times per call is `vs_bare_call`. The two
// run in alternating batches (bench/InterleavedRuns.h), so a busy machine
// slows both alike; the figures are the medians of the batches' wall time
// and of the calling thread's CPU time (`vs_bare_call_cpu`). The same bare
// calls made in this process, on the engine's own context, are given beside
// them (`same_process_*`).
#include "Core/ScriptEngine/ScriptEngine.h"

#include "bench/BareEngineWork.h"
#include "bench/InterleavedRuns.h"
#include "bench/ReferenceProcess.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

constexpr int kCallsPerBatch = 10000;
constexpr int kBatches = 51;

void BM_HandlerCall(benchmark::State& state)
{
    using BareEngineWork::kCommandHandler;
    ScriptEngine engine;
    engine.Init(0x800000, 8192);
    if (!engine.RunScript("bench.js", kCommandHandler, std::strlen(kCommandHandler), nullptr, 1))
        std::abort();
    ReferenceProcess ownProcess(TUVIK_BARE_REFERENCE, {"calls", std::to_string(kCallsPerBatch)});
    BareEngineWork::CommandCalls sameProcess(engine.GetJSContext());
    const auto sameProcessBatch = [&] { sameProcess.Calls(kCallsPerBatch); };
    const auto engineBatch = [&] {
        for (int i = 0; i < kCallsPerBatch; ++i) {
            if (!engine.CallFunction2(1, "onCommand", "command", "parameter"))
                std::abort();
        }
    };
    ownProcess.RunBatch();
    sameProcessBatch();
    engineBatch();
    std::optional<ReferenceTimes> times;
    for (auto _ : state)
        times = RunAgainstReferences(kBatches, ownProcess, sameProcessBatch, engineBatch);
    if (!times) {
        state.SkipWithError("the reference process gave no times");
        return;
    }
    // Nanoseconds per call.
    ReportAgainstReferences(state, *times, 1e9 / kCallsPerBatch, "ns_per_call", "vs_bare_call");
}

}  // namespace

BENCHMARK(BM_HandlerCall)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
