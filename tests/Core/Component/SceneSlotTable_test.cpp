#include "Core/Component/ComponentFactory.h"
#include "Core/Component/FrameContext.h"
#include "Core/Component/Scene.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/EulerRotation.h"
#include "tests/support/TestComponents.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The frame walk keeps the nodes' transforms in per-presentation arrays in
// walk order. Whatever changes between frames or during one (values written
// in place or replaced, boxes changed, nodes moved, siblings reordered,
// several walks sharing nodes), every node's world matrix must be the one a
// walk up its parent chain gives from the values it holds now, and its
// subtree's box the one its children's boxes placed by their values give.
namespace {

// A node that can change the trees from inside its update, as a script's
// handler does.
class HookedNode : public TestNode {
public:
    explicit HookedNode(uint32_t typeCode) : TestNode(typeCode) {}
    bool Update(FrameContext& frame) override
    {
        if (onUpdate) {
            auto change = std::move(onUpdate);
            onUpdate = nullptr;
            change();
        }
        return TestNode::Update(frame);
    }
    void SetOwnBox(const BoundingBox& box) { DisplayEntryAt(0).box = box; }

    std::function<void()> onUpdate;
};

Matrix4x4 LocalFromValues(CNode& node)
{
    const Vector3 scale = *node.GetScale();
    const Vector3 pivot = *node.GetPivot();
    Matrix4x4 local;
    local.Scale(scale);
    local.Translate(-scale.X() * pivot.X(), -scale.Y() * pivot.Y(), -scale.Z() * pivot.Z());
    local.Rotate(*node.GetRotation());
    local.Translate(*node.GetPosition());
    return local;
}

// Up the parent chain, without the walk.
Matrix4x4 WorldFromValues(CAsset* asset)
{
    if (!asset)
        return Matrix4x4();
    const Matrix4x4 above = WorldFromValues(asset->GetParent());
    auto* node = dynamic_cast<CNode*>(asset);
    return node ? LocalFromValues(*node) * above : above;
}

BoundingBox SubtreeBoxFromValues(CNode& node)
{
    BoundingBox box = node.GetDisplayEntry(0).box;
    for (int32_t n = 0; const uint32_t key = node.GetChildTypeAt(n); ++n)
        for (int32_t i = 0; i < node.GetChildCount(key); ++i)
            if (auto* child = dynamic_cast<CNode*>(node.GetChildAt(key, i))) {
                BoundingBox placed = SubtreeBoxFromValues(*child);
                placed.Transform(LocalFromValues(*child));
                box.Merge(placed);
            }
    return box;
}

bool Near(float actual, float expected) { return std::abs(actual - expected) <= 1e-4f * (1.0f + std::abs(expected)); }

::testing::AssertionResult SameBox(const BoundingBox& actual, const BoundingBox& expected)
{
    const Vector3 corners[2][2] = {{actual.GetMin(), expected.GetMin()}, {actual.GetMax(), expected.GetMax()}};
    for (const auto& [a, e] : corners)
        for (int32_t axis = 0; axis < 3; ++axis)
            if (!Near(a.Component(axis), e.Component(axis)))
                return ::testing::AssertionFailure() << "box corner " << a.ToString().GetNarrow() << ", expected "
                                                     << e.ToString().GetNarrow();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameMatrix(const Matrix4x4& actual, const Matrix4x4& expected)
{
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column) {
            const float a = actual.Get(row, column);
            const float e = expected.Get(row, column);
            if (!Near(a, e))
                return ::testing::AssertionFailure() << "element " << row << "," << column << " is " << a
                                                     << ", expected " << e;
        }
    return ::testing::AssertionSuccess();
}

// A scene, a layer, two groups under it, three models under the first
// group and one under the second; all placed apart, the models with boxes.
class SlotStage {
public:
    SlotStage()
    {
        CAsset* made = nullptr;
        CComponentFactory::Instance().Create(kTestPlayerId, kTestPresentationId, kTypeScene, &made);
        scene.reset(static_cast<CScene*>(made));
        layer = Make(kTypeLayer);
        for (auto& group : groups)
            group = Make(kTypeGroup);
        for (auto& model : models)
            model = Make(kTypeModel);
        scene->AddChild(layer.get());
        for (auto& group : groups)
            layer->AddChild(group.get());
        for (size_t n = 0; n < models.size(); ++n)
            groups[n < 3 ? 0 : 1]->AddChild(models[n].get());
        float x = 1.0f;
        for (CNode* node : Nodes()) {
            node->SetPositionXYZ(x, 2.0f * x, -x);
            node->GetRotation()->SetRadians(0.1f * x, 0.2f * x, 0.05f * x);
            x += 1.0f;
        }
        for (auto& model : models) {
            model->SetOwnBox(BoundingBox(Vector3(-x, -1, -1), Vector3(1, x, 2)));
            x += 1.0f;
        }
    }
    ~SlotStage() { scene->RemoveAllChildren(true); }

