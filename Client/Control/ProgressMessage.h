#pragma once
// The load progress as the page's onProgress event carries it. Done and
// total keep their full range (a large presentation has more than 65535
// records), and the percent never passes 100.
#include <cstdint>

struct ProgressMessage {
    int32_t state = 0;
    int32_t done = 0;
    int32_t total = 0;

    static ProgressMessage Make(int32_t state, int32_t done, int32_t total);
    // 0 for a total of 0 or less; 0 to 100, done counted within 0 to total.
    int32_t Percent() const;
};

// The part of `length` that done of total fills, within 0 to length.
int64_t ProgressShare(int64_t length, int32_t done, int32_t total);
