/*
 * Packs BGRA pixels into a stored image and unpacks one again. On writing, Compress rescans the
 * pixels for their flags, the method picks the writer, the flags pick the planes the coders store,
 * and WriteStored puts the header in front of the data. On reading, Decompress takes the header,
 * ReadData fills buffer_, and ReadPng or ReadJpeg decodes it into a new block. The JPEG helpers
 * and the readers share buffer_ and expect it to be there, so ReadData has to run before either
 * reader, which frees it on leaving.
 */
#include "Core/ImageCodec/ImageCompressor.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/ImageCodec/PaletteQuantizer.h"
#include "Core/ImageCodec/PngCodec.h"
#include "Core/Utility/PresentationLimits.h"
#include "IO/OutputStream.h"
#include "IO/Stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {
constexpr const char16_t* kImageCompressorSource = u"Core\\Render2\\ImageCompressor";
constexpr HRESULT kPngFailure = MakeHResult(0x80043C29u);
constexpr HRESULT kJpegFailure = MakeHResult(0x80043C2Au);
constexpr HRESULT kFormatFailure = MakeHResult(0x80043C2Bu);
constexpr HRESULT kHeaderFailure = MakeHResult(0x80043C31u);

// Plane codes. PNG and JPEG images carry one as the header's Format, and ReadJpeg picks its planes
// by it. ChoosePlanes does not return kAlphaAsGrey; only ReadJpeg takes it.
constexpr int32_t kColour = 1;
constexpr int32_t kColourAlpha = 2;
constexpr int32_t kGrey = 11;
constexpr int32_t kGreyAlpha = 12;
constexpr int32_t kAlphaAsGrey = 22;

// These are the colour type numbers of the PNG standard.
constexpr int kPngGrey = 0;
constexpr int kPngRgb = 2;
constexpr int kPngPalette = 3;
constexpr int kPngGreyAlpha = 4;
constexpr int kPngRgba = 6;

[[noreturn]] void Raise(int32_t line, HRESULT code) { ThrowQVException(kImageCompressorSource, line, code); }

[[noreturn]] void RaiseWhy(int32_t line, HRESULT code, const char* why)
{
    RaiseQVException(kImageCompressorSource, line, code, 1, WideString(why));
}

// With the coding library's reason as the exception's message.
[[noreturn]] void RaiseFailure(int32_t line, HRESULT code, const CodecFailure& failure)
{
    // With no text told, the exception carries the code alone.
    if (!failure.IsTold())
        Raise(line, code);
    RaiseWhy(line, code, failure.text);
}

// The pixels with rows Width x 4 bytes apart; a copy only when the source rows are padded.
const uint8_t* TightPixels(const uint8_t* pixels, const ImageDescriptor& descriptor, std::vector<uint8_t>& copy)
{
    const size_t tight = static_cast<size_t>(descriptor.Width) * 4;
    // Without padding the caller's own pixels are returned and copy stays empty.
    if (descriptor.RowBytes == tight)
        return pixels;
    // The result points into the caller's vector, so copy has to live as long as the returned
    // pointer is used.
    copy.resize(tight * descriptor.Height);
    for (uint32_t y = 0; y < descriptor.Height; ++y)
        std::memcpy(copy.data() + tight * y, pixels + static_cast<size_t>(descriptor.RowBytes) * y, tight);
    return copy.data();
}

// Bounds a size that came from a header before memory is taken for it: 2048 x 2048 pixels of 4
// bytes are 16 MiB at most. It also keeps Width x 4 well inside 32 bits.
void CheckReadableSize(const ImageDescriptor& descriptor, int32_t line, HRESULT code)
{
    if (descriptor.Width == 0 || descriptor.Height == 0 || descriptor.Width > ImageCompressor::kMaxSide ||
        descriptor.Height > ImageCompressor::kMaxSide)
        Raise(line, code);
}

