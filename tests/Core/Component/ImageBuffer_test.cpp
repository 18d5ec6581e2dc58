/*
 * Checks how a CImageBuffer takes one picture through three stores: source pixels, a compressed
 * block and converted pixels. Asking for converted pixels compresses the source and decodes the
 * result, or decodes a block that was set directly, and the options choose the method, quality and
 * stored size on the way. The modified flag carries over from call to call, so tests clear it just
 * before the step they watch. Refusals are matched by error code and by the source name raised
 * with it.
 */
#include "Core/Component/ImageBuffer.h"
#include "tests/support/ImagePixels.h"
#include "tests/support/RaisesQVException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr const char16_t* kSource = u"Core\\Component\\ImageBuffer";
// The codes tell the refusals apart: kBadOption for option values and checked reserved words,
// kNoSource when there is nothing to read or compress, kBadPixels for null or misshapen pixels and
// for the buffer's own block handed back, kBadExtra for SetExtra.
constexpr HRESULT kBadOption = MakeHResult(0x80043AC4u);
constexpr HRESULT kNoSource = MakeHResult(0x80043AC5u);
constexpr HRESULT kBadPixels = MakeHResult(0x80043AC8u);
constexpr HRESULT kBadExtra = MakeHResult(0x80043B1Fu);

// Callers pass temporary images that die at the end of the statement, so the tests count on the
// buffer not needing the caller's pixels after this call.
void SetSource(CImageBuffer& buffer, const TestImage& image) { buffer.SetSource(image.Pixels.data(), image.Descriptor); }

// Copies the block out, so the bytes stay usable after the buffer changes or is gone. A raise in
// GetCompressed passes straight through, before the vector is built from the null pointer.
std::vector<uint8_t> CompressedCopy(CImageBuffer& buffer)
{
    const uint8_t* block = nullptr;
    uint32_t size = 0;
    buffer.GetCompressed(block, size);
    return std::vector<uint8_t>(block, block + size);
}

// Called mostly for its side effect: GetConverted fills the converted store. The pixel pointer is
// dropped and only the descriptor is returned.
ImageDescriptor Converted(CImageBuffer& buffer)
{
    uint8_t* pixels = nullptr;
    ImageDescriptor descriptor;
    buffer.GetConverted(pixels, descriptor);
    return descriptor;
}

TEST(ImageBuffer, NewBufferIsEmptyWithDefaultOptions)
{
    CImageBuffer buffer;
    EXPECT_EQ(buffer.GetType(), 16);
    EXPECT_EQ(buffer.GetClassCode(), 0x51564942u);
    EXPECT_EQ(buffer.GetTextureId(), -2);
    EXPECT_FALSE(buffer.IsModified());
    EXPECT_TRUE(buffer.HasTransparency());
    CompressionOptions options;
    // Starts at a value that is not the default, so reading 1 below proves that the getter wrote
    // the field.
    options.Extra = 99;
    buffer.GetCompressionOptions(options);
    EXPECT_EQ(options.Method, 0);
    EXPECT_EQ(options.Quality, 50.0f);
    EXPECT_EQ(options.ScalePercent, 100.0f);
    EXPECT_EQ(options.Extra, 1);
    EXPECT_TRUE(RaisesQVException([&] { Converted(buffer); }, kNoSource, kSource));
    EXPECT_TRUE(RaisesQVException([&] { CompressedCopy(buffer); }, kNoSource, kSource));
    uint8_t* pixels = nullptr;
    ImageDescriptor descriptor;
    EXPECT_TRUE(RaisesQVException([&] { buffer.GetSource(pixels, descriptor); }, kNoSource, kSource));
}

