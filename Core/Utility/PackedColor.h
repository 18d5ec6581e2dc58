#pragma once
// A packed colour: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
#include <cstdint>

inline uint8_t ColorRed(uint32_t packed) noexcept { return static_cast<uint8_t>(packed & 0xFFu); }
inline uint8_t ColorGreen(uint32_t packed) noexcept { return static_cast<uint8_t>((packed >> 8) & 0xFFu); }
inline uint8_t ColorBlue(uint32_t packed) noexcept { return static_cast<uint8_t>((packed >> 16) & 0xFFu); }
inline uint8_t ColorAlpha(uint32_t packed) noexcept { return static_cast<uint8_t>((packed >> 24) & 0xFFu); }

// Keeps the low 8 bits of each argument.
uint32_t PackColorBytes(int32_t r, int32_t g, int32_t b, int32_t a) noexcept;
// Each component times 255, truncated toward zero and clamped to a byte (a
// component outside 0..1 saturates rather than wrapping to another shade).
uint32_t PackColorFloat(float r, float g, float b, float a) noexcept;