std::unique_ptr<uint8_t[]> AllocatePixels(const ImageDescriptor& descriptor, int32_t line, HRESULT code)
{
    // nothrow turns a failed allocation into the caller's own failure code instead of
    // std::bad_alloc, and the closing () zeroes the block.
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[static_cast<size_t>(descriptor.Width) *
                                                                  descriptor.Height * 4]());
    if (!pixels)
        Raise(line, code);
    return pixels;
}
// The network always has 256 neurons and answers any of them. A smaller
// palette keeps the entries most pixels use; the other pixels take the
// nearest entry kept.
void KeepMostUsedEntries(std::vector<uint8_t>& palette, std::vector<uint8_t>& indices, uint32_t size)
{
    if (size >= 256)
        return;
    // Pixels are counted per palette entry. If entry 7 has 50 pixels, entry 3 has 40 and entry 9
    // has 10, a size of 2 keeps 7 and 3 as the new entries 0 and 1, and the pixels of 9 go to the
    // nearer of the two.
    uint64_t uses[256] = {};
    for (uint8_t index : indices)
        ++uses[index];
    uint8_t order[256];
    for (uint32_t i = 0; i < 256; ++i)
        order[i] = static_cast<uint8_t>(i);
    // Stable, so entries with equal counts stay in palette order and the same image gives the same
    // palette.
    std::stable_sort(order, order + 256, [&](uint8_t a, uint8_t b) { return uses[a] > uses[b]; });
    std::vector<uint8_t> kept(static_cast<size_t>(size) * 4);
    for (uint32_t k = 0; k < size; ++k)
        std::memcpy(kept.data() + 4 * k, palette.data() + 4 * order[k], 4);
    uint8_t mapping[256];
    for (uint32_t i = 0; i < 256; ++i) {
        // Read from the old palette, which is why the kept entries are copied back only at the
        // end.
        const uint8_t* colour = palette.data() + 4 * i;
        uint32_t best = 0;
        int bestDistance = INT32_MAX;
        for (uint32_t k = 0; k < size; ++k) {
            const uint8_t* entry = kept.data() + 4 * k;
            // Sum of the differences of the first three bytes, from 0 to 765; the fourth byte has
            // no part in it.
            const int distance =
                std::abs(entry[0] - colour[0]) + std::abs(entry[1] - colour[1]) + std::abs(entry[2] - colour[2]);
            // The strict comparison gives a tie to the lower k, which is the entry more pixels
            // use.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = k;
            }
        }
        mapping[i] = static_cast<uint8_t>(best);
    }
    for (uint8_t& index : indices)
        index = mapping[index];
    // Only the first size entries are replaced. Those after them are left over from the old
    // palette, so the caller must pass size on as the palette count.
    std::memcpy(palette.data(), kept.data(), kept.size());
}
} // namespace

// Each flag starts set and is cleared by the first pixel that breaks it. A pixel 80, 80, 80, 80
// keeps grey and alphaGrey but clears opaque; a block of nothing but 255 keeps all three.
void ImageCompressor::Scan(const uint8_t* pixels, ImageDescriptor& descriptor)
{
    uint8_t grey = 1;
    uint8_t alphaGrey = 1;
    uint8_t opaque = 1;
    for (uint32_t y = 0; y < descriptor.Height && (grey || alphaGrey || opaque); ++y) {
        const uint8_t* p = pixels + static_cast<size_t>(descriptor.RowBytes) * y;
        for (uint32_t x = 0; x < descriptor.Width; ++x, p += 4) {
            grey = grey && p[0] == p[1] && p[1] == p[2];
            // Needs grey as well, so AlphaIsGrey implies IsGrey.
            alphaGrey = alphaGrey && grey && p[3] == p[0];
            opaque = opaque && p[3] == 255;
            // Once all three are cleared no later pixel can change the result; the outer loop
            // stops on the same test.
            if (!grey && !alphaGrey && !opaque)
                break;
        }
    }
    descriptor.IsGrey = grey;
    descriptor.AlphaIsGrey = alphaGrey;
    descriptor.IsOpaque = opaque;
}

