/*
 * Runs short scripts against a small staged scene and checks, from the native side, what camera
 * and group script objects do to the components behind them. Two styles are used: ExpectValues
 * evaluates expressions one after another in a single stage, while the program tables pair a
 * script with its expected output lines and a Check on the native state. Those tables rely on each
 * program starting from the initial scene, since refused writes are compared with the initial
 * values. Tests that need frames or garbage collection drive a NodeScriptStage themselves, because
 * the order of script run, frame and collection is what they examine.
 */
#include "Common/Code/HResult.h"
#include "Common/Code/Utf8.h"
#include "Core/Component/Camera.h"
#include "Core/Component/Group.h"
#include "Core/Component/Model.h"
#include "Core/DOM/AssetScriptObject.h"
#include "Core/Render2/GLMatrix.h"
#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/ScriptEngine/ScriptEngine.h"
#include "Core/RenderInterface/RenderRecords.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/NodeScriptStage.h"
#include "tests/support/RaisesQVException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Check = std::function<bool(NodeScriptStage&)>;

// The tolerance is relative for expected values above 1 and absolute below: with the default, 900
// may be off by 0.09 but 0.2 only by 0.0001. A NaN on either side makes the comparison false, so
// it counts as a mismatch.
bool Near(double actual, double expected, double tolerance = 1e-4)
{
    return std::fabs(actual - expected) <= tolerance * std::max(1.0, std::fabs(expected));
}

// The arc cosine of -1 is pi, which avoids the non-standard M_PI macro.
double Radians(double degrees)
{
    return degrees * std::acos(-1.0) / 180.0;
}

// All cases share the caller's stage, so a variable declared by one source is still there for the
// next and order can matter. EXPECT_EQ lets the remaining cases run after a mismatch, and the
// trace names the source that failed.
void ExpectValues(NodeScriptStage& stage, const std::vector<std::pair<const char16_t*, std::string>>& cases)
{
    for (const auto& [source, expected] : cases) {
        SCOPED_TRACE(Utf16ToUtf8Lossy(source));
        EXPECT_EQ(stage.Value(source), expected);
    }
}

// The matrix is fetched when the returned check is called, not when the table is built, so it
// reflects the program's writes. The test is captured by value because the check outlives this
// call.
Check Projection(std::function<bool(const Matrix4x4&)> test)
{
    return [test](NodeScriptStage& stage) { return test(*stage.Eye().GetProjectionMatrix()); };
}

// Fills a new record from the camera for each call, so the test sees the fog values handed to
// rendering and not what the camera's getters return.
Check FogRecord(std::function<bool(const CameraRecord&)> test)
{
    return [test](NodeScriptStage& stage) {
        CameraRecord record;
        stage.Eye().FillRenderRecord(record);
        return test(record);
    };
}

// The camera as the stage made it.
bool EyeUnchanged(NodeScriptStage& stage)
{
    // Exact float comparison is right here: these values are whole numbers a float holds exactly,
    // and a refused write must leave them untouched, not merely close.
    CCamera& eye = stage.Eye();
    const Vector3& lookAt = *eye.GetLookAtPoint();
    const Color& fog = *eye.GetFogColor();
    return eye.GetFOV() == 60.0f && eye.GetClipNear() == 10.0f && eye.GetClipFar() == 5000.0f &&
           eye.GetFogNear() == 0.0f && eye.GetFogFar() == 5000.0f && eye.GetFogMode() == 1 && lookAt.X() == 0.0f && lookAt.Z() == 0.0f &&
           fog.GetR() == 0.0f && fog.GetG() == 0.0f;
}

