/*
 * Builds small component trees and checks how a scene handles activation, locking and hit tests,
 * then how a group reports opacity changes and how a virtual asset passes a hit test to its scene.
 * Scenes and groups come from the component factory, while the other nodes are test doubles that
 * record the walk. A pick starts at HitTest with a PickContext, whose last argument forces the
 * walk; unforced picks depend on flags that UpdateTree computes, so an update must come before
 * them.
 */
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/FrameContext.h"
#include "Core/Component/Group.h"
#include "Core/Component/PickContext.h"
#include "Core/Component/Scene.h"
#include "Core/Utility/ClientMode.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/CVScene.h"
#include "Core/VirtualAssets/ScenePublishable.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/TestComponents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
// The cast from CAsset is unchecked, so Component has to be the class the factory makes for
// typeCode. The caller becomes the owner of the result.
template <typename Component>
std::unique_ptr<Component> Create(uint32_t typeCode)
{
    CAsset* made = nullptr;
    CComponentFactory::Instance().Create(kTestPlayerId, kTestPresentationId, typeCode, &made);
    return std::unique_ptr<Component>(static_cast<Component*>(made));
}

TEST(Scene, IsAnActivatedRootWithANegativeId)
{
    auto scene = Create<CScene>(kTypeScene);
    EXPECT_LT(scene->GetId(), 0);
    EXPECT_TRUE(scene->IsActivated());
    EXPECT_FALSE(scene->HasParent());
    EXPECT_TRUE(scene->GetLoopPresentation());
}

TEST(Scene, DeactivationReachesTheLayersButNotTheScene)
{
    auto scene = Create<CScene>(kTypeScene);
    auto layer = MakeTestNode(kTypeLayer);
    scene->AddChild(layer.get());
    EXPECT_TRUE(layer->IsActivated());
    scene->SetActivated(false);
    EXPECT_FALSE(layer->IsActivated());
    EXPECT_TRUE(scene->IsActivated());
    // Being declared later, the layer is destroyed before the scene, so it is detached while both
    // still exist.
    scene->RemoveAllChildren(false);
    EXPECT_EQ(scene->GetChildCount(kTypeLayer), 0);
}

// The checks before the join are EXPECT rather than ASSERT: returning early would destroy a
// joinable std::thread, which ends the process.
TEST(Scene, TheFrameLockIsReentrantAndKeepsOtherThreadsOut)
{
    auto scene = Create<CScene>(kTypeScene);
    scene->Lock();
    scene->Lock();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        scene->Lock();
        entered = true;
        scene->Unlock();
    });
    // Gives the other thread time to reach its Lock and block there.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered.load());
    scene->Unlock();
    EXPECT_FALSE(entered.load()) << "still held once";
    scene->Unlock();
    other.join();
    EXPECT_TRUE(entered.load());
}

// Three layers of Priority 1, 2, 3, each recording when it is walked; the
// walk is forced so every layer takes part.
struct LayeredScene {
    LayeredScene()
    {
        for (int32_t priority = 1; priority <= 3; ++priority) {
            layers.push_back(MakeTestNode(kTypeLayer));
            layers.back()->SetPriority(priority);
            // The callback captures this, so a LayeredScene must stay where it was built. It reads
            // hitLayer during the walk, which lets a test set it after construction.
            layers.back()->onTraverse = [this, priority](PickContext& pick) {
                walked.push_back(priority);
                if (priority == hitLayer)
                    pick.hitDistance = 1.0f;
            };
            scene->AddChild(layers.back().get());
        }
    }
    ~LayeredScene() { scene->RemoveAllChildren(true); }

    std::unique_ptr<CScene> scene = Create<CScene>(kTypeScene);
    std::vector<std::unique_ptr<TestNode>> layers;
    std::vector<int32_t> walked;
    // Zero matches none of the priorities 1 to 3, so by default every layer misses.
    int32_t hitLayer = 0;
};

TEST(HitTest, AsksTheHighestLayerFirstAndStopsAtAHit)
{
    LayeredScene scene;
    scene.hitLayer = 3;
    PickContext pick(5, 5, true);
    EXPECT_TRUE(scene.scene->HitTest(&pick));
    EXPECT_EQ(scene.walked, std::vector<int32_t>{3});

    LayeredScene missed;
    PickContext nothing(5, 5, true);
    // True here does not mean a hit: with layers present HitTest returns true even when all three
    // miss, so HasHit has to be asked separately.
    EXPECT_TRUE(missed.scene->HitTest(&nothing));
    EXPECT_EQ(missed.walked, (std::vector<int32_t>{3, 2, 1}));
    EXPECT_FALSE(nothing.HasHit());
}

TEST(HitTest, ASceneWithoutLayersAnswersFalseAndKeepsAnEmptyList)
{
    auto scene = Create<CScene>(kTypeScene);
    PickContext pick(0, 0, true);
    EXPECT_FALSE(scene->HitTest(&pick));
    EXPECT_EQ(scene->GetChildTypeCount(), 1);
    EXPECT_EQ(scene->GetChildCount(kTypeLayer), 0);
}

