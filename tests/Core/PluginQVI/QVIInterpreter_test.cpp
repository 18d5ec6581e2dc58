/*
 * Writes images through the interpreter and reads them back, and feeds it chunk files assembled by
 * hand, both valid and malformed. The fixture holds one interpreter and wraps each image in an
 * adapter for the call, with memory streams on either side. Pixels travel in one of two forms, a
 * zlib stream of raw pixels or a stored compressed image, and the checks look at which of the
 * image buffer's forms gets filled. Failures are matched by code and source name, which tells a
 * refused argument from a failed read or write.
 */
#include "Core/Component/Image.h"
#include "Core/Component/ImageAdapter.h"
#include "Core/PluginQVI/QVIInterpreter.h"
#include "Core/UCXLib/UCXCoordinator.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"
#include "IO/DataOutputStream.h"
#include "IO/LittleEndian.h"
#include "IO/MemoryBlockStream.h"
#include "tests/support/ImagePixels.h"
#include "tests/support/MakeComponent.h"
#include "tests/support/RaisesQVException.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {
constexpr const char16_t* kSource = u"Core\\PluginQVI\\QVIInterpreter";
constexpr const char16_t* kQx = u"image/x-qv-image-qx";
constexpr const char16_t* kQj = u"image/x-qv-image-qj";
constexpr HRESULT kNullArgument = MakeHResult(0x80044876u);
constexpr HRESULT kReadFailed = MakeHResult(0x80044877u);
constexpr HRESULT kWriteFailed = MakeHResult(0x8004487Du);

// A chunk file assembled byte by byte, independent of the interpreter's writer.
class QviBytes {
public:
    QviBytes& U16(uint16_t v) { return Put(v); }
    QviBytes& U32(uint32_t v) { return Put(v); }
    QviBytes& F32(float v) { return Put(v); }
    QviBytes& Bytes(const std::vector<uint8_t>& b)
    {
        data.insert(data.end(), b.begin(), b.end());
        return *this;
    }
    // Tag and length take 2 + 4 = 6 bytes ahead of the payload, so a Value record is 10 bytes
    // long.
    QviBytes& Record(uint16_t tag, uint32_t length) { return U16(tag).U32(length); }
    QviBytes& Value(uint16_t tag, uint32_t v) { return Record(tag, 4).U32(v); }
    // The signature is stored as 16-bit units without a terminator, so TUVIK has length 10. The
    // whole header is then 16 bytes of signature record and three 10-byte values, 46 in all, a sum
    // the malformed-file test relies on.
    QviBytes& Header(uint32_t flags, uint32_t fileType, uint32_t revision, const char16_t* signature = u"TUVIK")
    {
        const size_t length = std::char_traits<char16_t>::length(signature);
        Record(2000, static_cast<uint32_t>(2 * length));
        for (size_t i = 0; i < length; ++i)
            U16(signature[i]);
        return Value(2001, flags).Value(2002, fileType).Value(2003, revision);
    }
    // Differs from Header in storing the revision as the bits of a float. The file type is fixed
    // at 16, as in the valid headers of the other form.
    QviBytes& FloatHeader(uint32_t flags, float revision)
    {
        Record(2000, 10);
        for (char16_t c : std::u16string(u"TUVIK"))
            U16(c);
        return Value(2001, flags).Value(2002, 16).Record(2003, 4).F32(revision);
    }
    std::vector<uint8_t> data;

private:
    // T comes from the parameter type of the calling method, and that alone decides how many bytes
    // are written. Passing a wider expression straight to Put would change the layout.
    template <typename T>
    QviBytes& Put(T v)
    {
        unsigned char b[sizeof(T)];
        StoreLittleEndian(v, b);
        data.insert(data.end(), b, b + sizeof(T));
        return *this;
    }
};

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& pixels)
{
    // The size goes in as the worst-case capacity and comes back from compress2 as the bytes
    // really used, so the buffer is trimmed afterwards.
    uLongf size = compressBound(static_cast<uLong>(pixels.size()));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, pixels.data(), static_cast<uLong>(pixels.size()), 9);
    out.resize(size);
    return out;
}

