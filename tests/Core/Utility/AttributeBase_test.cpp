/*
 * Checks how a node's attributes are read and written by numeric id. FindById in the table binds
 * an accessor to a data object and returns it; values then move through DataValueRef holders or
 * typed views, while the table's own typed getters and setters do lookup and access in one call.
 * The table reuses one accessor per id and rebinds it at the next lookup, so a kept pointer
 * follows the latest object unless it is cloned.
 */
#include "Core/Utility/AttributeBase.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/BaseAttributeTables.h"
#include "tests/support/RecordingObserver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Turns a thrown CQVExceptionClass into its code and gives S_OK when nothing was thrown; other
// exception types pass through and fail the test.
HRESULT CodeOf(auto action)
{
    try {
        action();
    } catch (const CQVExceptionClass& e) {
        return e.GetCode();
    }
    return S_OK;
}

class AccessorTest : public ::testing::Test {
protected:
    NodeAttributeTable table;
    NodePublishable node{kTypeGroup};
};

TEST_F(AccessorTest, PlainValuesCrossHoldersAsTheirKind)
{
    AttributeAccessor* jumpTime = table.FindById(&node, 27);
    ASSERT_TRUE(jumpTime);
    DataValueRef holder;
    jumpTime->GetValue(holder);
    EXPECT_EQ(holder.GetKind(), kDataKindFloat);
    EXPECT_EQ(holder.AsFloat(), -1.0f);

    DataValueRef wrongKind;
    wrongKind.SetLong(3);
    // There is no conversion from long to float here: a wrong kind and an empty holder both throw
    // -1 and leave the node's value as it was.
    EXPECT_EQ(CodeOf([&] { jumpTime->SetValue(wrongKind); }), -1);
    EXPECT_EQ(CodeOf([&] { jumpTime->SetValue(DataValueRef()); }), -1);
    EXPECT_EQ(node.GetJumpTime(), -1.0f);

    DataValueRef value;
    value.SetFloat(2.5f);
    jumpTime->SetValue(value);
    EXPECT_EQ(node.GetJumpTime(), 2.5f);
}

TEST_F(AccessorTest, SharedValuesAreCopiedOutAndWrittenInPlace)
{
    AttributeAccessor* position = table.FindById(&node, 32);
    DataValueRef holder;
    position->GetValue(holder);
    EXPECT_EQ(holder.GetKind(), kDataKindVector);
    node.GetPosition()->Set(9, 9, 9);
    EXPECT_EQ(holder.AsVector(), Vector3(0, 0, 0)); // independent of the data object

    SharedVector sharer = node.GetPosition(); // e.g. a script object's handle
    RecordingObserver observer;
    node.SetObserver(&observer);
    DataValueRef value;
    value.SetVector(Vector3(1, 2, 3));
    // The write must go into the vector the node already holds; a new vector would leave the
    // sharer reading (9, 9, 9).
    position->SetValue(value);
    EXPECT_EQ(node.GetPosition().Get(), sharer.Get());
    EXPECT_EQ(*sharer, Vector3(1, 2, 3));
    EXPECT_TRUE(observer.calls.empty()); // the setter sees the object it holds
}

TEST_F(AccessorTest, TypedViewsCheckTheType)
{
    AttributeAccessor* clickable = table.FindById(&node, 36);
    EXPECT_TRUE(clickable->GetBool());
    EXPECT_FALSE(clickable->GetFloat());
    EXPECT_FALSE(clickable->GetString());

    // The 42 is a marker: a failed typed read returns false and must not touch the output
    // argument.
    float untouched = 42.0f;
    EXPECT_FALSE(table.GetFloat(29, &node, untouched)); // ContextType is a long
    EXPECT_EQ(untouched, 42.0f);
    EXPECT_FALSE(table.GetFloat(99, &node, untouched));

    EXPECT_TRUE(table.SetLong(29, &node, 4));
    int32_t contextType = 0;
    EXPECT_TRUE(table.GetLong(29, &node, contextType));
    EXPECT_EQ(contextType, 4);

    SharedVector scale;
    EXPECT_TRUE(table.GetVector(34, &node, scale));
    EXPECT_EQ(scale.Get(), node.GetScale().Get()); // shares the data object's object
}

TEST_F(AccessorTest, ClonesKeepTheirBindingAndWrongClassesStayUnbound)
{
    NodePublishable other(kTypeGroup);
    std::unique_ptr<AttributeAccessor> clone(table.FindById(&node, 30)->Clone());
    // The clone was taken while bound to node, so the 11 written below lands there and other keeps
    // its -1.
    table.FindById(&other, 30); // rebinds the shared accessor elsewhere
    ASSERT_TRUE(clone->GetLong());
    clone->GetLong()->Set(11);
    EXPECT_EQ(node.GetPriority(), 11);
    EXPECT_EQ(other.GetPriority(), -1);

    Publishable plain(kTypeBehavior); // no node values to reach
    AttributeAccessor* position = table.FindById(&plain, 32);
    // A lookup on an unsuitable object still returns an accessor, so a non-null pointer is not
    // enough: IsBound tells whether it can be used.
    ASSERT_TRUE(position);
    EXPECT_FALSE(position->IsBound());
    DataValueRef holder;
    EXPECT_EQ(CodeOf([&] { position->GetValue(holder); }), E_FAIL);
}

} // namespace