ImageCompressor::Planes ImageCompressor::ChoosePlanes(const ImageDescriptor& scanned)
{
    // Tested first, because a block of nothing but 255 has all three flags set. One grey channel
    // is enough here: ReadPng copies it into alpha, and WriteJpeg leaves the alpha plane out.
    if (scanned.AlphaIsGrey)
        return {kGreyAlpha, kPngGrey};
    if (scanned.IsOpaque && scanned.IsGrey)
        return {kGrey, kPngGrey};
    if (scanned.IsOpaque)
        return {kColour, kPngRgb};
    // Opaque blocks have returned by now, so alpha has to be stored along with the grey.
    if (scanned.IsGrey)
        return {kGreyAlpha, kPngGreyAlpha};
    return {kColourAlpha, kPngRgba};
}

void ImageCompressor::Compress(const uint8_t* pixels, OutputSink& output, const ImageDescriptor& descriptor)
{
    if (descriptor.Format != ImageDescriptor::kFormatBGRA)
        Raise(__LINE__, kFormatFailure);
    // Rows shorter than their pixels, or no pixels, would be read past their end.
    if (!pixels || descriptor.Width == 0 || descriptor.Height == 0 ||
        descriptor.RowBytes < static_cast<uint64_t>(descriptor.Width) * 4)
        Raise(__LINE__, kFormatFailure);
    // The scanned copy goes into the header, so flags set by the caller have no effect. RowBytes
    // stays that of the source rows, and the readers replace it.
    ImageDescriptor scanned = descriptor;
    Scan(pixels, scanned);
    switch (method_) {
    case StoredImageHeader::kRaw:
        WriteRaw(pixels, output, scanned);
        break;
    case StoredImageHeader::kPng:
        WritePng(pixels, output, scanned);
        break;
    case StoredImageHeader::kJpeg:
        WriteJpeg(pixels, output, scanned);
        break;
    case StoredImageHeader::kPalettedPng:
        WritePalettedPng(pixels, output, scanned);
        break;
    default:
        Raise(__LINE__, kFormatFailure);
    }
}

void ImageCompressor::WriteStored(OutputSink& output, int32_t method, int32_t format, const ImageDescriptor& descriptor,
                                  const uint8_t* data, uint64_t size, int32_t failureCode)
{
    // TotalSize is a signed 32-bit field that counts the header too, so 1000 bytes of data give
    // 1064. This limit also keeps the narrowing of size in the last write in range.
    if (size > static_cast<uint64_t>(INT32_MAX) - StoredImageHeader::kSize)
        Raise(__LINE__, failureCode);
    StoredImageHeader header;
    header.TotalSize = static_cast<int32_t>(size + StoredImageHeader::kSize);
    header.Method = method;
    header.Format = format;
    header.Descriptor = descriptor;
    unsigned char bytes[StoredImageHeader::kSize];
    header.Store(bytes);
    OutputStream writer(&output);
    writer.WriteFully(bytes, StoredImageHeader::kSize);
    writer.WriteFully(data, static_cast<int32_t>(size));
}

// Stores the rows with their padding: a width of 10, RowBytes of 48 and a height of 3 give 144
// bytes. The last row must therefore be there in full, padding included. Format holds the pixel
// format here, not a plane code.
void ImageCompressor::WriteRaw(const uint8_t* pixels, OutputSink& output, const ImageDescriptor& descriptor)
{
    WriteStored(output, StoredImageHeader::kRaw, descriptor.Format, descriptor, pixels, descriptor.ByteSize(),
                kFormatFailure);
}

