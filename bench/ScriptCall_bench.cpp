// The cost of one behavior handler call from native code: the script
// engine's CallFunction2 with two texts (realm entry, the watchdog's run,
// two new strings, the call by name and the safe point after it). The
// reference in the same run calls the same function in a realm of its own
// on the same thread's context with the bare engine API: two new strings
// and JS_CallFunctionName, the realm entered once. The ratio of the two
// times per call is `vs_bare_call`.
#include "Core/ScriptEngine/ScriptEngine.h"

#include "bench/SecondsPerRun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace {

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
                                              JS::RealmOptions())),
          realm_(context, global_)
    {
        JS::InitRealmStandardClasses(context);
        JS::CompileOptions options(context);
        JS::SourceText<mozilla::Utf8Unit> source;
        JS::RootedValue result(context);
        if (!source.init(context, kHandler, std::strlen(kHandler), JS::SourceOwnership::Borrowed) ||
            !JS::Evaluate(context, options, source, &result))
            std::abort();
    }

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

private:
    JSContext* context_;
    JS::RootedObject global_;
    JSAutoRealm realm_;
};

void BM_HandlerCall(benchmark::State& state)
{
    ScriptEngine engine;
    engine.Init(0x800000, 8192);
    if (!engine.RunScript("bench.js", kHandler, std::strlen(kHandler), nullptr, 1))
        std::abort();
    double bare = 0.0;
    {
        BareCall reference(engine.GetJSContext());
        SecondsPerRun([&] { reference.Call(); }, 20000);
        bare = SecondsPerRun([&] { reference.Call(); }, 200000);
    }
    auto engineCall = [&] {
        if (!engine.CallFunction2(1, "onCommand", "command", "parameter"))
            std::abort();
    };
    SecondsPerRun(engineCall, 20000);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        engineCall();
    const double engineSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perCall = engineSeconds / static_cast<double>(state.iterations());
    state.counters["ns_per_call"] = perCall * 1e9;
    state.counters["bare_ns_per_call"] = bare * 1e9;
    state.counters["vs_bare_call"] = bare > 0.0 ? perCall / bare : 0.0;
}

}  // namespace

BENCHMARK(BM_HandlerCall)->Unit(benchmark::kNanosecond)->MinTime(2.0);
