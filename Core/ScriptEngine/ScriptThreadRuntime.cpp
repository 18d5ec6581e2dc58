#include "Core/ScriptEngine/ScriptThreadRuntime.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/Swallowing.h"
#include "Core/ScriptEngine/BaseScriptObject.h"
#include "Core/ScriptEngine/ScriptEngine.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/ScriptEngine/ScriptFailure.h"
#include "Core/ScriptEngine/ScriptJobQueue.h"
#include "Core/ScriptEngine/ScriptThreadStop.h"
#include "Core/ScriptEngine/ScriptWatchdog.h"
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

constexpr const char16_t* kScriptThreadRuntimeModule = u"Core\\ScriptEngine\\ScriptThreadRuntime";

// What the engine itself keeps on the heap of a thread's context (its
// self-hosted code, atoms) beside the worlds' own caps.
constexpr size_t kEngineHeapBytes = size_t{32} << 20;
// Native memory told for script objects between the collections the
// runtime runs itself: a few dozen frames of a behavior that makes and
// drops components every frame.
constexpr size_t kCollectAfterAssociatedBytes = size_t{4} << 20;
constexpr size_t kLargestNativeStackQuota = size_t{1} << 20;
constexpr size_t kSmallestNativeStackQuota = size_t{64} << 10;

// How long the process's end waits for other threads' scripts to end.
constexpr auto kScriptThreadsEndBound = std::chrono::seconds(10);

thread_local ScriptThreadRuntime* tCurrent = nullptr;
// Never destroyed: a thread let go at exit counts its context down after
// the process's end stopped waiting for it.
std::mutex& gContextsLock = *new std::mutex;
std::condition_variable& gContextEnded = *new std::condition_variable;
int32_t gLiveContexts = 0;

void CountContext(int32_t change)
{
    std::lock_guard<std::mutex> hold(gContextsLock);
    gLiveContexts += change;
    if (change < 0)
        gContextEnded.notify_all();
}

void ShutDownAtExit()
{
    // A thread that still runs scripts (one whose stop timed out) must end
    // before the engine, and the engine's own statics after this, go away.
    const int32_t own = tCurrent ? 1 : 0;
    std::unique_lock<std::mutex> hold(gContextsLock);
    if (!gContextEnded.wait_for(hold, kScriptThreadsEndBound, [own] { return gLiveContexts <= own; })) {
        // It did not: nothing may be torn down under it, so the process
        // ends here.
        std::fflush(nullptr);
        std::_Exit(EXIT_FAILURE);
    }
    // This thread's own context (one that never let go of its worlds)
    // needs the engine to the last.
    if (gLiveContexts == 0)
        JS_ShutDown();
}

bool InitialiseOnce()
{
    static std::once_flag once;
    static bool initialised = false;
    std::call_once(once, [] {
        initialised = JS_Init();
        if (initialised)
            std::atexit(ShutDownAtExit);
    });
    return initialised;
}

// A part of the calling thread's stack for scripts, leaving the rest for
// the natives and the host code below them.
size_t NativeStackQuota()
{
    size_t stackSize = 0;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &stackSize);
        pthread_attr_destroy(&attributes);
    }
    return std::clamp(stackSize / 4, kSmallestNativeStackQuota, kLargestNativeStackQuota);
}

}  // namespace

uint64_t ScriptThreadRuntime::WorldHeapBytes(ScriptEngine& engine) noexcept
{
    JSObject* global = engine.GetGlobalJSObject();
    if (!global)
        return 0;
    // Each world has a zone of its own: its collected heap, plus the buffers
    // its objects hold (array elements, string characters), which the
    // collector counts per zone and publishes only through its memory info.
    uint64_t bytes = js::GetGCHeapUsageForObjectZone(global);
    JS::RootedObject info(context_, js::gc::NewMemoryInfoObject(context_));
    JS::RootedValue zone(context_);
    JS::RootedValue mallocBytes(context_);
    if (info && JS_GetProperty(context_, info, "zone", &zone) && zone.isObject()) {
        JS::RootedObject zoneInfo(context_, &zone.toObject());
        if (JS_GetProperty(context_, zoneInfo, "mallocBytes", &mallocBytes) && mallocBytes.isNumber())
            bytes += static_cast<uint64_t>(mallocBytes.toNumber());
    }
    JS_ClearPendingException(context_);
    return bytes;
}