TEST(CameraScriptObjectTest, PropertiesReadTheCamera)
{
    NodeScriptStage stage;
    // The identity cases matter most: reading fogColor or lookAtPoint twice must give the same
    // object, otherwise writing a member such as fogColor.g would change a temporary. Colour
    // channels run to 255 in scripts, so an opaque black reads as 0 0 0 255. The indexOf result of
    // -1 shows that fov is not among the object's own enumerable keys.
    ExpectValues(stage, {
        {u"scene.Stage.Eye.type", "Camera"},
        {u"scene.Stage.Eye.fov", "60"},
        {u"scene.Stage.Eye.clipNear + ' ' + scene.Stage.Eye.clipFar", "10 5000"},
        {u"scene.Stage.Eye.orthographic", "false"},
        {u"scene.Stage.Eye.fogNear + ' ' + scene.Stage.Eye.fogFar", "0 5000"},
        {u"scene.Stage.Eye.fogMode", "1"},
        {u"scene.Stage.Eye.fogEnable", "false"},
        {u"scene.Stage.Eye.lookAtLock", "true"},
        {u"var f = scene.Stage.Eye.fogColor; f.r + ' ' + f.g + ' ' + f.b + ' ' + f.a", "0 0 0 255"},
        {u"scene.Stage.Eye.fogColor === scene.Stage.Eye.fogColor", "true"},
        {u"scene.Stage.Eye.fogColor instanceof Color", "true"},
        {u"scene.Stage.Eye.lookAtPoint instanceof Vector", "true"},
        {u"scene.Stage.Eye.lookAtPoint === scene.Stage.Eye.lookAtPoint", "true"},
        {u"scene.Stage.Eye.position.z", "-400"},
        {u"Object.keys(scene.Stage.Eye).indexOf('fov')", "-1"},
        {u"typeof scene.Stage.Eye.windowToLocal + ' ' + typeof scene.Stage.Eye.models", "function object"},
    });
}

TEST(CameraScriptObjectTest, WritesReachTheProjectionAndTheFogTheRendererReads)
{
    // The field of view is the full vertical angle, so 45 degrees gives a scale of 1 / tan(22.5
    // degrees), about 2.414. Further down, fogMode 2.5 must become 3, which rules out truncation.
    RunNodeProgramCases({
        {"scene.Stage.Eye.fov = 45;", {},
         Projection([](const Matrix4x4& m) { return Near(m.Get(1, 1), 1.0 / std::tan(Radians(22.5)), 1e-3); }),
         true},
        {"var e = scene.Stage.Eye; e.clipNear = 20; e.clipFar = 1000;", {},
         Projection([](const Matrix4x4& m) {
             // With near 20 and far 1000 the entries are about -1.0408, 40.816 and -1. Taking
             // points as row vectors, depth 20 gives 20 / -20 = -1 and depth 1000 gives -1000 /
             // -1000 = 1, so the two planes land on the ends of the depth range.
             return Near(m.Get(2, 2), 1020.0 / -980.0) && Near(m.Get(3, 2), -2.0 * 1000.0 * 20.0 / -980.0) &&
                    Near(m.Get(2, 3), -1.0);
         }),
         true},
        {"scene.Stage.Eye.orthographic = true; output(scene.Stage.Eye.orthographic);", {"output: true"},
         [](NodeScriptStage& stage) {
             // Without perspective, one unit covers one pixel: an area 800 wide would give a scale
             // of 2 / 800 = 0.0025. The area is read from the camera so the check doesn't depend
             // on the stage's size. A last entry of 1 keeps w at 1, so distance does not shrink
             // anything.
             const Rect& area = stage.Eye().GetRenderRect();
             const Matrix4x4& m = *stage.Eye().GetProjectionMatrix();
             return Near(m.Get(0, 0), 2.0 / area.Width()) && Near(m.Get(1, 1), 2.0 / area.Height()) &&
                    Near(m.Get(3, 3), 1.0);
         },
         true},
        {"var e = scene.Stage.Eye; e.fogEnable = true; e.fogNear = 100; e.fogFar = 900;"
         "e.fogColor.g = 255; e.fogColor.b = 51;",
         {},
         FogRecord([](const CameraRecord& record) {
             // Script channels are divided by 255 on their way to the record: 255 becomes 1.0 and
             // 51 becomes 0.2. Only members of the colour were written, so this also proves that
             // the object a script reads is tied to the camera's own fog colour.
             return record.fogEnabled && record.fogNear == 100.0f && record.fogFar == 900.0f &&
                    Near(record.fogColor.GetG(), 1.0) && Near(record.fogColor.GetB(), 0.2) &&
                    record.fogColor.GetR() == 0.0f;
         }),
         true},
        // An assigned colour is shared from then on; the one held before is let go.
        {"var e = scene.Stage.Eye, old = e.fogColor, c = new Color(0, 0, 255); e.fogEnable = true;"
         "e.fogColor = c; c.r = 255; old.g = 255; output(e.fogColor === c);",
         {"output: true"},
         FogRecord([](const CameraRecord& record) {
             // Red can only come from c.r, written after the assignment, and green stays 0 only if
             // the camera no longer listens to the old colour, whose green is written last.
             return Near(record.fogColor.GetR(), 1.0) && record.fogColor.GetG() == 0.0f &&
                    Near(record.fogColor.GetB(), 1.0);
         }),
         true},
        {"scene.Stage.Eye.fogMode = 2;", {}, [](NodeScriptStage& stage) { return stage.Eye().GetFogMode() == 2; }},
        {"scene.Stage.Eye.fogMode = 2.5;", {}, [](NodeScriptStage& stage) { return stage.Eye().GetFogMode() == 3; }},
        {"scene.Stage.Eye.lookAtLock = 0;", {}, [](NodeScriptStage& stage) { return !stage.Eye().GetLookAtLock(); }},
        // Numbers are kept as 32-bit floats.
        {"var e = scene.Stage.Eye; e.fov = 0.1; e.clipNear = 0.3;"
         "output((e.fov === Math.fround(0.1)) + ' ' + (e.clipNear === Math.fround(0.3)));",
         {"output: true true"}, [](NodeScriptStage& stage) { return stage.Eye().GetFOV() == 0.1f; }},
    });
}

