// A video whose connection drops once it plays, through the real playback:
// the failure is told once, an author's notice that says why and one
// onMediaError to the tree, however many frames follow.
#include "Core/Component/Video.h"
#include "Core/Event/EventFactory.h"
#include "Core/Library/Library.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/VirtualAssets/CEvent.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/FakePresentation.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/MediaTestClips.h"
#include "tests/support/RecordingAuthorNotices.h"
#include "tests/support/TestComponents.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

// A behavior that keeps the ids of the events it is handed.
class EventIdRecorder final : public TestAsset {
public:
    EventIdRecorder() : TestAsset(kTypeBehavior) {}
    // Keeps the id alone, so nothing here depends on how long the event lives.
    void OnBehaviorEvent(CEvent* event, int32_t) override { ids.push_back(event->GetId()); }
    int32_t Count(int32_t id) const { return static_cast<int32_t>(std::count(ids.begin(), ids.end(), id)); }

    std::vector<int32_t> ids;
};

// Counts the texts that contain the part, not its occurrences: a text holding it twice counts
// once.
int32_t CountContaining(const std::vector<std::string>& texts, const std::string& part)
{
    return static_cast<int32_t>(
        std::count_if(texts.begin(), texts.end(), [&](const std::string& text) { return text.find(part) != std::string::npos; }));
}

} // namespace

TEST(ThreadedVideoPlaybackFailure, AConnectionResetWhilePlayingIsToldOnce)
{
    const std::string bytes = MediaTestClips::Get().ClipBytes();
    LoopbackHttpServer server;
    LoopbackHttpServer::Reply reply = LoopbackHttpServer::Body(bytes);
    // The connection is reset after three quarters of the body, enough for the load to succeed and
    // the failure to come during play.
    reply.resetAfter = bytes.size() * 3 / 4;
    server.Serve("/clip.mp4", reply);
    RecordingAuthorNotices notices;

    FakePresentation owner;
    CLibrary library(&owner);
    library.SetIds(kTestPlayerId, kTestPresentationId);
    std::unique_ptr<Publishable> data(PublishableFactory::Instance().CreatePublishable(kTypeVideo));
    library.CreateAssetInstance(IdOf(1), u"Clip", kTypeVideo, Guid(), data.get());
    // The unique_ptr takes over the instance; the cast gives null if it is not a video, which the
    // assertion catches.
    std::unique_ptr<CVideo> video(dynamic_cast<CVideo*>(library.GetInstanceComponent(IdOf(1))));
    ASSERT_NE(video, nullptr);
    auto material = MakeTestAsset(kTypeMaterial);
    auto behavior = std::make_unique<EventIdRecorder>();
    behavior->Initialize(kTestPlayerId, kTestPresentationId);
    // The behavior and the video share a parent, through which the video's event reaches the
    // recorder.
    material->AddChild(behavior.get());
    material->AddChild(video.get());

    // The relative source resolves against this address, so clip.mp4 is requested as /clip.mp4.
    video->SetSourceUrl(WideString(server.UrlFor("/show.qx").c_str()));
    video->SetRemoteSource(WideString(u"clip.mp4"));
    video->SetActivated(true);
    video->Load();
    ASSERT_TRUE(WaitUntil([&] { return video->GetBuffer()->WaitForMedia(); }));
    ASSERT_TRUE(video->IsLoaded()) << "the first part of the body plays";
    video->Play();
    // ApplyTime stands in for a frame of the presentation; the failure surfaces through these
    // calls, so waiting without them would not do.
    ASSERT_TRUE(WaitUntil([&] {
        video->ApplyTime();
        return behavior->Count(EventFactory::kOnMediaError) > 0;
    }));
    // Further frames after the failure, each a chance to tell it again.
    for (int frame = 0; frame < 10; ++frame)
        video->ApplyTime();
    EXPECT_EQ(behavior->Count(EventFactory::kOnMediaError), 1);
    const std::vector<std::string> texts = notices.Texts();
    EXPECT_EQ(CountContaining(texts, "stopped playing"), 1);
    // Taken from the system's own text for the error, so the test does not depend on its wording.
    const std::string reset = std::generic_category().message(ECONNRESET);
    // Fatal, because the search below dereferences its result and needs a match.
    ASSERT_EQ(CountContaining(texts, reset), 1) << testing::PrintToString(texts);
    const std::string& told = *std::find_if(texts.begin(), texts.end(),
                                            [&](const std::string& text) { return text.find(reset) != std::string::npos; });
    // First and last occurrence coincide only when the reason stands in the notice once.
    EXPECT_EQ(told.find(reset), told.rfind(reset)) << "the reason, once: " << told;

    // The parent holds plain pointers to children owned here, so they are taken off before the
    // owners are destroyed.
    material->RemoveChild(video.get());
    material->RemoveChild(behavior.get());
}
