/*
 * Drives cameras through frame updates and checks the projection, rotation, matrices and pick rays
 * that come out. Simple cases walk a lone camera with hand-set viewports; those that depend on
 * parents or sibling order build a tree with a scene and a layer and run whole passes. Most of the
 * checks are tables whose rows each become a named test. The projection and look-at rotation are
 * worked out during the walk, so a test sets its values first, walks, and only then reads the
 * results.
 */
#include "Core/Component/Camera.h"
#include "Core/Component/CameraView.h"
#include "Core/Component/Group.h"
#include "Core/Component/Layer.h"
#include "Core/Component/PickContext.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/EulerRotation.h"
#include "Core/VirtualAssets/CameraPublishable.h"
#include "tests/support/ComponentTree.h"
#include "tests/support/RecordingObserver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {
constexpr float kPi = 3.14159265f;

// Walks a lone camera as if its layer had the given viewport.
void Walk(CCamera& camera, const Rect& layerViewport, const Rect& renderRect)
{
    // The rectangles are written after the frame is built, so the layer viewport can differ from
    // the render rectangle.
    TestFrame frames(renderRect);
    frames.frame.traversal.layerViewport = layerViewport;
    frames.frame.traversal.renderRect = renderRect;
    camera.UpdateTree(frames.frame);
    EXPECT_EQ(frames.frame.currentCamera, &camera) << "announces itself to its layer";
}

struct ProjectionCase {
    const char* name;
    bool orthographic;
    float fov;
    Rect layer;
    Rect render;
    // The digits are row and column. Row 3 holds the translation terms, as the matrices multiply
    // row vectors.
    float m00, m11, m22, m32, m23, m33;
};

// gtest finds this overload by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const ProjectionCase& c, std::ostream* out) { *out << c.name; }

// The half-degree factor is a float a little below pi/360, so 60 degrees
// gives 1.7320859 rather than the square root of three.
const ProjectionCase kProjections[] = {
    {"Perspective", false, 60, {0, 0, 640, 480}, {0, 0, 640, 480}, 1.2990644f, 1.7320859f, -1.0040081f, 20.040081f,
     -1, 0},
    {"PerspectiveAspectOfTheRenderRectNotTheLayer", false, 60, {0, 0, 100, 400}, {0, 0, 800, 400}, 0.86604297f,
     1.7320859f, -1.0040081f, 20.040081f, -1, 0},
    {"Orthographic", true, 60, {0, 0, 640, 480}, {0, 0, 640, 480}, 0.003125f, 0.0041666669f, -0.00040080160f,
     1.0040081f, 0, 1},
};

class CameraProjection : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(CameraProjection, FromTheClipPlanesFieldOfViewAndRenderRect)
{
    const ProjectionCase& c = GetParam();
    // The clip planes keep their defaults. Planes at 10 and 5000 reproduce the depth terms of the
    // table: 5010 / 4990 is about 1.00401, and 2 * 10 * 5000 / 4990 about 20.0401. The horizontal
    // scale is the vertical one divided by the aspect: 1.7320859 * 480 / 640 = 1.2990644. In the
    // orthographic case the scales are 2 / 640 and 2 / 480.
    auto camera = MakeComponent<CCamera>(kTypeCamera);
    camera->SetOrthographic(c.orthographic);
    camera->SetFOV(c.fov);
    Walk(*camera, c.layer, c.render);
    const Matrix4x4& m = *camera->GetProjectionMatrix();
    EXPECT_FLOAT_EQ(m.Get(0, 0), c.m00);
    EXPECT_FLOAT_EQ(m.Get(1, 1), c.m11);
    EXPECT_FLOAT_EQ(m.Get(2, 2), c.m22);
    EXPECT_FLOAT_EQ(m.Get(3, 2), c.m32);
    EXPECT_FLOAT_EQ(m.Get(2, 3), c.m23);
    EXPECT_FLOAT_EQ(m.Get(3, 3), c.m33);
    // No skew and no sideways shift: these entries stay zero in both kinds of projection.
    for (const auto& [row, column] : {std::pair{0, 1}, {1, 0}, {3, 0}, {3, 1}, {0, 3}})
        EXPECT_EQ(m.Get(row, column), 0.0f) << row << column;
}