void ImageCompressor::WritePng(const uint8_t* pixels, OutputSink& output, const ImageDescriptor& descriptor)
{
    const Planes planes = ChoosePlanes(descriptor);
    const uint32_t width = descriptor.Width;
    const uint32_t height = descriptor.Height;
    // Samples per pixel: 4 for colour with alpha, 3 for colour, 2 for grey with alpha, 1 for grey.
    const uint32_t samples = planes.ColourType == kPngRgba ? 4 : planes.ColourType == kPngRgb ? 3
                                                         : planes.ColourType == kPngGreyAlpha ? 2
                                                                                              : 1;
    std::vector<uint8_t> gathered;
    std::vector<const uint8_t*> rows(height);
    // Four samples are the source layout itself, so the row pointers lead straight into pixels and
    // step over any padding without a copy.
    if (planes.ColourType == kPngRgba) {
        for (uint32_t y = 0; y < height; ++y)
            rows[y] = pixels + static_cast<size_t>(descriptor.RowBytes) * y;
    } else {
        // Sized once before the row pointers are taken; a later resize could move the storage and
        // leave them dangling.
        gathered.resize(static_cast<size_t>(width) * height * samples);
        for (uint32_t y = 0; y < height; ++y) {
            const uint8_t* in = pixels + static_cast<size_t>(descriptor.RowBytes) * y;
            uint8_t* out = gathered.data() + static_cast<size_t>(width) * samples * y;
            rows[y] = out;
            for (uint32_t x = 0; x < width; ++x, in += 4) {
                // Samples keep their memory order, so the first of three is blue. For grey, in[0]
                // stands for all three colours, which Scan found equal.
                if (samples == 3) {
                    *out++ = in[0];
                    *out++ = in[1];
                    *out++ = in[2];
                } else {
                    *out++ = in[0];
                    // Two samples are grey and then alpha; a single one is grey alone.
                    if (samples == 2)
                        *out++ = in[3];
                }
            }
        }
    }
    CodecMemoryBuffer buffer;
    if (!buffer.Reserve(CodecMemoryBuffer::kInitialCapacity))
        Raise(__LINE__, kPngFailure);
    PngImage image;
    image.Width = width;
    image.Height = height;
    image.ColourType = planes.ColourType;
    if (!EncodePng(image, rows.data(), buffer))
        Raise(__LINE__, kPngFailure);
    // The header gets the plane code, not the PNG colour type. ReadPng goes by the descriptor's
    // flags and does not look at the code.
    WriteStored(output, StoredImageHeader::kPng, planes.Code, descriptor, buffer.Data(), buffer.Size(), kPngFailure);
}

void ImageCompressor::WritePalettedPng(const uint8_t* pixels, OutputSink& output, const ImageDescriptor& descriptor)
{
    // More than 256 entries would not fit a palette.
    if (!(quality_ >= 0.0f && quality_ <= 100.0f))
        Raise(__LINE__, kJpegFailure);
    // Quality sets the palette size here: 0 gives 1 entry, 50 gives 128 and 100 gives 256. The
    // negated test above also refuses NaN, which fails both comparisons.
    const auto size = static_cast<uint32_t>(1 + quality_ * 2.55f);
    std::vector<uint8_t> copy;
    // The quantizer gets a pixel count and no row length, so padding would be taken for pixels.
    const uint8_t* tight = TightPixels(pixels, descriptor, copy);
    const uint64_t count = static_cast<uint64_t>(descriptor.Width) * descriptor.Height;
    std::vector<uint8_t> palette(256 * 4, 0);
    std::vector<uint8_t> indices(count);
    PaletteQuantizer quantizer;
    // The grey ramp is asked for size entries directly, while the neural way is run with 256 and
    // cut down afterwards.
    if (descriptor.IsGrey) {
        quantizer.Quantize(PaletteQuantizer::kGreyRamp, tight, static_cast<uint32_t>(count), size, palette.data(),
                           indices.data());
    } else {
        quantizer.Quantize(PaletteQuantizer::kNeural, tight, static_cast<uint32_t>(count), 256, palette.data(),
                           indices.data());
        KeepMostUsedEntries(palette, indices, size);
    }
    // One index byte per pixel, so rows lie Width bytes apart.
    std::vector<const uint8_t*> rows(descriptor.Height);
    for (uint32_t y = 0; y < descriptor.Height; ++y)
        rows[y] = indices.data() + static_cast<size_t>(descriptor.Width) * y;
    CodecMemoryBuffer buffer;
    if (!buffer.Reserve(CodecMemoryBuffer::kInitialCapacity))
        Raise(__LINE__, kPngFailure);
    PngImage image;
    image.Width = descriptor.Width;
    image.Height = descriptor.Height;
    image.ColourType = kPngPalette;
    image.Palette = palette.data();
    // Must be size and not 256, since entries past it may be left over from before the trimming.
    image.PaletteCount = size;
    if (!EncodePng(image, rows.data(), buffer))
        Raise(__LINE__, kPngFailure);
    // The code is the one the unpaletted image would get; the method is what marks the data as
    // paletted.
    WriteStored(output, StoredImageHeader::kPalettedPng, ChoosePlanes(descriptor).Code, descriptor, buffer.Data(),
                buffer.Size(), kPngFailure);
}

