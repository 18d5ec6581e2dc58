#pragma once
// An id made of two 64-bit halves, laid out as the id's hash reads them:
// how a file's writer aims ids at a hash.
#include "Core/Utility/Guid.h"

#include <cstdint>
#include <cstring>

inline Guid GuidFromHalves(uint64_t low, uint64_t high)
{
    GuidRecord record;
    std::memcpy(&record, &low, sizeof low);
    std::memcpy(reinterpret_cast<unsigned char*>(&record) + sizeof low, &high, sizeof high);
    Guid id;
    id.CopyFrom(record);
    return id;
}
