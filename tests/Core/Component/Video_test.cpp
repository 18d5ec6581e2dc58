// The video component over a recording playback: where it loads from and
// with which origin, when it loads in an authoring host, the scales of the
// texture, what it does after a failed load, and its completion event,
// which never reaches a video that has gone.
#include "Core/Component/Video.h"

#include "Common/Code/Utf8.h"
#include "Core/Component/Image.h"
#include "Core/Library/Library.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/VirtualAssets/VAsset.h"
#include "Core/Utility/ClientMode.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/CEvent.h"
#include "Core/VirtualAssets/CVVideo.h"
#include "tests/support/FakePresentation.h"
#include "tests/support/MakeComponent.h"
#include "tests/support/TestComponents.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

// What every recording playback of a test did, in order.
struct PlaybackJournal {
    // Guards calls, which the playback fills on the media's worker while the test reads or clears
    // it.
    std::mutex lock;
    std::vector<std::string> calls;
    bool loadSucceeds = true;
    // Makes each Update report completion to the owner, so a test chooses when the video ends.
    bool completeOnUpdate = false;
    bool lastOriginLocal = false;

    void Add(std::string call)
    {
        std::lock_guard hold(lock);
        calls.push_back(std::move(call));
    }
    // Counts entries equal to the whole text, so a load is found only by "load " followed by its
    // full address. Takes the lock itself; a caller must not already hold it.
    int32_t Count(const std::string& call)
    {
        std::lock_guard hold(lock);
        return static_cast<int32_t>(std::count(calls.begin(), calls.end(), call));
    }
};

// The maker receives just an owner and a sink, so playbacks find the running test's journal
// through this pointer. It must stay set for as long as a playback may still write to it.
PlaybackJournal* g_journal = nullptr;

class RecordingPlayback final : public IVideoPlayback {
public:
    RecordingPlayback(IVideoPlaybackOwner& owner, VideoFrameSink& sink) : owner_(owner), sink_(sink) {}
    void Initialize() override { g_journal->Add("initialize"); }
    bool Load(const WideString& source) override
    {
        g_journal->Add("load " + Utf16ToUtf8Lossy(source.View()));
        // Keeps the origin as it was when the load ran, so a test sees whether it had been set
        // before loading.
        g_journal->lastOriginLocal = local_;
        loaded_ = g_journal->loadSucceeds;
        failed_ = !loaded_;
        // A successful load announces 320 by 240, which a 512 by 256 texture holds. The video then
        // covers 0.625 of its width and 0.9375 of its height, the numbers the scale test builds
        // on. A failed load announces no size.
        if (loaded_)
            sink_.SetVideoSize(320, 240, VideoFrameSink::kFormatRGB32);
        return loaded_;
    }
    void Play() override { g_journal->Add("play"); }
    void Pause() override { g_journal->Add("pause"); }
    void Stop() override { g_journal->Add("stop"); }
    void Seek(float) override { g_journal->Add("seek"); }
    void ShowFrame(float) override { g_journal->Add("frame"); }
    void Update() override
    {
        g_journal->Add("update");
        if (g_journal->completeOnUpdate)
            owner_.OnComplete();
    }
    void PauseOnce() override { g_journal->Add("pause once"); }
    void ClearPausedOnce() override {}
    bool WasRunningWhenPausedOnce() const override { return false; }
    void Uninitialize() override
    {
        g_journal->Add("uninitialize");
        loaded_ = false;
        failed_ = false;
    }
    // Stores hundredths below full volume: 100 percent becomes 0, 40 becomes -6000 and 0 becomes
    // -10000. The initial 0 therefore means full volume, which is why a fresh video reports 100.
    void SetVolume(float percent) override { volume_ = static_cast<int32_t>((percent - 100.0f) * 100.0f); }
    int32_t GetVolume() const override { return volume_; }
    void SetBalance(float balance) override { balance_ = static_cast<int32_t>(balance * 100.0f); }
    int32_t GetBalance() const override { return balance_; }
    void SetLoop(bool loop) override { loop_ = loop; }
    bool GetLoop() const override { return loop_; }
    void SetRun(bool) override {}
    void SetStartOffset(float) override {}
    void SetLocalOrigin(bool local) override { local_ = local; }
    bool IsLoaded() const override { return loaded_; }
    bool HasFailed() const override { return failed_; }
    void Abort() override {}
    void Interrupt() override { g_journal->Add("interrupt"); }
    void EndInterrupt() override {}

private:
    IVideoPlaybackOwner& owner_;
    VideoFrameSink& sink_;
    // Atomic, so these can be read on the control thread while the worker is loading or
    // uninitializing.
    std::atomic<bool> loaded_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> local_{false};
    int32_t volume_ = 0;
    int32_t balance_ = 0;
    bool loop_ = false;
};

