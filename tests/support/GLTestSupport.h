#pragma once
// Helpers of the GL tests: software rendering, whole-surface read-back and a
// colour check with a tolerance (never byte-exact).
#include "Core/Render2/GLRenderContext.h"
#include "Platform/GL/GLContext.h"
#include "tests/support/SoftwareGL.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Software GL on a headless surface of the size, current on the calling
// thread, with its extensions probed, and a GL render context opened on it.
struct HeadlessDrawing {
    std::unique_ptr<GLContext> gl;
    std::unique_ptr<GLRenderContext> context;
};
// Empty pointers when GL cannot be opened; `failure` then says why.
HeadlessDrawing OpenHeadlessDrawing(int32_t width, int32_t height, std::string& failure);

using Rgba = std::array<uint8_t, 4>;

struct PixelImage {
    int32_t width = 0;
    int32_t height = 0;
    // RGBA, rows bottom-up as GL returns them.
    std::vector<uint8_t> bytes;

    Rgba At(int32_t x, int32_t y) const;
};

// The whole surface as RGBA; an empty image when the read fails.
PixelImage ReadSurface(GLContext& context);

// Empty when every pixel of the rectangle is within tolerance of expected in
// R, G and B; else a description of the first that is not.
std::string CheckRegion(const PixelImage& image, int32_t x, int32_t y, int32_t width, int32_t height,
                        Rgba expected, int tolerance = 2);

// A colour component 0..1 as the byte GL makes of it.
uint8_t ToByte(float component);
