/*
 * Checks the properties and methods that scripts see on a scene node, mainly the group "Rig" with
 * the model "Box" under it and the camera "Eye". Scripts change positions, rotations, scales and
 * pivots; the results are read back from the component, from the matrix with which the box was
 * drawn, or from the script's output. Small check builders (RigAt, BoxMatrix, Both) are combined
 * in tables of programs, expected lines and checks. Tests that depend on the order of frames, on a
 * destroyed node or on the camera work step by step on one stage.
 */
#include "Common/Code/Utf8.h"
#include "Core/Component/Camera.h"
#include "Core/Component/CameraView.h"
#include "Core/Component/Group.h"
#include "Core/Component/Model.h"
#include "Core/Render2/GLMatrix.h"
#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/ScriptEngine/ScriptEngine.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/NodeScriptStage.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Rotations go through sines and cosines in float, so a quarter turn gives values close to 0 and 1
// rather than exact ones.
constexpr float kTolerance = 1e-4f;

// A NaN is near nothing, since every comparison with it is false; a broken matrix therefore fails
// the check.
bool Near(float actual, float expected, float tolerance = kTolerance)
{
    return std::fabs(actual - expected) <= tolerance;
}

using Check = std::function<bool(NodeScriptStage&)>;

// Reads the component's own position, not the drawn matrix. The numbers are captured by value
// because the check runs long after this call has returned.
Check RigAt(float x, float y, float z)
{
    return [x, y, z](NodeScriptStage& stage) {
        const Vector3& position = *stage.Rig().GetPosition();
        return Near(position.X(), x) && Near(position.Y(), y) && Near(position.Z(), z);
    };
}

// The box's drawn matrix (the rig's transform over the box's own) meets the test.
Check BoxMatrix(std::function<bool(const Matrix4x4&)> test)
{
    // Fails when the box is not among the recorded items, so a box that was not drawn cannot pass.
    // The test function is copied into the check, which outlives this call.
    return [test](NodeScriptStage& stage) {
        const RecordingRenderContext::Item* item = stage.ItemOf(stage.Box());
        return item && test(item->matrix);
    };
}

// The second check is not run when the first fails.
Check Both(Check first, Check second)
{
    return [first, second](NodeScriptStage& stage) { return first(stage) && second(stage); };
}

// The sources run one after the other on the same stage, so variables and changes from one row are
// still there in the next.
void ExpectValues(NodeScriptStage& stage, const std::vector<std::pair<const char16_t*, std::string>>& cases)
{
    for (const auto& [source, expected] : cases) {
        // Names the failing source in the message; it is UTF-16 and has to be converted to be
        // printed.
        SCOPED_TRACE(Utf16ToUtf8Lossy(source));
        EXPECT_EQ(stage.Value(source), expected);
    }
}

