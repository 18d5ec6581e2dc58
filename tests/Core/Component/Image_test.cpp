/*
 * Checks that a CImage keeps its attributes, its image buffer and its listeners in step.
 * Compression settings pass through the buffer, which may refuse them, while pixels are put
 * straight into the buffer and show up in each image that shares it. Sizes, transparency and the
 * layer record depend on decoded pixels, so tests call Decompress or FillRenderRecord before they
 * look. Observers and listeners live on the stack and are detached before they go away.
 */
#include "Core/Component/Image.h"
#include "Core/Component/Material.h"
#include "Core/Utility/BroadcastRegistry.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/ImagePublishable.h"
#include "tests/support/FakePresentation.h"
#include "tests/support/ImagePixels.h"
#include "tests/support/MakeComponent.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/RecordingAuthorNotices.h"
#include "tests/support/RecordingObserver.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace {
// kBadOption comes from the buffer below the image, kComponentFailure from CImage itself, so the
// two are expected with different source names.
constexpr HRESULT kBadOption = MakeHResult(0x80043AC4u);
constexpr HRESULT kComponentFailure = MakeHResult(0x800455F0u);

// Reads the options in force, which can differ from the attributes: after a load outside client
// mode they still hold the old values. That is why tests check both.
CompressionOptions OptionsOf(CImage& image)
{
    CompressionOptions options;
    image.GetCompressionOptions(options);
    return options;
}

// Goes past the image to its buffer, so other images that share the buffer get the pixels too.
// Nothing is decoded yet.
void Fill(CImage& image, const TestImage& pixels)
{
    image.GetImageBuffer()->SetSource(pixels.Pixels.data(), pixels.Descriptor);
}

TEST(Image, FactoryMakesAnImageWithAnEmptyBufferOfItsOwn)
{
    auto image = MakeComponent<CImage>(kTypeImage);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetTypeName(), WideString(u"Image"));
    ASSERT_NE(image->GetImageBuffer(), nullptr);
    EXPECT_TRUE(image->HasSharedBuffer());
    auto other = MakeComponent<CImage>(kTypeImage);
    Guid first, second;
    image->GetSharedBufferGuid(first);
    other->GetSharedBufferGuid(second);
    // Two fresh images must not carry the same id, or their separate buffers would pass for one
    // shared buffer.
    EXPECT_NE(first, second);
    Guid chosen;
    chosen.Generate();
    image->SetSharedBufferGuid(chosen);
    image->GetSharedBufferGuid(first);
    EXPECT_EQ(first, chosen);
    // The width is that of the decoded picture, so an empty buffer gives 0.
    EXPECT_EQ(image->GetImageWidth(), 0);
}

TEST(Image, CompressionAttributesGoThroughTheBufferFirst)
{
    auto image = MakeComponent<CImage>(kTypeImage);
    image->SetCompressionQuality(80.0f);
    // Setting the quality must leave the method and the scale at their defaults of 0 and 100.
    EXPECT_EQ(OptionsOf(*image).Method, 0);
    EXPECT_EQ(OptionsOf(*image).Quality, 80.0f);
    EXPECT_EQ(OptionsOf(*image).ScalePercent, 100.0f);
    EXPECT_EQ(image->GetCompressionQuality(), 80.0f);

    EXPECT_TRUE(RaisesQVException([&] { image->SetCompressionQuality(150.0f); }, kBadOption,
                                  u"Core\\Component\\ImageBuffer"));
    EXPECT_EQ(OptionsOf(*image).Quality, 80.0f);
    // The buffer refuses 150 before the attribute is written. In the other order the attribute
    // would read 150 while the buffer still held 80.
    EXPECT_EQ(image->GetCompressionQuality(), 80.0f);

    image->SetCompressionType(1);
    image->SetCompressionSize(50.0f);
    EXPECT_EQ(OptionsOf(*image).Method, 1);
    EXPECT_EQ(OptionsOf(*image).ScalePercent, 50.0f);
    EXPECT_EQ(image->GetCompressionType(), 1);
    EXPECT_EQ(image->GetCompressionSize(), 50.0f);
}

