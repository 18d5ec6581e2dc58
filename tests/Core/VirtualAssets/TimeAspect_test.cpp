/*
 * Tests how time nodes turn a parent's time into their own, when they are active, and how
 * TimeFastTree walks them once per update. RecordingTimeNode logs the calls it receives, and
 * MakeIndependent gives a node a running time base of its own. Times are fed in by hand, and a
 * time base advances by the difference between successive calls, so the order of the
 * ComputeLocalTime calls and their arguments matters. In these tests FollowsClock() being true
 * means that the node's time base is held.
 */
#include "Core/VirtualAssets/CEvent.h"
#include "Core/VirtualAssets/TimeFastTree.h"
#include "Core/VirtualAssets/VTimeAspect.h"
#include "tests/support/FakePresentation.h"
#include "tests/support/RaisesQVException.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {
// A time node that records its activation changes, parent times and frames.
class RecordingTimeNode : public VTimeAspect {
public:
    // Logs the change and then forwards it to the base class, so that GetFlag still reports the
    // real state.
    void SetFlag(bool flag) override
    {
        flagChanges.push_back(flag);
        VTimeAspect::SetFlag(flag);
    }
    // The same key for each node, so sorting has no grounds to prefer one sibling over another.
    int32_t GetSortKey() const override { return 0; }
    void LinkTimeSubtree(VTimeAspect* child) override { AttachTimeChild(child); }
    void OnFrame() override { ++frames; }
    void SetParentTime(int32_t time) override { parentTimes.push_back(time); }
    bool WantsFrameCallback() const override { return wantsFrames; }
    void DispatchEvent(CEvent* event) override { dispatched.push_back(event->GetId()); }

    std::vector<bool> flagChanges;
    std::vector<int32_t> parentTimes;
    std::vector<int32_t> dispatched;
    bool wantsFrames = false;
    int32_t frames = 0;
};

// A node with its own running time base.
void MakeIndependent(VTimeAspect& node, int32_t mode = 0)
{
    // The time base comes first, since the mode and jump time are settings of it. PlaySelf comes
    // last because a new time base starts out held.
    node.SetHasOwnTimeBase(true);
    node.SetTimeMode(mode);
    node.SetJumpTime(0x7FFFFFFF);
    node.PlaySelf();
}
} // namespace

// A start of 1000 and a duration of 500 make the node active from 1000 to 1500, both ends
// included. The result of IsActiveAt is true even outside the window, so the activity is read from
// GetFlag.
TEST(TimeAspectTest, WindowEndsAreInclusive)
{
    struct Case {
        int32_t parentTime;
        bool active;
    };
    RecordingTimeNode node;
    node.SetStart(1000);
    node.SetDuration(500);
    // One node goes through the cases in order, so the flag changes only at 1000 and 1501. The
    // extremes guard the arithmetic: INT32_MIN minus the start would not fit in an int32_t.
    for (const Case& c : {Case{999, false}, Case{1000, true}, Case{1500, true}, Case{1501, false},
                          Case{INT32_MIN, false}, Case{INT32_MAX, false}}) {
        SCOPED_TRACE(c.parentTime);
        EXPECT_TRUE(node.IsActiveAt(c.parentTime));
        EXPECT_EQ(node.GetFlag(), c.active);
    }
    // SetFlag only on the changes.
    EXPECT_EQ(node.flagChanges, (std::vector<bool>{true, false}));
}

TEST(TimeAspectTest, StartIsNeverNegative)
{
    RecordingTimeNode node;
    node.SetStart(-5);
    EXPECT_EQ(node.GetStart(), 0);
}

// Without a time base these calls are harmless: the clock set to 77 still reads 0, and the getters
// return zero or false instead of raising.
TEST(TimeAspectTest, WithoutTimeBaseLocalTimeStaysAndClockFollows)
{
    RecordingTimeNode node;
    node.SetClock(77);
    EXPECT_EQ(node.ComputeLocalTime(12345), 0);
    EXPECT_EQ(node.GetClockTime(), 0);
    EXPECT_FALSE(node.FollowsClock());
    EXPECT_EQ(node.GetJumpTime(), 0);
    EXPECT_FALSE(node.GetRepeat());
}

