/*
 * Checks how a node turns its position, rotation, scale and pivot into a matrix, and how the
 * per-frame walk hands transforms and opacity from parent to child. Table cases test one node's
 * local matrix alone. Other tests walk a small tree with UpdateTree, then read the results from
 * the nodes, the recording render context and the traversal stacks held in the frame. The camera
 * tests put a view in the frame first, because a node takes its view from the walk and needs it to
 * map window points.
 */
#include "Core/Component/CameraView.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/PickContext.h"
#include "Core/Component/FrameContext.h"
#include "Core/Component/Group.h"
#include "Core/Component/Scene.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/EulerRotation.h"
#include "Core/VirtualAssets/Publishable.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/RecordingRenderContext.h"
#include "tests/support/TestComponents.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {
constexpr float kTolerance = 1e-5f;
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

// Works on a copy because Transform changes its vector in place.
Vector3 MapPoint(const Matrix4x4& matrix, const Vector3& point)
{
    Vector3 mapped = point;
    mapped.Transform(matrix, true);
    return mapped;
}

void ExpectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.X(), expected.X(), kTolerance);
    EXPECT_NEAR(actual.Y(), expected.Y(), kTolerance);
    EXPECT_NEAR(actual.Z(), expected.Z(), kTolerance);
}

// The point is given in the node's own space and the expected result in its parent's; rotation is
// in radians.
struct TransformCase {
    const char* name;
    Vector3 position;
    EulerRotation rotation;
    Vector3 scale;
    Vector3 pivot;
    Vector3 point;
    Vector3 expected;
};

