#pragma once
// The player's control thread as the thread of its script worlds. Work
// asked for from another thread is queued to the control thread and waited
// for with a bound; while no control thread runs, the caller's thread is
// the world thread. Work that could not run there is refused, never run on
// a thread that does not own the world.
#include "Core/DOM/IScriptWorldThread.h"

#include <cstdint>
#include <functional>

class PlayerScriptThread final : public IScriptWorldThread {
public:
    struct Hooks {
        // The caller runs on the player's control thread.
        std::function<bool()> onControlThread;
        // A control thread runs and serves calls.
        std::function<bool()> controlThreadRuns;
        // Queues the work to the control thread and waits at most the
        // bound; false when it did not run.
        std::function<bool(std::function<void()>, uint32_t)> callOnControlThread;
    };

    PlayerScriptThread(Hooks hooks, uint32_t waitMs) : hooks_(std::move(hooks)), waitMs_(waitMs) {}

    bool IsWorldThread() const override;
    void RunOnOwnerThread(const std::function<void()>& task) override;

private:
    Hooks hooks_;
    uint32_t waitMs_;
};