// gtest accepts only letters, digits and underscores in a generated name and needs each one to be
// unique, hence names without spaces.
INSTANTIATE_TEST_SUITE_P(Table, CameraProjection, ::testing::ValuesIn(kProjections),
                         [](const auto& info) { return std::string(info.param.name); });

struct HeldLensCase {
    const char* name;
    bool orthographic;
    float fov, clipNear, clipFar;
    // The lens the projection is drawn with.
    float heldFov, heldNear, heldFar;
};

void PrintTo(const HeldLensCase& c, std::ostream* out) { *out << c.name; }

// The rules behind the rows: the field of view is held within 0.01 to 179.99 degrees, and inverted
// planes are swapped. Perspective also needs a near plane of at least 0.01, while orthographic may
// keep a negative one. The gap between planes is at least a thousandth of the distance, 500 giving
// 500.5, and never under 0.01. For -10 and -20 in perspective both end up behind the eye, so near
// becomes 0.01 and far 0.02.
const HeldLensCase kHeldLenses[] = {
    {"FieldOfViewZeroIsTheNarrowest", false, 0, 10, 5000, 0.01f, 10, 5000},
    {"NegativeFieldOfViewIsTheNarrowest", false, -10, 10, 5000, 0.01f, 10, 5000},
    {"FieldOfView180IsTheWidest", false, 180, 10, 5000, 179.99f, 10, 5000},
    {"FieldOfView200IsTheWidest", false, 200, 10, 5000, 179.99f, 10, 5000},
    {"CoincidingPlanesGetAThousandthBetween", false, 60, 500, 500, 60, 500, 500.5f},
    {"CoincidingPlanesAtTheEye", true, 60, 0, 0, 60, 0, 0.01f},
    {"InvertedPlanesTheRightWayRound", false, 60, 5000, 10, 60, 10, 5000},
    {"NearPlaneBehindTheEye", false, 60, -10, 5000, 60, 0.01f, 5000},
    {"BothPlanesBehindTheEye", false, 60, -10, -20, 60, 0.01f, 0.02f},
    {"PlanesBeyondReach", false, 60, 10, 3e38f, 60, 10, 1e18f},
    {"OrthographicKeepsANegativeNearPlane", true, 60, -100, 100, 60, -100, 100},
    {"OrthographicInvertedPlanes", true, 60, 100, -100, 60, -100, 100},
};

class CameraHeldLens : public ::testing::TestWithParam<HeldLensCase> {};

