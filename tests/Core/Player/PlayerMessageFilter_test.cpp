/*
 * Feeds input records, hover points and cursor values to a PlayerMessageFilter and checks what
 * reaches a fake site. A record given to Dispatch becomes an event in site.posted with no target
 * yet; DeliverPosted hands the mouse events back to the filter, which sets the target and calls
 * DispatchNow, where the result lands in site.handled. UpdateHover and UpdateCursor skip the
 * posting step. Everything runs on the test's own thread, so each test decides when posted events
 * are delivered and can change the site's cursor, picked component or active state in between.
 */
#include "Core/Player/PlayerMessageFilter.h"

#include "Core/Event/EventFactory.h"
#include "Core/Event/MouseInputRecord.h"
#include "Core/Player/PlayerErrors.h"

#include "tests/support/FakeComponent.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/TestKeyRecord.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {
// Tells the test when it is deleted.
class TrackedComponent : public FakeComponent {
public:
    explicit TrackedComponent(bool* deleted) : deleted_(deleted) {}
    ~TrackedComponent() override { *deleted_ = true; }

private:
    // Points at a flag owned by the test. The flag must outlive the component, because the
    // destructor writes through this pointer.
    bool* deleted_;
};

struct Posted {
    int32_t command;
    // Keeps the event alive after PostInputEvent returns, until the list is cleared.
    RefHolder<CEvent> event;
};

// A snapshot taken inside DispatchNow, so later checks don't need the event any more. The target
// is a bare pointer without a reference: recording it cannot keep a component alive and so hide an
// early deletion.
struct Handled {
    std::string name;
    IAssetComponent* target;
    int32_t x;
    int32_t y;
    // Whether the target was still alive when the event reached it.
    bool targetAlive;
};

class FakeSite : public MessageFilterSite {
public:
    bool HasActivePresentation() override { return active; }
    // Relative to the viewport's top left corner, so the result is negative when the cursor is
    // left of or above it.
    void GetMousePosition(int32_t* x, int32_t* y) override
    {
        *x = cursor[0] - viewport.left;
        *y = cursor[1] - viewport.top;
    }
    Rect GetViewportRect() override { return viewport; }
    // The same cursor in window coordinates, the ones the viewport rectangle uses.
    void GetHostCursorPos(int32_t* x, int32_t* y) override
    {
        ++cursorQueries;
        *x = cursor[0];
        *y = cursor[1];
    }
    bool PostInputEvent(int32_t command, CEvent* event) override
    {
        posted.push_back({command, RefHolder<CEvent>(event)});
        return true;
    }
    IAssetComponent* GetPickedComponent() override { return picked; }
    // The cast is unchecked and relies on only mouse events arriving here: DeliverPosted passes on
    // no key events, and hover sends onMouseOver and onMouseOut.
    void DispatchNow(CEvent* event) override
    {
        auto* mouse = static_cast<CMouseEvent*>(event);
        // Must be read now, since a later look at the flag could not tell whether the target was
        // gone when the event arrived. Without a tracked flag the target counts as alive.
        const bool alive = trackedDeleted == nullptr || !*trackedDeleted;
        handled.push_back({Name(event), event->GetTarget(), mouse->x, mouse->y, alive});
    }
    int32_t GetCurrentCursor() override { return presentationCursor; }
    void SetHostCursor(int32_t cursor) override { hostCursors.push_back(cursor); }

    static std::string Name(const CEvent* event)
    {
        std::string name;
        // Cutting each UTF-16 unit to a char is enough for ASCII names such as onMouseUp.
        for (char16_t c : event->GetName().View())
            name += static_cast<char>(c);
        return name;
    }

    bool active = true;
    int32_t cursor[2] = {0, 0};
    // Left, top, right, bottom. The origin is not zero, so mixing up window and viewport
    // coordinates changes the numbers a test sees.
    Rect viewport{100, 50, 300, 250};
    IAssetComponent* picked = nullptr;
    int32_t presentationCursor = 0;
    // Set by a test whose target reports its deletion here.
    const bool* trackedDeleted = nullptr;
    int32_t cursorQueries = 0;
    std::vector<Posted> posted;
    std::vector<Handled> handled;
    std::vector<int32_t> hostCursors;
};

class PlayerMessageFilterTest : public ::testing::Test {
protected:
    PlayerMessageFilterTest() { filter.Init(); }
    // Runs before the members are destroyed, so the site and the scene's components still exist
    // while the filter lets go of what it holds.
    ~PlayerMessageFilterTest() override { filter.Release(); }

