/*
 * Checks the linked nodes of the asset tree and the flattened walk built from them. A node keeps
 * its child and parent lists separately, so most tests link both sides by hand, and ClearChildren
 * is the call seen here to undo both. Further tests hold the shortcuts to the plain lists: sorted
 * insertion, the lookup set of wide nodes, the shape version and the kept depths must agree with
 * what the links say. FastTree then walks the flagged nodes through a cursor that needs Rebuild
 * first. Misuse raises one fault code throughout.
 */
#include "Core/VirtualAssets/FastTree.h"

#include "Core/Utility/PresentationLimits.h"
#include "Core/VirtualAssets/TreeShapeVersion.h"
#include "tests/support/RaisesQVException.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>

namespace {
// Shared by the node and the tree; the source text passed to RaisesQVException tells which of them
// raised.
constexpr HRESULT kNodeFault = MakeHResult(0x800455F4);

class KeyedNode : public FastTreeNode {
public:
    // Nodes made without a key all sort as 0, so sorted insertion keeps them in the order they
    // were added.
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
    // The same node may be child and parent at once: the duplicate check looks at each list on its
    // own.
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
    // With one entry in each list only index 0 is valid, so 1 is the first index past the end. The
    // extremes cover index arithmetic that might overflow.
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
    // The removed child still lists its parent. A caller that wants the link gone must also call
    // RemoveParent on the child, as the unlink helper further down does.
    EXPECT_EQ(a.GetParentCount(), 1);
}

TEST(FastTreeNodeTest, ClearChildrenUnlinksBothSides)
{
    KeyedNode node, a, b;
    for (FastTreeNode* child : {&a, &b}) {
        node.AddChild(child);
        child->AddParent(&node);
    }
    // Unlike RemoveChildAt, this also takes the node out of each child's parent list.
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
    // The nodes x and y share key 5 and keep the order in which they were added; 3 and 1 follow.
    EXPECT_EQ(ChildrenOf(node), (std::vector<FastTreeNode*>{&x, &y, &q, &p}));
}

TEST(FastTreeNodeTest, FirstParentAncestorsCloseCycles)
{
    KeyedNode top, middle, bottom, other;
    middle.AddParent(&top);
    bottom.AddParent(&middle);
    // The walk counts the node itself, so linking a node below itself is recognised as a cycle
    // too.
    EXPECT_TRUE(bottom.HasFirstParentAncestor(&bottom));
    EXPECT_TRUE(bottom.HasFirstParentAncestor(&top));
    EXPECT_FALSE(top.HasFirstParentAncestor(&bottom));
    EXPECT_FALSE(bottom.HasFirstParentAncestor(&other));
    // A cycle already there still ends the walk.
    top.AddParent(&bottom);
    // The other node is not on the loop bottom, middle, top, yet the answer is true: a walk that
    // finds itself in a cycle reports one instead of running on.
    EXPECT_TRUE(bottom.HasFirstParentAncestor(&other));
}

TEST(FastTreeNodeTest, SortedInsertionMatchesAddingThenSorting)
{
    const std::vector<std::vector<int32_t>> cases = {
        {1, 5, 5, 3}, {0, 0, 0}, {3, 2, 1}, {1, 2, 3}, {2, -1, 2, 7, -1, 7, 0}, {},
    };
    for (const auto& keys : cases) {
        // A deque, because the lists hold raw pointers and emplace_back on a vector could move the
        // nodes.
        std::deque<KeyedNode> nodes;
        KeyedNode sorted, inserted;
        for (int32_t key : keys) {
            nodes.emplace_back(key);
            sorted.AddChild(&nodes.back());
            sorted.SortChildren();
            // Must land behind children of equal key to match the stable sort: keys 2, -1, 2, 7,
            // -1, 7, 0 end as 7, 7, 2, 2, 0, -1, -1 with equal keys in order of arrival.
            inserted.InsertChildSorted(&nodes.back());
        }
        EXPECT_EQ(ChildrenOf(inserted), ChildrenOf(sorted)) << keys.size();
        if (!keys.empty()) {
            EXPECT_TRUE(RaisesQVException([&] { inserted.InsertChildSorted(&nodes.front()); }, kNodeFault,
                                          u"Core\\VirtualAssets\\FastTreeNode"));
            // The refused duplicate must not have changed the list before raising.
            EXPECT_EQ(ChildrenOf(inserted), ChildrenOf(sorted)) << keys.size();
        }
    }
}

// Walks flattened in an earlier shape are remade by the shape's version:
// every change of a child list moves it, an append in order as well.
TEST(FastTreeNodeTest, EveryChangeOfTheChildrenMovesTheShapeVersion)
{
    std::deque<KeyedNode> nodes;
    KeyedNode parent;
    const auto child = [&](int32_t key) {
        nodes.emplace_back(key);
        nodes.back().AddParent(&parent);
        return &nodes.back();
    };
    // The steps build on each other and must run in this order. The child keys go from 5 to 5, 1
    // and then 9, 5, 1; removing index 0 leaves 5, 1, removing the first child leaves 1, and the
    // clear takes that last one.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"added", [&] { parent.AddChild(child(5)); }},
        {"inserted last in order", [&] { parent.InsertChildSorted(child(1)); }},
        {"inserted before the others", [&] { parent.InsertChildSorted(child(9)); }},
        {"removed by index", [&] { parent.RemoveChildAt(0); }},
        {"removed", [&] { parent.RemoveChild(parent.GetChild(0)); }},
        {"cleared", [&] { parent.ClearChildren(); }},
    };
    for (const auto& [name, change] : changes) {
        const uint64_t before = TreeShapeVersion::Current();
        change();
        EXPECT_GT(TreeShapeVersion::Current(), before) << name;
    }
}