TEST(NodeScriptObjectTest, TransformValuesAreLiveObjectsOfTheNode)
{
    NodeScriptStage stage;
    // The === rows show that a property gives the same object at each read, not a fresh copy.
    // Deleting position leaves it readable, and it is absent from the object's keys.
    ExpectValues(stage, {
        {u"scene.Stage.Rig.position === scene.Stage.Rig.position", "true"},
        {u"scene.Stage.Rig.rotation === scene.Stage.Rig.rotation", "true"},
        {u"scene.Stage.Eye.position.z", "-400"},
        {u"var s = scene.Stage.Rig.scale; s.x + ' ' + s.y + ' ' + s.z", "1 1 1"},
        {u"scene.Stage.Rig.pivot.x", "0"},
        {u"scene.Stage.Rig.position instanceof Vector", "true"},
        {u"scene.Stage.Rig.rotation instanceof Rotation", "true"},
        {u"scene.Stage.Rig.lastGlobalTransform instanceof Matrix", "true"},
        {u"scene.Stage.Rig.boxMin.copy() instanceof Vector", "true"},
        {u"scene.Stage.Rig.boxMin === scene.Stage.Rig.boxMax", "false"},
        {u"scene.Stage.Rig.clickable", "true"},
        {u"Object.keys(scene.Stage.Rig).indexOf('position')", "-1"},
        {u"delete scene.Stage.Rig.position; typeof scene.Stage.Rig.position", "object"},
        {u"scene.Stage.Rig.removeChildren.length + ' ' + scene.Stage.Rig.windowToLocal.length", "0 2"},
        {u"typeof scene.Stage.Rig.attach + ' ' + typeof scene.Stage.Rig.copy", "function function"},
        {u"scene.Stage.Rig.models.Box === scene.Stage.Rig.Box", "true"},
        {u"typeof scene.Stage.Rig.cameras + typeof scene.Stage.Rig.groups + typeof scene.Stage.Rig.lights",
         "objectobjectobject"},
        {u"typeof scene.Stage.Rig.behaviors", "object"},
        // A copy's values are its own.
        {u"var c = scene.Stage.Eye.copy(); c.position.x = 9;"
         "(c.position === scene.Stage.Eye.position) + ' ' + scene.Stage.Eye.position.x + ' ' + c.position.x",
         "false 0 9"},
    });
}

TEST(NodeScriptObjectTest, ChangesThroughTheHeldObjectsMoveTheNodeInTheNextFrame)
{
    // The arc cosine of 0 is half of pi, a quarter turn in radians. Scripts write 90 degrees,
    // while the component's getters answer in radians.
    const double quarter = std::acos(0.0);
    // Matrices hold the translation in row 3, so Get(3, 0) is the x offset. In the pivot case 10
    // is scaled by 2 to 20; to put that point on the rig's position 0, the offset becomes -20.
    // After a position is replaced, the old vector no longer moves the rig: old.x = 99 has no
    // effect, while w.y = 7 gives (1, 7, 3).
    RunNodeProgramCases({
        {"scene.Stage.Rig.position.x = 5;", {},
         Both(RigAt(5, 0, 0), BoxMatrix([](const Matrix4x4& m) { return Near(m.Get(3, 0), 5); })), true},
        // Engine z reaches GL negated.
        {"scene.Stage.Rig.position.z = 250;", {},
         BoxMatrix([](const Matrix4x4& m) { return Near(m.Get(3, 2), 250) && Near(ToGLMatrix(m)[14], -250); }),
         true},
        // A quarter turn about y takes x onto -z, which GL sees as +z.
        {"scene.Stage.Rig.rotation.y = 90;", {},
         Both(
             [quarter](NodeScriptStage& stage) {
                 return Near(stage.Rig().GetRotation()->GetYRadians(), static_cast<float>(quarter));
             },
             BoxMatrix([](const Matrix4x4& m) {
                 // Row 0 is where the x axis goes, here (0, 0, -1), and row 2 is where z goes. In
                 // the GL array, which runs column by column, these entries are 2 and 8, each with
                 // its sign turned because one of its two axes is z.
                 const auto gl = ToGLMatrix(m);
                 return Near(m.Get(0, 0), 0) && Near(m.Get(0, 2), -1) && Near(m.Get(2, 0), 1) && Near(gl[2], 1) &&
                        Near(gl[8], -1);
             })),
         true},
        {"scene.Stage.Rig.scale.x = 2;", {}, BoxMatrix([](const Matrix4x4& m) { return Near(m.Get(0, 0), 2); }),
         true},
        // The scaled pivot lands on the node's position.
        {"var r = scene.Stage.Rig; r.pivot.x = 10; r.scale.x = 2;", {},
         BoxMatrix([](const Matrix4x4& m) { return Near(m.Get(3, 0), -20); }), true},
        {"var r = scene.Stage.Rig, old = r.position, w = new Vector(1, 2, 3);"
         "r.position = w; old.x = 99; w.y = 7; output(r.position === w);",
         {"output: true"},
         Both(RigAt(1, 7, 3), BoxMatrix([](const Matrix4x4& m) { return Near(m.Get(3, 1), 7); })), true},
        {"var r = scene.Stage.Rig, t = new Rotation(0, 0, 0); r.rotation = t; t.z = 90;", {},
         [quarter](NodeScriptStage& stage) {
             // The rig received t while all its angles were 0 and now reads a quarter turn, so it
             // holds the object itself and not the values it had at the assignment.
             return Near(stage.Rig().GetRotation()->GetZRadians(), static_cast<float>(quarter));
         },
         true},
        {"var r = scene.Stage.Rig, s = new Vector(3, 3, 3); r.scale = s; s.z = 4;", {},
         BoxMatrix([](const Matrix4x4& m) { return Near(m.Get(1, 1), 3) && Near(m.Get(2, 2), 4); }), true},
        {"scene.Stage.Rig.clickable = false; output(scene.Stage.Rig.clickable);", {"output: false"},
         [](NodeScriptStage& stage) { return !stage.Rig().GetClickable(); }},
    });
}

