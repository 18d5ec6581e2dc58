#pragma once
// Runs queued commands one after another on a worker thread of its own, so
// that whatever may take time never blocks the caller. A command that raises
// is dropped without a report and the next one runs. Stopping (or
// destruction) drops the commands that have not run.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class CAsyncCaller {
public:
    using Command = std::function<void()>;

    CAsyncCaller();
    virtual ~CAsyncCaller();
    CAsyncCaller(const CAsyncCaller&) = delete;
    CAsyncCaller& operator=(const CAsyncCaller&) = delete;

    void Queue(Command command);
    // Returns once the queue is empty and no command is running.
    void WaitUntilIdle();
    // The same, waiting at most `bound`; false when the worker is still busy.
    bool WaitUntilIdleFor(std::chrono::milliseconds bound);
    // Drops the commands that have not started; the running one goes on.
    void DropQueued();
    // Ends the worker after the command it is running; the rest never run.
    void StopWorker();
    bool IsWorkerThread() const { return std::this_thread::get_id() == worker_.get_id(); }

private:
    void Run();
    bool IsIdle() const { return (queue_.empty() && !running_) || stopping_; }

    std::mutex lock_;
    std::condition_variable work_;
    std::condition_variable idle_;
    std::deque<Command> queue_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread worker_;
};
