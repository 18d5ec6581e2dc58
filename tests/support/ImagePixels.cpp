/*
 * Makes BGRA test images, passes them through the image compressor in memory and measures how far
 * the result strays from the source. MakeTestImage sets up the layout, and the solid and gradient
 * images are merely rules given to it. CompressToBytes and DecompressBytes make up the round trip
 * whose loss MaxDifference reports.
 */
#include "tests/support/ImagePixels.h"

#include "IO/BufferedMemoryReader.h"
#include "IO/LittleEndian.h"
#include "IO/MemoryBlockStream.h"

#include <cstdlib>

TestImage MakeTestImage(uint32_t width, uint32_t height, const PixelRule& rule, uint32_t rowPadding)
{
    TestImage image;
    image.Descriptor.Format = ImageDescriptor::kFormatBGRA;
    image.Descriptor.Width = width;
    image.Descriptor.Height = height;
    image.Descriptor.RowBytes = width * 4 + rowPadding;
    // A width of 3 with 8 bytes of padding gives rows of 20 bytes. The rule sees only the first
    // 12, so the padding keeps 0xEE and shows up if it is taken for pixels.
    image.Pixels.assign(static_cast<size_t>(image.Descriptor.RowBytes) * height, 0xEE);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            rule(x, y, image.Pixels.data() + y * image.Descriptor.RowBytes + x * 4);
    return image;
}

TestImage SolidImage(uint32_t width, uint32_t height, uint8_t b, uint8_t g, uint8_t r, uint8_t a)
{
    return MakeTestImage(width, height, [=](uint32_t, uint32_t, uint8_t* p) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = a;
    });
}

// Width and height must be at least 2, since each less one is a divisor. With a height of 5, row 1
// gets green 63 and, with alpha, 205; the last row gets 255 and 55.
TestImage GradientImage(uint32_t width, uint32_t height, bool withAlpha)
{
    return MakeTestImage(width, height, [=](uint32_t x, uint32_t y, uint8_t* p) {
        p[0] = static_cast<uint8_t>(x * 255 / (width - 1));
        p[1] = static_cast<uint8_t>(y * 255 / (height - 1));
        p[2] = static_cast<uint8_t>(128);
        p[3] = withAlpha ? static_cast<uint8_t>(255 - y * 200 / (height - 1)) : 255;
    });
}

std::vector<uint8_t> CompressToBytes(ImageCompressor& compressor, const TestImage& image)
{
    MemoryBlockStream stream;
    compressor.Compress(image.Pixels.data(), stream, image.Descriptor);
    const unsigned char* data = nullptr;
    uint32_t size = 0;
    stream.GetBuffer(&data, &size);
    // Copied out before the stream is destroyed on return.
    return std::vector<uint8_t>(data, data + size);
}

DecodedImage DecompressBytes(const std::vector<uint8_t>& bytes)
{
    BufferedMemoryReader reader;
    reader.SetBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ImageCompressor compressor;
    DecodedImage decoded;
    compressor.Decompress(reader, decoded.Pixels, decoded.Descriptor);
    return decoded;
}

// Walks the source's size and does not compare the two sizes, so the decoded image must be at
// least as large.
int MaxDifference(const TestImage& image, const DecodedImage& decoded)
{
    int worst = 0;
    for (uint32_t y = 0; y < image.Descriptor.Height; ++y)
        for (uint32_t x = 0; x < image.Descriptor.Width; ++x)
            for (int c = 0; c < 4; ++c) {
                const int difference = std::abs(image.Pixel(x, y)[c] - decoded.Pixel(x, y)[c]);
                worst = difference > worst ? difference : worst;
            }
    return worst;
}

// Four bytes must lie at the offset, for PutWord as well; neither checks the range here.
int32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset) { return LoadLittleEndian<int32_t>(bytes.data() + offset); }

void PutWord(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    StoreLittleEndian(value, bytes.data() + offset);
}
