/*
 * Tests how components are made, identified, copied, updated, switched on and off and told of
 * events. Scenes and groups come from the real factory, while test doubles record the updates,
 * activation changes and events that reach them. The tests hold each component in a unique_ptr and
 * link the trees with raw pointers, so ownership stays with the locals and several tests cut the
 * links before they end. A refusal is checked by its failure code together with the source string
 * of the class that raised it.
 */
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/FrameContext.h"
#include "Core/Component/Group.h"
#include "Core/Component/Scene.h"
#include "Core/Component/ValueFactory.h"
#include "Core/Utility/AssetTypeRegistry.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/Matrix4x4.h"
#include "Core/VirtualAssets/CEvent.h"
#include "Core/VirtualAssets/GroupPublishable.h"
#include "Core/VirtualAssets/Publishable.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/TestComponents.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
// Shared by every refusal checked here, so only the source string tells apart which class refused.
constexpr HRESULT kComponentFailure = MakeHResult(0x800455F0u);
constexpr const char16_t* kFactorySource = u"Core\\Component\\ComponentFactory";

// Takes the factory's raw out pointer into a unique_ptr, which makes the caller the owner. A
// failed result is only an EXPECT, so the test goes on and the holder may be null.
std::unique_ptr<CAsset> Create(uint32_t typeCode)
{
    CAsset* made = nullptr;
    EXPECT_EQ(CComponentFactory::Instance().Create(kTestPlayerId, kTestPresentationId, typeCode, &made), S_OK);
    return std::unique_ptr<CAsset>(made);
}

TEST(ComponentFactory, MakesInitialisedComponentsOfTheRegisteredTypes)
{
    EXPECT_EQ(&CComponentFactory::Instance(), &CComponentFactory::Instance());
    for (const uint32_t code : {uint32_t{kTypeScene}, uint32_t{kTypeGroup}}) {
        auto made = Create(code);
        // An ASSERT, because the checks below dereference the component.
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetTypeCode(), code);
        EXPECT_EQ(made->GetPlayerId(), static_cast<uint32_t>(kTestPlayerId));
        EXPECT_EQ(made->GetPresentationId(), kTestPresentationId);
        ASSERT_NE(made->GetPublishable(), nullptr);
        EXPECT_EQ(made->GetPublishable()->GetTypeCode(), code);
    }
    // The temporary holder lives until the end of the full expression, so the cast result is
    // compared while the component still exists.
    EXPECT_NE(dynamic_cast<CScene*>(Create(kTypeScene).get()), nullptr);
    EXPECT_NE(dynamic_cast<CGroup*>(Create(kTypeGroup).get()), nullptr);
}

TEST(ComponentFactory, CodesWithoutACreatorRaise)
{
    for (const uint32_t code : {uint32_t{kTypeTextMap}, 0u, 0x800000u, 0x3000003u}) {
        // Starts as a non-null address that must not be dereferenced. The null check below then
        // shows that Create clears the out pointer even when it raises.
        CAsset* made = reinterpret_cast<CAsset*>(1);
        EXPECT_TRUE(RaisesQVException(
            [&] { CComponentFactory::Instance().Create(kTestPlayerId, kTestPresentationId, code, &made); },
            kComponentFailure, kFactorySource))
            << std::hex << code;
        EXPECT_EQ(made, nullptr);
    }
    CAsset* made = nullptr;
    // Called directly, the creator for unsupported types returns the failure code, whereas Create
    // turns such a code into an exception.
    EXPECT_EQ(CComponentFactory::Instance().CreateUnsupported(1, 1, &made), kComponentFailure);
}

TEST(ComponentFactory, EveryTypeButTheTextMapIsAComponentType)
{
    // Walks the registry itself, so a type added there is checked without a change to this test.
    for (const AssetTypeRegistry::Row& row : AssetTypeRegistry::Types())
        EXPECT_EQ(CComponentFactory::IsComponentType(row.typeCode), row.typeCode != kTypeTextMap)
            << std::hex << row.typeCode;
    for (const uint32_t code : {0u, 0x1000000u, 0x3000000u, 0x800000u})
        EXPECT_FALSE(CComponentFactory::IsComponentType(code)) << std::hex << code;
}

