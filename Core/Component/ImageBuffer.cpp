/*
 * Moves pixels through three stores: source, compressed block, converted pixels. SetSource fills
 * the first and drops the other two; Compress makes the block from the source, and Decompress
 * makes the converted pixels from the block, compressing first when there is none. GetConverted,
 * PrepareConverted and GetTexture start that chain only when no converted pixels are held.
 * Whatever changes an earlier store must drop those derived from it, or stale pixels would be
 * drawn.
 */
#include "Core/Component/ImageBuffer.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/ImageCodec/ImageResampling.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/MemoryBlockStream.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {
constexpr const char16_t* kImageBufferSource = u"Core\\Component\\ImageBuffer";
constexpr HRESULT kBadOption = MakeHResult(0x80043AC4u);
constexpr HRESULT kNoSource = MakeHResult(0x80043AC5u);
constexpr HRESULT kNoConverted = MakeHResult(0x80043AC7u);
constexpr HRESULT kBadPixels = MakeHResult(0x80043AC8u);
constexpr HRESULT kBadExtra = MakeHResult(0x80043B1Fu);

constexpr uint32_t kPlaceholderSide = 16;
constexpr uint32_t kMaxStoredSide = ImageCompressor::kMaxSide;
constexpr uint32_t kMinStoredSide = 8;

[[noreturn]] void Raise(int32_t line, HRESULT code) { ThrowQVException(kImageBufferSource, line, code); }

std::unique_ptr<uint8_t[]> AllocateBlock(uint64_t bytes, int32_t line)
{
    // Halving SIZE_MAX keeps the 64-bit count within size_t before the cast below. A count of zero
    // raises as well, so a returned block is never empty.
    if (bytes == 0 || bytes > SIZE_MAX / 2)
        Raise(line, E_OUTOFMEMORY);
    // The nothrow form turns a failed allocation into the library's own exception, carrying the
    // caller's line. The bytes are left uninitialised.
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]);
    if (!block)
        Raise(line, E_OUTOFMEMORY);
    return block;
}

void CheckDescriptor(const ImageDescriptor& descriptor, int32_t line)
{
    if (descriptor.Width == 0 || descriptor.Height == 0 || descriptor.RowBytes == 0)
        Raise(line, kBadPixels);
}

void CheckReserved(const ImageDescriptor& descriptor, int32_t line)
{
    if (descriptor.Reserved[1] != 0 || descriptor.Reserved[2] != 0 || descriptor.Reserved[3] != 0)
        Raise(line, kBadOption);
}

// Used when a caller hands back the buffer's own block: the shape must match the one it was
// allocated for. Other descriptor fields are neither compared nor taken over.
bool SameShape(const ImageDescriptor& a, const ImageDescriptor& b)
{
    return a.Format == b.Format && a.Width == b.Width && a.Height == b.Height && a.RowBytes == b.RowBytes;
}

bool InPercentRange(float value) { return !std::isnan(value) && value >= 0.0f && value <= 100.0f; }

// One side of the stored image: the product in double precision, truncated,
// then held to 8 .. 2048.
uint32_t StoredSide(float percent, uint32_t side)
{
    // 0.01f is slightly below 0.01, so whole results fall just short and truncate down: 50 percent
    // of 1000 gives 499.99999, stored as 499. One percent of 100 is raised to 8. Each side is held
    // to the limits by itself, so 3000 x 1000 at 100 percent becomes 2048 x 999 and the
    // proportions change.
    const double scaled = static_cast<double>(percent) * side * static_cast<double>(0.01f);
    if (scaled < kMinStoredSide)
        return kMinStoredSide;
    if (scaled > kMaxStoredSide)
        return kMaxStoredSide;
    return static_cast<uint32_t>(scaled);
}
} // namespace

CImageBuffer::CImageBuffer() : CImageBuffer(kImage) {}

CImageBuffer::CImageBuffer(int32_t bufferType) : CSharedBuffer(bufferType)
{
    // Gives the compressor the default options, so that it agrees with options_ before
    // SetCompressionOptions is first called.
    compressor_.SetOptions(options_.Method, options_.Quality);
}

void CImageBuffer::ExchangeConverted(std::unique_ptr<uint8_t[]>& block, ImageDescriptor& descriptor) noexcept
{
    // The caller gets the former block and descriptor back, which may be null, and can refill them
    // for the next exchange.
    std::swap(converted_, block);
    std::swap(convertedDescriptor_, descriptor);
    modified_ = true;
}

