/*
 * Checks which components may be attached to which, and how a parent keeps its children. AddChild
 * tests the parent, then the child, logs and raises a refusal, and otherwise takes the child from
 * its old parent, puts it in the list for its type key by priority and tells the script worlds.
 * The list order depends on the types: layers of a scene run from low to high, the other tested
 * lists from high to low, with equal priorities in attachment order. Parents are given plain
 * pointers, so the tests hold the children themselves.
 */
#include "Core/Component/Asset.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/DOMManagerRegistry.h"
#include "Core/VirtualAssets/Publishable.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/TestComponents.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {
constexpr const char16_t* kAssetSource = u"Core\\Component\\Asset";
constexpr HRESULT kComponentFailure = MakeHResult(0x800455F0u);
constexpr HRESULT kNotAttachable = MakeHResult(0x8004574Fu);
constexpr HRESULT kAttachedToItself = MakeHResult(0x8004574Eu);

struct AttachCase {
    uint32_t parent;
    uint32_t child;
    bool accepted;
};

// Pairs a parent with a child type and says whether attaching works. The rule goes by both types
// and is not symmetric: a group takes a model and a model takes a group, while a scene takes a
// layer but a layer takes no scene. A camera goes under a layer but not directly under a scene.
const AttachCase kAttachCases[] = {
    {kTypeScene, kTypeAnimationTrack, true}, {kTypeImage, kTypeAnimationTrack, true},
    {kTypeGroup, kTypeBehavior, true},       {kTypeMaterial, kTypeMusic, true},
    {kTypeLayer, kTypeSound, true},          {kTypeLayer, kTypeCamera, true},
    {kTypeSound, kTypeCamera, true},         {kTypeScene, kTypeCamera, false},
    {kTypeModel, kTypeGroup, true},          {kTypeMaterial, kTypeGroup, false},
    {kTypeCamera, kTypeLight, true},         {kTypeGroup, kTypeModel, true},
    {kTypeScene, kTypeLayer, true},          {kTypeGroup, kTypeLayer, false},
    {kTypeLayer, kTypeLayer, false},         {kTypeModel, kTypeMaterial, true},
    {kTypeGroup, kTypeMaterial, false},      {kTypeMaterial, kTypeImage, true},
    {kTypeModel, kTypeImage, false},         {kTypeMaterial, kTypeVideo, true},
    {kTypeMaterial, kTypeTextMap, true},     {kTypeLayer, kTypeScene, false},
    {kTypeScene, kTypeScene, false},         {kTypeGroup, kTypeScene, false},
};

class AttachRule : public ::testing::TestWithParam<AttachCase> {};

TEST_P(AttachRule, AcceptsOnlyTheParentsTheChildTypeAllows)
{
    const AttachCase& c = GetParam();
    auto parent = MakeTestComponent(c.parent);
    auto child = MakeTestComponent(c.child);
    if (c.accepted) {
        parent->AddChild(child.get());
        EXPECT_EQ(child->GetParent(), parent.get());
        // The list is asked for through ChildKey because image, video and text map share one key,
        // so the child's type is not always the key.
        EXPECT_EQ(parent->GetChildCount(CAsset::ChildKey(c.child)), 1);
        // Takes the child out while both components are alive; the child is destroyed first, being
        // declared last.
        parent->RemoveChild(child.get());
    } else {
        EXPECT_TRUE(RaisesQVException([&] { parent->AddChild(child.get()); }, kNotAttachable, kAssetSource));
        EXPECT_FALSE(child->HasParent());
        // A refusal must come before a list is made for the child's type, or an empty list would
        // be counted here.
        EXPECT_EQ(parent->GetChildTypeCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AttachRule, ::testing::ValuesIn(kAttachCases));

TEST(AttachRules, RefusalIsLoggedBeforeItIsRaised)
{
    ScopedCapturingLog log;
    auto group = MakeTestNode(kTypeGroup);
    auto layer = MakeTestNode(kTypeLayer);
    // Which error is raised is covered by the table above; here only the entry matters, which must
    // be in the log although the call never returned normally.
    EXPECT_ANY_THROW(group->AddChild(layer.get()));
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].text.find("ATTACHABLE ALERT *** Child is not attachable"), std::string::npos);
}

TEST(AttachRules, AComponentCannotBeItsOwnChild)
{
    ScopedCapturingLog log;
    auto group = MakeTestNode(kTypeGroup);
    // The error differs from that of a type mismatch, though a group under a group would be a
    // doubtful pair as well; the self check has its own code and log text.
    EXPECT_TRUE(RaisesQVException([&] { group->AddChild(group.get()); }, kAttachedToItself, kAssetSource));
    EXPECT_FALSE(group->HasParent());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].text.find("Cannot attach a child to itself"), std::string::npos);
}

