/*
 * Opens software GL without a window, reads the surface back and compares regions of it with an
 * expected colour. Problems come back as text or as an empty result, so the calling test decides
 * how to report them.
 */
#include "tests/support/GLTestSupport.h"

#include "Core/Render2/GLExtensionProbe.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>

HeadlessDrawing OpenHeadlessDrawing(int32_t width, int32_t height, std::string& failure)
{
    // Static, so the address given to the render context stays valid after this function returns.
    static const uint8_t kOption = 0;
    // Chosen before the context is opened, since that is when the GL implementation is picked.
    UseSoftwareGL();
    HeadlessDrawing drawing;
    drawing.gl = std::make_unique<GLContext>(GLTarget::Headless(width, height));
    if (!drawing.gl->Open()) {
        failure = drawing.gl->LastFailure().detail;
        return {};
    }
    // The extension string comes from the opened context, so this cannot move above Open.
    GLExtensionProbe::Probe(drawing.gl->ExtensionString());
    drawing.context = std::make_unique<GLRenderContext>(&kOption);
    drawing.context->Open(nullptr, width, height);
    return drawing;
}

Rgba PixelImage::At(int32_t x, int32_t y) const
{
    // Four bytes a pixel, row by row: at width 64, pixel (3, 2) starts at (2 * 64 + 3) * 4 = 524.
    // The caller keeps x and y inside the image.
    const size_t offset = (size_t(y) * size_t(width) + size_t(x)) * 4u;
    return {bytes[offset], bytes[offset + 1], bytes[offset + 2], bytes[offset + 3]};
}

PixelImage ReadSurface(GLContext& context)
{
    PixelImage image;
    if (!context.SurfaceSize(image.width, image.height) || image.width <= 0 || image.height <= 0)
        return {};
    image.bytes.assign(size_t(image.width) * size_t(image.height) * 4u, 0);
    if (!context.ReadPixels(0, 0, image.width, image.height, GLPixelOrder::RGBA, image.bytes.data(),
                            image.bytes.size()))
        return {};
    return image;
}

std::string CheckRegion(const PixelImage& image, int32_t x, int32_t y, int32_t width, int32_t height,
                        Rgba expected, int tolerance)
{
    if (x < 0 || y < 0 || x + width > image.width || y + height > image.height)
        return "region outside the image";
    for (int32_t row = y; row < y + height; ++row) {
        for (int32_t column = x; column < x + width; ++column) {
            const Rgba pixel = image.At(column, row);
            // Alpha is left out of the comparison.
            for (int channel = 0; channel < 3; ++channel) {
                if (std::abs(int(pixel[channel]) - int(expected[channel])) > tolerance) {
                    char text[128];
                    std::snprintf(text, sizeof text, "pixel (%d, %d) is %d %d %d, expected %d %d %d",
                                  column, row, pixel[0], pixel[1], pixel[2], expected[0], expected[1],
                                  expected[2]);
                    return text;
                }
            }
        }
    }
    return {};
}

uint8_t ToByte(float component)
{
    // Rounds to the nearest byte: 0.5 gives 127.5 and so 128. The input must lie within 0 to 1.
    return static_cast<uint8_t>(std::lround(component * 255.0f));
}
