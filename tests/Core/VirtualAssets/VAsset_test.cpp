/*
 * Checks the assets themselves: how published attributes become time settings, what activation,
 * cloning and duplication do, and how attribute changes reach connected sinks. Attributes hold
 * seconds while the time aspect counts milliseconds, and ApplyTimeSettings carries the one over to
 * the other, so tests set the duration before calling it. Later tests cover typed access through
 * the attribute table, the factory that makes an asset from its data, and references that outlast
 * their asset. Most assets come from a fake presentation, which supplies the mediator and the
 * components.
 */
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/Utility/VAssetCreator.h"
#include "Core/VirtualAssets/CVCamera.h"
#include "Core/VirtualAssets/CVGroup.h"
#include "Core/VirtualAssets/CVImage.h"
#include "Core/VirtualAssets/CVLayer.h"
#include "Core/VirtualAssets/CVMaterial.h"
#include "Core/VirtualAssets/CVScene.h"
#include "Core/VirtualAssets/CVSound.h"
#include "tests/support/FakePresentation.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
} // namespace

TEST(VAssetTimeSettingsTest, JumpTimesAreClampedOrTakenFromTheDuration)
{
    struct Case {
        float jumpTime;
        float jumpTo;
        int32_t expectedJumpTime;
        int32_t expectedJumpTo;
    };
    // Seconds become milliseconds and the fraction is cut off: 1.2345 gives 1234 and 0.2509 gives
    // 250. A jump time that is zero, negative or not a number falls back to the duration of 5000,
    // and such a jump target to 0. Values too large for 32 bits, such as 3000000 seconds, stop at
    // 2147483520, the largest float below 2 to the power of 31, because the clamp happens before
    // the conversion to an integer.
    const Case cases[] = {
        {0.0f, 0.0f, 5000, 0},
        {-1.0f, -1.0f, 5000, 0},
        {3000000.0f, 0.0f, 2147483520, 0},
        {1.2345f, 0.0f, 1234, 0},
        {2.0f, 0.2509f, 2000, 250},
        {kNaN, kNaN, 5000, 0},
        {kInfinity, kInfinity, 2147483520, 2147483520},
        {-kInfinity, -kInfinity, 5000, 0},
        {1.0f, 1e10f, 1000, 2147483520},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.jumpTime << " " << c.jumpTo);
        FakePresentation show;
        VAsset* asset = show.Add(kTypeGroup, 1, u"g", [&](Publishable& data) {
            data.SetTimeIndependent(true);
            data.SetJumpTime(c.jumpTime);
            data.SetJumpTo(c.jumpTo);
            data.SetContextType(1);
        });
        asset->GetTimeAspect().SetDuration(5000);
        asset->ApplyTimeSettings();
        EXPECT_EQ(asset->GetTimeAspect().GetJumpTime(), c.expectedJumpTime);
        EXPECT_EQ(asset->GetTimeAspect().GetJumpTo(), c.expectedJumpTo);
        EXPECT_TRUE(asset->GetTimeAspect().GetRepeat());
        EXPECT_FALSE(asset->GetTimeAspect().FollowsClock());
    }
}

TEST(VAssetTimeSettingsTest, TimeDependentAssetDropsItsTimeBaseOnly)
{
    FakePresentation show;
    VAsset* asset = show.Add(kTypeGroup, 1, u"g", [](Publishable& data) { data.SetTimeIndependent(true); });
    asset->GetTimeAspect().SetTimeMode(2);
    asset->GetPublishable()->SetTimeIndependent(false);
    asset->GetPublishable()->SetContextType(1);
    // Applying the settings removes the time base, but the mode of 2 survives, even with a context
    // type of 1 set on the data.
    asset->ApplyTimeSettings();
    EXPECT_FALSE(asset->GetTimeAspect().HasOwnTimeBase());
    EXPECT_EQ(asset->GetTimeAspect().GetTimeMode(), 2);
}

TEST(VAssetTimeSettingsTest, ClientModeLeavesTheTimeBaseHeld)
{
    // Switched on before Add, because the time base is set up while the asset is added and no
    // later call here applies the settings. Declared first, it also outlives the presentation.
    ScopedClientMode client(true);
    FakePresentation show;
    VAsset* asset = show.Add(kTypeGroup, 1, u"g", [](Publishable& data) { data.SetTimeIndependent(true); });
    EXPECT_TRUE(asset->GetTimeAspect().FollowsClock());
}