TEST(TimeAspectTest, TimeModesSetThePolicy)
{
    struct Case {
        int32_t mode;
        int32_t policyMode;
        bool repeat;
        bool pingPong;
    };
    // Modes 2 and 3 share a policy mode and differ in repeating and ping-pong. The values 0 and -7
    // end up with policy mode 1 and no repeat.
    for (const Case& c : {Case{1, 1, true, false}, Case{2, 2, true, true}, Case{3, 2, false, false},
                          Case{0, 1, false, false}, Case{-7, 1, false, false}}) {
        SCOPED_TRACE(c.mode);
        RecordingTimeNode node;
        node.SetHasOwnTimeBase(true);
        node.SetTimeMode(c.mode);
        EXPECT_EQ(node.GetTimeBase()->Policy().mode, c.policyMode);
        EXPECT_EQ(node.GetRepeat(), c.repeat);
        EXPECT_EQ(node.IsPingPong(), c.pingPong);
    }
}

TEST(TimeAspectTest, NewTimeBaseIsHeldUntilPlayed)
{
    RecordingTimeNode node;
    node.SetHasOwnTimeBase(true);
    node.SetJumpTime(0x7FFFFFFF);
    EXPECT_TRUE(node.FollowsClock());
    EXPECT_EQ(node.ComputeLocalTime(100), 0);
    EXPECT_EQ(node.ComputeLocalTime(400), 0);
    node.PlaySelf();
    // Time seen while held is not made up later: play starts from the last computed time, 400, so
    // 450 gives 50.
    EXPECT_EQ(node.ComputeLocalTime(450), 50);
    EXPECT_EQ(node.GetClockTime(), 50);
}

TEST(TimeAspectTest, PauseSuspendAndResume)
{
    struct Step {
        const char* action;
        bool heldAfter;
    };
    // Pause holds until Play; Suspend returns to the earlier state on Resume.
    const std::vector<std::vector<Step>> sequences = {
        {{"pause", true}, {"resume", true}, {"play", false}},
        {{"suspend", true}, {"resume", false}},
        {{"pause", true}, {"suspend", true}, {"resume", true}},
        {{"suspend", true}, {"suspend", true}, {"resume", true}, {"play", false}},
    };
    for (const auto& steps : sequences) {
        RecordingTimeNode node;
        MakeIndependent(node);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.action);
            // Converted to std::string so that == compares the text and not the pointers.
            const std::string action = step.action;
            if (action == "pause")
                node.PauseSelf();
            else if (action == "suspend")
                node.SuspendSelf();
            else if (action == "resume")
                node.ResumeSelf();
            else
                node.PlaySelf();
            EXPECT_EQ(node.FollowsClock(), step.heldAfter);
        }
    }
}

TEST(TimeAspectTest, SetClockJumpsAtTheNextFrameOrAtOnceWhenHeld)
{
    RecordingTimeNode node;
    MakeIndependent(node);
    // These two calls set the reference time, so that the jump below is applied by the frame at
    // 200 and the next one adds 60 to it.
    node.ComputeLocalTime(0);
    node.ComputeLocalTime(100);
    node.SetClock(5000);
    EXPECT_EQ(node.ComputeLocalTime(200), 5000);
    EXPECT_EQ(node.ComputeLocalTime(260), 5060);

    node.SetClock(70);
    // Pausing applies the pending jump at once, so the local time reads 70 without another frame.
    node.PauseSelf();
    EXPECT_EQ(node.GetTimeBase()->GetLocalTime(), 70);
}

