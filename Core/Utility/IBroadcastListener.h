#pragma once
// Players and presentations hear process-wide notices through this. The
// message's first 32-bit word is a player or presentation id.
#include <cstdint>

class IBroadcastListener {
public:
    virtual ~IBroadcastListener() = default;
    virtual void OnBroadcast(const int32_t* message, void* value) = 0;
    virtual void OnBroadcastSecondary(const int32_t* message, void* value) = 0;
};
