/*
 * Runs script text against the `scene` object of a staged presentation and compares what scripts
 * read back, what the host hears and what the C++ scene holds. Scriptlet rows give one value each
 * and share a stage, while program cases give host lines plus a check of the stage afterwards.
 * Colour checks go through the scene's render record, so a script's write counts only once it
 * shows in what the renderer is given. The rest covers the object's bindings: its presentation,
 * its colour object, the unbound prototype and a refused component.
 */
#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/Scene.h"
#include "Core/DOM/ColorScriptObject.h"
#include "Core/DOM/DOMManager.h"
#include "Core/DOM/PresentationScriptObject.h"
#include "Core/DOM/SceneScriptObject.h"
#include "Core/RenderInterface/RenderRecords.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/AssetScriptStage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

const char* const kGeneralValue = "error: General Script Error";

// The root scene is dereferenced unchecked, so the stage must already have one.
CScene& RootScene(AssetScriptStage& stage)
{
    return *stage.scripted.presentation.GetRootScene();
}

// The background the scene hands the renderer, as integers 0 to 255.
std::string DrawnBackground(AssetScriptStage& stage)
{
    // Reading the record instead of the colour object makes a check fail if a change stays on the
    // script side.
    SceneRecord record;
    RootScene(stage).FillRenderRecord(record);
    const Color& c = record.backgroundColor;
    return std::to_string(c.GetRInt()) + "," + std::to_string(c.GetGInt()) + "," + std::to_string(c.GetBInt()) + "," +
           std::to_string(c.GetAInt());
}

// Builds the check for a program case. The text is captured by value, so the returned function
// does not depend on how long the argument lives. The expectation inside prints the drawn colour
// on a mismatch, which the bool alone could not.
std::function<bool(AssetScriptStage&)> Background(const std::string& expected)
{
    return [expected](AssetScriptStage& stage) {
        EXPECT_EQ(DrawnBackground(stage), expected);
        return DrawnBackground(stage) == expected;
    };
}

void RunSceneCases(const std::vector<ProgramCase>& cases,
                   const std::function<void(AssetScriptStage&)>& setUp = nullptr)
{
    RunProgramCases(cases, setUp, BuiltInClassesWithStandIns());
}

TEST(SceneScriptObjectTest, PropertiesReadTheSceneAndRefuseWhatTheyCannotTake)
{
    AssetScriptStage stage(BuiltInClassesWithStandIns());
    // The rows run in order on one stage, so state carries over. The 37.5 stored early is still
    // read after NaN, 'half' and -Infinity were refused: a refused write leaves the old value.
    // loopPresentation converts by truthiness instead, so 0 gives false and 'yes' gives true.
    ExpectScriptletValues(
        stage, {
                   {u"scene === Scene", "true"},
                   {u"typeof scene.presentation + ' ' + (scene.presentation === Scene.presentation)", "object true"},
                   {u"scene.backgroundColor === scene.backgroundColor", "true"},
                   {u"var c = scene.backgroundColor; [c.r, c.g, c.b, c.a].join()", "0,0,0,255"},
                   {u"scene.renderPercentage + ' ' + scene.loopPresentation", "100 true"},
                   {u"scene.renderPercentage = 37.5; scene.renderPercentage", "37.5"},
                   {u"scene.renderPercentage = NaN", "error: Invalid Argument"},
                   {u"scene.renderPercentage = 'half'", "error: Invalid Argument"},
                   {u"scene.renderPercentage = -Infinity", "error: Invalid Argument"},
                   {u"scene.renderPercentage", "37.5"},
                   {u"scene.loopPresentation = 0; scene.loopPresentation", "false"},
                   {u"scene.loopPresentation = 'yes'; scene.loopPresentation", "true"},
                   {u"var p = scene.presentation; scene.presentation = {}; scene.presentation === p", "true"},
                   {u"delete scene.presentation; typeof scene.presentation", "object"},
                   {u"scene.parent === null", "true"},
                   {u"scene.layers.length + ' ' + (scene.layers[0] === scene.Stage)", "1 true"},
                   {u"['behaviors', 'tracks', 'sounds', 'music', 'layers'].every(function (n) {"
                    u"  return scene[n].constructor === collection.constructor; })",
                    "true"},
                   {u"Object.keys(scene).indexOf('backgroundColor')", "-1"},
               });
    EXPECT_EQ(RootScene(stage).GetRenderPercentage(), 37.5f);
    EXPECT_TRUE(RootScene(stage).GetLoopPresentation());
}

