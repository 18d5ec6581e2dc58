#pragma once
// The seek rule of the memory streams: from the start, the current position
// or the end, then the offset, clamped to 0 .. limit.
#include <cstdint>

// Raises CIOException for an unknown origin.
uint32_t SeekMemoryPosition(int32_t origin, int32_t offset, uint32_t current, uint32_t end, uint32_t limit);
