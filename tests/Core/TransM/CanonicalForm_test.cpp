/*
 * Checks the tree that a presentation is read into: CanonicalForm makes elements and remembers the
 * first as its root, while CFBase holds children, attributes, parameters, a closed flag and a
 * count of children still to come. The tests build small trees directly, without a file, and read
 * the results back through output pointers. They also fix the error code and source name raised
 * for null arguments, what a copy takes along, and that very deep or wide trees can be destroyed.
 */
#include "Core/TransM/CanonicalForm.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {
constexpr char16_t kNodeSource[] = u"Core\\TransM\\CFBase";
constexpr char16_t kFormSource[] = u"Core\\TransM\\CanonicalForm";

int32_t ChildCount(const CFBase& node)
{
    // A start value no real count can have, so a call that left it alone would show.
    int32_t count = -1;
    node.GetChildCount(&count);
    return count;
}

int32_t Pending(const CFBase& node)
{
    int32_t count = -1;
    node.GetPendingChildCount(&count);
    return count;
}

TEST(CanonicalForm, FirstElementIsTheRootLaterOnesAreFree)
{
    auto form = CanonicalForm::Create();
    CFBase* root = nullptr;
    form->GetRoot(&root);
    EXPECT_EQ(root, nullptr);
    CFBase* document = nullptr;
    EXPECT_EQ(form->CreateElement(kDocument, &document), 0);
    CFBase* list = nullptr;
    // Creating an element does not place it in the tree: it has no parent until AddChild is
    // called, and the root stays the first element.
    form->CreateElement(kList, &list);
    form->GetRoot(&root);
    EXPECT_EQ(root, document);
    document->AddChild(list);
    EXPECT_EQ(document->GetChild(0), list);
    EXPECT_TRUE(RaisesQVException([&] { form->CreateElement(kList, nullptr); }, kErrorFormArgument, kFormSource));
    EXPECT_TRUE(RaisesQVException([&] { form->GetRoot(nullptr); }, kErrorFormArgument, kFormSource));
}

TEST(CFBase, PendingChildrenCountDownButNotBelowZero)
{
    CFBase node(kList);
    // Each added child takes one off the announced number: 3 - 2 = 1. Indexes outside the present
    // children, announced or negative, yield null.
    node.SetPendingChildCount(3);
    node.AddChild(new CFBase(kObject));
    node.AddChild(new CFBase(kObject));
    EXPECT_EQ(ChildCount(node), 2);
    EXPECT_EQ(Pending(node), 1);
    EXPECT_EQ(node.GetChild(2), nullptr);
    EXPECT_EQ(node.GetChild(-1), nullptr);

    CFBase empty(kList);
    // Nothing was announced here, so the pending count stays at 0 and the child is still accepted.
    empty.AddChild(new CFBase(kObject));
    EXPECT_EQ(Pending(empty), 0);
    EXPECT_EQ(ChildCount(empty), 1);
}

TEST(CFBase, AttributesAndParameters)
{
    CFBase node(kObject);
    EXPECT_FALSE(node.HasAttribute(kAttrTypeCode));
    // The error carries the source name of the state object that holds the attributes, not that of
    // CFBase.
    EXPECT_TRUE(RaisesQVException([&] { node.GetAttribute(kAttrTypeCode); }, E_FAIL, u"Core\\Utility\\MementoDiffState"));
    DataValueRef typeCode;
    typeCode.SetLong(0x3000008);
    node.SetAttribute(kAttrTypeCode, typeCode);
    // An empty value is not stored: three attributes are set in this test, yet the count below is
    // two and index 1 is the name.
    node.SetAttribute(kAttrObjectId, DataValueRef());
    DataValueRef name;
    name.SetString(u"box");
    node.SetAttribute({23, name});
    int32_t count = 0;
    node.GetAttributeCount(&count);
    EXPECT_EQ(count, 2);
    int32_t id = 0;
    EXPECT_EQ(node.GetAttributeAt(0, id).AsLong(), 0x3000008);
    EXPECT_EQ(id, kAttrTypeCode);
    EXPECT_EQ(node.GetAttributeAt(1, id).AsString(), WideString(u"box"));
    EXPECT_EQ(id, 23);

    CBVSParam parameter;
    parameter.SetType(2);
    parameter.GetValue().SetString(u"fast");
    node.SetParameter(u"speed", parameter);
    EXPECT_TRUE(node.HasParameter(u"speed"));
    EXPECT_EQ(node.GetParameter(u"speed").GetValue().AsString(), WideString(u"fast"));
}

