/*
 * Plays scripted behaviors in a small presentation and checks which events reach their handlers,
 * when, in what order and with what fields. Events come from MakeEvent and are sent to a behavior,
 * to its parent component or straight to the world. Sent with 1 or true they are delivered inside
 * the call; sent with 0 or false they wait in the world's queue until Frame() drives OnFrame. What
 * a handler writes with output() lands as a line in the host, and the tests compare those lines.
 * Stage() has to run before a test uses `target`, and the deletion counter outlives each fixture,
 * so tests that read it set it to zero first.
 */
#include "Core/Component/Behavior.h"
#include "Core/Component/Layer.h"
#include "Core/Library/Library.h"
#include "Core/DOM/DOMManager.h"
#include "Core/Event/EventFactory.h"
#include "Core/ScriptEngine/ScriptEngine.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/DOM/IEventScriptObject.h"
#include "Core/DOM/ScriptClassCatalog.h"
#include "Core/Utility/ClientMode.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/OutputHookHost.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/ScriptedPresentation.h"
#include "tests/support/TestScriptClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A layer of the presentation that no virtual asset drives, held as the
// library would hold it.
RefHolder<CAsset> MakeLoneLayer(int32_t presentationId)
{
    // Starts null, so a Create that writes nothing gives an empty holder instead of a stray
    // pointer.
    CAsset* made = nullptr;
    CComponentFactory::Instance().Create(1, presentationId, 0x3000002, &made);
    return RefHolder<CAsset>(made);
}

// True when some entry contains the text. It matches a part of the entry, so the rest of the
// message may change without breaking the tests.
bool Logged(const ScopedCapturingLog& log, const std::string& text)
{
    for (const auto& entry : log.Entries())
        if (entry.text.find(text) != std::string::npos)
            return true;
    return false;
}

// Counts the events deleted, to see who holds them.
int g_deletedEvents = 0;
// Wraps an event class without adding fields, so the code under test meets an ordinary event. The
// `override` on the destructor compiles only if the base's destructor is virtual, which is what
// makes a delete through a CEvent pointer count here.
template <typename Base>
struct Counted : Base {
    ~Counted() override { ++g_deletedEvents; }
};

// An event of the table's row, of the class its kind needs, with fields
// that tell the kinds apart; the caller holds its one reference.
RefHolder<CEvent> MakeEvent(int32_t id, IAssetComponent* target)
{
    // The row is dereferenced at once, so the id must be one the event table has.
    const EventTypeRow& row = *EventFactory::GetEventRow(id);
    CEvent* event = nullptr;
    // The class follows from the row's kind, not from the id: id 6 is a key event and gets a
    // CKeyEvent, while id 14 falls through to a plain CEvent.
    switch (KindGroupOf(row.kind)) {
    case EventKindGroup::kMouse: {
        auto* mouse = new Counted<CMouseEvent>;
        mouse->x = 10;
        // Negative, so the expected "at 10,-20" also shows that the sign survives the way into the
        // script.
        mouse->y = -20;
        event = mouse;
        break;
    }
    case EventKindGroup::kKey: {
        auto* key = new Counted<CKeyEvent>;
        key->character = u'A';
        key->keyCode = 65;
        // shift and capsLock are set while ctrl keeps its default, so the script writes
        // "truefalsetrue"; swapping ctrl with either of the others would change the line.
        key->shift = 1;
        key->capsLock = 1;
        event = key;
        break;
    }
    default:
        event = new Counted<CEvent>;
        break;
    }
    event->SetId(row.id);
    event->SetKind(row.kind);
    event->SetName(row.name);
    event->SetTarget(target);
    return RefHolder<CEvent>(event);
}