TEST(NodeScriptObjectTest, WrongAssignmentsAreScriptErrorsAndChangeNothing)
{
    // The first program still prints after its refused assignment: the error is reported and the
    // script goes on. A box corner is refused although its copy is a Vector. Vector.prototype
    // fails with another error than objects of a foreign type. Null and undefined are passed over
    // without an error and keep the old vector. An empty check leaves only the printed lines to
    // compare.
    RunNodeProgramCases({
        {"var r = scene.Stage.Rig; r.position = 5; output(r.position.x);", {kType, "output: 0"}, RigAt(0, 0, 0)},
        {"scene.Stage.Rig.position = 'far';", {kType}, RigAt(0, 0, 0)},
        {"scene.Stage.Rig.position = true;", {kType}, RigAt(0, 0, 0)},
        {"scene.Stage.Rig.position = new Rotation(1, 2, 3);", {kType}, RigAt(0, 0, 0)},
        {"scene.Stage.Rig.position = new Color(1, 2, 3);", {kType}, RigAt(0, 0, 0)},
        {"scene.Stage.Rig.position = scene.Stage.Rig.boxMax;", {kType}, RigAt(0, 0, 0)},
        {"scene.Stage.Rig.position = {x: 1};", {kType}, RigAt(0, 0, 0)},
        {"scene.Stage.Rig.position = Vector.prototype;", {kInvalid}, RigAt(0, 0, 0)},
        {"scene.Stage.Rig.rotation = new Vector(1, 2, 3);", {kType},
         [](NodeScriptStage& stage) { return Near(stage.Rig().GetRotation()->GetXRadians(), 0); }},
        {"scene.Stage.Rig.scale = new Rotation(1, 2, 3);", {kType},
         [](NodeScriptStage& stage) { return Near(stage.Rig().GetScale()->X(), 1); }},
        {"scene.Stage.Rig.pivot = 2;", {kType}, {}},
        {"var r = scene.Stage.Rig, p = r.position; r.position = null; r.position = undefined; r.position = p;"
         "output(r.position === p);",
         {"output: true"}, RigAt(0, 0, 0)},
        // Read-only: the assignment is ignored.
        {"var r = scene.Stage.Rig, m = r.lastGlobalTransform; r.lastGlobalTransform = new Matrix();"
         "output(r.lastGlobalTransform === m);",
         {"output: true"}, {}},
        {"var r = scene.Stage.Rig, b = r.boxMin; r.boxMin = new Vector(); r.boxMax = 3; output(r.boxMin === b);",
         {"output: true"}, {}},
    });
}

