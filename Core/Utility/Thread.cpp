/*
 * Runs a Runnable on its own std::thread and lets the owner wait for its end, with or without a
 * limit. Start gives the new thread its own shared_ptr to State, which carries the runnable, the
 * running flag and the outcome; Entry records the outcome, and JoinFor and GetExitCode read it
 * under the State's lock. The Thread object may go away first, but the borrowed runnable must
 * outlive the run.
 */
#include "Core/Utility/Thread.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Common/Code/TuvikException.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

namespace {
constexpr const char16_t* kThreadSource = u"Core\\Utility\\Thread";
constexpr int32_t kFailedExitCode = -1;

std::atomic<uint32_t> g_lastThreadId{0};

uint32_t NextThreadId() noexcept
{
    // Relaxed order is enough: only the number matters, and it guards no other memory.
    uint32_t id = g_lastThreadId.fetch_add(1, std::memory_order_relaxed) + 1;
    while (id == 0) // the counter wrapped: 0 means "no thread"
        id = g_lastThreadId.fetch_add(1, std::memory_order_relaxed) + 1;
    return id;
}

// Clears the running flag however the runnable leaves.
class RunningScope {
public:
    explicit RunningScope(std::atomic<bool>& running) noexcept : running_(running) { running_.store(true); }
    ~RunningScope() { running_.store(false); }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    std::atomic<bool>& running_;
};
} // namespace

// What the started thread touches; it outlives the Thread when that is
// destroyed or detached first.
struct Thread::State {
    State(Runnable* runnable_, int32_t argument_) : runnable(runnable_), argument(argument_) {}

    Runnable* runnable;
    int32_t argument;
    uint32_t id = 0;
    // Also set while Run executes the runnable on the caller's thread; finished, in contrast, is
    // set by Entry alone.
    std::atomic<bool> running{false};

    std::mutex lock;
    std::condition_variable ended;
    bool finished = false;
    int32_t exitCode = 0;
};

Thread::Thread(Runnable* runnable, int32_t argument, bool startNow)
    : state_(std::make_shared<State>(runnable, argument))
{
    if (startNow)
        Start();
}

Thread::~Thread()
{
    // Destroying a std::thread that is still joinable would terminate the process.
    if (thread_.joinable())
        thread_.detach();
}

void Thread::Start()
{
    if (started_)
        throw CThreadException(u"Thread.Start: thread already started");
    const uint32_t id = NextThreadId();
    // Written before the thread exists, so that Entry can read it for its log lines without a
    // lock.
    state_->id = id;
    try {
        thread_ = std::thread(&Thread::Entry, state_);
    } catch (const std::system_error&) {
        throw CThreadException(u"Thread.Start: start failed");
    }
    // Set only after success, so a failed Start can be tried again. Detach leaves it set: one
    // object starts at most one thread.
    started_ = true;
    handle_ = thread_.get_id();
    id_ = id;
}

int32_t Thread::Run()
{
    return RunOn(*state_);
}

int32_t Thread::RunOn(State& state)
{
    RunningScope scope(state.running);
    return state.runnable ? state.runnable->Run(state.argument) : 0;
}

// An exception leaving a std::thread's function would terminate the process, so each one becomes a
// log line and exit code -1. The runnable's own result is not kept: a Run that returns 7 still
// ends with exit code 0.
void Thread::Entry(const std::shared_ptr<State>& state) noexcept
{
    int32_t exitCode = 0;
    try {
        RunOn(*state);
    } catch (const CQVExceptionClass& error) {
        exitCode = kFailedExitCode;
        QVLogMessage(1, kThreadSource, __LINE__, QVLOG_UTILITY,
                     u"\"UTILITY: Thread %lu ended by exception 0x%08lX at %s.\"", state->id,
                     static_cast<uint32_t>(error.GetCode()), error.GetLocation());
    } catch (const CTuvikException& error) {
        exitCode = kFailedExitCode;
        QVLogMessage(1, kThreadSource, __LINE__, QVLOG_UTILITY, u"\"UTILITY: Thread %lu ended by exception: %s.\"",
                     state->id, error.GetMessage());
    } catch (const std::exception& error) {
        exitCode = kFailedExitCode;
        QVLogMessage(1, kThreadSource, __LINE__, QVLOG_UTILITY, u"\"UTILITY: Thread %lu ended by exception: %s.\"",
                     state->id, error.what());
    } catch (...) {
        exitCode = kFailedExitCode;
        QVLogMessage(1, kThreadSource, __LINE__, QVLOG_UTILITY, u"\"UTILITY: Thread %lu ended by an unknown exception.\"",
                     state->id);
    }
    std::lock_guard lock(state->lock);
    // Stored under the same lock as finished, so whoever sees finished also sees the final exit
    // code.
    state->exitCode = exitCode;
    state->finished = true;
    state->ended.notify_all();
}

void Thread::Join()
{
    if (!thread_.joinable())
        return;
    RaiseIfOwnThread();
    try {
        thread_.join();
    } catch (const std::system_error&) {
        throw CThreadException(u"Thread.Join: join failed");
    }
}

// A thread cannot wait for itself; checked here rather than left to the
// system's join, whose failure some runtimes do not survive.
void Thread::RaiseIfOwnThread() const
{
    if (thread_.get_id() == std::this_thread::get_id())
        throw CThreadException(u"Thread.Join: join failed");
}

bool Thread::JoinFor(uint32_t milliseconds)
{
    if (!thread_.joinable())
        return true;
    RaiseIfOwnThread();
    {
        std::unique_lock lock(state_->lock);
        // The predicate covers a thread that ended before the wait began, as well as spurious
        // wake-ups. On a timeout the thread stays joinable, so the caller can wait again or call
        // Detach.
        if (!state_->ended.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return state_->finished; }))
            return false;
    }
    Join();
    return true;
}

void Thread::Detach()
{
    if (thread_.joinable())
        thread_.detach();
    // From here on Join and JoinFor return at once even if the runnable is still working;
    // GetExitCode keeps reading the shared state and still tells when it has ended.
    handle_ = std::thread::id();
}

bool Thread::IsRunning() const noexcept
{
    return state_->running.load();
}

std::optional<int32_t> Thread::GetExitCode() const
{
    std::lock_guard lock(state_->lock);
    if (!state_->finished)
        return std::nullopt;
    return state_->exitCode;
}

void Thread::Sleep(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