TEST(ImageBuffer, SourceIsConvertedThroughTheCompressedBlock)
{
    CImageBuffer buffer;
    const TestImage image = GradientImage(20, 10, false);
    SetSource(buffer, image);
    EXPECT_TRUE(buffer.IsModified());
    EXPECT_TRUE(buffer.HasSource());
    EXPECT_FALSE(buffer.HasCompressed());
    EXPECT_TRUE(buffer.HasTransparency());

    // SetSource has already raised the flag. It is cleared here so that the check after
    // GetConverted shows the conversion raising it by itself.
    buffer.SetModified(false);
    uint8_t* pixels = nullptr;
    ImageDescriptor descriptor;
    buffer.GetConverted(pixels, descriptor);
    EXPECT_TRUE(buffer.IsModified());
    EXPECT_EQ(descriptor.Width, 20u);
    EXPECT_EQ(descriptor.IsOpaque, 1);
    // With no converted pixels the buffer answered true above; now the answer comes from the
    // decoded picture, which is opaque.
    EXPECT_FALSE(buffer.HasTransparency());
    DecodedImage decoded{descriptor, nullptr};
    // The comparison needs an image that owns its pixels, while the converted ones stay with the
    // buffer, hence the copy of 20 * 10 * 4 = 800 bytes.
    decoded.Pixels.reset(new uint8_t[20 * 10 * 4]);
    std::copy(pixels, pixels + 800, decoded.Pixels.get());
    EXPECT_EQ(MaxDifference(image, decoded), 0);
    // The block can be made again from the source, so it is not kept.
    EXPECT_FALSE(buffer.HasCompressed());
    CompressionOptions options;
    buffer.GetCompressionOptions(options);
    // 64 bytes stand in front of the encoded picture, so a larger size means that some picture
    // data was stored too.
    EXPECT_GT(options.StoredSize, 64u);
    EXPECT_EQ(buffer.GetConvertedWidth(), 20u);
    EXPECT_EQ(buffer.GetSourceHeight(), 10u);
}

struct ScaleCase {
    float percent;
    uint32_t width, height, storedWidth, storedHeight;
};

TEST(ImageBuffer, ScalePercentSetsTheStoredSize)
{
    // A product that comes out whole ends one lower: 50 percent of 100 gives 49, and 10 percent of
    // 2100 gives 209. Results under 8 rise to 8, as 25 percent of 20 does, and 3000 is cut to
    // 2048. The percentage applies to the source size before that cut, or 2100 would give 204. At
    // 100 percent a picture within 2048 keeps its size, even 5 by 5, but once one side is cut the
    // other is scaled as well: 100 becomes 99.
    const ScaleCase cases[] = {{50, 100, 100, 49, 49},   {0, 100, 100, 8, 8},         {100, 3000, 100, 2048, 99},
                               {100, 64, 2048, 64, 2048}, {25, 20, 400, 8, 99},        {100, 5, 5, 5, 5},
                               {10, 2100, 50, 209, 8}};
    for (const ScaleCase& c : cases) {
        CImageBuffer buffer;
        CompressionOptions options;
        options.ScalePercent = c.percent;
        buffer.SetCompressionOptions(options);
        SetSource(buffer, SolidImage(c.width, c.height, 10, 20, 30, 255));
        const ImageDescriptor converted = Converted(buffer);
        EXPECT_EQ(converted.Width, c.storedWidth) << c.percent << " " << c.width;
        EXPECT_EQ(converted.Height, c.storedHeight) << c.percent << " " << c.height;
        // Scaling touches only the stored picture; the source keeps its own size.
        EXPECT_EQ(buffer.GetSourceWidth(), c.width);
    }
}

TEST(ImageBuffer, CompressedBlockOnlyIsDecodedAndKept)
{
    CImageBuffer writer;
    SetSource(writer, GradientImage(16, 8, true));
    const std::vector<uint8_t> block = CompressedCopy(writer);

    CImageBuffer buffer;
    // Only a pointer is passed, so the length has to come from the block itself. The block must
    // therefore be complete.
    buffer.SetCompressed(block.data());
    EXPECT_TRUE(buffer.IsModified());
    EXPECT_EQ(Converted(buffer).Width, 16u);
    // Unlike a block made from a source, this one is the only copy of the picture, so decoding
    // must not drop it.
    EXPECT_TRUE(buffer.HasCompressed());
    EXPECT_TRUE(buffer.HasTransparency());
    // Without a source nothing can be compressed anew.
    EXPECT_TRUE(RaisesQVException([&] { CompressedCopy(buffer); }, kNoSource, kSource));
}

TEST(ImageBuffer, OwnCompressedBlockIsRefused)
{
    CImageBuffer buffer;
    SetSource(buffer, GradientImage(8, 8, false));
    const uint8_t* block = nullptr;
    uint32_t size = 0;
    buffer.GetCompressed(block, size);
    // The pointer is the one the buffer has just handed out. Taking it as new input would mean
    // replacing a block with itself, so it is refused.
    EXPECT_TRUE(RaisesQVException([&] { buffer.SetCompressed(block); }, kBadPixels, kSource));
}

