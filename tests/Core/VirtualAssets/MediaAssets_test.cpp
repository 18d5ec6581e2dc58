/*
 * Checks how music, sound and video assets drive their components: announcing attributes on
 * binding, starting loads on activation, converting durations and reporting a finished load. A
 * load runs from LoadMedia, which registers a "Load" listener on the component, through an event
 * that may arrive on a worker thread, to a message that the root gets on the next frame. The
 * component's loaded flag decides whether that message means success or an error. The delegate
 * type at the end is tested on its own.
 */
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/CVMusic.h"
#include "Core/VirtualAssets/CVSound.h"
#include "Core/VirtualAssets/CVVideo.h"
#include "tests/support/FakePresentation.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {
// Records the attribute ids a following asset is told.
class IdSink : public VAssetAttributeSink {
public:
    void OnSourceAttributeChanged(int32_t attributeId, Publishable*) override { ids.push_back(attributeId); }
    std::vector<int32_t> ids;
};

struct AnnounceCase {
    uint32_t type;
    // The order counts: the vectors are compared element by element with what each sink was told.
    std::vector<int32_t> ids;
};
} // namespace

TEST(MediaAssetTest, ClientModeBindingAnnouncesMediaAttributesInOrder)
{
    for (const AnnounceCase& c : {AnnounceCase{kTypeMusic, {49, 46, 47, 48}},
                                  AnnounceCase{kTypeVideo, {126, 127, 122, 123, 124, 125}}}) {
        SCOPED_TRACE(c.type);
        FakePresentation show;
        VAsset* asset = show.Add(c.type, 1, u"media");
        asset->ReplaceComponent(new FakeComponent(c.type), false);
        // Two sinks, so that each observer is seen to get the full list.
        IdSink first, second;
        first.Connect(asset->GetAttributeObservers());
        second.Connect(asset->GetAttributeObservers());
        asset->BindComponent();
        // Outside client mode, binding announces nothing, although both sinks are already
        // connected.
        EXPECT_TRUE(first.ids.empty());
        {
            ScopedClientMode client(true);
            asset->BindComponent();
        }
        EXPECT_EQ(first.ids, c.ids);
        EXPECT_EQ(second.ids, c.ids);
        // The base binding ran after the announcements, both times.
        EXPECT_EQ(FakePresentation::ComponentOf(asset)->loads, 2);
        EXPECT_EQ(FakePresentation::ComponentOf(asset)->baseUrl, show.baseUrl);
    }
}

TEST(MediaAssetTest, ActivationLoadsOnlyWhatIsNotLoadedAndNeverInClientMode)
{
    struct Case {
        uint32_t type;
        bool loaded;
        bool client;
        int32_t loadStarts;
    };
    // Of the combinations tried, only media not yet loaded and outside client mode starts a load.
    for (const Case& c : {Case{kTypeMusic, false, false, 1}, Case{kTypeMusic, true, false, 0},
                          Case{kTypeMusic, false, true, 0}, Case{kTypeVideo, false, false, 1},
                          Case{kTypeVideo, true, false, 0}, Case{kTypeVideo, false, true, 0}}) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.loaded << " " << c.client);
        ScopedClientMode client(c.client);
        FakePresentation show;
        VAsset* asset = show.Add(c.type, 1, u"media");
        auto* component = new FakeComponent(c.type);
        // Set before the activation below, since that is when the asset decides whether to load.
        component->mediaLoaded = c.loaded;
        asset->ReplaceComponent(component, false);
        asset->SetFlag(true);
        EXPECT_EQ(component->loadStarts, c.loadStarts);
    }
}

TEST(MediaAssetTest, DurationInWholeMilliseconds)
{
    struct Case {
        float seconds;
        int64_t ms;
    };
    // Fractions are cut towards zero, not rounded: 1.9999 s gives 1999 and -1.0005 s gives -1000.
    // NaN becomes 0 and the infinities saturate at the int64_t ends, as converting such values
    // directly would be undefined.
    for (const Case& c : {Case{2.5f, 2500}, Case{1.9999f, 1999}, Case{-1.0005f, -1000}, Case{0.0f, 0},
                          Case{std::nanf(""), 0}, Case{INFINITY, INT64_MAX}, Case{-INFINITY, INT64_MIN}}) {
        SCOPED_TRACE(c.seconds);
        FakePresentation show;
        auto* music = static_cast<CVMusic*>(show.Add(kTypeMusic, 1, u"m", [&](Publishable& data) {
            static_cast<MusicPublishable&>(data).SetDuration(c.seconds);
        }));
        auto* sound = static_cast<CVSound*>(show.Add(kTypeSound, 2, u"s", [&](Publishable& data) {
            static_cast<SoundPublishable&>(data).SetDuration(c.seconds);
        }));
        EXPECT_EQ(music->GetDurationMs(), c.ms);
        EXPECT_EQ(sound->GetDurationMs(), c.ms);
    }
}