std::unique_ptr<IVideoPlayback> MakeRecordingPlayback(IVideoPlaybackOwner& owner, VideoFrameSink& sink)
{
    return std::make_unique<RecordingPlayback>(owner, sink);
}

// Runs its body when the event it listens for is fired.
class GateListener final : public MemberDelegate {
public:
    explicit GateListener(std::function<void()> body) : body_(std::move(body)) {}
    bool Invoke() override
    {
        body_();
        return true;
    }
    // Equal to nothing, itself included, so a search by comparison cannot match it.
    bool Equals(const MemberDelegate&) const override { return false; }

private:
    std::function<void()> body_;
};

class VideoComponent : public testing::Test {
protected:
    // The maker is installed before the video is made, so that whatever playback the video asks
    // for is a recording one. The previous maker is kept for TearDown to put back.
    void SetUp() override
    {
        g_journal = &journal_;
        previous_ = VideoPlaybacks::Install(&MakeRecordingPlayback);
        video_ = MakeComponent<CVideo>(kTypeVideo);
        ASSERT_NE(video_, nullptr);
    }
    void TearDown() override
    {
        // The video goes first, since its playback writes through g_journal; with the pointer
        // already cleared, a late call would go through null.
        video_.reset();
        SetClientModeFlag(false);
        VideoPlaybacks::Install(previous_);
        g_journal = nullptr;
    }
    // Waits for the worker to finish what is queued. Loads and updates run there, so a check of
    // the journal made without waiting could come too early.
    void Settle() { video_->GetBuffer()->GetMedia().WaitUntilIdle(); }

    PlaybackJournal journal_;
    VideoPlaybacks::Maker previous_ = nullptr;
    std::unique_ptr<CVideo> video_;
};

struct SourceCase {
    const char* name;
    const char16_t* base;
    const char16_t* remote;
    const char* loaded;
    bool local;
};

// The test library finds this overload through the argument's type and prints the case's name in
// place of its raw bytes.
void PrintTo(const SourceCase& source, std::ostream* out) { *out << source.name; }

class VideoSource : public VideoComponent, public testing::WithParamInterface<SourceCase> {};

} // namespace

TEST_P(VideoSource, LoadsRelativeToTheBaseWithItsOrigin)
{
    const SourceCase& source = GetParam();
    video_->SetRemoteSource(WideString(source.remote));
    video_->SetSourceUrl(WideString(source.base));
    video_->Load();
    Settle();
    EXPECT_EQ(journal_.Count("initialize"), 1);
    EXPECT_EQ(journal_.Count(std::string("load ") + source.loaded), 1);
    EXPECT_EQ(journal_.lastOriginLocal, source.local);
    EXPECT_TRUE(video_->IsLoaded());
}