TEST(FastTreeNodeTest, WideNodesFindAndForgetChildren)
{
    // Past a few dozen children the node answers from a set: it must agree
    // with the list through additions and removals.
    std::deque<KeyedNode> nodes(100);
    KeyedNode parent;
    for (KeyedNode& node : nodes) {
        parent.AddChild(&node);
        node.AddParent(&parent);
    }
    parent.RemoveChild(&nodes[10]);
    // Index 0 is node 0, since node 10 was removed from further back. Both removal paths must also
    // drop the child from the set.
    parent.RemoveChildAt(0);
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(parent.HasChild(&nodes[i]), i != 0 && i != 10) << i;
    EXPECT_TRUE(RaisesQVException([&] { parent.AddChild(&nodes[50]); }, kNodeFault,
                                  u"Core\\VirtualAssets\\FastTreeNode"));
    EXPECT_TRUE(RaisesQVException([&] { parent.InsertChildSorted(&nodes[50]); }, kNodeFault,
                                  u"Core\\VirtualAssets\\FastTreeNode"));
    // A refused child leaves the list and the set as they were.
    EXPECT_EQ(parent.GetChildCount(), 98);
    parent.RemoveChild(&nodes[50]);
    EXPECT_FALSE(parent.HasChild(&nodes[50]));
    parent.InsertChildSorted(&nodes[50]);
    EXPECT_TRUE(parent.HasChild(&nodes[50]));
    // Node 10 can come back because its removal cleared it from the set as well. Its parent link
    // was never taken away, so none is added here.
    parent.AddChild(&nodes[10]);
    EXPECT_TRUE(parent.HasChild(&nodes[10]));
    parent.ClearChildren();
    EXPECT_FALSE(parent.HasChild(&nodes[50]));
}

TEST(FastTreeNodeTest, RoomMadeForChildrenKeepsTheOnesAlreadyThere)
{
    // Making room for many children indexes the few already listed: each
    // must still be found, and refused a second time.
    std::deque<KeyedNode> nodes(100);
    KeyedNode parent;
    for (size_t i = 0; i < 5; ++i)
        parent.AddChild(&nodes[i]);
    // Five listed children plus room for 95 make the 100 added in total, so the node can switch to
    // the set while the list is still short.
    parent.ReserveChildren(95);
    EXPECT_TRUE(RaisesQVException([&] { parent.AddChild(&nodes[3]); }, kNodeFault,
                                  u"Core\\VirtualAssets\\FastTreeNode"));
    for (size_t i = 5; i < nodes.size(); ++i)
        parent.AddChild(&nodes[i]);
    // Small reservations after that change nothing but the room.
    for (int32_t i = 0; i < 10; ++i)
        parent.ReserveChildren(1);
    std::vector<FastTreeNode*> expected;
    for (KeyedNode& node : nodes) {
        EXPECT_TRUE(parent.HasChild(&node));
        expected.push_back(&node);
    }
    // The set serves lookups only; the list must still give the children in the order they were
    // added.
    EXPECT_EQ(ChildrenOf(parent), expected);
    parent.RemoveChild(&nodes[2]);
    EXPECT_FALSE(parent.HasChild(&nodes[2]));
}

TEST(FastTreeNodeTest, ChildrenThatWouldPassTheDepthLimitAreRefused)
{
    // A chain of kMaxTreeDepth + 1 nodes: kMaxTreeDepth levels below its top.
    std::deque<KeyedNode> chain(kMaxTreeDepth + 1);
    for (size_t i = 1; i < chain.size(); ++i) {
        // Asked before each link, as a caller would. The last pass accepts a node exactly
        // kMaxTreeDepth levels below the top, so the limit itself is allowed.
        ASSERT_TRUE(chain[i - 1].CanTakeChild(&chain[i])) << i;
        chain[i - 1].AddChild(&chain[i]);
        chain[i].AddParent(&chain[i - 1]);
    }
    KeyedNode leaf, top;
    EXPECT_FALSE(chain.back().CanTakeChild(&leaf)) << "below the deepest node";
    // The check must add the height of the subtree being attached: the leaf has no parent, but the
    // chain's last node would end at kMaxTreeDepth + 1.
    EXPECT_FALSE(leaf.CanTakeChild(&chain.front())) << "the whole chain one level lower";
    EXPECT_TRUE(chain[chain.size() - 2].CanTakeChild(&leaf)) << "beside the deepest node";
    EXPECT_FALSE(chain.back().CanTakeChild(&chain.front())) << "a cycle";
    EXPECT_TRUE(top.CanTakeChild(&leaf));
}