TEST(AttachRules, AnUninitialisedParentRaisesBeforeAnyOtherCheck)
{
    // Built directly instead of through MakeTestNode, so it was never initialised.
    TestNode parent(kTypeGroup);
    auto layer = MakeTestNode(kTypeLayer); // not attachable either
    // An initialised group would answer this layer with kNotAttachable, so the other code shows
    // that the parent's state is checked first.
    EXPECT_TRUE(RaisesQVException([&] { parent.AddChild(layer.get()); }, kComponentFailure, kAssetSource));
    // The same check comes before the one for null, which an initialised parent ignores, as the
    // next test shows.
    EXPECT_TRUE(RaisesQVException([&] { parent.AddChild(nullptr); }, kComponentFailure, kAssetSource));
}

TEST(AttachRules, NullChildIsIgnoredOnAttachAndRaisesOnRemove)
{
    auto group = MakeTestNode(kTypeGroup);
    group->AddChild(nullptr);
    EXPECT_EQ(group->GetChildTypeCount(), 0);
    EXPECT_TRUE(RaisesQVException([&] { group->RemoveChild(nullptr); }, kComponentFailure, kAssetSource));
}

// Attaches children of one type with the given priorities; answers the
// priorities in list order.
std::vector<int32_t> AttachInOrder(CAsset& parent, uint32_t childType, const std::vector<int32_t>& priorities,
                                   std::vector<std::unique_ptr<CAsset>>& keep)
{
    for (int32_t priority : priorities) {
        // The caller's vector owns the children, since the parent gets only a plain pointer and is
        // read after the loop.
        keep.push_back(MakeTestComponent(childType));
        // Set before attaching, so the place in the list comes from AddChild alone and not from a
        // later move.
        keep.back()->SetPriority(priority);
        parent.AddChild(keep.back().get());
    }
    std::vector<int32_t> order;
    const uint32_t key = CAsset::ChildKey(childType);
    for (int32_t i = 0; i < parent.GetChildCount(key); ++i)
        order.push_back(parent.GetChildAt(key, i)->GetPriority());
    return order;
}

struct OrderCase {
    uint32_t parent;
    uint32_t child;
    // Priorities in the order the children are attached, and below them the order in which the
    // parent should list them.
    std::vector<int32_t> attached;
    std::vector<int32_t> listed;
};

class ChildOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ChildOrder, ListsStaySortedByPriority)
{
    const OrderCase& c = GetParam();
    auto parent = MakeTestComponent(c.parent);
    std::vector<std::unique_ptr<CAsset>> children;
    EXPECT_EQ(AttachInOrder(*parent, c.child, c.attached, children), c.listed);
}

// Covers both directions and ties: the same 3, 1, 2 is listed as 1, 2, 3 for layers in a scene and
// as 3, 2, 1 for groups in a layer.
INSTANTIATE_TEST_SUITE_P(Table, ChildOrder,
                         ::testing::Values(OrderCase{kTypeScene, kTypeLayer, {3, 1, 2}, {1, 2, 3}},
                                           OrderCase{kTypeLayer, kTypeGroup, {3, 1, 2}, {3, 2, 1}},
                                           OrderCase{kTypeGroup, kTypeBehavior, {1, 5, 1, 5}, {5, 5, 1, 1}},
                                           OrderCase{kTypeScene, kTypeLayer, {2, 2, 1}, {1, 2, 2}}));

TEST(ChildOrderStability, EqualPrioritiesKeepAttachmentOrder)
{
    auto layer = MakeTestNode(kTypeLayer);
    std::vector<std::unique_ptr<CAsset>> groups;
    for (int32_t i = 0; i < 6; ++i) {
        groups.push_back(MakeTestNode(kTypeGroup));
        groups.back()->SetPriority(i % 2); // 0, 1, 0, 1, 0, 1
        layer->AddChild(groups.back().get());
    }
    // The odd positions have priority 1 and come first, and within each priority the groups keep
    // the order they were attached in. Comparing pointers shows this, which priorities alone could
    // not.
    const std::vector<CAsset*> expected = {groups[1].get(), groups[3].get(), groups[5].get(),
                                           groups[0].get(), groups[2].get(), groups[4].get()};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(layer->GetChildAt(kTypeGroup, i), expected[static_cast<size_t>(i)]) << "position " << i;
}