TEST(TimeAspectTest, AJumpWhileHeldIsWhereTheTimelineCarriesOnWhenPlayed)
{
    // Each case: paused at 100, moved to 40 (by the next frame or by the
    // pause itself, or at once), then played at 300.
    const std::vector<std::pair<const char*, std::function<void(VTimeAspect&)>>> jumps = {
        {"clock set while paused", [](VTimeAspect& node) { node.PauseSelf(); node.SetClock(40); }},
        {"clock set, then paused", [](VTimeAspect& node) { node.SetClock(40); node.PauseSelf(); }},
        {"clock set now", [](VTimeAspect& node) { node.PauseSelf(); node.SetClockNow(40); }},
    };
    for (const auto& [name, jump] : jumps) {
        SCOPED_TRACE(name);
        RecordingTimeNode node;
        MakeIndependent(node);
        node.ComputeLocalTime(0);
        EXPECT_EQ(node.ComputeLocalTime(100), 100);
        jump(node);
        EXPECT_EQ(node.ComputeLocalTime(200), 40);
        EXPECT_EQ(node.ComputeLocalTime(300), 40);
        node.PlaySelf();
        // Play resumes from the last computed time, 300, so the result is 40 + (350 - 300) = 90.
        EXPECT_EQ(node.ComputeLocalTime(350), 90);
    }
}

// Pause, Play, Suspend and Resume pass on to children, unlike the Self variants. A child without a
// time base ends the descent, so a node below it keeps running even though it has a time base.
TEST(TimeAspectTest, PropagationStopsAtANodeWithoutTimeBase)
{
    RecordingTimeNode top, plain, below;
    MakeIndependent(top);
    MakeIndependent(below);
    top.AttachTimeChild(&plain);
    plain.AttachTimeChild(&below);
    top.Pause();
    EXPECT_TRUE(top.FollowsClock());
    EXPECT_FALSE(below.FollowsClock());

    RecordingTimeNode direct;
    MakeIndependent(direct);
    top.AttachTimeChild(&direct);
    top.Play();
    top.Suspend();
    EXPECT_TRUE(direct.FollowsClock());
    top.Resume();
    EXPECT_FALSE(direct.FollowsClock());
}

TEST(TimeAspectTest, AttachTimeChildMovesTheChildAndRefusesCycles)
{
    RecordingTimeNode a, b, child;
    a.AttachTimeChild(&child);
    // Attaching to a second parent first detaches the child from the old one, leaving a with no
    // children.
    b.AttachTimeChild(&child);
    EXPECT_EQ(a.GetChildCount(), 0);
    EXPECT_EQ(child.GetFirstTimeParent(), &b);
    EXPECT_EQ(child.GetTimeRoot(), &b);
    EXPECT_EQ(b.GetTimeRoot(), &b);

    EXPECT_TRUE(RaisesQVException([&] { child.AttachTimeChild(&b); }, MakeHResult(0x800455F4),
                                  u"Core\\VirtualAssets\\FastTreeNode"));
    EXPECT_TRUE(RaisesQVException([&] { b.AttachTimeChild(&b); }, MakeHResult(0x800455F4),
                                  u"Core\\VirtualAssets\\FastTreeNode"));
    // The refused attachments left no link behind.
    EXPECT_EQ(b.GetParentCount(), 0);
    EXPECT_TRUE(RaisesQVException([&] { a.GetFirstTimeParent(); }, MakeHResult(0x800455F4),
                                  u"Core\\VirtualAssets\\FastTreeNode"));
}

TEST(TimeAspectTest, AnEmptyFirstTimeParentEntryHasNoRoot)
{
    RecordingTimeNode node;
    node.AddTimeParent(nullptr);
    EXPECT_TRUE(RaisesQVException([&] { node.GetTimeRoot(); }, MakeHResult(0x800455F0),
                                  u"Core\\VirtualAssets\\VTimeAspect"));
    // Without a time base of its own the owner is the root, with the same fault.
    EXPECT_TRUE(RaisesQVException([&] { node.GetTimeBaseOwner(); }, MakeHResult(0x800455F0),
                                  u"Core\\VirtualAssets\\VTimeAspect"));
    // With a time base of its own the node is the owner itself, so the empty parent entry is not
    // consulted.
    MakeIndependent(node);
    EXPECT_EQ(node.GetTimeBaseOwner(), &node);
    node.RemoveTimeParent(nullptr);
}

