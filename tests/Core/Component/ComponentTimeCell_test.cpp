// The component's local time while the driving asset's time node sits in a
// time tree's table: a flat update (the table, its plain steps) and the
// recursive walk over the nodes themselves leave the same times, flags and
// callbacks, through direct sets, components moving between assets, an
// asset going and a tree made anew or dropped.
#include "Core/Component/AnimationTrack.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/AnimationTrackPublishable.h"
#include "Core/VirtualAssets/CVAnimationTrack.h"
#include "Core/VirtualAssets/CVLight.h"
#include "Core/VirtualAssets/LightPublishable.h"
#include "Core/VirtualAssets/TimeFastTree.h"
#include "tests/support/MakeComponent.h"
#include "tests/support/TwinFrames.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

RefHolder<IAssetComponent> Made(uint32_t typeCode)
{
    std::unique_ptr<CAsset> made = MakeComponent<CAsset>(typeCode);
    return RefHolder<IAssetComponent>(made.release());
}

CAsset& AsAsset(const RefHolder<IAssetComponent>& held) { return static_cast<CAsset&>(*held.Get()); }

// root (own time base, running from the first frame)
//   a: track, window 100..1100
//   lamp: light, window 0..5000
//     b: track, window 200..300
//   c: track, window 50..950, deleted on the way
// One twin steps through a time tree's table, the other through the
// recursive walk, which never binds a node to a row.
struct Twin {
    explicit Twin(bool stepsFlat) : flat(stepsFlat)
    {
        for (const RefHolder<IAssetComponent>* held : {&rootLight, &lampLight, &trackA, &trackB, &trackC})
            EXPECT_NE(held->Get(), nullptr);
        root.SetComponent(rootLight, false);
        lamp.SetComponent(lampLight, false);
        a.SetComponent(trackA, false);
        b.SetComponent(trackB, false);
        c->SetComponent(trackC, false);
        VTimeAspect& rootTime = root.GetTimeAspect();
        rootTime.SetHasOwnTimeBase(true);
        rootTime.SetMaxTime(100000);
        rootTime.PlayContext();
        Link(root, a, 100, 1000);
        Link(root, lamp, 0, 5000);
        Link(lamp, b, 200, 100);
        Link(root, *c, 50, 900);
        tree.SetRoot(&root.GetTimeAspect());
        tree.SetCollectCallbacks(true);
    }

    static void Link(VAsset& parent, VAsset& child, int32_t start, int32_t duration)
    {
        parent.GetTimeAspect().AttachTimeChild(&child.GetTimeAspect());
        child.GetTimeAspect().SetStart(start);
        child.GetTimeAspect().SetDuration(duration);
    }

    void Frame(int32_t time)
    {
        collected.clear();
        VTimeAspect& rootTime = root.GetTimeAspect();
        if (flat)
            tree.Update(time, collected);
        else
            tree.Propagate(time, rootTime.OwnFrameTime(time), &rootTime, collected);
    }

    std::string NameOf(const VAsset* asset) const
    {
        const VAsset* const named[] = {&root, &a, &lamp, &b, c.get()};
        const char* names[] = {"root", "a", "lamp", "b", "c"};
        for (size_t i = 0; i < std::size(named); ++i) {
            if (asset && named[i] == asset)
                return names[i];
        }
        return asset ? "?" : "-";
    }

    // What a frame leaves behind, in a form both twins share.
    std::vector<std::string> State()
    {
        std::vector<std::string> state;
        for (VAsset* asset : std::initializer_list<VAsset*>{&root, &a, &lamp, &b, c.get()}) {
            if (!asset)
                continue;
            VTimeAspect& time = asset->GetTimeAspect();
            state.push_back(NameOf(asset) + " flag " + std::to_string(time.GetFlag()) + " clock " +
                            std::to_string(time.GetClockTime()) + " window " + std::to_string(time.GetStart()) +
                            "+" + std::to_string(time.GetDuration()) + " own " +
                            std::to_string(time.HasOwnTimeBase()));
        }
        for (const RefHolder<IAssetComponent>* held : {&rootLight, &lampLight, &trackA, &trackB, &trackC}) {
            const CAsset& component = AsAsset(*held);
            state.push_back("time " + std::to_string(component.GetLocalTime()) + " driven by " +
                            NameOf(component.GetVirtualAsset()));
        }
        std::string callbacks = "callbacks";
        for (VTimeAspect* node : collected)
            callbacks += " " + NameOf(VAssetTimeAspect::AssetOf(node));
        state.push_back(callbacks);
        return state;
    }

