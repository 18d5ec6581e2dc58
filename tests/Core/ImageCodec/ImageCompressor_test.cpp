/*
 * Compresses small generated pictures into a stored block, a 64-byte header followed by the coded
 * data, and reads them back. SetOptions chooses the method (0 PNG, 1 JPEG, 2 paletted PNG, -1 raw)
 * and a quality that the lossy methods use. The scan of the pixels decides the plane code in the
 * header and the grey and opaque flags that decoding reports. The failure cases start from a valid
 * block and spoil it, because the exception's code tells which stage refused it: the header, the
 * choice of method, or one of the coders.
 */
#include "Core/ImageCodec/ImageCompressor.h"
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/Utf8.h"
#include "IO/BufferedMemoryReader.h"
#include "tests/support/ImagePixels.h"
#include "tests/support/RaisesQVException.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace {
// This text has to equal the source that the exceptions carry, which differs from the folder the
// header is included from.
constexpr const char16_t* kSource = u"Core\\Render2\\ImageCompressor";
constexpr HRESULT kPngFailure = MakeHResult(0x80043C29u);
constexpr HRESULT kJpegFailure = MakeHResult(0x80043C2Au);
constexpr HRESULT kFormatFailure = MakeHResult(0x80043C2Bu);
constexpr HRESULT kHeaderFailure = MakeHResult(0x80043C31u);

// Header offsets.
constexpr size_t kTotalSize = 0;
// These are byte offsets of 32-bit words in the stored header; WordAt and PutWord take them to
// read or spoil one field.
constexpr size_t kMagic = 4;
constexpr size_t kVersion = 8;
constexpr size_t kMethod = 12;
constexpr size_t kFormat = 16;
constexpr size_t kWidth = 20;
constexpr size_t kHeight = 24;
constexpr size_t kRowBytes = 28;

struct ImageCase {
    const char* name;
    TestImage (*make)();
    // The format word the compressor is expected to store. In the cases below 1 is opaque colour,
    // 2 colour with alpha, 11 opaque grey and 12 grey with alpha.
    int32_t planeCode;
    // Expected flags after decoding. alphaIsGrey is 1 when alpha equals the grey value in the
    // whole picture, which also holds for transparent black, where both are 0.
    uint8_t alphaIsGrey, isGrey, isOpaque;
};

// GoogleTest finds this overload by argument type and prints the case's name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.name; }

// The cases cover both settings of grey and of opaque. The two patterned pictures with plane code
// 12 differ in alphaIsGrey alone, which shows that the flag is not derived from the plane code.
const ImageCase kImages[] = {
    {"OpaqueColour", [] { return GradientImage(40, 30, false); }, 1, 0, 0, 1},
    {"ColourWithAlpha", [] { return GradientImage(40, 30, true); }, 2, 0, 0, 0},
    {"OpaqueGrey",
     [] {
         return MakeTestImage(33, 17, [](uint32_t x, uint32_t, uint8_t* p) {
             // The largest value is 32 * 7 = 224, so the ramp does not wrap around in a byte.
             p[0] = p[1] = p[2] = static_cast<uint8_t>(x * 7);
             p[3] = 255;
         });
     },
     11, 0, 1, 1},
    {"GreyAlphaEqualsGrey",
     [] {
         return MakeTestImage(20, 20, [](uint32_t x, uint32_t y, uint8_t* p) {
             // Alpha is set to the same value as the grey, at most 19 * 10 + 19 = 209, so the scan
             // has to find them equal at each pixel.
             p[0] = p[1] = p[2] = p[3] = static_cast<uint8_t>(x * 10 + y);
         });
     },
     12, 1, 1, 0},
    {"TransparentBlack", [] { return SolidImage(16, 16, 0, 0, 0, 0); }, 12, 1, 1, 0},
    {"GreyWithOwnAlpha",
     [] {
         return MakeTestImage(24, 12, [](uint32_t x, uint32_t y, uint8_t* p) {
             p[0] = p[1] = p[2] = static_cast<uint8_t>(x * 10);
             p[3] = static_cast<uint8_t>(100 + y * 10);
         });
     },
     12, 0, 1, 0},
};

