/*
 * One mutex guards the queue and both flags, while separate condition variables wake the worker
 * and those waiting for idle. Run takes commands from the front and releases the lock while each
 * runs, so a command may itself call Queue. Once stopping_ is set it stays set, and later commands
 * are discarded.
 */
#include "Core/Component/AsyncCaller.h"

#include "Common/Code/Swallowing.h"

CAsyncCaller::CAsyncCaller() : worker_([this] { Run(); }) {}

CAsyncCaller::~CAsyncCaller()
{
    StopWorker();
}

void CAsyncCaller::Queue(Command command)
{
    {
        std::lock_guard guard(lock_);
        if (stopping_)
            return;
        queue_.push_back(std::move(command));
    }
    work_.notify_one();
}

void CAsyncCaller::WaitUntilIdle()
{
    std::unique_lock guard(lock_);
    idle_.wait(guard, [this] { return IsIdle(); });
}

bool CAsyncCaller::WaitUntilIdleFor(std::chrono::milliseconds bound)
{
    std::unique_lock guard(lock_);
    return idle_.wait_for(guard, bound, [this] { return IsIdle(); });
}

void CAsyncCaller::DropQueued()
{
    std::deque<Command> dropped;
    {
        std::lock_guard guard(lock_);
        dropped.swap(queue_);
        // While a command runs, Run signals idle itself after it ends.
        if (!running_)
            idle_.notify_all();
    }
    // The commands' captures go outside the lock.
}

void CAsyncCaller::StopWorker()
{
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    work_.notify_all();
    idle_.notify_all();
    // A command may call this on the worker, where joining itself would deadlock.
    if (worker_.joinable() && !IsWorkerThread())
        worker_.join();
}

void CAsyncCaller::Run()
{
    std::unique_lock guard(lock_);
    for (;;) {
        work_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_)
            break;
        Command command = std::move(queue_.front());
        queue_.pop_front();
        running_ = true;
        guard.unlock();
        Swallowing([&] { command(); });
        // Destroys the captures unlocked and before running_ clears, so an idle wait not ended by
        // stopping outlasts them.
        command = nullptr;
        guard.lock();
        running_ = false;
        if (queue_.empty())
            idle_.notify_all();
    }
    queue_.clear();
    idle_.notify_all();
}