TEST(Image, SettersTellTheObserverUnderTheirIds)
{
    auto image = MakeComponent<CImage>(kTypeImage);
    RecordingObserver observer;
    image->GetPublishable()->SetObserver(&observer);
    image->SetScaleU(2.0f);
    image->SetTilingModeVert(1);
    image->SetVisible(false);
    image->SetCompressionSize(40.0f);
    // The observer is declared after the image and so dies first; left attached, the image would
    // hold a dangling pointer.
    image->GetPublishable()->SetObserver(nullptr);
    std::vector<int32_t> ids;
    for (const auto& call : observer.calls)
        ids.push_back(call.id);
    // Ids are compared in call order, so this also proves one notice per setter and no extra ones.
    EXPECT_EQ(ids, (std::vector<int32_t>{109, 118, 115, 121}));
    EXPECT_EQ(image->GetScaleU(), 2.0f);
    EXPECT_EQ(image->GetTilingModeVert(), 1);
    EXPECT_FALSE(image->GetVisible());
}

TEST(Image, CopiesShareTheBufferUntilOneTakesANewOne)
{
    auto first = MakeComponent<CImage>(kTypeImage);
    auto second = MakeComponent<CImage>(kTypeImage);
    first->SetRotation(30.0f);
    second->CopyFrom(first.get());
    EXPECT_EQ(second->GetRotation(), 30.0f);
    EXPECT_EQ(second->GetImageBuffer(), first->GetImageBuffer());

    // Filled through the second image and read through the first, which shows one shared buffer
    // and not two equal ones.
    Fill(*second, SolidImage(12, 6, 1, 2, 3, 255));
    EXPECT_EQ(first->GetSourceWidth(), 12u);
    // The source size is known at once, but the image size stays 0 until Decompress has run on the
    // shared buffer.
    EXPECT_EQ(first->GetImageWidth(), 0);
    first->GetImageBuffer()->Decompress();
    EXPECT_EQ(second->GetImageWidth(), 12);
    EXPECT_EQ(second->GetImageHeight(), 6);

    // Only the second image lets go of the shared buffer; the first keeps both the buffer and its
    // pixels.
    second->NewImageBuffer();
    EXPECT_NE(second->GetImageBuffer(), first->GetImageBuffer());
    EXPECT_EQ(second->GetSourceWidth(), 0u);
    EXPECT_EQ(first->GetSourceWidth(), 12u);
}

TEST(Image, CopyFromTakesOnlyImages)
{
    auto image = MakeComponent<CImage>(kTypeImage);
    CImageBuffer* own = image->GetImageBuffer();
    TestAsset video(kTypeVideo);
    // An asset of another type is passed over without an error, and so is the image itself. Only
    // null raises.
    image->CopyFrom(&video);
    EXPECT_EQ(image->GetImageBuffer(), own);
    image->CopyFrom(image.get());
    EXPECT_EQ(image->GetImageBuffer(), own);
    EXPECT_TRUE(RaisesQVException([&] { image->CopyFrom(nullptr); }, kComponentFailure, u"Core\\Component\\Image"));
}

TEST(Image, MaterialAsksTheBufferWhetherTheLayerIsTransparent)
{
    auto material = MakeComponent<CMaterial>(kTypeMaterial);
    auto image = MakeComponent<CImage>(kTypeImage);
    material->AddChild(image.get());
    ASSERT_EQ(material->GetTextureLayerCount(), 1);
    // No decoded pixels yet.
    EXPECT_TRUE(material->IsTransparent());
    Fill(*image, SolidImage(4, 4, 9, 9, 9, 255));
    // The answer comes from decoded pixels, so each new source has to be decompressed before the
    // material is asked again.
    image->GetImageBuffer()->Decompress();
    EXPECT_FALSE(material->IsTransparent());
    Fill(*image, SolidImage(4, 4, 9, 9, 9, 128));
    image->GetImageBuffer()->Decompress();
    EXPECT_TRUE(material->IsTransparent());
    // The image was declared last and is released first, so it leaves the material's child list
    // beforehand.
    material->RemoveChild(image.get());
}

