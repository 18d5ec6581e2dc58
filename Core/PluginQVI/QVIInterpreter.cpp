/*
 * Converts image chunk files to and from an image adapter. Read checks the common header and lets
 * the revision choose the layout: revision 2 has an encoding record that leads to pixels or a
 * stored image, while older revisions have bare fields without record headers. Both pixel layouts
 * end in InflatePixels, which checks the sizes before it allocates. Write produces revision 2 and
 * picks the encoding by MIME type. The class adds no fields of its own; the stream position links
 * the steps, so the readers must consume records in exactly the order the writers emit them.
 */
#include "Core/PluginQVI/QVIInterpreter.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/ImageAdapter.h"
#include "Core/ImageCodec/ImageCompressor.h"
#include "Core/QVChunk/ChunkDecoder.h"
#include "Core/QVChunk/ChunkEncoder.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PresentationLimits.h"
#include "IO/InputStream.h"
#include "IO/OutputStream.h"

#include <zlib.h>

#include <memory>
#include <new>
#include <vector>

namespace {
constexpr const char16_t* kQVIInterpreterSource = u"Core\\PluginQVI\\QVIInterpreter";
constexpr HRESULT kNullArgument = MakeHResult(0x80044876u);
constexpr HRESULT kReadFailed = MakeHResult(0x80044877u);
constexpr HRESULT kWriterFailed = MakeHResult(0x80044878u);
constexpr HRESULT kCompressFailed = MakeHResult(0x80044879u);
constexpr HRESULT kInflateFailed = MakeHResult(0x8004487Au);
constexpr HRESULT kBadHeader = MakeHResult(0x8004487Cu);
constexpr HRESULT kWriteFailed = MakeHResult(0x8004487Du);
constexpr HRESULT kBadRecord = MakeHResult(0x8004487Eu);

// The encoding record comes first and selects what follows: 8100 to 8102 for pixels, 8200 and 8201
// for a stored image.
constexpr uint16_t kEncodingTag = 8002;
constexpr uint16_t kPixelsUnusedTag = 8100;
constexpr uint16_t kPixelsSizeTag = 8101;
constexpr uint16_t kPixelsDataTag = 8102;
constexpr uint16_t kStoredUnusedTag = 8200;
constexpr uint16_t kStoredImageTag = 8201;
constexpr uint32_t kEncodingPixels = 1;
constexpr uint32_t kEncodingStoredImage = 2;
constexpr uint32_t kRevision = 2;
// ReadLegacy refuses a file whose header flags lack this bit.
constexpr uint32_t kLegacyFlag = 0x1;
constexpr const char16_t* kPresentationImage = u"image/x-qv-image-qx";

[[noreturn]] void RaiseCode(int32_t line, HRESULT code) { ThrowQVException(kQVIInterpreterSource, line, code); }


// The next record must carry `tag` with a payload of `length` bytes.
void ExpectRecord(InputStream& input, uint16_t tag, uint32_t length, int32_t line, HRESULT code)
{
    // The length is checked along with the tag because callers then read a fixed number of bytes,
    // and the next header must start right after them.
    ChunkHeader header;
    ChunkDecoder().ReadChunkHeader(input, header);
    if (header.tag != tag || header.length != length)
        RaiseCode(line, code);
}

void WriteValueRecord(OutputStream& output, uint16_t tag, uint32_t value)
{
    ChunkEncoder().WriteChunkHeader(output, ChunkHeader{tag, 4});
    output.WriteInt(static_cast<int32_t>(value));
}

// Takes the caller's line so that the error points to the call and not to this helper.
CImageAdapter& ImageAdapterOf(CComponentAdapter* adapter, int32_t line)
{
    auto* image = dynamic_cast<CImageAdapter*>(adapter);
    if (!image)
        RaiseCode(line, kNullArgument);
    return *image;
}
} // namespace

QVIInterpreter::QVIInterpreter() : QVInterpreter(kQVIInterpreterSource, kNullArgument, kTypeImage) {}