ScriptThreadRuntime& ScriptThreadRuntime::Acquire()
{
    if (!tCurrent) {
        if (!InitialiseOnce())
            ThrowQVException(kScriptThreadRuntimeModule, __LINE__, kScriptEngineError);
        JSContext* context = JS_NewContext(JS::DefaultHeapMaxBytes);
        if (!context)
            ThrowQVException(kScriptThreadRuntimeModule, __LINE__, kScriptEngineError);
        CountContext(1);
        std::unique_ptr<ScriptThreadRuntime> runtime(new ScriptThreadRuntime(context));
        if (!JS::InitSelfHostedCode(context))
            ThrowQVException(kScriptThreadRuntimeModule, __LINE__, kScriptEngineError);
        JS_SetNativeStackQuota(context, NativeStackQuota());
        if (!JS_AddInterruptCallback(context, &ScriptThreadRuntime::InterruptCallback))
            ThrowQVException(kScriptThreadRuntimeModule, __LINE__, kScriptEngineError);
        runtime->watchdog_ = std::make_unique<ScriptWatchdog>(context);
        runtime->stop_ = ScriptThreadStop::OfThisThread();
        runtime->stop_->Attach(context);
        runtime->jobQueue_ = std::make_unique<ScriptJobQueue>();
        JS::SetJobQueue(context, runtime->jobQueue_.get());
        tCurrent = runtime.release();
    }
    ++tCurrent->users_;
    return *tCurrent;
}

ScriptThreadRuntime* ScriptThreadRuntime::Current() noexcept
{
    return tCurrent;
}

ScriptThreadRuntime::ScriptThreadRuntime(JSContext* context) : context_(context) {}

ScriptThreadRuntime::~ScriptThreadRuntime()
{
    if (stop_)
        stop_->Detach();
    watchdog_.reset();
    RunDeferredDeletions();
    // Its roots must be gone before the context; the queue itself after it.
    if (jobQueue_)
        jobQueue_->DropAll();
    JS_DestroyContext(context_);
    // Natives of objects that the context's last collection finalised.
    RunDeferredDeletions();
    CountContext(-1);
}

void ScriptThreadRuntime::Release() noexcept
{
    if (--users_ > 0)
        return;
    if (tCurrent == this)
        tCurrent = nullptr;
    delete this;
}

void ScriptThreadRuntime::AddMemoryCap(size_t bytes) noexcept
{
    memoryCaps_ += bytes;
    ApplyHeapCeiling();
}

void ScriptThreadRuntime::RemoveMemoryCap(size_t bytes) noexcept
{
    memoryCaps_ -= std::min(bytes, memoryCaps_);
    ApplyHeapCeiling();
}

void ScriptThreadRuntime::ApplyHeapCeiling() noexcept
{
    const size_t ceiling = memoryCaps_ == 0 ? size_t{0xFFFFFFFF}
                                            : std::min(memoryCaps_ + kEngineHeapBytes, size_t{0xFFFFFFFF});
    JS_SetGCParameter(context_, JSGC_MAX_BYTES, static_cast<uint32_t>(ceiling));
}

void ScriptThreadRuntime::EnterRun(ScriptEngine& engine, int64_t admittedNs) noexcept
{
    if (running_.empty() || IsPausedOnTop()) {
        stopReason_ = StopReason::None;
        watchdog_->Arm(engine.GetLimits().runTimeMs, admittedNs != 0 ? admittedNs : ScriptWatchdog::NowNs());
    }
    running_.push_back(&engine);
    // A stop requested before this entry ends it at its first check.
    if (IsEnding())
        JS_RequestInterruptCallback(context_);
}

void ScriptThreadRuntime::LeaveRun() noexcept
{
    running_.pop_back();
    if (IsPausedOnTop())
        watchdog_->Disarm();
    if (!running_.empty()) {
        // The stop met an inner entry: the script below meets it at its
        // next check, not only at the watchdog's next request.
        if (stopped_)
            JS_RequestInterruptCallback(context_);
        return;
    }
    stopped_ = false;
    // Inside a frame's budget the watchdog stays awake for the frame's next
    // run, which arms it afresh.
    if (budgets_ == 0)
        watchdog_->Disarm();
    // What a stopped allocation loop made and no longer holds is freed now,
    // before the world's next run is measured against its cap.
    if (collectAfterRun_) {
        collectAfterRun_ = false;
        JS_GC(context_);
    }
    if (!deferredDeletions_.empty())
        RunDeferredDeletions();
}

void ScriptThreadRuntime::PauseRun() noexcept
{
    if (pauses_++ > 0)
        return;
    pausedAtNs_ = ScriptWatchdog::NowNs();
    pausedRuns_ = running_.size();
    pausedDeadlineNs_ = running_.empty() ? 0 : watchdog_->Suspend();
}