namespace {
// A video asset whose component has started loading.
class VideoLoad : public testing::Test {
protected:
    void SetUp() override
    {
        show.AddRoot();
        video = static_cast<CVVideo*>(show.Add(kTypeVideo, 1, u"clip"));
        component = new FakeComponent(kTypeVideo);
        video->ReplaceComponent(component, false);
        // Registers the "Load" listener and starts the component's load, so each test begins with
        // one load pending.
        video->LoadMedia();
    }

    FakePresentation show;
    CVVideo* video = nullptr;
    // Handed to the asset in SetUp; a test that needs it after the asset is gone must take its own
    // reference.
    FakeComponent* component = nullptr;
};
} // namespace

TEST_F(VideoLoad, LoadReportedFromAWorkerReachesTheRootOnTheNextFrame)
{
    EXPECT_EQ(component->loadStarts, 1);
    EXPECT_EQ(component->messaging.CountListeners(u"Load"), 1u);
    component->mediaLoaded = true;
    std::thread worker([&] { component->messaging.FireEvent(u"Load"); });
    worker.join();
    // The worker's event only queues the outcome; nothing reaches the root until a frame runs on
    // this thread.
    EXPECT_TRUE(show.dispatched.empty());
    // The listener serves one load and is gone once the event has fired.
    EXPECT_EQ(component->messaging.CountListeners(u"Load"), 0u);
    show.Frame(0);
    EXPECT_EQ(show.dispatched, (std::vector<int32_t>{18}));

    // A second "Load" without a new load reaches no handler of the asset.
    component->messaging.FireEvent(u"Load");
    show.Frame(10);
    EXPECT_EQ(show.dispatched.size(), 1u);
}

TEST_F(VideoLoad, FailedLoadIsAMediaError)
{
    // The loaded flag is still false when the event fires, so the same event is reported as 21
    // instead of 18.
    component->messaging.FireEvent(u"Load");
    show.Frame(0);
    EXPECT_EQ(show.dispatched, (std::vector<int32_t>{21}));
}

TEST_F(VideoLoad, DestroyedAssetTakesBackItsListener)
{
    show.mediator.RemoveAsset(video);
    // Must come before the delete, or the component could go away with the asset and the checks
    // below would read freed memory.
    component->AddRef(); // outlive the asset
    delete video;
    EXPECT_EQ(component->messaging.CountListeners(u"Load"), 0u);
    // A listener left behind would call into the deleted asset here.
    component->messaging.FireEvent(u"Load");
    component->Release();
}

TEST(MemberDelegateTest, EqualityIgnoresTheArgument)
{
    struct Target {
        void Handle(int* value) { ++*value; }
        void Other(int*) {}
    };
    Target target, another;
    int a = 0, b = 0;
    MemberDelegateOf<Target, int> first(&target, &Target::Handle, &a);
    // Target and method match and only the argument differs. Equality that looked at the argument
    // would keep a caller from finding a registered delegate without knowing its argument.
    EXPECT_TRUE(first.Equals(MemberDelegateOf<Target, int>(&target, &Target::Handle, &b)));
    EXPECT_FALSE(first.Equals(MemberDelegateOf<Target, int>(&another, &Target::Handle, &a)));
    EXPECT_FALSE(first.Equals(MemberDelegateOf<Target, int>(&target, &Target::Other, &a)));
    EXPECT_TRUE(first.Invoke());
    EXPECT_EQ(a, 1);
    using Delegate = MemberDelegateOf<Target, int>;
    // Without a target, Invoke still reports true but calls nothing, so the counter stays at 1.
    EXPECT_TRUE(Delegate(nullptr, &Target::Handle, &a).Invoke());
    EXPECT_EQ(a, 1);
}
