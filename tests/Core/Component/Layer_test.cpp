/*
 * Checks how layers are placed, ordered, picked and made transparent when a scene is walked frame
 * by frame. Setters only store percentages; running a frame turns them into pixel rectangles,
 * cameras, opacities and render items, so tests set values first, run, and then look. A camera
 * works with the rectangle its layer had in the frame before, which is why camera tests run two
 * frames. Tables feed the parameterised tests, and their names become test names.
 */
#include "Core/Component/Camera.h"
#include "Core/Component/Group.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Model.h"
#include "Core/Component/PickContext.h"
#include "Core/Component/Scene.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/LayerPublishable.h"
#include "tests/support/ComponentTree.h"
#include "tests/support/MakeComponent.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/TestFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {
// The value that a coordinate too large for a 32-bit integer is held to.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

::testing::AssertionResult SameRect(const Rect& actual, const Rect& expected)
{
    // Compares all four edges exactly. On a mismatch both rectangles are printed, which a plain
    // comparison would not do.
    if (actual.left == expected.left && actual.top == expected.top && actual.right == expected.right &&
        actual.bottom == expected.bottom)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.left << ", " << actual.top << ", " << actual.right << ", "
                                         << actual.bottom << ") instead of (" << expected.left << ", "
                                         << expected.top << ", " << expected.right << ", " << expected.bottom << ")";
}

// A scene with one layer, walked frame by frame.
struct OneLayer : ComponentTree {
    // The base class is built before the member, so the scene already exists when the layer is
    // added to it.
    explicit OneLayer(const Rect& renderRect) : ComponentTree(renderRect), layer(&Add<CLayer>(*scene, kTypeLayer)) {}

    CLayer* layer;
};

struct PlacementCase {
    const char* name;
    Rect render;
    // All six are percentages: position and size of the render rectangle, pivot of the layer's own
    // extent.
    float x, y, width, height, pivotX, pivotY;
    Rect layer;
    Rect clipped;
};

// GoogleTest finds this overload by argument type and prints the name instead of the raw bytes of
// the case.
void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

// Has to stand above the table: both are set up at start, in the order they are written.
const float kNaN = std::nanf("");

// A product that comes out whole ends one pixel nearer 0: 10 percent of 640 gives 63 and -10
// percent gives -63, while 33.333 percent of 100 gives 33. Half of 640 gives 319, so the right
// edge is 63 + 319 = 382. The pivot works the same way on the extent: 50 percent of 319 takes 159
// off 63, giving -96. Clipping cuts to the render rectangle, whose right edge counts as 640. Far
// outside, the clipped left edge can lie beyond the right one.
const PlacementCase kPlacements[] = {
    {"FullSizeEndsOnePixelInside", {0, 0, 640, 480}, 0, 0, 100, 100, 0, 0, {0, 0, 639, 479}, {0, 0, 639, 479}},
    {"PercentOfTheRenderRect", {0, 0, 640, 480}, 10, 20, 50, 25, 0, 0, {63, 95, 382, 214}, {63, 95, 382, 214}},
    {"PivotMovesLeftAndUp", {0, 0, 640, 480}, 10, 20, 50, 25, 50, 100, {-96, -23, 223, 96}, {0, 0, 223, 96}},
    {"FractionsTruncateTowardZero", {0, 0, 100, 100}, 33.333f, 0, 100, 100, 0, 0, {33, 0, 132, 99}, {33, 0, 100, 99}},
    {"NegativeOffsetTruncatesTowardZero", {0, 0, 640, 480}, -10, 0, 100, 100, 0, 0, {-63, 0, 576, 479},
     {0, 0, 576, 479}},
    {"OffsetRenderRect", {100, 50, 740, 530}, 10, 20, 50, 25, 0, 0, {163, 145, 482, 264}, {163, 145, 482, 264}},
    {"HugeOffsetSaturates", {0, 0, 640, 480}, 1e30f, 0, 100, 100, 0, 0, {kMax, 0, kMax, 479}, {kMax, 0, 640, 479}},
    {"NaNSizeGivesNoExtent", {0, 0, 640, 480}, 0, 0, kNaN, 100, 0, 0, {0, 0, 0, 479}, {0, 0, 0, 479}},
};

class LayerPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(LayerPlacement, RectanglesInWindowPixels)
{
    const PlacementCase& c = GetParam();
    OneLayer tree(c.render);
    tree.layer->SetX(c.x);
    tree.layer->SetY(c.y);
    tree.layer->SetWidth(c.width);
    tree.layer->SetHeight(c.height);
    tree.layer->SetPivotX(c.pivotX);
    tree.layer->SetPivotY(c.pivotY);
    // The setters do not move the rectangles; one walk of the scene works them out.
    tree.frames.Run(*tree.scene);
    EXPECT_TRUE(SameRect(*tree.layer->GetLayerRect(), c.layer));
    EXPECT_TRUE(SameRect(*tree.layer->GetClippedRect(), c.clipped));
}

// GoogleTest allows only letters and digits in these names, so the names in the tables have no
// spaces.
INSTANTIATE_TEST_SUITE_P(Table, LayerPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Layer, ItsCameraSeesThePlacementOneFrameLater)
{
    OneLayer tree({0, 0, 640, 480});
    auto* camera = &tree.Add<CCamera>(*tree.layer, kTypeCamera);
    tree.layer->SetX(10);
    tree.layer->SetY(20);
    tree.layer->SetWidth(50);
    tree.layer->SetHeight(25);
    tree.frames.Run(*tree.scene);
    // The layer's rectangle was still empty when the camera took it in this first frame.
    EXPECT_TRUE(SameRect(*camera->GetViewport(), {0, 0, 0, 0}));
    EXPECT_TRUE(camera->GetProjectionMatrix()->IsIdentity()) << "no extent yet";
    tree.frames.Run(*tree.scene);
    EXPECT_TRUE(SameRect(*camera->GetViewport(), {63, 95, 382, 214}));
    EXPECT_FALSE(camera->GetProjectionMatrix()->IsIdentity());
    tree.layer->SetX(0);
    tree.frames.Run(*tree.scene);
    // The layer has already moved to 0, but its camera still shows the old place and needs one
    // more frame to follow.
    EXPECT_TRUE(SameRect(*camera->GetViewport(), {63, 95, 382, 214}));
    EXPECT_TRUE(SameRect(*tree.layer->GetLayerRect(), {0, 95, 319, 214}));
}

TEST(Layer, HandsItselfOverAfterItsSubtreeWithItsLayerCount)
{
    OneLayer tree({0, 0, 640, 480});
    auto* second = &tree.Add<CLayer>(*tree.scene, kTypeLayer);
    second->SetPriority(5);
    // Sorts the layers by their new priority, so that the second one is walked last.
    tree.scene->ResortChildren(kTypeLayer);
    tree.Add<CCamera>(*second, kTypeCamera);
    tree.frames.Run(*tree.scene);
    const auto& items = tree.frames.render.items;
    // Stops the test here if the list differs, because the lines below index into it and cast by
    // class code.
    ASSERT_EQ(tree.frames.ClassCodes(),
              (std::vector<uint32_t>{CLayer::kClassCode, CCamera::kClassCode, CLayer::kClassCode,
                                     MakeRenderClassCode("QVSC")}));
    EXPECT_EQ(items[0].layerCount, 1);
    // The camera hangs under the second layer and already carries 2, so the count goes up before
    // the subtree is walked, although the layer's own item comes after it.
    EXPECT_EQ(items[1].layerCount, 2);
    EXPECT_EQ(items[2].layerCount, 2);
    EXPECT_EQ(&static_cast<OwnedRenderObject<CLayer>*>(items[2].object)->GetOwner(), second);
    EXPECT_EQ(tree.frames.frame.traversal.layerCount, 2);
    tree.scene->ReleaseRenderObject(nullptr);
    // Giving its own object back to the layer must not free it, since it is used again on the next
    // line.
    second->ReleaseRenderObject(second->GetRenderObject());
    EXPECT_EQ(second->GetRenderObject()->GetClassCode(), CLayer::kClassCode) << "its own object is kept";
}

// Two layers under a scene, one of them with a camera; layers update in
// ascending Priority.
struct CameraOrderCase {
    const char* name;
    // True puts the camera under the layer updated first, false under the second.
    bool cameraOnTheFirstUpdated;
    bool firstHasCamera;
    bool secondHasCamera;
};

void PrintTo(const CameraOrderCase& c, std::ostream* out) { *out << c.name; }

