/*
 * Holds the promise jobs of all worlds on a thread in one first-in, first-out queue, each job
 * tagged with the global it belongs to. The engine adds jobs through enqueuePromiseJob; a world
 * takes or drops its own by passing its global.
 */
#include "Core/ScriptEngine/ScriptJobQueue.h"

#include <algorithm>
#include <utility>

// What the engine's debugger sets aside while it runs code of its own.
class ScriptJobQueue::SavedJobs final : public JS::JobQueue::SavedJobQueue {
public:
    // Swapping leaves the live queue empty while this object exists. The destructor swaps back,
    // and jobs queued in between are destroyed along with saved_.
    explicit SavedJobs(ScriptJobQueue& queue) : queue_(queue) { saved_.swap(queue.jobs_); }
    ~SavedJobs() override { queue_.jobs_.swap(saved_); }

private:
    ScriptJobQueue& queue_;
    Jobs saved_;
};

JSObject* ScriptJobQueue::getIncumbentGlobal(JSContext* context)
{
    return JS::CurrentGlobalOrNull(context);
}

bool ScriptJobQueue::enqueuePromiseJob(JSContext* context, JS::HandleObject, JS::HandleObject job,
                                       JS::HandleObject, JS::HandleObject incumbentGlobal)
{
    // Without an incumbent global the job is filed under the current realm's global.
    JSObject* global = incumbentGlobal ? incumbentGlobal.get() : JS::CurrentGlobalOrNull(context);
    if (!job || !global)
        return false;
    // A C++ exception must not pass through the engine, so a failed allocation becomes its
    // out-of-memory error.
    try {
        jobs_.push_back(std::make_unique<Job>(context, job, global));
    } catch (...) {
        JS_ReportOutOfMemory(context);
        return false;
    }
    return true;
}

bool ScriptJobQueue::TakeJob(JSObject* global, JS::MutableHandleObject job)
{
    // With jobs A1, B1, A2 queued, asking for A yields A1 and leaves B1, A2.
    const auto found = std::find_if(jobs_.begin(), jobs_.end(), [&](const auto& queued) { return queued->global == global; });
    if (found == jobs_.end())
        return false;
    // Copied into the caller's root first, because erasing the entry destroys the root that kept
    // the function alive.
    job.set((*found)->function);
    jobs_.erase(found);
    return true;
}

void ScriptJobQueue::DropJobs(JSObject* global) noexcept
{
    std::erase_if(jobs_, [&](const auto& queued) { return queued->global == global; });
}

js::UniquePtr<JS::JobQueue::SavedJobQueue> ScriptJobQueue::saveJobQueue(JSContext* context)
{
    auto saved = js::MakeUnique<SavedJobs>(*this);
    if (!saved)
        JS_ReportOutOfMemory(context);
    return saved;
}