void ImageCompressor::EncodeJpegPlane(const uint8_t* pixels, uint32_t width, uint32_t height, JpegPlane plane)
{
    // Truncated toward zero, so 100.7 is 100.
    if (!(quality_ > -1.0f && quality_ < 101.0f))
        Raise(__LINE__, kJpegFailure);
    // The open bounds let through just what truncates into 0 to 100: -0.5 becomes 0 and 100.9
    // becomes 100. NaN is refused.
    const int quality = static_cast<int>(quality_);
    // Without the leading :: the name would find this member, which hides the free function.
    if (!::EncodeJpegPlane(pixels, width, height, plane, quality, *buffer_))
        Raise(__LINE__, kJpegFailure);
}

void ImageCompressor::WriteJpeg(const uint8_t* pixels, OutputSink& output, const ImageDescriptor& descriptor)
{
    std::vector<uint8_t> copy;
    const uint8_t* tight = TightPixels(pixels, descriptor, copy);
    // Held in the member so that EncodeJpegPlane can reach it; it has to exist before the first
    // plane is encoded.
    buffer_ = std::make_unique<CodecMemoryBuffer>();
    // Frees the buffer on every way out, a throw from a plane or from the output included.
    struct Release {
        std::unique_ptr<CodecMemoryBuffer>& buffer;
        ~Release() { buffer.reset(); }
    } release{buffer_};
    if (!buffer_->Reserve(CodecMemoryBuffer::kInitialCapacity))
        Raise(__LINE__, kJpegFailure);
    const Planes planes = ChoosePlanes(descriptor);
    const uint32_t width = descriptor.Width;
    const uint32_t height = descriptor.Height;
    // The planes go into one buffer in this order, and ReadJpeg has to ask for them in the same
    // order.
    switch (planes.Code) {
    case kColour:
        EncodeJpegPlane(tight, width, height, JpegPlane::Colour);
        break;
    case kColourAlpha:
        EncodeJpegPlane(tight, width, height, JpegPlane::Colour);
        EncodeJpegPlane(tight, width, height, JpegPlane::Alpha);
        break;
    case kGrey:
        EncodeJpegPlane(tight, width, height, JpegPlane::Grey);
        break;
    // Only kGreyAlpha is left of the codes ChoosePlanes returns.
    default:
        EncodeJpegPlane(tight, width, height, JpegPlane::Grey);
        // Alpha equal to grey is not stored twice. The flag travels in the header, so the reader
        // knows that the second plane is absent.
        if (!descriptor.AlphaIsGrey)
            EncodeJpegPlane(tight, width, height, JpegPlane::Alpha);
        break;
    }
    WriteStored(output, StoredImageHeader::kJpeg, planes.Code, descriptor, buffer_->Data(), buffer_->Size(),
                kJpegFailure);
}

int32_t ImageCompressor::GetStoredSize(const uint8_t* block)
{
    if (!block)
        Raise(__LINE__, kHeaderFailure);
    // The block must hold a full header, as its length cannot be checked here.
    const StoredImageHeader header = StoredImageHeader::Load(block);
    if (header.Magic != StoredImageHeader::kMagic || header.TotalSize <= 0)
        Raise(__LINE__, kHeaderFailure);
    return header.TotalSize;
}