    bool flat;
    // Made first: the assets go while their nodes are still in its table.
    TimeFastTree tree;
    std::vector<VTimeAspect*> collected;
    RefHolder<IAssetComponent> rootLight = Made(kTypeLight);
    RefHolder<IAssetComponent> lampLight = Made(kTypeLight);
    RefHolder<IAssetComponent> trackA = Made(kTypeAnimationTrack);
    RefHolder<IAssetComponent> trackB = Made(kTypeAnimationTrack);
    RefHolder<IAssetComponent> trackC = Made(kTypeAnimationTrack);
    LightPublishable lightData;
    AnimationTrackPublishable trackData;
    CVLight root{lightData};
    CVAnimationTrack a{trackData};
    CVLight lamp{lightData};
    CVAnimationTrack b{trackData};
    std::unique_ptr<CVAnimationTrack> c = std::make_unique<CVAnimationTrack>(trackData);
};

// Between frames, a change made to both twins, or nothing.
using Change = TwinStep<Twin>;

TEST(ComponentTimeCell, AFlatUpdateLeavesWhatTheRecursiveWalkLeaves)
{
    Twin flat(true);
    Twin live(false);
    const Change changes[] = {
        {0, {}},
        {60, {}},
        {150, {}},
        {250, {}},
        // Set directly between frames: read back at once, then overwritten
        // by the next step of the asset holding it.
        {260, [](Twin& t) { AsAsset(t.trackA).SetLocalTime(7); }},
        {270, [](Twin& t) { AsAsset(t.trackB).SetLocalTime(9); }},
        // The window moved under an active node.
        {280, [](Twin& t) { t.b.GetTimeAspect().SetStart(400); }},
        {420, [](Twin& t) { t.b.GetTimeAspect().SetDuration(30); }},
        {460, {}},
        // b takes a's track while a still holds it; then each lets go.
        {470, [](Twin& t) { t.b.SetComponent(t.trackA, false); }},
        {480, {}},
        {490, [](Twin& t) { t.a.ReplaceComponent(nullptr, false); }},
        {500, [](Twin& t) { AsAsset(t.trackA).SetLocalTime(11); }},
        {510, [](Twin& t) { t.b.GetTimeAspect().SetStart(0); }},
        {520, [](Twin& t) { t.b.ReplaceComponent(nullptr, false); }},
        {530, [](Twin& t) { AsAsset(t.trackA).SetLocalTime(13); }},
        {540, [](Twin& t) { t.a.SetComponent(t.trackA, false); }},
        // A time base of its own comes and goes without a change of shape.
        {550, [](Twin& t) { t.lamp.GetTimeAspect().SetHasOwnTimeBase(true); }},
        {560, [](Twin& t) { t.lamp.GetTimeAspect().PlaySelf(); }},
        {570, [](Twin& t) { t.lamp.GetTimeAspect().SetHasOwnTimeBase(false); }},
        // The tree's shape changes: the rows are made anew.
        {580, [](Twin& t) { t.root.GetTimeAspect().DetachTimeChild(&t.lamp.GetTimeAspect()); }},
        {590, [](Twin& t) { AsAsset(t.trackB).SetLocalTime(17); }},
        {600, [](Twin& t) { t.b.SetComponent(t.trackB, false); }},
        {610, [](Twin& t) { t.root.GetTimeAspect().AttachTimeChild(&t.lamp.GetTimeAspect()); }},
        {620, [](Twin& t) { AsAsset(t.trackB).SetLocalTime(19); }},
        // An asset goes; its component keeps the time it was last given.
        {630, [](Twin& t) { t.c.reset(); }},
        {640, [](Twin& t) { AsAsset(t.trackC).SetLocalTime(23); }},
        {1200, {}},
        {1300, [](Twin& t) { t.root.GetTimeAspect().SetClock(150); }},
        {1310, {}},
    };
    std::vector<bool> aActive;
    ExpectTwinsAgree(flat, live, changes, [&](Twin& t) { aActive.push_back(t.a.GetTimeAspect().GetFlag()); });
    EXPECT_TRUE(flat.a.GetTimeAspect().IsInSlot());
    EXPECT_FALSE(live.a.GetTimeAspect().IsInSlot());
    // a's window opened, closed and (after the root's jump back) opened.
    EXPECT_FALSE(aActive.front());
    size_t flips = 0;
    for (size_t i = 1; i < aActive.size(); ++i)
        flips += aActive[i] != aActive[i - 1] ? 1 : 0;
    EXPECT_EQ(flips, 3u);
}