    // The record's own position stays 0, 0, because the filter takes the point from the site.
    const InputRecord* Mouse(int32_t kind)
    {
        records.emplace_back(kind, 0, 0);
        return &records.back();
    }
    // Hands every posted mouse event to the filter as the control thread
    // would.
    void DeliverPosted()
    {
        // Events with another command are dropped undelivered. The list is cleared only after the
        // loop, since its holders keep the events alive during delivery, and nothing may post
        // meanwhile: a growing vector would invalidate the iteration.
        for (Posted& post : site.posted)
            if (post.command == PlayerMessageFilter::kMouseEventCommand)
                filter.DeliverMouseEvent(post.event.Get());
        site.posted.clear();
    }
    // Sends a single record, so a press with its release takes two calls. Delivery follows at
    // once, which means the cursor and picked component set before the call hold for both halves.
    void Click(int32_t kind)
    {
        filter.Dispatch(Mouse(kind));
        DeliverPosted();
    }

    // Declared before the filter that is built on it, so it is constructed first and destroyed
    // last.
    FakeSite site;
    PlayerMessageFilter filter{site};
    // A deque, because adding a record at the end leaves the pointers returned earlier by Mouse
    // valid.
    std::deque<MouseInputRecord> records;
    // Counted like the scene's components: the scene holds one reference.
    RefHolder<IAssetComponent> sceneHoldA{new FakeComponent};
    RefHolder<IAssetComponent> sceneHoldB{new FakeComponent};
    IAssetComponent* a = sceneHoldA.Get();
    IAssetComponent* b = sceneHoldB.Get();
};

TEST_F(PlayerMessageFilterTest, RecordsBecomeEventsOfTheirKind)
{
    struct Case {
        int32_t kind;
        int32_t command;
        int32_t eventId;
    };
    // A row with command 0 expects the record to be swallowed without any post.
    const Case cases[] = {
        {InputRecord::kKeyDown, PlayerMessageFilter::kEventCommand, 6},
        {InputRecord::kKeyUp, PlayerMessageFilter::kEventCommand, 7},
        {InputRecord::kCharacter, PlayerMessageFilter::kEventCommand, 8},
        {InputRecord::kLeftButtonDown, PlayerMessageFilter::kMouseEventCommand, EventFactory::kOnMouseDown},
        {InputRecord::kLeftButtonUp, PlayerMessageFilter::kMouseEventCommand, EventFactory::kOnMouseUp},
        {InputRecord::kLeftDoubleClick, PlayerMessageFilter::kMouseEventCommand, EventFactory::kOnMouseDblClick},
        {InputRecord::kMouseMove, 0, 0},
        {0x2000008, 0, 0},
        {0x1000004, 0, 0},
    };
    // Inside the viewport, so presses are not held back. The expected point is 130 - 100 = 30 and
    // 70 - 50 = 20, clearly different from the 5, 6 in the record.
    site.cursor[0] = 130;
    site.cursor[1] = 70;
    for (const Case& c : cases) {
        site.posted.clear();
        TestKeyRecord key(c.kind, u'a', 65, true);
        MouseInputRecord mouse(c.kind, 5, 6);
        // The category bit in the kind decides which record class goes with it.
        const InputRecord* record = (c.kind & InputRecord::kKeyCategory) ? static_cast<const InputRecord*>(&key)
                                                                         : static_cast<const InputRecord*>(&mouse);
        // The result is false for posted and ignored records alike, so it does not tell whether an
        // event was made.
        EXPECT_FALSE(filter.Dispatch(record)) << std::hex << c.kind;
        if (c.command == 0) {
            EXPECT_TRUE(site.posted.empty()) << std::hex << c.kind;
            continue;
        }
        ASSERT_EQ(site.posted.size(), 1u) << std::hex << c.kind;
        const Posted& post = site.posted[0];
        EXPECT_EQ(post.command, c.command) << std::hex << c.kind;
        EXPECT_EQ(post.event->GetId(), c.eventId) << std::hex << c.kind;
        // The target is chosen only when the event is delivered.
        EXPECT_EQ(post.event->GetTarget(), nullptr) << std::hex << c.kind;
        if (c.command == PlayerMessageFilter::kEventCommand) {
            const auto* keyEvent = static_cast<const CKeyEvent*>(post.event.Get());
            EXPECT_EQ(keyEvent->keyCode, 65);
            EXPECT_EQ(keyEvent->character, u'a');
            EXPECT_EQ(keyEvent->shift, 1);
            EXPECT_EQ(keyEvent->control, 0);
        } else {
            // Relative to the viewport, from the host's cursor, not the record.
            const auto* mouseEvent = static_cast<const CMouseEvent*>(post.event.Get());
            EXPECT_EQ(mouseEvent->x, 30);
            EXPECT_EQ(mouseEvent->y, 20);
        }
    }
}