class StoredImageRoundTrip : public ::testing::TestWithParam<ImageCase> {};

TEST_P(StoredImageRoundTrip, PngGivesTheSamePixelsBackWithTheScannedFlags)
{
    const ImageCase& c = GetParam();
    const TestImage image = c.make();
    ImageCompressor compressor;
    const std::vector<uint8_t> stored = CompressToBytes(compressor, image);
    // The total counts the header as well as the coded data, and GetStoredSize reads that same
    // word.
    EXPECT_EQ(WordAt(stored, kTotalSize), static_cast<int32_t>(stored.size()));
    EXPECT_EQ(WordAt(stored, kMethod), 0);
    EXPECT_EQ(WordAt(stored, kFormat), c.planeCode);
    EXPECT_EQ(ImageCompressor::GetStoredSize(stored.data()), static_cast<int32_t>(stored.size()));

    const DecodedImage decoded = DecompressBytes(stored);
    // The plane code describes how the data is stored. Decoding gives format 2 again, the one the
    // compressor accepts, even for a picture stored as a single grey plane.
    EXPECT_EQ(decoded.Descriptor.Format, 2);
    EXPECT_EQ(decoded.Descriptor.Width, image.Descriptor.Width);
    EXPECT_EQ(decoded.Descriptor.Height, image.Descriptor.Height);
    EXPECT_EQ(decoded.Descriptor.AlphaIsGrey, c.alphaIsGrey);
    EXPECT_EQ(decoded.Descriptor.IsGrey, c.isGrey);
    EXPECT_EQ(decoded.Descriptor.IsOpaque, c.isOpaque);
    EXPECT_EQ(MaxDifference(image, decoded), 0);
}