// Accepts any matrix free of infinities and NaN, whatever its values, and stops at the first bad
// entry.
bool ProjectionIsFinite(NodeScriptStage& stage)
{
    const Matrix4x4& m = *stage.Eye().GetProjectionMatrix();
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            if (!std::isfinite(m.Get(row, column)))
                return false;
    return true;
}

// Any finite lens is taken and read back as written; the camera holds one
// that would make the projection degenerate where it builds it.
TEST(CameraScriptObjectTest, AnyFiniteLensIsTakenAsWrittenAndDrawnThroughAFiniteProjection)
{
    std::vector<NodeProgramCase> cases;
    // Each lens would break the plain formula: an angle of 0 divides by tan(0), equal planes make
    // near - far zero, and 2 * 3e38 * 10 exceeds the largest float, about 3.4e38. The far plane of
    // 3e38 is only compared with 1e38, because its float value would not print back as the same
    // digits.
    const std::pair<const char*, const char*> programs[] = {
        {"var e = scene.Stage.Eye; e.fov = 200; output(e.fov);", "output: 200"},
        {"var e = scene.Stage.Eye; e.fov = 0; output(e.fov);", "output: 0"},
        {"var e = scene.Stage.Eye; e.fov = -10; output(e.fov);", "output: -10"},
        {"var e = scene.Stage.Eye; e.fov = 180; output(e.fov);", "output: 180"},
        {"var e = scene.Stage.Eye; e.clipNear = e.clipFar; output(e.clipNear + ' ' + e.clipFar);",
         "output: 5000 5000"},
        {"var e = scene.Stage.Eye; e.clipNear = 5000; e.clipFar = 10; output(e.clipNear + ' ' + e.clipFar);",
         "output: 5000 10"},
        {"var e = scene.Stage.Eye; e.clipNear = -10; e.clipFar = 3e38; output(e.clipNear + ' ' + (e.clipFar > 1e38));",
         "output: -10 true"},
    };
    for (const auto& [program, line] : programs)
        cases.push_back({program, {line}, ProjectionIsFinite, true});
    RunNodeProgramCases(cases);
}

