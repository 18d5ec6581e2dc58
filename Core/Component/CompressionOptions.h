#pragma once
// How an image buffer stores its pixels: the compressor's method and
// quality, the stored size in percent of the source, and what the last
// compression produced.
#include <cstdint>

struct CompressionOptions {
    // -1 raw, 0 PNG, 1 JPEG, 2 paletted PNG.
    int32_t Method = 0;
    float Quality = 50.0f;
    float ScalePercent = 100.0f;
    // Bytes of the last compressed block.
    uint32_t StoredSize = 0;
    // Kept and handed back; nothing here reads it.
    int32_t Extra = 1;
    int32_t Reserved[4] = {0, 0, 0, 0};
};