void ImageCompressor::Decompress(Stream& input, std::unique_ptr<uint8_t[]>& pixels, ImageDescriptor& descriptor)
{
    unsigned char bytes[StoredImageHeader::kSize];
    uint32_t got = 0;
    // A read may bring fewer bytes than asked for, so it goes on until the header is full; 0 or
    // less ends it as a failure.
    while (got < StoredImageHeader::kSize) {
        const int32_t read = input.Read(bytes + got, static_cast<int32_t>(StoredImageHeader::kSize - got));
        if (read <= 0)
            RaiseWhy(__LINE__, kHeaderFailure, "the stored image ends inside its header");
        got += static_cast<uint32_t>(read);
    }
    const StoredImageHeader header = StoredImageHeader::Load(bytes);
    // Checked before Method is looked at, so that data of another kind is reported as a damaged
    // header and not as an unknown method.
    if (header.Magic != StoredImageHeader::kMagic)
        RaiseWhy(__LINE__, kHeaderFailure, "the stored image's header is damaged");
    switch (header.Method) {
    case StoredImageHeader::kPng:
    case StoredImageHeader::kPalettedPng:
        ReadData(input, header, kPngFailure);
        ReadPng(header, pixels, descriptor);
        break;
    case StoredImageHeader::kJpeg:
        ReadData(input, header, kJpegFailure);
        ReadJpeg(header, pixels, descriptor);
        break;
    case StoredImageHeader::kRaw:
        RaiseWhy(__LINE__, E_FAIL, "raw stored images are not read back");
    default:
        RaiseWhy(__LINE__, kFormatFailure, "the stored image's method is not known");
    }
}

// Loads the data part into a fresh memory buffer. The bytes are read as they
// come, so a header that claims more than is there allocates no more than is there.
void ImageCompressor::ReadData(Stream& input, const StoredImageHeader& header, int32_t failureCode)
{
    // A total of at least the header's size keeps the unsigned subtraction below from wrapping to
    // a huge number.
    if (header.Version != StoredImageHeader::kVersion || header.TotalSize < static_cast<int32_t>(StoredImageHeader::kSize))
        RaiseWhy(__LINE__, failureCode, "the stored image's header is damaged");
    CheckReadableSize(header.Descriptor, __LINE__, failureCode);
    const uint64_t size = static_cast<uint64_t>(header.TotalSize) - StoredImageHeader::kSize;
    if (size > kMaxFileBlockBytes)
        RaiseWhy(__LINE__, failureCode, "the stored image is larger than any the player reads");
    // A new buffer also starts with Size and Position at 0, whatever an earlier call left behind.
    buffer_ = std::make_unique<CodecMemoryBuffer>();
    constexpr size_t kChunk = 64 * 1024;
    // If each read is filled, 150000 bytes come as 65536, 65536 and 18928.
    while (buffer_->Size() < size) {
        const size_t want = static_cast<size_t>(size - buffer_->Size()) < kChunk ? static_cast<size_t>(size - buffer_->Size())
                                                                                 : kChunk;
        // Has to come before Data() is taken, because growing may move the block.
        if (!buffer_->GrowFor(want))
            Raise(__LINE__, failureCode);
        const int32_t read = input.Read(buffer_->Data() + buffer_->Size(), static_cast<int32_t>(want));
        if (read <= 0)
            RaiseWhy(__LINE__, failureCode, "the stored image's data ends early");
        // Moves on by what came, not by what was asked, so a short read only means another turn.
        buffer_->SetSize(buffer_->Size() + static_cast<size_t>(read));
    }
}