// A layer holding a group holding a model; the group may get a behavior
// with a mouse handler.
struct PickTree {
    PickTree()
    {
        scene->AddChild(layer.get());
        layer->AddChild(group.get());
        group->AddChild(model.get());
        model->onTraverse = [this](PickContext& pick) { pathAtModel = pick.path.size(); };
    }
    ~PickTree()
    {
        // The flag is set through a free function and outlives this tree, so it is cleared here
        // for the tests that follow.
        SetClientModeFlag(false);
        scene->RemoveAllChildren(true);
    }
    void Update()
    {
        FrameContext frame;
        scene->UpdateTree(frame);
    }
    // HitTest also returns true on a miss, so the model's visit count, reset for each walk,
    // decides whether the walk got down to it. The path must be empty afterwards, whatever was
    // pushed on the way.
    bool Walk(bool forced)
    {
        model->visits = 0;
        PickContext pick(1, 1, forced);
        const bool walked = scene->HitTest(&pick);
        EXPECT_TRUE(pick.path.empty());
        return walked && model->visits > 0;
    }

    std::unique_ptr<CScene> scene = Create<CScene>(kTypeScene);
    std::unique_ptr<TestNode> layer = MakeTestNode(kTypeLayer);
    std::unique_ptr<CGroup> group = Create<CGroup>(kTypeGroup);
    std::unique_ptr<TestNode> model = MakeTestNode(kTypeModel);
    std::unique_ptr<TestAsset> behavior = MakeTestAsset(kTypeBehavior);
    size_t pathAtModel = 0;
};

TEST(PickWalk, OnlyInteractiveSubtreesAreWalkedUnlessForcedOrInClientMode)
{
    PickTree tree;
    tree.Update();
    EXPECT_FALSE(tree.Walk(false));
    EXPECT_TRUE(tree.Walk(true));
    EXPECT_EQ(tree.pathAtModel, 2u) << "the model's ancestors are still on the path after its own walk";
    // No Update follows, so client mode takes effect on the walk itself and not through the stored
    // flags.
    SetClientModeFlag(true);
    EXPECT_TRUE(tree.Walk(false));
}

TEST(PickWalk, AMouseBehaviorOnAGroupMakesItsSubtreeClickableAfterTheNextUpdate)
{
    PickTree tree;
    tree.behavior->SetMouseHandler(true);
    tree.group->AddChild(tree.behavior.get());
    EXPECT_FALSE(tree.Walk(false)) << "the flags of the last update count";
    tree.Update();
    EXPECT_TRUE(tree.group->IsInteractive());
    EXPECT_TRUE(tree.model->IsInteractive()) << "inherited from the group";
    EXPECT_TRUE(tree.layer->IsSubtreeInteractive()) << "gathered up the tree";
    EXPECT_TRUE(tree.Walk(false));
    // The group keeps its mouse handler, yet the model's own setting wins over what it would
    // inherit.
    tree.model->SetClickable(false);
    tree.Update();
    EXPECT_FALSE(tree.Walk(false));
}

TEST(PickWalk, ABehaviorWithoutMouseHandlersLeavesTheTreeUnclickable)
{
    PickTree tree;
    tree.group->AddChild(tree.behavior.get());
    tree.Update();
    EXPECT_FALSE(tree.group->IsInteractive());
    EXPECT_FALSE(tree.Walk(false));
}

// Both setters write one value in different units: 50 percent reads back as 0.5. Only the second
// call, with 0.25, reaches the observer, hence exactly one recorded call.
TEST(Group, PercentSetterIsSilentFractionSetterNotifies)
{
    auto group = Create<CGroup>(kTypeGroup);
    RecordingObserver observer;
    group->GetPublishable()->SetObserver(&observer);
    group->SetOpacity(50);
    EXPECT_FLOAT_EQ(*group->GetOpacityFraction(), 0.5f);
    EXPECT_TRUE(observer.calls.empty());
    group->SetOpacityFraction(0.25f);
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0].id, 72);
    // The observer is destroyed before the group, so the pointer to it is taken back first.
    group->GetPublishable()->SetObserver(nullptr);
}

TEST(VirtualScene, DrivesTheRealSceneComponent)
{
    ScenePublishable data;
    CVScene asset(data);
    CScene* scene = Create<CScene>(kTypeScene).release();
    asset.ReplaceComponent(scene, false);
    EXPECT_EQ(scene->GetVirtualAsset(), &asset);
    PickContext pick(0, 0, true);
    // False alone would not show that the call was forwarded, so the component's own child lists
    // are checked as well.
    EXPECT_FALSE(asset.HitTest(&pick));
    EXPECT_EQ(scene->GetChildCount(kTypeLayer), 0) << "the walk reached the component";
    EXPECT_EQ(scene->GetChildTypeCount(), 1);
}
} // namespace
