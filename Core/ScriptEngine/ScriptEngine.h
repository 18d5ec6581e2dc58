#pragma once
// The JavaScript machinery of one script world: its realm and global
// object, the main context, and one context per behavior script, keyed by
// the script id. Every world on a thread shares that thread's JavaScript
// context; the world's realm keeps its globals its own. The world belongs
// to the thread that initialised it: a call from another thread goes
// through the owner's executor, or is refused when there is none. Its
// teardown (Shutdown, the destructor) must run on the owner or have an
// executor to go through: nothing of a world may be touched elsewhere.
#include "Common/Code/AutoPtr.h"
#include "Common/Code/NarrowString.h"
#include "Core/ScriptEngine/CompiledScriptCache.h"
#include "Core/ScriptEngine/LiveObjectList.h"
#include "Core/ScriptEngine/ScriptLimits.h"
#include "Core/ScriptEngine/ScriptRootTable.h"
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

class BaseScriptObject;
class GlobalScriptObject;
class IScriptThreadExecutor;
class MainScriptContext;
class ScriptContext;
class ScriptThreadRuntime;

class ScriptEngine {
public:
    ScriptEngine();
    virtual ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // Makes the world on the calling thread, which becomes its owner.
    // The runtime size is the collector's old budget and the stack chunk
    // size the old per-context stack; both are kept, neither is needed.
    // Raises 0x80043C8D on failure.
    bool Init(uint32_t runtimeBytes, uint32_t stackChunkSize);
    void Shutdown();
    bool IsInitialised() const noexcept { return globalRoot_.initialized(); }

    // Run time and memory of this world; takes effect at the next run
    // (memory: at the next Init when already initialised).
    void SetLimits(const ScriptLimits& limits) noexcept { limits_ = limits; }
    const ScriptLimits& GetLimits() const noexcept { return limits_; }
    // Where calls from other threads go; null refuses them.
    void SetExecutor(IScriptThreadExecutor* executor) noexcept { executor_ = executor; }
    bool IsOwnerThread() const noexcept;

    void DefineFunction(const char* name, JSNative native, uint16_t argumentCount);
    bool RunScript(const char* fileName, const char* source, size_t length, BaseScriptObject* scope,
                   int32_t scriptId);
    bool GetFunctionCount(int32_t scriptId, uint32_t* count);
    bool GetFunctionName(int32_t scriptId, uint32_t index, NarrowString* name);
    bool CallFunction1(int32_t scriptId, const char* name, BaseScriptObject* argument);
    bool CallFunction2(int32_t scriptId, const char* name, const char* text1, const char* text2);
    bool ReleaseScript(int32_t scriptId);
    // Runs the promise jobs the world's scripts queued, and those they
    // queue, while the frame's budget lasts; what is left then is dropped.
    void RunPromiseJobs();
    bool EvaluateScriptlet(const char* fileName, const char* source, bool* errorFlag, NarrowString* text);

    MainScriptContext* GetMainContext() const noexcept { return mainContext_.Get(); }
    GlobalScriptObject* GetGlobalObject() const noexcept { return globalObject_.Get(); }
    JSObject* GetGlobalJSObject() const noexcept { return IsInitialised() ? globalRoot_.get() : nullptr; }
    JSContext* GetJSContext() const noexcept;
    // The behaviors' programs compiled so far, by their text.
    CompiledScriptCache& GetCompiledScripts() noexcept { return compiledScripts_; }
    bool IsInCall() const noexcept { return callDepth_ > 0; }
    // At a frame's end: collects when script objects were told to hold
    // enough native memory since the last such collection; never in a run.
    void CollectIfDue() noexcept;

    // Every script object of the world registers itself, so that the
    // world's teardown can unbind and delete the ones still alive.
    void RegisterObject(BaseScriptObject* object);
    void UnregisterObject(BaseScriptObject* object) noexcept;
    // Where the world's script objects root their JSObjects.
    ScriptRootTable& GetRootTable() noexcept { return rootTable_; }
    // A frame's budget is open on this thread and its run time is spent:
    // nothing more of the world starts before the next frame.
    bool IsFrameTimeSpent() const noexcept;

