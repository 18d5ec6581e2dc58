/*
 * Exercises behaviors from script: the mouseEvents flag and its effect on the node above,
 * construction of library instances with an optional parent, and the errors for bad names, bad
 * parents and destroyed components. Table tests go through RunBehaviorCases, which supplies the
 * class set these tests need; the others build an AssetScriptStage with the same set and step it
 * themselves. Native checks look at the component's interactive flag or count the behaviors below
 * an asset.
 */
#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/Behavior.h"
#include "Core/Component/Scene.h"
#include "Core/DOM/BehaviorScriptObject.h"
#include "Core/DOM/DOMManager.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/AssetScriptStage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Compared as a whole line, so the wording has to match the reported message letter for letter.
const std::string kEmptyBehavior = ScriptTableErrorLine(
    "An empty Behavior Asset is not valid. Please create an Behavior from a base library Asset.");

// The cast is to a reference, so a component that is no behavior throws std::bad_cast here instead
// of yielding null.
CBehavior& Spin(AssetScriptStage& stage)
{
    return dynamic_cast<CBehavior&>(AssetScriptStage::ComponentOf(stage.SpinAsset()));
}

// Whether the Wheels group counts as clickable after a frame.
bool WheelsClickableAfterAFrame(AssetScriptStage& stage)
{
    stage.Frame();
    return AssetScriptStage::ComponentOf(stage.WheelsAsset()).IsInteractive();
}

// Counts direct children only, adding each comparison as 0 or 1. Spin sits below Wheels and so
// doesn't count for Stage, which starts at 0.
int32_t BehaviorsUnder(VAsset* asset)
{
    int32_t count = 0;
    for (int32_t i = 0; i < asset->GetAssetChildCount(); ++i)
        count += asset->GetAssetChild(i)->GetTypeCode() == kTypeBehavior;
    return count;
}

void RunBehaviorCases(const std::vector<ProgramCase>& cases)
{
    RunProgramCases(cases, nullptr, BuiltInClassesWithStandIns());
}

TEST(BehaviorScriptObjectTest, MouseEventsIsTheBehaviorsFlagAndMakesItsNodeClickable)
{
    // Any script value is taken by truthiness: 'yes' and {} set the flag, 0 clears it. The first
    // two checks then run a frame and look at Wheels as well, since the node's clickability
    // follows from its behavior.
    RunBehaviorCases({
        {"var b = scene.Stage.Wheels.Spin; output(b.mouseEvents); b.mouseEvents = true; output(b.mouseEvents);",
         {"output: false", "output: true"},
         [](AssetScriptStage& stage) { return Spin(stage).IsInteractive() && WheelsClickableAfterAFrame(stage); }},
        {"var b = scene.Stage.Wheels.Spin; b.mouseEvents = 'yes'; b.mouseEvents = 0; output(b.mouseEvents);",
         {"output: false"},
         [](AssetScriptStage& stage) { return !Spin(stage).IsInteractive() && !WheelsClickableAfterAFrame(stage); }},
        {"scene.Stage.Wheels.Spin.mouseEvents = {};", {},
         [](AssetScriptStage& stage) { return Spin(stage).IsInteractive(); }},
    });
}

TEST(BehaviorScriptObjectTest, AMouseHandlerSetsTheFlagAndClearingItStopsTheClicks)
{
    AssetScriptStage stage(BuiltInClassesWithStandIns());
    // The script never touches mouseEvents; having an onMouseDown handler is enough to turn the
    // flag on.
    stage.scripted.StageBehaviors({u"function onMouseDown() {}"});
    stage.Frame();
    EXPECT_EQ(stage.Value(u"scene.Behavior1.mouseEvents"), "true");
    EXPECT_EQ(stage.Value(u"scene.Behavior1.mouseEvents = false; scene.Behavior1.mouseEvents"), "false");
    EXPECT_FALSE(dynamic_cast<CBehavior&>(*stage.scripted.presentation.GetRootScene()->GetOrCreateChildList(
                                               kTypeBehavior)[0])
                     .IsInteractive());
}

