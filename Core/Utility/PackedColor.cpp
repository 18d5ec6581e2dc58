/*
 * Packs four colour components into one 32-bit word; the float form scales and clamps, then uses
 * the byte form.
 */
#include "Core/Utility/PackedColor.h"

#include "Core/Utility/NumberConversion.h"

uint32_t PackColorBytes(int32_t r, int32_t g, int32_t b, int32_t a) noexcept
{
    const auto low = [](int32_t value) { return static_cast<uint32_t>(value) & 0xFFu; };
    return low(r) | low(g) << 8 | low(b) << 16 | low(a) << 24;
}

uint32_t PackColorFloat(float r, float g, float b, float a) noexcept
{
    // Components 1, 0.5, 0, 1 become bytes 255, 127, 0, 255, packed as 0xFF007FFF.
    return PackColorBytes(ClampToByte(r * 255.0f), ClampToByte(g * 255.0f), ClampToByte(b * 255.0f),
                          ClampToByte(a * 255.0f));
}