TEST(ImageBuffer, SourceDescriptorsAreChecked)
{
    const TestImage image = GradientImage(8, 8, false);
    struct Case {
        const char* name;
        // Spoils one field of an otherwise good descriptor, so that the code raised can only come
        // from that field.
        void (*spoil)(ImageDescriptor&);
        HRESULT code;
    };
    // Eight pixels of 4 bytes need rows of 32 bytes, so 16 is too short. A reserved word is
    // reported as a bad option, not as bad pixels.
    const Case cases[] = {
        {"zero width", [](ImageDescriptor& d) { d.Width = 0; }, kBadPixels},
        {"zero height", [](ImageDescriptor& d) { d.Height = 0; }, kBadPixels},
        {"zero row bytes", [](ImageDescriptor& d) { d.RowBytes = 0; }, kBadPixels},
        {"rows shorter than the pixels", [](ImageDescriptor& d) { d.RowBytes = 16; }, kBadPixels},
        {"format 3", [](ImageDescriptor& d) { d.Format = 3; }, kBadPixels},
        {"reserved word 3", [](ImageDescriptor& d) { d.Reserved[3] = 1; }, kBadOption},
    };
    for (const Case& c : cases) {
        CImageBuffer buffer;
        ImageDescriptor descriptor = image.Descriptor;
        c.spoil(descriptor);
        EXPECT_TRUE(RaisesQVException([&] { buffer.SetSource(image.Pixels.data(), descriptor); }, c.code, kSource))
            << c.name;
        // A refused source must leave the buffer as it was: no flag raised and no half-taken
        // source.
        EXPECT_FALSE(buffer.IsModified()) << c.name;
        EXPECT_FALSE(buffer.HasSource()) << c.name;
    }
    CImageBuffer buffer;
    EXPECT_TRUE(RaisesQVException([&] { buffer.SetSource(nullptr, image.Descriptor); }, kBadPixels, kSource));
    // The first reserved word is carried, not checked.
    ImageDescriptor descriptor = image.Descriptor;
    descriptor.Reserved[0] = 5;
    buffer.SetSource(image.Pixels.data(), descriptor);
    EXPECT_TRUE(buffer.HasSource());
}

TEST(ImageBuffer, AllocatedSourceIsFilledInPlace)
{
    CImageBuffer buffer;
    // Allocating alone does not count as a change. The caller fills the block and then passes the
    // same pointer to SetSource, which raises the flag.
    buffer.AllocateSource(4, 3);
    EXPECT_FALSE(buffer.IsModified());
    uint8_t* pixels = nullptr;
    ImageDescriptor descriptor;
    buffer.GetSource(pixels, descriptor);
    EXPECT_EQ(descriptor.RowBytes, 16u);
    EXPECT_EQ(descriptor.Format, 2);
    // 3 rows of 16 bytes make 48. Each fourth byte is the alpha and is set to 255.
    for (int i = 0; i < 48; ++i)
        pixels[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : 90);
    buffer.SetSource(pixels, descriptor);
    uint8_t* same = nullptr;
    buffer.GetSource(same, descriptor);
    // The same address shows that the buffer recognised its own block and kept it in place.
    EXPECT_EQ(same, pixels);
    EXPECT_TRUE(buffer.IsModified());
    // The same block with another shape is refused.
    descriptor.Width = 2;
    EXPECT_TRUE(RaisesQVException([&] { buffer.SetSource(pixels, descriptor); }, kBadPixels, kSource));
}