TEST(NodeScriptObjectTest, TheStoredTransformIsReadAndWrittenUntilTheNextUpdate)
{
    NodeScriptStage stage;
    EXPECT_EQ(stage.Run("scene.Stage.Rig.position.x = 5;"), Lines{});
    // The stored transform takes up the new position in the frame, so one has to run before _41 is
    // read.
    stage.Frame();
    EXPECT_EQ(stage.Value(u"scene.Stage.Rig.lastGlobalTransform._41"), "5");
    EXPECT_EQ(stage.Run("scene.Stage.Rig.lastGlobalTransform._42 = 30;"), Lines{});
    // The script's names count rows and columns from 1 and Get counts from 0: _42 is Get(3, 1).
    // The write reaches the component's matrix at once, without a frame.
    EXPECT_FLOAT_EQ(stage.Rig().GetLocalMatrix().Get(3, 1), 30.0f);
    EXPECT_EQ(stage.Value(u"scene.Stage.Rig.lastGlobalTransform._42"), "30");
    // A copy is a matrix of its own.
    EXPECT_EQ(stage.Value(u"var c = scene.Stage.Rig.lastGlobalTransform.copy(); c._43 = 8; c._43"), "8");
    // The 8 written to the copy's _43 must not show up in the node's matrix.
    EXPECT_FLOAT_EQ(stage.Rig().GetLocalMatrix().Get(3, 2), 0.0f);
    // The node's update computes its transform anew from its values.
    stage.Frame();
    // The 30 written by hand is gone, because position.y is still 0; _41 stays 5, because
    // position.x is.
    EXPECT_EQ(stage.Value(u"scene.Stage.Rig.lastGlobalTransform._42"), "0");
    EXPECT_EQ(stage.Value(u"scene.Stage.Rig.lastGlobalTransform._41"), "5");
}

TEST(NodeScriptObjectTest, BoxCornersShowTheNodesOwnBoundingBox)
{
    NodeScriptStage stage;
    Vector3 low;
    Vector3 high;
    stage.Box().GetBounds(&low, &high);
    // Makes sure that the box has real bounds before they serve as expected values; two empty
    // corners would agree with almost anything.
    ASSERT_FLOAT_EQ(high.X() - low.X(), 100.0f);
    // The casts to int give the text that a script prints for a whole number, as std::to_string of
    // a float would add decimals. Writing to a corner is ignored and x keeps its value, while a
    // copy is an ordinary vector that takes the 1.
    ExpectValues(stage, {
        {u"scene.Stage.Rig.Box.boxMin.x", std::to_string(static_cast<int>(low.X()))},
        {u"scene.Stage.Rig.Box.boxMax.y", std::to_string(static_cast<int>(high.Y()))},
        {u"var b = scene.Stage.Rig.Box.boxMax; b.x = 1; b.x", std::to_string(static_cast<int>(high.X()))},
        {u"var c = scene.Stage.Rig.Box.boxMax.copy(); c.x = 1; (c instanceof Vector) + ' ' + c.x", "true 1"},
    });
}

TEST(NodeScriptObjectTest, ValueObjectsOfAGoneNodeGiveScriptErrors)
{
    NodeScriptStage stage;
    // Everything the later programs touch is stored in variables while the node still exists. The
    // name at the end shows that the whole line ran.
    EXPECT_EQ(stage.Value(u"var r = scene.Stage.Rig, m = r.lastGlobalTransform, b = r.boxMax, p = r.position;"
                          "var box = r.Box.boxMin; p.x = 4; r.name"),
              "Rig");
    // Destroys the rig from the engine's side while the script still holds its objects. The
    // collection afterwards shows that these stay usable as script values and answer with errors.
    stage.Find(u"Stage")->DestroyChild(stage.Find(u"Rig"));
    stage.scripted.World().GetScriptEngine()->GetMainContext()->CollectGarbage();
    // m and b belong to the rig itself, box to its child, which went with it. Reads, writes and
    // method calls must all report the error.
    const std::pair<const char*, Lines> cases[] = {
        {"r.position;", {kGeneral}},
        {"r.position = new Vector();", {kGeneral}},
        {"r.clickable;", {kGeneral}},
        {"m._41;", {kGeneral}},
        {"m._41 = 1;", {kGeneral}},
        {"m.identity();", {kGeneral}},
        {"b.x;", {kGeneral}},
        {"box.copy();", {kGeneral}},
        {"r.removeChildren();", {kGeneral}},
        {"r.windowToLocal(1, 2, new Vector());", {kGeneral}},
        // The vector keeps its own counted value.
        {"output(p.x);", {"output: 4"}},
    };
    for (const auto& [program, lines] : cases) {
        SCOPED_TRACE(program);
        // The programs share one stage, so an error in one must not disturb the next; the last
        // still has to print its 4.
        EXPECT_EQ(stage.Run(program), lines);
    }
}