    std::vector<CNode*> Nodes()
    {
        std::vector<CNode*> nodes{layer.get()};
        for (auto& group : groups)
            nodes.push_back(group.get());
        for (auto& model : models)
            nodes.push_back(model.get());
        return nodes;
    }

    void Frame(FrameContext& context) { scene->UpdateTree(context); }
    void Frame() { Frame(frame); }

    // Every node the last frame walked against the walk up its chain and
    // the boxes of its subtree.
    ::testing::AssertionResult WorldsMatch()
    {
        for (CNode* node : Nodes()) {
            if (!node->GetParent())
                continue;
            auto same = SameMatrix(node->GetGlobalMatrix(), WorldFromValues(node));
            if (same)
                same = SameBox(node->GetDisplayEntry(1).box, SubtreeBoxFromValues(*node));
            if (!same)
                return same << " (node " << node->GetId() << ")";
        }
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<CScene> scene;
    std::unique_ptr<HookedNode> layer;
    std::array<std::unique_ptr<HookedNode>, 2> groups;
    std::array<std::unique_ptr<HookedNode>, 4> models;
    FrameContext frame;

private:
    static std::unique_ptr<HookedNode> Make(uint32_t typeCode)
    {
        auto node = std::make_unique<HookedNode>(typeCode);
        node->Initialize(kTestPlayerId, kTestPresentationId);
        return node;
    }
};

struct WriteCase {
    const char* name;
    std::function<void(SlotStage&)> write;
};

const WriteCase kWrites[] = {
    {"PositionInPlace", [](SlotStage& s) { s.models[1]->SetPositionXYZ(40, 0, 0); }},
    {"SharedValueObject", [](SlotStage& s) { s.groups[0]->GetPosition()->SetY(-7); }},
    {"ValueReplaced", [](SlotStage& s) { s.models[2]->SetScale(SharedVector(new Vector3(2, 3, 4))); }},
    {"OldValueWrittenAfterItsReplacement",
     [](SlotStage& s) {
         const SharedRotation old = s.groups[1]->GetRotation();
         s.groups[1]->SetRotation(SharedRotation(new EulerRotation(0.5f, 0, 0)));
         old->SetX(2.5f);
     }},
    {"RotationInDegrees", [](SlotStage& s) { s.layer->SetRotationDegrees(0, 90, 0); }},
    {"PivotInPlace", [](SlotStage& s) { s.models[3]->SetPivotXYZ(1, 1, 0); }},
    {"ModelBoxChanged",
     [](SlotStage& s) { s.models[0]->SetOwnBox(BoundingBox(Vector3(0, 0, 0), Vector3(50, 1, 1))); }},
    {"LocalMatrixWritten",
     [](SlotStage& s) {
         Matrix4x4* local = nullptr;
         s.groups[1]->GetLocalTransform(local);
         local->Translate(100, 0, 0);
     }},
};

class WrittenBetweenFrames : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WrittenBetweenFrames, NextFrameTakesTheValue)
{
    SlotStage stage;
    stage.Frame();
    stage.Frame();
    ASSERT_TRUE(stage.WorldsMatch());
    GetParam().write(stage);
    stage.Frame();
    EXPECT_TRUE(stage.WorldsMatch());
}

INSTANTIATE_TEST_SUITE_P(Writers, WrittenBetweenFrames, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SceneSlotTable, NodeMovedElsewhereFollowsItsNewParent)
{
    SlotStage stage;
    stage.Frame();
    const Matrix4x4 before = stage.models[0]->GetGlobalMatrix();
    stage.groups[0]->RemoveChild(stage.models[0].get());
    // Detached, it describes the last frame that walked it, then and after
    // frames that no longer do.
    EXPECT_TRUE(SameMatrix(stage.models[0]->GetGlobalMatrix(), before));
    stage.Frame();
    EXPECT_TRUE(SameMatrix(stage.models[0]->GetGlobalMatrix(), before));
    stage.models[0]->SetPositionXYZ(-3, 0, 0);
    stage.groups[1]->AddChild(stage.models[0].get());
    stage.Frame();
    EXPECT_TRUE(stage.WorldsMatch());
    // A whole subtree moves under its sibling.
    stage.layer->RemoveChild(stage.groups[0].get());
    stage.groups[1]->AddChild(stage.groups[0].get());
    stage.Frame();
    EXPECT_TRUE(stage.WorldsMatch());
}

TEST(SceneSlotTable, PriorityChangeReordersWithoutMixingNodes)
{
    SlotStage stage;
    stage.Frame();
    stage.models[2]->SetPriority(9);
    stage.groups[1]->SetPriority(4);
    stage.Frame();
    // The nodes listed in walk order: groups before models, each list by
    // descending Priority.
    const std::vector<CNode*> expected{stage.layer.get(),     stage.groups[1].get(), stage.models[3].get(),
                                       stage.groups[0].get(), stage.models[2].get(), stage.models[0].get(),
                                       stage.models[1].get()};
    std::vector<CNode*> listed;
    for (size_t slot = 0; slot < stage.frame.sceneSlots.Size(); ++slot)
        listed.push_back(stage.frame.sceneSlots.NodeAt(slot));
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(stage.WorldsMatch());
    stage.models[0]->SetPositionXYZ(0, 0, 12);
    stage.Frame();
    EXPECT_TRUE(stage.WorldsMatch());
}

TEST(SceneSlotTable, ChangesMadeDuringTheWalkAreSeenByTheNextFrame)
{
    SlotStage stage;
    stage.Frame();
    // Ahead of the walk: a model moved to the other group and a value
    // written; behind it: a group's value written.
    stage.groups[0]->onUpdate = [&] {
        stage.groups[0]->RemoveChild(stage.models[2].get());
        stage.groups[1]->AddChild(stage.models[2].get());
        stage.models[3]->SetPositionXYZ(5, 5, 5);
    };
    stage.models[3]->onUpdate = [&] { stage.groups[0]->SetPositionXYZ(9, 9, 9); };
    stage.Frame();
    stage.Frame();
    EXPECT_TRUE(stage.WorldsMatch());
}

TEST(SceneSlotTable, TwoWalksTakeTheNodesInTurn)
{
    SlotStage stage;
    FrameContext other;
    stage.Frame();
    stage.models[1]->SetPositionXYZ(0, 8, 0);
    stage.Frame(other);
    EXPECT_TRUE(stage.WorldsMatch());
    stage.groups[0]->SetPositionXYZ(0, -8, 0);
    stage.Frame();
    EXPECT_TRUE(stage.WorldsMatch());
    // A walk of one branch takes only its nodes.
    stage.groups[1]->SetPositionXYZ(3, 3, 3);
    stage.groups[1]->UpdateTree(other);
    stage.models[0]->SetPositionXYZ(0, 0, 1);
    stage.Frame();
    EXPECT_TRUE(stage.WorldsMatch());
}

TEST(SceneSlotTable, NodesOutliveTheirWalkAndTheWalkOutlivesNodes)
{
    SlotStage stage;
    Matrix4x4 walked;
    {
        FrameContext shortLived;
        stage.Frame(shortLived);
        walked = stage.models[3]->GetGlobalMatrix();
    }
    // The table went; the node keeps what it held.
    EXPECT_TRUE(SameMatrix(stage.models[3]->GetGlobalMatrix(), walked));
    stage.Frame();
    // A node that goes while listed leaves nothing behind for the next
    // listing to hand back.
    stage.groups[0]->RemoveChild(stage.models[1].get());
    stage.models[1].reset();
    stage.Frame();
    for (CNode* node : {static_cast<CNode*>(stage.layer.get()), static_cast<CNode*>(stage.models[0].get()),
                        static_cast<CNode*>(stage.models[3].get())})
        EXPECT_TRUE(SameMatrix(node->GetGlobalMatrix(), WorldFromValues(node)));
}

// A node the walk meets twice (the trees changed from inside a notice can
// hold it in two lists) is listed once: both walk slots read its one state,
// and its going reaches the table, which then touches nothing of it.
TEST(SceneSlotTable, ANodeMetTwiceIsListedOnceAndItsGoingLeavesNothingListed)
{
    const auto make = [] {
        auto node = std::make_unique<HookedNode>(kTypeGroup);
        node->Initialize(kTestPlayerId, kTestPresentationId);
        return node;
    };
    std::unique_ptr<HookedNode> twice = make();
    std::unique_ptr<HookedNode> once = make();
    std::vector<SceneWalkOrder::Slot> slots(4, SceneWalkOrder::Slot{});
    slots[0].asset = twice.get();
    slots[1].asset = once.get();
    slots[2].asset = twice.get();
    slots[3].asset = twice.get();
    auto table = std::make_unique<SceneSlotTable>();
    twice->SetPositionXYZ(1, 2, 3);
    once->SetPositionXYZ(4, 5, 6);
    table->Rebuild(slots);
    ASSERT_EQ(table->Size(), 2u);
    EXPECT_EQ(table->NodeAt(0), twice.get());
    EXPECT_EQ(table->NodeAt(1), once.get());
    EXPECT_EQ(slots[2].state, slots[0].state);
    EXPECT_EQ(slots[3].state, slots[0].state);
    EXPECT_NE(slots[1].state, slots[0].state);
    // Made again from the same order, the node keeps its state.
    table->Rebuild(slots);
    EXPECT_EQ(*twice->GetPosition(), Vector3(1, 2, 3));
    twice.reset();
    EXPECT_EQ(table->NodeAt(0), nullptr);
    table.reset();
    EXPECT_EQ(*once->GetPosition(), Vector3(4, 5, 6));
}

} // namespace