TEST(ChildOrderStability, ImageKindsShareOneDescendingList)
{
    auto material = MakeTestComponent(kTypeMaterial);
    auto image = MakeTestComponent(kTypeImage);
    auto video = MakeTestComponent(kTypeVideo);
    auto textMap = MakeTestComponent(kTypeTextMap);
    image->SetPriority(1);
    video->SetPriority(3);
    textMap->SetPriority(2);
    material->AddChild(image.get());
    material->AddChild(video.get());
    material->AddChild(textMap.get());
    // Separate lists per type would give 3 here. In the shared list the priorities 3, 2, 1 put the
    // video first, then the text map, then the image.
    EXPECT_EQ(material->GetChildTypeCount(), 1);
    EXPECT_EQ(material->GetChildTypeAt(0), CAsset::kImageKey);
    EXPECT_EQ(material->GetChildAt(CAsset::kImageKey, 0), video.get());
    EXPECT_EQ(material->GetChildAt(CAsset::kImageKey, 1), textMap.get());
    EXPECT_EQ(material->GetChildAt(CAsset::kImageKey, 2), image.get());
}

// A Priority change puts the child in its place at once: nothing re-sorts the
// lists later.
TEST(ChildOrderStability, PriorityChangeMovesTheChildAmongItsSiblings)
{
    auto layer = MakeTestNode(kTypeLayer);
    std::vector<std::unique_ptr<CAsset>> groups;
    EXPECT_EQ(AttachInOrder(*layer, kTypeGroup, {3, 2, 1}, groups), (std::vector<int32_t>{3, 2, 1}));
    // Raises the last group from 1 to 9, which gives 9, 3, 2 and puts it first.
    groups[2]->SetPriority(9);
    EXPECT_EQ(layer->GetChildAt(kTypeGroup, 0), groups[2].get());
    // Lowers it to 2, where it ties with groups[1]: the list becomes 3, 2, 2.
    groups[2]->SetPriority(2);
    // Equal priorities keep their order: the moved child stays ahead.
    EXPECT_EQ(layer->GetChildAt(kTypeGroup, 1), groups[2].get());
    EXPECT_EQ(layer->GetChildAt(kTypeGroup, 2), groups[1].get());

    // The layer list runs the other way: the highest Priority draws last.
    auto scene = MakeTestComponent(kTypeScene);
    std::vector<std::unique_ptr<CAsset>> layers;
    EXPECT_EQ(AttachInOrder(*scene, kTypeLayer, {1, 2, 3}, layers), (std::vector<int32_t>{1, 2, 3}));
    // The priorities become 2, 3, 5, so the first layer moves to the last place, index 2.
    layers[0]->SetPriority(5);
    EXPECT_EQ(scene->GetChildAt(kTypeLayer, 2), layers[0].get());
}

TEST(ChildOrderStability, LoadedPriorityMovesTheChildAmongItsSiblings)
{
    auto layer = MakeTestNode(kTypeLayer);
    std::vector<std::unique_ptr<CAsset>> groups;
    AttachInOrder(*layer, kTypeGroup, {3, 2, 1}, groups);
    // Never attached; it only carries the priority 7 to be loaded.
    auto values = MakeTestNode(kTypeGroup);
    values->SetPriority(7);
    // Loading sets the priority without a call to SetPriority by the test, and has to move the
    // child just the same: 3, 2, 1 becomes 7, 3, 2.
    groups[2]->LoadPublishable(*values->GetPublishable());
    EXPECT_EQ(layer->GetChildAt(kTypeGroup, 0), groups[2].get());
}

TEST(ChildLists, ResortOfAnUnusedKeyLeavesAnEmptyList)
{
    auto group = MakeTestNode(kTypeGroup);
    // Sorting a key that was never used creates its list, so the type count rises to 1 with no
    // child in it. The reads below then show the answers for a place or child that is not there:
    // 0, null and -1.
    group->ResortChildren(kTypeModel);
    EXPECT_EQ(group->GetChildTypeCount(), 1);
    EXPECT_EQ(group->GetChildCount(kTypeModel), 0);
    EXPECT_EQ(group->GetChildTypeAt(1), 0u);
    EXPECT_EQ(group->GetChildAt(kTypeModel, 0), nullptr);
    EXPECT_EQ(group->IndexOfChild(kTypeModel, group.get()), -1);
}

