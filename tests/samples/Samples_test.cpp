#include "Core/Component/Music.h"
#include "Core/Presentation/Presentation.h"
#include "Core/VirtualAssets/MusicPublishable.h"
#include "Core/VirtualAssets/VAsset.h"
#include "Core/Presentation/PresentationManager.h"
#include "Core/RenderContext/WGLRenderContext.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleCatalog.h"
#include "tests/support/ChunkStreams.h"
#include "tests/support/GLTestSupport.h"
#include "tests/support/QuietEnvironment.h"
#include "tests/support/SampleFrameChecks.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int32_t kPlayerId = 9;
// What the window shows outside the presentation's viewport: a colour no
// sample uses, so a scene that draws nothing cannot pass for its background.
const Rgba kWindowColour{255, 0, 255, 255};

std::vector<uint8_t> FileBytes(const std::filesystem::path& path)
{
    const std::string text = TempDirectory::ReadFile(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The sample as the build wrote it, loaded into a presentation of the
// manager.
CPresentation& LoadWrittenSample(CPresentationManager& manager, const char* fileName)
{
    const std::filesystem::path path = std::filesystem::path(TUVIK_SAMPLES_DIR) / fileName;
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    MemoryInput input(FileBytes(path));
    const int32_t id = manager.CreatePresentation();
    Guid document;
    manager.ParseInto(&document, id, &input.stream, u"file:///samples/sample.qx", nullptr, false, nullptr, nullptr);
    return *manager.FindPresentation(id);
}

// One sample's written file, loaded into a presentation on a clock the test
// moves and drawn on a headless render context of the sample's size.
class SampleDrawing : public ::testing::TestWithParam<SampleEntry> {
protected:
    void SetUp() override
    {
        UseSoftwareGL();
        const SampleEntry& entry = GetParam();
        context_.Open(nullptr, entry.width, entry.height);
        const Rect whole{0, 0, entry.width, entry.height};
        context_.SetViewport(&whole);
        context_.SetWindowSize(entry.width, entry.height);
        context_.SetBackgroundColor(1.0f, 0.0f, 1.0f);
        manager_.SetOwner(kPlayerId, &environment_);
    }
    void TearDown() override { manager_.DestroyAll(); }

    CPresentation& Load() { return LoadWrittenSample(manager_, GetParam().fileName); }

    // The same sample built in memory, never written.
    CPresentation& Build()
    {
        const int32_t id = manager_.CreatePresentation();
        CPresentation& presentation = *manager_.FindPresentation(id);
        SampleBuilder builder(presentation);
        GetParam().build(builder);
        return presentation;
    }

    // Two passes: a layer places its rectangle at the end of a frame, so
    // the first only sets it.
    PixelImage Draw(CPresentation& presentation)
    {
        const SampleEntry& entry = GetParam();
        const Rect whole{0, 0, entry.width, entry.height};
        presentation.SetViewport(whole);
        presentation.SetRenderRect(whole);
        presentation.Tick(&context_, false, nullptr);
        context_.Present();
        presentation.Tick(&context_, false, nullptr);
        context_.Render();
        std::vector<uint8_t> bgra(size_t(entry.width) * size_t(entry.height) * 4u, 0);
        context_.ReadPixels(bgra.data(), 0, 0, entry.width, entry.height);
        return FromBgra(std::move(bgra), entry.width, entry.height);
    }

    int64_t now_ = 5000;
    QuietPresentationEnvironment environment_;
    CPresentationManager manager_{[this] { return std::make_unique<CPresentation>([this] { return now_; }); }};
    WGLRenderContext context_;
};

TEST_P(SampleDrawing, DrawsWhereItSaysAndShowsTheBackgroundInTheCorners)
{
    CPresentation& presentation = Load();
    ASSERT_TRUE(presentation.IsReady());
    EXPECT_EQ(CheckSampleFrame(GetParam(), Draw(presentation)), "");
}

TEST_P(SampleDrawing, OnlyAnimatedSamplesChangeOverTime)
{
    CPresentation& presentation = Load();
    const PixelImage first = Draw(presentation);
    presentation.Play();
    now_ += 700;
    const PixelImage later = Draw(presentation);
    const int32_t changed = CountChangedPixels(first, later);
    if (GetParam().animated)
        EXPECT_GT(changed, first.width * first.height / 100) << "the tracks move something visibly";
    else
        EXPECT_EQ(changed, 0);
    for (const SamplePoint& point : GetParam().drawnPoints)
        EXPECT_GT(ColourDistance(PixelAtSamplePoint(later, point), ToRgba(GetParam().background)), kSampleDrawnDistance)
            << "nothing drawn later at " << point.x << ", " << point.y;
}

TEST_P(SampleDrawing, TheWrittenFileDrawsLikeTheSampleBuiltInMemory)
{
    const PixelImage built = Draw(Build());
    const PixelImage loaded = Draw(Load());
    // JPEG or resampling may move a level or two; nothing more.
    EXPECT_EQ(CountChangedPixels(built, loaded), 0);
}

TEST_P(SampleDrawing, TheWrittenFileLoadsAndExportsToTheSameBytes)
{
    // Tracks write the values of the time they were loaded at.
    if (GetParam().animated)
        GTEST_SKIP() << "animated";
    const std::vector<uint8_t> written = FileBytes(std::filesystem::path(TUVIK_SAMPLES_DIR) / GetParam().fileName);
    CPresentation& loaded = Load();
    ASSERT_TRUE(loaded.IsReady());
    const std::vector<uint8_t> again = WrittenBytes(
        [&](OutputStream& output) { manager_.ExportPresentation(loaded.GetId(), &output, true, 1, nullptr); });
    EXPECT_TRUE(again == written) << again.size() << " bytes against " << written.size();
}

INSTANTIATE_TEST_SUITE_P(Catalog, SampleDrawing, ::testing::ValuesIn(SampleCatalog()), SampleTestName);

// The samples' writer measures the music a sample streams, as an authoring
// tool does, and the file stores its length: the player reads it from
// there and never measures. The music is four seconds long; its encoder
// pads it a little.
TEST(SampleMusicTest, AWrittenSampleStoresItsMusicsMeasuredLength)
{
    QuietPresentationEnvironment environment;
    CPresentationManager manager;
    manager.SetOwner(kPlayerId, &environment);
    for (const char* fileName : {"sound-and-music.qx", "music-switch.qx"}) {
        SCOPED_TRACE(fileName);
        CPresentation& presentation = LoadWrittenSample(manager, fileName);
        VAsset* tune = presentation.GetAssetMediator()->FindAssetByName(u"Tune");
        ASSERT_NE(tune, nullptr);
        auto* music = dynamic_cast<CMusic*>(tune->GetComponent());
        ASSERT_NE(music, nullptr);
        auto* data = dynamic_cast<MusicPublishable*>(music->GetPublishable());
        ASSERT_NE(data, nullptr);
        EXPECT_NEAR(data->GetDuration(), 4.0f, 0.15f);
    }
    manager.DestroyAll();
}

TEST(SampleCatalogTest, EveryEntryHasItsOwnFileNameAndWhatATestNeeds)
{
    std::set<std::string> names;
    for (const SampleEntry& entry : SampleCatalog()) {
        const std::string name = entry.fileName;
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
        EXPECT_TRUE(name.size() > 3 && name.ends_with(".qx")) << name;
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        EXPECT_NE(entry.build, nullptr) << name;
        EXPECT_GT(entry.width, 2 * kSampleCornerSide) << name;
        EXPECT_GT(entry.height, 2 * kSampleCornerSide) << name;
        EXPECT_NE(ToRgba(entry.background), kWindowColour) << name;
    }
}

} // namespace
