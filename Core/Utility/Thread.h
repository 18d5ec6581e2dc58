#pragma once
// Runs a Runnable on a thread of its own. There is no way to kill a thread:
// its runnable stops cooperatively, the owner waits with Join or a bounded
// JoinFor and, when the time runs out, reports and calls Detach. Destroying a
// Thread whose thread still runs detaches it; the thread keeps only its own
// shared state, never the Thread object.
#include "Core/Utility/Runnable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

class Thread {
public:
    Thread(Runnable* runnable, int32_t argument, bool startNow);
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Raises CThreadException when the thread cannot be started, or when this
    // object already started one.
    void Start();
    // Runs the runnable on the calling thread with the running flag set and
    // answers its result.
    int32_t Run();
    // Waits for the thread without a limit; returns at once when there is
    // none. Raises CThreadException ("Thread.Join: join failed") when the
    // wait cannot be made, such as from the thread itself.
    void Join();
    // Waits at most the given time; true once the thread has ended and been
    // joined (or there is none), false when the time ran out.
    bool JoinFor(uint32_t milliseconds);
    // Lets the thread run on unowned; it ends when its runnable returns.
    void Detach();

    bool IsRunning() const noexcept;
    // The started thread's id; an empty id before Start and after Detach.
    std::thread::id GetHandle() const noexcept { return handle_; }
    // A process-unique number, not 0, given when the thread is started.
    uint32_t GetId() const noexcept { return id_; }
    // The thread's exit code once it has ended: 0, or -1 when its runnable
    // raised. Empty before.
    std::optional<int32_t> GetExitCode() const;

    static void Sleep(uint32_t milliseconds);

private:
    struct State;
    static int32_t RunOn(State& state);
    static void Entry(const std::shared_ptr<State>& state) noexcept;
    void RaiseIfOwnThread() const;

    std::shared_ptr<State> state_;
    std::thread thread_;
    std::thread::id handle_;
    uint32_t id_ = 0;
    bool started_ = false;
};
