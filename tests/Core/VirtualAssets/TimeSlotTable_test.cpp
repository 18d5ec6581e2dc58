// The time tree's slot table against the recursive walk over the nodes
// themselves: what a script sets between frames reaches the next frame, and
// the nodes keep their values when they leave the table.
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/TimeFastTree.h"
#include "tests/support/FakePresentation.h"
#include "tests/support/TwinFrames.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
const Guid kContext(0xC0, 0, 0, 0);

// root (scene, time-independent)
//   group "g": window 100..1100 of the root's time
//     model "m": window 200..300
//   model "n": window 0..5000
// One twin steps through the mediator (the flattened tree and its slots),
// the other through the recursive walk over the nodes themselves.
struct Twin {
    explicit Twin(bool stepsFlat) : flat(stepsFlat)
    {
        show.timeDrivenComponents = true;
        root = show.AddRoot();
        group = show.Add(kTypeGroup, 1, u"g");
        model = show.Add(kTypeModel, 2, u"m");
        other = show.Add(kTypeModel, 3, u"n");
        show.mediator.AddTimeLink(kContext, RootId());
        show.mediator.LinkChildToParent(RootId(), IdOf(1));
        show.mediator.ApplyTimeLink(kContext, IdOf(1), 100, 1000);
        show.mediator.LinkChildToParent(IdOf(1), IdOf(2));
        show.mediator.ApplyTimeLink(kContext, IdOf(2), 200, 100);
        show.mediator.LinkChildToParent(RootId(), IdOf(3));
        show.mediator.ApplyTimeLink(kContext, IdOf(3), 0, 5000);
    }

    void Frame(int32_t time)
    {
        if (flat) {
            show.Frame(time);
            return;
        }
        TimeFastTree walk;
        walk.SetCollectCallbacks(true);
        std::vector<VTimeAspect*> collected;
        VTimeAspect& rootTime = root->GetTimeAspect();
        walk.Propagate(time, rootTime.ComputeLocalTime(time), &rootTime, collected);
        for (VTimeAspect* node : collected)
            node->OnFrame();
    }

    // What a frame leaves behind, in a form both twins share.
    std::vector<std::string> State()
    {
        std::vector<std::string> state = show.calls;
        for (VAsset* asset : {root, group, model, other}) {
            VTimeAspect& time = asset->GetTimeAspect();
            std::string line = std::to_string(time.GetFlag()) + std::to_string(asset->GetAssetNode().GetFlag()) +
                               " clock " + std::to_string(time.GetClockTime()) + " window " +
                               std::to_string(time.GetStart()) + "+" + std::to_string(time.GetDuration()) +
                               " own " + std::to_string(time.HasOwnTimeBase());
            if (FakeComponent* component = FakePresentation::ComponentOf(asset))
                line += " component " + std::to_string(component->localTime) + " applied " +
                        std::to_string(component->applied);
            state.push_back(line);
        }
        return state;
    }

    bool flat;
    FakePresentation show;
    VAsset* root = nullptr;
    VAsset* group = nullptr;
    VAsset* model = nullptr;
    VAsset* other = nullptr;
};

// Between frames, a script-like change made to both twins, or nothing.
using Step = TwinStep<Twin>;
} // namespace