// The layer updated second finds the camera of the first, but the first cannot find one that is
// only met after it.
const CameraOrderCase kCameraOrders[] = {
    {"LaterLayerBorrowsTheCamera", true, true, true},
    {"EarlierLayerHasNone", false, false, true},
};

class LayerCameraOrder : public ::testing::TestWithParam<CameraOrderCase> {};

TEST_P(LayerCameraOrder, OnlyLayersWithACameraArePicked)
{
    const CameraOrderCase& c = GetParam();
    OneLayer tree({0, 0, 640, 480});
    CLayer& first = *tree.layer;
    first.SetPriority(1);
    auto* second = &tree.Add<CLayer>(*tree.scene, kTypeLayer);
    second->SetPriority(2);
    tree.scene->ResortChildren(kTypeLayer);
    tree.Add<CCamera>(c.cameraOnTheFirstUpdated ? first : *second, kTypeCamera);
    tree.frames.Run(*tree.scene);
    // The second frame gives the camera a viewport with an extent, without which no ray could be
    // aimed.
    tree.frames.Run(*tree.scene);
    EXPECT_EQ(first.HasCamera(), c.firstHasCamera);
    EXPECT_EQ(second->HasCamera(), c.secondHasCamera);
    for (CLayer* layer : {&first, second}) {
        PickContext inside(320, 240, true);
        EXPECT_EQ(layer->Traverse(inside), layer->HasCamera());
        // A new context has a zero direction, so any other value shows that the ray was set.
        EXPECT_EQ(inside.rayDirection != Vector3(), layer->HasCamera()) << "the ray is aimed through the camera";
        // The clipped rectangle ends at 479, so row 480 is the first one outside.
        PickContext outside(639, 480, true);
        EXPECT_FALSE(layer->Traverse(outside)) << "below the clipped rectangle";
    }
    // Uses the second layer because it has a camera in both cases.
    PickContext edge(639, 479, true);
    EXPECT_TRUE(second->Traverse(edge)) << "edges belong to the rectangle";
}

INSTANTIATE_TEST_SUITE_P(Table, LayerCameraOrder, ::testing::ValuesIn(kCameraOrders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Layer, NodesKeepTheViewOfTheLayerTheyWereUpdatedIn)
{
    OneLayer tree({0, 0, 640, 480});
    tree.layer->SetPriority(1);
    auto* second = &tree.Add<CLayer>(*tree.scene, kTypeLayer);
    second->SetPriority(2);
    tree.scene->ResortChildren(kTypeLayer);
    auto* firstGroup = &tree.Add<CGroup>(*tree.layer, kTypeGroup);
    auto* secondGroup = &tree.Add<CGroup>(*second, kTypeGroup);
    tree.Add<CCamera>(*tree.layer, kTypeCamera);
    tree.Add<CCamera>(*second, kTypeCamera);
    tree.frames.Run(*tree.scene);
    tree.frames.Run(*tree.scene);
    // Compares addresses: each group must refer to the view of its own layer, even though the
    // second layer was updated later.
    EXPECT_EQ(firstGroup->GetCameraView(), &tree.layer->GetLayerCameraView());
    EXPECT_EQ(secondGroup->GetCameraView(), &second->GetLayerCameraView());
}

TEST(Layer, OpacityPercentIsSilentAndMultipliesIntoItsSubtree)
{
    OneLayer tree({0, 0, 640, 480});
    auto* group = &tree.Add<CGroup>(*tree.layer, kTypeGroup);
    RecordingObserver observer;
    tree.layer->GetPublishable()->SetObserver(&observer);
    // Setting the percentage sends no notice, unlike the other setters tried here.
    tree.layer->SetOpacity(40);
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_FLOAT_EQ(tree.layer->GetOpacity(), 40.0f);
    group->SetOpacity(50);
    tree.frames.Run(*tree.scene);
    // 40 percent of 50 percent, given as a fraction: 0.4 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(group->GetEffectiveOpacity(), 0.2f);
    // The fraction is a separate way in: it does send a notice, under id 80.
    tree.layer->SetOpacityFraction(1.0f);
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0].id, 80);
    EXPECT_FLOAT_EQ(tree.layer->GetOpacity(), 40.0f) << "the fraction alone leaves the percent";
    tree.layer->GetPublishable()->SetObserver(nullptr);
}

struct HeldOpacityCase {
    const char* name;
    // Percentages as written by the caller; the effective value is a fraction from 0 to 1.
    float layer, group, model;
    float effective;
};