void CImageBuffer::AllocateSource(uint32_t width, uint32_t height)
{
    // Worked out in 64 bits, as RowBytes is a 32-bit field: the widest row that passes is
    // 1073741823 pixels, or 4294967292 bytes.
    const uint64_t rowBytes = static_cast<uint64_t>(width) * 4;
    if (width == 0 || height == 0 || rowBytes > UINT32_MAX)
        Raise(__LINE__, kBadPixels);
    // Raises before anything is assigned, so a failed allocation leaves the old source and its
    // descriptor matching. The derived stores are not dropped until SetSource hands the block
    // back.
    source_ = AllocateBlock(rowBytes * height, __LINE__);
    // The source store holds format 2 only; a fresh buffer's descriptor says
    // so, or the block could never be handed back.
    sourceDescriptor_.Format = ImageDescriptor::kFormatBGRA;
    sourceDescriptor_.Width = width;
    sourceDescriptor_.Height = height;
    sourceDescriptor_.RowBytes = static_cast<uint32_t>(rowBytes);
}

void CImageBuffer::SetCompressed(const uint8_t* block)
{
    if (!block)
        Raise(__LINE__, kBadPixels);
    // The buffer's own block, as GetCompressed returns it, is refused.
    if (!compressed_.empty() && block == compressed_.data())
        Raise(__LINE__, kBadPixels);
    const int32_t size = ImageCompressor::GetStoredSize(block);
    // Copied in full before the swap, so a failed allocation leaves the held block unchanged.
    std::vector<uint8_t> copy(block, block + size);
    compressed_.swap(copy);
    // The old converted pixels belong to the former block; without them the next GetConverted
    // decodes the new one. Clearing the failure text lets PrepareConverted try again.
    ReleaseConverted();
    unreadable_ = WideString();
    modified_ = true;
}

void CImageBuffer::GetCompressed(const uint8_t*& block, uint32_t& size)
{
    // Runs on each call and needs a source: a buffer holding only a stored image raises here. The
    // returned pointer is borrowed and lasts until the block is replaced or dropped.
    Compress();
    block = compressed_.data();
    size = static_cast<uint32_t>(compressed_.size());
}

void CImageBuffer::SetSource(const uint8_t* pixels, const ImageDescriptor& descriptor)
{
    CheckDescriptor(descriptor, __LINE__);
    if (descriptor.Format != ImageDescriptor::kFormatBGRA)
        Raise(__LINE__, kBadPixels);
    CheckReserved(descriptor, __LINE__);
    if (!pixels)
        Raise(__LINE__, kBadPixels);
    // Rows shorter than their pixels would be read past their end later.
    if (descriptor.RowBytes < static_cast<uint64_t>(descriptor.Width) * 4)
        Raise(__LINE__, kBadPixels);
    // The way back for pixels edited in place through GetSource: same pointer, so nothing is
    // copied, and the shape must be unchanged.
    if (source_ && pixels == source_.get()) {
        if (!SameShape(descriptor, sourceDescriptor_))
            Raise(__LINE__, kBadPixels);
    } else {
        // Allocated and filled before source_ is replaced, so a failure keeps the old pixels.
        std::unique_ptr<uint8_t[]> block = AllocateBlock(descriptor.ByteSize(), __LINE__);
        std::memcpy(block.get(), pixels, static_cast<size_t>(descriptor.ByteSize()));
        source_ = std::move(block);
        sourceDescriptor_ = descriptor;
    }
    // Needed on the in-place path too, since the caller may have rewritten the pixels behind the
    // same pointer.
    ReleaseConverted();
    compressed_.clear();
    compressed_.shrink_to_fit();
    unreadable_ = WideString();
    modified_ = true;
}

void CImageBuffer::GetSource(uint8_t*& pixels, ImageDescriptor& descriptor)
{
    if (sourceDescriptor_.Width == 0 || sourceDescriptor_.Height == 0)
        Raise(__LINE__, kNoSource);
    // Hands out the store itself, not a copy. After writing to it, call SetSource with the same
    // pointer so that the derived stores are dropped.
    pixels = source_.get();
    descriptor = sourceDescriptor_;
}

void CImageBuffer::SetConverted(const uint8_t* pixels, const ImageDescriptor& descriptor)
{
    CheckDescriptor(descriptor, __LINE__);
    CheckReserved(descriptor, __LINE__);
    if (!pixels)
        Raise(__LINE__, kBadPixels);
    if (converted_ && pixels == converted_.get()) {
        if (!SameShape(descriptor, convertedDescriptor_))
            Raise(__LINE__, kBadPixels);
    } else {
        // A block of the same byte size is reused, so earlier pointers to it stay valid but see
        // the new pixels. Source and compressed block are left as they are.
        if (!converted_ || convertedDescriptor_.ByteSize() != descriptor.ByteSize())
            converted_ = AllocateBlock(descriptor.ByteSize(), __LINE__);
        convertedDescriptor_ = descriptor;
        std::memcpy(converted_.get(), pixels, static_cast<size_t>(descriptor.ByteSize()));
    }
    modified_ = true;
}

