// The video sample played from a server that never sends the clip: the
// player's destruction deactivates the video, an instance of the library's,
// while its load waits on the server, and returns within the stop bound
// (measured by the test's own far longer wait).
#include "Core/Utility/StopBound.h"
#include "samples/SampleCatalog.h"
#include "tests/support/HeadlessPlayer.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>
#include <string>

namespace {

const SampleEntry& VideoSample()
{
    const auto& catalog = SampleCatalog();
    return *std::find_if(catalog.begin(), catalog.end(),
                         [](const SampleEntry& entry) { return std::string(entry.fileName) == "video-texture.qx"; });
}

bool Asked(const LoopbackHttpServer& server, const std::string& target)
{
    const auto requests = server.GetRequests();
    return std::any_of(requests.begin(), requests.end(),
                       [&](const LoopbackHttpServer::Request& request) { return request.target == target; });
}

} // namespace

TEST(ThreadedStalledVideoSample, DestroyingThePlayerReturnsWithinTheStopBound)
{
    const SampleEntry& entry = VideoSample();
    // Gone, ending its stall, only when the destruction hangs.
    auto server = std::make_unique<LoopbackHttpServer>();
    server->Serve("/video-texture.qx", LoopbackHttpServer::Body(TempDirectory::ReadFile(SamplePath(entry))));
    server->Serve("/test-pattern.mp4", LoopbackHttpServer::Silent());
    auto player = std::make_unique<HeadlessPlayer>(entry);
    ASSERT_TRUE(player->IsReady());
    ASSERT_TRUE(player->Load(server->UrlFor("/video-texture.qx")));
    player->PlayFrames(1);
    ASSERT_TRUE(WaitUntil([&] { return Asked(*server, "/test-pattern.mp4"); }));

    auto destroyed = std::async(std::launch::async, [&] { player->Destroy(); });
    if (destroyed.wait_for(4 * kStopBound) != std::future_status::ready) {
        server.reset();
        FAIL() << "the player's destruction hangs on the video";
    }
    destroyed.get();
    EXPECT_TRUE(player->host.FatalErrors().empty());
}