TEST_F(PlayerMessageFilterTest, KeysGoEvenWithoutPresentationButTheMouseDoesNot)
{
    site.active = false;
    TestKeyRecord key(InputRecord::kKeyDown, u'x', 88, false);
    filter.Dispatch(&key);
    filter.Dispatch(Mouse(InputRecord::kLeftButtonDown));
    filter.Dispatch(Mouse(InputRecord::kLeftButtonUp));
    // Of the three records only the key gets through; 6 is the id of a key down.
    ASSERT_EQ(site.posted.size(), 1u);
    EXPECT_EQ(site.posted[0].event->GetId(), 6);
}

TEST_F(PlayerMessageFilterTest, NullRecordRaises)
{
    EXPECT_TRUE(RaisesQVException([&] { filter.Dispatch(nullptr); }, PlayerErrors::kPlayerFailure,
                                  u"Core\\Player\\PlayerMessageFilter"));
}

TEST_F(PlayerMessageFilterTest, PressCountsOnlyInsideTheViewportEdgesIncluded)
{
    struct Case {
        int32_t x;
        int32_t y;
        bool posted;
    };
    // Viewport {100, 50, 300, 250} in window coordinates.
    const Case cases[] = {{100, 50, true}, {300, 250, true}, {200, 100, true}, {99, 100, false},
                          {301, 100, false}, {200, 49, false}, {200, 251, false}};
    // The outside points lie one unit beyond an edge: 99 and 301 across, 49 and 251 down. Inside,
    // press and double click make two posts and the release a third; outside, the release is the
    // only one.
    for (const Case& c : cases) {
        site.posted.clear();
        site.cursor[0] = c.x;
        site.cursor[1] = c.y;
        filter.Dispatch(Mouse(InputRecord::kLeftButtonDown));
        filter.Dispatch(Mouse(InputRecord::kLeftDoubleClick));
        EXPECT_EQ(site.posted.size(), c.posted ? 2u : 0u) << c.x << "," << c.y;
        // A release is never held back by the viewport.
        filter.Dispatch(Mouse(InputRecord::kLeftButtonUp));
        EXPECT_EQ(site.posted.size(), c.posted ? 3u : 1u) << c.x << "," << c.y;
    }
}

TEST_F(PlayerMessageFilterTest, ReleaseGoesToThePressedTargetWhereverTheCursorIs)
{
    site.cursor[0] = 150;
    site.cursor[1] = 60;
    // A release before any press: no target (the root scene).
    Click(InputRecord::kLeftButtonUp);
    site.picked = a;
    Click(InputRecord::kLeftButtonDown);
    // The double click goes to whatever is picked now, but it does not replace the pressed target,
    // so the next release still belongs to a.
    site.picked = b;
    Click(InputRecord::kLeftDoubleClick);
    Click(InputRecord::kLeftButtonUp);
    // A press outside the viewport changes nothing; the release still goes
    // to the component pressed before.
    site.cursor[0] = 10;
    Click(InputRecord::kLeftButtonDown);
    Click(InputRecord::kLeftButtonUp);
    // Six clicks give five events, because the press at x 10 is left of the viewport's edge at 100
    // and is never posted.
    ASSERT_EQ(site.handled.size(), 5u);
    const std::pair<std::string, IAssetComponent*> expected[] = {
        {"onMouseUp", nullptr}, {"onMouseDown", a}, {"onMouseDblClick", b}, {"onMouseUp", a}, {"onMouseUp", a}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(site.handled[i].name, expected[i].first) << i;
        EXPECT_EQ(site.handled[i].target, expected[i].second) << i;
    }
    // 150 - 100 and 60 - 50, relative to the viewport.
    EXPECT_EQ(site.handled[1].x, 50);
    EXPECT_EQ(site.handled[1].y, 10);
    // A release does not clear the pressed target; after two of them it is still a.
    EXPECT_EQ(filter.GetPressedTarget(), a);
}

TEST_F(PlayerMessageFilterTest, ComponentDestroyedBetweenPressAndReleaseStillGetsTheRelease)
{
    bool deleted = false;
    auto* component = new TrackedComponent(&deleted);
    {
        RefHolder<IAssetComponent> sceneHold(component);
        site.picked = component;
        site.cursor[0] = 150;
        site.cursor[1] = 60;
        // The press makes the filter take its own reference, which outlasts the one held by
        // sceneHold.
        Click(InputRecord::kLeftButtonDown);
        // With nothing picked, the release can find the component only through the remembered
        // press.
        site.picked = nullptr;
        // The scene lets go of the component: it is destroyed there.
    }
    site.trackedDeleted = &deleted;
    Click(InputRecord::kLeftButtonUp);
    ASSERT_EQ(site.handled.size(), 2u);
    EXPECT_EQ(site.handled[1].name, "onMouseUp");
    EXPECT_EQ(site.handled[1].target, component);
    EXPECT_TRUE(site.handled[1].targetAlive);
    // The filter keeps its reference even after the release has been handled.
    EXPECT_FALSE(deleted);
    // A reset lets go of it.
    filter.Reset();
    EXPECT_TRUE(deleted);
}