TEST(SceneScriptObjectTest, TheBackgroundColorObjectSharesTheScenesColour)
{
    // Each case starts from opaque black: a lone add of 200 to blue gives 0,0,200,255. An assigned
    // Color stays linked to the scene, so a later c.b = 64 turns 0,128,0 into 0,128,64. In the
    // replacement case negative() takes 10,20,30 to 245,235,225 and alpha is then set to 255
    // explicitly. null and undefined are ignored without an error line, while values of other
    // types report kType and keep the current colour.
    RunSceneCases({
        {"scene.backgroundColor.r = 255; scene.backgroundColor.b = 128;", {}, Background("255,0,128,255")},
        {"var c = new Color(0, 128, 0); scene.backgroundColor = c; output(scene.backgroundColor === c);"
         "c.b = 64;",
         {"output: true"}, Background("0,128,64,255")},
        // The object given up no longer reaches the scene.
        {"var old = scene.backgroundColor; var c = new Color(10, 20, 30, 255); scene.backgroundColor = c;"
         "c.negative(); c.a = 255; old.r = 255;",
         {}, Background("245,235,225,255")},
        {"scene.backgroundColor.add(new Color(0, 0, 200, 0));", {}, Background("0,0,200,255")},
        {"var c = scene.backgroundColor; scene.backgroundColor = c; c.g = 7;", {}, Background("0,7,0,255")},
        {"scene.backgroundColor = null; scene.backgroundColor = undefined; scene.backgroundColor.r = 1;", {},
         Background("1,0,0,255")},
        {"var c = scene.backgroundColor; scene.backgroundColor = new Vector(1, 2, 3);"
         "output(scene.backgroundColor === c);",
         {kType, "output: true"}, Background("0,0,0,255")},
        {"scene.backgroundColor = 255;", {kType}, Background("0,0,0,255")},
        {"scene.backgroundColor = 'red';", {kType}, Background("0,0,0,255")},
        {"scene.backgroundColor = {r: 255};", {kType}, Background("0,0,0,255")},
        {"scene.backgroundColor = scene;", {kType}, Background("0,0,0,255")},
        // The class's prototype holds no colour: the scene keeps its own.
        {"scene.backgroundColor = Color.prototype; scene.backgroundColor.r = 9;", {kInvalid},
         Background("9,0,0,255")},
    });
}

TEST(SceneScriptObjectTest, AColourChangedByAScriptReachesTheNextFrame)
{
    AssetScriptStage stage(BuiltInClassesWithStandIns());
    stage.scripted.StageBehaviors({u"function onUpdate() { scene.backgroundColor.g += 10; }"});
    stage.Frame();
    // Growth is measured from here, so the test does not depend on how often the first frame ran
    // the handler. With 10 at this point, the next two frames must draw green 20 and 30.
    const int32_t before = RootScene(stage).GetBackgroundColor()->GetGInt();
    stage.Frame();
    const std::string afterOne = DrawnBackground(stage);
    stage.Frame();
    const std::string afterTwo = DrawnBackground(stage);
    EXPECT_EQ(afterOne, "0," + std::to_string(before + 10) + ",0,255");
    EXPECT_EQ(afterTwo, "0," + std::to_string(before + 20) + ",0,255");
}