// Records 8100 to 8102 for pixels of width x height.
QviBytes& PixelRecords(QviBytes& bytes, uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels)
{
    // The sides are written as given and not checked against the pixels, which lets a test state a
    // mismatch. The length of record 8102 counts the two 32-bit sizes before the packed data,
    // hence the extra 8.
    const std::vector<uint8_t> packed = Deflate(pixels);
    return bytes.Value(8100, 0)
        .Record(8101, 8)
        .U32(width)
        .U32(height)
        .Record(8102, static_cast<uint32_t>(packed.size()) + 8)
        .U32(static_cast<uint32_t>(pixels.size()))
        .U32(static_cast<uint32_t>(packed.size()))
        .Bytes(packed);
}

class QVIInterpreterTest : public ::testing::Test {
protected:
    std::unique_ptr<CImage> NewImage() { return MakeComponent<CImage>(kTypeImage); }

    // The bytes are copied into the result while the sink is still alive, since GetBuffer hands
    // out only a pointer and a size.
    std::vector<uint8_t> Write(CImage& image, const char16_t* mimeType)
    {
        MemoryBlockStream sink;
        DataOutputStream output(&sink);
        CImageAdapter adapter(&image);
        EXPECT_EQ(interpreter.Write(&output, mimeType, &adapter, nullptr), S_OK);
        const unsigned char* data = nullptr;
        uint32_t size = 0;
        sink.GetBuffer(&data, &size);
        return std::vector<uint8_t>(data, data + size);
    }

    // The MIME type passed is kQj even for files written as kQx, so the reader has to learn the
    // encoding from the file's own records. Malformed input leaves here as an exception, not as a
    // returned code.
    HRESULT Read(const std::vector<uint8_t>& bytes, CImage& image)
    {
        BufferedMemoryReader memory;
        memory.SetBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
        DataInputStream input(&memory);
        CImageAdapter adapter(&image);
        return interpreter.Read(&input, kQj, u"", &adapter, nullptr);
    }

    // Takes a copy of the converted pixels, so the result can be compared independently of the
    // image. One factor is widened to size_t first, so that row bytes times height is not computed
    // in 32 bits.
    static DecodedImage ConvertedOf(CImage& image)
    {
        uint8_t* pixels = nullptr;
        DecodedImage decoded;
        image.GetImageBuffer()->GetConverted(pixels, decoded.Descriptor);
        const size_t size = static_cast<size_t>(decoded.Descriptor.RowBytes) * decoded.Descriptor.Height;
        decoded.Pixels.reset(new uint8_t[size]);
        std::memcpy(decoded.Pixels.get(), pixels, size);
        return decoded;
    }

    QVIInterpreter interpreter;
};

TEST_F(QVIInterpreterTest, PixelFilesGiveTheSamePixelsBack)
{
    const TestImage pixels = GradientImage(23, 11, true);
    auto written = NewImage();
    written->GetImageBuffer()->SetSource(pixels.Pixels.data(), pixels.Descriptor);
    const std::vector<uint8_t> bytes = Write(*written, kQj);

    auto read = NewImage();
    ASSERT_EQ(Read(bytes, *read), S_OK);
    uint8_t* source = nullptr;
    ImageDescriptor descriptor;
    read->GetImageBuffer()->GetSource(source, descriptor);
    EXPECT_EQ(descriptor.Width, 23u);
    EXPECT_EQ(descriptor.Height, 11u);
    // 23 pixels of 4 bytes make 92, so the rows come back without padding.
    EXPECT_EQ(descriptor.RowBytes, 92u);
    EXPECT_EQ(std::vector<uint8_t>(source, source + pixels.Pixels.size()), pixels.Pixels);
}

