#pragma once
// A colour given as text: "#" with 6 or 8 hexadecimal digits (rrggbb, which
// gets an alpha of ff, or aarrggbb), or one of the 140 colour names in any
// case. The value is 0xAARRGGBB.
#include <cstdint>
#include <string_view>

// False for any other text, the short form "#rgb" included; argb is then
// unchanged.
bool ParseColorText(std::string_view text, uint32_t& argb) noexcept;
