#pragma once
// Ends the scripts of one thread from any other: once requested, the script
// running there is stopped at its next check, as the watchdog stops one,
// and no script starts there again. It is the end of the thread's run, not
// a script's fault: no script error is reported for it. All another thread
// does to the thread's scripts is ask its JavaScript context for a check.
#include <atomic>
#include <memory>
#include <mutex>

struct JSContext;

class ScriptThreadStop {
public:
    // The calling thread's stop, made when it has none.
    static std::shared_ptr<ScriptThreadStop> OfThisThread();
    // Makes the stop the calling thread's own, before the thread runs any
    // script: a stop requested before the thread got to its first script
    // holds there too.
    static void Install(std::shared_ptr<ScriptThreadStop> stop);

    // Any thread.
    void Request() noexcept;
    bool IsRequested() const noexcept { return requested_.load(std::memory_order_acquire); }

    // The owning thread's runtime, as its JavaScript context comes and goes.
    void Attach(JSContext* context) noexcept;
    void Detach() noexcept;

private:
    std::atomic<bool> requested_{false};
    std::mutex lock_;
    JSContext* context_ = nullptr;
};