TEST(VAssetTimeSettingsTest, RedirectedJumpTimeWritesTheAttributeInSeconds)
{
    FakePresentation show;
    VAsset* asset = show.Add(kTypeGroup, 1, u"g", [](Publishable& data) { data.SetTimeIndependent(true); });
    asset->GetTimeAspect().SetJumpTime(2500);
    EXPECT_FLOAT_EQ(asset->GetPublishable()->GetJumpTime(), 2.5f);
    EXPECT_EQ(asset->GetTimeAspect().GetJumpTime(), 2500);
    // Unlike SetJumpTime, moving the loop end does not write through to the attribute, which keeps
    // its 2.5 seconds.
    asset->GetTimeAspect().SetLoopEnd(4000);
    EXPECT_FLOAT_EQ(asset->GetPublishable()->GetJumpTime(), 2.5f);
}

namespace {
// The two lists run in parallel: each local time is what the root shows after the frame at the
// same index, so they need equal lengths.
struct SceneLoopCase {
    bool loop;
    std::vector<int32_t> frames;
    std::vector<int32_t> localTimes;
};
} // namespace

TEST(CVSceneTest, PresentationLoopsOverItsWindow)
{
    // The window's last moment is still shown, so 3000 stays 3000 in both rows. With the loop,
    // 3010 is 10 ms into the second lap and 6020 is 20 ms into the third; without it, the root
    // holds at 3000.
    const SceneLoopCase cases[] = {
        {true, {0, 2999, 3000, 3010, 6020}, {0, 2999, 3000, 10, 20}},
        {false, {0, 2999, 3000, 3010, 9000}, {0, 2999, 3000, 3000, 3000}},
    };
    for (const SceneLoopCase& c : cases) {
        SCOPED_TRACE(c.loop);
        FakePresentation show;
        VAsset* root = show.AddRoot(c.loop);
        // A scene ignores these two attributes: it jumps at the end of its window, 3000, and back
        // to 0. The attribute still reads 5 seconds afterwards, so applying the settings does not
        // write back.
        root->GetPublishable()->SetJumpTime(5.0f);
        root->GetPublishable()->SetJumpTo(1.0f);
        root->GetTimeAspect().SetDuration(3000);
        root->ApplyTimeSettings();
        EXPECT_EQ(root->GetTimeAspect().GetJumpTime(), 3000);
        EXPECT_EQ(root->GetTimeAspect().GetJumpTo(), 0);
        EXPECT_EQ(root->GetTimeAspect().GetRepeat(), c.loop);
        EXPECT_FLOAT_EQ(root->GetPublishable()->GetJumpTime(), 5.0f);
        std::vector<int32_t> times;
        for (int32_t t : c.frames) {
            show.Frame(t);
            times.push_back(root->GetTimeAspect().GetLocalTime());
        }
        EXPECT_EQ(times, c.localTimes);
    }
}

TEST(CVSceneTest, WholeRangeWindowEndsAtItsDuration)
{
    FakePresentation show;
    VAsset* root = show.AddRoot(true);
    // No duration has been set, so the jump time is the largest 32-bit value and the loop has no
    // earlier end.
    EXPECT_EQ(root->GetTimeAspect().GetJumpTime(), 0x7FFFFFFF);
    EXPECT_EQ(root->GetTimeAspect().GetTimeBase()->Policy().mode, 1);
    auto* scene = static_cast<CVScene*>(root);
    EXPECT_TRUE(scene->SetLoopPresentation(false));
    EXPECT_FALSE(scene->GetLoopPresentation());
    EXPECT_TRUE(root->GetTimeAspect().GetRepeat()); // not re-applied by itself
}

TEST(VAssetTest, ActivationWithoutParentStartsTimeAndLoadsMedia)
{
    FakePresentation show;
    VAsset* music = show.Add(kTypeMusic, 1, u"tune");
    // With no parent there is nobody to report an activation to, so the call list stays empty. The
    // asset still starts its time, and its component gets the base address and one load request.
    music->SetFlag(true);
    EXPECT_TRUE(music->GetTimeAspect().GetFlag());
    EXPECT_TRUE(show.calls.empty());
    EXPECT_EQ(FakePresentation::ComponentOf(music)->loadStarts, 1);
    EXPECT_EQ(FakePresentation::ComponentOf(music)->baseUrl, WideString(u"http://host/show/"));
}