TEST_P(StoredImageRoundTrip, JpegGivesThePixelsBackWithinTolerance)
{
    const ImageCase& c = GetParam();
    const TestImage image = c.make();
    ImageCompressor compressor;
    compressor.SetOptions(1, 95.0f);
    const std::vector<uint8_t> stored = CompressToBytes(compressor, image);
    EXPECT_EQ(WordAt(stored, kMethod), 1);
    EXPECT_EQ(WordAt(stored, kFormat), c.planeCode);
    const DecodedImage decoded = DecompressBytes(stored);
    EXPECT_LE(MaxDifference(image, decoded), 12);
    // The tolerance of 12 would let an alpha of 243 pass. An opaque picture must come back with
    // exactly 255, or it would turn slightly transparent.
    if (c.isOpaque) {
        for (uint32_t i = 0; i < image.Descriptor.Width * image.Descriptor.Height; ++i)
            ASSERT_EQ(decoded.Pixels[4 * i + 3], 255);
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Images, StoredImageRoundTrip, ::testing::ValuesIn(kImages),
                         [](const auto& info) { return std::string(info.param.name); });

// Padded rows decode exactly like the same pixels without padding.
TEST(ImageCompressor, PaddedSourceRowsAreStoredWithoutThePadding)
{
    const auto rule = [](uint32_t x, uint32_t y, uint8_t* p) {
        p[0] = static_cast<uint8_t>(x * 20);
        p[1] = static_cast<uint8_t>(y * 30);
        p[2] = 7;
        // Alpha changes at x = 5, so the picture is not opaque and the padding has to be skipped
        // for the alpha values as well as for the colours.
        p[3] = static_cast<uint8_t>(x < 5 ? 255 : 100);
    };
    const TestImage padded = MakeTestImage(10, 6, rule, 12);
    const TestImage tight = MakeTestImage(10, 6, rule);
    // Methods 1 and 2 lose detail, so the padded picture is compared with the tight one after both
    // went through the same coder. Padding that leaked into the data would make the two differ.
    // Only method 0 can also be compared with the source exactly.
    for (int32_t method : {0, 1, 2}) {
        ImageCompressor compressor;
        compressor.SetOptions(method, 100.0f);
        const DecodedImage fromPadded = DecompressBytes(CompressToBytes(compressor, padded));
        const DecodedImage fromTight = DecompressBytes(CompressToBytes(compressor, tight));
        // 10 pixels of 4 bytes make a row of 40 bytes, and 6 such rows make the 240 bytes compared
        // next.
        EXPECT_EQ(fromPadded.Descriptor.RowBytes, 40u) << method;
        EXPECT_EQ(std::vector<uint8_t>(fromPadded.Pixels.get(), fromPadded.Pixels.get() + 240),
                  std::vector<uint8_t>(fromTight.Pixels.get(), fromTight.Pixels.get() + 240))
            << method;
        if (method == 0) {
            EXPECT_EQ(MaxDifference(padded, fromPadded), 0);
        }
    }
}

TEST(ImageCompressor, PalettedPngKeepsAFewColoursAndGreyRamps)
{
    // Four colours fit any palette of at least four entries.
    const TestImage colours = MakeTestImage(64, 64, [](uint32_t x, uint32_t y, uint8_t* p) {
        // The picture falls into four squares of 32 by 32. For x = 40, y = 10 this gives 1 + 0 =
        // 1, and for x = 40, y = 40 it gives 1 + 2 = 3.
        const int quadrant = (x / 32) + 2 * (y / 32);
        const uint8_t table[4][3] = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {220, 220, 40}};
        p[0] = table[quadrant][0];
        p[1] = table[quadrant][1];
        p[2] = table[quadrant][2];
        p[3] = 255;
    });
    ImageCompressor compressor;
    compressor.SetOptions(2, 50.0f);
    std::vector<uint8_t> stored = CompressToBytes(compressor, colours);
    EXPECT_EQ(WordAt(stored, kMethod), 2);
    DecodedImage decoded = DecompressBytes(stored);
    EXPECT_LE(MaxDifference(colours, decoded), 6);

    // Quality 0 gives a palette of one entry: every pixel the same grey.
    const TestImage grey = MakeTestImage(16, 16, [](uint32_t x, uint32_t, uint8_t* p) {
        p[0] = p[1] = p[2] = static_cast<uint8_t>(x * 16);
        p[3] = 255;
    });
    compressor.SetOptions(2, 0.0f);
    decoded = DecompressBytes(CompressToBytes(compressor, grey));
    // 16 by 16 pixels make 256. The one palette entry is black, so even the brightest source
    // value, 240, comes back as 0.
    for (uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(decoded.Pixels[4 * i], 0) << i;
    // Quality 100 gives 255 entries of a grey ramp: within a level or two.
    compressor.SetOptions(2, 100.0f);
    decoded = DecompressBytes(CompressToBytes(compressor, grey));
    EXPECT_LE(MaxDifference(grey, decoded), 2);
}

TEST(ImageCompressor, QualityIsTruncatedAndRangeChecked)
{
    const TestImage image = GradientImage(16, 16, false);
    ImageCompressor compressor;
    // The fraction is dropped towards zero before the range check: 100.7 counts as 100 and -0.5 as
    // 0, and both lie within 0 to 100.
    for (float accepted : {100.7f, 100.0f, 0.0f, -0.5f}) {
        compressor.SetOptions(1, accepted);
        EXPECT_NO_THROW(CompressToBytes(compressor, image)) << accepted;
    }
    for (float refused : {101.0f, -1.0f}) {
        // The paletted PNG method reports a bad quality with the JPEG code as well, so callers
        // cannot tell the two methods apart by it. SetOptions itself accepts the value; the
        // refusal comes when compressing.
        for (int32_t method : {1, 2}) {
            compressor.SetOptions(method, refused);
            EXPECT_TRUE(RaisesQVException([&] { CompressToBytes(compressor, image); }, kJpegFailure, kSource))
                << refused << " " << method;
        }
    }
}

TEST(ImageCompressor, RefusesOtherFormatsAndMethods)
{
    TestImage image = GradientImage(8, 8, false);
    ImageCompressor compressor;
    image.Descriptor.Format = 3;
    EXPECT_TRUE(RaisesQVException([&] { CompressToBytes(compressor, image); }, kFormatFailure, kSource));
    image.Descriptor.Format = 2;
    // A row of 8 pixels needs 32 bytes. With 16 the rows would overlap and the last ones would run
    // past the pixels, so the descriptor is refused.
    image.Descriptor.RowBytes = 16;
    EXPECT_TRUE(RaisesQVException([&] { CompressToBytes(compressor, image); }, kFormatFailure, kSource));
    // The descriptor is valid again from here, so the next refusal can come only from the method.
    image.Descriptor.RowBytes = 32;
    compressor.SetOptions(3, 50.0f);
    EXPECT_TRUE(RaisesQVException([&] { CompressToBytes(compressor, image); }, kFormatFailure, kSource));
}

TEST(ImageCompressor, RawImagesAreWrittenButNotReadBack)
{
    const TestImage image = GradientImage(8, 4, true);
    ImageCompressor compressor;
    compressor.SetOptions(-1, 50.0f);
    const std::vector<uint8_t> stored = CompressToBytes(compressor, image);
    // The 64-byte header is followed by the pixels as they are, 8 * 4 * 4 = 128 bytes, 192 in all.
    ASSERT_EQ(stored.size(), 64u + 8 * 4 * 4);
    EXPECT_EQ(WordAt(stored, kMethod), -1);
    EXPECT_EQ(WordAt(stored, kFormat), 2);
    EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 64, stored.end()), image.Pixels);
    EXPECT_TRUE(RaisesQVException([&] { DecompressBytes(stored); }, E_FAIL, kSource));
}