TEST(NodeScriptObjectTest, RemoveChildrenEmptiesTheNodeListsOfTheComponent)
{
    RunNodeProgramCases({
        {"scene.Stage.Rig.removeChildren();", {},
         [](NodeScriptStage& stage) {
             // The component's list is empty and the box is no longer drawn, but the scene object
             // "Rig" still counts 1 child: the call does not touch the tree of objects.
             return stage.Rig().GetChildCount(kTypeModel) == 0 && !stage.ItemOf(stage.Box()) &&
                    stage.Find(u"Rig")->GetAssetChildCount() == 1;
         },
         true},
        {"scene.Stage.Rig.removeChildren(1);", {kCount},
         [](NodeScriptStage& stage) { return stage.Rig().GetChildCount(kTypeModel) == 1 && stage.ItemOf(stage.Box()); },
         true},
        {"Group.prototype.removeChildren();", {kGeneral}, {}},
    });
}

// The numbers of an output line, read without the locale.
std::vector<float> Numbers(const std::string& line)
{
    std::vector<float> numbers;
    // Starts behind the colon of "output: 1 2 3". If there is none, find gives npos, and adding 1
    // wraps to 0, so reading starts at the beginning.
    const char* at = line.data() + line.find(':') + 1;
    const char* end = line.data() + line.size();
    while (at < end) {
        // std::from_chars does not skip leading blanks, so they are passed over here.
        while (at < end && *at == ' ')
            ++at;
        float number = 0;
        const auto [next, error] = std::from_chars(at, end, number);
        // Text that is no number ends the list early; the caller notices by the count.
        if (error != std::errc())
            break;
        numbers.push_back(number);
        at = next;
    }
    return numbers;
}

// The window point at which the camera "Eye" (at z -400, looking along +z
// with a 60-degree field of view into a viewport of the given size) shows
// a point of the layer's space.
std::pair<float, float> ProjectThroughEye(const Rect& viewport, float x, float y, float z)
{
    // The camera stands at z -400 and looks along +z, so a point at z 0 is 400 away.
    const double depth = static_cast<double>(z) + 400.0;
    // The tangent of half the field of view, 30 degrees, is about 0.577: at depth 400 the view
    // reaches about 231 units up and down.
    const double tangent = std::tan(30.0 * std::acos(-1.0) / 180.0);
    const double halfWidth = viewport.Width() / 2.0;
    const double halfHeight = viewport.Height() / 2.0;
    const double aspect = halfWidth / halfHeight;
    // For a height of 240, y 231 at depth 400 gives 231 / 400 / 0.577, about 1, so the result is
    // 120 - 120 = 0, the top edge. The y term is subtracted because window y grows downwards.
    return {static_cast<float>(halfWidth + x / depth / (tangent * aspect) * halfWidth),
            static_cast<float>(halfHeight - y / depth / tangent * halfHeight)};
}

