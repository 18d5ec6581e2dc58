/*
 * Steps a fake presentation from frame to frame and checks how the mediator keeps its asset tree,
 * which parents the components, and its time tree, which decides what is active. Assets are
 * registered by id before links name them. The fixture builds one small scene whose tests read the
 * recorded calls, the flags and the local times after a frame. The other tests build their own
 * presentation for refused links, duplicate entries, freed subtrees, time reparenting and posted
 * events.
 */
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/CVGroup.h"
#include "tests/support/FakePresentation.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {
const Guid kContext(0xC0, 0, 0, 0);

// root (scene, time-independent)
//   group "g": window 1000..1500
//     model "m": window 1200..1300 of the root's time
class MediatorFrames : public testing::Test {
protected:
    // The context must have its time parent, the root, before windows are applied through it. The
    // model is the group's child in the asset tree but the root's child in the time tree, so its
    // start of 1200 lies 200 ms into the group's window.
    void SetUp() override
    {
        root = show.AddRoot();
        group = show.Add(kTypeGroup, 1, u"g");
        model = show.Add(kTypeModel, 2, u"m");
        show.mediator.AddTimeLink(kContext, RootId());
        show.mediator.LinkChildToParent(RootId(), IdOf(1));
        show.mediator.ApplyTimeLink(kContext, IdOf(1), 1000, 500);
        show.mediator.LinkChildToParent(IdOf(1), IdOf(2));
        show.mediator.ApplyTimeLink(kContext, IdOf(2), 1200, 100);
    }

    FakePresentation show;
    VAsset* root = nullptr;
    VAsset* group = nullptr;
    VAsset* model = nullptr;
};

std::vector<std::string> Without(std::vector<std::string> calls, size_t from)
{
    return {calls.begin() + static_cast<std::ptrdiff_t>(from), calls.end()};
}
} // namespace

// Both edges belong to the window: the model starts at 1200 and lasts 100, so it is still active
// at 1300 and leaves at 1301. The group, 1000 plus 500, leaves at 1501.
TEST_F(MediatorFrames, ActivatesAndDeactivatesAtTheWindowEdges)
{
    struct Step {
        int32_t time;
        std::vector<std::string> calls;
        bool groupActive;
        bool modelActive;
    };
    // The rows share one presentation and must stay in rising time order, since each lists only
    // the calls made since the row before.
    const Step steps[] = {
        {0, {}, false, false},
        {999, {}, false, false},
        {1000, {"Activate root g"}, true, false},
        {1199, {}, true, false},
        {1200, {"Activate g m"}, true, true},
        {1300, {}, true, true},
        {1301, {"Deactivate g m"}, true, false},
        {1500, {}, true, false},
        {1501, {"Deactivate root g"}, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.time);
        const size_t before = show.calls.size();
        show.Frame(step.time);
        EXPECT_EQ(Without(show.calls, before), step.calls);
        EXPECT_EQ(group->GetTimeAspect().GetFlag(), step.groupActive);
        EXPECT_EQ(group->GetAssetNode().GetFlag(), step.groupActive);
        EXPECT_EQ(model->GetTimeAspect().GetFlag(), step.modelActive);
    }
    // The model's component came and went under the group's.
    EXPECT_TRUE(FakePresentation::ComponentOf(group)->children.empty());
    EXPECT_TRUE(FakePresentation::ComponentOf(root)->children.empty());
}

// The model has no time base of its own, so its component gets the root's 1250, not the 50 ms
// since its own window opened or the 250 ms since the group's.
TEST_F(MediatorFrames, ChildrenWithoutTimeBaseLiveInTheirParentsTime)
{
    show.Frame(0);
    show.Frame(1250);
    EXPECT_EQ(FakePresentation::ComponentOf(model)->localTime, 1250);
    EXPECT_EQ(FakePresentation::ComponentOf(root)->children,
              (std::vector<IAssetComponent*>{group->HeldComponent()}));
    EXPECT_EQ(FakePresentation::ComponentOf(group)->children,
              (std::vector<IAssetComponent*>{model->HeldComponent()}));
}