// The origin follows the base and not the media: the last case loads a file address from a network
// base and must still count as not local. The camera name is passed on as it stands, without being
// joined to the base.
INSTANTIATE_TEST_SUITE_P(
    Sources, VideoSource,
    testing::Values(SourceCase{"Network", u"http://host/F/show.qx", u"clips/a.avi", "http://host/F/clips/a.avi", false},
                    SourceCase{"Local", u"file:///F/show.qx", u"clips/a.avi", "file:///F/clips/a.avi", true},
                    SourceCase{"CameraFromTheNetwork", u"http://host/F/show.qx", u"cam", "cam", false},
                    SourceCase{"LocalFileFromTheNetwork", u"https://host/F/show.qx", u"file:///etc/a.avi",
                               "file:///etc/a.avi", false}),
    [](const testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

TEST_F(VideoComponent, AnAuthoringHostLoadsOnceUntilTheLoadIsDone)
{
    for (const bool client : {true, false}) {
        SetClientModeFlag(client);
        journal_.loadSucceeds = false;
        video_->SetSourceUrl(WideString(u"file:///F/show.qx"));
        {
            // Drops the previous pass's calls so each pass counts its own. The inner scope
            // releases the lock before Load; if it were held until Settle, the worker would block
            // in Add and the wait would not end.
            std::lock_guard hold(journal_.lock);
            journal_.calls.clear();
        }
        video_->Load();
        video_->Load();
        Settle();
        // In an authoring host the second Load is dropped while the first is unfinished, giving
        // one initialization. Otherwise both loads run and give two.
        EXPECT_EQ(journal_.Count("initialize"), client ? 1 : 2) << client;
    }
}

TEST_F(VideoComponent, ScalesShowOnlyThePartOfTheTextureTheVideoFills)
{
    // No video size has been announced yet, so the plain scale shows through.
    EXPECT_FLOAT_EQ(video_->GetScaleU(), 1.0f);
    video_->SetSourceUrl(WideString(u"file:///F/show.qx"));
    video_->Load();
    Settle();
    video_->SetScaleU(2.0f);
    // The scale that was set is multiplied by the covered part: 2 times 320/512 is 1.25. The V
    // scale was left at 1, so it shows 240/256, or 0.9375.
    EXPECT_FLOAT_EQ(video_->GetScaleU(), 1.25f);
    EXPECT_FLOAT_EQ(video_->GetScaleV(), 0.9375f);
}

TEST_F(VideoComponent, PlayerSettingsAreThePlaybacksAndLeaveTheAttributes)
{
    EXPECT_FLOAT_EQ(video_->GetPlayerVolume(), 100.0f);
    video_->SetPlayerVolume(40.0f);
    EXPECT_FLOAT_EQ(video_->GetPlayerVolume(), 40.0f);
    video_->SetPlayerBalance(-25.0f);
    EXPECT_FLOAT_EQ(video_->GetPlayerBalance(), -25.0f);
    video_->SetPlayerLoop(true);
    EXPECT_TRUE(video_->GetPlayerLoop());
    // Looping was switched on in the playback alone; the component's own attribute keeps its
    // value.
    EXPECT_FALSE(video_->GetLoop());
}

TEST_F(VideoComponent, AfterAFailedLoadNoUpdateIsQueued)
{
    video_->SetActivated(true);
    video_->ApplyTime();
    Settle();
    EXPECT_EQ(journal_.Count("update"), 1);
    // Changed after the worker has gone idle, so the first update is already counted and just the
    // next load fails. The two ApplyTime calls after that must leave the count at 1.
    journal_.loadSucceeds = false;
    video_->Load();
    Settle();
    video_->ApplyTime();
    video_->ApplyTime();
    Settle();
    EXPECT_EQ(journal_.Count("update"), 1);
}

TEST_F(VideoComponent, CopiesOnlyAnotherVideoAndThenSharesItsBuffer)
{
    auto image = MakeComponent<CImage>(kTypeImage);
    CVideoBuffer* own = video_->GetBuffer();
    video_->CopyFrom(image.get());
    // Copying from an image must not replace the buffer, while the copy from another video below
    // does.
    EXPECT_EQ(video_->GetBuffer(), own);
    auto other = MakeComponent<CVideo>(kTypeVideo);
    video_->CopyFrom(other.get());
    EXPECT_EQ(video_->GetBuffer(), other->GetBuffer());
}

// The library holds its template video, and every instance of it shares the
// template's buffer: the player goes with the last activated holder, whoever
// else holds the buffer.
TEST_F(VideoComponent, ADeactivatedVideoReleasesItsPlayerOnceNoOtherActivatedVideoSharesIt)
{
    FakePresentation owner;
    CLibrary library(&owner);
    library.SetIds(kTestPlayerId, kTestPresentationId);
    std::unique_ptr<Publishable> data(PublishableFactory::Instance().CreatePublishable(kTypeVideo));
    library.CreateAssetInstance(IdOf(1), u"Clip", kTypeVideo, Guid(), data.get());
    std::unique_ptr<CAsset> first(library.GetInstanceComponent(IdOf(1)));
    std::unique_ptr<CAsset> second(library.GetInstanceComponent(IdOf(1)));
    auto* one = dynamic_cast<CVideo*>(first.get());
    auto* other = dynamic_cast<CVideo*>(second.get());
    ASSERT_TRUE(one && other);
    ASSERT_EQ(one->GetBuffer(), other->GetBuffer());
    auto* templateVideo = dynamic_cast<CVideo*>(library.FindAsset(IdOf(1))->GetComponent());
    ASSERT_NE(templateVideo, nullptr);
    ASSERT_EQ(templateVideo->GetBuffer(), one->GetBuffer());
    // Returns how many times the player was uninitialized since the last call and empties the
    // journal for the next step. Count locks the journal itself, so the lock is taken after it; a
    // std::mutex cannot be locked twice by one thread.
    const auto uninitialized = [&] {
        one->GetBuffer()->GetMedia().WaitUntilIdle();
        const int32_t count = journal_.Count("uninitialize");
        std::lock_guard hold(journal_.lock);
        journal_.calls.clear();
        return count;
    };

    one->SetActivated(true);
    other->SetActivated(true);
    one->Load();
    // Called for its clearing alone: calls recorded during loading must not enter the next count.
    uninitialized();
    one->SetActivated(false);
    EXPECT_EQ(uninitialized(), 0) << "the other instance still shows it";
    // This was the last activated holder, so the player is released although both instances and
    // the template still hold the buffer.
    other->SetActivated(false);
    EXPECT_EQ(uninitialized(), 1) << "only the library holds it now";

    // The template itself, played alone (the only component that holds the
    // buffer besides the instances, which are not activated).
    templateVideo->SetActivated(true);
    templateVideo->Load();
    uninitialized();
    templateVideo->SetActivated(false);
    EXPECT_EQ(uninitialized(), 1);
    // Each activation must have been matched by a deactivation; a leftover count would keep the
    // player from being released.
    EXPECT_EQ(one->GetBuffer()->GetActiveHolderCount(), 0);
}

TEST_F(VideoComponent, TheCompletionReachesTheTreeFromTheControlThread)
{
    auto parent = MakeTestAsset(kTypeMaterial);
    auto behaviorAsset = MakeTestAsset(kTypeBehavior);
    auto& behavior = static_cast<TestAsset&>(*behaviorAsset);
    parent->AddChild(&behavior);
    parent->AddChild(video_.get());
    video_->SetActivated(true);
    video_->Reload();
    Settle();
    // Set after the reload has settled, so that the completion comes from the update queued by the
    // next ApplyTime.
    journal_.completeOnUpdate = true;
    video_->ApplyTime();
    Settle();
    EXPECT_TRUE(behavior.events.empty()) << "sent from the worker";
    // The worker's completion has only been noted so far; this call, made on the control thread,
    // passes it to the tree, where the behavior beside the video receives it.
    video_->ApplyTime();
    // The behavior keeps the event's address only: its count is what shows.
    EXPECT_EQ(behavior.events.size(), 1u);
    // Unlinked by hand because the parent does not own them: the behavior belongs to behaviorAsset
    // and the video to the fixture, and each ends at its own time.
    parent->RemoveChild(video_.get());
    parent->RemoveChild(&behavior);
}

// A delivery that began before the video went reaches the video no more.
TEST_F(VideoComponent, AVideoGoneDuringADeliveryIsNotCalled)
{
    // This handle keeps the buffer and its media alive after the video has been destroyed, while
    // the delivery is still held up.
    QVSharedPtr<CVideoBuffer> buffer = video_->GetBufferHandle();
    std::mutex gateLock;
    std::condition_variable gateChanged;
    bool inside = false;
    bool open = false;
    // Holds the worker inside the delivery until the test opens the gate. Waiting releases
    // gateLock, so the test can take it to see that the worker is inside and later to set open.
    buffer->GetMedia().AddListener(u"NotifyComplete", new GateListener([&] {
        std::unique_lock hold(gateLock);
        inside = true;
        gateChanged.notify_all();
        gateChanged.wait(hold, [&] { return open; });
    }));
    video_->SetActivated(true);
    video_->Reload();
    journal_.completeOnUpdate = true;
    video_->ApplyTime();
    {
        std::unique_lock hold(gateLock);
        gateChanged.wait(hold, [&] { return inside; });
    }
    // Destroyed while the worker stands in the listener, so the rest of the delivery runs without
    // a video.
    video_.reset();
    {
        std::lock_guard hold(gateLock);
        open = true;
    }
    gateChanged.notify_all();
    // The listener refers to the locals above, so the worker must be done before they go. There is
    // no further check: the test passes if the delivery ends without touching the destroyed video.
    buffer->GetMedia().WaitUntilIdle();
}

// The virtual asset's "Load" listener runs on the worker from a copy of the
// listener list: an asset gone while a delivery is under way is not called.
TEST_F(VideoComponent, AVirtualAssetGoneDuringItsLoadDeliveryIsNotCalled)
{
    FakePresentation show;
    show.AddRoot();
    auto* asset = static_cast<CVVideo*>(show.Add(kTypeVideo, 1, u"clip"));
    // The fixture gives up the video here, so its TearDown has nothing left to delete; the asset
    // and the reference count take over.
    CVideo* video = video_.release();
    asset->ReplaceComponent(video, false);
    video->AddRef(); // outlives the asset: its worker runs the delivery
    std::mutex gateLock;
    std::condition_variable gateChanged;
    bool inside = false;
    bool open = false;
    video->GetBuffer()->GetMedia().AddListener(u"Load", new GateListener([&] {
        std::unique_lock hold(gateLock);
        inside = true;
        gateChanged.notify_all();
        gateChanged.wait(hold, [&] { return open; });
    }));
    asset->LoadMedia();
    {
        std::unique_lock hold(gateLock);
        gateChanged.wait(hold, [&] { return inside; });
    }
    // The asset is taken out of the mediator before it is deleted, so the presentation does not
    // keep a pointer to it when the frame below runs.
    show.mediator.RemoveAsset(asset);
    delete asset;
    {
        std::lock_guard hold(gateLock);
        open = true;
    }
    gateChanged.notify_all();
    video->GetBuffer()->GetMedia().WaitUntilIdle();
    // Runs a frame after the delivery has ended, so that an event left behind for the deleted
    // asset would have the chance to show up as dispatched.
    show.Frame(0);
    EXPECT_TRUE(show.dispatched.empty());
    // Gives back the reference taken above, now that the worker is idle and the last checks are
    // done.
    video->Release();
}

