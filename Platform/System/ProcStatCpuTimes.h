#pragma once
// The processors' accumulated idle and total time, from the "cpu" line of
// /proc/stat, in the kernel's clock ticks.
#include <cstdint>
#include <string_view>

struct CpuTimes {
    uint64_t idle = 0;
    uint64_t total = 0;
};

// Reads the first line of the text, which must be the "cpu" summary line
// with at least the user, nice, system and idle fields. False for anything
// else, including a total that does not fit 64 bits.
bool ParseProcStatCpuTimes(std::string_view text, CpuTimes& times);
// False where /proc/stat cannot be read or parsed.
bool ReadProcStatCpuTimes(CpuTimes& times);