TEST(NodeScriptObjectTest, WindowToLocalGivesThePointUnderTheWindowPointAtTheNodesDepth)
{
    NodeScriptStage stage;
    ASSERT_NE(stage.Rig().GetCameraView(), nullptr);
    const CameraView& view = *stage.Rig().GetCameraView();
    // An empty viewport would make ProjectThroughEye divide by zero.
    ASSERT_GT(view.viewport.Width(), 0);
    // The points take in the middle, two opposite corners and places off the axes, so swapped or
    // mirrored coordinates would show.
    const std::pair<int, int> points[] = {{160, 120}, {0, 0}, {319, 239}, {40, 200}, {300, 30}};
    for (const auto& [x, y] : points) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        // The vector starts at 7, 7, 7, so a call that leaves it untouched fails on z, which must
        // come out as 0.
        const std::string program = "var v = new Vector(7, 7, 7); scene.Stage.Rig.windowToLocal(" +
                                    std::to_string(x) + ", " + std::to_string(y) +
                                    ", v); output(v.x + ' ' + v.y + ' ' + v.z);";
        const Lines lines = stage.Run(program.c_str());
        ASSERT_EQ(lines.size(), 1u);
        const std::vector<float> point = Numbers(lines[0]);
        ASSERT_EQ(point.size(), 3u) << lines[0];
        const float px = point[0];
        const float py = point[1];
        const float pz = point[2];
        EXPECT_NEAR(pz, 0.0f, 1e-2f);
        // Projects the answer back to the window instead of computing the expected local point.
        // This works because the rig is unmoved, so its local space and the layer's coincide. Half
        // a pixel is allowed.
        const auto [wx, wy] = ProjectThroughEye(view.viewport, px, py, pz);
        EXPECT_NEAR(wx, static_cast<float>(x), 0.5f);
        EXPECT_NEAR(wy, static_cast<float>(y), 0.5f);
    }
}

TEST(NodeScriptObjectTest, WindowToLocalChecksItsArguments)
{
    // A null vector is accepted without an error and the script goes on, while a plain object and
    // a Color are refused with different errors. 1e12 is finite but still refused as a coordinate.
    // In the last case text counts as numbers: the middle of the window gives x near 0, and since
    // v starts with x 1, an untouched vector would print false.
    RunNodeProgramCases({
        {"scene.Stage.Rig.windowToLocal(1, 2);", {kCount}, {}},
        {"scene.Stage.Rig.windowToLocal(1, 2, new Vector(), 4);", {kCount}, {}},
        {"scene.Stage.Rig.windowToLocal(1, 2, 3);", {kType}, {}},
        {"scene.Stage.Rig.windowToLocal(1, 2, 'v');", {kType}, {}},
        {"scene.Stage.Rig.windowToLocal(1, 2, null); output('on');", {"output: on"}, {}},
        {"scene.Stage.Rig.windowToLocal(1, 2, new Color());", {kType}, {}},
        {"scene.Stage.Rig.windowToLocal(1, 2, new Rotation());", {kType}, {}},
        {"scene.Stage.Rig.windowToLocal(1, 2, scene.Stage.Rig.boxMin);", {kType}, {}},
        {"scene.Stage.Rig.windowToLocal(1, 2, {});", {kGeneral}, {}},
        {"scene.Stage.Rig.windowToLocal(NaN, 2, new Vector());", {kInvalid}, {}},
        {"scene.Stage.Rig.windowToLocal(1, 1e12, new Vector());", {kInvalid}, {}},
        {"scene.Stage.Rig.windowToLocal(Infinity, 2, new Vector());", {kInvalid}, {}},
        {"scene.Stage.Rig.windowToLocal(1, 2, Vector.prototype);", {kInvalid}, {}},
        {"Group.prototype.windowToLocal(1, 2, new Vector());", {kGeneral}, {}},
        {"var v = new Vector(1, 2, 3); scene.Stage.Rig.windowToLocal('160', '120', v); output(Math.abs(v.x) < 1);",
         {"output: true"}, {}},
    });
}

}  // namespace
