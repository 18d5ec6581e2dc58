#include "Core/ScriptEngine/ScriptEngine.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/Swallowing.h"
#include "Core/ScriptEngine/CheckedBuiltins.h"
#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "Core/ScriptEngine/IScriptThreadExecutor.h"
#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/ScriptEngine/ScriptJobQueue.h"
#include "Core/ScriptEngine/ScriptThreadRuntime.h"
#include "Core/ScriptEngine/ScriptWatchdog.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace {

constexpr const char16_t* kScriptEngineModule = u"Core\\ScriptEngine\\ScriptEngine";
// How often entries outside a frame measure the world in full.
constexpr int64_t kMeasureIntervalNs = 10'000'000;
// Promise jobs run for the world, not for one script id.
constexpr int32_t kWorldJobs = INT32_MIN;

}  // namespace

ScriptEngine::ScriptEngine() = default;

ScriptEngine::~ScriptEngine()
{
    Swallowing([this] { Shutdown(); });
}

JSContext* ScriptEngine::GetJSContext() const noexcept
{
    return runtime_ ? runtime_->GetJSContext() : nullptr;
}

bool ScriptEngine::IsOwnerThread() const noexcept
{
    const std::thread::id owner = owner_.load();
    return owner == std::thread::id() || owner == std::this_thread::get_id();
}

