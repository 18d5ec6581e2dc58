#include "Core/Player/Player.h"
#include "Hosts/Browser/HeadlessRenderContext.h"
#include "samples/SampleCatalog.h"
#include "tests/support/GLTestSupport.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PlayerTestSupport.h"
#include "tests/support/RecordingPlayerHost.h"
#include "tests/support/SampleFrameChecks.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {
std::string SamplePath(const SampleEntry& entry)
{
    return (std::filesystem::path(TUVIK_SAMPLES_DIR) / entry.fileName).string();
}

PlayerOptions DrawingOffScreen()
{
    UseSoftwareGL();
    PlayerOptions options;
    options.renderContextFactory = [](int32_t) { return std::make_unique<HeadlessRenderContext>(); };
    return options;
}

// A player as a host makes it: created, given a window of the sample's
// size, drawing off-screen.
class HeadlessPlayer : public CreatedPlayer {
public:
    explicit HeadlessPlayer(const SampleEntry& entry)
        : CreatedPlayer(DrawingOffScreen()), window_{0, 0, entry.width, entry.height}
    {
        ready_ = Create() && player->SetWindow(&handle_, &window_);
    }

    bool IsReady() const { return ready_; }

    // Loads the URL through the player and waits until it is active.
    ::testing::AssertionResult Load(const std::string& url)
    {
        const int32_t id = player->Load(WideString(url.c_str()).GetText(), 0);
        if (id == 0)
            return ::testing::AssertionFailure() << "Load answered 0 for " << url;
        const auto activated = [&] { return host.CountNotices(3) > 0 && host.Notices().back().second == id; };
        const auto failed = [&] { return !host.FatalErrors().empty() || HasFailedProgress(); };
        if (!WaitUntil([&] { return activated() || failed(); }) || failed())
            return ::testing::AssertionFailure() << url << " did not become active";
        return ::testing::AssertionSuccess();
    }
    // Steps the given number of frames and reads the last back.
    PixelImage Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i) {
            const int32_t ticks = host.CountNotices(2);
            EXPECT_TRUE(player->Step());
            EXPECT_TRUE(WaitUntil([&] { return host.CountNotices(2) > ticks; }));
        }
        return ReadFrame();
    }
    // Plays at least the given number of frames and reads one back while
    // playing (the read is served inside a frame).
    PixelImage PlayFrames(int32_t count)
    {
        const int32_t ticks = host.CountNotices(2);
        EXPECT_TRUE(player->Play());
        EXPECT_TRUE(WaitUntil([&] { return host.CountNotices(2) >= ticks + count; }));
        PixelImage frame = ReadFrame();
        player->Pause();
        return frame;
    }

private:
    PixelImage ReadFrame()
    {
        std::vector<uint8_t> bgra(size_t(window_.Width()) * size_t(window_.Height()) * 4u, 0);
        player->ReadPixels(bgra.data(), 0, 0, window_.Width(), window_.Height());
        return FromBgra(std::move(bgra), window_.Width(), window_.Height());
    }

    bool HasFailedProgress() const
    {
        for (const auto& report : host.ProgressReports())
            if (report.state == 4)
                return true;
        return false;
    }

    Rect window_;
    int handle_ = 0;
    bool ready_ = false;
};

class PlaySample : public ::testing::TestWithParam<SampleEntry> {};

// Two frames: a layer places its rectangle at the end of a frame, so the
// first only sets it.
constexpr int32_t kFramesToSettle = 2;

TEST_P(PlaySample, FromAFileUrlAndOverHttpItDrawsWhatTheCatalogSays)
{
    const SampleEntry& entry = GetParam();
    const std::string path = SamplePath(entry);
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
    LoopbackHttpServer server;
    server.Serve("/show.qx", LoopbackHttpServer::Body(TempDirectory::ReadFile(path)));

    for (const std::string& url : {"file://" + path, server.UrlFor("/show.qx")}) {
        SCOPED_TRACE(url);
        HeadlessPlayer player(entry);
        ASSERT_TRUE(player.IsReady());
        ASSERT_TRUE(player.Load(url));
        const PixelImage first = player.Frames(kFramesToSettle);
        EXPECT_EQ(CheckSampleFrame(entry, first), "");
        if (!entry.animated)
            continue;
        // Played, the tracks move: a later frame differs.
        const PixelImage later = player.PlayFrames(25);
        EXPECT_GT(CountChangedPixels(first, later), entry.width * entry.height / 100);
        EXPECT_TRUE(player.host.FatalErrors().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Catalog, PlaySample, ::testing::ValuesIn(SampleCatalog()), SampleTestName);
} // namespace