// A handler for every event name that writes what it receives: the event
// object's class, name, type, whether its object is the scene, and the
// mouse or key fields; onCommand writes its two texts.
std::u16string EveryHandlerScript()
{
    // describe() compares the prototype with the global names by identity, so a result other than
    // '?' means that the name stands for the prototype object itself. The `in` tests make the
    // fields part of the check too: a mouse event that also had key fields would write a longer
    // line.
    std::u16string script =
        u"function describe(e) {"
        u"  var p = Object.getPrototypeOf(e);"
        u"  var line = (p === MouseEvent ? 'MouseEvent' : p === KeyEvent ? 'KeyEvent' : p === Event ? 'Event' : '?') +"
        u"             ' ' + e.name + ' ' + e.type + ' ' +"
        u"             (e.object === scene);"
        u"  if ('positionX' in e) line += ' at ' + e.positionX + ',' + e.positionY;"
        u"  if ('keyCode' in e) line += ' key ' + e.keyCode + ' ' + e.keyChar + ' ' + e.shift + e.ctrl + e.capsLock;"
        u"  output(line);"
        u"}\n"
        u"function onCommand(command, parameter) { output('command ' + command + ' ' + parameter); }\n";
    for (const EventTypeRow& row : EventTypeTable) {
        // onCommand is already written above with two parameters. A second declaration of the same
        // name would replace it, as the later function wins in a script.
        if (row.id == EventFactory::kOnCommand)
            continue;
        script += u"function ";
        script += row.name;
        script += u"(e) { describe(e); }\n";
    }
    return script;
}

// Googletest builds a new fixture for each test, so worlds, queues and update lists are not shared
// between tests.
class EventDeliveryTest : public ::testing::Test {
protected:
    EventDeliveryTest() : scripted(1, TestScriptClassesWithEvents(), &host) {}

    // A behavior with the script under the root scene; its parent is the
    // target of the test's events.
    CBehavior* Stage(const char16_t* script)
    {
        CBehavior* behavior = scripted.StageBehaviors({script})[0];
        // Overwritten by each call. Tests that stage several behaviors still have one target,
        // since they all hang under the root scene.
        target = behavior->GetParent();
        // Drops whatever was written while staging, so a test compares only the lines that come
        // after this call.
        host.Clear();
        return behavior;
    }
    // Passes the same event object each time. It has no target of its own, yet onUpdate handlers
    // see the behavior's parent as e.object, so the world supplies it on delivery.
    void Frame() { scripted.World().OnFrame(updateEvent.Get()); }
    // An instance of the tree under `top` placed under the parent's
    // instance, the root scene's by default, in place at once.
    VAsset* Place(CAsset& top, VAsset* parent = nullptr)
    {
        CLibrary& library = *scripted.presentation.GetLibrary();
        VAsset* instance = library.Instantiate(library.RegisterComponent(&top),
                                               scripted.presentation.GetAssetMediator(), true);
        // Without a parent argument the instance goes under the root scene.
        instance->AttachToParent(parent ? parent : Root(), true);
        instance->GetTimeAspect().SetStart(0);
        host.Clear();
        return instance;
    }
    // A layer placed under the root scene, with a behavior of the script
    // placed under it when one is given; the layer's instance.
    VAsset* StageLayer(const char16_t* script = nullptr)
    {
        // The layer has to be in place first, because its instance is the parent for the behavior
        // placed next. Unlike Stage(), this leaves `target` as it was.
        VAsset* layer = Place(scripted.builder.NewLayer(u"Layer", LayerPlacement{}));
        if (script)
            Place(scripted.builder.NewBehavior(u"OnLayer", script), layer);
        return layer;
    }
    // The cast gives null for a component that is not a CAsset, and callers use the result
    // directly, so pass only instances of asset components.
    static CAsset* ComponentOf(VAsset* instance) { return dynamic_cast<CAsset*>(instance->GetComponent()); }
    static CBehavior* BehaviorUnder(VAsset* instance)
    {
        // Takes the first child under the behavior key. The cast can give null, so tests assert
        // the result before using it.
        return dynamic_cast<CBehavior*>(ComponentOf(instance)->GetChildAt(CAsset::ChildKey(kTypeBehavior), 0));
    }
    VAsset* Root() { return scripted.presentation.FindInstance(CPresentation::RootGuid()); }

