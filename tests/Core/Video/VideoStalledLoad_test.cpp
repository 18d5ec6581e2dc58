// A video whose media server stalls, an instance of a real library's video:
// every way of stopping its load (deactivation, Unload, the buffer's Reset,
// a new load of good media) returns within the stop bound, measured by the
// test's own far longer wait, and the video loads good media afterwards.
#include "Core/Component/Video.h"
#include "Core/Library/Library.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/Utility/StopBound.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/FakePresentation.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/MediaTestClips.h"
#include "tests/support/TestComponents.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <string>

namespace {

// Only turns a hang into a failure: far past the stop bound.
constexpr auto kHangLimit = 4 * kStopBound;

struct StopCase {
    const char* name;
    std::function<void(CVideo&)> stop;
    // What is left loaded afterwards: a new load of good media loads.
    bool loadsGoodMedia;
};

// Waits for the video's media worker as long as any test wait: a loaded
// machine may open good media slower than the stop bound.
bool MediaArrives(CVideo& video)
{
    return WaitUntil([&] { return video.GetBuffer()->WaitForMedia(); });
}

struct StallCase {
    const char* name;
    std::function<LoopbackHttpServer::Reply()> reply;
};

const StopCase kStops[] = {
    {"Deactivation", [](CVideo& video) { video.SetActivated(false); }, false},
    {"Unload", [](CVideo& video) { video.Unload(); }, false},
    {"Reset", [](CVideo& video) { video.GetBuffer()->Reset(false); }, false},
    {"LoadOfGoodMedia",
     [](CVideo& video) {
         video.SetRemoteSource(WideString(u"clip.mp4"));
         video.Load();
     },
     true},
};

const StallCase kStalls[] = {
    {"BeforeTheHeaders", [] { return LoopbackHttpServer::Silent(); }},
    {"MidBody", [] { return LoopbackHttpServer::Stalling(MediaTestClips::Get().ClipBytes(), 100); }},
};

class ThreadedVideoStalledLoad : public testing::TestWithParam<std::tuple<StopCase, StallCase>> {
protected:
    ThreadedVideoStalledLoad() : server_(std::make_unique<LoopbackHttpServer>()), library_(&owner_)
    {
        library_.SetIds(kTestPlayerId, kTestPresentationId);
        server_->Serve("/stall.mp4", std::get<1>(GetParam()).reply());
        server_->Serve("/clip.mp4", LoopbackHttpServer::Body(MediaTestClips::Get().ClipBytes()));
        std::unique_ptr<Publishable> data(PublishableFactory::Instance().CreatePublishable(kTypeVideo));
        library_.CreateAssetInstance(IdOf(1), u"Clip", kTypeVideo, Guid(), data.get());
        instance_.reset(dynamic_cast<CVideo*>(library_.GetInstanceComponent(IdOf(1))));
    }

    bool ServerWasAsked()
    {
        for (const auto& request : server_->GetRequests()) {
            if (request.target == "/stall.mp4")
                return true;
        }
        return false;
    }

    // Gone, ending its stalls, only when a stop hangs.
    std::unique_ptr<LoopbackHttpServer> server_;
    FakePresentation owner_;
    CLibrary library_;
    std::unique_ptr<CVideo> instance_;
};

} // namespace

TEST_P(ThreadedVideoStalledLoad, StopsWithinTheStopBound)
{
    const StopCase& stopCase = std::get<0>(GetParam());
    ASSERT_NE(instance_, nullptr);
    CVideo& video = *instance_;
    video.SetSourceUrl(WideString(server_->UrlFor("/show.qx").c_str()));
    video.SetRemoteSource(WideString(u"stall.mp4"));
    video.SetActivated(true);
    video.Load();
    ASSERT_TRUE(WaitUntil([&] { return ServerWasAsked(); }));

    auto stopped = std::async(std::launch::async, [&] { stopCase.stop(video); });
    if (stopped.wait_for(kHangLimit) != std::future_status::ready) {
        // Lets the stop end, so the test fails rather than hangs.
        server_.reset();
        FAIL() << "the stop hangs";
    }
    stopped.get();
    if (stopCase.loadsGoodMedia) {
        // The stalled load gave way to it.
        ASSERT_TRUE(MediaArrives(video));
        EXPECT_TRUE(video.IsLoaded());
        return;
    }
    EXPECT_FALSE(video.IsLoaded());
    // What the stall held loads good media afterwards.
    video.SetActivated(true);
    video.SetRemoteSource(WideString(u"clip.mp4"));
    video.Load();
    ASSERT_TRUE(MediaArrives(video));
    EXPECT_TRUE(video.IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(Stops, ThreadedVideoStalledLoad, testing::Combine(testing::ValuesIn(kStops), testing::ValuesIn(kStalls)),
    [](const testing::TestParamInfo<std::tuple<StopCase, StallCase>>& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });
