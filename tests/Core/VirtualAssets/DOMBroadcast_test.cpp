/*
 * Checks how assets' component changes reach the registered script worlds, and how a behavior
 * asset reaches its script. The recording manager joins the process-wide registry on construction
 * and leaves it on destruction, so a test changes the registrations just by creating and
 * destroying managers. Its hook runs in the middle of a broadcast, which lets tests alter the
 * registry from inside a call or hold that call open while another thread works. The last tests
 * use a fake component with a script and then plain components without one.
 */
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/CVAnimationTrack.h"
#include "Core/VirtualAssets/CVBehavior.h"
#include "Core/VirtualAssets/DOMManagerRegistry.h"
#include "tests/support/FakePresentation.h"
#include "tests/support/TestPrinters.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
// A script world that records what it is told; it registers itself for its
// lifetime.
class RecordingDOMManager : public IDOMManager {
public:
    RecordingDOMManager() { DOMManagerRegistry::Instance().Add(this); }
    // Runs before the members are destroyed, so Remove must not return while another thread is
    // still inside onCall or writing to calls.
    ~RecordingDOMManager() override { DOMManagerRegistry::Instance().Remove(this); }
    void OnAssetCreated(uint32_t playerId, uint32_t typeCode, VAsset*) override
    {
        calls.push_back("created " + std::to_string(playerId) + " " + std::to_string(typeCode));
        // The call is recorded before the hook runs, so it counts whatever the hook does to the
        // registry. Only creation calls run the hook.
        if (onCall)
            onCall();
    }
    void OnAssetRemoved(uint32_t, uint32_t typeCode, VAsset*) override
    {
        calls.push_back("removed " + std::to_string(typeCode));
    }
    void OnAssetUpdated(uint32_t, VAsset*) override { calls.push_back("updated"); }

    std::vector<std::string> calls;
    std::function<void()> onCall;
};

// A behavior component with a script.
class FakeBehaviorComponent : public FakeComponent, public IBehaviorComponent {
public:
    FakeBehaviorComponent() : FakeComponent(kTypeBehavior) {}
    void GetScriptText(WideString& text) override { text = script; }
    bool GetNeedsUpdate() override { return needsUpdate; }
    void SetNeedsUpdate(bool value) override { needsUpdate = value; }
    WideString script = u"function onMouseDown() {}";
    bool needsUpdate = false;
};
} // namespace

TEST(DOMBroadcastTest, ComponentsAreAnnouncedWithdrawnAndUpdated)
{
    // Declared before the presentation and so destroyed after it: the manager stays registered
    // while the presentation is torn down.
    RecordingDOMManager manager;
    FakePresentation show;
    VAsset* asset = show.Add(kTypeGroup, 1, u"g");
    asset->ReplaceComponent(new FakeComponent(kTypeGroup), true);
    asset->BindComponent();
    asset->ReplaceComponent(nullptr, true);
    const std::string group = std::to_string(kTypeGroup);
    EXPECT_EQ(manager.calls, (std::vector<std::string>{"created 7 " + group, "updated", "removed " + group}));
}

// The first manager's hook destroys the second and registers a late one during the same broadcast.
// The late one must be reached in that round already, hence one call each after the first round
// and two after the second, when the hook finds nothing left to do.
TEST(DOMBroadcastTest, ManagersMayComeAndGoDuringABroadcast)
{
    auto first = std::make_unique<RecordingDOMManager>();
    auto second = std::make_unique<RecordingDOMManager>();
    std::unique_ptr<RecordingDOMManager> late;
    first->onCall = [&] {
        second.reset();
        if (!late)
            late = std::make_unique<RecordingDOMManager>();
    };
    DOMManagerRegistry::Instance().Broadcast0(1, 2, nullptr);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(first->calls.size(), 1u);
    EXPECT_EQ(late->calls.size(), 1u);
    DOMManagerRegistry::Instance().Broadcast0(1, 2, nullptr);
    EXPECT_EQ(first->calls.size(), 2u);
    EXPECT_EQ(late->calls.size(), 2u);
}

