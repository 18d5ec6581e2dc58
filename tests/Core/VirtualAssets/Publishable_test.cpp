/*
 * Checks the two base data objects, the plain asset and the scene node built on it, directly and
 * without registries or tables. Setters compare first, tell the observer while the old value is
 * still in place, and then store. Plain values compare by value, shared vectors by handle. Assign
 * and Clone copy values, parameters included, but give no object a share in another's vectors or
 * parameters.
 */
#include "Core/VirtualAssets/NodePublishable.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Priority and both jump values start at -1, not 0, and a node's scale at 1. Node values sit
// behind handles, so they are dereferenced to compare contents and not identity.
TEST(Publishable, NewObjectHoldsTheDefaults)
{
    Publishable data(kTypeBehavior);
    EXPECT_EQ(data.GetTypeCode(), kTypeBehavior);
    EXPECT_TRUE(data.GetActive());
    EXPECT_EQ(data.GetName(), WideString());
    EXPECT_FALSE(data.GetTimeIndependent());
    EXPECT_TRUE(data.GetContextGuid().IsNull());
    EXPECT_FALSE(data.GetPingPong());
    EXPECT_EQ(data.GetJumpTime(), -1.0f);
    EXPECT_EQ(data.GetJumpTo(), -1.0f);
    EXPECT_EQ(data.GetContextType(), 0);
    EXPECT_EQ(data.GetPriority(), -1);
    EXPECT_TRUE(data.GetParameters().empty());

    NodePublishable node(kTypeGroup);
    EXPECT_EQ(*node.GetPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(*node.GetScale(), Vector3(1, 1, 1));
    EXPECT_EQ(*node.GetPivot(), Vector3(0, 0, 0));
    EXPECT_TRUE(node.GetRotation()->Equals(EulerRotation(0, 0, 0)));
    EXPECT_TRUE(node.GetClickable());
}

TEST(Publishable, SettersCompareTellThenStore)
{
    Publishable data(kTypeBehavior);
    RecordingObserver observer;
    data.SetObserver(&observer);

    // Equal to the default, so the setter returns without telling the observer.
    data.SetPriority(-1);
    EXPECT_TRUE(observer.calls.empty());
    data.SetPriority(5);
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0].operation, "Long");
    EXPECT_EQ(observer.calls[0].id, 30);
    EXPECT_EQ(observer.lastOldLong, -1); // told while the field still held the old value
    EXPECT_EQ(data.GetPriority(), 5);

    observer.calls.clear();
    data.SetJumpTime(std::nanf(""));
    data.SetJumpTime(std::nanf(""));
    EXPECT_EQ(observer.calls.size(), 2u); // NaN never equals

    observer.calls.clear();
    data.SetName(WideString(u"Name"));
    // The change of case counts and the repeat after it does not, so three writes give two calls.
    data.SetName(WideString(u"name"));
    data.SetName(WideString(u"name"));
    EXPECT_EQ(observer.calls.size(), 2u);
}

// Writing through the held vector changes the node's position in place and unannounced, and
// setting the same handle again is no change. A new vector with the same 4, 5, 6 is a change, and
// the node then keeps that very handle.
TEST(Publishable, SharedValuesCompareByIdentity)
{
    NodePublishable node(kTypeGroup);
    RecordingObserver observer;
    node.SetObserver(&observer);

    SharedVector held = node.GetPosition();
    held->Set(4, 5, 6);
    node.SetPosition(held);
    EXPECT_TRUE(observer.calls.empty());

    SharedVector other(new Vector3(4, 5, 6));
    node.SetPosition(other);
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0].operation, "Vector");
    EXPECT_EQ(observer.calls[0].id, 32);
    EXPECT_EQ(node.GetPosition().Get(), other.Get());

    // An empty handle is refused: the object keeps a value to read.
    observer.calls.clear();
    node.SetScale(SharedVector());
    EXPECT_TRUE(observer.calls.empty());
    ASSERT_FALSE(node.GetScale().IsEmpty());
    EXPECT_EQ(*node.GetScale(), Vector3(1, 1, 1));
}

