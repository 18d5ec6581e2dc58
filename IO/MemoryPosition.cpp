/*
 * Turns a seek request into a position within a memory buffer.
 */
#include "IO/MemoryPosition.h"

#include "IO/IOError.h"
#include "IO/Seekable.h"

#include <algorithm>

uint32_t SeekMemoryPosition(int32_t origin, int32_t offset, uint32_t current, uint32_t end, uint32_t limit)
{
    CheckSeekOrigin(origin);
    int64_t base = 0;
    if (origin == kSeekFromCurrent)
        base = current;
    else if (origin == kSeekFromEnd)
        base = end;
    // 64 bits keep the sum from overflowing; position 10 with offset -20 gives -10, clamped to 0.
    const int64_t target = base + offset;
    return static_cast<uint32_t>(std::clamp<int64_t>(target, 0, limit));
}
