/*
 * Carries the load progress and works out shares of a length in 64-bit integers, rounding down.
 */
#include "Client/Control/ProgressMessage.h"

#include <algorithm>

ProgressMessage ProgressMessage::Make(int32_t state, int32_t done, int32_t total)
{
    return ProgressMessage{state, done, total};
}

int32_t ProgressMessage::Percent() const
{
    return static_cast<int32_t>(ProgressShare(100, done, total));
}

int64_t ProgressShare(int64_t length, int32_t done, int32_t total)
{
    if (total <= 0 || length <= 0)
        return 0;
    // Done is brought within 0 to total first: over a length of 200, 150 of 100 gives 200 and -5
    // of 100 gives 0.
    const int64_t counted = std::clamp<int64_t>(done, 0, total);
    return length * counted / total;
}