// A valid stored image of each coder, then one field or the length spoiled.
struct Spoil {
    const char* name;
    int32_t method;
    // Changes the stored block in place, and may also shorten it.
    void (*apply)(std::vector<uint8_t>&);
    HRESULT code;
};

void PrintTo(const Spoil& s, std::ostream* out) { *out << s.name; }

// The header's length and magic are checked before the method is looked at, so damage there gives
// kHeaderFailure for both coders. An unknown method gives kFormatFailure. Once a coder is chosen,
// a bad version, size, total or data gives that coder's code. The PNG case with a width of
// 0x40000000 matters because 4 bytes a pixel would make the row 2^32 bytes, which is 0 in 32 bits.
const Spoil kSpoils[] = {
    {"PngMagicOneBit", 0, [](std::vector<uint8_t>& b) { b[kMagic] ^= 1; }, kHeaderFailure},
    {"JpegMagicOneBit", 1, [](std::vector<uint8_t>& b) { b[kMagic] ^= 0x80; }, kHeaderFailure},
    {"HeaderCutShort", 0, [](std::vector<uint8_t>& b) { b.resize(40); }, kHeaderFailure},
    {"UnknownMethod", 0, [](std::vector<uint8_t>& b) { PutWord(b, kMethod, 5); }, kFormatFailure},
    {"PngVersion", 0, [](std::vector<uint8_t>& b) { PutWord(b, kVersion, 2); }, kPngFailure},
    {"JpegVersion", 1, [](std::vector<uint8_t>& b) { PutWord(b, kVersion, 0); }, kJpegFailure},
    {"PngWidthDiffers", 0, [](std::vector<uint8_t>& b) { PutWord(b, kWidth, 31); }, kPngFailure},
    {"JpegHeightDiffers", 1, [](std::vector<uint8_t>& b) { PutWord(b, kHeight, 31); }, kJpegFailure},
    {"PngHugeSides", 0, [](std::vector<uint8_t>& b) { PutWord(b, kWidth, 0x40000000); }, kPngFailure},
    {"JpegHugeSides", 1,
     [](std::vector<uint8_t>& b) {
         // Each side fits the 16-bit size fields of a JPEG, but 60000 * 60000 is 3.6 thousand
         // million pixels, too many for a signed 32-bit count, and four times that in bytes
         // exceeds the unsigned range too.
         PutWord(b, kWidth, 60000);
         PutWord(b, kHeight, 60000);
     },
     kJpegFailure},
    {"PngTotalBelowHeader", 0, [](std::vector<uint8_t>& b) { PutWord(b, kTotalSize, 10); }, kPngFailure},
    {"PngTotalBeyondData", 0, [](std::vector<uint8_t>& b) { PutWord(b, kTotalSize, WordAt(b, 0) + 100); },
     kPngFailure},
    {"JpegTotalHuge", 1, [](std::vector<uint8_t>& b) { PutWord(b, kTotalSize, 0x7FFFFFF0); }, kJpegFailure},
    {"PngDataCut", 0,
     [](std::vector<uint8_t>& b) {
         b.resize(b.size() - 30);
         // The total is set to the shortened length, so the size check passes and the cut must be
         // noticed while the PNG data is decoded.
         PutWord(b, kTotalSize, static_cast<int32_t>(b.size()));
     },
     kPngFailure},
    {"JpegDataCut", 1,
     [](std::vector<uint8_t>& b) {
         b.resize(b.size() / 2);
         // As for the PNG, the total matches what is left, so the decoder itself has to miss the
         // second half.
         PutWord(b, kTotalSize, static_cast<int32_t>(b.size()));
     },
     kJpegFailure},
    // libjpeg's own errors come back as the JPEG code.
    {"JpegNotAJpeg", 1, [](std::vector<uint8_t>& b) { b[64] = b[65] = 0; }, kJpegFailure},
    {"JpegMarkersGarbled",
     1,
     [](std::vector<uint8_t>& b) {
         // Starting at 66 keeps the two bytes of the JPEG start marker at 64 and 65, so the data
         // is still taken for a JPEG and fails later, among its markers.
         for (size_t i = 66; i < 200 && i < b.size(); i += 3)
             b[i] = 0xFF;
     },
     kJpegFailure},
    {"JpegSecondPlaneMissing", 1, [](std::vector<uint8_t>& b) { PutWord(b, kFormat, 2); }, kJpegFailure},
    {"JpegUnknownPlaneCode", 1, [](std::vector<uint8_t>& b) { PutWord(b, kFormat, 3); }, kJpegFailure},
    {"PngDataGarbled",
     0,
     [](std::vector<uint8_t>& b) {
         // The PNG begins at 64 with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes in
         // all. Starting 40 bytes in leaves both intact, so the damage falls in what follows them.
         for (size_t i = 64 + 40; i < b.size(); i += 7)
             b[i] ^= 0x5A;
     },
     kPngFailure},
};

