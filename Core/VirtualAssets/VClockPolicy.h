#pragma once
// How a local timeline wraps: a segment from jump-to to jump time that is
// played once, looped, or played back and forth.
#include <cstdint>

struct VClockPolicy {
    static constexpr int32_t kLoop = 1;
    static constexpr int32_t kPingPong = 2;

    int32_t jumpTime = 0;
    int32_t jumpTo = 0;
    bool repeat = false;
    int32_t mode = kLoop;

    struct Mapped {
        int32_t time;
        bool wrapped;
    };
    // The local time of a raw (unwrapped) time, and whether it wrapped.
    Mapped Map(int32_t raw) const;
};