TEST_F(QVIInterpreterTest, PresentationImagesTravelAsStoredImages)
{
    const TestImage pixels = GradientImage(30, 20, false);
    auto written = NewImage();
    written->SetCompressionType(1);
    written->SetCompressionQuality(90.0f);
    written->GetImageBuffer()->SetSource(pixels.Pixels.data(), pixels.Descriptor);
    const std::vector<uint8_t> bytes = Write(*written, kQx);

    auto read = NewImage();
    ASSERT_EQ(Read(bytes, *read), S_OK);
    // The stored image is kept compressed on reading and no source appears. Pixels are only asked
    // for through GetConverted below.
    EXPECT_FALSE(read->GetImageBuffer()->HasSource());
    EXPECT_TRUE(read->GetImageBuffer()->HasCompressed());
    const DecodedImage decoded = ConvertedOf(*read);
    EXPECT_EQ(decoded.Descriptor.Width, 30u);
    EXPECT_EQ(decoded.Descriptor.IsOpaque, 1);
    // Compression type 1 at quality 90 need not give exact pixels, so a difference of up to 16 is
    // accepted here, where the zlib form is compared for equality.
    EXPECT_LE(MaxDifference(pixels, decoded), 16);
}

TEST_F(QVIInterpreterTest, AnImageWithoutSourceIsWrittenFromItsConvertedPixels)
{
    const TestImage pixels = SolidImage(6, 5, 10, 20, 30, 40);
    auto written = NewImage();
    // Only the converted pixels are set. After the round trip they arrive as the source of the new
    // image, which is why the source width is checked.
    written->GetImageBuffer()->SetConverted(pixels.Pixels.data(), pixels.Descriptor);
    auto read = NewImage();
    ASSERT_EQ(Read(Write(*written, kQj), *read), S_OK);
    EXPECT_EQ(read->GetSourceWidth(), 6u);
    EXPECT_EQ(MaxDifference(pixels, ConvertedOf(*read)), 0);
}

TEST_F(QVIInterpreterTest, PaddedSourceIsWrittenWithItsPaddingAndRefusedOnReading)
{
    const TestImage padded = MakeTestImage(
        5, 4, [](uint32_t x, uint32_t, uint8_t* p) { p[0] = p[1] = p[2] = p[3] = static_cast<uint8_t>(x); }, 8);
    auto written = NewImage();
    written->GetImageBuffer()->SetSource(padded.Pixels.data(), padded.Descriptor);
    auto read = NewImage();
    // Without padding 5 x 4 pixels take 80 bytes; the padded rows take more, so the byte count no
    // longer fits the sides. The read code, distinct from the write code, shows that writing went
    // through and reading refused.
    EXPECT_TRUE(RaisesQVException([&] { Read(Write(*written, kQj), *read); }, kReadFailed, kSource));
}

TEST_F(QVIInterpreterTest, LegacyFilesNeedFlagBitZero)
{
    const TestImage pixels = GradientImage(4, 3, false);
    const std::vector<uint8_t> packed = Deflate(pixels.Pixels);
    for (uint32_t flags : {1u, 0u}) {
        QviBytes bytes;
        // A legacy file has no tagged records after its header: a 16-bit form, the sides, the
        // unpacked size (4 x 3 x 4 = 48) and the packed size come directly before the zlib data.
        bytes.FloatHeader(flags, 1.0f).U16(0).U32(4).U32(3).U32(48).U32(static_cast<uint32_t>(packed.size())).Bytes(packed);
        auto read = NewImage();
        if (flags) {
            ASSERT_EQ(Read(bytes.data, *read), S_OK);
            EXPECT_EQ(MaxDifference(pixels, ConvertedOf(*read)), 0);
        } else {
            EXPECT_TRUE(RaisesQVException([&] { Read(bytes.data, *read); }, kReadFailed, kSource));
        }
    }
    // A float revision above 1 is revision 0, also a legacy file; a form
    // other than 0 is refused.
    QviBytes zero;
    zero.FloatHeader(1, 1.5f).U16(0).U32(4).U32(3).U32(48).U32(static_cast<uint32_t>(packed.size())).Bytes(packed);
    auto image = NewImage();
    EXPECT_EQ(Read(zero.data, *image), S_OK);
    QviBytes otherForm;
    otherForm.FloatHeader(1, 1.0f).U16(1);
    EXPECT_TRUE(RaisesQVException([&] { Read(otherForm.data, *image); }, kReadFailed, kSource));
}

