/*
 * Runs short scripts against a staged scene and checks both sides of the result: the lines a
 * script prints, and the engine's model, materials and mesh behind it. The subject is the model
 * "Box" under "Rig", whose subset 0 is drawn by the material "Box paint". Table-driven tests pair
 * a program with its expected lines and a check; BoxUnchanged serves the refused and ignored
 * calls, GoldServesTheBox the completed swaps. Tests in several steps keep one stage and alternate
 * script runs, frames and lookups on it. The last test draws frames and compares pixels.
 */
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/Material.h"
#include "Core/Component/Model.h"
#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/Utility/RefCounted.h"
#include "Core/Utility/Rect.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/GLTestSupport.h"
#include "tests/support/SampleFrameChecks.h"
#include "tests/support/SurfaceScriptStage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Check = std::function<bool(SurfaceScriptStage&)>;

// The mesh a primitive of the kind and detail has when the factory makes it.
int32_t PrimitiveIndexCount(int32_t kind, int32_t detail)
{
    // Starts as null so that a factory call that reports success but hands out nothing is caught
    // too. The -1 then differs from the count of an empty mesh, so a failed creation cannot match
    // one.
    CModel* model = nullptr;
    if (CComponentFactory::Instance().CreatePrimitiveModel(1, 0, &model, kind, detail, 0) != S_OK || !model)
        return -1;
    // Keeps the model alive while the count is read; the return value is computed before the
    // holder is destroyed.
    const RefHolder<IAssetComponent> hold(model);
    return model->GetModelBuffer().GetMesh().IndexCount();
}

// Looks the box up by name at each call, so the checks keep no reference to it across a script
// run.
CModel& Box(SurfaceScriptStage& stage)
{
    return stage.Get<CModel>(u"Box");
}

// The number of indices stands for the shape: two meshes count as the same geometry when their
// counts agree. Kinds and details used in a test must therefore give counts that differ where the
// shapes should.
int32_t BoxIndexCount(SurfaceScriptStage& stage)
{
    return Box(stage).GetModelBuffer().GetMesh().IndexCount();
}

// The material that draws the box's subset now; null when none.
CMaterial* BoxSubsetMaterial(SurfaceScriptStage& stage)
{
    // Entry 0 is enough because the box has a single material and a single subset; subset 1 is
    // already refused by swapMaterial.
    return Box(stage).FindMeshEntry(0);
}

// Forces a collection at a chosen moment, so tests about object lifetime do not depend on when the
// engine would collect by itself.
void CollectGarbage(SurfaceScriptStage& stage)
{
    stage.scripted.World().GetScriptEngine()->GetMainContext()->CollectGarbage();
}

// Two frames drawn by the headless render context, the last read back.
PixelImage Draw(SurfaceScriptStage& stage, HeadlessDrawing& drawing)
{
    const Rect view{0, 0, SurfaceScriptStage::kWidth, SurfaceScriptStage::kHeight};
    // Viewport and background are set before the first frame. The black background is what the
    // pixel checks compare with to tell drawn points from empty ones.
    drawing.context->SetViewport(&view);
    drawing.context->SetBackgroundColor(0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < 2; ++i) {
        stage.Frame(drawing.context.get());
        drawing.context->Render();
    }
    return ReadSurface(*drawing.gl);
}

// The box as the stage made it: its own geometry, drawn with its paint.
bool BoxUnchanged(SurfaceScriptStage& stage)
{
    // FindRegistered also finds an object that has no parent, as GoldServesTheBox relies on for
    // the paint given up. Finding the paint is thus no proof that it still belongs to the box, and
    // its parent is compared as well.
    CMaterial* serving = BoxSubsetMaterial(stage);
    VAsset* paint = stage.FindRegistered(u"Box paint");
    // The null tests come first because the rest goes through the pointers. Kind 5 with detail 1
    // gives the index count of the untouched box, and 100 is its opacity before any write.
    return serving && paint && serving->GetVirtualAsset() == paint && paint->GetAssetParent() == stage.FindRegistered(u"Box") &&
           BoxIndexCount(stage) == PrimitiveIndexCount(5, 1) && Box(stage).GetOpacity() == 100.0f;
}