TEST(ComponentFactory, PlayerIdZeroFailsTheInitialisation)
{
    CAsset* made = nullptr;
    // The group type has a creator, so the lookup succeeds and the refusal comes from the asset's
    // own initialisation, as the source string shows. The out pointer stays null and leaves the
    // caller nothing to delete.
    EXPECT_TRUE(RaisesQVException([&] { CComponentFactory::Instance().Create(0, 1, kTypeGroup, &made); },
                                  kComponentFailure, u"Core\\Component\\Asset"));
    EXPECT_EQ(made, nullptr);
}

TEST(ValueFactory, MakesDefaultValues)
{
    Matrix4x4* matrix = nullptr;
    // The value factory hands over a plain pointer that the test deletes itself. The ASSERT stops
    // the test before a failed call's null is dereferenced.
    ASSERT_EQ(CValueFactory::Instance().CreateMatrix(&matrix), S_OK);
    EXPECT_TRUE(matrix->IsIdentity());
    delete matrix;
    Color* color = nullptr;
    ASSERT_EQ(CValueFactory::Instance().CreateColor(&color), S_OK);
    EXPECT_EQ(color->GetScale(), 255.0f);
    delete color;
}

TEST(ComponentIdentity, IdsAreConsecutiveAndNamesCarryThem)
{
    auto first = MakeTestNode(kTypeGroup);
    auto second = MakeTestNode(kTypeGroup);
    // Only the difference is compared, so the result does not depend on how many components were
    // made earlier in the process.
    EXPECT_EQ(second->GetId(), first->GetId() + 1);
    // The default name is the word followed by the decimal id, so id 12 gives Node12.
    WideString expected(u"Node");
    expected.AppendNarrow(std::to_string(second->GetId()).c_str());
    EXPECT_EQ(second->GetName(), expected);
    EXPECT_TRUE(second->IsGuidUnassigned());
    second->SetGuid(Guid(1, 2, 3, 4));
    EXPECT_FALSE(second->IsGuidUnassigned());
}

TEST(ComponentIdentity, ACloneHasANewIdNoGuidAndTheSameValues)
{
    auto group = Create(kTypeGroup);
    group->SetGuid(Guid(1, 2, 3, 4));
    group->SetPriority(42);
    group->SetName(u"original");
    // False asks for the component without its subtree, and the caller owns the result.
    std::unique_ptr<CAsset> copy(group->Clone(false));
    EXPECT_NE(copy->GetId(), group->GetId());
    // The guid set above stays with the original, while priority and name are carried over.
    EXPECT_TRUE(copy->GetGuid()->IsNull());
    EXPECT_EQ(copy->GetPriority(), 42);
    EXPECT_EQ(copy->GetName(), WideString(u"original"));
    EXPECT_FALSE(copy->HasParent());
}

TEST(ComponentIdentity, ADeepCloneCopiesTheSubtree)
{
    auto outer = Create(kTypeGroup);
    auto inner = Create(kTypeGroup);
    inner->SetPriority(5);
    outer->AddChild(inner.get());
    std::unique_ptr<CAsset> copy(outer->Clone(true));
    ASSERT_EQ(copy->GetChildCount(kTypeGroup), 1);
    // The holder takes ownership of the cloned child, which the clone made along with its parent.
    std::unique_ptr<CAsset> innerCopy(copy->GetChildAt(kTypeGroup, 0));
    EXPECT_NE(innerCopy.get(), inner.get());
    EXPECT_EQ(innerCopy->GetPriority(), 5);
    EXPECT_EQ(innerCopy->GetParent(), copy.get());
    // Cloning must not move the original child to the new parent.
    EXPECT_EQ(inner->GetParent(), outer.get());
    // Locals are destroyed in reverse order, so innerCopy goes before copy. The link between them
    // is cut first.
    copy->RemoveAllChildren(false);
}

TEST(ComponentIdentity, CopyingRefusesForeignTypes)
{
    auto group = Create(kTypeGroup);
    auto scene = Create(kTypeScene);
    auto other = Create(kTypeGroup);
    other->SetPriority(9);
    // A source of another type raises nothing and leaves the group's type code alone. A null
    // source, tried last, does raise.
    group->CopyFrom(scene.get());
    EXPECT_EQ(group->GetTypeCode(), uint32_t{kTypeGroup});
    group->CopyFrom(other.get());
    EXPECT_EQ(group->GetPriority(), 9);
    EXPECT_TRUE(RaisesQVException([&] { group->CopyFrom(nullptr); }, kComponentFailure, u"Core\\Component\\Group"));
}

