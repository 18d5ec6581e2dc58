#pragma once
// The clock, the sleep and the waits of a controller; tests give their own
// so frame timing and bounds can be checked without real time.
#include "Core/Utility/FrameTimer.h"
#include "Core/Utility/StopBound.h"

#include <cstdint>
#include <functional>

struct ControllerTiming {
    using Sleeper = std::function<void(uint32_t milliseconds)>;

    FrameTimer::Clock clock = FrameTimer::SteadyClockMs;
    Sleeper sleep;
    // How long Stop waits for the control thread to end.
    uint32_t stopWaitMs = kStopBoundMs;
    // How long PostAndWait waits for its command to be carried out.
    uint32_t commandWaitMs = kStopBoundMs;
};