TEST(CFBase, CopiesTakeAttributesButNotChildren)
{
    CFBase node(kObject);
    DataValueRef value;
    value.SetLong(5);
    node.SetAttribute(kAttrStartTime, value);
    node.SetParameter(u"p", CBVSParam());
    // Two announced and one added leaves one pending. The copy takes over that 1 although it
    // starts without children, and it starts open although the node is closed.
    node.SetPendingChildCount(2);
    node.AddChild(new CFBase(kObject));
    node.SetClosed(true);

    CFBase copy(node);
    EXPECT_EQ(copy.GetType(), kObject);
    EXPECT_EQ(copy.GetAttribute(kAttrStartTime).AsLong(), 5);
    EXPECT_TRUE(copy.HasParameter(u"p"));
    EXPECT_EQ(ChildCount(copy), 0);
    EXPECT_EQ(Pending(copy), 1);
    // Starts as true, so the false expected below has to be written by the call.
    bool closed = true;
    copy.GetClosed(&closed);
    EXPECT_FALSE(closed);

    CFBase assigned(kList);
    assigned.AddChild(new CFBase(kObject));
    // Assignment replaces the type but leaves the target's child list alone, so the one child
    // counted below is its own.
    assigned = node;
    EXPECT_EQ(assigned.GetType(), kObject);
    EXPECT_EQ(ChildCount(assigned), 1);
}

TEST(CFBase, NullArgumentsRaise)
{
    CFBase node(kObject);
    EXPECT_TRUE(RaisesQVException([&] { node.AddChild(nullptr); }, kErrorFormNodeArgument, kNodeSource));
    EXPECT_TRUE(RaisesQVException([&] { node.GetChildCount(nullptr); }, kErrorFormNodeArgument, kNodeSource));
    EXPECT_TRUE(RaisesQVException([&] { node.GetAttributeCount(nullptr); }, kErrorFormNodeArgument, kNodeSource));
    EXPECT_TRUE(RaisesQVException([&] { node.GetClosed(nullptr); }, kErrorFormNodeArgument, kNodeSource));
    EXPECT_TRUE(RaisesQVException([&] { node.GetPendingChildCount(nullptr); }, kErrorFormNodeArgument, kNodeSource));
}

// A tree `depth` levels deep whose every level holds `width` nodes with a
// value each, only the last of which goes on down.
std::unique_ptr<CFBase> Comb(int depth, int width)
{
    auto root = std::make_unique<CFBase>(kObject);
    CFBase* tip = root.get();
    // Depth 3 and width 7 give 21 nodes below the root, seven per level, with the next level hung
    // under the seventh. Width 1 gives a plain chain. The loop walks down by pointer, so building
    // a deep tree needs no recursion either.
    for (int level = 0; level < depth; ++level) {
        CFBase* last = nullptr;
        for (int i = 0; i < width; ++i) {
            last = new CFBase(kObject);
            DataValueRef value;
            value.SetLong(i);
            // Gives the teardown a value to release in each node besides the node itself.
            last->SetAttribute(1, value);
            tip->AddChild(last);
        }
        tip = last;
    }
    return root;
}

TEST(CFBase, TreesOfEveryShapeAreFreedWithoutRecursion)
{
    // Deeper than any stack would survive with a recursive destructor; the
    // wide shapes run the teardown's look-ahead past the ends of its list.
    // The sanitizer build reports any node or value left behind.
    const struct {
        int depth;
        int width;
    } shapes[] = {{200000, 1}, {1, 100000}, {20000, 3}, {3, 7}, {1, 1}};
    for (const auto& shape : shapes) {
        std::unique_ptr<CFBase> root = Comb(shape.depth, shape.width);
        int32_t children = 0;
        // Counts direct children only, which is the width whatever the depth.
        root->GetChildCount(&children);
        EXPECT_EQ(children, shape.width);
        // Destroys the tree inside the loop, so a crash in the teardown falls within the shape
        // being tested.
        root.reset();
    }
}
} // namespace