TEST(ComponentTimeCell, TheTimeOutlivesTheTableThatHeldIt)
{
    Twin twin(true);
    twin.Frame(0);
    twin.Frame(250);
    ASSERT_TRUE(twin.b.GetTimeAspect().IsInSlot());
    EXPECT_EQ(AsAsset(twin.trackB).GetLocalTime(), 250);
    AsAsset(twin.trackB).SetLocalTime(260);
    // The tree is made without b: b keeps the cell and the window itself.
    twin.lamp.GetTimeAspect().DetachTimeChild(&twin.b.GetTimeAspect());
    twin.Frame(270);
    EXPECT_FALSE(twin.b.GetTimeAspect().IsInSlot());
    EXPECT_EQ(AsAsset(twin.trackB).GetLocalTime(), 260);
    EXPECT_EQ(twin.b.GetTimeAspect().GetStart(), 200);
    EXPECT_EQ(twin.b.GetTimeAspect().GetClockTime(), 250);
    EXPECT_TRUE(twin.b.GetTimeAspect().GetFlag());
    // The table is dropped (the tree is rooted elsewhere): a's cell goes back
    // to its node, and a direct set after that is what it answers.
    twin.Frame(280);
    EXPECT_EQ(AsAsset(twin.trackA).GetLocalTime(), 280);
    twin.tree.SetRoot(&twin.b.GetTimeAspect());
    twin.tree.Update(290, twin.collected);
    EXPECT_FALSE(twin.a.GetTimeAspect().IsInSlot());
    EXPECT_EQ(AsAsset(twin.trackA).GetLocalTime(), 280);
    EXPECT_TRUE(twin.b.GetTimeAspect().IsInSlot());
    EXPECT_EQ(AsAsset(twin.trackB).GetLocalTime(), twin.b.GetTimeAspect().GetClockTime()) << "b's row now";
    AsAsset(twin.trackA).SetLocalTime(5);
    EXPECT_EQ(AsAsset(twin.trackA).GetLocalTime(), 5);
}

TEST(ComponentTimeCell, AnAssetDeletedWhileInTheTableLetsGoOfItsRow)
{
    Twin twin(true);
    twin.Frame(0);
    twin.Frame(100);
    ASSERT_TRUE(twin.c->GetTimeAspect().IsInSlot());
    EXPECT_EQ(AsAsset(twin.trackC).GetLocalTime(), 100);
    twin.c.reset();
    // The component holds its last time; the next frame walks without c.
    EXPECT_EQ(AsAsset(twin.trackC).GetLocalTime(), 100);
    EXPECT_EQ(AsAsset(twin.trackC).GetVirtualAsset(), nullptr);
    twin.Frame(120);
    EXPECT_EQ(AsAsset(twin.trackC).GetLocalTime(), 100);
    EXPECT_EQ(AsAsset(twin.trackA).GetLocalTime(), 120);
}

} // namespace
