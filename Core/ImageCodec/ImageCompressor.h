#pragma once
// Turns a block of format-2 pixels into a stored image (a 64-byte header and
// raw, PNG, JPEG-plane or paletted PNG data) and a stored image back into
// pixels. The coders work in memory; one compressor serves one call at a time.
#include "Core/ImageCodec/CodecMemoryBuffer.h"
#include "Core/ImageCodec/ImageDescriptor.h"
#include "Core/ImageCodec/JpegPlaneCodec.h"
#include "Core/ImageCodec/StoredImageHeader.h"

#include <cstdint>
#include <memory>

class OutputSink;
class Stream;

class ImageCompressor {
public:
    // Stored images are made at most this many pixels a side; larger ones
    // are refused on reading.
    static constexpr uint32_t kMaxSide = 2048;

    ImageCompressor() = default;
    virtual ~ImageCompressor() = default;

    void SetOptions(int32_t method, float quality) noexcept
    {
        method_ = method;
        quality_ = quality;
    }
    int32_t GetMethod() const noexcept { return method_; }
    float GetQuality() const noexcept { return quality_; }

    // Writes one stored image. The descriptor's flags are worked out anew.
    void Compress(const uint8_t* pixels, OutputSink& output, const ImageDescriptor& descriptor);
    // Reads one stored image into new format-2 pixels (Width x 4 bytes a row).
    void Decompress(Stream& input, std::unique_ptr<uint8_t[]>& pixels, ImageDescriptor& descriptor);
    // The total size in a stored image's header (the first 64 bytes of `block`).
    static int32_t GetStoredSize(const uint8_t* block);

private:
    // The plane code and, for PNG, its colour type.
    struct Planes {
        int32_t Code;
        int32_t ColourType;
    };
    static Planes ChoosePlanes(const ImageDescriptor& scanned);
    static void Scan(const uint8_t* pixels, ImageDescriptor& descriptor);

    void WriteRaw(const uint8_t* pixels, OutputSink& output, const ImageDescriptor& descriptor);
    void WritePng(const uint8_t* pixels, OutputSink& output, const ImageDescriptor& descriptor);
    void WriteJpeg(const uint8_t* pixels, OutputSink& output, const ImageDescriptor& descriptor);
    void WritePalettedPng(const uint8_t* pixels, OutputSink& output, const ImageDescriptor& descriptor);
    void WriteStored(OutputSink& output, int32_t method, int32_t format, const ImageDescriptor& descriptor,
                     const uint8_t* data, uint64_t size, int32_t failureCode);
    void EncodeJpegPlane(const uint8_t* pixels, uint32_t width, uint32_t height, JpegPlane plane);

    void ReadData(Stream& input, const StoredImageHeader& header, int32_t failureCode);
    void ReadPng(const StoredImageHeader& header, std::unique_ptr<uint8_t[]>& pixels, ImageDescriptor& descriptor);
    void ReadJpeg(const StoredImageHeader& header, std::unique_ptr<uint8_t[]>& pixels, ImageDescriptor& descriptor);
    void DecodeJpegPlane(uint8_t* pixels, uint32_t width, uint32_t height, JpegPlane plane);

    int32_t method_ = StoredImageHeader::kPng;
    float quality_ = 50.0f;
    std::unique_ptr<CodecMemoryBuffer> buffer_;
};