TEST(CameraScriptObjectTest, WrongValuesAreScriptErrorsAndChangeNothing)
{
    std::vector<NodeProgramCase> cases;
    // 1e39 and 1e300 are finite as doubles but too large for a 32-bit float, so they are refused
    // like Infinity; 1e12 is likewise beyond a 32-bit integer. An object or value of the wrong
    // kind gives kType, but Color.prototype gives kInvalid.
    const std::pair<const char*, std::string> programs[] = {
        {"scene.Stage.Eye.fov = NaN;", kInvalid},
        {"scene.Stage.Eye.fov = Infinity;", kInvalid},
        {"scene.Stage.Eye.fov = 'wide';", kInvalid},
        {"scene.Stage.Eye.clipNear = 1e39;", kInvalid},
        {"scene.Stage.Eye.clipFar = -Infinity;", kInvalid},
        {"scene.Stage.Eye.fogNear = NaN;", kInvalid},
        {"scene.Stage.Eye.fogFar = 1e300;", kInvalid},
        {"scene.Stage.Eye.fogMode = 1e12;", kInvalid},
        {"scene.Stage.Eye.fogMode = NaN;", kInvalid},
        {"scene.Stage.Eye.fogMode = 'linear';", kInvalid},
        {"scene.Stage.Eye.fogColor = new Vector(1, 2, 3);", kType},
        {"scene.Stage.Eye.fogColor = 255;", kType},
        {"scene.Stage.Eye.fogColor = Color.prototype;", kInvalid},
        {"scene.Stage.Eye.lookAtPoint = new Color(1, 2, 3);", kType},
        {"scene.Stage.Eye.lookAtPoint = new Rotation(1, 2, 3);", kType},
        {"scene.Stage.Eye.lookAtPoint = 'origin';", kType},
        {"scene.Stage.Eye.lookAtPoint = scene.Stage.Eye.boxMin;", kType},
    };
    for (const auto& [program, line] : programs)
        cases.push_back({program, {line}, EyeUnchanged});
    // Null and undefined differ from the values above: the assignment is ignored without an error
    // line, and the camera keeps the very same colour object.
    cases.push_back({"var e = scene.Stage.Eye, f = e.fogColor; e.fogColor = null; e.lookAtPoint = undefined;"
                     "output(e.fogColor === f);",
                     {"output: true"}, EyeUnchanged});
    RunNodeProgramCases(cases);
}