TEST_F(MediatorFrames, FrameCallbacksRunAfterTheWalkInPreOrder)
{
    show.timeDrivenComponents = true;
    show.Frame(0);
    show.Frame(1250); // components resolved, all time driven now
    std::vector<const FakeComponent*> order;
    for (VAsset* asset : {root, group, model}) {
        FakeComponent* component = FakePresentation::ComponentOf(asset);
        component->timeDriven = true;
        component->appliedOrder = &order;
    }
    show.Frame(1260);
    // The root's time children are the group and the model, in link order.
    EXPECT_EQ(order, (std::vector<const FakeComponent*>{FakePresentation::ComponentOf(root),
                                                        FakePresentation::ComponentOf(group),
                                                        FakePresentation::ComponentOf(model)}));
    // Each applies the time of the walk that collected it.
    EXPECT_EQ(FakePresentation::ComponentOf(model)->localTime, 1260);

    // Without collecting, the walk still hands the model its new time of 1270, but no callback
    // runs and the list stays at three entries.
    show.mediator.SetCollectCallbacks(false);
    show.Frame(1270);
    EXPECT_EQ(order.size(), 3u);
    EXPECT_EQ(FakePresentation::ComponentOf(model)->localTime, 1270);
}

TEST_F(MediatorFrames, UnregisteredRootRaisesAndCallsNoFrame)
{
    FakePresentation::ComponentOf(root)->timeDriven = true;
    // The root's component was made time driven first, so a count still at 0 shows that the
    // exception comes before its callback could run.
    EXPECT_TRUE(RaisesQVException([&] { show.mediator.UpdateTime(IdOf(99), 0); }, E_FAIL,
                                  u"Core\\VirtualAssets\\TimeFastTree"));
    EXPECT_EQ(FakePresentation::ComponentOf(root)->applied, 0);
}

TEST_F(MediatorFrames, LoopingPresentationRestartsItsChildren)
{
    // A scene window of 2000 ms that loops: the group comes back each lap.
    root->GetTimeAspect().SetDuration(2000);
    root->ApplyTimeSettings();
    // 2000 still ends the first lap and 2010 is 10 ms into the second, so 3000 becomes local time
    // 1000, where the group's window opens. At 1600 both windows are over, and the group leaves
    // before the model.
    for (int32_t t : {0, 1000, 1250, 1600, 2000, 2010, 3000})
        show.Frame(t);
    EXPECT_EQ(root->GetTimeAspect().GetLocalTime(), 1000);
    EXPECT_EQ(show.calls, (std::vector<std::string>{"Activate root g", "Activate g m", "Deactivate root g",
                                                    "Deactivate g m", "Activate root g"}));
}

TEST_F(MediatorFrames, PausedRootHoldsTheWholeTree)
{
    show.Frame(0);
    show.Frame(100);
    root->GetTimeAspect().Pause();
    show.Frame(5000);
    EXPECT_EQ(root->GetTimeAspect().GetLocalTime(), 100);
    EXPECT_FALSE(group->GetTimeAspect().GetFlag());
    // The frame at 5000 moved the point from which time is counted although the tree was held:
    // 5900 adds only 900 ms to the 100 reached before the pause, which just opens the group's
    // window.
    root->GetTimeAspect().Play();
    show.Frame(5900);
    EXPECT_EQ(root->GetTimeAspect().GetLocalTime(), 1000);
    EXPECT_TRUE(group->GetTimeAspect().GetFlag());
}

TEST_F(MediatorFrames, JumpLandsInTheWindowAtTheNextFrame)
{
    show.Frame(0);
    // The new clock value counts from the next frame, so the 10 ms between the two frames are not
    // added: the model gets 1250, not 1260.
    root->GetTimeAspect().SetClock(1250);
    show.Frame(10);
    EXPECT_TRUE(model->GetTimeAspect().GetFlag());
    EXPECT_EQ(FakePresentation::ComponentOf(model)->localTime, 1250);
}

TEST(VAssetMediatorTest, OrphanWithMissingParentIsLoggedAndFreed)
{
    FakePresentation show;
    show.Add(kTypeGroup, 1, u"lost");
    ScopedCapturingLog log;
    // The mediator frees the child when the parent id is unknown, so a pointer kept from Add would
    // dangle after this call.
    show.mediator.LinkChildToParent(IdOf(50), IdOf(1));
    EXPECT_EQ(show.mediator.FindAsset(IdOf(1)), nullptr);
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, 1);
    EXPECT_EQ(entries[0].source, "Core\\VirtualAssets\\VAssetMediator");
    EXPECT_EQ(entries[0].text, "\"ERROR: This presentation contains orphan assets.\"");
}

