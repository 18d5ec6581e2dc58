#pragma once
// What an image buffer hands the renderer: its texture id and converted pixels.
#include "Core/ImageCodec/ImageDescriptor.h"

#include <cstdint>

struct TextureHandle {
    static constexpr int32_t kNoTexture = -2;

    int32_t TextureId = kNoTexture;
    const uint8_t* Pixels = nullptr;
    ImageDescriptor Descriptor;
};