// A function's length here is a fixed value of its own, not the accepted argument count:
// swapMaterial reports 3, yet a call with three arguments is refused in a later test. Opacity can
// be read but does not appear among the object's keys.
TEST(ModelScriptObjectTest, PropertiesReadTheModel)
{
    SurfaceScriptStage stage;
    ExpectSurfaceValues(stage, {
        {u"scene.Stage.Rig.Box.type", "Model"},
        {u"scene.Stage.Rig.Box instanceof Model", "true"},
        {u"scene.Stage.Rig.Box.opacity", "100"},
        {u"scene.Stage.Rig.Box.materials.length", "1"},
        {u"scene.Stage.Rig.Box['Box paint'].type", "Material"},
        {u"scene.Stage.Rig.Box['Box paint'].parent === scene.Stage.Rig.Box", "true"},
        {u"scene.Stage.Rig.Box.position.x + ' ' + scene.Stage.Rig.Box.scale.x", "0 1"},
        {u"typeof scene.Stage.Rig.Box.swapMaterial + ' ' + scene.Stage.Rig.Box.swapMaterial.length", "function 3"},
        {u"scene.Stage.Rig.Box.createPrimitive.length + ' ' + scene.Stage.Rig.Box.createText.length", "4 5"},
        {u"typeof scene.Stage.Rig.Box.windowToLocal + ' ' + typeof scene.Stage.Rig.Box.attach", "function function"},
        {u"Object.keys(scene.Stage.Rig.Box).indexOf('opacity')", "-1"},
        {u"scene.Stage.Rig.models.length", "2"},
    });
}

TEST(ModelScriptObjectTest, OpacityWritesThePercentAndRefusesWhatIsNoNumber)
{
    // Each case gives the program, the lines it must print and a check on the engine's side. Whole
    // percents such as 40 are exact in a float, so == needs no tolerance.
    std::vector<SurfaceProgramCase> cases = {
        {"scene.Stage.Rig.Box.opacity = 40; output(scene.Stage.Rig.Box.opacity);", {"output: 40"},
         [](SurfaceScriptStage& stage) { return Box(stage).GetOpacity() == 40.0f; }},
        {"scene.Stage.Rig.Box.opacity = 0;", {}, [](SurfaceScriptStage& stage) { return Box(stage).GetOpacity() == 0.0f; }},
        // Read-only properties keep their values.
        {"var b = scene.Stage.Rig.Box, id = b.id; b.id = id + 1; b.type = 'Cube'; b.materials = 3;"
         "output((b.id === id) + ' ' + b.type + ' ' + b.materials.length);",
         {"output: true Model 1"}, BoxUnchanged},
    };
    // 'half' converts to NaN, and 1e300 is a finite double but far above the largest float, about
    // 3.4e38. BoxUnchanged includes the opacity of 100, so it shows that the refused write left
    // the old value.
    for (const char* program : {"scene.Stage.Rig.Box.opacity = NaN;", "scene.Stage.Rig.Box.opacity = Infinity;",
                                "scene.Stage.Rig.Box.opacity = 'half';", "scene.Stage.Rig.Box.opacity = 1e300;"})
        cases.push_back({program, {kInvalid}, BoxUnchanged});
    RunSurfaceProgramCases(cases);
}

// The state after a completed swap, seen from the engine: Gold's material draws subset 0 and Gold
// is a child of the box, while the paint still exists but has no parent.
bool GoldServesTheBox(SurfaceScriptStage& stage)
{
    CMaterial* serving = BoxSubsetMaterial(stage);
    VAsset* gold = stage.FindRegistered(u"Gold");
    VAsset* paint = stage.FindRegistered(u"Box paint");
    return serving && gold && paint && serving->GetVirtualAsset() == gold && serving->GetSubsetIndex() == 0 &&
           gold->GetAssetParent() == stage.FindRegistered(u"Box") && paint->GetAssetParent() == nullptr;
}

