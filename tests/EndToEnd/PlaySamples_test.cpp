/*
 * Plays each sample of the catalog headless, once from its file and once from a loopback HTTP
 * server that holds the same bytes, and checks the drawn frame against the sample's catalog entry.
 * The parameterised suite makes one test per entry. A fresh player is built for each URL, so
 * nothing carries over from the file run to the HTTP run. Animated samples then play on, and their
 * picture must change.
 */
#include "samples/SampleCatalog.h"
#include "tests/support/HeadlessPlayer.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/SampleFrameChecks.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {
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
        // More than one pixel in a hundred must differ: a 640 by 480 sample needs over 3072
        // changed pixels.
        EXPECT_GT(CountChangedPixels(first, later), entry.width * entry.height / 100);
        EXPECT_TRUE(player.host.FatalErrors().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Catalog, PlaySample, ::testing::ValuesIn(SampleCatalog()), SampleTestName);
} // namespace
