#include "Core/VirtualAssets/FastTree.h"

#include "tests/support/RaisesQVException.h"

#include <gtest/gtest.h>

namespace {
constexpr HRESULT kNodeFault = MakeHResult(0x800455F4);

class KeyedNode : public FastTreeNode {
public:
    explicit KeyedNode(int32_t key = 0) : key_(key) {}
    int32_t GetSortKey() const override { return key_; }

private:
    int32_t key_;
};

std::vector<FastTreeNode*> ChildrenOf(const FastTreeNode& node)
{
    std::vector<FastTreeNode*> children;
    for (int32_t i = 0; i < node.GetChildCount(); ++i)
        children.push_back(node.GetChild(i));
    return children;
}
} // namespace

TEST(FastTreeNodeTest, DuplicateLinksRaiseAndChangeNothing)
{
    KeyedNode node, a;
    node.AddChild(&a);
    node.AddParent(&a);
    EXPECT_TRUE(RaisesQVException([&] { node.AddChild(&a); }, kNodeFault, u"Core\\VirtualAssets\\FastTreeNode"));
    EXPECT_TRUE(RaisesQVException([&] { node.AddParent(&a); }, kNodeFault, u"Core\\VirtualAssets\\FastTreeNode"));
    EXPECT_EQ(node.GetChildCount(), 1);
    EXPECT_EQ(node.GetParentCount(), 1);
}

TEST(FastTreeNodeTest, IndexesOutsideTheListRaise)
{
    KeyedNode node, a;
    node.AddChild(&a);
    node.AddParent(&a);
    for (int32_t index : {-1, 1, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(RaisesQVException([&] { node.GetChild(index); }, kNodeFault, u"Core\\VirtualAssets\\FastTreeNode"));
        EXPECT_TRUE(RaisesQVException([&] { node.GetParent(index); }, kNodeFault, u"Core\\VirtualAssets\\FastTreeNode"));
        EXPECT_TRUE(RaisesQVException([&] { node.RemoveChildAt(index); }, kNodeFault, u"Core\\VirtualAssets\\FastTreeNode"));
        EXPECT_TRUE(RaisesQVException([&] { node.RemoveParentAt(index); }, kNodeFault, u"Core\\VirtualAssets\\FastTreeNode"));
    }
    KeyedNode stranger;
    EXPECT_TRUE(RaisesQVException([&] { node.RemoveChild(&stranger); }, kNodeFault, u"Core\\VirtualAssets\\FastTreeNode"));
    EXPECT_TRUE(RaisesQVException([&] { node.RemoveParent(&stranger); }, kNodeFault, u"Core\\VirtualAssets\\FastTreeNode"));
}

TEST(FastTreeNodeTest, RemoveChildAtKeepsOrderAndTouchesOneSide)
{
    KeyedNode node, a, b, c;
    for (FastTreeNode* child : {&a, &b, &c}) {
        node.AddChild(child);
        child->AddParent(&node);
    }
    node.RemoveChildAt(0);
    EXPECT_EQ(ChildrenOf(node), (std::vector<FastTreeNode*>{&b, &c}));
    EXPECT_EQ(a.GetParentCount(), 1);
}

TEST(FastTreeNodeTest, ClearChildrenUnlinksBothSides)
{
    KeyedNode node, a, b;
    for (FastTreeNode* child : {&a, &b}) {
        node.AddChild(child);
        child->AddParent(&node);
    }
    node.ClearChildren();
    EXPECT_EQ(node.GetChildCount(), 0);
    EXPECT_EQ(a.GetParentCount(), 0);
    EXPECT_EQ(b.GetParentCount(), 0);
}

TEST(FastTreeNodeTest, SortChildrenIsStableHighestFirst)
{
    KeyedNode node, p(1), x(5), y(5), q(3);
    for (FastTreeNode* child : {&p, &x, &y, &q})
        node.AddChild(child);
    node.SortChildren();
    EXPECT_EQ(ChildrenOf(node), (std::vector<FastTreeNode*>{&x, &y, &q, &p}));
}

TEST(FastTreeNodeTest, FirstParentAncestorsCloseCycles)
{
    KeyedNode top, middle, bottom, other;
    middle.AddParent(&top);
    bottom.AddParent(&middle);
    EXPECT_TRUE(bottom.HasFirstParentAncestor(&bottom));
    EXPECT_TRUE(bottom.HasFirstParentAncestor(&top));
    EXPECT_FALSE(top.HasFirstParentAncestor(&bottom));
    EXPECT_FALSE(bottom.HasFirstParentAncestor(&other));
    // A cycle already there still ends the walk.
    top.AddParent(&bottom);
    EXPECT_TRUE(bottom.HasFirstParentAncestor(&other));
}

TEST(FastTreeTest, CollectKeepsFlaggedNodesPostOrder)
{
    KeyedNode r, a, b, c;
    r.AddChild(&a);
    r.AddChild(&b);
    a.AddChild(&c);
    for (FastTreeNode* node : {&r, &a, &c})
        node->SetFlag(true);
    FastTree tree;
    tree.SetRoot(&r);
    tree.Rebuild();
    int32_t count = 0;
    EXPECT_EQ(tree.GetCount(count), 3);
    std::vector<FastTreeNode*> order;
    for (int32_t i = 0; i < count; ++i) {
        FastTreeNode* node = nullptr;
        tree.Next(node);
        order.push_back(node);
    }
    EXPECT_EQ(order, (std::vector<FastTreeNode*>{&c, &a, &r}));
    FastTreeNode* node = nullptr;
    EXPECT_TRUE(RaisesQVException([&] { tree.Next(node); }, kNodeFault, u"Core\\VirtualAssets\\FastTree"));
    tree.Rewind();
    tree.Next(node);
    EXPECT_EQ(node, &c);
    tree.Seek(&r);
    tree.Next(node);
    EXPECT_EQ(node, &r);
    EXPECT_TRUE(RaisesQVException([&] { tree.Seek(&b); }, kNodeFault, u"Core\\VirtualAssets\\FastTree"));

    r.SetFlag(false);
    tree.Rebuild();
    EXPECT_EQ(tree.GetCount(count), 0);
}
