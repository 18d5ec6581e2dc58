#pragma once
// What a poster waits on when it needs its command carried out. It travels
// as the command's object, so the queue holds a reference while the command
// waits: a completion that comes after its poster gave up waiting still
// finds it alive. A command that will never run (dropped by an ending
// control thread, or retired unrun) is completed as dropped, so no poster
// waits for ever.
#include "Core/Utility/RefCounted.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

class CommandCompletion final : public RefCounted {
public:
    enum class Outcome { kPending, kDone, kDropped };

    // The command was carried out (or failed trying). The first outcome
    // given stays.
    void Done() { Finish(Outcome::kDone); }
    // The command will never run.
    void Dropped() { Finish(Outcome::kDropped); }
    // Waits until the command is done or dropped, at most `bound`; pending
    // when the bound passed first.
    Outcome Wait(std::chrono::milliseconds bound);

    // The completion a command carries as its object; null when none.
    static CommandCompletion* Of(RefCounted* object) noexcept { return dynamic_cast<CommandCompletion*>(object); }

private:
    void Finish(Outcome outcome);

    std::mutex lock_;
    std::condition_variable finished_;
    Outcome outcome_ = Outcome::kPending;
};

// Completes the command's completion however the handler leaves.
class CompleteOnExit {
public:
    explicit CompleteOnExit(RefCounted* object) noexcept : completion_(CommandCompletion::Of(object)) {}
    ~CompleteOnExit()
    {
        if (completion_)
            completion_->Done();
    }
    CompleteOnExit(const CompleteOnExit&) = delete;
    CompleteOnExit& operator=(const CompleteOnExit&) = delete;

private:
    CommandCompletion* completion_;
};
