#pragma once
// The load progress as the page's onProgress event carries it: done and
// total cut to 16 bits each, and the percent computed from the cut values.
#include <cstdint>

struct ProgressMessage {
    int32_t state = 0;
    uint32_t packed = 0;

    static ProgressMessage Make(int32_t state, int32_t done, int32_t total);
    uint32_t Done() const { return packed & 0xFFFFu; }
    uint32_t Total() const { return packed >> 16; }
    // 0 for a total of 0; may pass 100 when done passes total.
    int32_t Percent() const;
};
