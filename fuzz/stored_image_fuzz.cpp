// The stored-image reader on arbitrary bytes: read from a stream, and, when
// the header's total size matches the bytes, through an image buffer. Every
// failure must be a raised code; decoded pixels must match their descriptor.
#include "Common/Code/TuvikException.h"
#include "Core/Component/ImageBuffer.h"
#include "Core/ImageCodec/ImageCompressor.h"
#include "IO/BufferedMemoryReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    try {
        BufferedMemoryReader reader;
        reader.SetBuffer(data, static_cast<uint32_t>(size));
        ImageCompressor compressor;
        std::unique_ptr<uint8_t[]> pixels;
        ImageDescriptor descriptor;
        compressor.Decompress(reader, pixels, descriptor);
        if (!pixels || descriptor.Format != 2 || descriptor.RowBytes != descriptor.Width * 4 ||
            descriptor.Width > ImageCompressor::kMaxSide || descriptor.Height > ImageCompressor::kMaxSide)
            std::abort();
        // Touch the last pixel: the block must be as large as it claims.
        volatile uint8_t last = pixels[static_cast<size_t>(descriptor.RowBytes) * descriptor.Height - 1];
        (void)last;
    } catch (const CTuvikException&) {
    }
    if (size >= 64) {
        try {
            if (ImageCompressor::GetStoredSize(data) == static_cast<int32_t>(size)) {
                CImageBuffer buffer;
                buffer.SetCompressed(data);
                uint8_t* converted = nullptr;
                ImageDescriptor descriptor;
                buffer.GetConverted(converted, descriptor);
            }
        } catch (const CTuvikException&) {
        }
    }
    return 0;
}
