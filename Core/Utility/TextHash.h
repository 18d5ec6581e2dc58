#pragma once
// Hashes of texts a file chooses (names), keyed with the process's seed:
// they cannot be aimed at one bucket of a table without the seed.
#include "Core/Utility/HashSalt.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Four units a step through the seeded mix.
inline size_t HashText(std::u16string_view text) noexcept
{
    uint64_t hash = MixBits64(ProcessHashSeed() ^ text.size());
    size_t at = 0;
    for (; at + 4 <= text.size(); at += 4) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        hash = MixBits64(hash ^ word);
    }
    uint64_t rest = 0;
    for (; at < text.size(); ++at)
        rest = rest << 16 | text[at];
    return static_cast<size_t>(MixBits64(hash ^ rest));
}