TEST_F(PlayerMessageFilterTest, HoverEntersAndLeavesAsTheCursorMoves)
{
    struct Step {
        bool inWindow;
        IAssetComponent* picked;
        int32_t x;
        std::vector<std::pair<std::string, IAssetComponent*>> events;
    };
    // Hovering over nothing inside the window still sends an onMouseOver with a null target, but
    // leaving it sends no onMouseOut, as the fourth row shows. Outside the window the picked
    // component is ignored: the sixth row still picks b, yet b is left.
    const Step steps[] = {
        {true, a, 10, {{"onMouseOver", a}}},
        {true, a, 11, {}},
        {true, nullptr, 12, {{"onMouseOut", a}, {"onMouseOver", nullptr}}},
        {true, a, 13, {{"onMouseOver", a}}},
        {true, b, 14, {{"onMouseOut", a}, {"onMouseOver", b}}},
        {false, b, 15, {{"onMouseOut", b}}},
        {false, nullptr, 16, {}},
        {true, b, 17, {{"onMouseOver", b}}},
    };
    // The third step shows why this is tracked: its onMouseOut carries x 10 from the first step,
    // not 11, because the second step stayed on a and sent nothing.
    int32_t lastOverX = 0;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        site.handled.clear();
        site.picked = step.picked;
        const int32_t point[2] = {step.x, 40};
        filter.UpdateHover(step.inWindow, point);
        ASSERT_EQ(site.handled.size(), step.events.size()) << "step " << i;
        for (size_t e = 0; e < step.events.size(); ++e) {
            EXPECT_EQ(site.handled[e].name, step.events[e].first) << "step " << i;
            EXPECT_EQ(site.handled[e].target, step.events[e].second) << "step " << i;
            // Out repeats the last over's window point; over is at the cursor.
            EXPECT_EQ(site.handled[e].x, step.events[e].first == "onMouseOut" ? lastOverX : step.x) << "step " << i;
        }
        // Updated only after the checks, so an onMouseOut is compared with the onMouseOver of an
        // earlier step.
        for (const Handled& h : site.handled)
            if (h.name == "onMouseOver")
                lastOverX = h.x;
        EXPECT_EQ(filter.GetHoverTarget(), step.inWindow ? step.picked : nullptr) << "step " << i;
    }
}

TEST_F(PlayerMessageFilterTest, HoverHoldsItsTargetUntilItLeaves)
{
    bool deleted = false;
    {
        RefHolder<IAssetComponent> sceneHold(new TrackedComponent(&deleted));
        site.picked = sceneHold.Get();
        const int32_t point[2] = {1, 1};
        filter.UpdateHover(true, point);
    }
    EXPECT_FALSE(deleted);
    // Moving onto nothing makes the filter drop the last reference, which deletes the component.
    site.picked = nullptr;
    const int32_t point[2] = {2, 2};
    filter.UpdateHover(true, point);
    EXPECT_TRUE(deleted);
}

TEST_F(PlayerMessageFilterTest, NothingHappensWithoutPresentationOnTheControlThread)
{
    site.active = false;
    // A picked component and a non-zero cursor would both cause output if a presentation were
    // active.
    site.picked = a;
    site.presentationCursor = 3;
    const int32_t point[2] = {1, 1};
    filter.UpdateHover(true, point);
    filter.UpdateCursor();
    EXPECT_TRUE(site.handled.empty());
    EXPECT_TRUE(site.hostCursors.empty());
    EXPECT_EQ(filter.GetHoverTarget(), nullptr);
}

TEST_F(PlayerMessageFilterTest, CursorGoesToTheHostOnlyWhenItChanges)
{
    // Passes nothing on, because the cursor is still 0, the value the filter starts from.
    filter.UpdateCursor();
    site.presentationCursor = 7;
    filter.UpdateCursor();
    filter.UpdateCursor();
    site.presentationCursor = 3;
    filter.UpdateCursor();
    // After a reset the cursor is passed again when it is not 0.
    filter.Reset();
    filter.UpdateCursor();
    // 7 appears once although it was updated twice. The second 3 comes from the reset, which puts
    // the remembered cursor back to 0.
    EXPECT_EQ(site.hostCursors, (std::vector<int32_t>{7, 3, 3}));
}
} // namespace