TEST(TimeAspectTest, CopyKeepsWindowAndModeButNoLinks)
{
    RecordingTimeNode parent;
    RecordingTimeNode node;
    node.SetStart(10);
    node.SetDuration(20);
    MakeIndependent(node, 2);
    parent.AttachTimeChild(&node);
    RecordingTimeNode copy(node);
    EXPECT_EQ(copy.GetStart(), 10);
    EXPECT_EQ(copy.GetDuration(), 20);
    EXPECT_EQ(copy.GetTimeMode(), 2);
    EXPECT_TRUE(copy.HasOwnTimeBase());
    EXPECT_EQ(copy.GetParentCount(), 0);
    // The play state is copied too: a new time base would be held, but this copy is already
    // running.
    EXPECT_FALSE(copy.FollowsClock());
}

TEST(TimeAspectTest, DispatchEventByIdMakesTheEvent)
{
    RecordingTimeNode node;
    node.DispatchEventById(EventFactory::kOnBuffered);
    EXPECT_EQ(node.dispatched, (std::vector<int32_t>{18}));
    EXPECT_TRUE(RaisesQVException([&] { node.DispatchEventById(99); }, MakeHResult(0x80042AF9),
                                  u"Core\\Event\\EventFactory"));
}

TEST(TimeFastTreeTest, UpdateWithoutRootRaises)
{
    TimeFastTree tree;
    std::vector<VTimeAspect*> collected;
    EXPECT_TRUE(RaisesQVException([&] { tree.Update(0, collected); }, E_FAIL, u"Core\\VirtualAssets\\TimeFastTree"));
}

// Children are visited depth first, so c comes before its parent's sibling b. Nodes without a time
// base pass the root's time on unchanged, which is how c receives 250.
TEST(TimeFastTreeTest, VisitsEveryNodeAndCollectsPreOrder)
{
    RecordingTimeNode root, a, b, c;
    MakeIndependent(root);
    root.AttachTimeChild(&a);
    root.AttachTimeChild(&b);
    a.AttachTimeChild(&c);
    a.SetStart(1000); // outside its window, still visited and collected
    for (RecordingTimeNode* node : {&root, &a, &b, &c})
        node->wantsFrames = true;
    TimeFastTree tree;
    tree.SetRoot(&root);
    std::vector<VTimeAspect*> collected;

    // Collecting is off by default, so nothing is gathered although each node wants callbacks; the
    // parent times are still delivered.
    tree.Update(0, collected);
    EXPECT_TRUE(collected.empty());
    EXPECT_EQ(c.parentTimes, (std::vector<int32_t>{0}));

    tree.SetCollectCallbacks(true);
    tree.Update(250, collected);
    EXPECT_EQ(collected, (std::vector<VTimeAspect*>{&root, &a, &c, &b}));
    EXPECT_EQ(c.parentTimes, (std::vector<int32_t>{0, 250}));
    EXPECT_FALSE(a.GetFlag());
    EXPECT_TRUE(b.GetFlag());
}

TEST(TimeFastTreeTest, ClientModeRootFollowsItsClock)
{
    RecordingTimeNode root, child;
    root.SetHasOwnTimeBase(true); // held
    root.AttachTimeChild(&child);
    root.SetClockNow(4321);
    TimeFastTree tree;
    tree.SetRoot(&root);
    std::vector<VTimeAspect*> collected;
    {
        // Client mode lasts only for this block. Within it the child receives the root's clock
        // time, 4321, not the 100 passed to Update.
        ScopedClientMode client(true);
        tree.Update(100, collected);
    }
    EXPECT_EQ(child.parentTimes, (std::vector<int32_t>{4321}));
    tree.Update(200, collected);
    EXPECT_EQ(child.parentTimes.back(), 4321); // held: the computed time stands still
}
