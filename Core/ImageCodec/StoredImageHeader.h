#pragma once
// The 64-byte header in front of every stored image, written and read value
// by value, little-endian.
#include "Core/ImageCodec/ImageDescriptor.h"

#include <cstdint>

struct StoredImageHeader {
    static constexpr uint32_t kSize = 64;
    static constexpr uint32_t kMagic = 0x31415926u;
    static constexpr int32_t kVersion = 1;

    enum Method : int32_t { kRaw = -1, kPng = 0, kJpeg = 1, kPalettedPng = 2 };

    int32_t TotalSize = 0;
    uint32_t Magic = kMagic;
    int32_t Version = kVersion;
    int32_t Method = kPng;
    // Raw: the pixel format; PNG and JPEG: the plane code.
    int32_t Format = 0;
    ImageDescriptor Descriptor;

    void Store(unsigned char bytes[kSize]) const noexcept;
    // The flag words become bytes that are 1 when the word is not 0.
    static StoredImageHeader Load(const unsigned char bytes[kSize]) noexcept;
};