TEST(ModelScriptObjectTest, SwapMaterialHandsTheSubsetToTheNewMaterialAndAnswersTheOldOne)
{
    // In the first case the call returns the paint p. The box then finds Gold by name because it
    // has become a child, 'Box paint' reads as undefined because it has left, and the collection
    // still holds 1. A null material is no error: nothing is printed and nothing changes.
    RunSurfaceProgramCases({
        {"var b = scene.Stage.Rig.Box, p = b['Box paint'], g = new Material('Gold'); var old = b.swapMaterial(0, g);"
         "output((old === p) + ' ' + (b.Gold === g) + ' ' + typeof b['Box paint'] + ' ' + b.materials.length);",
         {"output: true true undefined 1"}, GoldServesTheBox},
        // Numbers given as text are subset numbers all the same.
        {"scene.Stage.Rig.Box.swapMaterial('0', new Material('Gold'));", {}, GoldServesTheBox},
        // Back again: the material it gave up serves once more.
        {"var b = scene.Stage.Rig.Box, p = b['Box paint'], g = new Material('Gold'); b.swapMaterial(0, g);"
         "output(b.swapMaterial(0, p) === g);",
         {"output: true"}, BoxUnchanged},
        {"scene.Stage.Rig.Box.swapMaterial(0, null);", {}, BoxUnchanged},
    });
}

TEST(ModelScriptObjectTest, SwapMaterialRefusesWhatIsNoSubsetOrAMaterialOfTheModelAndChangesNothing)
{
    // The rows go from wrong argument counts through wrong types to numbers that name no subset.
    // Leaving the material out is a count error, unlike passing null. A Group named 'Gold' is
    // refused for its type, whatever its name. The box has only subset 0, so 1 is out of range
    // already; 1e12 exceeds 32 bits and 'first' converts to NaN.
    const std::pair<const char*, std::string> programs[] = {
        {"scene.Stage.Rig.Box.swapMaterial(0);", kCount},
        {"scene.Stage.Rig.Box.swapMaterial();", kCount},
        {"scene.Stage.Rig.Box.swapMaterial(0, new Material('Gold'), 1);", kCount},
        {"scene.Stage.Rig.Box.swapMaterial(0, 5);", kType},
        {"scene.Stage.Rig.Box.swapMaterial(0, 'Gold');", kType},
        {"scene.Stage.Rig.Box.swapMaterial(0, {});", kType},
        {"scene.Stage.Rig.Box.swapMaterial(0, new Group('Gold'));", kType},
        {"scene.Stage.Rig.Box.swapMaterial(0, scene.Stage.Rig);", kType},
        {"scene.Stage.Rig.Box.swapMaterial(0, new Color(1, 2, 3));", kType},
        {"scene.Stage.Rig.Box.swapMaterial(1, new Material('Gold'));", kInvalid},
        {"scene.Stage.Rig.Box.swapMaterial(-1, new Material('Gold'));", kInvalid},
        {"scene.Stage.Rig.Box.swapMaterial(NaN, new Material('Gold'));", kInvalid},
        {"scene.Stage.Rig.Box.swapMaterial(Infinity, new Material('Gold'));", kInvalid},
        {"scene.Stage.Rig.Box.swapMaterial(1e12, new Material('Gold'));", kInvalid},
        {"scene.Stage.Rig.Box.swapMaterial('first', new Material('Gold'));", kInvalid},
        // A material of the model, the serving one too, is linked to it already.
        {"var b = scene.Stage.Rig.Box; b.swapMaterial(0, b['Box paint']);", kGeneral},
    };
    std::vector<SurfaceProgramCase> cases;
    // BoxUnchanged follows every refusal, so an error reported after half of the swap was done
    // would still fail the case.
    for (const auto& [program, line] : programs)
        cases.push_back({program, {line}, BoxUnchanged});
    RunSurfaceProgramCases(cases);
}

// The new material is under the model before the old one leaves it: the
// model's materials collection, asked when the old one leaves and when the
// new one joins, sees both.
TEST(ModelScriptObjectTest, SwapMaterialLinksTheNewMaterialBeforeTheOldLeaves)
{
    SurfaceScriptStage stage;
    // The getter shadows the model's own materials property, so each time the collection is asked
    // for, the parents at that moment are printed. The first line has both materials under the
    // box; in the second the paint is gone. Together the lines fix the order of link and unlink.
    EXPECT_EQ(stage.Run("var b = scene.Stage.Rig.Box, p = b['Box paint'], g = new Material('Gold'); b.materials;"
                        "Object.defineProperty(b, 'materials', {get: function () {"
                        " output((g.parent === b) + ' ' + (p.parent === b)); }, configurable: true});"
                        "b.swapMaterial(0, g);"),
              (Lines{"output: true true", "output: true false"}));
    // The getter returns undefined instead of a collection, and the swap must still be carried
    // through.
    EXPECT_TRUE(GoldServesTheBox(stage));
}