uint32_t QVIInterpreter::ReadHeader(InputStream& input, uint32_t& flags)
{
    ChunkDecoder decoder;
    ChunkHeader header;
    decoder.ReadChunkHeader(input, header);
    // The signature is stored with two bytes per character, and its length is checked before any
    // of the text is read.
    if (header.tag != kChunkSignature || header.length != 2u * ChunkFileSignature().GetLength())
        RaiseCode(__LINE__, kBadHeader);
    SignatureChunk signature;
    decoder.ReadSignature(input, signature);
    if (!signature.text.Equals(ChunkFileSignature(), true))
        RaiseCode(__LINE__, kBadHeader);
    ExpectRecord(input, kChunkFlags, kChunkCapValue, __LINE__, kBadHeader);
    // The flags must be known before the revision, since one of them decides how its four bytes
    // are read.
    flags = ReadU32(input);
    ExpectRecord(input, kChunkFileType, kChunkCapValue, __LINE__, kBadHeader);
    if (ReadU32(input) != kChunkFileImage)
        RaiseCode(__LINE__, kBadHeader);
    ExpectRecord(input, kChunkRevision, kChunkCapValue, __LINE__, kBadHeader);
    uint32_t revision = 0;
    if (flags & kChunkFlagIntegerRevision) {
        revision = ReadU32(input);
    } else {
        float value = 0;
        input.ReadFloat(&value);
        // A float of 1.0 or less gives 1 and anything else, NaN included, gives 0. Neither equals
        // kRevision, so a file with a float revision goes to ReadLegacy.
        revision = value <= 1.0f ? 1 : 0;
    }
    // Revisions 0 to 2 pass; a newer file is refused here, before its records are misread.
    if (revision > kRevision)
        RaiseCode(__LINE__, kBadHeader);
    return revision;
}

HRESULT QVIInterpreter::Read(InputStream* input, const char16_t*, const char16_t*, CComponentAdapter* adapter,
                             Progress*)
{
    // Tested outside the try block, so null arguments keep their own code. An adapter of the wrong
    // kind is found inside it and comes out as kReadFailed.
    if (!input || !adapter)
        RaiseCode(__LINE__, kNullArgument);
    try {
        CImageAdapter& image = ImageAdapterOf(adapter, __LINE__);
        uint32_t flags = 0;
        const uint32_t revision = ReadHeader(*input, flags);
        if (revision == kRevision) {
            ExpectRecord(*input, kEncodingTag, kChunkCapValue, __LINE__, kBadRecord);
            const uint32_t encoding = ReadU32(*input);
            if (encoding == kEncodingPixels)
                ThrowIfFailed(ReadPixels(*input, image), kQVIInterpreterSource, __LINE__, kBadRecord);
            else if (encoding == kEncodingStoredImage)
                ReadStoredImage(*input, image);
            else
                RaiseCode(__LINE__, kReadFailed);
        } else {
            ThrowIfFailed(ReadLegacy(*input, image, flags), kQVIInterpreterSource, __LINE__, kBadRecord);
        }
    } catch (...) {
        // Replaces whatever was raised while reading, including a failed allocation, so callers
        // see a single code for a bad file.
        RaiseCode(__LINE__, kReadFailed);
    }
    return S_OK;
}

HRESULT QVIInterpreter::ReadPixels(InputStream& input, CImageAdapter& adapter)
{
    ExpectRecord(input, kPixelsUnusedTag, kChunkCapValue, __LINE__, kBadRecord);
    // The value is not used, but it has to be consumed to reach the size record.
    ReadU32(input);
    ExpectRecord(input, kPixelsSizeTag, 8, __LINE__, kBadRecord);
    const uint32_t width = ReadU32(input);
    const uint32_t height = ReadU32(input);
    ChunkHeader data;
    ChunkDecoder().ReadChunkHeader(input, data);
    // Eight bytes are needed for the two counts; a shorter record could not hold them.
    if (data.tag != kPixelsDataTag || data.length < 8)
        RaiseCode(__LINE__, kBadRecord);
    // n is the size of the pixels once inflated and c that of the zlib data. With c at 92 the
    // record length must be 100; the sum is made in 64 bits because c near the 32-bit limit would
    // wrap to a small number.
    const uint32_t n = ReadU32(input);
    const uint32_t c = ReadU32(input);
    // The record holds exactly the two counts and the compressed bytes.
    if (static_cast<uint64_t>(c) + 8 != data.length)
        RaiseCode(__LINE__, kBadRecord);
    InflatePixels(input, adapter, width, height, n, c);
    return S_OK;
}

HRESULT QVIInterpreter::ReadLegacy(InputStream& input, CImageAdapter& adapter, uint32_t flags)
{
    int16_t form = 0;
    input.ReadShort(&form);
    // Read turns this returned code into an exception, so another form fails just as a raised
    // error does.
    if (form != 0)
        return kNullArgument;
    if ((flags & kLegacyFlag) == 0)
        RaiseCode(__LINE__, kBadRecord);
    // Width, height and both counts follow one another with no chunk headers between them, so
    // there is no record length to compare them with.
    const uint32_t width = ReadU32(input);
    const uint32_t height = ReadU32(input);
    const uint32_t n = ReadU32(input);
    const uint32_t c = ReadU32(input);
    InflatePixels(input, adapter, width, height, n, c);
    return S_OK;
}

