#pragma once
// The log categories of the Debug page's "Log Types:" list, in list order,
// each with its bit of TrackErrorTypes.
#include <cstdint>
#include <span>

struct LogType {
    const char* name;
    uint32_t bit;
};

std::span<const LogType> LogTypeTable();