    // Declared before `scripted`, which is constructed with its address. Members are destroyed in
    // reverse order, so the host is still there while the presentation is torn down.
    OutputHookHost host;
    ScriptedPresentation scripted;
    // Null until Stage() runs, and a plain pointer: it does not keep the component alive.
    IAssetComponent* target = nullptr;
    // Also a counted event. It is released with the fixture, after the test body has checked
    // g_deletedEvents, but it leaves the counter raised for the next test.
    RefHolder<CEvent> updateEvent = MakeEvent(EventFactory::kOnUpdate, nullptr);
};

// An event id and the text its handler should write, without the "output: " prefix that the
// comparison adds.
struct EventCase {
    int32_t id;
    const char* line;
};

TEST_F(EventDeliveryTest, EachEventTypeReachesItsHandlerWithItsObjectAndFields)
{
    const std::u16string script = EveryHandlerScript();
    CBehavior* behavior = Stage(script.c_str());
    // onCommand is not listed because its handler gets two texts instead of an event object; other
    // tests cover it. To trace one row: id 1 makes a CMouseEvent at 10,-20 aimed at the root
    // scene, so describe() writes its class, name, type 1, true and the position.
    static const EventCase kCases[] = {
        {1, "MouseEvent onMouseDown 1 true at 10,-20"},
        {2, "MouseEvent onMouseUp 2 true at 10,-20"},
        {3, "MouseEvent onMouseOver 3 true at 10,-20"},
        {4, "MouseEvent onMouseOut 4 true at 10,-20"},
        {5, "MouseEvent onMouseDblClick 5 true at 10,-20"},
        {6, "KeyEvent onKeyDown 6 true key 65 A truefalsetrue"},
        {7, "KeyEvent onKeyUp 7 true key 65 A truefalsetrue"},
        {8, "KeyEvent onChar 8 true key 65 A truefalsetrue"},
        {9, "Event onLoadStart 9 true"},
        {10, "Event onLoadReady 10 true"},
        {11, "Event onLoadComplete 11 true"},
        {12, "Event onLoadError 12 true"},
        {13, "Event onUpdate 13 true"},
        {14, "Event onTimer 14 true"},
        {16, "Event onAttach 16 true"},
        {17, "Event onDetach 17 true"},
        {18, "Event onBuffered 18 true"},
        {19, "Event onConnect 19 true"},
        {20, "Event onMediaComplete 20 true"},
        {21, "Event onMediaError 21 true"},
    };
    for (const EventCase& test : kCases) {
        host.Clear();
        // The temporary holder lives until the end of this statement, which is long enough because
        // 1 delivers within the call.
        behavior->OnBehaviorEvent(MakeEvent(test.id, target).Get(), 1);
        EXPECT_EQ(host.Lines(), Lines{std::string("output: ") + test.line}) << "event " << test.id;
    }
}

