/*
 * Converts values to and from little-endian bytes by shifting an unsigned copy of their bits, so
 * the host's own byte order never matters.
 */
#pragma once
// Multi-byte values in the engine's byte streams are little-endian, on any host.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

template <typename T>
void StoreLittleEndian(T value, unsigned char* bytes) noexcept
{
    using Bits = std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
    // A size of 1 or 3 picks a Bits of another size and stops here; only 2, 4 and 8 compile.
    static_assert(sizeof(T) == sizeof(Bits));
    const auto bits = std::bit_cast<Bits>(value);
    // The low byte goes first: 0x1234 is stored as 34 12.
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
}

template <typename T>
T LoadLittleEndian(const unsigned char* bytes) noexcept
{
    using Bits = std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
    static_assert(sizeof(T) == sizeof(Bits));
    Bits bits = 0;
    // Each byte is widened before the shift, since one promoted to int could not be shifted by 32
    // or more.
    for (size_t i = 0; i < sizeof(T); ++i)
        bits = static_cast<Bits>(bits | (static_cast<Bits>(bytes[i]) << (8 * i)));
    return std::bit_cast<T>(bits);
}