// A material under another model leaves it, whose subset the default
// material then draws, and serves this one.
TEST(ModelScriptObjectTest, SwapMaterialMovesAMaterialFromAnotherModel)
{
    SurfaceScriptStage stage;
    EXPECT_EQ(stage.Run("new Model('Ship', scene.Stage.Rig);"), Lines{});
    VAsset* ship = stage.Find(u"Ship");
    ASSERT_NE(ship, nullptr);
    ASSERT_EQ(ship->GetAssetChildCount(), 1);
    // Taken before the swap, because afterwards the ship has no child through which to reach it.
    // This is the material that the new model brought along.
    VAsset* hull = ship->GetAssetChild(0);
    // The expected line in order: the returned material is the box's paint, it has no parent, the
    // moved one is under the box, the ship is left with 0 materials, the box has 1, and that one
    // is the moved material.
    EXPECT_EQ(stage.Run("var b = scene.Stage.Rig.Box, s = scene.Stage.Rig.Ship, m = s.materials[0];"
                        "var old = b.swapMaterial(0, m);"
                        "output(old.name + ' ' + (old.parent === null) + ' ' + (m.parent === b) + ' ' +"
                        "       s.materials.length + ' ' + b.materials.length + ' ' + (b.materials[0] === m));"),
              Lines{"output: Box paint true true 0 1 true"});
    CMaterial* serving = BoxSubsetMaterial(stage);
    ASSERT_NE(serving, nullptr);
    EXPECT_EQ(serving->GetVirtualAsset(), hull);
    EXPECT_EQ(serving->GetSubsetIndex(), 0);
    EXPECT_EQ(hull->GetAssetParent(), stage.Find(u"Box"));
    EXPECT_EQ(ship->GetAssetChildCount(), 0);
    // The ship's entry may be another material or null; it only must not be the one that now
    // serves the box.
    EXPECT_NE(stage.Get<CModel>(u"Ship").FindMeshEntry(0), serving);
}

TEST(ModelScriptObjectTest, SwapMaterialOfASubsetWhoseMaterialHasNoObjectIsAnErrorAndChangesNothing)
{
    SurfaceScriptStage stage;
    // The default material draws the subset once its paint has left the model.
    stage.FindRegistered(u"Box paint")->DetachFromParent();
    stage.Frame();
    // The material in use has no scene object, so swapMaterial would have no old material to
    // answer with. The premise is asserted first, since otherwise the error below could have
    // another cause.
    ASSERT_EQ(BoxSubsetMaterial(stage)->GetVirtualAsset(), nullptr);
    EXPECT_EQ(stage.Run("scene.Stage.Rig.Box.swapMaterial(0, new Material('Gold'));"), Lines{kGeneral});
    // The new material must not stay linked after the refusal, although linking it comes first in
    // a swap that succeeds.
    EXPECT_EQ(stage.FindRegistered(u"Gold")->GetAssetParent(), nullptr);
}