TEST(ChildLists, ReattachingToTheSameParentLogsAndKeepsOneEntry)
{
    auto layer = MakeTestNode(kTypeLayer);
    auto group = MakeTestNode(kTypeGroup);
    layer->AddChild(group.get());
    // Starts capturing after the first attachment, so the first entry belongs to the second one.
    ScopedCapturingLog log;
    layer->AddChild(group.get());
    EXPECT_EQ(layer->GetChildCount(kTypeGroup), 1);
    EXPECT_EQ(group->GetParent(), layer.get());
    // Old and new parent are the same here, so the layer's id stands in the message twice.
    const std::string expected = "COMPONENT: *** PARENT ALERT *** Child " + std::to_string(group->GetId()) +
                                 " had Parent " + std::to_string(layer->GetId()) + ", now has parent " +
                                 std::to_string(layer->GetId()) + " ####";
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_EQ(log.Entries()[0].text, expected);
}

TEST(ChildLists, MovingAChildTakesItFromItsOldParent)
{
    auto first = MakeTestNode(kTypeLayer);
    auto second = MakeTestNode(kTypeLayer);
    auto group = MakeTestNode(kTypeGroup);
    first->AddChild(group.get());
    // No RemoveChild comes before this: attaching elsewhere has to clear the entry in the first
    // layer, or two parents would list the same group.
    second->AddChild(group.get());
    EXPECT_EQ(first->GetChildCount(kTypeGroup), 0);
    EXPECT_EQ(second->IndexOfChild(kTypeGroup, group.get()), 0);
}

TEST(ChildLists, RemovingAnotherParentsChildOnlyLogs)
{
    auto owner = MakeTestNode(kTypeLayer);
    auto stranger = MakeTestNode(kTypeLayer);
    auto group = MakeTestNode(kTypeGroup);
    owner->AddChild(group.get());
    ScopedCapturingLog log;
    // A wrong parent is only logged, unlike a null child, which raises; the real parent's list and
    // the child's link stay as they were.
    stranger->RemoveChild(group.get());
    EXPECT_EQ(group->GetParent(), owner.get());
    EXPECT_EQ(owner->GetChildCount(kTypeGroup), 1);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].text.find("is not a child of Parent"), std::string::npos);
}

TEST(ChildLists, RemoveAllChildrenDetachesOneLevelOrTheWholeSubtree)
{
    // The tree has two levels: layer holds group and behavior, and group holds model. Both runs
    // detach the first level, and only the recursive one also takes the model from the group.
    for (const bool recursive : {false, true}) {
        auto layer = MakeTestNode(kTypeLayer);
        auto group = MakeTestNode(kTypeGroup);
        auto model = MakeTestNode(kTypeModel);
        auto behavior = MakeTestAsset(kTypeBehavior);
        layer->AddChild(group.get());
        layer->AddChild(behavior.get());
        group->AddChild(model.get());
        layer->RemoveAllChildren(recursive);
        EXPECT_FALSE(group->HasParent());
        EXPECT_FALSE(behavior->HasParent());
        // The lists for groups and behaviors are emptied but not removed, so the type count stays
        // at 2.
        EXPECT_EQ(layer->GetChildTypeCount(), 2) << "empty lists stay";
        EXPECT_EQ(model->GetParent(), recursive ? nullptr : group.get()) << "recursive " << recursive;
    }
}

// A script world that records the attach and detach broadcasts.
class RecordingWorld : public IDOMManager {
public:
    // The registry is given a plain pointer, so the destructor has to take it out again before the
    // object is gone.
    RecordingWorld() { DOMManagerRegistry::Instance().Add(this); }
    ~RecordingWorld() override { DOMManagerRegistry::Instance().Remove(this); }
    void OnAssetCreated(uint32_t, uint32_t, VAsset*) override {}
    void OnAssetRemoved(uint32_t, uint32_t, VAsset*) override {}
    void OnAssetUpdated(uint32_t, VAsset*) override {}
    // Records true for an attachment and false for a detachment, with the player id, so one list
    // holds the order of both kinds.
    void OnChildAttached(uint32_t playerId, VAsset*, VAsset*) override { calls.push_back({true, playerId}); }
    void OnChildDetached(uint32_t playerId, VAsset*, VAsset*) override { calls.push_back({false, playerId}); }

    std::vector<std::pair<bool, uint32_t>> calls;
};

TEST(ChildLists, AttachAndDetachAreBroadcastToTheScriptWorlds)
{
    // Created before the components, so it outlives them, and their creation broadcasts reach it
    // too but are not recorded.
    RecordingWorld world;
    auto layer = MakeTestNode(kTypeLayer);
    auto group = MakeTestNode(kTypeGroup);
    layer->AddChild(group.get());
    layer->RemoveChild(group.get());
    const std::vector<std::pair<bool, uint32_t>> expected = {{true, kTestPlayerId}, {false, kTestPlayerId}};
    // Comparing the whole list also rules out repeated broadcasts: one attachment and one
    // detachment, in that order, for the test player.
    EXPECT_EQ(world.calls, expected);
}
} // namespace