// A group whose data object the test chooses, of the group's class or not.
class GroupOfChosenData : public CGroup {
public:
    // Runs during Initialize and reads the flags at that moment, so they must be set before each
    // call. Both foreign objects carry the group's type code, which means a refusal has to go by
    // the object's class and not by its code.
    Publishable* CreatePublishable() override
    {
        if (ofGroupClass)
            return new GroupPublishable;
        return plainNode ? new NodePublishable(kTypeGroup) : new Publishable(kTypeGroup);
    }
    // While this is true, plainNode has no effect.
    bool ofGroupClass = true;
    bool plainNode = true;
};

// A data object of another class is refused when it is made, and the node
// then reads none, never the foreign one as its own, even after a good one.
TEST(ComponentIdentity, ANodeRefusesDataOfAnotherClass)
{
    const auto groupSource = u"Core\\Component\\Group";
    const auto nodeSource = u"Core\\Component\\Node";
    struct Case {
        bool goodFirst;
        bool plainNode;
    };
    // Tries both foreign classes, each on a fresh group and on one that already had good data.
    for (const Case c : {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}}) {
        SCOPED_TRACE(testing::Message() << "good first " << c.goodFirst << ", node data " << c.plainNode);
        GroupOfChosenData group;
        if (c.goodFirst) {
            group.Initialize(kTestPlayerId, kTestPresentationId);
            // Differs from the default of 100, so that the last check of the loop can tell new
            // data from old.
            group.SetOpacity(40.0f);
            EXPECT_EQ(group.GetOpacity(), 40.0f);
            EXPECT_NE(group.GetPosition().Get(), nullptr);
        }
        group.ofGroupClass = false;
        group.plainNode = c.plainNode;
        EXPECT_TRUE(RaisesQVException([&] { group.Initialize(kTestPlayerId, kTestPresentationId); },
                                      kComponentFailure, nodeSource));
        // The two getters raise from different sources because opacity is read at the group level
        // and position at the node level. Neither may fall back on the data of an earlier good
        // Initialize.
        EXPECT_TRUE(RaisesQVException([&] { (void)group.GetOpacity(); }, kComponentFailure, groupSource));
        EXPECT_TRUE(RaisesQVException([&] { (void)group.GetPosition(); }, kComponentFailure, nodeSource));

        group.ofGroupClass = true;
        // A refusal is not final: with the right class the same object initialises again. Opacity
        // is 100 and not the earlier 40, so the data is new.
        group.Initialize(kTestPlayerId, kTestPresentationId);
        EXPECT_EQ(group.GetOpacity(), 100.0f);
    }
}

TEST(UpdateWalk, AnInactiveComponentSkipsItsSubtree)
{
    auto parent = MakeTestAsset(kTypeBehavior);
    auto child = MakeTestAsset(kTypeSound);
    parent->AddChild(child.get());
    FrameContext frame;
    EXPECT_TRUE(parent->UpdateTree(frame));
    EXPECT_EQ(child->updates, 1);
    parent->SetActive(false);
    EXPECT_FALSE(parent->UpdateTree(frame));
    EXPECT_EQ(child->updates, 1);
    // The child is not updated, yet it hears exactly once that its parent became inactive.
    EXPECT_EQ(child->parentActiveChanges, std::vector<bool>{false});
    // The frame is declared after the assets and destroyed before them, so a pointer kept here
    // would dangle.
    EXPECT_EQ(parent->GetFrameContext(), nullptr);
}

// Asking whether a node has Behavior children makes it no list: a walk
// leaves the child types of every node as they were.
TEST(UpdateWalk, AWalkMakesNoChildListsOfItsOwn)
{
    auto parent = Create(kTypeGroup);
    auto child = Create(kTypeGroup);
    parent->AddChild(child.get());
    parent->SetActivated(true);
    FrameContext frame;
    parent->UpdateTree(frame);
    EXPECT_EQ(child->GetChildTypeCount(), 0);
    // The one type is the group list that AddChild made.
    EXPECT_EQ(parent->GetChildTypeCount(), 1);
    EXPECT_EQ(parent->GetChildCount(kTypeBehavior), 0);
    parent->RemoveAllChildren(false);
}