// Every malformed file fails with the one read code and leaves no pixels.
TEST_F(QVIInterpreterTest, MalformedFilesFailCleanly)
{
    const TestImage pixels = GradientImage(4, 4, false);
    const std::vector<uint8_t> packed = Deflate(pixels.Pixels);
    auto written = NewImage();
    written->GetImageBuffer()->SetSource(pixels.Pixels.data(), pixels.Descriptor);
    const std::vector<uint8_t> stored = Write(*written, kQx);
    // Cuts the bare stored image out of a written file: 46 bytes of header, 10 for record 8002, 10
    // for record 8200 and 6 for the tag and length of 8201. A change to the written layout moves
    // this offset of 72.
    const std::vector<uint8_t> storedImage(stored.begin() + 46 + 10 + 10 + 6, stored.end());

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    auto file = [](auto build) {
        QviBytes b;
        build(b);
        return b.data;
    };
    // The valid start is flags 2, file type 16 and revision 2. The cases leave what precedes their
    // fault intact, so that the reader gets as far as the check they are meant for.
    const Case cases[] = {
        {"empty", {}},
        {"wrong signature", file([](QviBytes& b) { b.Header(2, 16, 2, u"TUVIX"); })},
        {"long signature", file([](QviBytes& b) { b.Header(2, 16, 2, u"TUVIKS"); })},
        {"model file type", file([](QviBytes& b) { b.Header(2, 1, 2).Value(8002, 1); })},
        {"revision 3", file([](QviBytes& b) { b.Header(2, 16, 3).Value(8002, 1); })},
        {"encoding 3", file([](QviBytes& b) { b.Header(2, 16, 2).Value(8002, 3); })},
        {"missing encoding record", file([](QviBytes& b) { b.Header(2, 16, 2).Value(8100, 1); })},
        {"wrong pixel record", file([&](QviBytes& b) { b.Header(2, 16, 2).Value(8002, 1).Value(8200, 0); })},
        {"pixel count not the sides",
         file([&](QviBytes& b) {
             // 4 x 5 pixels need 80 bytes, while the data states and holds 64.
             b.Header(2, 16, 2).Value(8002, 1);
             PixelRecords(b, 4, 5, pixels.Pixels);
         })},
        {"huge sides",
         file([&](QviBytes& b) {
             // 0x10000 x 0x10000 is 2 to the 32nd, which wraps to 0 in 32 bits and would then
             // agree with the stated size of 0. The sides must be multiplied in a wider type.
             b.Header(2, 16, 2).Value(8002, 1).Value(8100, 0).Record(8101, 8).U32(0x10000).U32(0x10000);
             b.Record(8102, 8 + static_cast<uint32_t>(packed.size())).U32(0).U32(static_cast<uint32_t>(packed.size()));
             b.Bytes(packed);
         })},
        {"more pixels than the data can hold",
         file([&](QviBytes& b) {
             // Sides and stated size agree on 64,000,000 bytes, so only the ratio gives the file
             // away: ten deflated bytes can yield roughly ten thousand at most.
             b.Header(2, 16, 2).Value(8002, 1).Value(8100, 0).Record(8101, 8).U32(4000).U32(4000);
             b.Record(8102, 8 + 10).U32(4000u * 4000u * 4u).U32(10).Bytes(std::vector<uint8_t>(10, 0));
         })},
        {"compressed size beyond the record",
         file([&](QviBytes& b) {
             // Sides and unpacked size are right. Only the packed size is false, and it stays just
             // inside the positive range of a signed 32-bit integer.
             b.Header(2, 16, 2).Value(8002, 1).Value(8100, 0).Record(8101, 8).U32(4).U32(4);
             b.Record(8102, 8 + static_cast<uint32_t>(packed.size())).U32(64).U32(0x7FFFFFF0u).Bytes(packed);
         })},
        {"compressed data cut short",
         file([&](QviBytes& b) {
             b.Header(2, 16, 2).Value(8002, 1);
             PixelRecords(b, 4, 4, pixels.Pixels);
             // The record lengths still state the full size, so the file ends five bytes before
             // its last record does.
             b.data.resize(b.data.size() - 5);
         })},
        {"garbled zlib data",
         file([&](QviBytes& b) {
             b.Header(2, 16, 2).Value(8002, 1);
             PixelRecords(b, 4, 4, pixels.Pixels);
             // A zlib stream ends in a four-byte Adler-32 checksum. Flipping the first of those
             // bytes leaves the deflate data intact, so the error shows only when the checksum is
             // compared.
             b.data[b.data.size() - 4] ^= 0xFF;
         })},
        {"stored image longer than its record",
         file([&](QviBytes& b) {
             std::vector<uint8_t> image = storedImage;
             // The image's first word now claims 1000 bytes more than the record carries, while
             // the record length itself is true.
             PutWord(image, 0, static_cast<int32_t>(image.size()) + 1000);
             b.Header(2, 16, 2).Value(8002, 2).Value(8200, 0).Record(8201, static_cast<uint32_t>(image.size())).Bytes(image);
         })},
        {"stored image record beyond the file",
         file([&](QviBytes& b) {
             b.Header(2, 16, 2).Value(8002, 2).Value(8200, 0).Record(8201, 0x100000).Bytes(storedImage);
         })},
        {"stored image shorter than a header",
         file([&](QviBytes& b) {
             // The record holds just two words. The first states 8, the record's real size, so a
             // comparison of lengths alone would not refuse it.
             b.Header(2, 16, 2).Value(8002, 2).Value(8200, 0).Record(8201, 8).U32(8).U32(0x31415926);
         })},
    };
    for (const Case& c : cases) {
        // A fresh image for each case keeps pixels from an earlier case out of the checks below.
        auto read = NewImage();
        EXPECT_TRUE(RaisesQVException([&] { Read(c.bytes, *read); }, kReadFailed, kSource)) << c.name;
        EXPECT_FALSE(read->GetImageBuffer()->HasSource()) << c.name;
        EXPECT_FALSE(read->GetImageBuffer()->HasCompressed()) << c.name;
    }
}