TEST(TimeSlotTableTest, ChangesBetweenFramesReachTheNextFrameAsInTheRecursiveWalk)
{
    Twin flat(true);
    Twin live(false);
    const Step steps[] = {
        {0, {}},
        {150, {}},
        {250, {}},
        // A window moved and shortened while the node is active.
        {260, [](Twin& t) { t.model->GetTimeAspect().SetStart(400); }},
        {420, [](Twin& t) { t.model->GetTimeAspect().SetDuration(50); }},
        {460, {}},
        // The whole tree held, then running again.
        {600, [](Twin& t) { t.root->GetTimeAspect().Pause(); }},
        {700, {}},
        {800, [](Twin& t) { t.root->GetTimeAspect().Play(); }},
        // A time base of its own comes and goes without a change of shape.
        {810, [](Twin& t) { t.other->GetTimeAspect().SetHasOwnTimeBase(true); }},
        {820, [](Twin& t) { t.other->GetTimeAspect().PlaySelf(); }},
        {830, [](Twin& t) { t.other->GetTimeAspect().SetHasOwnTimeBase(false); }},
        // A new component takes the old one's place (the old one is freed).
        {840, [](Twin& t) { t.other->ReplaceComponent(new FakeComponent(kTypeModel), true); }},
        {850, [](Twin& t) { FakePresentation::ComponentOf(t.other)->timeDriven = true; }},
        // Detached, changed before and after a frame, attached again; the
        // root runs 240 ms behind the frames since its pause.
        {860,
         [](Twin& t) {
             t.show.mediator.DetachChild(t.group, t.model);
             t.model->GetTimeAspect().SetStart(660);
         }},
        {870, [](Twin& t) { t.model->GetTimeAspect().SetDuration(40); }},
        {880, [](Twin& t) { t.show.mediator.AttachChild(t.group, t.model); }},
        {920, {}},
        {950, [](Twin& t) { t.model->GetTimeAspect().SetStart(700); }},
        {955, [](Twin& t) { t.model->GetTimeAspect().SetDuration(5); }},
        // A jump of the root's clock past the group's window.
        {960, [](Twin& t) { t.root->GetTimeAspect().SetClock(1200); }},
        {970, {}},
    };
    ExpectTwinsAgree(flat, live, steps);
    // The flat twin's nodes were stepped from slots, the other's never; the
    // changes made the windows open and close.
    EXPECT_TRUE(flat.model->GetTimeAspect().IsInSlot());
    EXPECT_FALSE(live.model->GetTimeAspect().IsInSlot());
    EXPECT_EQ(flat.show.calls,
              (std::vector<std::string>{"Activate root n", "Activate root g", "Activate g m", "Deactivate g m",
                                        "Activate g m", "Deactivate g m", "Activate g m", "Deactivate g m",
                                        "Deactivate root g"}));
}

TEST(TimeSlotTableTest, ANodeLeavingTheTreeKeepsWhatItsSlotHeld)
{
    Twin twin(true);
    twin.Frame(0);
    twin.Frame(250);
    VTimeAspect& time = twin.model->GetTimeAspect();
    ASSERT_TRUE(time.IsInSlot());
    ASSERT_TRUE(time.GetFlag());
    time.SetStart(240);
    twin.show.mediator.DetachChild(twin.group, twin.model);
    // The next frame's tree is made without the node: it holds its values.
    twin.Frame(260);
    EXPECT_FALSE(time.IsInSlot());
    EXPECT_EQ(time.GetStart(), 240);
    EXPECT_EQ(time.GetDuration(), 100);
    EXPECT_EQ(time.GetClockTime(), 250);
    EXPECT_FALSE(time.GetFlag());
}

TEST(TimeSlotTableTest, NodesOutliveTheTreeThatHeldThem)
{
    Twin twin(true);
    auto tree = std::make_unique<TimeFastTree>();
    VTimeAspect& root = twin.root->GetTimeAspect();
    tree->SetRoot(&root);
    std::vector<VTimeAspect*> collected;
    tree->Update(0, collected);
    tree->Update(250, collected);
    VTimeAspect& time = twin.model->GetTimeAspect();
    ASSERT_TRUE(time.IsInSlot());
    time.SetDuration(7);
    tree.reset();
    EXPECT_FALSE(time.IsInSlot());
    EXPECT_EQ(time.GetDuration(), 7);
    EXPECT_EQ(time.GetClockTime(), 250);
    // The mediator's own tree takes the nodes over.
    twin.Frame(260);
    EXPECT_TRUE(time.IsInSlot());
    EXPECT_EQ(time.GetDuration(), 7);
}
