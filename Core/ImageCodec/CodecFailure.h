#pragma once
// Why a PNG or JPEG coder gave up, in the coding library's own words where
// it gave any. Filled from the libraries' error callbacks, so it holds a
// fixed array and nothing here throws or allocates.
#include <cstddef>
#include <cstring>

struct CodecFailure {
    static constexpr size_t kMaxText = 200;
    char text[kMaxText + 1] = {};

    // Keeps the first reason: what follows an error is its consequence.
    void Tell(const char* why) noexcept
    {
        if (text[0] != '\0' || !why)
            return;
        std::strncpy(text, why, kMaxText);
        text[kMaxText] = '\0';
    }
    bool IsTold() const noexcept { return text[0] != '\0'; }
};