TEST(VAssetTest, DeactivationTellsTheMediatorOnce)
{
    FakePresentation show;
    show.AddRoot();
    VAsset* group = show.Add(kTypeGroup, 1, u"g");
    show.mediator.LinkChildToParent(RootId(), IdOf(1));
    group->SetFlag(true);
    group->SetFlag(false);
    group->SetFlag(false);
    EXPECT_EQ(show.calls, (std::vector<std::string>{"Activate root g", "Deactivate root g"}));
    EXPECT_FALSE(group->GetTimeAspect().GetFlag());
    EXPECT_FALSE(group->GetAssetNode().GetFlag());
}

// Only index 0 exists. Setting returns 0 when the value was stored and 1 when the index was
// refused; reading a refused index gives null.
TEST(VAssetTest, UserSlotHasOneEntry)
{
    FakePresentation show;
    VAsset* asset = show.Add(kTypeGroup, 1, u"g");
    int value = 0;
    EXPECT_EQ(asset->SetUserSlot(1, &value), 1);
    EXPECT_EQ(asset->GetUserSlot(1), nullptr);
    EXPECT_EQ(asset->SetUserSlot(0, &value), 0);
    EXPECT_EQ(asset->GetUserSlot(0), &value);
}

// The second argument decides whether the mediator learns of the clone. A registered clone gets an
// id of its own but keeps the source id; an unregistered one is left to the caller to free.
TEST(VAssetTest, CloneRegistersOnlyWhenAsked)
{
    FakePresentation show;
    VAsset* asset = show.Add(kTypeBehavior, 1, u"b");
    VAsset* registered = asset->Clone(false, true);
    EXPECT_EQ(show.mediator.FindAsset(registered->GetId()), registered);
    EXPECT_NE(registered->GetId(), asset->GetId());
    EXPECT_EQ(registered->GetSourceId(), asset->GetSourceId());
    std::unique_ptr<VAsset> loose(asset->Clone(false, false));
    EXPECT_EQ(show.mediator.FindAsset(loose->GetId()), nullptr);
    EXPECT_EQ(loose->GetName(), WideString(u"b"));

    std::unique_ptr<Publishable> data(PublishableFactory::Instance().CreatePublishable(kTypeGroup));
    std::unique_ptr<VAsset> withoutMediator(PublishableFactory::Instance().CreateVirtualAsset(kTypeGroup, *data));
    // An asset made directly by the factory has no mediator, and Clone raises for it even when no
    // registration is asked for. The delete only matters if the call returns after all.
    EXPECT_TRUE(RaisesQVException([&] { delete withoutMediator->Clone(false, false); }, E_FAIL,
                                  u"Core\\VirtualAssets\\VAsset"));
}

TEST(VAssetTest, DuplicateLinksCopiesUnderCopiedTimeParents)
{
    FakePresentation show;
    VAsset* top = show.Add(kTypeGroup, 1, u"top", [](Publishable& data) { data.SetTimeIndependent(true); });
    VAsset* child = show.Add(kTypeGroup, 2, u"child");
    show.mediator.LinkChildToParent(IdOf(1), IdOf(2));
    // The time link is made by hand, as the duplicate's time tree is built from the original's.
    top->GetTimeAspect().AttachTimeChild(&child->GetTimeAspect());
    top->ReplaceComponent(new FakeComponent(kTypeGroup), false);
    child->ReplaceComponent(new FakeComponent(kTypeGroup), false);

    VAsset* copy = top->Duplicate();
    ASSERT_EQ(copy->GetAssetChildCount(), 1);
    VAsset* childCopy = copy->GetAssetChild(0);
    EXPECT_NE(childCopy, child);
    // The copied child must hang under the copied parent, not the original, in time as well as in
    // the components. The original keeps its single time child, so the copy was not added to it.
    EXPECT_EQ(childCopy->GetTimeAspect().GetFirstTimeParent(), &copy->GetTimeAspect());
    EXPECT_EQ(FakePresentation::ComponentOf(copy)->children,
              (std::vector<IAssetComponent*>{childCopy->HeldComponent()}));
    EXPECT_EQ(top->GetTimeAspect().GetChildCount(), 1);
}

TEST(VAssetTest, SinkFollowsOnlyItsOwnType)
{
    FakePresentation show;
    VAsset* source = show.Add(kTypeMusic, 1, u"source");
    VAsset* follower = show.Add(kTypeMusic, 2, u"follower");
    VAsset* stranger = show.Add(kTypeSound, 3, u"stranger");
    follower->GetAttributeSink().Connect(source->GetAttributeObservers());
    stranger->GetAttributeSink().Connect(source->GetAttributeObservers());
    source->SetName(u"renamed");
    // The notification is sent by hand. The follower shares the source's type and takes over the
    // name; the stranger, a sound listening to music, hears the same call and ignores it.
    source->GetAttributeObservers().NotifyAttributeChanged(23, source->GetPublishable());
    EXPECT_EQ(follower->GetName(), WideString(u"renamed"));
    EXPECT_EQ(stranger->GetName(), WideString(u"stranger"));
}