class SpoiltStoredImage : public ::testing::TestWithParam<Spoil> {};

TEST_P(SpoiltStoredImage, FailsWithItsCode)
{
    const Spoil& s = GetParam();
    ImageCompressor compressor;
    compressor.SetOptions(s.method, 80.0f);
    // The gradient is opaque, so its plane code is 1 and one plane is stored. That is why the case
    // that sets the code to 2 asks for a second plane that is not there. The sides are 30 and 20,
    // so a stored 31 contradicts either of them.
    std::vector<uint8_t> stored = CompressToBytes(compressor, GradientImage(30, 20, false));
    s.apply(stored);
    EXPECT_TRUE(RaisesQVException([&] { DecompressBytes(stored); }, s.code, kSource));
}

INSTANTIATE_TEST_SUITE_P(Spoils, SpoiltStoredImage, ::testing::ValuesIn(kSpoils),
                         [](const auto& info) { return std::string(info.param.name); });

// What the coding library said travels as the exception's message, so a
// picture that cannot be read can be told with its reason.
TEST(ImageCompressor, ADamagedImageFailsWithTheCodingLibrarysReason)
{
    // The second byte of a PNG signature is the letter P, so this spoils the signature and leaves
    // the stored header valid.
    const auto damagedSignature = [](std::vector<uint8_t>& b) { b[64 + 1] = 'Q'; };
    const auto damagedData = [](std::vector<uint8_t>& b) {
        const std::string text(b.begin(), b.end());
        const size_t data = text.find("IDAT");
        ASSERT_NE(data, std::string::npos);
        // The chunk type takes 4 bytes, so this leaves the type and the first 4 data bytes alone
        // and inverts the 10 after them. The chunk is still recognised as IDAT, and the message
        // can name it.
        for (size_t at = data + 8; at < data + 18; ++at)
            b[at] ^= 0xFF;
    };
    const struct {
        const char* name;
        int32_t method;
        std::function<void(std::vector<uint8_t>&)> apply;
        HRESULT code;
        // How libpng's or libjpeg's text begins.
        const char16_t* says;
    } cases[] = {
        {"PNG signature", 0, damagedSignature, kPngFailure, u"Not a PNG file"},
        {"PNG image data", 0, damagedData, kPngFailure, u"IDAT: "},
        {"JPEG start", 1, [](std::vector<uint8_t>& b) { b[64] = b[65] = 0; }, kJpegFailure,
         u"Not a JPEG file: starts with 0x00 0x00"},
        {"stored header", 0, [](std::vector<uint8_t>& b) { b[kMagic] ^= 1; }, kHeaderFailure,
         u"the stored image's header is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageCompressor compressor;
        compressor.SetOptions(c.method, 80.0f);
        std::vector<uint8_t> stored = CompressToBytes(compressor, GradientImage(30, 20, false));
        c.apply(stored);
        try {
            DecompressBytes(stored);
            // Reached only when the damaged block was read without an exception, which would
            // otherwise pass unnoticed.
            ADD_FAILURE() << "read";
        } catch (const CQVExceptionClass& error) {
            EXPECT_EQ(error.GetCode(), c.code);
            // Only the beginning is compared, since the coding library decides how the rest of its
            // message reads.
            EXPECT_TRUE(std::u16string_view(error.GetMessage()).starts_with(c.says))
                << Utf16ToUtf8Lossy(error.GetMessage());
        }
    }
}

TEST(ImageCompressor, StoredSizeNeedsTheMagicAndAPositiveTotal)
{
    ImageCompressor compressor;
    std::vector<uint8_t> stored = CompressToBytes(compressor, GradientImage(8, 8, false));
    EXPECT_EQ(ImageCompressor::GetStoredSize(stored.data()), static_cast<int32_t>(stored.size()));
    stored[kMagic + 3] ^= 0x10;
    // GetStoredSize gets a pointer and no length, so the caller must have the header in memory
    // before asking.
    EXPECT_TRUE(RaisesQVException([&] { ImageCompressor::GetStoredSize(stored.data()); }, kHeaderFailure, kSource));
    // The same XOR again restores the magic, so the totals of 0 and -64 are refused for their own
    // sake.
    stored[kMagic + 3] ^= 0x10;
    for (int32_t total : {0, -64}) {
        PutWord(stored, kTotalSize, total);
        EXPECT_TRUE(RaisesQVException([&] { ImageCompressor::GetStoredSize(stored.data()); }, kHeaderFailure, kSource));
    }
}

TEST(ImageCompressor, ReadingGivesTightRowsWhateverTheHeaderSays)
{
    ImageCompressor compressor;
    std::vector<uint8_t> stored = CompressToBytes(compressor, GradientImage(12, 9, false));
    PutWord(stored, kRowBytes, 4000);
    const DecodedImage decoded = DecompressBytes(stored);
    // 12 pixels of 4 bytes give 48. The stored row length describes neither the coded data nor the
    // result, so 4000 must have no effect.
    EXPECT_EQ(decoded.Descriptor.RowBytes, 48u);
}
} // namespace