TEST(BehaviorScriptObjectTest, NewMakesALibraryInstanceAndPlacesItUnderTheParent)
{
    AssetScriptStage stage(BuiltInClassesWithStandIns());
    // The rows share one stage and run in order, so placed from the second row is used by later
    // ones. A parent of 5, {} or null is ignored without error and leaves the instance loose.
    ExpectScriptletValues(
        stage, {
                   {u"var loose = new Behavior('library://Spin'); loose.name + ' ' + (loose.parent === null)",
                    "Spin true"},
                   {u"var placed = new Behavior('LIBRARY://Spin', scene.Stage); placed.parent === scene.Stage",
                    "true"},
                   {u"scene.Stage.Spin === placed && scene.Stage.behaviors.Spin === placed", "true"},
                   {u"placed.speed + ' ' + (placed.tint !== scene.Stage.Wheels.Spin.tint)", "1.5 true"},
                   {u"placed === loose", "false"},
                   {u"new Behavior('library://Spin', 5).parent === null", "true"},
                   {u"new Behavior('library://Spin', {}).parent === null", "true"},
                   {u"new Behavior('library://Spin', null).parent === null", "true"},
               });
    // Of all the instances made above, just placed was given a real parent, so Stage gains exactly
    // one behavior.
    EXPECT_EQ(BehaviorsUnder(stage.StageAsset()), 1);
}

TEST(BehaviorScriptObjectTest, NewRefusesWhatNamesNoLibraryBehavior)
{
    // The rows that pass Stage as parent also check that it gained no child, so a refused name
    // must leave nothing half placed.
    RunBehaviorCases({
        {"new Behavior('Plain');", {kEmptyBehavior}, nullptr},
        {"new Behavior();", {kEmptyBehavior}, nullptr},
        {"new Behavior(12, scene.Stage);", {kEmptyBehavior},
         [](AssetScriptStage& stage) { return BehaviorsUnder(stage.StageAsset()) == 0; }},
        {"new Behavior('library://Nothing', scene.Stage);", {kInvalid},
         [](AssetScriptStage& stage) { return BehaviorsUnder(stage.StageAsset()) == 0; }},
        // A parent that is no component is refused before anything is made.
        {"new Behavior('library://Spin', new Color());", {kInvalid}, nullptr},
        {"Behavior('library://Spin');", {kGeneral}, nullptr},
    });
}

TEST(BehaviorScriptObjectTest, ABehaviorWhoseComponentIsGoneGivesScriptErrors)
{
    AssetScriptStage stage(BuiltInClassesWithStandIns());
    EXPECT_EQ(stage.Value(u"var spin = scene.Stage.Wheels.Spin; spin.mouseEvents"), "false");
    // Destroys Spin alone; Wheels stays, and the script variable still holds Spin's object.
    stage.WheelsAsset()->DestroyChild(stage.SpinAsset());
    EXPECT_EQ(stage.Run("spin.mouseEvents;"), Lines{kGeneral});
    EXPECT_EQ(stage.Run("spin.mouseEvents = true;"), Lines{kGeneral});
    // The library name is valid here, so the error has to come from the dead parent.
    EXPECT_EQ(stage.Run("new Behavior('library://Spin', spin);"), Lines{kGeneral});
}

TEST(BehaviorScriptObjectTest, BindingRefusesAComponentOfAnotherType)
{
    AssetScriptStage stage(BuiltInClassesWithStandIns());
    // Takes the script object already bound to Spin, so the call below tries to rebind it to a
    // group.
    auto* spin = dynamic_cast<BehaviorScriptObject*>(stage.scripted.World().FindScriptObject(stage.SpinAsset()));
    ASSERT_NE(spin, nullptr);
    EXPECT_THROW(spin->SetVirtualAsset(stage.WheelsAsset()), CQVExceptionClass);
    // Bound to nothing rather than to a component of another type.
    EXPECT_EQ(spin->GetVirtualAsset(), nullptr);
}

}  // namespace