void CImageBuffer::GetConverted(uint8_t*& pixels, ImageDescriptor& descriptor)
{
    if (!converted_)
        Decompress();
    if (!converted_)
        Raise(__LINE__, kNoConverted);
    pixels = converted_.get();
    descriptor = convertedDescriptor_;
}

bool CImageBuffer::PrepareConverted(WideString& whyNot)
{
    if (converted_)
        return true;
    // An earlier failure is answered from its kept text without decoding again.
    if (unreadable_.GetLength() > 0) {
        whyNot = unreadable_;
        return false;
    }
    // Nothing to decode: an image not given pixels yet is no mistake.
    if (compressed_.empty() && !source_) {
        whyNot = WideString();
        return false;
    }
    try {
        // Compresses first when only a source is held, so the reason kept below can come from
        // either step.
        Decompress();
    } catch (const CTuvikException& error) {
        const WideString message(error.GetMessage());
        // The text must not be empty: an empty unreadable_ means no failure is known, and the
        // image would be decoded again each frame.
        unreadable_ = message.GetLength() > 0 ? message : WideString(u"it cannot be decoded");
    } catch (...) {
        unreadable_ = WideString(u"it cannot be decoded");
    }
    whyNot = unreadable_;
    return converted_ != nullptr;
}

void CImageBuffer::Compress()
{
    if (!source_)
        Raise(__LINE__, kNoSource);
    const ImageDescriptor& source = sourceDescriptor_;
    MemoryBlockStream stream;
    // Only an image at full scale whose sides both fit goes in unchanged, so a 4 x 4 source stays
    // 4 x 4 here, while the scaling path would raise it to 8 x 8.
    if (options_.ScalePercent == 100.0f && source.Width <= kMaxStoredSide && source.Height <= kMaxStoredSide) {
        compressor_.Compress(source_.get(), stream, source);
    } else {
        const uint32_t width = StoredSide(options_.ScalePercent, source.Width);
        const uint32_t height = StoredSide(options_.ScalePercent, source.Height);
        // The resampler wants rows without padding.
        std::vector<uint8_t> tight;
        const uint8_t* pixels = source_.get();
        // Row padding is cut out: with a width of 3 and 16 bytes a row, the first 12 of each row
        // are copied.
        if (source.RowBytes != source.Width * 4) {
            tight.resize(static_cast<size_t>(source.Width) * 4 * source.Height);
            for (uint32_t y = 0; y < source.Height; ++y)
                std::memcpy(tight.data() + static_cast<size_t>(source.Width) * 4 * y,
                            pixels + static_cast<size_t>(source.RowBytes) * y, static_cast<size_t>(source.Width) * 4);
            pixels = tight.data();
        }
        uint8_t* scaled = nullptr;
        EnlargeImage(1, pixels, source.Width, source.Height, &scaled, width, height, 4);
        if (!scaled)
            Raise(__LINE__, E_OUTOFMEMORY);
        // The resampler's block is released with std::free, not delete, on the raising paths as
        // well.
        std::unique_ptr<uint8_t, decltype(&std::free)> hold(scaled, &std::free);
        // Format and the other fields carry over from the source; only the size fields change to
        // the scaled, unpadded rows.
        ImageDescriptor descriptor = source;
        descriptor.Width = width;
        descriptor.Height = height;
        descriptor.RowBytes = width * 4;
        compressor_.Compress(scaled, stream, descriptor);
    }
    const unsigned char* data = nullptr;
    uint32_t size = 0;
    stream.GetBuffer(&data, &size);
    std::vector<uint8_t> block(data, data + size);
    options_.StoredSize = static_cast<uint32_t>(ImageCompressor::GetStoredSize(block.data()));
    // Swapped in last, so when compressing raises, the block held before is still there.
    compressed_.swap(block);
}

void CImageBuffer::Decompress()
{
    if (compressed_.empty())
        Compress();
    // Dropped before decoding, so a failure leaves no converted store, not an outdated one.
    ReleaseConverted();
    BufferedMemoryReader reader;
    reader.SetBuffer(compressed_.data(), static_cast<uint32_t>(compressed_.size()));
    std::unique_ptr<uint8_t[]> pixels;
    ImageDescriptor descriptor;
    compressor_.Decompress(reader, pixels, descriptor);
    converted_ = std::move(pixels);
    convertedDescriptor_ = descriptor;
    // With a source the block can be made again, so its memory is given back and GetHeldCompressed
    // then returns null. Without one it is the only copy of the image and must stay.
    if (source_) {
        compressed_.clear();
        compressed_.shrink_to_fit();
    }
    modified_ = true;
}