TEST(VAssetMediatorTest, MissingChildIsLoggedAndChangesNothing)
{
    FakePresentation show;
    VAsset* parent = show.Add(kTypeGroup, 1, u"p");
    ScopedCapturingLog log;
    show.mediator.LinkChildToParent(IdOf(1), IdOf(50));
    EXPECT_EQ(show.mediator.FindAsset(IdOf(1)), parent);
    EXPECT_EQ(log.Entries().size(), 1u);
}

// On the chain a, b, c the first three pairs would put an asset beneath itself: 3 over 1 would
// make c the parent of its own grandparent a. The last pair closes no cycle but would give c a
// parent besides b.
TEST(VAssetMediatorTest, LinksThatCloseACycleOrAddASecondParentAreRefused)
{
    struct Case {
        const char* what;
        uint32_t parent;
        uint32_t child;
    };
    // a -> b -> c is linked first.
    for (const Case& c : {Case{"self", 1, 1}, Case{"cycle", 3, 1}, Case{"short cycle", 2, 1},
                          Case{"second parent", 1, 3}}) {
        SCOPED_TRACE(c.what);
        FakePresentation show;
        VAsset* a = show.Add(kTypeGroup, 1, u"a");
        VAsset* b = show.Add(kTypeGroup, 2, u"b");
        VAsset* d = show.Add(kTypeGroup, 3, u"c");
        show.mediator.LinkChildToParent(IdOf(1), IdOf(2));
        show.mediator.LinkChildToParent(IdOf(2), IdOf(3));
        ScopedCapturingLog log;
        show.mediator.LinkChildToParent(IdOf(c.parent), IdOf(c.child));
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(a->GetAssetNode().GetParentCount(), 0);
        EXPECT_EQ(b->GetAssetParent(), a);
        EXPECT_EQ(d->GetAssetParent(), b);
        EXPECT_EQ(d->GetAssetNode().GetParentCount(), 1);
        // The same pair given as assets raises instead of logging, so a caller of AttachChild has
        // to expect an exception.
        EXPECT_TRUE(RaisesQVException([&] { show.mediator.AttachChild(show.mediator.FindAsset(IdOf(c.parent)),
                                                                      show.mediator.FindAsset(IdOf(c.child))); },
                                      E_FAIL, u"Core\\VirtualAssets\\VAssetMediator"));
    }
}

// Context 100 stands for a and 200 for b. With b under a in time, applying 200 to a would close
// the circle. No asset link exists here, so the refusal rests on the time tree alone.
TEST(VAssetMediatorTest, TimeLinksThatCloseACycleAreRefused)
{
    FakePresentation show;
    VAsset* a = show.Add(kTypeGroup, 1, u"a");
    VAsset* b = show.Add(kTypeGroup, 2, u"b");
    show.mediator.AddTimeLink(IdOf(100), IdOf(1));
    show.mediator.AddTimeLink(IdOf(200), IdOf(2));
    show.mediator.ApplyTimeLink(IdOf(100), IdOf(2), 0, 10);
    ScopedCapturingLog log;
    show.mediator.ApplyTimeLink(IdOf(200), IdOf(1), 0, 10);
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(a->GetTimeAspect().GetParentCount(), 0);
    EXPECT_EQ(b->GetTimeAspect().GetFirstTimeParent(), &a->GetTimeAspect());
}

TEST(VAssetMediatorTest, RegistryKeepsFirstEntries)
{
    FakePresentation show;
    VAsset* first = show.Add(kTypeGroup, 1, u"first");
    // The clone is not registered, so the test owns it; its borrowed id then makes AddAsset meet a
    // duplicate.
    std::unique_ptr<VAsset> second(first->Clone(false, false));
    second->SetId(IdOf(1));
    show.mediator.AddAsset(second.get());
    EXPECT_EQ(show.mediator.FindAsset(IdOf(1)), first);

    VAsset* child = show.Add(kTypeGroup, 2, u"child");
    show.Add(kTypeGroup, 3, u"other");
    show.mediator.AddTimeLink(IdOf(100), IdOf(1));
    show.mediator.AddTimeLink(IdOf(100), IdOf(3));
    // Context 100 still means asset 1, the first one entered. The negative start is raised to 0,
    // and the duration stays 10.
    show.mediator.ApplyTimeLink(IdOf(100), IdOf(2), -40, 10);
    EXPECT_EQ(child->GetTimeAspect().GetFirstTimeParent(), &first->GetTimeAspect());
    EXPECT_EQ(child->GetTimeAspect().GetStart(), 0);
    EXPECT_EQ(child->GetTimeAspect().GetDuration(), 10);

    show.mediator.ApplyTimeLink(IdOf(999), IdOf(2), 5, 5);
    EXPECT_EQ(child->GetTimeAspect().GetDuration(), 10);
}