void QVIInterpreter::InflatePixels(InputStream& input, CImageAdapter& adapter, uint32_t width, uint32_t height,
                                   uint32_t n, uint32_t c)
{
    // Sizes come from the file: the pixel count must be what the sides say,
    // within the cap, and no more than the compressed bytes can inflate to;
    // the compressed bytes must be there. All before allocating.
    const uint64_t pixelBytes = static_cast<uint64_t>(width) * height * 4;
    // For 640 by 480, n must be 1228800. The product is widened to 64 bits first, as two sides of
    // 65536 would wrap to zero in 32 bits. Zero sides are refused separately because they would
    // agree with an n of 0.
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide || pixelBytes != n)
        RaiseCode(__LINE__, kBadRecord);
    // The extra 64 bytes leave room for tiny images, where the ratio alone says little; whether
    // the data is really enough is then up to uncompress.
    if (static_cast<uint64_t>(n) > static_cast<uint64_t>(c) * kMaxInflateRatio + 64)
        RaiseCode(__LINE__, kInflateFailed);
    // The header is built here, not read, so that legacy data, which has none, passes the same
    // length check as a data record.
    ChunkDecoder::CheckLength(input, ChunkHeader{kPixelsDataTag, c}, kChunkCapData);
    // The nothrow form gives null instead of throwing, which the test below turns into
    // kInflateFailed. Adding 1 after widening to size_t keeps the size above zero.
    std::unique_ptr<Bytef[]> compressed(new (std::nothrow) Bytef[static_cast<size_t>(c) + 1]);
    std::unique_ptr<Bytef[]> pixels(new (std::nothrow) Bytef[static_cast<size_t>(n) + 1]);
    if (!compressed || !pixels)
        RaiseCode(__LINE__, kInflateFailed);
    input.ReadFully(compressed.get(), static_cast<int32_t>(c));
    uLongf produced = n;
    // produced goes in as the buffer's capacity and comes back as the bytes written. Data that
    // inflates beyond n fails here; data that inflates to less still succeeds and is caught by the
    // next test.
    if (uncompress(pixels.get(), &produced, compressed.get(), c) != Z_OK)
        RaiseCode(__LINE__, kInflateFailed);
    if (produced != pixelBytes)
        RaiseCode(__LINE__, kBadRecord);
    ImageDescriptor descriptor;
    descriptor.Format = ImageDescriptor::kFormatBGRA;
    descriptor.Width = width;
    descriptor.Height = height;
    // Rows are packed without padding: a width of 640 gives 2560 bytes.
    descriptor.RowBytes = width * 4;
    // The buffer is freed when this method returns, so the pointer is valid only during the call.
    adapter.SetSource(pixels.get(), descriptor);
}

HRESULT QVIInterpreter::ReadStoredImage(InputStream& input, CImageAdapter& adapter)
{
    ExpectRecord(input, kStoredUnusedTag, kChunkCapValue, __LINE__, kBadRecord);
    ReadU32(input);
    ChunkHeader record;
    ChunkDecoder().ReadChunkHeader(input, record);
    if (record.tag != kStoredImageTag)
        RaiseCode(__LINE__, kBadRecord);
    // The length is checked against the cap before the vector is sized by it.
    ChunkDecoder::CheckLength(input, record, kChunkCapData);
    // GetStoredSize below reads the stored header, so the block must be at least that long.
    if (record.length < StoredImageHeader::kSize)
        RaiseCode(__LINE__, kBadRecord);
    std::vector<uint8_t> block(record.length);
    input.ReadFully(block.data(), static_cast<int32_t>(record.length));
    // The buffer copies as many bytes as the stored image's header says:
    // they must be the record's.
    if (ImageCompressor::GetStoredSize(block.data()) != static_cast<int32_t>(record.length))
        RaiseCode(__LINE__, kBadRecord);
    // As with the pixels, the block lives only until this method returns.
    adapter.SetCompressed(block.data());
    return S_OK;
}

