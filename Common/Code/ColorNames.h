#pragma once
// The 140 colour names a page may give for a colour parameter, with their
// standard RGB values as 0xFFRRGGBB.
#include <cstdint>
#include <string_view>

// Exact, lower-case match only; false for any other text.
bool FindColorName(std::string_view lowerName, uint32_t& argb) noexcept;