// Depths asked once are kept between links; a node above that moves (or a
// leaf that moves) must not leave a kept depth behind.
TEST(FastTreeNodeTest, TheDepthLimitFollowsNodesThatMoveAfterTheirDepthWasAsked)
{
    // Both sides are needed, since a node's depth depends on its parents and the height of what
    // hangs below it on its children.
    const auto link = [](KeyedNode& parent, KeyedNode& child) {
        parent.AddChild(&child);
        child.AddParent(&parent);
    };
    const auto unlink = [](KeyedNode& parent, KeyedNode& child) {
        parent.RemoveChild(&child);
        child.RemoveParent(&parent);
    };
    // Two chains: `deep` has kMaxTreeDepth - 1 levels below its top, `low`
    // a single node; `mid` with its leaf hangs below the low one.
    std::deque<KeyedNode> deep(kMaxTreeDepth);
    for (size_t i = 1; i < deep.size(); ++i)
        link(deep[i - 1], deep[i]);
    KeyedNode low, mid, leaf, probe;
    link(low, mid);
    link(mid, leaf);
    // Besides checking the answer, this has the depths of low, mid and leaf (0, 1 and 2) worked
    // out before the move, so that a stale value could show up later.
    ASSERT_TRUE(leaf.CanTakeChild(&probe)) << "two levels down";
    ASSERT_TRUE(deep.back().CanTakeChild(&probe)) << "at the limit";
    // `mid` (with its leaf) moves below the deep chain: its leaf is now past
    // the limit, and so is anything below it.
    unlink(low, mid);
    ASSERT_FALSE(deep.back().CanTakeChild(&mid)) << "its leaf would pass the limit";
    // One place higher than the refused link: mid lands at kMaxTreeDepth - 1 and its leaf at
    // kMaxTreeDepth. So mid can still take a child, and the leaf cannot.
    link(deep[deep.size() - 2], mid);
    EXPECT_FALSE(leaf.CanTakeChild(&probe)) << "below a node that moved deeper";
    EXPECT_TRUE(mid.CanTakeChild(&probe));
    // Back to the top: the leaf may take children again.
    unlink(deep[deep.size() - 2], mid);
    EXPECT_TRUE(leaf.CanTakeChild(&probe)) << "below a node that moved to the top";
    // A leaf moving on its own takes its own depth along.
    unlink(mid, leaf);
    // Here the leaf itself is relinked, not a node above it, and it lands at kMaxTreeDepth.
    link(deep.back(), leaf);
    EXPECT_FALSE(leaf.CanTakeChild(&probe)) << "a leaf moved past the limit";
    unlink(deep.back(), leaf);
    EXPECT_TRUE(leaf.CanTakeChild(&probe)) << "a leaf on its own";
    EXPECT_FALSE(leaf.CanTakeChild(&leaf)) << "a cycle of one";
}

TEST(FastTreeTest, CollectKeepsFlaggedNodesPostOrder)
{
    KeyedNode r, a, b, c;
    r.AddChild(&a);
    r.AddChild(&b);
    a.AddChild(&c);
    // Node b stays unflagged and must be missing from the walk, while its flagged sibling's
    // subtree is kept.
    for (FastTreeNode* node : {&r, &a, &c})
        node->SetFlag(true);
    FastTree tree;
    tree.SetRoot(&r);
    tree.Rebuild();
    int32_t count = 0;
    // The count comes back both as the result and through the argument, which bounds the loop
    // below.
    EXPECT_EQ(tree.GetCount(count), 3);
    std::vector<FastTreeNode*> order;
    for (int32_t i = 0; i < count; ++i) {
        FastTreeNode* node = nullptr;
        tree.Next(node);
        order.push_back(node);
    }
    EXPECT_EQ(order, (std::vector<FastTreeNode*>{&c, &a, &r}));
    FastTreeNode* node = nullptr;
    // Running past the last node raises instead of giving null, so callers must stop at the count.
    EXPECT_TRUE(RaisesQVException([&] { tree.Next(node); }, kNodeFault, u"Core\\VirtualAssets\\FastTree"));
    tree.Rewind();
    tree.Next(node);
    EXPECT_EQ(node, &c);
    // Seek places the cursor on the node, so the following Next returns that node and not the one
    // after it.
    tree.Seek(&r);
    tree.Next(node);
    EXPECT_EQ(node, &r);
    EXPECT_TRUE(RaisesQVException([&] { tree.Seek(&b); }, kNodeFault, u"Core\\VirtualAssets\\FastTree"));

    r.SetFlag(false);
    tree.Rebuild();
    // Nodes a and c are still flagged, but an unflagged node cuts off everything below it, here
    // the whole tree.
    EXPECT_EQ(tree.GetCount(count), 0);
}
