#pragma once
// Bytes written as hexadecimal digits, two a byte, either case.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The bytes when the text is exactly 2 * count digits; false otherwise.
bool ParseHexBytes(std::string_view hex, uint8_t* bytes, size_t count);

template <size_t Count>
std::optional<std::array<uint8_t, Count>> ParseHexArray(std::string_view hex)
{
    std::array<uint8_t, Count> bytes{};
    if (!ParseHexBytes(hex, bytes.data(), Count))
        return std::nullopt;
    return bytes;
}
