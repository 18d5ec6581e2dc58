/*
 * Carries a single outcome from whichever thread finishes the command to the waiting poster, under
 * one lock.
 */
#include "Core/Controller/CommandCompletion.h"

CommandCompletion::Outcome CommandCompletion::Wait(std::chrono::milliseconds bound)
{
    std::unique_lock hold(lock_);
    // An outcome given before the wait began returns at once.
    finished_.wait_for(hold, bound, [this] { return outcome_ != Outcome::kPending; });
    return outcome_;
}

void CommandCompletion::Finish(Outcome outcome)
{
    std::lock_guard hold(lock_);
    if (outcome_ != Outcome::kPending)
        return;
    outcome_ = outcome;
    finished_.notify_all();
}
