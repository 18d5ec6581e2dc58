#pragma once
// The promise jobs of one thread's JavaScript context. The engine only
// queues them; each world runs its own jobs when its frame's handlers are
// done, so a chain of promises is bounded like any other script work, and
// a world that goes away takes its jobs with it.
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <js/Promise.h>

#include <cstddef>
#include <deque>
#include <memory>

class ScriptJobQueue final : public JS::JobQueue {
public:
    ScriptJobQueue() = default;

    JSObject* getIncumbentGlobal(JSContext* context) override;
    bool enqueuePromiseJob(JSContext* context, JS::HandleObject promise, JS::HandleObject job,
                           JS::HandleObject allocationSite, JS::HandleObject incumbentGlobal) override;
    // Only the engine's debugger asks for this; no world runs one.
    void runJobs(JSContext*) override {}
    bool empty() const override { return jobs_.empty(); }

    // The oldest job queued by the world of the global, taken out of the
    // queue; false when it has none.
    bool TakeJob(JSObject* global, JS::MutableHandleObject job);
    void DropJobs(JSObject* global) noexcept;
    void DropAll() noexcept { jobs_.clear(); }

private:
    struct Job {
        Job(JSContext* context, JSObject* function, JSObject* global)
            : function(context, function), global(context, global)
        {
        }
        JS::PersistentRootedObject function;
        JS::PersistentRootedObject global;
    };
    using Jobs = std::deque<std::unique_ptr<Job>>;
    class SavedJobs;

    js::UniquePtr<SavedJobQueue> saveJobQueue(JSContext* context) override;

    Jobs jobs_;
};