TEST_P(CameraHeldLens, DrawsThroughAFiniteProjectionAndKeepsTheValuesWritten)
{
    const HeldLensCase& c = GetParam();
    // Each call uses a new camera, so nothing is carried over between the two lenses. The matrix
    // is returned by value because the camera is destroyed with the call.
    const auto walked = [&](float fov, float clipNear, float clipFar) {
        auto camera = MakeComponent<CCamera>(kTypeCamera);
        camera->SetOrthographic(c.orthographic);
        camera->SetFOV(fov);
        camera->SetClipNear(clipNear);
        camera->SetClipFar(clipFar);
        Walk(*camera, {0, 0, 640, 480}, {0, 0, 640, 480});
        // Limits apply only to the projection; the getters must still answer exactly what was
        // written, even when it is out of range.
        EXPECT_EQ(camera->GetFOV(), fov);
        EXPECT_EQ(camera->GetClipNear(), clipNear);
        EXPECT_EQ(camera->GetClipFar(), clipFar);
        return *camera->GetProjectionMatrix();
    };
    const Matrix4x4 drawn = walked(c.fov, c.clipNear, c.clipFar);
    const Matrix4x4 held = walked(c.heldFov, c.heldNear, c.heldFar);
    for (int32_t row = 0; row < 4; ++row) {
        for (int32_t column = 0; column < 4; ++column) {
            // Finiteness is checked apart from equality. With far at 3e38, near times far would be
            // 3e39, above the largest float of about 3.4e38.
            EXPECT_TRUE(std::isfinite(drawn.Get(row, column))) << row << column;
            EXPECT_FLOAT_EQ(drawn.Get(row, column), held.Get(row, column)) << row << column;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CameraHeldLens, ::testing::ValuesIn(kHeldLenses),
                         [](const auto& info) { return std::string(info.param.name); });

class CameraEmptyViewport : public ::testing::TestWithParam<Rect> {};

TEST_P(CameraEmptyViewport, KeepsThePreviousProjection)
{
    auto camera = MakeComponent<CCamera>(kTypeCamera);
    Walk(*camera, {0, 0, 640, 480}, {0, 0, 640, 480});
    const Matrix4x4 before = *camera->GetProjectionMatrix();
    // Switching the projection kind makes a rebuilt matrix differ from the old one; without it the
    // comparison would pass even if the empty viewport were ignored.
    camera->SetOrthographic(true);
    Walk(*camera, GetParam(), {0, 0, 640, 480});
    EXPECT_EQ(*camera->GetProjectionMatrix(), before);
}

// Rectangles are left, top, right, bottom, so the last two are inverted, by width and by height,
// and count as empty just like zero sizes.
INSTANTIATE_TEST_SUITE_P(Table, CameraEmptyViewport,
                         ::testing::Values(Rect{0, 0, 0, 480}, Rect{0, 0, 640, 0}, Rect{10, 10, 5, 480},
                                           Rect{0, 300, 640, 200}));

struct LookAtCase {
    const char* name;
    Vector3 position;
    Vector3 target;
    Vector3 rotation;
};

void PrintTo(const LookAtCase& c, std::ostream* out) { *out << c.name; }

// Yaw is the angle of the offset from z toward x, and pitch is negative when looking up. In
// DownAndLeft the offset is (-10, -10, 0): yaw is atan2(-10, 0) = -pi/2, and pitch is pi/4 for 10
// down over 10 across.
const LookAtCase kLookAts[] = {
    {"AlongZ", {0, 0, 0}, {0, 0, 10}, {0, 0, 0}},
    {"ToTheRight", {0, 0, 0}, {10, 0, 0}, {0, kPi / 2, 0}},
    {"UpAndAhead", {0, 0, 0}, {0, 10, 10}, {-kPi / 4, 0, 0}},
    {"BehindFromElsewhere", {5, 0, 5}, {5, 0, -5}, {0, kPi, 0}},
    {"DownAndLeft", {0, 10, 0}, {-10, 0, 0}, {kPi / 4, -kPi / 2, 0}},
};

class CameraLookAt : public ::testing::TestWithParam<LookAtCase> {};

TEST_P(CameraLookAt, TurnsTowardThePointWithoutRoll)
{
    const LookAtCase& c = GetParam();
    auto camera = MakeComponent<CCamera>(kTypeCamera);
    camera->SetPositionXYZ(c.position.X(), c.position.Y(), c.position.Z());
    // Starts from a rotation that is wrong on all three axes, so that a leftover roll of 0.3 would
    // show.
    camera->GetRotation()->SetRadians(0.1f, 0.2f, 0.3f);
    *camera->GetLookAtPoint() = c.target;
    camera->SetLookAtLock(true);
    Walk(*camera, {0, 0, 640, 480}, {0, 0, 640, 480});
    const EulerRotation& rotation = *camera->GetRotation();
    EXPECT_NEAR(rotation.GetXRadians(), c.rotation.X(), 1e-5f);
    EXPECT_NEAR(rotation.GetYRadians(), c.rotation.Y(), 1e-5f);
    EXPECT_NEAR(rotation.GetZRadians(), c.rotation.Z(), 1e-5f);
    // The camera's local matrix was rebuilt with the new rotation.
    Matrix4x4 expected;
    // Rotation first, then translation: the other order would swing the position around the
    // origin.
    expected.Rotate(rotation);
    expected.Translate(c.position);
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            EXPECT_NEAR(camera->GetLocalMatrix().Get(row, column), expected.Get(row, column), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, CameraLookAt, ::testing::ValuesIn(kLookAts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraLookAt, AnUnlockedCameraKeepsItsRotation)
{
    auto camera = MakeComponent<CCamera>(kTypeCamera);
    camera->GetRotation()->SetRadians(0.1f, 0.2f, 0.3f);
    *camera->GetLookAtPoint() = Vector3(10, 0, 0);
    Walk(*camera, {0, 0, 640, 480}, {0, 0, 640, 480});
    EXPECT_FLOAT_EQ(camera->GetRotation()->GetYRadians(), 0.2f);
    EXPECT_FLOAT_EQ(camera->GetRotation()->GetZRadians(), 0.3f);
}

TEST(CameraLookAt, ALockedCameraIsDrawnFromItsOwnMatrixButPickedFromItsPlace)
{
    ComponentTree tree;
    auto& layer = tree.Add<CLayer>(*tree.scene, kTypeLayer);
    auto& group = tree.Add<CGroup>(layer, kTypeGroup);
    // The offset sits on the group, not the camera, so the local and global matrices differ by 100
    // in x.
    group.SetPositionXYZ(100, 0, 0);
    auto& camera = tree.Add<CCamera>(group, kTypeCamera);
    *camera.GetLookAtPoint() = Vector3(100, 0, 10);
    camera.SetLookAtLock(true);
    tree.Run();
    const auto& items = tree.frames.render.items;
    ASSERT_EQ(items[0].classCode, CCamera::kClassCode);
    EXPECT_EQ(items[0].matrix, camera.GetLocalMatrix());
    EXPECT_FLOAT_EQ(items[0].matrix.Get(3, 0), 0.0f) << "the parents' transforms do not apply to the drawn view";
    EXPECT_FLOAT_EQ(camera.GetGlobalMatrix().Get(3, 0), 100.0f);
    tree.Run();
    EXPECT_FLOAT_EQ(layer.GetLayerCameraView().worldTransform.Get(3, 0), 100.0f);
    // After two passes only the base entry is left, so each push made during the walk had its pop.
    EXPECT_EQ(tree.frames.frame.traversal.matrixStack.Size(), 1u);
}

TEST(Camera, TheLastToFinishBecomesTheLayersCamera)
{
    ComponentTree tree;
    auto& layer = tree.Add<CLayer>(*tree.scene, kTypeLayer);
    auto& first = tree.Add<CCamera>(layer, kTypeCamera);
    auto& second = tree.Add<CCamera>(layer, kTypeCamera);
    first.SetFOV(30);
    second.SetFOV(45);
    tree.Run();
    EXPECT_FLOAT_EQ(layer.GetLayerCameraView().fov, 45.0f);
    // The priority change and the resort put the second camera ahead of the first, so the first
    // now finishes last and its 30 degrees win.
    second.SetPriority(10);
    layer.ResortChildren(kTypeCamera);
    tree.Run();
    EXPECT_FLOAT_EQ(layer.GetLayerCameraView().fov, 30.0f);
}

TEST(Camera, PicksThroughItsLiveValuesAsTheLayerViewDoes)
{
    ComponentTree tree;
    auto& layer = tree.Add<CLayer>(*tree.scene, kTypeLayer);
    auto& camera = tree.Add<CCamera>(layer, kTypeCamera);
    camera.SetPositionXYZ(0, 0, -600);
    tree.Run();
    tree.Run();
    // The point lies in the upper left of the picture. Screen y grows downward while world y grows
    // upward, so a small y gives a ray that points up.
    PickContext fromCamera(100, 50, true);
    camera.MakePickRay(fromCamera);
    PickContext fromLayer(100, 50, true);
    layer.GetLayerCameraView().MakePickRay(fromLayer);
    EXPECT_EQ(fromCamera.rayOrigin, fromLayer.rayOrigin);
    EXPECT_EQ(fromCamera.rayDirection, fromLayer.rayDirection);
    EXPECT_FLOAT_EQ(fromCamera.rayOrigin.Z(), -600.0f);
    EXPECT_LT(fromCamera.rayDirection.X(), 0.0f) << "left of the centre";
    EXPECT_GT(fromCamera.rayDirection.Y(), 0.0f) << "above the centre";
}

TEST(Camera, RenderObjectAndViewportRecords)
{
    auto camera = MakeComponent<CCamera>(kTypeCamera);
    const auto& object = camera->GetCameraRenderObject();
    EXPECT_TRUE(object.initialized);
    EXPECT_FALSE(object.flag);
    EXPECT_EQ(&object.GetOwner(), camera.get());
    TestFrame frames({0, 0, 640, 480});
    // Three different right edges, 800, 300 and 640, so that a getter answering the wrong
    // rectangle is noticed.
    frames.frame.traversal.viewport = Rect{0, 0, 800, 600};
    frames.frame.traversal.layerViewport = Rect{10, 20, 300, 200};
    frames.frame.traversal.renderRect = Rect{0, 0, 640, 480};
    camera->UpdateTree(frames.frame);
    EXPECT_EQ(camera->GetViewport()->right, 300);
    EXPECT_EQ(camera->GetPresentationViewport().right, 800);
    EXPECT_EQ(camera->GetRenderRect().right, 640);
    camera->ReleaseRenderObject(camera->GetRenderObject());
    EXPECT_EQ(camera->GetRenderObject()->GetClassCode(), 0x51564341u);
}

struct CameraSetterCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*set)(CCamera&);
    int32_t id;
};

void PrintTo(const CameraSetterCase& c, std::ostream* out) { *out << c.name; }

const CameraSetterCase kCameraSetters[] = {
    {"LookAtPoint", [](CCamera& c) { c.SetLookAtPoint(SharedVector(new Vector3(1, 2, 3))); }, 61},
    {"LookAtLock", [](CCamera& c) { c.SetLookAtLock(true); }, 62},
    {"FOV", [](CCamera& c) { c.SetFOV(1); }, 63},
    {"FogNear", [](CCamera& c) { c.SetFogNear(1); }, 64},
    {"FogFar", [](CCamera& c) { c.SetFogFar(1); }, 65},
    {"FogColor", [](CCamera& c) { c.SetFogColor(SharedColor(new Color(1, 1, 1, 1))); }, 66},
    {"FogEnable", [](CCamera& c) { c.SetFogEnable(true); }, 67},
    {"FogMode", [](CCamera& c) { c.SetFogMode(3); }, 68},
    {"ClipNear", [](CCamera& c) { c.SetClipNear(1); }, 69},
    {"ClipFar", [](CCamera& c) { c.SetClipFar(1); }, 70},
    {"Orthographic", [](CCamera& c) { c.SetOrthographic(true); }, 71},
};

class CameraSetter : public ::testing::TestWithParam<CameraSetterCase> {};

TEST_P(CameraSetter, TellsTheObserverUnderItsAttributeId)
{
    auto camera = MakeComponent<CCamera>(kTypeCamera);
    RecordingObserver observer;
    camera->GetPublishable()->SetObserver(&observer);
    GetParam().set(*camera);
    // Exactly one notification is allowed; a setter that reported twice would fail here as well as
    // one that stayed silent.
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0].id, GetParam().id);
    // The observer is destroyed before the camera, being declared later, so it is unhooked while
    // both still exist.
    camera->GetPublishable()->SetObserver(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, CameraSetter, ::testing::ValuesIn(kCameraSetters),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