    // From its opening to its end a frame's handlers, events and promise
    // jobs start within one run time; each runs within its own bound, and
    // one that starts late is not put down for the time the others took.
    // A world found over its memory cap when it opens runs nothing more.
    class FrameBudget {
    public:
        explicit FrameBudget(ScriptEngine& engine);
        ~FrameBudget();
        FrameBudget(const FrameBudget&) = delete;
        FrameBudget& operator=(const FrameBudget&) = delete;

    private:
        ScriptThreadRuntime* runtime_;
    };
    bool IsOverMemoryCap() const noexcept { return overMemoryCap_; }
    // The watchdog stopped a run of the world at its memory cap and said so.
    void NoteMemoryStop() noexcept { memoryStopReported_ = true; }

    // One entry into the world's scripts on the owner thread: the world's
    // realm, the watchdog's run and the running script context. The
    // outermost entry ends with the deferred deletions of the thread.
    class Entry {
    public:
        Entry(ScriptEngine& engine, ScriptContext& context);
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        ScriptEngine& engine_;
        JSAutoRealm realm_;
        ScriptContext* savedContext_;
    };
    // The context whose script runs now, else the main context.
    ScriptContext* GetRunningContext() const noexcept;

private:
    void FlushDeferredReleases();
    // Whether a script may start now: the world is alive and within its
    // memory, and the frame's budget (when one is open) is not spent. The
    // clock read for it is kept for the run's deadline.
    bool MayStartScript();
    // Measures the world once no script of it runs; over its cap after a
    // collection, it is put down for good with one error, which names the
    // behavior whose run ended last.
    void CheckMemoryCap();
    bool IsMeasureDue(int64_t nowNs) noexcept;
    // A run of the context's script; one the interrupt callback stopped
    // puts the context down.
    template <typename Run>
    bool RunGuarded(int32_t scriptId, Run&& run);
    bool DropScript(int32_t scriptId);
    ScriptContext* FindContext(int32_t scriptId) const;
    void DeleteLiveObjects() noexcept;
    // Runs the work on the owner thread: here, through the executor, or not
    // at all (the refusal is the answer).
    template <typename Result, typename Work>
    Result OnOwnerThread(Result refused, Work&& work);
    // A handler call in the script's context, counted as a call in progress.
    template <typename Call>
    bool CallHandler(int32_t scriptId, Call&& call);

    int32_t stackChunkSize_ = 1024;
    uint32_t runtimeBytes_ = 0;
    ScriptLimits limits_;
    ScriptThreadRuntime* runtime_ = nullptr;
    // Read by any thread to decide where a call runs; no owner before Init.
    std::atomic<std::thread::id> owner_{};
    IScriptThreadExecutor* executor_ = nullptr;
    // Before the contexts and objects whose slots it holds.
    ScriptRootTable rootTable_;
    JS::PersistentRootedObject globalRoot_;
    AutoPtr<MainScriptContext> mainContext_;
    AutoPtr<GlobalScriptObject> globalObject_;
    // Looked up at every handler call.
    std::unordered_map<int32_t, std::unique_ptr<ScriptContext>> contexts_;
    CompiledScriptCache compiledScripts_;
    int32_t callDepth_ = 0;
    std::vector<int32_t> deferredReleases_;
    ScriptContext* runningContext_ = nullptr;
    // The script whose run ended last (INT32_MIN: the world's promise
    // jobs, or none yet): the measure between runs names it.
    int32_t lastRunScriptId_ = INT32_MIN;
    bool overMemoryCap_ = false;
    bool memoryStopReported_ = false;
    int64_t lastMeasureNs_ = 0;
    // When the script about to start was admitted, on the watchdog's clock;
    // 0 once an entry took it.
    int64_t admittedNs_ = 0;
    LiveObjectList liveObjects_;
};
