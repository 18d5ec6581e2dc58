/*
 * Checks how a behavior component filters and forwards events to script worlds, keeps parameter
 * definitions apart from their values, and shares its buffer with copies. The fixture builds a
 * behavior, a light to act as its parent and a recording world that adds itself to the manager
 * registry. Events go through the behavior's handler flags to the registry and end up in the
 * world's list, which the tests then read. One last test uses a behavior constructed directly,
 * without the fixture, to show which calls need its data object.
 */
#include "Core/Component/Behavior.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/CEvent.h"
#include "Core/VirtualAssets/DOMManagerRegistry.h"
#include "tests/support/FakePresentation.h"
#include "tests/support/MakeComponent.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the behavior events handed to the script worlds.
class RecordingScriptWorld : public IDOMManager {
public:
    // Registration lasts exactly as long as the object, so no test leaves a dangling manager in
    // the process-wide registry.
    RecordingScriptWorld() { DOMManagerRegistry::Instance().Add(this); }
    ~RecordingScriptWorld() override { DOMManagerRegistry::Instance().Remove(this); }
    void OnAssetCreated(uint32_t, uint32_t, VAsset*) override {}
    void OnAssetRemoved(uint32_t, uint32_t, VAsset*) override {}
    void OnAssetUpdated(uint32_t, VAsset*) override {}
    void OnBehaviorEvent(uint32_t, int32_t assetId, CEvent* event, bool immediate) override
    {
        // Copies the id out of the event instead of keeping the pointer, so a record stays
        // readable after the event is released.
        events.push_back({assetId, event->GetId(), immediate});
    }

    struct Seen {
        int32_t assetId;
        int32_t eventId;
        bool immediate;
    };
    std::vector<Seen> events;
};

CBVSParam Param(int32_t type, const char16_t* text)
{
    CBVSParam parameter;
    // Type comes before text, so that the text is read as that type: kLong with "5" is expected to
    // answer 5 from AsLong.
    parameter.SetType(type);
    parameter.SetValueFromText(WideString(text));
    return parameter;
}

class BehaviorTest : public testing::Test {
protected:
    void SetUp() override
    {
        parent = MakeComponent<CAsset>(kTypeLight);
        behavior = MakeComponent<CBehavior>(kTypeBehavior);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use both
        // pointers unchecked.
        ASSERT_TRUE(parent && behavior);
    }
    CEvent* MakeEvent(int32_t id)
    {
        CEvent* event = nullptr;
        EventFactory::CreateEvent(id, nullptr, nullptr, &event);
        made.emplace_back(event);
        // The holder in the list keeps the event alive for the rest of the test; this drops the
        // reference received from the factory, leaving the returned pointer a borrowed one.
        event->Release();
        return event;
    }

    // Declared first and so destroyed last: the world is still registered while the behavior and
    // its parent are torn down.
    RecordingScriptWorld world;
    std::unique_ptr<CAsset> parent;
    std::unique_ptr<CBehavior> behavior;
    std::vector<RefHolder<CEvent>> made;
};

TEST_F(BehaviorTest, VersionsOfANewBehaviorAndAFreshBuffer)
{
    EXPECT_EQ(behavior->GetVersion(), 1);
    CBehaviorBuffer buffer;
    int32_t version = 0;
    buffer.GetVersion(&version);
    EXPECT_EQ(version, 2);
    EXPECT_EQ(buffer.GetType(), CSharedBuffer::kBehavior);
    EXPECT_TRUE(RaisesQVException([&] { buffer.GetVersion(nullptr); }, MakeHResult(0x80045849u),
                                  u"Core\\Component\\BehaviorBuffer"));
}

TEST_F(BehaviorTest, HandlerFlagsDecideWhatIsForwarded)
{
    behavior->SetHandlerFlag(13);
    EXPECT_TRUE(behavior->HasHandler(13));
    EXPECT_FALSE(behavior->IsInteractive());
    // 0 and 22 are not accepted as handler ids; setting them is silently ignored rather than
    // raised.
    behavior->SetHandlerFlag(0);
    behavior->SetHandlerFlag(22);
    EXPECT_FALSE(behavior->HasHandler(0));
    EXPECT_FALSE(behavior->HasHandler(22));

    behavior->OnBehaviorEvent(MakeEvent(1), 1);
    EXPECT_TRUE(world.events.empty());
    // The same event that was dropped above gets through once its flag is set. Flag 1 also makes
    // the behavior interactive, which flag 13 did not.
    behavior->SetHandlerFlag(1);
    EXPECT_TRUE(behavior->IsInteractive());
    behavior->OnBehaviorEvent(MakeEvent(1), 1);
    ASSERT_EQ(world.events.size(), 1u);
    EXPECT_EQ(world.events[0].assetId, behavior->GetId());
    EXPECT_TRUE(world.events[0].immediate);
    EXPECT_TRUE(RaisesQVException([&] { behavior->OnBehaviorEvent(nullptr, 0); }, MakeHResult(0x800458ACu),
                                  u"Core\\Component\\Behavior"));
}