void ImageCompressor::ReadPng(const StoredImageHeader& header, std::unique_ptr<uint8_t[]>& pixels,
                              ImageDescriptor& descriptor)
{
    // Frees what ReadData filled, on success and on a throw alike.
    struct Release {
        std::unique_ptr<CodecMemoryBuffer>& buffer;
        ~Release() { buffer.reset(); }
    } release{buffer_};
    ImageDescriptor read = header.Descriptor;
    // The header has the row length of the source, perhaps with padding; the new block has none,
    // so a width of 100 gives 400.
    read.RowBytes = read.Width * 4;
    std::unique_ptr<uint8_t[]> block = AllocatePixels(read, __LINE__, kPngFailure);
    CodecFailure failure;
    if (!DecodePng(*buffer_, read.Width, read.Height, block.get(), failure))
        RaiseFailure(__LINE__, kPngFailure, failure);
    // Only one grey channel was stored for such an image, so alpha is taken from it again: a
    // stored 80 ends as 80 in all four bytes.
    if (read.AlphaIsGrey) {
        uint8_t* p = block.get();
        for (uint64_t i = 0, n = static_cast<uint64_t>(read.Width) * read.Height; i < n; ++i, p += 4)
            p[3] = p[0];
    }
    read.Format = ImageDescriptor::kFormatBGRA;
    // The outputs are set after everything that can fail, so a throw leaves the caller's
    // descriptor and pixels as they were.
    descriptor = read;
    pixels = std::move(block);
}

// Decodes one plane out of buffer_ into the shared block. No offset is passed, so planes must be
// asked for in the order they were written.
void ImageCompressor::DecodeJpegPlane(uint8_t* pixels, uint32_t width, uint32_t height, JpegPlane plane)
{
    CodecFailure failure;
    if (!::DecodeJpegPlane(*buffer_, width, height, plane, pixels, failure))
        RaiseFailure(__LINE__, kJpegFailure, failure);
}

void ImageCompressor::ReadJpeg(const StoredImageHeader& header, std::unique_ptr<uint8_t[]>& pixels,
                               ImageDescriptor& descriptor)
{
    struct Release {
        std::unique_ptr<CodecMemoryBuffer>& buffer;
        ~Release() { buffer.reset(); }
    } release{buffer_};
    ImageDescriptor read = header.Descriptor;
    read.RowBytes = read.Width * 4;
    const uint32_t width = read.Width;
    const uint32_t height = read.Height;
    std::unique_ptr<uint8_t[]> block = AllocatePixels(read, __LINE__, kJpegFailure);
    uint8_t* p = block.get();
    const uint64_t count = static_cast<uint64_t>(width) * height;
    // Format is a plane code here, taken from the file; an unknown one ends in the default case.
    switch (header.Format) {
    case kColour:
        DecodeJpegPlane(p, width, height, JpegPlane::Colour);
        break;
    case kColourAlpha:
        DecodeJpegPlane(p, width, height, JpegPlane::Colour);
        DecodeJpegPlane(p, width, height, JpegPlane::Alpha);
        break;
    case kGrey:
        DecodeJpegPlane(p, width, height, JpegPlane::Grey);
        // kGrey is chosen only for opaque images and has no alpha plane, so full alpha is put back
        // here.
        for (uint64_t i = 0; i < count; ++i)
            p[4 * i + 3] = 255;
        break;
    case kGreyAlpha:
        DecodeJpegPlane(p, width, height, JpegPlane::Grey);
        // The same test as in WriteJpeg; asking for a plane that was left out would read past the
        // data.
        if (!read.AlphaIsGrey)
            DecodeJpegPlane(p, width, height, JpegPlane::Alpha);
        break;
    case kAlphaAsGrey:
        DecodeJpegPlane(p, width, height, JpegPlane::Alpha);
        // Only alpha was stored, and it is spread over the colours: an alpha of 90 gives 90, 90,
        // 90, 90.
        for (uint64_t i = 0; i < count; ++i)
            p[4 * i] = p[4 * i + 1] = p[4 * i + 2] = p[4 * i + 3];
        break;
    default:
        Raise(__LINE__, kJpegFailure);
    }
    read.Format = ImageDescriptor::kFormatBGRA;
    descriptor = read;
    pixels = std::move(block);
}