void PrintTo(const HeldOpacityCase& c, std::ostream* out) { *out << c.name; }

// Each node's own percent is held to 0-100 before it multiplies.
const HeldOpacityCase kHeldOpacities[] = {
    {"WithinTheRangeMultiply", 50, 40, 50, 0.1f},
    {"PastFullCountsAsFull", 200, 100, 50, 0.5f},
    {"PastFullMakesUpForNothingBelow", 300, 20, 100, 0.2f},
    {"TwoNegativesDrawNothing", -100, 100, -100, 0.0f},
    {"ThreeNegativesDrawNothing", -50, -50, -50, 0.0f},
};

class LayerHeldOpacity : public ::testing::TestWithParam<HeldOpacityCase> {};

// Holding only the final product would not do. 300 and 20 percent would multiply to 0.6 instead of
// 0.2, and -100 twice would cancel out to full opacity instead of 0.
TEST_P(LayerHeldOpacity, EachOwnOpacityIsHeldBeforeTheProduct)
{
    const HeldOpacityCase& c = GetParam();
    OneLayer tree({0, 0, 640, 480});
    auto& group = tree.Add<CGroup>(*tree.layer, kTypeGroup);
    auto& model = tree.Add<CModel>(group, kTypeModel);
    tree.layer->SetOpacity(c.layer);
    group.SetOpacity(c.group);
    model.SetOpacity(c.model);
    tree.frames.Run(*tree.scene);
    EXPECT_FLOAT_EQ(model.GetEffectiveOpacity(), c.effective);
    EXPECT_FLOAT_EQ(tree.layer->GetOpacity(), c.layer) << "kept as written";
}

INSTANTIATE_TEST_SUITE_P(Table, LayerHeldOpacity, ::testing::ValuesIn(kHeldOpacities),
                         [](const auto& info) { return std::string(info.param.name); });

struct SetterCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*set)(CLayer&);
    int32_t id;
};

void PrintTo(const SetterCase& c, std::ostream* out) { *out << c.name; }

// Id 80 is left out, as it belongs to the opacity, which has a test of its own above.
const SetterCase kSetters[] = {
    {"X", [](CLayer& l) { l.SetX(1); }, 73},
    {"Y", [](CLayer& l) { l.SetY(1); }, 74},
    {"PivotX", [](CLayer& l) { l.SetPivotX(1); }, 75},
    {"PivotY", [](CLayer& l) { l.SetPivotY(1); }, 76},
    {"Width", [](CLayer& l) { l.SetWidth(1); }, 77},
    {"Height", [](CLayer& l) { l.SetHeight(1); }, 78},
    {"Border", [](CLayer& l) { l.SetBorder(true); }, 79},
    {"Color", [](CLayer& l) { l.SetColor(SharedColor(new Color(1, 0, 0, 1))); }, 81},
    {"Transparent", [](CLayer& l) { l.SetTransparent(true); }, 82},
};

class LayerSetter : public ::testing::TestWithParam<SetterCase> {};

TEST_P(LayerSetter, TellsTheObserverUnderItsAttributeId)
{
    auto layer = MakeComponent<CLayer>(kTypeLayer);
    RecordingObserver observer;
    layer->GetPublishable()->SetObserver(&observer);
    GetParam().set(*layer);
    // Exactly one notice: a setter that told the observer twice would fail here.
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0].id, GetParam().id);
    // The observer is destroyed before the layer, so it is detached first.
    layer->GetPublishable()->SetObserver(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, LayerSetter, ::testing::ValuesIn(kSetters),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Layer, CopiesOnlyFromAnotherLayer)
{
    auto layer = MakeComponent<CLayer>(kTypeLayer);
    auto other = MakeComponent<CLayer>(kTypeLayer);
    other->SetWidth(30);
    auto group = MakeComponent<CGroup>(kTypeGroup);
    group->SetName(u"group");
    // Copying from another type is ignored as a whole, so not even the name comes over. Null
    // raises instead.
    layer->CopyFrom(group.get());
    EXPECT_FALSE(layer->GetName().EqualsText(u"group"));
    layer->CopyFrom(other.get());
    EXPECT_FLOAT_EQ(layer->GetWidth(), 30.0f);
    EXPECT_ANY_THROW(layer->CopyFrom(nullptr));
}
} // namespace