TEST(DOMBroadcastTest, RegisteringAgainMovesAManagerToTheEndAndRemovingAStrangerDoesNothing)
{
    RecordingDOMManager first;
    RecordingDOMManager second;
    std::vector<const RecordingDOMManager*> order;
    first.onCall = [&] { order.push_back(&first); };
    second.onCall = [&] { order.push_back(&second); };
    // Already registered, so this moves the entry behind the second manager and adds no duplicate:
    // the recorded order holds each manager once.
    DOMManagerRegistry::Instance().Add(&first);
    RecordingDOMManager stranger;
    DOMManagerRegistry::Instance().Remove(&stranger);
    // The second removal finds nothing, and neither does the stranger's destructor later; both
    // must be harmless.
    DOMManagerRegistry::Instance().Remove(&stranger);
    DOMManagerRegistry::Instance().Broadcast0(1, 2, nullptr);
    EXPECT_EQ(order, (std::vector<const RecordingDOMManager*>{&second, &first}));
    EXPECT_TRUE(stranger.calls.empty());
}

TEST(ThreadedDOMBroadcastTest, AManagerThatWaitsInsideABroadcastBlocksNoOtherThreadsRegistration)
{
    RecordingDOMManager waiting;
    std::atomic<bool> otherRegistered{false};
    // Lives outside the hook so that it can be joined after the broadcast. Joining inside the hook
    // would hang if registration had to wait for the broadcast to end.
    std::thread other;
    waiting.onCall = [&] {
        // Another thread adds and removes a manager of its own meanwhile.
        other = std::thread([&] {
            RecordingDOMManager elsewhere;
            otherRegistered = true;
        });
        // The deadline turns a blocked registration into a failed expectation instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!otherRegistered && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    DOMManagerRegistry::Instance().Broadcast0(1, 2, nullptr);
    EXPECT_TRUE(otherRegistered);
    other.join();
}

TEST(ThreadedDOMBroadcastTest, AManagerIsRemovedOnlyOnceItsCallOnAnotherThreadHasReturned)
{
    auto manager = std::make_unique<RecordingDOMManager>();
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::atomic<bool> callEnded{false};
    manager->onCall = [&] {
        inside = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Set as the hook's last step, so a true value after the reset shows that Remove waited
        // for the call to finish.
        callEnded = true;
    };
    std::thread broadcaster([] { DOMManagerRegistry::Instance().Broadcast0(1, 2, nullptr); });
    // The manager may be destroyed only once the broadcaster is inside the hook; earlier, there
    // would be no running call to wait for.
    ASSERT_TRUE(WaitUntil([&] { return inside.load(); }));
    // The release comes from a third thread because this one is expected to block in the reset
    // below. The short delay gives the reset time to start while the hook is still running.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release = true;
    });
    manager.reset();
    EXPECT_TRUE(callEnded);
    broadcaster.join();
    releaser.join();
}

TEST(CVBehaviorTest, PassesScriptAndMouseFlagThroughItsComponent)
{
    FakePresentation show;
    auto* behavior = static_cast<CVBehavior*>(show.Add(kTypeBehavior, 1, u"b"));
    // Starts non-empty so that the test shows the text being overwritten, not just left alone.
    WideString text = u"stale";
    auto* component = new FakeBehaviorComponent;
    behavior->ReplaceComponent(component, false);
    behavior->GetScriptText(text);
    EXPECT_EQ(text, component->script);
    behavior->SetNeedsUpdate(true);
    EXPECT_TRUE(component->needsUpdate);
    EXPECT_TRUE(behavior->GetNeedsUpdate());
}

TEST(CVBehaviorTest, ComponentWithoutScriptGivesEmptyText)
{
    FakePresentation show;
    auto* behavior = static_cast<CVBehavior*>(show.Add(kTypeBehavior, 1, u"b"));
    WideString text = u"stale";
    behavior->GetScriptText(text); // the presentation resolves a plain component
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(behavior->GetNeedsUpdate());

    auto* track = static_cast<CVAnimationTrack*>(show.Add(kTypeAnimationTrack, 2, u"t"));
    // A component that offers no curve gives null, and the next check finds the component in place
    // all the same.
    EXPECT_EQ(track->GetKeyCurve(), nullptr);
    EXPECT_TRUE(track->HasComponent());
}
