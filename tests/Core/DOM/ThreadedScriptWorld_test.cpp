// A script world's engine belongs to the thread that made it: components
// announced from another thread get their script objects, and their
// programs run, once the world's own thread comes back to it; so do the
// events their behaviors raise there.
#include "Core/DOM/DOMManager.h"
#include "Core/Event/EventFactory.h"
#include "Core/Library/Library.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/ScriptedPresentation.h"
#include "tests/support/TestScriptClasses.h"

#include <gtest/gtest.h>

#include <barrier>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(ThreadedScriptWorldTest, ComponentsAnnouncedOffTheWorldsThreadWaitForIt)
{
    std::unique_ptr<ScriptedPresentation> scripted;
    std::barrier<> phase(2);
    size_t made = 0;
    size_t afterForeign = 0;
    size_t afterOwn = 0;
    Lines foreignLines;
    Lines ownLines;
    // The world lives on this thread from its creation to its end.
    std::thread owner([&] {
        scripted = std::make_unique<ScriptedPresentation>(31, TestScriptClasses());
        made = scripted->World().GetScriptObjectCount();
        phase.arrive_and_wait();
        // The test's thread stages a behavior meanwhile.
        phase.arrive_and_wait();
        scripted->host.Clear();
        scripted->StageBehaviors({u"output('on its own thread');"});
        afterOwn = scripted->World().GetScriptObjectCount();
        ownLines = scripted->host.Lines();
        scripted.reset();
    });
    phase.arrive_and_wait();
    scripted->StageBehaviors({u"output('on a foreign thread');"});
    afterForeign = scripted->World().GetScriptObjectCount();
    foreignLines = scripted->host.Lines();
    phase.arrive_and_wait();
    owner.join();

    EXPECT_EQ(afterForeign, made);
    EXPECT_EQ(foreignLines, Lines{});
    // Each behavior's instance, in the order they came (the library items
    // get theirs when a script reaches them).
    EXPECT_EQ(afterOwn, made + 2);
    EXPECT_EQ(ownLines, (Lines{"output: on a foreign thread", "output: on its own thread"}));
}

// A component removed and destroyed on another thread before the world's
// thread comes back leaves no script object rooted behind it.
TEST(ThreadedScriptWorldTest, ComponentsDestroyedOffTheWorldsThreadLeaveNoObjectBehind)
{
    std::unique_ptr<ScriptedPresentation> scripted;
    std::barrier<> phase(2);
    size_t made = 0;
    size_t withItem = 0;
    size_t afterRemoval = 0;
    Guid itemId;
    std::thread owner([&] {
        scripted = std::make_unique<ScriptedPresentation>(32, TestScriptClasses());
        made = scripted->World().GetScriptObjectCount();
        CBehavior& item = scripted->builder.NewBehavior(WideString("Lone"), u"var lone = 1;");
        itemId = scripted->presentation.GetLibrary()->RegisterComponent(&item)->GetId();
        // As a script reaches it.
        scripted->World().ReachScriptObject(item.GetVirtualAsset());
        withItem = scripted->World().GetScriptObjectCount();
        phase.arrive_and_wait();
        // The test's thread destroys the item meanwhile.
        phase.arrive_and_wait();
        scripted->Value(u"1");
        afterRemoval = scripted->World().GetScriptObjectCount();
        scripted.reset();
    });
    phase.arrive_and_wait();
    const bool removed = scripted->presentation.RemoveLibraryAsset(itemId, false);
    phase.arrive_and_wait();
    owner.join();

    EXPECT_TRUE(removed);
    EXPECT_EQ(withItem, made + 1);
    EXPECT_EQ(afterRemoval, made);
}

TEST(ThreadedScriptWorldTest, BehaviorEventsRaisedOffTheWorldsThreadWaitForIt)
{
    std::unique_ptr<ScriptedPresentation> scripted;
    std::barrier<> phase(2);
    std::vector<CBehavior*> behaviors;
    Lines foreignLines;
    Lines ownLines;
    std::thread owner([&] {
        scripted = std::make_unique<ScriptedPresentation>(33, TestScriptClassesWithEvents());
        behaviors = scripted->StageBehaviors({u"function onTimer(e) { output('timer'); }",
                                              u"function onDetach(e) { output('detached'); }"});
        scripted->World().OnFrame(nullptr);
        scripted->host.Clear();
        phase.arrive_and_wait();
        // The test's thread raises events meanwhile.
        phase.arrive_and_wait();
        scripted->World().OnFrame(nullptr);
        ownLines = scripted->host.Lines();
        scripted.reset();
    });
    phase.arrive_and_wait();
    // One for the next frame, one at once: the second behavior's detach.
    RefHolder<CEvent> timer;
    constexpr int32_t kOnTimer = 14;
    EventFactory::CreateEvent(kOnTimer, nullptr, nullptr, timer);
    timer->SetTarget(behaviors[0]->GetParent());
    behaviors[0]->OnBehaviorEvent(timer.Get(), 0);
    behaviors[1]->GetVirtualAsset()->DetachFromParent();
    foreignLines = scripted->host.Lines();
    phase.arrive_and_wait();
    owner.join();

    EXPECT_EQ(foreignLines, Lines{});
    // The immediate one with the world's notices, then the frame's queue.
    EXPECT_EQ(ownLines, (Lines{"output: detached", "output: timer"}));
}

} // namespace
