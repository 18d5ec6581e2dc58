#pragma once
// What one script world may take: how long one entry into its scripts may
// run before the watchdog stops it, and how much collected heap it may hold.
#include <cstddef>
#include <cstdint>

struct ScriptLimits {
    int32_t runTimeMs = 5000;
    size_t memoryBytes = size_t{128} << 20;
};
