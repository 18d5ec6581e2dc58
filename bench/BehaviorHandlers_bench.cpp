// The cost of the per-frame onUpdate calls: 1,000 behaviors placed under a
// presentation's root scene, each defining onUpdate, given their calls by
// the script world's OnFrame (the update list walked, the shared event
// object pointed at the event and the target, the call through the script
// engine with its watchdog). The reference in the same run calls the same
// handlers, one per scope object as the engine keeps them, in a realm of
// its own on the same thread's context with the bare engine API: a loop of
// JS_CallFunctionName with one plain object as the argument, the realm
// entered once. `vs_bare_handlers` is the ratio of the times per frame.
// The two run in alternating batches of frames (bench/InterleavedRuns.h),
// so a busy machine slows both alike; the figures are the medians of the
// batches' wall time and of this thread's CPU time (`vs_bare_handlers_cpu`).
#include "Core/Component/Behavior.h"
#include "Core/DOM/DOMManager.h"
#include "Core/Event/EventFactory.h"
#include "Core/Presentation/Presentation.h"
#include "Core/ScriptEngine/ScriptEngine.h"
#include "samples/SampleBuilder.h"
#include "tests/support/TestScriptClasses.h"

#include "bench/InterleavedRuns.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBehaviors = 1000;
constexpr int kFramesPerBatch = 10;
constexpr int kBatches = 51;
// Each call counts itself in a global of its world.
const char16_t kHandler[] = u"var frames = 0;\nfunction onUpdate(e) { frames++; globalThis.calls = (globalThis.calls | 0) + 1; }";

const JSClass kBareGlobalClass = {"bare", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

// The same handlers, each run in a scope object of its own, called by name.
class BareHandlers {
public:
    explicit BareHandlers(JSContext* context)
        : context_(context),
          global_(context, JS_NewGlobalObject(context, &kBareGlobalClass, nullptr, JS::FireOnNewGlobalHook,
                                              JS::RealmOptions())),
          realm_(context, global_),
          scopes_(context),
          event_(context)
    {
        JS::InitRealmStandardClasses(context);
        event_ = JS_NewPlainObject(context);
        for (int i = 0; i < kBehaviors; ++i) {
            JS::RootedObject scope(context, JS_NewPlainObject(context));
            JS::RootedObjectVector environment(context);
            JS::CompileOptions options(context);
            JS::SourceText<char16_t> source;
            JS::RootedValue result(context);
            if (!scope || !environment.append(scope) || !scopes_.append(scope) ||
                !source.init(context, kHandler, std::char_traits<char16_t>::length(kHandler), JS::SourceOwnership::Borrowed) ||
                !JS::Evaluate(context, environment, options, source, &result))
                std::abort();
        }
    }

    void Frame()
    {
        JS::RootedValueArray<1> args(context_);
        args[0].setObject(*event_);
        JS::RootedValue result(context_);
        JS::RootedObject scope(context_);
        for (size_t i = 0; i < scopes_.length(); ++i) {
            scope = scopes_[i];
            if (!JS_CallFunctionName(context_, scope, "onUpdate", args, &result))
                std::abort();
        }
    }

private:
    JSContext* context_;
    JS::RootedObject global_;
    JSAutoRealm realm_;
    JS::RootedObjectVector scopes_;
    JS::RootedObject event_;
};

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
            builder_.Stage(builder_.NewBehavior(WideString(name.c_str()), kHandler));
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
    // Entered for the whole run: each engine call enters the world's realm
    // and comes back to this one.
    BareHandlers reference(handlers.World().GetScriptEngine()->GetJSContext());
    int engineFrames = 0;
    const auto referenceBatch = [&] {
        for (int i = 0; i < kFramesPerBatch; ++i)
            reference.Frame();
    };
    const auto engineBatch = [&] {
        for (int i = 0; i < kFramesPerBatch; ++i)
            handlers.Frame();
        engineFrames += kFramesPerBatch;
    };
    for (int warm = 0; warm < 5; ++warm) {
        referenceBatch();
        engineBatch();
    }
    InterleavedTimes times;
    for (auto _ : state)
        times = RunInterleaved(kBatches, referenceBatch, engineBatch);
    if (handlers.Calls() != static_cast<double>(kBehaviors) * engineFrames)
        state.SkipWithError("the handlers were not all called every frame");
    const double perFrame = 1e6 / kFramesPerBatch;
    state.counters["us_per_frame"] = times.engine.wallSeconds * perFrame;
    state.counters["bare_us_per_frame"] = times.reference.wallSeconds * perFrame;
    state.counters["vs_bare_handlers"] = times.WallRatio();
    state.counters["cpu_us_per_frame"] = times.engine.threadCpuSeconds * perFrame;
    state.counters["bare_cpu_us_per_frame"] = times.reference.threadCpuSeconds * perFrame;
    state.counters["vs_bare_handlers_cpu"] = times.ThreadCpuRatio();
}

}  // namespace

BENCHMARK(BM_OnUpdateHandlers)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