TEST_F(BehaviorTest, AttachAndDetachReachTheScriptUnlessInactiveOrInClientMode)
{
    behavior->SetHandlerFlag(CBehavior::kOnAttach);
    behavior->SetHandlerFlag(CBehavior::kOnDetach);
    parent->AddChild(behavior.get());
    parent->RemoveChild(behavior.get());
    ASSERT_EQ(world.events.size(), 2u);
    EXPECT_EQ(world.events[0].eventId, CBehavior::kOnAttach);
    // Attaching is queued while detaching is delivered at once.
    EXPECT_FALSE(world.events[0].immediate);
    EXPECT_EQ(world.events[1].eventId, CBehavior::kOnDetach);
    EXPECT_TRUE(world.events[1].immediate);

    {
        // Client mode ends with this block, so the inactive case below is tested on its own.
        ScopedClientMode client(true);
        parent->AddChild(behavior.get());
        parent->RemoveChild(behavior.get());
    }
    behavior->SetActive(false);
    parent->AddChild(behavior.get());
    // Even an event with its handler flag set, sent directly, stops at an inactive behavior.
    behavior->OnBehaviorEvent(MakeEvent(CBehavior::kOnAttach), 1);
    parent->RemoveChild(behavior.get());
    EXPECT_EQ(world.events.size(), 2u);
}

TEST_F(BehaviorTest, ParameterListsKeepValuesOfKnownNames)
{
    behavior->AddParameter(WideString(u"a"), Param(CBVSParam::kLong, u"5"));
    behavior->AddParameter(WideString(u"c"), Param(CBVSParam::kLong, u"7"));
    CBehavior::ParameterMap given;
    given.emplace(WideString(u"a"), Param(CBVSParam::kLong, u"1"));
    given.emplace(WideString(u"b"), Param(CBVSParam::kFloat, u"2.5"));
    // The given list decides which names exist, but a name already known keeps its value: a stays
    // 5 although the list says 1, b starts at 2.5, and c is dropped.
    behavior->SetParameterList(given);

    const auto& values = behavior->GetPublishable()->GetParameters();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values.at(WideString(u"a")).GetValue().AsLong(), 5);
    EXPECT_FLOAT_EQ(values.at(WideString(u"b")).GetValue().AsFloat(), 2.5f);
    CBehavior::ParameterMap definitions;
    behavior->GetParameterList(definitions);
    EXPECT_EQ(definitions.at(WideString(u"a")).GetValue().AsLong(), 1);
    EXPECT_EQ(behavior->GetParameterType(WideString(u"b")), CBVSParam::kFloat);
    EXPECT_EQ(behavior->GetParameterType(WideString(u"c")), 0);

    // Adding a known name replaces its definition, so the count stays at two while the type
    // changes.
    behavior->AddParameter(WideString(u"a"), Param(CBVSParam::kString, u"x"));
    behavior->GetParameterList(definitions);
    EXPECT_EQ(definitions.size(), 2u);
    EXPECT_EQ(definitions.at(WideString(u"a")).GetType(), CBVSParam::kString);

    behavior->ClearParameters();
    EXPECT_TRUE(behavior->GetPublishable()->GetParameters().empty());
    // The map still holds two entries from the call before; the query empties it instead of
    // merging into it.
    behavior->GetParameterList(definitions);
    EXPECT_TRUE(definitions.empty());
}

TEST_F(BehaviorTest, CopiesShareTheBufferButNotTheValues)
{
    auto copy = MakeComponent<CBehavior>(kTypeBehavior);
    behavior->SetBehaviorName(WideString(u"Spin"));
    behavior->SetInteractive(true);
    copy->CopyFrom(behavior.get());
    EXPECT_TRUE(copy->IsInteractive());
    copy->SetScriptText(u"function onUpdate() {}");
    EXPECT_EQ(behavior->GetScriptText(), WideString(u"function onUpdate() {}"));
    EXPECT_EQ(behavior->GetBuffer()->GetName(), WideString(u"Spin"));

    // The value stays with the copy, while the definition goes into the shared buffer, where the
    // original finds its type.
    copy->SetParameter(WideString(u"p"), Param(CBVSParam::kLong, u"3"));
    EXPECT_TRUE(behavior->GetPublishable()->GetParameters().empty());
    EXPECT_EQ(behavior->GetParameterType(WideString(u"p")), CBVSParam::kLong);

    auto other = MakeComponent<CBehavior>(kTypeBehavior);
    // The source here is a light, which has no behavior buffer to share.
    other->CopyFrom(parent.get());
    EXPECT_NE(other->GetBuffer(), behavior->GetBuffer());
    EXPECT_TRUE(RaisesQVException([&] { other->CopyFrom(nullptr); }, MakeHResult(0x800455F0u),
                                  u"Core\\Component\\Behavior"));
}

TEST(BehaviorWithoutData, ParameterChangesRaise)
{
    CBehavior behavior;
    // The query needs no data object.
    EXPECT_TRUE(behavior.IsBehavior());
    EXPECT_TRUE(RaisesQVException([&] { behavior.ClearParameters(); }, MakeHResult(0x800458ACu),
                                  u"Core\\Component\\Behavior"));
    EXPECT_TRUE(RaisesQVException([&] { behavior.SetParameterList({}); }, MakeHResult(0x800458ACu),
                                  u"Core\\Component\\Behavior"));
}

} // namespace
