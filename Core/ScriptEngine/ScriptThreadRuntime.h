#pragma once
// The JavaScript context of one thread. SpiderMonkey allows one context per
// thread, so every script world made on a thread shares it: the first
// world's Init makes it, the last world's Shutdown destroys it, both on that
// thread. It also holds what belongs to the thread rather than to a world:
// the watchdog that stops runaway scripts, the heap ceiling, and the native
// objects the collector gave up, deleted later at a safe point.
#include "Core/ScriptEngine/ScriptErrorRecord.h"
#include "Core/ScriptEngine/ScriptThreadStop.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct JSContext;
class BaseScriptObject;
class ScriptEngine;
class ScriptJobQueue;
class ScriptWatchdog;

class ScriptThreadRuntime {
public:
    // Why the interrupt callback ended the last run. Ended: the thread's
    // stop was requested (its run is over), which is nobody's error.
    enum class StopReason { None, TimeLimit, MemoryLimit, Ended };

    // The calling thread's runtime, made when it has none (the process-wide
    // initialisation runs once before the first). Raises 0x80043C8D when
    // the engine cannot be started.
    static ScriptThreadRuntime& Acquire();
    // The calling thread's runtime, or null.
    static ScriptThreadRuntime* Current() noexcept;
    // Undoes one Acquire; the last destroys the context.
    void Release() noexcept;

    JSContext* GetJSContext() const noexcept { return context_; }

    // A world's share of the thread's heap ceiling.
    void AddMemoryCap(size_t bytes) noexcept;
    void RemoveMemoryCap(size_t bytes) noexcept;

    // Entries into scripts. The outermost arms the watchdog with the world's
    // run time, inside a frame's budget too: a run is stopped only when it
    // by itself ran past its bound. The innermost world is the one whose
    // memory is checked. A run once stopped stays stopped until
    // its outermost entry is left: nothing below it can swallow the stop.
    // `admittedNs` is when the entry was admitted on the watchdog's clock,
    // or 0 for now.
    void EnterRun(ScriptEngine& engine, int64_t admittedNs) noexcept;
    void LeaveRun() noexcept;
    bool IsRunning() const noexcept { return !running_.empty(); }
    bool IsStopped() const noexcept { return stopped_; }
    // The thread's stop was requested: no script starts here again.
    bool IsEnding() const noexcept { return stop_->IsRequested(); }
    // As an entry's script returns: a run that went past its deadline
    // inside one long operation of the engine, where no check comes, is
    // stopped as if the check had come in time. True when the run stands
    // stopped.
    bool StopIfOverran() noexcept;
    // A native the script calls, before its work: false inside a stopped
    // run (or one the check stops now), where it must not start.
    static bool AdmitsNative(JSContext* context) noexcept;
    // A native's result as the script gets it: a run stopped meanwhile ends
    // there, with nothing pending, so no script frame can catch the stop.
    static bool EndOfNative(JSContext* context, bool result) noexcept;
    // How many runs the interrupt callback stopped so far.
    uint64_t GetStopCount() const noexcept { return stopCount_; }

    // The running script waits for the user (a dialog): the time until it
    // goes on counts neither against its run nor against the frame's
    // budget. Pauses nest; the outermost counts. An entry made while paused
    // (one the wait itself runs) is bounded by its own run time.
    void PauseRun() noexcept;
    void ResumeRun() noexcept;

    // A frame's budget: no entry starts once the run time of the world that
    // opened it has passed since it opened; one that started before runs
    // within its own bound. Budgets nest; the outermost counts.
    void OpenBudget(ScriptEngine& engine) noexcept;
    void CloseBudget() noexcept;
    bool HasBudget() const noexcept { return budgets_ > 0; }
    // An open budget whose time is used up: no further entry may start.
    bool IsBudgetSpent() const noexcept;
    bool IsBudgetSpent(int64_t nowNs) const noexcept { return budgets_ > 0 && nowNs >= budgetEndNs_; }
    // The run in progress is past its own bound (it is stopped at its next
    // check).
    bool IsRunPastBound() const noexcept;

    // The heap the world holds now, buffers included.
    uint64_t WorldHeapBytes(ScriptEngine& engine) noexcept;
    ScriptJobQueue& GetJobQueue() noexcept { return *jobQueue_; }

    // Why the interrupt callback stopped the last run, and where (file name
    // and line into the record); taken once.
    StopReason TakeStopReason(ScriptErrorRecord* place) noexcept;
    // The run time of the world whose run was stopped last.
    int32_t GetStoppedRunTimeMs() const noexcept { return stoppedRunTimeMs_; }

    // Finalizers hand their native objects here; they are deleted at the
    // next safe point, outside the collector.
    void QueueDeletion(BaseScriptObject* object) noexcept;
    void RunDeferredDeletions() noexcept;

    // Native memory told to the collector for script objects. Once enough
    // was told since the last collection by this runtime, CollectIfDue
    // collects (outside any run) and deletes what the collector gave up:
    // the collector's own trigger waits for far more.
    void NoteAssociatedMemory(size_t bytes) noexcept { associatedSinceCollection_ += bytes; }
    void CollectIfDue() noexcept;

    ~ScriptThreadRuntime();

private:
    explicit ScriptThreadRuntime(JSContext* context);
    static bool InterruptCallback(JSContext* context);
    bool CheckLimits() noexcept;
    // A pause holds exactly the entries now running.
    bool IsPausedOnTop() const noexcept { return pauses_ > 0 && running_.size() == pausedRuns_; }
    void Stop(StopReason reason, ScriptEngine& engine) noexcept;
    void ApplyHeapCeiling() noexcept;

    JSContext* context_;
    std::unique_ptr<ScriptWatchdog> watchdog_;
    // The thread's, shared with whoever may end its scripts.
    std::shared_ptr<ScriptThreadStop> stop_;
    std::unique_ptr<ScriptJobQueue> jobQueue_;
    int32_t users_ = 0;
    int32_t budgets_ = 0;
    // When the outermost open budget is spent, on the watchdog's clock.
    int64_t budgetEndNs_ = 0;
    bool stopped_ = false;
    uint64_t stopCount_ = 0;
    size_t memoryCaps_ = 0;
    std::vector<ScriptEngine*> running_;
    // The pause under way: its depth, when it began, the entries it paused
    // and the deadline they had (0: none).
    int32_t pauses_ = 0;
    int64_t pausedAtNs_ = 0;
    size_t pausedRuns_ = 0;
    int64_t pausedDeadlineNs_ = 0;
    StopReason stopReason_ = StopReason::None;
    ScriptErrorRecord stopPlace_;
    int32_t stoppedRunTimeMs_ = 0;
    bool collectAfterRun_ = false;
    std::vector<BaseScriptObject*> deferredDeletions_;
    size_t associatedSinceCollection_ = 0;
};
