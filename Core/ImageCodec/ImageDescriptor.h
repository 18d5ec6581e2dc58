#pragma once
// Describes one block of pixels. Format 2 is four bytes per pixel in memory
// order blue, green, red, alpha, rows from the top.
#include <cstdint>

struct ImageDescriptor {
    static constexpr int32_t kFormatBGRA = 2;

    int32_t Format = 0;
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t RowBytes = 0;
    int32_t Tag = 0;
    uint8_t AlphaIsGrey = 0;
    uint8_t IsGrey = 0;
    uint8_t IsOpaque = 0;
    uint8_t Spare = 0;
    int32_t Reserved[4] = {0, 0, 0, 0};

    // RowBytes x Height, without overflow.
    uint64_t ByteSize() const noexcept { return static_cast<uint64_t>(RowBytes) * Height; }
};