// The rows pin down one order: subtract the pivot, scale, rotate, then add the position. The first
// row shows that the pivot is scaled too: (0 - 1) * 2 + 1 = -1 in x. In the fifth, 2 - 1 = 1 along
// x turns to 1 along y and then moves to (10, 1, 0). In the last, x grows to 3 before the roll
// carries it to y; rolling first would leave y at 1.
const TransformCase kTransformCases[] = {
    {"scaled pivot", {1, 2, 3}, {0, 0, 0}, {2, 2, 2}, {1, 0, 0}, {0, 0, 0}, {-1, 2, 3}},
    {"yaw turns x to -z", {0, 0, 0}, {0, kHalfPi, 0}, {1, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0, 0, -1}},
    {"pitch turns y to z", {0, 0, 0}, {kHalfPi, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {"roll turns x to y", {0, 0, 0}, {0, 0, kHalfPi}, {1, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    {"rotate after pivot, then place", {10, 0, 0}, {0, 0, kHalfPi}, {1, 1, 1}, {1, 0, 0}, {2, 0, 0}, {10, 1, 0}},
    {"scale before rotation", {0, 0, 0}, {0, 0, kHalfPi}, {3, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0, 3, 0}},
};

class LocalTransform : public ::testing::TestWithParam<TransformCase> {};

TEST_P(LocalTransform, ScalesShiftsThePivotRotatesThenTranslates)
{
    const TransformCase& c = GetParam();
    auto node = MakeTestNode(kTypeGroup);
    node->SetPositionXYZ(c.position.X(), c.position.Y(), c.position.Z());
    node->GetRotation()->SetRadians(c.rotation.X(), c.rotation.Y(), c.rotation.Z());
    node->SetScaleXYZ(c.scale.X(), c.scale.Y(), c.scale.Z());
    node->SetPivotXYZ(c.pivot.X(), c.pivot.Y(), c.pivot.Z());
    // No tree walk runs here, so the matrix has to be built by hand after the last setter and
    // before it is read.
    node->BuildLocalTransform();
    ExpectNear(MapPoint(node->GetLocalMatrix(), c.point), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, LocalTransform, ::testing::ValuesIn(kTransformCases),
                         [](const auto& info) {
                             // GoogleTest wants only letters, digits and underscores in a case
                             // name, so "yaw turns x to -z" becomes "yaw_turns_x_to__z". The cast
                             // to unsigned char matters because isalnum is undefined for negative
                             // values.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// A scene with one layer holding a group holding a model.
struct SmallTree {
    // The factory returns nodes through a CAsset pointer, so each is cast to the class its type
    // code asked for. The layer and model already exist here, made by their member initialisers.
    SmallTree()
    {
        CAsset* made = nullptr;
        CComponentFactory::Instance().Create(kTestPlayerId, kTestPresentationId, kTypeScene, &made);
        scene.reset(static_cast<CScene*>(made));
        CComponentFactory::Instance().Create(kTestPlayerId, kTestPresentationId, kTypeGroup, &made);
        group.reset(static_cast<CGroup*>(made));
        scene->AddChild(layer.get());
        layer->AddChild(group.get());
        group->AddChild(model.get());
        frame.traversal.renderContext = &render;
    }
    // Takes the tree apart while its nodes still exist; after this body the members are destroyed
    // in reverse order, the model first and the scene last.
    ~SmallTree() { scene->RemoveAllChildren(true); }

    std::unique_ptr<CScene> scene;
    std::unique_ptr<TestNode> layer = MakeTestNode(kTypeLayer);
    std::unique_ptr<CGroup> group;
    std::unique_ptr<TestNode> model = MakeTestNode(kTypeModel);
    RecordingRenderContext render;
    FrameContext frame;
};

TEST(NodeWalk, GlobalTransformIsLocalTimesParent)
{
    SmallTree tree;
    tree.layer->SetPositionXYZ(0, 0, 5);
    tree.group->GetRotation()->SetRadians(0, 0, kHalfPi);
    tree.group->SetPositionXYZ(1, 0, 0);
    tree.model->SetPositionXYZ(2, 0, 0);
    tree.scene->UpdateTree(tree.frame);
    // The model's origin sits at (2, 0, 0) in the group; the roll turns that to (0, 2, 0), the
    // group's position moves it to (1, 2, 0) and the layer's to (1, 2, 5).
    ExpectNear(MapPoint(tree.model->GetGlobalMatrix(), Vector3()), Vector3(1, 2, 5));
    // Local stands on the left because it applies to a point first, before the parent's matrix.
    const Matrix4x4 expected = tree.model->GetLocalMatrix() * tree.group->GetGlobalMatrix();
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            EXPECT_NEAR(tree.model->GetGlobalMatrix().Get(row, column), expected.Get(row, column), kTolerance);
}

TEST(NodeWalk, OpacityMultipliesDownTheTree)
{
    SmallTree tree;
    // Opacity is set in percent and carried as a fraction. The model's own value is left alone, so
    // its 0.5 comes from the group.
    tree.group->SetOpacity(50);
    EXPECT_FLOAT_EQ(*tree.group->GetOpacityFraction(), 0.5f);
    tree.scene->UpdateTree(tree.frame);
    EXPECT_FLOAT_EQ(tree.group->GetEffectiveOpacity(), 0.5f);
    EXPECT_FLOAT_EQ(tree.model->GetEffectiveOpacity(), 0.5f);
}

TEST(NodeWalk, EveryStackIsBalancedAfterAFrame)
{
    SmallTree tree;
    // One frame serves all three walks, so an entry left behind by one would still be there after
    // the next. The single entry expected is the base one, which is the identity for matrices.
    for (int32_t frame = 0; frame < 3; ++frame) {
        tree.scene->UpdateTree(tree.frame);
        const CTraversalStack& walk = tree.frame.traversal;
        EXPECT_EQ(walk.matrixStack.Size(), 1u);
        EXPECT_TRUE(walk.matrixStack.Top().IsIdentity());
        EXPECT_EQ(walk.opacityStack.Size(), 1u);
        EXPECT_EQ(walk.boundsStack.Size(), 1u);
        EXPECT_EQ(walk.interactiveStack.Size(), 1u);
        EXPECT_EQ(walk.inheritedInteractiveStack.Size(), 1u);
        EXPECT_NO_THROW(walk.CheckBalanced());
    }
}

TEST(NodeWalk, TheSceneHandsItsObjectLastWithTheWalkState)
{
    SmallTree tree;
    tree.scene->UpdateTree(tree.frame);
    ASSERT_EQ(tree.render.items.size(), 1u) << "display entries stay off, test nodes draw nothing";
    // The letters pack with the first in the highest byte: Q 0x51, V 0x56, S 0x53, C 0x43.
    EXPECT_EQ(tree.render.items[0].classCode, MakeRenderClassCode("QVSC"));
    EXPECT_EQ(tree.render.items[0].classCode, 0x51565343u);
    EXPECT_EQ(tree.frame.traversal.layerCount, 0);
}

TEST(NodeWalk, EnabledDisplayEntriesWithABoxAreHandedOver)
{
    SmallTree tree;
    // The model's box is empty, so neither setting adds an item; the one counted below is the
    // scene's own.
    tree.model->SetDisplayEntry(true, false, nullptr);
    tree.model->SetDisplayEntry(true, true, nullptr);
    tree.scene->UpdateTree(tree.frame);
    EXPECT_EQ(tree.render.items.size(), 1u) << "empty boxes are never drawn";
}

TEST(NodeWalk, AnInactiveNodePushesNothing)
{
    SmallTree tree;
    tree.group->SetActive(false);
    tree.scene->UpdateTree(tree.frame);
    EXPECT_EQ(tree.frame.traversal.matrixStack.Size(), 1u);
    EXPECT_NO_THROW(tree.frame.traversal.CheckBalanced());
}

TEST(TraversalCheck, UnbalancedOrOutOfRangeOpacityRaises)
{
    const char16_t* source = u"core\\component\\TraversalStack";
    const HRESULT code = MakeHResult(0x80044465u);
    CTraversalStack walk;
    EXPECT_NO_THROW(walk.CheckBalanced());
    // The stack starts with one base entry, so this makes two. The value 0.5 is within range and
    // only the count is wrong.
    walk.opacityStack.Push(0.5f);
    try {
        walk.CheckBalanced();
        ADD_FAILURE() << "an extra entry passed";
    } catch (const CQVExceptionClass& error) {
        EXPECT_EQ(error.GetCode(), code);
        EXPECT_EQ(error.GetLine(), 97);
    }
    // Now both rules are broken, with 1.5 on top of two other entries. The different line number
    // shows that the range is tested before the count.
    walk.opacityStack.Push(1.5f);
    try {
        walk.CheckBalanced();
        ADD_FAILURE() << "an opacity above 1 passed";
    } catch (const CQVExceptionClass& error) {
        EXPECT_EQ(error.GetLine(), 96);
    }
    // Three pops take off 1.5, 0.5 and the base entry, so the check must also raise when there is
    // no top to look at.
    walk.opacityStack.Pop();
    walk.opacityStack.Pop();
    walk.opacityStack.Pop();
    EXPECT_TRUE(RaisesQVException([&] { walk.CheckBalanced(); }, code, source)) << "an emptied stack";
}

TEST(NodeAccessors, DegreesAndNullOutputs)
{
    auto node = MakeTestNode(kTypeGroup);
    node->SetRotationDegrees(90, 0, 0);
    EXPECT_NEAR(node->GetRotation()->X(), kHalfPi, 1e-6);
    float x = -1, y = -1, z = -1;
    // A single null output stops the call from writing the others, so x and z keep their -1
    // markers.
    node->GetRotationDegrees(&x, nullptr, &z);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(z, -1);
    node->GetRotationDegrees(&x, &y, &z);
    EXPECT_NEAR(x, 90, 1e-3);
    Vector3* position = nullptr;
    EulerRotation* rotation = nullptr;
    Vector3* scale = nullptr;
    // Unlike the degrees getter, this one raises when an output is null.
    EXPECT_TRUE(RaisesQVException([&] { node->GetTransformAttributes(&position, &rotation, &scale, nullptr); },
                                  MakeHResult(0x800455F0u), u"Core\\Component\\Node"));
}

TEST(NodeAccessors, WindowToLocalWithoutACameraGivesThePosition)
{
    auto node = MakeTestNode(kTypeGroup);
    node->SetPositionXYZ(4, 5, 6);
    Vector3 out;
    node->WindowToLocal(10, 20, 0, &out);
    ExpectNear(out, Vector3(4, 5, 6));
    EXPECT_TRUE(RaisesQVException([&] { node->WindowToLocal(1, 1, 0, nullptr); }, MakeHResult(0x800455F0u),
                                  u"Core\\Component\\Node"));
}
} // namespace

namespace {
TEST(CameraViewUse, OrthographicWindowPointKeepsTheNodeDepth)
{
    auto layer = MakeTestNode(kTypeLayer);
    auto group = MakeTestNode(kTypeGroup);
    layer->AddChild(group.get());
    group->SetPositionXYZ(1, 2, 30);
    CameraView view;
    Matrix4x4 identity;
    view.Fill(identity, identity, Rect{0, 0, 200, 100}, true, 60.0f);
    FrameContext frame;
    frame.currentCameraView = &view;
    // The walk is what hands the frame's view to the nodes; without it the group would have no
    // camera and return its plain position.
    layer->UpdateTree(frame);
    ASSERT_EQ(group->GetCameraView(), &view);
    Vector3 out;
    // In this orthographic view, window x passes through as 15, window y changes sign to -25, and
    // depth is the node's 30 plus the 2 passed in. The node's own x and y play no part.
    group->WindowToLocal(15, 25, 2.0f, &out);
    ExpectNear(out, Vector3(15, -25, 32));
}

TEST(CameraViewUse, PerspectivePointAtTheNodeDepthMapsBackToTheNode)
{
    auto layer = MakeTestNode(kTypeLayer);
    auto group = MakeTestNode(kTypeGroup);
    layer->AddChild(group.get());
    // The group lies at world depth 10 + 5 = 15. The mapped point comes back in the layer's space,
    // so 15 - 10 = 5, and with 3 more depth 18 - 10 = 8.
    layer->SetPositionXYZ(0, 0, 10);
    group->SetPositionXYZ(0, 0, 5);
    CameraView view;
    Matrix4x4 identity;
    view.Fill(identity, identity, Rect{0, 0, 200, 100}, false, 60.0f);
    FrameContext frame;
    frame.currentCameraView = &view;
    layer->UpdateTree(frame);
    Vector3 out;
    // The viewport's centre lies on the view axis, at the node's depth.
    group->WindowToLocal(100, 50, 0.0f, &out);
    ExpectNear(out, Vector3(0, 0, 5));
    group->WindowToLocal(100, 50, 3.0f, &out);
    ExpectNear(out, Vector3(0, 0, 8));
}

TEST(CameraViewUse, PickRayOnlyForPointsStrictlyInsideTheViewport)
{
    CameraView view;
    Matrix4x4 world;
    world.Translate(1, 2, 3);
    view.Fill(world, Matrix4x4(), Rect{0, 0, 100, 100}, false, 60.0f);
    // An x of 0 is on the viewport's border, which does not count as inside, so the ray direction
    // stays zero.
    PickContext edge(0, 50, false);
    view.MakePickRay(edge);
    ExpectNear(edge.rayDirection, Vector3());
    PickContext centre(50, 50, false);
    // The middle of the viewport looks straight ahead: the ray starts at the camera's position and
    // runs along +z.
    view.MakePickRay(centre);
    ExpectNear(centre.rayOrigin, Vector3(1, 2, 3));
    ExpectNear(centre.rayDirection, Vector3(0, 0, 1));
}
} // namespace