TEST(ModelScriptObjectTest, CreatePrimitiveReplacesTheGeometryAndKeepsTheModel)
{
    // The second condition rules out a pass in which the box simply kept its old mesh.
    const auto indexCountIs = [](int32_t kind, int32_t detail) -> Check {
        return [kind, detail](SurfaceScriptStage& stage) {
            return BoxIndexCount(stage) == PrimitiveIndexCount(kind, detail) &&
                   BoxIndexCount(stage) != PrimitiveIndexCount(5, 1);
        };
    };
    // The expected mesh is made with zeros for the other arguments, so createPrimitive(3, 99, 12,
    // 7) also shows that 99 and 7 do not alter the index count. Unknown kinds such as 9 and 0 are
    // ignored without an error, while wrong counts and values that are no usable number are
    // reported. createText takes none or five arguments and leaves the box as it is.
    RunSurfaceProgramCases({
        {"scene.Stage.Rig.Box.createPrimitive(2, 0, 8, 0);", {}, indexCountIs(2, 8)},
        {"scene.Stage.Rig.Box.createPrimitive(3, 99, 12, 7);", {}, indexCountIs(3, 12)},
        {"scene.Stage.Rig.Box.createPrimitive(4, 0, 40, 0);", {}, indexCountIs(4, 40)},
        {"scene.Stage.Rig.Box.createPrimitive(5, 0, 3, 0);", {}, indexCountIs(5, 3)},
        // A plane's detail is clamped: beyond the largest it makes that one.
        {"scene.Stage.Rig.Box.createPrimitive(1, 0, 1000, 0);", {},
         [](SurfaceScriptStage& stage) {
             // Both 1000 and 254 go through the same clamp and would agree for a lower limit too.
             // The comparison with detail 100 shows that the limit lies above that.
             return BoxIndexCount(stage) == PrimitiveIndexCount(1, 254) &&
                    BoxIndexCount(stage) > PrimitiveIndexCount(1, 100);
         }},
        {"var b = scene.Stage.Rig.Box, p = b['Box paint']; b.createPrimitive(2, 0, 8, 0);"
         "output(b.name + ' ' + (b['Box paint'] === p) + ' ' + b.materials.length + ' ' + (b.parent === scene.Stage.Rig));",
         {"output: Box true 1 true"},
         [](SurfaceScriptStage& stage) {
             // The rebuilt geometry must be drawn by the same material as before, not merely keep
             // it as a child.
             return BoxSubsetMaterial(stage) && BoxSubsetMaterial(stage)->GetVirtualAsset() == stage.FindRegistered(u"Box paint");
         }},
        {"scene.Stage.Rig.Box.createPrimitive(9, 0, 8, 0);", {}, BoxUnchanged},
        {"scene.Stage.Rig.Box.createPrimitive(0, 0, 8, 0);", {}, BoxUnchanged},
        {"scene.Stage.Rig.Box.createPrimitive(2, 0, 8);", {kCount}, BoxUnchanged},
        {"scene.Stage.Rig.Box.createPrimitive(2, 0, 8, 0, 0);", {kCount}, BoxUnchanged},
        {"scene.Stage.Rig.Box.createPrimitive(NaN, 0, 8, 0);", {kInvalid}, BoxUnchanged},
        {"scene.Stage.Rig.Box.createPrimitive(2, Infinity, 8, 0);", {kInvalid}, BoxUnchanged},
        {"scene.Stage.Rig.Box.createPrimitive(2, 0, 1e12, 0);", {kInvalid}, BoxUnchanged},
        {"scene.Stage.Rig.Box.createPrimitive(2, 0, 8, 'x');", {kInvalid}, BoxUnchanged},
        {"scene.Stage.Rig.Box.createText(); scene.Stage.Rig.Box.createText(1, 2, 3, 4, 5);", {}, BoxUnchanged},
    });
}

TEST(ModelScriptObjectTest, NewModelComesWithAMaterialOfItsOwn)
{
    SurfaceScriptStage stage;
    ExpectSurfaceValues(stage, {
        {u"var s = new Model('Ship'); s.name + ' ' + s.type + ' ' + (s.parent === null)", "Ship Model true"},
        {u"s.materials.length + ' ' + s.materials[0].type + ' ' + (s.materials[0].parent === s)", "1 Material true"},
        {u"var t = new Model('Tug', scene.Stage.Rig); (t.parent === scene.Stage.Rig) + ' ' + (scene.Stage.Rig.Tug === t)",
         "true true"},
        {u"var u = new Model(); u.name + '|' + u.materials.length", "|1"},
        {u"var c = new Model('library://Box'); c.name + ' ' + (c === scene.Stage.Rig.Box) + ' ' + c.type",
         "Box false Model"},
        {u"new Model('library://Nothing')", "error: Invalid Argument"},
    });
    VAsset* tug = stage.FindRegistered(u"Tug");
    ASSERT_NE(tug, nullptr);
    ASSERT_EQ(tug->GetAssetChildCount(), 1);
    // The pointer is taken before createPrimitive and used after it, so the check also relies on
    // the model staying the same object when it gets its geometry.
    auto* model = dynamic_cast<CModel*>(tug->GetComponent());
    ASSERT_NE(model, nullptr);
    // The new model draws nothing until it has geometry, then draws it with its material.
    EXPECT_EQ(stage.Run("scene.Stage.Rig.Tug.createPrimitive(5, 0, 1, 0);"), Lines{});
    stage.Frame();
    CMaterial* serving = model->FindMeshEntry(0);
    ASSERT_NE(serving, nullptr);
    EXPECT_EQ(serving->GetVirtualAsset(), tug->GetAssetChild(0));
}