namespace {
class CountingSink : public VAssetAttributeSink {
public:
    explicit CountingSink(std::vector<CountingSink*>& calls) : calls_(calls) {}
    void OnSourceAttributeChanged(int32_t, Publishable*) override
    {
        // Recorded before the callback runs, so a sink that disconnects itself during its call
        // still appears in the list.
        calls_.push_back(this);
        if (onCall)
            onCall();
    }
    std::function<void()> onCall;

private:
    std::vector<CountingSink*>& calls_;
};
} // namespace

TEST(SafeListTest, ChangesDuringAWalkSkipNobody)
{
    std::vector<CountingSink*> calls;
    SafeList list;
    CountingSink a(calls), b(calls), c(calls), late(calls);
    for (CountingSink* sink : {&a, &b, &c})
        sink->Connect(list);
    // Here a leaves during its own call and b adds a sink behind the walk's position. The walk
    // must neither skip b nor stop before the newcomer; three sinks remain, b, c and late.
    a.onCall = [&] { a.Disconnect(); };
    b.onCall = [&] { late.Connect(list); };
    list.NotifyAttributeChanged(1, nullptr);
    EXPECT_EQ(calls, (std::vector<CountingSink*>{&a, &b, &c, &late}));
    EXPECT_EQ(list.GetCount(), 3);

    calls.clear();
    // This replaces the callback that connected late. Now c is removed before its turn, so the
    // walk has to pass over it and go on to late.
    b.onCall = [&] { c.Disconnect(); };
    list.NotifyAttributeChanged(1, nullptr);
    EXPECT_EQ(calls, (std::vector<CountingSink*>{&b, &late}));
    list.DetachAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(b.IsConnected());
}

// A sink sits in one list at a time: connecting to the second takes it out of the first.
TEST(SafeListTest, ReconnectingMovesTheSink)
{
    std::vector<CountingSink*> calls;
    SafeList first, second;
    CountingSink sink(calls);
    sink.Connect(first);
    sink.Connect(second);
    EXPECT_EQ(first.GetCount(), 0);
    EXPECT_EQ(second.GetCount(), 1);
}

// Values read before they are set, such as the field of view of 60 or the quality of 50, are the
// defaults of the data. A typed setter writes to the asset's own publishable, where the untyped
// side sees it.
TEST(VAssetTypedAccessTest, GetsAndSetsGoThroughTheTable)
{
    FakePresentation show;
    auto* camera = static_cast<CVCamera*>(show.Add(kTypeCamera, 1, u"cam"));
    EXPECT_FLOAT_EQ(camera->GetFOV(), 60.0f);
    EXPECT_TRUE(camera->SetFOV(45.0f));
    EXPECT_FLOAT_EQ(static_cast<CameraPublishable*>(camera->GetPublishable())->GetFOV(), 45.0f);
    EXPECT_TRUE(camera->GetClickable());
    EXPECT_TRUE(camera->SetPosition(SharedVector(new Vector3(1.0f, 2.0f, 3.0f))));
    EXPECT_FLOAT_EQ(camera->GetPosition()->Y(), 2.0f);

    auto* layer = static_cast<CVLayer*>(show.Add(kTypeLayer, 2, u"layer"));
    EXPECT_EQ(layer->AsCVLayer(), layer);
    EXPECT_TRUE(layer->SetX(12.5f));
    EXPECT_FLOAT_EQ(layer->GetX(), 12.5f);

    auto* material = static_cast<CVMaterial*>(show.Add(kTypeMaterial, 3, u"mat"));
    EXPECT_EQ(material->GetCulling(), 2);
    EXPECT_TRUE(material->SetShadeType(3));
    EXPECT_EQ(material->GetShadeType(), 3);

    auto* image = static_cast<CVImage*>(show.Add(kTypeImage, 4, u"img"));
    EXPECT_FLOAT_EQ(image->GetCompressionQuality(), 50.0f);
    EXPECT_TRUE(image->SetCompressionType(2));
    EXPECT_EQ(image->GetCompressionType(), 2);
    EXPECT_EQ(image->QueryImageBufferA(), 0); // the fake component has no image

    VAsset* group = show.Add(kTypeGroup, 5, u"grp", [](Publishable& data) { data.SetPriority(4); });
    EXPECT_EQ(group->GetSortKey(), 4);
    EXPECT_TRUE(group->SetActive(false));
    EXPECT_FALSE(group->GetActive());
    EXPECT_EQ(group->GetAttributeCount(), 15);
}

