#pragma once
// The bits of a chosen framebuffer config.
#include <cstdint>

struct GLPixelFormat {
    int32_t redBits = 0;
    int32_t greenBits = 0;
    int32_t blueBits = 0;
    int32_t alphaBits = 0;
    int32_t depthBits = 0;
    bool doubleBuffered = false;

    int32_t ColorBits() const { return redBits + greenBits + blueBits; }
};