TEST(ModelScriptObjectTest, AScriptMadeModelGoesWithItsObject)
{
    SurfaceScriptStage stage;
    // The model is stored in no variable and given no parent, so nothing in the script or the
    // scene refers to it after this run.
    EXPECT_EQ(stage.Run("new Model('Ship');"), Lines{});
    // Without this check the null at the end would prove nothing, as it would also hold if the
    // model had never been made.
    ASSERT_NE(stage.FindRegistered(u"Ship"), nullptr);
    CollectGarbage(stage);
    // Collected objects are let go at the next script run.
    EXPECT_EQ(stage.Run("var x = 1;"), Lines{});
    stage.Frame();
    EXPECT_EQ(stage.FindRegistered(u"Ship"), nullptr);
}

// A script that swaps the box's material and then makes it a sphere
// changes what is drawn: first the colour, then the outline.
TEST(ModelScriptObjectTest, SwappingTheMaterialAndMakingASphereChangeTheDrawnFrame)
{
    std::string failure;
    HeadlessDrawing drawing = OpenHeadlessDrawing(SurfaceScriptStage::kWidth, SurfaceScriptStage::kHeight, failure);
    // Stops here when no context could be opened, before Draw uses it, and shows the reason that
    // was filled in.
    ASSERT_TRUE(drawing.context) << failure;
    SurfaceScriptStage stage;
    const int32_t cx = SurfaceScriptStage::kWidth / 2;
    const int32_t cy = SurfaceScriptStage::kHeight / 2;
    // The box's front face spans about 30 pixels each way from the centre,
    // the sphere's outline about 26: this point lies inside the one only.
    const int32_t cornerX = cx + 24;
    const int32_t cornerY = cy + 24;
    const Rgba black{0, 0, 0, 255};

    const PixelImage red = Draw(stage, drawing);
    const Rgba redCentre = red.At(cx, cy);
    // Red must exceed green by more than 60, which tells the paint from any grey.
    EXPECT_GT(redCentre[0], redCentre[1] + 60);
    EXPECT_GT(ColourDistance(red.At(cornerX, cornerY), black), kSampleDrawnDistance);

    EXPECT_EQ(stage.Run("scene.Stage.Rig.Box.swapMaterial(0, new Material('Grey'));"), Lines{});
    const PixelImage grey = Draw(stage, drawing);
    const Rgba greyCentre = grey.At(cx, cy);
    EXPECT_GT(ColourDistance(greyCentre, black), kSampleDrawnDistance);
    // Near-equal red and green mean grey, but black would pass this as well, so the line before
    // first requires that the centre is drawn.
    EXPECT_LT(std::abs(greyCentre[0] - greyCentre[1]), 16);
    // The corner point is still covered, so the swap changed the colour and not the shape.
    EXPECT_GT(ColourDistance(grey.At(cornerX, cornerY), black), kSampleDrawnDistance);

    EXPECT_EQ(stage.Run("scene.Stage.Rig.Box.createPrimitive(2, 0, 16, 0);"), Lines{});
    const PixelImage sphere = Draw(stage, drawing);
    EXPECT_GT(ColourDistance(sphere.At(cx, cy), black), kSampleDrawnDistance);
    // The corner is back to the background within a small tolerance, while the centre is still
    // drawn: the outline has shrunk from square to round.
    EXPECT_LE(ColourDistance(sphere.At(cornerX, cornerY), black), 8);
}

}  // namespace