TEST(CameraScriptObjectTest, ALockedCameraTurnsTowardItsLookAtPoint)
{
    // Yaw is atan2(dx, dz) from the camera to the point, positive toward +x, and pitch is negative
    // when looking up. For the point (400, 400 * sqrt(2), 0), dx and dz are both 400, giving yaw
    // 45; the horizontal distance is 565.7, equal to the height, giving pitch -45. The last case
    // lies behind the camera, at dx 1 and dz -400, so the yaw is about 179.86 and a plain atan(dx
    // / dz) would get it wrong.
    struct Case {
        const char* program;
        double pitchDegrees;
        double yawDegrees;
    };
    // The camera stands at (0, 0, -400).
    const Case cases[] = {
        {"scene.Stage.Eye.lookAtPoint.x = 400;", 0.0, 45.0},
        {"scene.Stage.Eye.lookAtPoint.x = -400;", 0.0, -45.0},
        {"scene.Stage.Eye.lookAtPoint.y = 400;", -45.0, 0.0},
        {"var w = new Vector(0, 0, 0); scene.Stage.Eye.lookAtPoint = w; w.x = 400; w.y = 400 * Math.SQRT2;", -45.0,
         45.0},
        {"var p = scene.Stage.Eye.lookAtPoint; p.z = -800; p.x = 1;", 0.0, std::atan2(1.0, -400.0) * 180.0 / std::acos(-1.0)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.program);
        // A new stage per case keeps one look-at point from carrying over into the next.
        NodeScriptStage stage;
        EXPECT_EQ(stage.Run(test.program), Lines{});
        // The rotation and the drawn item are read only after a frame, not straight after the
        // script's write.
        stage.Frame();
        const EulerRotation& turned = *stage.Eye().GetRotation();
        EXPECT_NEAR(turned.GetXDegrees(), test.pitchDegrees, 1e-3);
        EXPECT_NEAR(turned.GetYDegrees(), test.yawDegrees, 1e-3);
        EXPECT_NEAR(turned.GetZDegrees(), 0.0, 1e-3);
        // The camera's drawn matrix looks along its third row, at z -400
        // (400 once GL's z is flipped).
        const RecordingRenderContext::Item* item = stage.ItemOf(stage.Eye());
        // The item is dereferenced below, so a camera that was not drawn ends the whole test here,
        // not just this case.
        ASSERT_NE(item, nullptr);
        EXPECT_NEAR(item->matrix.Get(3, 2), -400.0f, 1e-3);
        EXPECT_NEAR(ToGLMatrix(item->matrix)[14], 400.0f, 1e-3);
        const Vector3& target = *stage.Eye().GetLookAtPoint();
        const double dx = target.X();
        const double dy = target.Y();
        // Subtracting the camera's z of -400 turns the point into an offset from the camera; x and
        // y need no change because the camera is at 0 on both.
        const double dz = target.Z() + 400.0;
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The dot product of the matrix's third row with the unit vector toward the point is 1
        // when they agree and -1 when the camera faces away. For the point at x 400 it is (0.7071
        // * 400 + 0.7071 * 400) / 565.7 = 1. The tolerance of 1e-4 allows under one degree of
        // error.
        const double along = (item->matrix.Get(2, 0) * dx + item->matrix.Get(2, 1) * dy + item->matrix.Get(2, 2) * dz) /
                             length;
        EXPECT_NEAR(along, 1.0, 1e-4);
        // Scripts read the angle in degrees.
        EXPECT_EQ(stage.Value(u"Math.round(scene.Stage.Eye.rotation.y)"), std::to_string(std::lround(test.yawDegrees)));
    }
}

TEST(CameraScriptObjectTest, AnUnlockedCameraKeepsItsRotation)
{
    NodeScriptStage stage;
    // If the lock still acted, the point at x 400 would turn the camera to a yaw of 45, so the 10
    // written by the script can only survive when the lock is off.
    EXPECT_EQ(stage.Run("var e = scene.Stage.Eye; e.lookAtLock = false; e.lookAtPoint.x = 400; e.rotation.y = 10;"),
              Lines{});
    stage.Frame();
    EXPECT_NEAR(stage.Eye().GetRotation()->GetYDegrees(), 10.0f, 1e-4);
}