TEST_F(EventDeliveryTest, ACommandHandlerGetsTheEventsOwnCopiesOfItsTexts)
{
    CBehavior* behavior = Stage(u"function onCommand(command, parameter) { output(command + '|' + parameter); }");
    {
        std::u16string command = u"go";
        std::u16string parameter = u"there";
        // The holder is local to this block, so by the time of Frame() the sender has released the
        // event as well as its texts.
        RefHolder<CEvent> event = MakeEvent(EventFactory::kOnCommand, target);
        event->SetParam1(command.c_str());
        event->SetParam2(parameter.c_str());
        behavior->OnBehaviorEvent(event.Get(), 0);
        // The sender's texts are gone before the queued event is delivered.
        command.assign(u"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
        parameter.clear();
        parameter.shrink_to_fit();
    }
    Frame();
    EXPECT_EQ(host.Lines(), (Lines{"output: go|there"}));
}

TEST_F(EventDeliveryTest, AQueuedEventIsHeldByTheQueueAndDeliveredAtTheNextFrameInOrder)
{
    CBehavior* behavior = Stage(u"function onTimer(e) { output('timer'); }\n"
                                u"function onMouseUp(e) { output('up ' + e.positionX); }");
    g_deletedEvents = 0;
    behavior->OnBehaviorEvent(MakeEvent(14, target).Get(), 0);
    // Queued second although its id is lower, so the expected order can only come from the order
    // of sending, not from the ids.
    behavior->OnBehaviorEvent(MakeEvent(2, target).Get(), 0);
    // The senders let go: the queue keeps both alive.
    EXPECT_EQ(g_deletedEvents, 0);
    EXPECT_TRUE(host.Lines().empty());
    EXPECT_EQ(scripted.World().GetQueuedEventCount(), 2u);
    Frame();
    EXPECT_EQ(host.Lines(), (Lines{"output: timer", "output: up 10"}));
    // Both go within the frame: once an event is delivered, the queue lets go of it.
    EXPECT_EQ(g_deletedEvents, 2);
    EXPECT_EQ(scripted.World().GetQueuedEventCount(), 0u);

    // Immediate delivery runs inside the sender's call.
    host.Clear();
    behavior->OnBehaviorEvent(MakeEvent(14, target).Get(), 1);
    EXPECT_EQ(host.Lines(), (Lines{"output: timer"}));
}

TEST_F(EventDeliveryTest, ACommandBubblingUpReachesEveryBehaviorOnItsWayWithItsTexts)
{
    Stage(u"function onCommand(command, parameter) { output('first ' + command + ' ' + parameter); }");
    Stage(u"function onCommand(command, parameter) { output('second ' + command + ' ' + parameter); }");
    RefHolder<CEvent> event = MakeEvent(EventFactory::kOnCommand, target);
    event->SetParam1(u"spin");
    event->SetParam2(u"fast");
    // Sent to the parent component, not to a behavior. One event object then serves both
    // behaviors, in the order they were staged, and nothing runs before the frame.
    target->BubbleEvent(event.Get());
    EXPECT_TRUE(host.Lines().empty());
    Frame();
    EXPECT_EQ(host.Lines(), (Lines{"output: first spin fast", "output: second spin fast"}));
}

TEST_F(EventDeliveryTest, OnAttachRunsAtTheFrameAfterTheBehaviorIsPlaced)
{
    Stage(u"function onAttach(e) { output('attached ' + e.type + ' ' + (e.object === scene)); }");
    // Stage() clears the host as it ends, so this check alone would miss an onAttach that ran
    // during staging. The check after the frame catches that, as the line would be lost.
    EXPECT_TRUE(host.Lines().empty());
    Frame();
    EXPECT_EQ(host.Lines(), (Lines{"output: attached 16 true"}));
}

TEST_F(EventDeliveryTest, OnUpdateRunsEveryFrameWithTheParentAsItsObject)
{
    // `frames` is a variable of the script that lives on between calls, so 1, 2, 3 shows exactly
    // one call in each frame.
    Stage(u"var frames = 0;\n"
          u"function onUpdate(e) { frames++; output(frames + ' ' + e.name + ' ' + (e.object === scene)); }");
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(host.Lines(),
              (Lines{"output: 1 onUpdate true", "output: 2 onUpdate true", "output: 3 onUpdate true"}));
}

TEST_F(EventDeliveryTest, TheSharedEventObjectDescribesOnlyTheDeliveryUnderWay)
{
    // onMouseDown keeps its argument. In onMouseUp the kept object is the same one and already
    // describes the new event, so kept.name reads onMouseUp.
    CBehavior* behavior = Stage(u"var kept = null; var same = false;\n"
                                u"function onMouseDown(e) { kept = e; }\n"
                                u"function onMouseUp(e) { same = (e === kept); output(kept.name + ' ' + same); }\n"
                                u"function onTimer(e) { output('[' + kept.name + '] ' + kept.type + ' ' + kept.object); }");
    g_deletedEvents = 0;
    behavior->OnBehaviorEvent(MakeEvent(1, target).Get(), 1);
    behavior->OnBehaviorEvent(MakeEvent(2, target).Get(), 1);
    // Read after its deliveries the object holds no event: both are freed.
    EXPECT_EQ(g_deletedEvents, 2);
    // A timer event uses the plain Event object, so the kept mouse object is empty at this point
    // and reads as an empty name, type 0 and a null object.
    behavior->OnBehaviorEvent(MakeEvent(14, target).Get(), 1);
    EXPECT_EQ(host.Lines(), (Lines{"output: onMouseUp true", "output: [] 0 null"}));
}

TEST_F(EventDeliveryTest, AQueuedEventThatCannotBeDeliveredIsDroppedAndTheQueueMovesOn)
{
    CBehavior* behavior = Stage(u"function onTimer(e) { output('timer'); }");
    // A target of this presentation without a virtual asset: its delivery fails.
    RefHolder<CAsset> orphanLayer = MakeLoneLayer(scripted.presentation.GetId());
    CAsset* orphan = orphanLayer.Get();
    ASSERT_NE(orphan, nullptr);
    // The layer carries this presentation's id, so the event is accepted into the queue; the
    // missing virtual asset shows up only at delivery.
    ASSERT_EQ(orphan->GetVirtualAsset(), nullptr);
    ScopedCapturingLog log;
    g_deletedEvents = 0;
    // Goes straight to the world because the target is not the behavior's own parent. It is queued
    // ahead of the good event, which must still get through.
    scripted.World().OnBehaviorEvent(1, behavior->GetId(), MakeEvent(14, orphan).Get(), false);
    behavior->OnBehaviorEvent(MakeEvent(14, target).Get(), 0);
    Frame();
    EXPECT_EQ(host.Lines(), (Lines{"output: timer"}));
    EXPECT_EQ(scripted.World().GetQueuedEventCount(), 0u);
    EXPECT_EQ(g_deletedEvents, 2);
    EXPECT_TRUE(Logged(log, "could not be delivered"));
    host.Clear();
    // A second frame shows that the failed event is not kept for another try.
    Frame();
    EXPECT_TRUE(host.Lines().empty());
}

TEST_F(EventDeliveryTest, AQueuedEventWhoseTargetIsDestroyedBeforeTheFrameIsDropped)
{
    CBehavior* behavior = Stage(u"function onTimer(e) { output('timer ' + (e.object === scene)); }");
    VAsset* doomed = StageLayer();
    ScopedCapturingLog log;
    g_deletedEvents = 0;
    // The queued event points at the layer's component, which is gone by the time of the frame. Do
    // not use `doomed` after DestroyChild.
    scripted.World().OnBehaviorEvent(1, behavior->GetId(), MakeEvent(14, ComponentOf(doomed)).Get(), false);
    behavior->OnBehaviorEvent(MakeEvent(14, target).Get(), 0);
    // The layer goes before the frame, its event still queued.
    Root()->DestroyChild(doomed);
    Frame();
    EXPECT_EQ(host.Lines(), (Lines{"output: timer true"}));
    EXPECT_EQ(scripted.World().GetQueuedEventCount(), 0u);
    EXPECT_EQ(g_deletedEvents, 2);
    EXPECT_TRUE(Logged(log, "could not be delivered"));
}

TEST_F(EventDeliveryTest, AQueuedEventReachesTheTargetItWasQueuedFor)
{
    CBehavior* behavior = Stage(u"function onMouseOut(e) { output('out ' + (e.object === scene)); }");
    VAsset* layer = StageLayer();
    // The test keeps its own reference, so the queue and the test share one event object, and a
    // change made here is visible to the queue.
    RefHolder<CEvent> reused = MakeEvent(EventFactory::kOnMouseOut, target);
    behavior->OnBehaviorEvent(reused.Get(), 0);
    // Pointed elsewhere before the frame, as a reused event is.
    reused->SetTarget(ComponentOf(layer));
    Frame();
    // If the target were read at delivery, e.object would be the layer and the line would be "out
    // false".
    EXPECT_EQ(host.Lines(), (Lines{"output: out true"}));
}

TEST_F(EventDeliveryTest, OnDetachRunsWithItsFieldsWhenTheBehaviorIsDetached)
{
    // onAttach stores the parent's script object, not the event, because the event object is
    // emptied after its delivery. onDetach then checks that it still sees that parent, and that
    // this is the layer and not the scene.
    static const char16_t kScript[] =
        u"var parent = null;\n"
        u"function onAttach(e) { parent = e.object; }\n"
        u"function onDetach(e) { output(e.name + ' ' + e.type + ' ' + (e.object === parent) + ' ' +"
        u"                              (e.object !== scene)); }\n"
        u"function onUpdate(e) { output('update'); }";
    // The lambdas capture nothing, so they convert to plain function pointers. Both take the layer
    // and the behavior, even where one is not used, to fit a single table.
    struct Way {
        const char* name;
        void (*detach)(VAsset* layer, CBehavior* behavior);
    };
    static const Way kWays[] = {
        {"the parent component lets go of it",
         [](VAsset* layer, CBehavior* behavior) { ComponentOf(layer)->RemoveChild(behavior); }},
        {"its instance leaves the parent's",
         [](VAsset*, CBehavior* behavior) { behavior->GetVirtualAsset()->DetachFromParent(); }},
    };
    for (const Way& way : kWays) {
        VAsset* layer = StageLayer(kScript);
        CBehavior* behavior = BehaviorUnder(layer);
        ASSERT_NE(behavior, nullptr) << way.name;
        // This frame also runs onAttach, which fills `parent`; without it the comparison in
        // onDetach would give false.
        Frame();
        ASSERT_EQ(host.Lines(), (Lines{"output: update"})) << way.name;
        host.Clear();
        way.detach(layer, behavior);
        // No frame lies between the detach and this check, so onDetach has to run inside the
        // detaching call.
        EXPECT_EQ(host.Lines(), (Lines{"output: onDetach 17 true true"})) << way.name;
        host.Clear();
        Frame();
        EXPECT_TRUE(host.Lines().empty()) << way.name;
        // Removes the layer so that the next way starts with a fresh one.
        Root()->DestroyChild(layer);
    }
}

TEST_F(EventDeliveryTest, ABehaviorDetachedDuringADeliveryFinishesItAndGetsNoUpdate)
{
    VAsset* layer = StageLayer(u"function onTimer(e) { output('timer ' + e.name); output('detach');"
                               u"                         output('still ' + e.name + ' ' + e.type); }\n"
                               u"function onDetach(e) { output('detached ' + e.name + ' ' + e.type); }\n"
                               u"function onUpdate(e) { output('update'); }");
    CBehavior* behavior = BehaviorUnder(layer);
    ASSERT_NE(behavior, nullptr);
    CAsset* parent = ComponentOf(layer);
    // The hook runs while the script is still inside output(), so the child is removed in the
    // middle of onTimer. It compares the whole text, so the later "detached ..." line does not set
    // it off again.
    host.onOutput = [&](const WideString& text) {
        if (text.EqualsText(u"detach"))
            parent->RemoveChild(behavior);
    };
    behavior->OnBehaviorEvent(MakeEvent(14, parent).Get(), 0);
    // No "update" line comes before the timer's, which shows that a frame delivers its queued
    // events ahead of the onUpdate calls.
    Frame();
    // The detach delivers onDetach inside the timer's handler, which then
    // still describes its own event; the behavior gets no update after it.
    EXPECT_EQ(host.Lines(), (Lines{"output: timer onTimer", "output: detach", "output: detached onDetach 17",
                                   "output: still onTimer 14"}));
    EXPECT_EQ(scripted.World().GetQueuedEventCount(), 0u);
    host.Clear();
    Frame();
    EXPECT_TRUE(host.Lines().empty());
}

TEST_F(EventDeliveryTest, ARunawayHandlerIsStoppedAndPutDownWhileTheOthersRunOn)
{
    // The second frame enters an endless loop that only the run limit ends, so the limit must be
    // set before any frame plays.
    ScriptLimits limits;
    limits.runTimeMs = 200;
    scripted.World().GetScriptEngine()->SetLimits(limits);
    Stage(u"var frames = 0;\n"
          u"function onUpdate(e) { frames++; if (frames == 2) for (;;) {} output('frame ' + frames); }");
    Stage(u"function onUpdate(e) { output('other'); }");
    // Frame 1 writes "frame 1" and "other", frame 2 only the script error, and frames 3 and 4
    // "other" each. That makes five lines, and the missing "frame 3" shows that the stopped
    // handler is not called again.
    for (int i = 0; i < 4; ++i)
        Frame();
    const Lines lines = host.Lines();
    // The runaway spends its frame: the other behavior waits for the next.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "output: frame 1");
    EXPECT_EQ(lines[1], "output: other");
    // rfind from position 0 tests the start of the line only; the rest of the error text is left
    // open.
    EXPECT_EQ(lines[2].rfind("script error", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "output: other");
    EXPECT_EQ(lines[4], "output: other");
}

TEST_F(EventDeliveryTest, EventsThatMustNotBeDeliveredAreDropped)
{
    CBehavior* behavior = Stage(u"function onTimer(e) { output('timer'); }");
    DOMManager& world = scripted.World();
    world.DisableEvents();
    behavior->OnBehaviorEvent(MakeEvent(14, target).Get(), 0);
    // Both ways of sending are tried while events are off. The frame further down would reveal one
    // that had been queued instead of dropped.
    behavior->OnBehaviorEvent(MakeEvent(14, target).Get(), 1);
    // Switched on again so that each of the next sends is refused for its own reason and not
    // because events are off.
    world.EnableEvents();
    // Without a target, for another player, for another presentation.
    world.OnBehaviorEvent(1, behavior->GetId(), MakeEvent(14, nullptr).Get(), true);
    world.OnBehaviorEvent(2, behavior->GetId(), MakeEvent(14, target).Get(), true);
    // The neighbouring presentation id is what sets this target apart from one the world accepts.
    RefHolder<CAsset> elsewhere = MakeLoneLayer(scripted.presentation.GetId() + 1);
    world.OnBehaviorEvent(1, behavior->GetId(), MakeEvent(14, elsewhere.Get()).Get(), true);
    Frame();
    EXPECT_TRUE(host.Lines().empty());

    SetClientModeFlag(true);
    behavior->OnBehaviorEvent(MakeEvent(14, target).Get(), 0);
    world.OnFrame(updateEvent.Get());
    // The flag is set through a free function and not on the fixture, so it has to be cleared
    // before the test ends or later tests would run in client mode.
    SetClientModeFlag(false);
    EXPECT_EQ(world.GetQueuedEventCount(), 0u);
}

TEST_F(EventDeliveryTest, ABehaviorDetachedInItsOwnOnUpdateFinishesAndTheOthersStillRun)
{
    CBehavior* first = Stage(u"function onUpdate(e) { output('first'); output('detach'); output('first ends'); }");
    Stage(u"function onUpdate(e) { output('second'); }");
    Stage(u"function onUpdate(e) { output('third'); }");
    // Detaches the first behavior while the world is in the middle of its onUpdate pass. Removing
    // an entry during such a walk could easily skip the next one, so the test expects "second" in
    // the same frame.
    host.onOutput = [&](const WideString& text) {
        if (text.EqualsText(u"detach"))
            scripted.World().DetachBehaviorScript(first->GetVirtualAsset());
    };
    Frame();
    EXPECT_EQ(host.Lines(),
              (Lines{"output: first", "output: detach", "output: first ends", "output: second", "output: third"}));
    EXPECT_EQ(scripted.World().GetUpdateList().size(), 2u);
    host.Clear();
    Frame();
    EXPECT_EQ(host.Lines(), (Lines{"output: second", "output: third"}));
}

// A listed behavior whose asset is deleted without a detach: the next
// frame passes over its entry and drops it; the others still run.
TEST_F(EventDeliveryTest, AListedBehaviorWhoseAssetGoesFirstIsDroppedFromTheUpdateList)
{
    Stage(u"function onUpdate(e) { output('staged'); }");
    VAsset* lone = scripted.presentation.CreateComponentInstance(kTypeBehavior);
    // The script is set before AttachBehaviorScript lists the instance, which has no parent in the
    // tree.
    dynamic_cast<CBehavior&>(*ComponentOf(lone)).SetScriptText(u"function onUpdate(e) {}");
    DOMManager& world = scripted.World();
    world.AttachBehaviorScript(lone);
    ASSERT_EQ(world.GetUpdateList().size(), 2u);
    // Taken out of the mediator before the delete, so that the mediator is not left with a deleted
    // instance. The update list is deliberately not told.
    scripted.presentation.GetAssetMediator()->RemoveAsset(lone);
    delete lone;
    Frame();
    EXPECT_EQ(host.Lines(), Lines{"output: staged"});
    EXPECT_EQ(world.GetUpdateList().size(), 1u);
}

TEST_F(EventDeliveryTest, AnEventObjectRefusesNoEventAndEventsOfAnotherKind)
{
    // The script defines no handler; the events made below need the target that Stage() sets.
    Stage(u"var a = 1;");
    const HRESULT kScriptWorldError = MakeHResult(0x80043C8Cu);
    // Indexes 0, 1 and 2 are the shared objects for plain, mouse and key events.
    auto* event = dynamic_cast<IEventScriptObject*>(scripted.World().GetEventObject(0));
    auto* mouse = dynamic_cast<IEventScriptObject*>(scripted.World().GetEventObject(1));
    auto* key = dynamic_cast<IEventScriptObject*>(scripted.World().GetEventObject(2));
    ASSERT_TRUE(event && mouse && key);
    // A null event is refused under the name of the common event class, while an event of the
    // wrong kind is refused under the name of the mouse or key class. The third argument tells the
    // two checks apart.
    EXPECT_TRUE(RaisesQVException([&] { mouse->SetEvent(nullptr); }, kScriptWorldError,
                                  u"Core\\DOM\\EventScriptObject"));
    RefHolder<CEvent> keyDown = MakeEvent(6, target);
    EXPECT_TRUE(RaisesQVException([&] { mouse->SetEvent(keyDown.Get()); }, kScriptWorldError,
                                  u"Core\\DOM\\MouseEventScriptObject"));
    // Kept all the same.
    EXPECT_EQ(mouse->GetEvent(), keyDown.Get());
    RefHolder<CEvent> click = MakeEvent(1, target);
    EXPECT_TRUE(RaisesQVException([&] { key->SetEvent(click.Get()); }, kScriptWorldError,
                                  u"Core\\DOM\\KeyEventScriptObject"));
    // The plain event object takes events of either kind, so neither call may raise.
    event->SetEvent(click.Get());
    event->SetEvent(keyDown.Get());
    // The mouse object still holds the key event it refused. The objects belong to the world and
    // outlive this test's holders, so each is put back to holding no event.
    mouse->Restore(nullptr, nullptr);
    key->Restore(nullptr, nullptr);
    event->Restore(nullptr, nullptr);
}

TEST(EventScriptClassesTest, TheWorldsOwnClassesStandInTheirPlaceOfTheOrder)
{
    const ScriptClassList& classes = ScriptClassCatalog::BuiltIn();
    std::vector<std::pair<std::string, int32_t>> events;
    for (const ScriptClassEntry& entry : classes)
        events.emplace_back(entry.scriptName, entry.classId);
    const std::vector<std::pair<std::string, int32_t>> expected = {{"Event", 0xA}, {"MouseEvent", 0xB}, {"KeyEvent", 0xC}};
    // std::search looks for the three entries next to each other and in this order; other classes
    // may stand before or after them.
    const auto found = std::search(events.begin(), events.end(), expected.begin(), expected.end());
    EXPECT_NE(found, events.end());
}

}  // namespace
