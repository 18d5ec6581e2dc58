#pragma once
// What one script world may take: how long its scripts may run, one entry
// outside a frame or a whole frame's handlers together, before the watchdog
// stops them, and how much collected heap it may hold. The run time stays
// well below the time a page waits for a frame, so a runaway costs one.
#include <cstddef>
#include <cstdint>

struct ScriptLimits {
    int32_t runTimeMs = 2000;
    size_t memoryBytes = size_t{128} << 20;
};