void CImageBuffer::MakePlaceholder(bool pattern)
{
    ImageDescriptor descriptor;
    descriptor.Format = ImageDescriptor::kFormatBGRA;
    descriptor.Width = kPlaceholderSide;
    descriptor.Height = kPlaceholderSide;
    descriptor.RowBytes = kPlaceholderSide * 4;
    // The trailing parentheses zero the bytes, which is already the transparent black wanted when
    // no pattern is asked for.
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[kPlaceholderSide * kPlaceholderSide * 4]());
    if (!pixels)
        Raise(__LINE__, E_FAIL);
    if (pattern) {
        for (uint32_t y = 0; y < kPlaceholderSide; ++y) {
            for (uint32_t x = 0; x < kPlaceholderSide; ++x) {
                uint8_t* p = pixels.get() + (y * kPlaceholderSide + x) * 4;
                p[0] = static_cast<uint8_t>(16 * y);
                // Row 0 gives 256, which the remainder turns into 0; row 1 gives 240, row 15 gives
                // 16. Blue grows downwards and red to the right, both from 0 to 240.
                p[1] = static_cast<uint8_t>((16 * (16 - y)) % 256);
                p[2] = static_cast<uint8_t>(16 * x);
                p[3] = 255;
            }
        }
    }
    SetSource(pixels.get(), descriptor);
}

void CImageBuffer::SetCompressionOptions(const CompressionOptions& options)
{
    if (!InPercentRange(options.Quality) || !InPercentRange(options.ScalePercent))
        Raise(__LINE__, kBadOption);
    for (int32_t word : options.Reserved)
        if (word != 0)
            Raise(__LINE__, kBadOption);
    // Setting equal options again returns before any pixels are dropped, which spares another
    // compression and decoding.
    if (options.Method == options_.Method && options.Quality == options_.Quality &&
        options.ScalePercent == options_.ScalePercent)
        return;
    compressor_.SetOptions(options.Method, options.Quality);
    // Block and converted pixels were made with the old options and can be rebuilt from the
    // source. Without a source they stay, since nothing could replace them; the new options then
    // apply to a source set later.
    if (source_) {
        ReleaseConverted();
        compressed_.clear();
        compressed_.shrink_to_fit();
        modified_ = true;
    }
    options_ = options;
}

void CImageBuffer::SetExtra(int32_t value)
{
    if (value <= 0)
        Raise(__LINE__, kBadExtra);
    // Only a changed value marks the buffer modified; no store depends on it, so none is dropped.
    if (value != options_.Extra)
        modified_ = true;
    options_.Extra = value;
}

void CImageBuffer::LuminanceToAlpha()
{
    const ImageDescriptor& source = sourceDescriptor_;
    if (!source_ || source.Width == 0 || source.Height == 0 || source.Format != ImageDescriptor::kFormatBGRA)
        Raise(__LINE__, kBadPixels);
    for (uint32_t y = 0; y < source.Height; ++y) {
        uint8_t* p = source_.get() + static_cast<size_t>(source.RowBytes) * y;
        // The sum is an int, at most 765, so it cannot wrap; the division truncates, and 10, 20
        // and 40 give 23. Each row starts from RowBytes, which steps over padding.
        for (uint32_t x = 0; x < source.Width; ++x, p += 4)
            p[3] = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
    }
    ReleaseConverted();
    compressed_.clear();
    compressed_.shrink_to_fit();
    modified_ = true;
}

TextureHandle& CImageBuffer::GetTexture()
{
    uint8_t* pixels = nullptr;
    ImageDescriptor descriptor;
    // May decode, and raises when it cannot; PrepareConverted called first tells the same without
    // raising.
    GetConverted(pixels, descriptor);
    // A borrowed pointer into the converted store: it goes stale once that store is released or
    // replaced, so ask again instead of keeping the handle.
    texture_.Pixels = pixels;
    texture_.Descriptor = descriptor;
    texture_.TextureId = textureId_;
    return texture_;
}

void CImageBuffer::ReleaseConverted() noexcept
{
    converted_.reset();
    // Reset with the block, so that width, height and opacity do not go on describing pixels that
    // are gone.
    convertedDescriptor_ = ImageDescriptor{};
}

uint64_t CImageBuffer::GetDecodedBytes() const
{
    // Widened before multiplying, as two 32-bit factors can exceed 32 bits. Source and converted
    // pixels both count: 20000 bytes each, with the block dropped after decoding, make 40000.
    const auto bytesOf = [](const ImageDescriptor& image) { return uint64_t{image.RowBytes} * image.Height; };
    return (HasSource() ? bytesOf(sourceDescriptor_) : 0) + (HasConverted() ? bytesOf(convertedDescriptor_) : 0) +
           compressed_.size();
}
