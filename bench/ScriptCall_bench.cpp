// The cost of one behavior handler call from native code: the script
// engine's CallFunction2 with two texts (realm entry, the watchdog's run,
// two new strings, the call by name and the safe point after it). The
// reference in the same run calls the same function in a realm of its own
// on the same thread's context with the bare engine API: two new strings
// and JS_CallFunctionName, the realm entered once for a batch of calls. The ratio of the two
// times per call is `vs_bare_call`. The two run in alternating batches
// (bench/InterleavedRuns.h), so a busy machine slows both alike; the
// figures are the medians of the batches' wall time and of this thread's
// CPU time (`vs_bare_call_cpu`).
#include "Core/ScriptEngine/ScriptEngine.h"

#include "bench/InterleavedRuns.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kCallsPerBatch = 10000;
constexpr int kBatches = 51;

const char kHandler[] =
    "var calls = 0;"
    "function onCommand(command, parameter) { calls++; return command.length + parameter.length; }";

const JSClass kBareGlobalClass = {"bare", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

// The same handler called with the engine API alone.
class BareCall {
public:
    explicit BareCall(JSContext* context)
        : context_(context),
          global_(context, JS_NewGlobalObject(context, &kBareGlobalClass, nullptr, JS::FireOnNewGlobalHook,
                                              JS::RealmOptions()))
    {
        JSAutoRealm realm(context, global_);
        JS::InitRealmStandardClasses(context);
        JS::CompileOptions options(context);
        JS::SourceText<mozilla::Utf8Unit> source;
        JS::RootedValue result(context);
        if (!source.init(context, kHandler, std::strlen(kHandler), JS::SourceOwnership::Borrowed) ||
            !JS::Evaluate(context, options, source, &result))
            std::abort();
    }

    // The realm entered once for the batch's calls.
    void Calls(int count)
    {
        JSAutoRealm realm(context_, global_);
        for (int i = 0; i < count; ++i)
            Call();
    }

private:
    void Call()
    {
        JS::RootedValueArray<2> args(context_);
        args[0].setString(JS_NewStringCopyZ(context_, "command"));
        args[1].setString(JS_NewStringCopyZ(context_, "parameter"));
        JS::RootedValue result(context_);
        if (!JS_CallFunctionName(context_, global_, "onCommand", args, &result))
            std::abort();
        benchmark::DoNotOptimize(result.get());
    }

    JSContext* context_;
    JS::RootedObject global_;
};

void BM_HandlerCall(benchmark::State& state)
{
    ScriptEngine engine;
    engine.Init(0x800000, 8192);
    if (!engine.RunScript("bench.js", kHandler, std::strlen(kHandler), nullptr, 1))
        std::abort();
    BareCall reference(engine.GetJSContext());
    const auto referenceBatch = [&] { reference.Calls(kCallsPerBatch); };
    const auto engineBatch = [&] {
        for (int i = 0; i < kCallsPerBatch; ++i) {
            if (!engine.CallFunction2(1, "onCommand", "command", "parameter"))
                std::abort();
        }
    };
    referenceBatch();
    engineBatch();
    InterleavedTimes times;
    for (auto _ : state)
        times = RunInterleaved(kBatches, referenceBatch, engineBatch);
    const double perBatch = 1e9 / kCallsPerBatch;
    state.counters["ns_per_call"] = times.engine.wallSeconds * perBatch;
    state.counters["bare_ns_per_call"] = times.reference.wallSeconds * perBatch;
    state.counters["vs_bare_call"] = times.WallRatio();
    state.counters["cpu_ns_per_call"] = times.engine.threadCpuSeconds * perBatch;
    state.counters["bare_cpu_ns_per_call"] = times.reference.threadCpuSeconds * perBatch;
    state.counters["vs_bare_call_cpu"] = times.ThreadCpuRatio();
}

}  // namespace

BENCHMARK(BM_HandlerCall)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