// Source and target have different type codes, so a code copied along with the values would show.
// The target keeps its code, its observer and its position object; only the contents are
// overwritten, without a call.
TEST(Publishable, AssignCopiesValuesAndKeepsTypeObserverAndObjects)
{
    NodePublishable source(kTypeModel);
    source.SetName(WideString(u"source"));
    source.SetPriority(7);
    source.GetPosition()->Set(1, 2, 3);
    source.SetClickable(false);
    CBVSParam parameter;
    parameter.SetName(WideString(u"speed"));
    source.AddParameter(WideString(u"speed"), parameter);

    NodePublishable target(kTypeGroup);
    RecordingObserver observer;
    target.SetObserver(&observer);
    // A plain pointer kept only to compare addresses after Assign; the target goes on owning the
    // vector.
    Vector3* targetPosition = target.GetPosition().Get();
    target.Assign(source);

    EXPECT_EQ(target.GetTypeCode(), kTypeGroup);
    EXPECT_EQ(target.GetObserver(), &observer);
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_EQ(target.GetName(), WideString(u"source"));
    EXPECT_EQ(target.GetPriority(), 7);
    EXPECT_FALSE(target.GetClickable());
    EXPECT_EQ(target.GetPosition().Get(), targetPosition);
    EXPECT_NE(target.GetPosition().Get(), source.GetPosition().Get());
    EXPECT_EQ(*target.GetPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(target.GetParameters().count(WideString(u"speed")), 1u);

    // A plain data object takes the asset values from a node and nothing else.
    Publishable plain(kTypeBehavior);
    plain.Assign(source);
    EXPECT_EQ(plain.GetName(), WideString(u"source"));
}

// Clones of these base objects do not keep the code of their source: a behavior's clone carries
// just the asset flag, a node's the asset and scene node flags. Code that needs the exact type
// must not read it from such a clone.
TEST(Publishable, ClonesTakeTheFamilyCodes)
{
    Publishable data(kTypeBehavior);
    data.SetName(WideString(u"n"));
    std::unique_ptr<Publishable> clone(data.Clone());
    EXPECT_EQ(clone->GetTypeCode(), kTypeFlagAsset);
    EXPECT_EQ(clone->GetName(), WideString(u"n"));

    NodePublishable node(kTypeGroup);
    node.GetScale()->Set(2, 2, 2);
    std::unique_ptr<Publishable> nodeClone(node.Clone());
    EXPECT_EQ(nodeClone->GetTypeCode(), kTypeFlagAsset | kTypeFlagSceneNode);
    auto* asNode = dynamic_cast<NodePublishable*>(nodeClone.get());
    ASSERT_TRUE(asNode);
    EXPECT_EQ(*asNode->GetScale(), Vector3(2, 2, 2));
    EXPECT_NE(asNode->GetScale().Get(), node.GetScale().Get());
}

// Adding under an existing key replaces the entry, so two adds of p leave one parameter, the
// second. Removing a key that is not there does nothing, and P does not match p.
TEST(Publishable, ParametersAreReplacedByName)
{
    Publishable data(kTypeBehavior);
    CBVSParam first;
    first.SetHelp(WideString(u"first"));
    CBVSParam second;
    second.SetHelp(WideString(u"second"));
    data.AddParameter(WideString(u"p"), first);
    data.AddParameter(WideString(u"p"), second);
    ASSERT_EQ(data.GetParameters().size(), 1u);
    EXPECT_EQ(data.GetParameters().at(WideString(u"p")).GetHelp(), WideString(u"second"));
    data.RemoveParameter(WideString(u"absent"));
    data.RemoveParameter(WideString(u"P")); // names are exact
    EXPECT_EQ(data.GetParameters().size(), 1u);
    data.ClearParameters();
    EXPECT_TRUE(data.GetParameters().empty());
}

// Parameters pass through Assign and Clone whether either side has had any,
// and an object without any shares nothing with another.
TEST(Publishable, ParametersFollowAssignAndCloneFromAnyStart)
{
    // Never and Cleared are both empty, but Cleared has held a parameter before. Running every
    // pair of source and target gives 3 x 3 = 9 combinations.
    enum class Start { Never, Cleared, One };
    auto make = [](Start start, const char16_t* name) {
        auto data = std::make_unique<NodePublishable>(kTypeGroup);
        if (start != Start::Never) {
            CBVSParam parameter;
            parameter.SetHelp(WideString(name));
            data->AddParameter(WideString(name), parameter);
        }
        if (start == Start::Cleared)
            data->ClearParameters();
        return data;
    };
    const Start starts[] = {Start::Never, Start::Cleared, Start::One};
    for (Start from : starts) {
        for (Start to : starts) {
            SCOPED_TRACE(testing::Message() << "from " << static_cast<int>(from) << " to " << static_cast<int>(to));
            const auto source = make(from, u"s");
            const auto target = make(to, u"t");
            // Taken before Assign to check that the target's map keeps its address. The check is
            // left out for a target that never had parameters.
            const Publishable::ParameterMap& seen = target->GetParameters();
            target->Assign(*source);
            // Depends on the source alone: Assign replaces the target's parameters and does not
            // merge them, so t is gone even when the source has none.
            const size_t expected = from == Start::One ? 1u : 0u;
            ASSERT_EQ(target->GetParameters().size(), expected);
            EXPECT_EQ(target->FindParameter(WideString(u"t")), nullptr);
            if (expected) {
                CBVSParam* copied = target->FindParameter(WideString(u"s"));
                ASSERT_NE(copied, nullptr);
                EXPECT_EQ(copied->GetHelp(), WideString(u"s"));
                EXPECT_NE(copied, source->FindParameter(WideString(u"s")));
            }
            // A map handed out before stays the object's own.
            if (to != Start::Never)
                EXPECT_EQ(&seen, &target->GetParameters());

            const std::unique_ptr<Publishable> clone(source->Clone());
            EXPECT_EQ(clone->GetParameters().size(), expected);

            // Adding to one object leaves every other as it was.
            target->AddParameter(WideString(u"x"), CBVSParam());
            EXPECT_EQ(source->GetParameters().count(WideString(u"x")), 0u);
            EXPECT_EQ(clone->GetParameters().count(WideString(u"x")), 0u);
            // A new object must still be empty after the add above, so objects without parameters
            // cannot be handing out one common map that the add wrote into.
            EXPECT_EQ(NodePublishable(kTypeGroup).GetParameters().size(), 0u);
        }
    }
}

} // namespace

namespace {
// Called on the class, without an object. The ids are the ones observers receive, such as 30 for a
// priority change and 32 for a position.
TEST(Publishable, IdFunctionsAnswerTheAttributeIds)
{
    EXPECT_EQ(Publishable::GetActiveId(), 22);
    EXPECT_EQ(Publishable::GetPriorityId(), 30);
    EXPECT_EQ(NodePublishable::GetPositionId(), 32);
    EXPECT_EQ(NodePublishable::GetClickableId(), 36);
}
} // namespace