TEST(ImageBuffer, ConvertedStoreIsReusedWhenTheSizeMatches)
{
    CImageBuffer buffer;
    const TestImage first = SolidImage(4, 4, 1, 2, 3, 4);
    buffer.SetConverted(first.Pixels.data(), first.Descriptor);
    uint8_t* store = nullptr;
    ImageDescriptor descriptor;
    buffer.GetConverted(store, descriptor);
    // 2 by 8 and 4 by 4 both hold 16 pixels, or 64 bytes, so the store fits the new picture
    // although its shape differs.
    TestImage second = SolidImage(2, 8, 9, 9, 9, 9);
    // SetSource refuses format 3, but the converted store takes this 7 and gives it back
    // unchanged.
    second.Descriptor.Format = 7;
    buffer.SetConverted(second.Pixels.data(), second.Descriptor);
    uint8_t* again = nullptr;
    buffer.GetConverted(again, descriptor);
    EXPECT_EQ(again, store);
    EXPECT_EQ(descriptor.Format, 7);
    EXPECT_EQ(again[0], 9);
    // Again the buffer's own store under another shape, refused in the same way as for the source.
    descriptor.Width = 3;
    EXPECT_TRUE(RaisesQVException([&] { buffer.SetConverted(again, descriptor); }, kBadPixels, kSource));
}

TEST(ImageBuffer, CompressionOptionsAreRangeCheckedAndDropStoresOnAChange)
{
    CImageBuffer buffer;
    SetSource(buffer, GradientImage(8, 8, false));
    // Fills the converted store, so that there is something for a change of options to drop.
    Converted(buffer);
    buffer.SetModified(false);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each pair has one bad value next to a valid 50, so neither check can hide the other. NaN
    // needs its own cases because it compares false with both limits and would slip through a
    // plain "below 0 or above 100" test. The first pair is spelled out because it gives the braced
    // ones their type.
    for (auto [quality, scale] : {std::pair{-1.0f, 50.0f}, {101.0f, 50.0f}, {nan, 50.0f}, {50.0f, 100.5f}, {50.0f, nan}}) {
        CompressionOptions options;
        options.Quality = quality;
        options.ScalePercent = scale;
        EXPECT_TRUE(RaisesQVException([&] { buffer.SetCompressionOptions(options); }, kBadOption, kSource));
    }
    CompressionOptions reserved;
    // Here the first reserved word is checked, whereas in a source descriptor it is merely
    // carried.
    reserved.Reserved[0] = 1;
    EXPECT_TRUE(RaisesQVException([&] { buffer.SetCompressionOptions(reserved); }, kBadOption, kSource));

    // The same method, quality and scale with another Extra change nothing.
    CompressionOptions same;
    same.Extra = 5;
    buffer.SetCompressionOptions(same);
    CompressionOptions read;
    buffer.GetCompressionOptions(read);
    EXPECT_EQ(read.Extra, 1);
    EXPECT_TRUE(buffer.HasConverted());
    EXPECT_FALSE(buffer.IsModified());

    CompressionOptions jpeg;
    jpeg.Method = 1;
    jpeg.Quality = 80.0f;
    jpeg.Extra = 5;
    buffer.SetCompressionOptions(jpeg);
    buffer.GetCompressionOptions(read);
    EXPECT_EQ(read.Method, 1);
    EXPECT_EQ(read.Extra, 5);
    EXPECT_FALSE(buffer.HasConverted());
    EXPECT_TRUE(buffer.IsModified());
    // Byte 12 of the block holds the method, so 1 shows that the block was made anew with the
    // changed options.
    EXPECT_EQ(CompressedCopy(buffer)[12], 1);
}

TEST(ImageBuffer, OptionChangeWithoutSourceKeepsTheStores)
{
    CImageBuffer writer;
    SetSource(writer, GradientImage(8, 8, false));
    const std::vector<uint8_t> block = CompressedCopy(writer);
    CImageBuffer buffer;
    buffer.SetCompressed(block.data());
    Converted(buffer);
    buffer.SetModified(false);
    CompressionOptions options;
    options.Method = 1;
    // With no source the stores could not be made again under the new method, so dropping them
    // would lose the picture. The call leaves them alone and does not raise the flag either.
    buffer.SetCompressionOptions(options);
    EXPECT_TRUE(buffer.HasConverted());
    EXPECT_TRUE(buffer.HasCompressed());
    EXPECT_FALSE(buffer.IsModified());
}