HRESULT QVIInterpreter::Write(OutputStream* output, const char16_t* mimeType, CComponentAdapter* adapter, Progress*)
{
    if (!output || !adapter)
        RaiseCode(__LINE__, kNullArgument);
    try {
        CImageAdapter& image = ImageAdapterOf(adapter, __LINE__);
        ChunkFileHeader header;
        // This flag has to accompany the integer revision, or ReadHeader would read the same four
        // bytes as a float.
        header.flags.value = kChunkFlagIntegerRevision;
        header.fileType.value = kChunkFileImage;
        header.revision.value = kRevision;
        ChunkEncoder().WriteFileHeader(*output, header);
        // A null MIME type counts as not being a presentation image and gives the pixel encoding.
        const bool presentation = mimeType && WideString(mimeType).Equals(WideString(kPresentationImage), true);
        const HRESULT result = presentation ? WriteStoredImage(*output, image) : WritePixels(*output, image);
        ThrowIfFailed(result, kQVIInterpreterSource, __LINE__, kWriterFailed);
    } catch (...) {
        // Codes raised by the two writers are replaced by this one, as in Read.
        RaiseCode(__LINE__, kWriteFailed);
    }
    return S_OK;
}

HRESULT QVIInterpreter::WritePixels(OutputStream& output, CImageAdapter& adapter)
{
    uint8_t* pixels = nullptr;
    ImageDescriptor descriptor;
    // The source pixels are preferred; the converted ones are used when the adapter has no source.
    if (adapter.HasSource())
        adapter.GetSource(pixels, descriptor);
    else
        adapter.GetConverted(pixels, descriptor);
    const uint64_t n = descriptor.ByteSize();
    // The limit is 2147483647 bytes, so n still fits the signed WriteInt below and compressBound
    // has room to add its margin in 32 bits.
    if (!pixels || n == 0 || n > UINT32_MAX / 2)
        RaiseCode(__LINE__, kCompressFailed);
    // c is first the worst-case size and, after compress2, the real one.
    uLongf c = compressBound(static_cast<uLong>(n));
    std::unique_ptr<Bytef[]> compressed(new (std::nothrow) Bytef[c]);
    if (!compressed)
        RaiseCode(__LINE__, kCompressFailed);
    // Level 9 trades time for the smallest output. Compressing before the first record is written
    // means a zlib failure leaves nothing but the file header on the output.
    if (compress2(compressed.get(), &c, pixels, static_cast<uLong>(n), 9) != Z_OK)
        RaiseCode(__LINE__, kCompressFailed);
    WriteValueRecord(output, kEncodingTag, kEncodingPixels);
    WriteValueRecord(output, kPixelsUnusedTag, 0);
    ChunkEncoder encoder;
    encoder.WriteChunkHeader(output, ChunkHeader{kPixelsSizeTag, 8});
    output.WriteInt(static_cast<int32_t>(descriptor.Width));
    output.WriteInt(static_cast<int32_t>(descriptor.Height));
    // The 8 covers the two counts, which ReadPixels checks against this length.
    encoder.WriteChunkHeader(output, ChunkHeader{kPixelsDataTag, static_cast<uint32_t>(c) + 8});
    output.WriteInt(static_cast<int32_t>(n));
    output.WriteInt(static_cast<int32_t>(c));
    // A short write is an error, since the record header has already promised c bytes.
    if (output.Write(compressed.get(), static_cast<int32_t>(c)) != static_cast<int32_t>(c))
        RaiseCode(__LINE__, kCompressFailed);
    return S_OK;
}

HRESULT QVIInterpreter::WriteStoredImage(OutputStream& output, CImageAdapter& adapter)
{
    const uint8_t* block = nullptr;
    uint32_t size = 0;
    // An image read from a presentation file holds only its stored image;
    // it is written back as it came.
    if (adapter.HasSource())
        adapter.GetCompressed(block, size);
    else
        adapter.GetHeldCompressed(block, size);
    // Checked before the encoding record goes out, so a missing block does not leave a record
    // without its image.
    if (!block || size == 0)
        RaiseCode(__LINE__, kCompressFailed);
    WriteValueRecord(output, kEncodingTag, kEncodingStoredImage);
    WriteValueRecord(output, kStoredUnusedTag, 0);
    // No separate count is written: ReadStoredImage requires the block's own header to give this
    // same size.
    ChunkEncoder().WriteChunkHeader(output, ChunkHeader{kStoredImageTag, size});
    if (output.Write(block, static_cast<int32_t>(size)) != static_cast<int32_t>(size))
        RaiseCode(__LINE__, kWriteFailed);
    return S_OK;
}