TEST(GroupScriptObjectTest, OpacityIsAPercentThatFadesTheSubtreeTakenAsWritten)
{
    // Builds a check that compares the stored percent exactly; the number is copied into it
    // because the check runs after this helper has returned.
    const auto opacity = [](float percent) {
        return [percent](NodeScriptStage& stage) { return stage.Rig().GetOpacity() == percent; };
    };
    RunNodeProgramCases({
        {"output(scene.Stage.Rig.opacity);", {"output: 100"}, opacity(100)},
        {"scene.Stage.Rig.opacity = 50;", {},
         [](NodeScriptStage& stage) {
             // The box is drawn at 0.5 although only its group was set to 50, which shows both the
             // division by 100 and the inheritance. Testing the item first turns an undrawn box
             // into a failed check instead of a null dereference.
             const RecordingRenderContext::Item* item = stage.ItemOf(stage.Box());
             return stage.Rig().GetOpacity() == 50.0f && item && Near(item->opacity, 0.5);
         },
         true},
        {"scene.Stage.Rig.opacity = '25'; output(scene.Stage.Rig.opacity);", {"output: 25"}, opacity(25)},
        {"scene.Stage.Rig.opacity = 0;", {}, opacity(0)},
        // Past either end as written: what is drawn stays within them.
        {"scene.Stage.Rig.opacity = -1; output(scene.Stage.Rig.opacity);", {"output: -1"}, opacity(-1)},
        {"scene.Stage.Rig.opacity = 150; output(scene.Stage.Rig.opacity);", {"output: 150"}, opacity(150)},
        {"scene.Stage.Rig.opacity = NaN;", {kInvalid}, opacity(100)},
        {"scene.Stage.Rig.opacity = 'half';", {kInvalid}, opacity(100)},
        {"scene.Stage.Rig.opacity = Infinity;", {kInvalid}, opacity(100)},
    });
}

TEST(CameraAndGroupScriptObjectTest, NewMakesAComponentOfTheClassesType)
{
    NodeScriptStage stage;
    ExpectValues(stage, {
        {u"var g = new Group('Wheels', scene.Stage.Rig);"
         "g.name + ' ' + g.opacity + ' ' + (scene.Stage.Rig.Wheels === g) + ' ' + (scene.Stage.Rig.groups.Wheels === g)",
         "Wheels 100 true true"},
        {u"var c = new Camera('Lens'); c.type + ' ' + c.name + ' ' + c.fov + ' ' + (c.parent === null)",
         "Camera Lens 60 true"},
        {u"new Camera(7).name", "7"},
        {u"new Group(true).name", "true"},
        {u"new Camera().type", "Camera"},
        {u"var g = new Group('Loose', 5); g.parent === null", "true"},
        {u"var g = new Group('Loose', new Color()); g.name", "Loose"},
        {u"new Group('library://Rig').Box.type", "Model"},
        {u"new Group('library://Nothing')", "error: Invalid Argument"},
        {u"var g = new Group('Moved'); g.position.x = 3; g.position.x", "3"},
    });
}

// The loop that failed now and then: each frame a group is made under a
// parent, attached and detached again, and the frame's garbage collected
// (the collection of a listed group nothing else held made the next
// constructor fail). The constructor's listing in the parent's collection
// stays after the detach, so the collection lists every group made, alive.
TEST(CameraAndGroupScriptObjectTest, NewGroupUnderAParentSucceedsEveryFrameOfAMakeAttachDetachLoop)
{
    // Also the number of groups and updates expected at the end.
    constexpr int kFrames = 200;
    NodeScriptStage stage;
    // The collection is made before the loop: from then on it lists each
    // group the constructor names the rig as parent of.
    stage.scripted.StageBehaviors({u"globalThis.n = 0; scene.Stage.Rig.groups.length;\n"
                                   u"function onUpdate(e) {\n"
                                   u"  var rig = scene.Stage.Rig;\n"
                                   u"  var g = new Group('g' + globalThis.n, rig);\n"
                                   u"  rig.attach(g); rig.detach(g);\n"
                                   u"  globalThis.n++;\n"
                                   u"}\n"});
    // Drops whatever was logged during setup, so that any line found later belongs to the loop.
    stage.scripted.host.Clear();
    ScriptEngine& engine = *stage.scripted.World().GetScriptEngine();
    std::vector<std::string> errors;
    // Stops at the first frame that logs a line, which keeps the report to the original failure.
    for (int frame = 0; frame < kFrames && errors.empty(); ++frame) {
        stage.Frame();
        // What the collection frees goes at the next run.
        engine.GetMainContext()->CollectGarbage();
        // This trivial script is the next run that releases what was collected. It must come
        // before the lines are read, so that an error raised by the release is charged to this
        // frame.
        stage.Value(u"1");
        errors = stage.scripted.host.Lines();
    }
    EXPECT_EQ(errors, std::vector<std::string>{});
    // The counter is raised last in onUpdate, so an update that threw or never ran would leave it
    // below 200 even if nothing was logged.
    EXPECT_EQ(stage.Value(u"n"), std::to_string(kFrames));
    // Every group made is listed once, in order, and read back whole.
    EXPECT_EQ(stage.Value(u"var r = scene.Stage.Rig.groups, ok = r.length == n;"
                          u"for (var i = 0; i < r.length; i++) ok = ok && r[i].name == 'g' + i && r[i].parent === null;"
                          u"ok + ' ' + r.length"),
              "true " + std::to_string(kFrames));
}