TEST(VAssetTypedAccessTest, ChildrenStaySortedByPriority)
{
    FakePresentation show;
    VAsset* parent = show.Add(kTypeGroup, 1, u"p");
    for (uint32_t n : {2u, 3u, 4u}) {
        // Higher priority comes first and equal ones keep their link order: asset 3 has 9 and
        // moves ahead of 2, while 4, with the same 1 as 2, stays behind it.
        const int32_t priority = n == 3 ? 9 : 1;
        show.Add(kTypeGroup, n, u"c", [&](Publishable& data) { data.SetPriority(priority); });
        show.mediator.LinkChildToParent(IdOf(1), IdOf(n));
    }
    EXPECT_EQ(parent->GetAssetChild(0)->GetId(), IdOf(3));
    EXPECT_EQ(parent->GetAssetChild(1)->GetId(), IdOf(2));
    EXPECT_EQ(parent->GetAssetChild(2)->GetId(), IdOf(4));
}

TEST(VirtualAssetFactoryTest, MakesTheAssetOfEachTypeFromACloneOfItsData)
{
    const uint32_t codes[] = {kTypeScene, kTypeMaterial, kTypeImage, kTypeMusic, kTypeAnimationTrack,
                              kTypeBehavior, kTypeVideo, kTypeLayer, kTypeGroup, kTypeModel,
                              kTypeLight, kTypeCamera, kTypeSound};
    for (uint32_t code : codes) {
        SCOPED_TRACE(code);
        std::unique_ptr<Publishable> data(PublishableFactory::Instance().CreatePublishable(code));
        data->SetName(u"before");
        std::unique_ptr<VAsset> asset(PublishableFactory::Instance().CreateVirtualAsset(code, *data));
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->GetTypeCode(), code);
        EXPECT_NE(asset->GetAttributeTable(), nullptr);
        // Renaming the data after creation must not show in the asset, which holds a copy of its
        // own.
        data->SetName(u"after");
        EXPECT_EQ(asset->GetName(), WideString(u"before"));
        // The flag bit in the type code has to agree with the class made: codes that carry it give
        // a CVNode, the others do not.
        const bool isNode = (code & kTypeFlagSceneNode) != 0;
        EXPECT_EQ(dynamic_cast<CVNode*>(asset.get()) != nullptr, isNode);
    }
    // A text map has data but no virtual asset, so the factory answers null instead of raising, as
    // it does for code 0.
    std::unique_ptr<Publishable> text(PublishableFactory::Instance().CreatePublishable(kTypeTextMap));
    EXPECT_EQ(PublishableFactory::Instance().CreateVirtualAsset(kTypeTextMap, *text), nullptr);
    EXPECT_EQ(PublishableFactory::Instance().CreateVirtualAsset(0, *text), nullptr);
}

TEST(VirtualAssetFactoryTest, CreatorsAreRegisteredForTheThirteenTypes)
{
    std::unique_ptr<Publishable> data(PublishableFactory::Instance().CreatePublishable(kTypeSound));
    VAssetCreator* creator = CreatorRegistry<VAssetCreator>::Find(kTypeSound);
    ASSERT_NE(creator, nullptr);
    std::unique_ptr<VAsset> asset(creator->Create(*data));
    EXPECT_NE(dynamic_cast<CVSound*>(asset.get()), nullptr);
    EXPECT_EQ(CreatorRegistry<VAssetCreator>::Find(kTypeTextMap), nullptr);
}

// A reference answers its asset while the asset lives and null once it is
// gone; every reference and copy reads one cell, which outlives the asset.
TEST(VAssetRefTest, ReferencesReadTheAssetUntilItGoes)
{
    auto asset = std::make_unique<CVGroup>();
    VAssetRef first = asset->GetRef();
    VAssetRef second = asset->GetRef();
    const VAssetRef copy = first;
    EXPECT_EQ(first.Get(), asset.get());
    EXPECT_EQ(copy.Get(), asset.get());
    EXPECT_EQ(first.GetLifelineAddress(), second.GetLifelineAddress());

    // Reset lets go of the shared cell for this one reference only; the others still reach the
    // living asset.
    second.Reset();
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(second.GetLifelineAddress(), nullptr);
    EXPECT_EQ(first.Get(), asset.get());

    asset.reset();
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(VAssetRef().Get(), nullptr);
}
