#include "Core/VirtualAssets/VClockPolicy.h"

VClockPolicy::Mapped VClockPolicy::Map(int32_t raw) const
{
    // 64-bit throughout: the segment ends come from authored files and may
    // lie anywhere in the 32-bit range.
    const int64_t end = jumpTime;
    const int64_t start = jumpTo;
    const int64_t length = end - start;
    const int64_t r = raw;
    if (length <= 0)
        return {jumpTo, false};
    if (mode == kLoop) {
        if (r <= end)
            return {raw, false};
        if (!repeat)
            return {jumpTime, false};
        // Past the end the timeline continues from jump-to by the time it
        // overran, so a loop resumes where it left the segment.
        return {static_cast<int32_t>(start + (r - start) % length), true};
    }
    if (mode == kPingPong) {
        if (r <= end)
            return {raw, false};
        const int64_t back = 2 * end - r;
        if (back >= start)
            return {static_cast<int32_t>(back), false};
        if (!repeat)
            return {jumpTo, false};
        return {static_cast<int32_t>(2 * start - back), true};
    }
    return {0, false};
}