TEST(ImageBuffer, PlaceholderPatternOrTransparentBlack)
{
    for (bool pattern : {true, false}) {
        CImageBuffer buffer;
        buffer.MakePlaceholder(pattern);
        uint8_t* pixels = nullptr;
        ImageDescriptor descriptor;
        buffer.GetSource(pixels, descriptor);
        ASSERT_EQ(descriptor.Width, 16u);
        EXPECT_EQ(descriptor.RowBytes, 64u);
        EXPECT_TRUE(buffer.IsModified());
        // The pixel in column 5 of row 3: (3 * 16 + 5) * 4 = byte 212.
        const uint8_t* p = pixels + (3 * 16 + 5) * 4;
        if (pattern) {
            EXPECT_EQ(p[0], 48);
            EXPECT_EQ(p[1], 208);
            EXPECT_EQ(p[2], 80);
            EXPECT_EQ(p[3], 255);
            EXPECT_EQ(pixels[1], 0);
        } else {
            // The bytes are unsigned, so the sum is 0 only if all four are 0.
            EXPECT_EQ(p[0] + p[1] + p[2] + p[3], 0);
        }
        // Before a conversion the answer is true even for the opaque pattern; afterwards it
        // follows the pixels.
        EXPECT_EQ(buffer.HasTransparency(), true);
        Converted(buffer);
        EXPECT_EQ(buffer.HasTransparency(), !pattern);
    }
}

TEST(ImageBuffer, LuminanceToAlpha)
{
    CImageBuffer buffer;
    // Without a source this raises kBadPixels, not the kNoSource that the getters use.
    EXPECT_TRUE(RaisesQVException([&] { buffer.LuminanceToAlpha(); }, kBadPixels, kSource));
    SetSource(buffer, SolidImage(4, 4, 10, 20, 31, 255));
    Converted(buffer);
    buffer.SetModified(false);
    buffer.LuminanceToAlpha();
    EXPECT_TRUE(buffer.IsModified());
    // The alpha is written into the source, so pixels converted earlier no longer match and are
    // dropped.
    EXPECT_FALSE(buffer.HasConverted());
    uint8_t* pixels = nullptr;
    ImageDescriptor descriptor;
    buffer.GetSource(pixels, descriptor);
    // 61 / 3 truncates to 20, which replaces the alpha of 255.
    EXPECT_EQ(pixels[3], (10 + 20 + 31) / 3);
}

TEST(ImageBuffer, ExtraMustBePositive)
{
    CImageBuffer buffer;
    EXPECT_TRUE(RaisesQVException([&] { buffer.SetExtra(0); }, kBadExtra, kSource));
    // 1 is already the default, so setting it is no change and the flag stays down.
    buffer.SetExtra(1);
    EXPECT_FALSE(buffer.IsModified());
    buffer.SetExtra(3);
    EXPECT_TRUE(buffer.IsModified());
    CompressionOptions options;
    buffer.GetCompressionOptions(options);
    EXPECT_EQ(options.Extra, 3);
}

TEST(ImageBuffer, TextureHandleFollowsTheConvertedStore)
{
    CImageBuffer buffer;
    SetSource(buffer, SolidImage(8, 4, 1, 2, 3, 255));
    buffer.SetTextureId(12);
    // No conversion was asked for before this call, so GetTexture has to fill the converted store
    // itself.
    const TextureHandle& texture = buffer.GetTexture();
    EXPECT_EQ(texture.TextureId, 12);
    EXPECT_EQ(texture.Descriptor.Width, 8u);
    ASSERT_NE(texture.Pixels, nullptr);
    EXPECT_EQ(texture.Pixels[2], 3);
}

TEST(ImageBuffer, CorruptCompressedBlockFailsWithoutLeavingPixels)
{
    CImageBuffer writer;
    SetSource(writer, GradientImage(16, 16, false));
    std::vector<uint8_t> block = CompressedCopy(writer);
    // Starts behind the 64 leading bytes, so the block is still accepted and only decoding fails.
    // The XOR value is not 0, so each byte it touches really changes.
    for (size_t i = 80; i < block.size(); i += 5)
        block[i] ^= 0xA5;
    CImageBuffer buffer;
    buffer.SetCompressed(block.data());
    // The decoder's own code and source name come through; the buffer does not replace them with
    // its own.
    EXPECT_TRUE(RaisesQVException([&] { Converted(buffer); }, MakeHResult(0x80043C29u), u"Core\\Render2\\ImageCompressor"));
    EXPECT_FALSE(buffer.HasConverted());
    EXPECT_EQ(buffer.GetConvertedWidth(), 0u);
}
} // namespace