// A component a script made lives as long as its object: attached and held
// by no script, it stays in the tree, whether or not its parent's
// collection was read before.
TEST(CameraAndGroupScriptObjectTest, AGroupAScriptMadeAndAttachedStaysWhenNoScriptHoldsIt)
{
    NodeScriptStage stage;
    ScriptEngine& engine = *stage.scripted.World().GetScriptEngine();
    // The trailing 1 makes the script's result a plain number, so the result does not depend on
    // what attach returns.
    EXPECT_EQ(stage.Value(u"scene.Stage.Rig.attach(new Group('Kept')); 1"), "1");
    // A collection frees the object, whose native goes at the next run.
    for (int round = 0; round < 2; ++round) {
        // The second round collects again after the first round's release has run, catching a
        // group that would only disappear then.
        engine.GetMainContext()->CollectGarbage();
        EXPECT_EQ(stage.Value(u"1"), "1");
    }
    // This is the test's first read of the groups collection, so it must find a group attached
    // before anyone asked for the list.
    EXPECT_EQ(stage.Value(u"var g = scene.Stage.Rig.groups[0]; g.name + ' ' + (g.parent === scene.Stage.Rig)"),
              "Kept true");
    // Counts children in the native tree, independently of the script collection: the one the rig
    // already had, plus Kept.
    EXPECT_EQ(stage.Find(u"Rig")->GetAssetChildCount(), 2);
}

TEST(CameraAndGroupScriptObjectTest, AnObjectBindsOnlyAComponentOfItsType)
{
    NodeScriptStage stage;
    DOMManager& world = stage.scripted.World();
    // Pairs a script class with a component of another type and the module name the exception is
    // expected to carry.
    struct Case {
        int32_t classId;
        const char16_t* wrongComponent;
        const char16_t* module;
    };
    for (const Case& test : {Case{0x3000080, u"Rig", u"Core\\DOM\\CameraScriptObject"},
                             Case{0x3000004, u"Eye", u"Core\\DOM\\GroupScriptObject"},
                             Case{0x3000004, u"Box", u"Core\\DOM\\GroupScriptObject"}}) {
        SCOPED_TRACE(Utf16ToUtf8Lossy(test.wrongComponent));
        // The cast gives null for an object of any other class, and the assertion below then stops
        // the test before the pointer is used.
        auto* object = dynamic_cast<AssetScriptObject*>(world.NewScriptObject(test.classId, nullptr));
        ASSERT_NE(object, nullptr);
        // Only a raw C++ pointer refers to the object, so it is rooted to keep garbage collection
        // from freeing it during the checks. RemoveRoot must balance this after the last use.
        object->AddRoot();
        EXPECT_TRUE(RaisesQVException([&] { object->SetVirtualAsset(stage.Find(test.wrongComponent)); }, E_FAIL,
                                      test.module));
        // A refused bind must leave the object unbound, not half attached to the wrong component.
        EXPECT_FALSE(object->EnsureValid(false));
        object->RemoveRoot();
    }
}

}  // namespace