// Records the broadcasts it hears.
class BroadcastRecorder : public IBroadcastListener {
public:
    // Copies what it is given, so the test can look at it after the call has returned. It relies
    // on the message having at least three words and on the value pointing to a Guid.
    void OnBroadcast(const int32_t* message, void* value) override
    {
        words.assign(message, message + 3);
        guid = *static_cast<Guid*>(value);
        ++count;
    }
    void OnBroadcastSecondary(const int32_t*, void*) override {}
    std::vector<int32_t> words;
    Guid guid;
    int count = 0;
};

// A stored image that cannot be read is told once, with the decoder's
// reason, and its layer is handed over without pixels (the rest of the
// material is drawn); new pixels bring the layer back.
TEST(Image, AStoredImageThatCannotBeReadIsToldOnceAndLeftOut)
{
    auto image = MakeComponent<CImage>(kTypeImage);
    image->SetName(u"Checker");
    ImageCompressor compressor;
    std::vector<uint8_t> stored = CompressToBytes(compressor, GradientImage(30, 20, false));
    const std::vector<uint8_t> good = stored;
    // The encoded picture starts at byte 64 with the PNG signature, whose second byte is 'P'.
    // Changing it makes the decoder give the reason expected below.
    stored[64 + 1] = 'Q';
    image->GetImageBuffer()->SetCompressed(stored.data());

    const RecordingAuthorNotices notices;
    TextureLayerRecord record;
    // Three frames ask for the same unreadable picture, yet a single notice is expected after
    // them.
    for (int frame = 0; frame < 3; ++frame) {
        image->FillRenderRecord(record);
        EXPECT_EQ(record.texture, nullptr);
    }
    EXPECT_EQ(notices.Texts(),
              std::vector<std::string>{"The image Checker cannot be read: Not a PNG file. What it covers is drawn without it."});

    image->GetImageBuffer()->SetCompressed(good.data());
    image->FillRenderRecord(record);
    // The record points at the buffer itself, and filling it has also decoded the picture, as the
    // width of 30 shows.
    EXPECT_EQ(record.texture, image->GetImageBuffer());
    EXPECT_EQ(image->GetImageWidth(), 30);
    EXPECT_EQ(notices.Texts().size(), 1u);
}

TEST(Image, LoadingInClientModeReappliesOptionsAndBroadcasts)
{
    auto image = MakeComponent<CImage>(kTypeImage);
    ImagePublishable loaded;
    loaded.GetCompressionQuality() = 70.0f;
    loaded.GetCompressionSize() = 25.0f;
    BroadcastRecorder recorder;
    BroadcastRegistry::Instance().Add(&recorder);
    // Outside client mode loading changes the attributes only: the buffer keeps its quality of 50
    // and nothing is broadcast.
    image->LoadPublishable(loaded);
    EXPECT_EQ(recorder.count, 0);
    EXPECT_EQ(OptionsOf(*image).Quality, 50.0f);
    {
        // The mode lasts to the end of this block, so the checks below run outside it.
        ScopedClientMode clientMode(true);
        image->LoadPublishable(loaded);
    }
    // The registry outlives this test, so the recorder must be taken out before it is destroyed.
    BroadcastRegistry::Instance().Remove(&recorder);
    EXPECT_EQ(OptionsOf(*image).Quality, 70.0f);
    EXPECT_EQ(OptionsOf(*image).ScalePercent, 25.0f);
    ASSERT_EQ(recorder.count, 1);
    EXPECT_EQ(recorder.words[0], kTestPlayerId);
    // The floats travel as raw bits in integer words, so they are cast back bit by bit. The size
    // comes before the quality, and the different values would show a swap.
    EXPECT_EQ(std::bit_cast<float>(recorder.words[1]), 25.0f);
    EXPECT_EQ(std::bit_cast<float>(recorder.words[2]), 70.0f);
    EXPECT_EQ(recorder.guid, *image->GetGuid());
}
} // namespace