TEST(UpdateWalk, ATreeFarDeeperThanTheStackWouldHoldIsWalkedOnceThrough)
{
    // Linked below the virtual assets' depth limit: only the walk's own
    // bookkeeping stands between it and the stack's end.
    constexpr int kLevels = 200000;
    std::vector<std::unique_ptr<TestAsset>> chain;
    chain.push_back(MakeTestAsset(kTypeGroup));
    for (int i = 1; i < kLevels; ++i) {
        chain.push_back(MakeTestAsset(kTypeGroup));
        // Hangs the new level under the one before it: with two entries, chain[0] takes chain[1].
        chain[chain.size() - 2]->AddChild(chain.back().get());
    }
    FrameContext frame;
    EXPECT_TRUE(chain.front()->UpdateTree(frame));
    EXPECT_TRUE(std::all_of(chain.begin(), chain.end(), [](const auto& level) { return level->updates == 1; }));
    // Each level entered on the way down has been taken off the path again.
    EXPECT_TRUE(frame.UpdatePath().empty());
    // Goes from the deepest level up, so each child has already lost its own children when it is
    // cut off and no step faces a long subtree.
    for (auto level = chain.rbegin(); level != chain.rend(); ++level)
        (*level)->RemoveAllChildren(false);
}

TEST(UpdateWalk, UpdatingAnUninitialisedComponentRaises)
{
    // Built directly and never initialised, which is what the walk must refuse.
    TestAsset asset(kTypeSound);
    FrameContext frame;
    EXPECT_TRUE(RaisesQVException([&] { asset.UpdateTree(frame); }, kComponentFailure, u"Core\\Component\\Asset"));
}

TEST(Activation, FollowsTheParentDownTheSubtreeParentsFirst)
{
    // Declared before the assets that point to it, so it outlives them.
    std::vector<const CAsset*> order;
    auto root = MakeTestAsset(kTypeBehavior);
    auto middle = MakeTestAsset(kTypeSound);
    auto leaf = MakeTestAsset(kTypeMusic);
    for (TestAsset* asset : {root.get(), middle.get(), leaf.get()})
        asset->activationOrder = &order;
    root->AddChild(middle.get());
    middle->AddChild(leaf.get());
    EXPECT_TRUE(order.empty()) << "an inactive parent passes nothing on";
    root->SetActivated(true);
    EXPECT_TRUE(leaf->IsActivated());
    // Drops what the activation recorded, so only the order of the deactivation is compared.
    order.clear();
    root->SetActivated(false);
    const std::vector<const CAsset*> expected = {root.get(), middle.get(), leaf.get()};
    EXPECT_EQ(order, expected);
}

TEST(Activation, AttachInheritsAndDetachClears)
{
    auto parent = MakeTestAsset(kTypeBehavior);
    auto child = MakeTestAsset(kTypeSound);
    parent->SetActivated(true);
    parent->AddChild(child.get());
    // The child was never activated itself; it takes the state from the parent it joins.
    EXPECT_TRUE(child->IsActivated());
    parent->RemoveChild(child.get());
    EXPECT_FALSE(child->IsActivated());
}

TEST(Events, BubbleToTheBehaviorsOfEveryAncestor)
{
    auto scene = Create(kTypeScene);
    // The layer gets no behavior, so the event has to climb past a level where nobody listens.
    auto layer = MakeTestNode(kTypeLayer);
    auto group = MakeTestNode(kTypeGroup);
    auto sceneBehavior = MakeTestAsset(kTypeBehavior);
    auto groupBehavior = MakeTestAsset(kTypeBehavior);
    auto sound = MakeTestAsset(kTypeSound);
    scene->AddChild(layer.get());
    layer->AddChild(group.get());
    scene->AddChild(sceneBehavior.get());
    group->AddChild(groupBehavior.get());
    group->AddChild(sound.get());
    CEvent event(13, 0, u"onUpdate");
    group->BubbleEvent(&event);
    // One entry means the behavior was told once, and with the same event object rather than a
    // copy.
    EXPECT_EQ(groupBehavior->events, std::vector<CEvent*>{&event});
    EXPECT_EQ(sceneBehavior->events, std::vector<CEvent*>{&event});
    EXPECT_TRUE(sound->events.empty()) << "only behaviors are told";
    scene->RemoveAllChildren(true);
    group->RemoveAllChildren(true);
}
} // namespace