void ScriptThreadRuntime::ResumeRun() noexcept
{
    if (pauses_ == 0 || --pauses_ > 0)
        return;
    const int64_t waitedNs = ScriptWatchdog::NowNs() - pausedAtNs_;
    if (budgets_ > 0)
        budgetEndNs_ += waitedNs;
    if (pausedDeadlineNs_ != 0 && running_.size() == pausedRuns_)
        watchdog_->Resume(pausedDeadlineNs_ + waitedNs);
}

void ScriptThreadRuntime::OpenBudget(ScriptEngine& engine) noexcept
{
    if (budgets_++ == 0)
        budgetEndNs_ = ScriptWatchdog::NowNs() + int64_t{std::max(engine.GetLimits().runTimeMs, 1)} * 1'000'000;
}

void ScriptThreadRuntime::CloseBudget() noexcept
{
    if (--budgets_ == 0 && running_.empty())
        watchdog_->Disarm();
}

bool ScriptThreadRuntime::IsBudgetSpent() const noexcept
{
    return budgets_ > 0 && IsBudgetSpent(ScriptWatchdog::NowNs());
}

bool ScriptThreadRuntime::IsRunPastBound() const noexcept
{
    return !running_.empty() && watchdog_->IsExpired();
}

ScriptThreadRuntime::StopReason ScriptThreadRuntime::TakeStopReason(ScriptErrorRecord* place) noexcept
{
    const StopReason reason = stopReason_;
    stopReason_ = StopReason::None;
    if (reason != StopReason::None) {
        place->fileName = stopPlace_.fileName;
        place->line = stopPlace_.line;
    }
    return reason;
}

bool ScriptThreadRuntime::AdmitsNative(JSContext* context) noexcept
{
    return !(tCurrent && tCurrent->stopped_) && JS_CheckForInterrupt(context);
}

bool ScriptThreadRuntime::EndOfNative(JSContext* context, bool result) noexcept
{
    if (!tCurrent || !tCurrent->stopped_)
        return result;
    JS_ClearPendingException(context);
    return false;
}

bool ScriptThreadRuntime::InterruptCallback(JSContext*)
{
    return !tCurrent || tCurrent->CheckLimits();
}

bool ScriptThreadRuntime::CheckLimits() noexcept
{
    if (running_.empty())
        return true;
    if (stopped_) {
        // Sticky: the check after this one fails too, wherever it comes.
        JS_RequestInterruptCallback(context_);
        return false;
    }
    ScriptEngine& engine = *running_.back();
    StopReason reason = StopReason::None;
    if (IsEnding())
        reason = StopReason::Ended;
    else if (watchdog_->IsExpired())
        reason = StopReason::TimeLimit;
    else if (WorldHeapBytes(engine) > engine.GetLimits().memoryBytes)
        reason = StopReason::MemoryLimit;
    if (reason == StopReason::None)
        return true;
    Stop(reason, engine);
    // Ends the run: nothing in the script can catch it.
    return false;
}

bool ScriptThreadRuntime::StopIfOverran() noexcept
{
    if (!running_.empty() && !stopped_ && watchdog_->IsExpired())
        Stop(StopReason::TimeLimit, *running_.back());
    return stopped_;
}

void ScriptThreadRuntime::Stop(StopReason reason, ScriptEngine& engine) noexcept
{
    stopReason_ = reason;
    if (reason == StopReason::MemoryLimit)
        engine.NoteMemoryStop();
    stopped_ = true;
    ++stopCount_;
    // Every frame still on the stack meets the stop at its next check.
    JS_RequestInterruptCallback(context_);
    collectAfterRun_ = reason == StopReason::MemoryLimit;
    stoppedRunTimeMs_ = engine.GetLimits().runTimeMs;
    Swallowing([this] {
        stopPlace_ = ScriptErrorRecord();
        ScriptFailure::DescribeCaller(context_, &stopPlace_);
    });
}

void ScriptThreadRuntime::QueueDeletion(BaseScriptObject* object) noexcept
{
    Swallowing([&] { deferredDeletions_.push_back(object); });
}

void ScriptThreadRuntime::CollectIfDue() noexcept
{
    if (IsRunning() || associatedSinceCollection_ < kCollectAfterAssociatedBytes)
        return;
    associatedSinceCollection_ = 0;
    JS_GC(context_);
    RunDeferredDeletions();
}

void ScriptThreadRuntime::RunDeferredDeletions() noexcept
{
    while (!deferredDeletions_.empty()) {
        std::vector<BaseScriptObject*> batch;
        batch.swap(deferredDeletions_);
        for (BaseScriptObject* object : batch)
            BaseScriptObject::DeleteFinalized(object);
    }
}