TEST(SceneScriptObjectTest, ClearEmptiesTheLayerListOnly)
{
    // After clear() the name scene.Stage still resolves, so attach can put the layer back and the
    // count returns to 1. A surplus argument or a receiver that is not a scene reports an error
    // and removes nothing.
    RunSceneCases({
        {"scene.clear();", {},
         [](AssetScriptStage& stage) {
             CScene& scene = RootScene(stage);
             return scene.GetChildCount(kTypeLayer) == 0 && scene.GetChildCount(kTypeBehavior) == 1;
         }},
        {"scene.clear(); scene.attach(scene.Stage);", {},
         [](AssetScriptStage& stage) { return RootScene(stage).GetChildCount(kTypeLayer) == 1; }},
        {"scene.clear(scene.Stage);", {kCount},
         [](AssetScriptStage& stage) { return RootScene(stage).GetChildCount(kTypeLayer) == 1; }},
        {"scene.clear.call(window);", {kGeneral},
         [](AssetScriptStage& stage) { return RootScene(stage).GetChildCount(kTypeLayer) == 1; }},
        {"output(scene.clear.length);", {"output: 0"}, nullptr},
    },
    [](AssetScriptStage& stage) {
        // Gives the scene a child that is not a layer; without it the first case could not tell
        // clearing the layers from clearing everything.
        stage.scripted.StageBehaviors({u"var here = 1;"});
        stage.Frame();
    });
}

TEST(SceneScriptObjectTest, AClearedSceneDrawsNoLayer)
{
    AssetScriptStage stage(BuiltInClassesWithStandIns());
    const auto layerItems = [&stage] {
        // Dropping what earlier frames left limits the count to the one frame played next.
        stage.renderContext.DropRenderItems();
        stage.Frame();
        int32_t count = 0;
        for (const auto& item : stage.renderContext.items)
            count += item.classCode == MakeRenderClassCode("QVLA");
        return count;
    };
    // The starting 1 gives the later 0 its meaning: the layer was drawn before clear().
    ASSERT_EQ(layerItems(), 1);
    EXPECT_EQ(stage.Run("scene.clear();"), Lines{});
    EXPECT_EQ(layerItems(), 0);
}

TEST(SceneScriptObjectTest, TheWorldHandsTheSceneItsPresentation)
{
    AssetScriptStage stage(BuiltInClassesWithStandIns());
    auto* scene = dynamic_cast<SceneScriptObject*>(stage.scripted.World().GetDefaultTarget());
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetPresentationScriptObject(), nullptr);
    EXPECT_EQ(scene->GetPresentationScriptObject()->GetPresentation(), &stage.scripted.presentation);
    // The scene was given a new colour value after its object was made; a
    // script's read finds the object sharing it.
    EXPECT_EQ(stage.Value(u"scene.backgroundColor.a"), "255");
    // Looked up only after the script's read above, since that read is what brings the object in
    // line with the scene's current colour.
    ASSERT_NE(scene->GetColorObject(), nullptr);
    // Addresses are compared, so an equal colour held in a separate copy would fail.
    EXPECT_EQ(scene->GetColorObject()->GetValue().Get(), RootScene(stage).GetBackgroundColor().Get());
}

TEST(SceneScriptObjectTest, TheUnboundPrototypeRefusesEveryAccess)
{
    AssetScriptStage stage(BuiltInClassesWithStandIns());
    // p is declared in the first row and kept for the rest, even though that row ends in an error.
    // The last row checks that the refusals left the real scene object working.
    ExpectScriptletValues(stage, {
                                     {u"var p = Object.getPrototypeOf(scene); p.backgroundColor", kGeneralValue},
                                     {u"p.presentation", kGeneralValue},
                                     {u"p.renderPercentage = 5", kGeneralValue},
                                     {u"p.backgroundColor = new Color()", kGeneralValue},
                                     {u"p.clear()", kGeneralValue},
                                     {u"typeof scene.backgroundColor", "object"},
                                 });
}

TEST(SceneScriptObjectTest, BindingRefusesAComponentOfAnotherType)
{
    AssetScriptStage stage(BuiltInClassesWithStandIns());
    auto* scene = dynamic_cast<SceneScriptObject*>(stage.scripted.World().GetDefaultTarget());
    ASSERT_NE(scene, nullptr);
    // The object served the world's scene until now, so the refused call also drops that earlier
    // binding; the exception does not restore it.
    EXPECT_THROW(scene->SetVirtualAsset(stage.WheelsAsset()), CQVExceptionClass);
    // Bound to nothing rather than to a component of another type.
    EXPECT_EQ(scene->GetVirtualAsset(), nullptr);
}

}  // namespace