template <typename Result, typename Work>
Result ScriptEngine::OnOwnerThread(Result refused, Work&& work)
{
    if (IsOwnerThread())
        return work();
    if (!executor_)
        return refused;
    Result result = refused;
    std::exception_ptr failure;
    executor_->RunOnOwnerThread([&] {
        try {
            result = work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

bool ScriptEngine::Init(uint32_t runtimeBytes, uint32_t stackChunkSize)
{
    if (!IsOwnerThread())
        return OnOwnerThread(false, [&] { return Init(runtimeBytes, stackChunkSize); });
    if (IsInitialised())
        Shutdown();
    stackChunkSize_ = static_cast<int32_t>(stackChunkSize);
    runtimeBytes_ = runtimeBytes;
    runtime_ = &ScriptThreadRuntime::Acquire();
    owner_ = std::this_thread::get_id();
    runtime_->AddMemoryCap(limits_.memoryBytes);
    JSContext* context = runtime_->GetJSContext();

    mainContext_.Assign(new MainScriptContext(*this));
    JS::RealmOptions options;
    // Each world in a zone of its own: its heap is measured alone.
    options.creationOptions().setNewCompartmentAndZone();
    JS::RootedObject global(context, JS_NewGlobalObject(context, GlobalScriptObject::Class(), nullptr,
                                                        JS::FireOnNewGlobalHook, options));
    if (!global)
        ThrowQVException(kScriptEngineModule, __LINE__, kScriptEngineError);
    globalRoot_.init(context, global);
    globalObject_.Assign(new GlobalScriptObject(*mainContext_, global));
    JSAutoRealm realm(context, global);
    if (!JS::InitRealmStandardClasses(context) || !CheckedBuiltins::Install(context, global)) {
        JS_ClearPendingException(context);
        ThrowQVException(kScriptEngineModule, __LINE__, kScriptEngineError);
    }
    return true;
}

void ScriptEngine::Shutdown()
{
    if (!IsOwnerThread()) {
        OnOwnerThread(true, [this] {
            Shutdown();
            return true;
        });
        return;
    }
    if (!runtime_)
        return;
    runtime_->GetJobQueue().DropJobs(globalRoot_);
    contexts_.clear();
    compiledScripts_.Clear();
    deferredReleases_.clear();
    DeleteLiveObjects();
    globalObject_.Reset();
    mainContext_.Reset();
    rootTable_.Detach();
    globalRoot_.reset();
    overMemoryCap_ = false;
    memoryStopReported_ = false;
    // The world's realm is unreachable now; collect it before the context
    // goes on serving the thread's other worlds.
    JS_GC(runtime_->GetJSContext());
    runtime_->RunDeferredDeletions();
    runtime_->RemoveMemoryCap(limits_.memoryBytes);
    ScriptThreadRuntime* runtime = runtime_;
    runtime_ = nullptr;
    owner_.store(std::thread::id());
    runtime->Release();
}

void ScriptEngine::CollectIfDue() noexcept
{
    if (runtime_ && !IsInCall() && IsOwnerThread())
        runtime_->CollectIfDue();
}

void ScriptEngine::DeleteLiveObjects() noexcept
{
    // Objects the collector already gave up go first, then the ones the
    // world still holds: each is unbound from its JSObject and deleted.
    runtime_->RunDeferredDeletions();
    while (BaseScriptObject* object = liveObjects_.TakeFirst()) {
        object->DetachForTeardown();
        Swallowing([object] { delete object; });
    }
}

void ScriptEngine::RegisterObject(BaseScriptObject* object)
{
    liveObjects_.Add(*object);
}

void ScriptEngine::UnregisterObject(BaseScriptObject* object) noexcept
{
    liveObjects_.Remove(*object);
}

void ScriptEngine::DefineFunction(const char* name, JSNative native, uint16_t argumentCount)
{
    OnOwnerThread(true, [&] {
        JSContext* context = GetJSContext();
        JSAutoRealm realm(context, globalRoot_);
        if (!JS_DefineFunction(context, globalRoot_, name, native, argumentCount, 0)) {
            JS_ClearPendingException(context);
            ThrowQVException(kScriptEngineModule, __LINE__, kScriptEngineError);
        }
        return true;
    });
}

ScriptContext* ScriptEngine::FindContext(int32_t scriptId) const
{
    const auto found = contexts_.find(scriptId);
    return found == contexts_.end() ? nullptr : found->second.get();
}

bool ScriptEngine::RunScript(const char* fileName, const char* source, size_t length, BaseScriptObject* scope,
                             int32_t scriptId)
{
    return OnOwnerThread(false, [&] {
        if (!IsInitialised())
            return false;
        FlushDeferredReleases();
        // Attached again before its release took effect: it keeps its context.
        std::erase(deferredReleases_, scriptId);
        if (!MayStartScript())
            return false;
        ScriptContext* context = FindContext(scriptId);
        if (!context)
            context = contexts_.emplace(scriptId, std::make_unique<ScriptContext>(*this)).first->second.get();
        // A behavior's program has no use for its completion value, which
        // may be a string of many megabytes.
        return RunGuarded(scriptId, [&] { return context->Evaluate(fileName, source, length, scope, nullptr); });
    });
}

template <typename Run>
bool ScriptEngine::RunGuarded(int32_t scriptId, Run&& run)
{
    // A release the script itself asks for waits until the run is over.
    struct CallDepth {
        explicit CallDepth(int32_t& depth) : depth_(depth) { ++depth_; }
        ~CallDepth() { --depth_; }
        int32_t& depth_;
    };
    const uint64_t stops = runtime_->GetStopCount();
    bool ran = false;
    {
        const CallDepth inCall(callDepth_);
        ran = run();
    }
    lastRunScriptId_ = scriptId;
    if (runtime_ && runtime_->GetStopCount() != stops) {
        if (ScriptContext* context = FindContext(scriptId))
            context->PutDown();
    }
    return ran;
}

bool ScriptEngine::IsFrameTimeSpent() const noexcept
{
    return IsInitialised() && IsOwnerThread() && runtime_ && runtime_->IsBudgetSpent();
}

bool ScriptEngine::MayStartScript()
{
    // Inside a stopped run (a native still finishing, such as a copy whose
    // behaviors' programs would run as they are attached) nothing new
    // starts, nor on a thread whose scripts were ended.
    admittedNs_ = 0;
    if (!IsInitialised() || overMemoryCap_ || runtime_->IsStopped() || runtime_->IsEnding())
        return false;
    // Every handler call comes here: one reading of the clock serves the
    // budget, the measure's pace and the run's deadline.
    const int64_t now = ScriptWatchdog::NowNs();
    if (runtime_->IsBudgetSpent(now))
        return false;
    // Inside a run the interrupt callback watches the heap, and a frame is
    // measured when it opens. A measure may collect: the run's deadline is
    // then read afresh.
    if (!runtime_->IsRunning() && !runtime_->HasBudget() && IsMeasureDue(now)) {
        CheckMemoryCap();
        return !overMemoryCap_;
    }
    admittedNs_ = now;
    return true;
}

bool ScriptEngine::IsMeasureDue(int64_t nowNs) noexcept
{
    // The full measure reads the engine's memory report; entries in quick
    // succession (a load attaching thousands of behaviors) take it at a
    // steady pace, or at once when the collected heap alone is over.
    if (nowNs - lastMeasureNs_ < kMeasureIntervalNs &&
        js::GetGCHeapUsageForObjectZone(globalRoot_) <= limits_.memoryBytes)
        return false;
    lastMeasureNs_ = nowNs;
    return true;
}

void ScriptEngine::CheckMemoryCap()
{
    if (overMemoryCap_ || !IsInitialised())
        return;
    JSContext* context = GetJSContext();
    JSAutoRealm realm(context, globalRoot_);
    if (runtime_->WorldHeapBytes(*this) <= limits_.memoryBytes) {
        memoryStopReported_ = false;
        return;
    }
    // What the world still reaches, not what it dropped, counts.
    JS_GC(context);
    if (runtime_->WorldHeapBytes(*this) <= limits_.memoryBytes) {
        memoryStopReported_ = false;
        return;
    }
    overMemoryCap_ = true;
    // A world whose last run was stopped at its cap has said so already.
    if (memoryStopReported_)
        return;
    // No script runs now, so there is no line to tell. The behavior whose
    // run ended last is named: the world went over its cap in that run or
    // in one since the last measure, within the same frame.
    ScriptErrorRecord record;
    record.message = WideString("out of memory");
    if (const ScriptContext* last = FindContext(lastRunScriptId_)) {
        record.fileName = last->GetFileName();
        record.message = WideString("out of memory after it ran");
    }
    Swallowing([&] { mainContext_->ReportError(record); });
}

void ScriptEngine::RunPromiseJobs()
{
    OnOwnerThread(true, [this] {
        if (!IsInitialised())
            return true;
        // Jobs that queue jobs go on within the frame's one budget.
        const FrameBudget budget(*this);
        JS::RootedObject job(GetJSContext());
        while (IsInitialised() && runtime_->GetJobQueue().TakeJob(globalRoot_, &job)) {
            if (!MayStartScript()) {
                runtime_->GetJobQueue().DropJobs(globalRoot_);
                break;
            }
            MainScriptContext& main = *mainContext_;
            RunGuarded(kWorldJobs, [&] { return main.RunJob(job); });
        }
        return true;
    });
}

bool ScriptEngine::GetFunctionCount(int32_t scriptId, uint32_t* count)
{
    return OnOwnerThread(false, [&] {
        if (!count)
            return false;
        *count = 0;
        const ScriptContext* context = FindContext(scriptId);
        if (!context)
            return false;
        *count = context->GetFunctionCount();
        return true;
    });
}

bool ScriptEngine::GetFunctionName(int32_t scriptId, uint32_t index, NarrowString* name)
{
    return OnOwnerThread(false, [&] {
        name->Empty();
        const ScriptContext* context = FindContext(scriptId);
        return context && context->GetFunctionName(index, name);
    });
}

template <typename Call>
bool ScriptEngine::CallHandler(int32_t scriptId, Call&& call)
{
    return OnOwnerThread(false, [&] {
        ScriptContext* context = IsInitialised() ? FindContext(scriptId) : nullptr;
        if (!context || context->IsPutDown() || !MayStartScript())
            return false;
        bool called = false;
        const bool finished = Swallowing([&] { called = RunGuarded(scriptId, [&] { return call(*context); }); });
        return finished && called;
    });
}

bool ScriptEngine::CallFunction1(int32_t scriptId, const char* name, BaseScriptObject* argument)
{
    return CallHandler(scriptId, [&](ScriptContext& context) { return context.CallFunction1(name, argument); });
}

bool ScriptEngine::CallFunction2(int32_t scriptId, const char* name, const char* text1, const char* text2)
{
    return CallHandler(scriptId, [&](ScriptContext& context) { return context.CallFunction2(name, text1, text2); });
}

bool ScriptEngine::ReleaseScript(int32_t scriptId)
{
    return OnOwnerThread(false, [&] {
        if (!IsInitialised())
            return false;
        FlushDeferredReleases();
        if (!DropScript(scriptId))
            deferredReleases_.push_back(scriptId);
        return true;
    });
}

void ScriptEngine::FlushDeferredReleases()
{
    if (!IsInitialised() || IsInCall() || deferredReleases_.empty())
        return;
    const std::vector<int32_t> releases = deferredReleases_;
    for (const int32_t scriptId : releases)
        DropScript(scriptId);
    deferredReleases_.clear();
}

bool ScriptEngine::DropScript(int32_t scriptId)
{
    if (!IsInitialised() || IsInCall())
        return false;
    return contexts_.erase(scriptId) > 0;
}

bool ScriptEngine::EvaluateScriptlet(const char* fileName, const char* source, bool* errorFlag, NarrowString* text)
{
    return OnOwnerThread(false, [&] {
        if (mainContext_.IsEmpty() || !MayStartScript())
            return false;
        return mainContext_->EvaluateCaptured(fileName, source, globalObject_.Get(), errorFlag, text);
    });
}

ScriptContext* ScriptEngine::GetRunningContext() const noexcept
{
    return runningContext_ ? runningContext_ : mainContext_.Get();
}

ScriptEngine::FrameBudget::FrameBudget(ScriptEngine& engine) : runtime_(nullptr)
{
    if (!engine.IsInitialised() || !engine.IsOwnerThread())
        return;
    // Held until the budget closes, whatever the frame does to the world.
    runtime_ = &ScriptThreadRuntime::Acquire();
    if (!runtime_->IsRunning() && !runtime_->HasBudget())
        engine.CheckMemoryCap();
    runtime_->OpenBudget(engine);
}

ScriptEngine::FrameBudget::~FrameBudget()
{
    if (!runtime_)
        return;
    runtime_->CloseBudget();
    runtime_->Release();
}

ScriptEngine::Entry::Entry(ScriptEngine& engine, ScriptContext& context)
    : engine_(engine), realm_(engine.GetJSContext(), engine.globalRoot_), savedContext_(engine.runningContext_)
{
    engine.runtime_->EnterRun(engine, std::exchange(engine.admittedNs_, 0));
    engine.runningContext_ = &context;
}

ScriptEngine::Entry::~Entry()
{
    engine_.runningContext_ = savedContext_;
    engine_.runtime_->LeaveRun();
}