TEST(VAssetMediatorTest, FindAssetByNameIsCaseSensitive)
{
    FakePresentation show;
    VAsset* asset = show.Add(kTypeGroup, 1, u"Door");
    EXPECT_EQ(show.mediator.FindAssetByName(u"Door"), asset);
    EXPECT_EQ(show.mediator.FindAssetByName(u"door"), nullptr);
}

TEST(VAssetMediatorTest, DestroyRemovesAndFreesTheWholeSubtree)
{
    FakePresentation show;
    show.AddRoot();
    VAsset* top = show.Add(kTypeGroup, 1, u"top");
    show.Add(kTypeGroup, 2, u"mid");
    show.Add(kTypeModel, 3, u"leaf");
    show.Add(kTypeModel, 4, u"leaf2");
    show.mediator.AddTimeLink(kContext, RootId());
    show.mediator.LinkChildToParent(RootId(), IdOf(1));
    show.mediator.ApplyTimeLink(kContext, IdOf(1), 0, 100);
    show.mediator.LinkChildToParent(IdOf(1), IdOf(2));
    show.mediator.LinkChildToParent(IdOf(2), IdOf(3));
    show.mediator.LinkChildToParent(IdOf(2), IdOf(4));
    show.Frame(0);
    show.Frame(50);

    VAsset* root = show.mediator.FindAsset(RootId());
    root->DestroyChild(top);
    for (uint32_t n : {1u, 2u, 3u, 4u})
        EXPECT_EQ(show.mediator.FindAsset(IdOf(n)), nullptr);
    EXPECT_EQ(root->GetAssetChildCount(), 0);
    EXPECT_TRUE(FakePresentation::ComponentOf(root)->children.empty());
    // Nothing is compared after this frame; it walks the time tree again, which would reach freed
    // nodes if the mediator still held them.
    show.Frame(60);
}

// With a time base of its own, b carries c as its time child. Without one, c hangs directly under
// a in time, although b is still its asset parent.
TEST(VAssetMediatorTest, ReparentingFollowsTimeIndependence)
{
    FakePresentation show;
    VAsset* a = show.Add(kTypeGroup, 1, u"a");
    VAsset* b = show.Add(kTypeGroup, 2, u"b");
    VAsset* c = show.Add(kTypeGroup, 3, u"c");
    show.mediator.LinkChildToParent(IdOf(1), IdOf(2));
    show.mediator.LinkChildToParent(IdOf(2), IdOf(3));
    b->GetTimeAspect().SetHasOwnTimeBase(true);
    show.mediator.ReparentTimeSubtree(a, b);
    EXPECT_EQ(b->GetTimeAspect().GetFirstTimeParent(), &a->GetTimeAspect());
    EXPECT_EQ(c->GetTimeAspect().GetFirstTimeParent(), &b->GetTimeAspect());

    b->GetTimeAspect().SetHasOwnTimeBase(false);
    show.mediator.ReparentTimeSubtree(a, b);
    EXPECT_EQ(c->GetTimeAspect().GetFirstTimeParent(), &a->GetTimeAspect());
}

TEST(VAssetMediatorTest, PostedEventsReachTheRootAtTheNextFrame)
{
    FakePresentation show;
    show.AddRoot();
    CEvent* event = nullptr;
    EventFactory::CreateEvent(EventFactory::kOnMediaError, nullptr, nullptr, &event);
    show.mediator.PostToRoot(event);
    // The test drops its own reference before the frame, so the event has to be kept alive by the
    // queue until it is dispatched.
    event->Release();
    EXPECT_TRUE(show.dispatched.empty());
    show.Frame(0);
    EXPECT_EQ(show.dispatched, (std::vector<int32_t>{21}));
    show.Frame(10);
    EXPECT_EQ(show.dispatched.size(), 1u);
}
