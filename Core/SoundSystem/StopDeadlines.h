#pragma once
// Where a channel's close takes the one deadline that all its waits share:
// one stop bound from now on the steady clock, unless the sound system was
// given another source (tests count the deadlines taken, or hand out ones
// already due so that nothing waits).
#include <chrono>
#include <memory>

class StopDeadlines {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~StopDeadlines() = default;
    // A deadline one stop bound from now.
    virtual TimePoint Take();

    // The steady clock's source, shared by every sound system given none.
    static std::shared_ptr<StopDeadlines> SteadyClock();
    // What is left of the deadline, never less than nothing.
    static std::chrono::milliseconds TimeLeft(TimePoint deadline);
};