// Each null call passes a valid stream or adapter for the other argument, so the code can only
// come from the null one. The image has no pixels, so the last two calls get past the argument
// checks and fail as write errors.
TEST_F(QVIInterpreterTest, NullArgumentsAndEmptyImages)
{
    auto image = NewImage();
    CImageAdapter adapter(image.get());
    MemoryBlockStream sink;
    DataOutputStream output(&sink);
    EXPECT_TRUE(RaisesQVException([&] { interpreter.Write(nullptr, kQj, &adapter, nullptr); }, kNullArgument, kSource));
    EXPECT_TRUE(RaisesQVException([&] { interpreter.Write(&output, kQj, nullptr, nullptr); }, kNullArgument, kSource));
    // Nothing to write from, in either encoding.
    EXPECT_TRUE(RaisesQVException([&] { interpreter.Write(&output, kQj, &adapter, nullptr); }, kWriteFailed, kSource));
    EXPECT_TRUE(RaisesQVException([&] { interpreter.Write(&output, kQx, &adapter, nullptr); }, kWriteFailed, kSource));
}

// The image itself is passed and not an adapter, so finding the interpreter and wrapping the image
// is left to the coordinator. No compression type is set, and the form used by default must return
// the pixels exactly.
TEST_F(QVIInterpreterTest, TheCoordinatorReadsAndWritesImagesThroughTheRegistry)
{
    const TestImage pixels = GradientImage(9, 9, true);
    auto written = NewImage();
    written->GetImageBuffer()->SetSource(pixels.Pixels.data(), pixels.Descriptor);
    MemoryBlockStream sink;
    DataOutputStream output(&sink);
    ASSERT_EQ(UCXCoordinator::Instance().WriteAsset(&output, kQx, written.get(), nullptr), S_OK);
    const unsigned char* data = nullptr;
    uint32_t size = 0;
    sink.GetBuffer(&data, &size);
    BufferedMemoryReader memory;
    memory.SetBuffer(data, size);
    DataInputStream input(&memory);
    auto read = NewImage();
    ASSERT_EQ(UCXCoordinator::Instance().ReadAsset(&input, kQx, u"", read.get(), nullptr), S_OK);
    EXPECT_EQ(MaxDifference(pixels, ConvertedOf(*read)), 0);
}
} // namespace
