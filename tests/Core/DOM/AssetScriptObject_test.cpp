/*
 * Runs script text against a staged scene and checks both ends: what the script reads back, and
 * what the native component then holds. The scene has Stage, its child Wheels and the behavior
 * Spin below Wheels. Read tests pass pairs of expression and expected text to
 * ExpectScriptletValues on one stage. Write tests give RunProgramCases rows of program, expected
 * output lines and a native check, which helpers such as Parameter, Selected and Tint build as
 * closures. The later tests cover tree edits, copying, construction from script, and what remains
 * usable once a component is collected or destroyed.
 */
#include "Common/Code/Utf8.h"
#include "Core/Component/Asset.h"
#include "Core/DOM/AssetScriptObject.h"
#include "Core/VirtualAssets/VAsset.h"
#include "Core/VirtualAssets/VAssetMediator.h"
#include "tests/support/AssetScriptStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Brings native names to UTF-8 so that they compare directly with the std::string values the stage
// returns.
std::string Text(const WideString& text)
{
    return Utf16ToUtf8Lossy(text.View());
}

// Looks the component up afresh through its virtual asset at each call, so a check sees the
// current state. Don't call it once Wheels has been destroyed.
CAsset& Wheels(AssetScriptStage& stage)
{
    return AssetScriptStage::ComponentOf(stage.WheelsAsset());
}

TEST(AssetScriptObjectTest, CommonPropertiesReadTheComponentAndItsTree)
{
    AssetScriptStage stage;
    // The id, type and contextType rows take their expected text from the native component, so the
    // test doesn't depend on how ids are handed out. The context rows compare with === because
    // reading the property twice must give the same object, while another component must give a
    // different one.
    const ScriptletCases cases = {
        {u"scene.Stage.Wheels.name", "Wheels"},
        {u"scene.Stage.Wheels.id", std::to_string(Wheels(stage).GetId())},
        {u"scene.Stage.Wheels.type", Text(Wheels(stage).GetTypeName())},
        {u"scene.Stage.Wheels.Spin.type", Text(AssetScriptStage::ComponentOf(stage.SpinAsset()).GetTypeName())},
        {u"scene.Stage.Wheels.parent === scene.Stage", "true"},
        {u"scene.Stage.parent === scene", "true"},
        {u"scene.Stage.Wheels.Spin.parent === scene.Stage.Wheels", "true"},
        {u"String(scene.parent)", "null"},
        {u"typeof scene.Stage.Wheels.context", "object"},
        {u"scene.Stage.Wheels.context === scene.Stage.Wheels.context", "true"},
        {u"scene.Stage.Wheels.context === scene.Stage.context", "false"},
        {u"scene.Stage.Wheels.active", "true"},
        {u"scene.Stage.Wheels.contextType",
         std::to_string(stage.WheelsAsset()->GetTimeAspect().GetTimeBaseOwner()->GetTimeMode())},
        // On the prototype, permanent and not enumerable.
        {u"Object.keys(scene.Stage.Wheels).indexOf('name')", "-1"},
        {u"delete scene.Stage.Wheels.name; scene.Stage.Wheels.name", "Wheels"},
    };
    ExpectScriptletValues(stage, cases);
    // The type rows compare script text with the native name, so an empty name on both sides would
    // pass them. This rules that out.
    EXPECT_EQ(Wheels(stage).GetTypeName().IsEmpty(), false);
}

TEST(AssetScriptObjectTest, CommonPropertyWritesReachTheComponentAndReadOnlyOnesStay)
{
    // The outer lambda fixes the expected text and the inner one reads the component when it is
    // called with a stage. It keeps just the pointer, so pass string literals.
    const auto name = [](const char* expected) {
        return [expected](AssetScriptStage& stage) { return Text(Wheels(stage).GetName()) == expected; };
    };
    const auto active = [](bool expected) {
        return [expected](AssetScriptStage& stage) { return Wheels(stage).GetPublishable()->GetActive() == expected; };
    };
    // The writes also pin the conversions: 42 becomes the string "42", 0 becomes false and 'yes'
    // becomes true by truthiness. Rows ending in {} supply no native check; they save the value
    // before the assignment and compare it in the same program.
    RunProgramCases({
        {"var w = scene.Stage.Wheels; w.name = 'Axle'; output(w.name);", {"output: Axle"}, name("Axle")},
        {"var w = scene.Stage.Wheels; w.name = 42; output(typeof w.name + ' ' + w.name);", {"output: string 42"},
         name("42")},
        {"var w = scene.Stage.Wheels; w.active = false; output(w.active);", {"output: false"}, active(false)},
        {"var w = scene.Stage.Wheels; w.active = 0; output(w.active);", {"output: false"}, active(false)},
        {"var w = scene.Stage.Wheels; w.active = 'yes'; output(w.active);", {"output: true"}, active(true)},
        {"var w = scene.Stage.Wheels; w.contextType = 2; output(w.contextType);", {"output: 2"},
         [](AssetScriptStage& stage) {
             // Reads the mode from the time base owner, the same place the contextType read test
             // takes its expected value from, so a write kept merely on the script object would
             // fail.
             return stage.WheelsAsset()->GetTimeAspect().GetTimeBaseOwner()->GetTimeMode() == 2;
         }},
        // Read-only: the assignment is ignored and the value stays.
        {"var w = scene.Stage.Wheels; var before = w.id; w.id = 5; output(w.id === before);", {"output: true"}, {}},
        {"var w = scene.Stage.Wheels; var t = w.type; w.type = 'Model'; output(w.type === t);", {"output: true"},
         {}},
        {"var w = scene.Stage.Wheels; w.parent = scene; output(w.parent === scene.Stage);", {"output: true"}, {}},
        {"var w = scene.Stage.Wheels; var c = w.context; w.context = {}; output(w.context === c);",
         {"output: true"}, {}},
        {"var w = scene.Stage.Wheels; w.behaviors = 1; output(typeof w.behaviors);", {"output: object"}, {}},
    });
}

TEST(AssetScriptObjectTest, BehaviorParametersReadTheirValues)
{
    AssetScriptStage stage;
    // These are the starting values that the write and error tests below build on: speed 1.5,
    // count 3, mode 1, and a tint with red 255 and green 0. Comparing tint with itself shows that
    // repeated reads hand out one object, which is what makes s.tint.g = 255 meaningful.
    const ScriptletCases cases = {
        {u"scene.Stage.Wheels.Spin.speed", "1.5"},
        {u"scene.Stage.Wheels.Spin.label", "hello"},
        {u"scene.Stage.Wheels.Spin.count", "3"},
        {u"scene.Stage.Wheels.Spin.on", "true"},
        {u"scene.Stage.Wheels.Spin.mode", "1"},
        {u"var t = scene.Stage.Wheels.Spin.tint; t.r + ' ' + t.g + ' ' + t.a", "255 0 255"},
        {u"scene.Stage.Wheels.Spin.tint === scene.Stage.Wheels.Spin.tint", "true"},
        {u"scene.Stage.Wheels.Spin.offset.y", "2"},
        {u"typeof scene.Stage.Wheels.Spin.turn.x", "number"},
        {u"Object.keys(scene.Stage.Wheels.Spin).indexOf('speed') >= 0", "true"},
    };
    ExpectScriptletValues(stage, cases);
}

// The parameter's value as its component holds it.
template <int32_t Kind, typename T>
std::function<bool(AssetScriptStage&)> Parameter(const char16_t* name, T expected)
{
    // TryGet's result is tested before use, so a parameter that no longer holds the expected kind
    // fails the check instead of being dereferenced. The comparison is exact, which suits the
    // floats used here: 1.5, 2 and 0.25 have exact binary forms. The name is kept as a pointer, so
    // it must be a literal.
    return [name, expected](AssetScriptStage& stage) {
        const auto* value = stage.SpinParameter(name).GetValue().TryGet<Kind>();
        return value && *value == expected;
    };
}

std::function<bool(AssetScriptStage&)> Selected(int32_t expected)
{
    // Scripts see a list parameter as its selected index, so the check compares the index and not
    // an entry's text.
    return [expected](AssetScriptStage& stage) {
        const auto* list = stage.SpinParameter(u"mode").GetValue().TryGet<kDataKindList>();
        return list && list->GetSelected() == expected;
    };
}

std::function<bool(AssetScriptStage&)> Tint(float red, float green)
{
    // Native channels run from 0 to 1 where scripts use 0 to 255, so a script's 255 is expected as
    // 1.0. The tolerance of 0.01 is wider than one script step, 1/255 or about 0.004, and absorbs
    // rounding. Blue and alpha are not compared.
    return [red, green](AssetScriptStage& stage) {
        const auto* tint = stage.SpinParameter(u"tint").GetValue().TryGet<kDataKindSharedColor>();
        return tint && std::fabs((*tint)->GetR() - red) < 0.01f && std::fabs((*tint)->GetG() - green) < 0.01f;
    };
}

TEST(AssetScriptObjectTest, BehaviorParameterWritesChangeTheComponentInPlace)
{
    // Values are converted to the parameter's own kind: '0.25' is parsed to a float, 7 becomes the
    // string "7", and 2.5 is rounded to 3 for the integer count, not cut to 2. For mode, both -1
    // and 2 are accepted, and the error test uses the values just outside them.
    RunProgramCases({
        {"var s = scene.Stage.Wheels.Spin; s.speed = 2; output(s.speed);", {"output: 2"},
         Parameter<kDataKindFloat>(u"speed", 2.0f)},
        {"var s = scene.Stage.Wheels.Spin; s.speed = '0.25'; output(s.speed);", {"output: 0.25"},
         Parameter<kDataKindFloat>(u"speed", 0.25f)},
        {"var s = scene.Stage.Wheels.Spin; s.label = 7; output(typeof s.label + ' ' + s.label);",
         {"output: string 7"}, Parameter<kDataKindString>(u"label", WideString(u"7"))},
        {"var s = scene.Stage.Wheels.Spin; s.count = 2.5; output(s.count);", {"output: 3"},
         Parameter<kDataKindLong>(u"count", 3)},
        {"var s = scene.Stage.Wheels.Spin; s.count = -7; output(s.count);", {"output: -7"},
         Parameter<kDataKindLong>(u"count", -7)},
        {"var s = scene.Stage.Wheels.Spin; s.on = 0; output(s.on);", {"output: false"},
         Parameter<kDataKindBool>(u"on", false)},
        {"var s = scene.Stage.Wheels.Spin; s.mode = 2; output(s.mode);", {"output: 2"}, Selected(2)},
        {"var s = scene.Stage.Wheels.Spin; s.mode = -1; output(s.mode);", {"output: -1"}, Selected(-1)},
        // Through the value object, the parameter itself changes.
        {"var s = scene.Stage.Wheels.Spin; s.tint.g = 255; s.tint.r = 0; output(s.tint.g);", {"output: 255"},
         Tint(0.0f, 1.0f)},
        {"var s = scene.Stage.Wheels.Spin; s.offset.x = -4; output(s.offset.x);", {"output: -4"},
         [](AssetScriptStage& stage) {
             // The vector is held through a handle, hence the second dereference. Finding -4 here
             // shows that the script's offset object and the parameter share one value.
             const auto* offset = stage.SpinParameter(u"offset").GetValue().TryGet<kDataKindSharedVector>();
             return offset && (*offset)->X() == -4.0f;
         }},
    });
}

TEST(AssetScriptObjectTest, WrongParameterValuesAreScriptErrorsAndChangeNothing)
{
    // Each expected list has the error first and then an output, so a refused assignment must let
    // the rest of the program run. 1e39 is a finite script number but lies above the largest
    // float, about 3.4e38; 1e12 likewise exceeds a 32-bit integer. Mode accepts -1 to 2, so -2 and
    // 3 are the nearest refused values. The native checks expect the starting values.
    RunProgramCases({
        {"var s = scene.Stage.Wheels.Spin; s.speed = 'fast'; output(s.speed);", {kInvalid, "output: 1.5"},
         Parameter<kDataKindFloat>(u"speed", 1.5f)},
        {"var s = scene.Stage.Wheels.Spin; s.speed = Infinity; output(s.speed);", {kInvalid, "output: 1.5"},
         Parameter<kDataKindFloat>(u"speed", 1.5f)},
        {"var s = scene.Stage.Wheels.Spin; s.speed = NaN; output(s.speed);", {kInvalid, "output: 1.5"},
         Parameter<kDataKindFloat>(u"speed", 1.5f)},
        {"var s = scene.Stage.Wheels.Spin; s.speed = 1e39; output(s.speed);", {kInvalid, "output: 1.5"},
         Parameter<kDataKindFloat>(u"speed", 1.5f)},
        {"var s = scene.Stage.Wheels.Spin; s.count = 1e12; output(s.count);", {kInvalid, "output: 3"},
         Parameter<kDataKindLong>(u"count", 3)},
        {"var s = scene.Stage.Wheels.Spin; s.count = -Infinity; output(s.count);", {kInvalid, "output: 3"},
         Parameter<kDataKindLong>(u"count", 3)},
        {"var s = scene.Stage.Wheels.Spin; s.mode = 3; output(s.mode);", {kInvalid, "output: 1"}, Selected(1)},
        {"var s = scene.Stage.Wheels.Spin; s.mode = -2; output(s.mode);", {kInvalid, "output: 1"}, Selected(1)},
        {"var s = scene.Stage.Wheels.Spin; s.mode = 'b'; output(s.mode);", {kInvalid, "output: 1"}, Selected(1)},
        // A colour parameter is changed through its object, never replaced.
        {"var s = scene.Stage.Wheels.Spin; var t = s.tint; s.tint = new Color(0, 0, 255); output(s.tint === t);",
         {kGeneral, "output: true"}, Tint(1.0f, 0.0f)},
        {"var s = scene.Stage.Wheels.Spin; s.offset = 5; output(s.offset.z);", {kGeneral, "output: 3"}, {}},
    });
}

TEST(AssetScriptObjectTest, AttachAndDetachCheckTheirArguments)
{
    // Counts Stage's direct children after the program. Wheels is the single child at the start,
    // so 1 means unchanged, 0 means Wheels was detached and 2 means a group was added.
    const auto stageChildren = [](int32_t expected) {
        return [expected](AssetScriptStage& stage) { return stage.StageAsset()->GetAssetChildCount() == expected; };
    };
    // Three kinds of refusal are kept apart: a wrong number of arguments gives kCount, a number or
    // string gives kType, and an object that is no component, or one that would close a cycle,
    // gives kInvalid. A null argument is accepted and does nothing, and the program goes on to its
    // output.
    RunProgramCases({
        {"scene.Stage.attach();", {kCount}, stageChildren(1)},
        {"scene.Stage.attach(scene.Stage.Wheels, scene);", {kCount}, stageChildren(1)},
        {"scene.Stage.attach(1);", {kType}, stageChildren(1)},
        {"scene.Stage.attach('Wheels');", {kType}, stageChildren(1)},
        {"scene.Stage.attach(null); output('on');", {"output: on"}, stageChildren(1)},
        {"scene.Stage.attach({});", {kInvalid}, stageChildren(1)},
        {"scene.Stage.attach(new Color());", {kInvalid}, stageChildren(1)},
        // Never below itself.
        {"scene.Stage.Wheels.attach(scene.Stage);", {kInvalid}, stageChildren(1)},
        {"scene.Stage.Wheels.attach(scene.Stage.Wheels);", {kInvalid}, stageChildren(1)},
        {"scene.Stage.detach();", {kCount}, stageChildren(1)},
        {"scene.Stage.detach(2);", {kType}, stageChildren(1)},
        {"scene.Stage.detach(null); output('on');", {"output: on"}, stageChildren(1)},
        {"scene.Stage.detach(scene.Stage.Wheels); output(typeof scene.Stage.Wheels);", {"output: undefined"},
         stageChildren(0)},
        {"var g = new Group('Axle'); scene.Stage.attach(g);"
         "output(scene.Stage.Axle === g); output(g.parent === scene.Stage);",
         {"output: true", "output: true"}, stageChildren(2)},
        {"var g = new Group('Axle'); scene.Stage.attach(g); scene.Stage.detach(g); output(typeof scene.Stage.Axle);",
         {"output: undefined"}, stageChildren(1)},
    });
}

TEST(AssetScriptObjectTest, AttachingAComponentMakesItAChildOfTheComponent)
{
    AssetScriptStage stage;
    EXPECT_EQ(stage.Run("scene.Stage.Wheels.attach(new Group('Hub'));"), Lines{});
    VAsset* wheels = stage.WheelsAsset();
    // This must stop the test on failure, because the next line takes child 1. Spin is already
    // below Wheels, so the new group comes second.
    ASSERT_EQ(wheels->GetAssetChildCount(), 2);
    CAsset& hub = AssetScriptStage::ComponentOf(wheels->GetAssetChild(1));
    EXPECT_EQ(Text(hub.GetName()), "Hub");
    EXPECT_EQ(hub.GetParent(), &Wheels(stage));
    EXPECT_EQ(stage.Value(u"scene.Stage.Wheels.Hub.parent === scene.Stage.Wheels"), "true");
}

TEST(AssetScriptObjectTest, CopyCarriesExactlyTheAssignedPropertiesDownTheTree)
{
    AssetScriptStage stage;
    // The literals join into one line of script, so each statement needs its semicolon. Setting
    // speed twice checks that the copy gets the last value, 3. The note set on Spin must turn up
    // on the copy's own Spin and not on the copied group itself, and copy is given two arguments
    // that must make no difference.
    const char* program =
        "var w = scene.Stage.Wheels; w.speed = 2; w.label = 'a'; w.speed = 3; w.Spin.note = 'n';"
        "w.name = 'Renamed'; w.Spin.count = 9;"
        "var c = w.copy(1, 2);"
        "output(c === w); output(c.speed + ' ' + c.label); output(c.Spin.note);"
        "output(c.hasOwnProperty('note') + ' ' + w.hasOwnProperty('other'));"
        "output(c.Spin === w.Spin);";
    EXPECT_EQ(stage.Run(program),
              (Lines{"output: false", "output: 3 a", "output: n", "output: false false", "output: false"}));
    // The user slot is read back as the base type first, and the dynamic_cast then confirms the
    // actual class. Casting the slot straight to AssetScriptObject would skip that check.
    auto* object =
        dynamic_cast<AssetScriptObject*>(static_cast<BaseScriptObject*>(stage.WheelsAsset()->GetUserSlot(0)));
    ASSERT_NE(object, nullptr);
    std::vector<std::string> recorded;
    for (const WideString& name : object->GetAssignedPropertyNames())
        recorded.push_back(Text(name));
    // Accessor properties (name, parameters) are not recorded; each ordinary
    // assignment is, duplicates kept.
    EXPECT_EQ(recorded, (std::vector<std::string>{"speed", "label", "speed"}));
    // Copies the copy as well: speed must survive a second generation, so a copy has to carry on
    // the assignments it received.
    EXPECT_EQ(stage.Value(u"var d = scene.Stage.Wheels.copy(); d.copy().speed"), "3");
}

TEST(AssetScriptObjectTest, ScriptsMakeComponentsAndLibraryInstances)
{
    AssetScriptStage stage;
    // The library prefix is matched whatever its case, and the instance is named after the library
    // entry yet is not the staged Wheels. An unknown library name is an error, whereas a plain
    // name simply makes a new group with no parent. Calling Group without new is refused.
    const ScriptletCases cases = {
        {u"var g = new Group('Loose'); g.name + ' ' + (g.parent === null)", "Loose true"},
        {u"var h = new Group(); h.type", Text(Wheels(stage).GetTypeName())},
        {u"var l = new Group('LiBrArY://Wheels'); l.name + ' ' + (l === scene.Stage.Wheels)", "Wheels false"},
        {u"typeof new Group('library://Wheels').Spin", "object"},
        {u"new Group('library://Nothing')", "error: Invalid Argument"},
        {u"new Asset()",
         "error: The Asset script object has been deprecated. Please refer to the documentation for more "
         "information."},
        {u"Group('x')", "error: General Script Error"},
    };
    ExpectScriptletValues(stage, cases);
}

TEST(AssetScriptObjectTest, AComponentAScriptMadeGoesWithItsObject)
{
    AssetScriptStage stage;
    VAssetMediator& mediator = *stage.scripted.presentation.GetAssetMediator();
    EXPECT_EQ(stage.Value(u"var g = new Group('Temporary'); g.name"), "Temporary");
    // The group was not attached to anything, so the script variable g is what keeps it alive at
    // this point.
    EXPECT_NE(mediator.FindAssetByName(u"Temporary"), nullptr);
    EXPECT_EQ(stage.Value(u"g = null; 0"), "0");
    stage.CollectGarbage();
    // Another script run comes between the collection and the lookup, since releases can be put
    // off until a later run.
    EXPECT_EQ(stage.Value(u"1"), "1");
    EXPECT_EQ(mediator.FindAssetByName(u"Temporary"), nullptr);
}

// The collector learns what the components hold, so enough dropped ones are
// collected at the frame's end, with no collection asked for.
TEST(AssetScriptObjectTest, ComponentsAScriptDropsGoAtTheEndOfAFrame)
{
    AssetScriptStage stage;
    VAssetMediator& mediator = *stage.scripted.presentation.GetAssetMediator();
    // The groups made in the loop are held by no variable, while kept stays reachable through its
    // global. Both kinds are made in one run, so the frame has to tell them apart.
    EXPECT_EQ(stage.Value(u"var kept = new Group('Kept');"
                          u"for (var i = 0; i < 400; ++i) new Group('Dropped'); kept.name"),
              "Kept");
    // Shows that the loop alone did not remove them all. After the frame a single survivor would
    // still be found by this name, so the null result there means all 400 are gone.
    EXPECT_NE(mediator.FindAssetByName(u"Dropped"), nullptr);
    stage.Frame();
    EXPECT_EQ(mediator.FindAssetByName(u"Dropped"), nullptr);
    EXPECT_NE(mediator.FindAssetByName(u"Kept"), nullptr);
}

TEST(AssetScriptObjectTest, ObjectsOfADestroyedComponentGiveScriptErrors)
{
    AssetScriptStage stage;
    // Globals hold the component objects, the time context and the colour, so the script objects
    // outlive the component destroyed next.
    EXPECT_EQ(stage.Value(u"var kept = scene.Stage.Wheels; var spin = kept.Spin; var time = kept.context;"
                          "var tint = spin.tint; kept.name"),
              "Wheels");
    stage.StageAsset()->DestroyChild(stage.WheelsAsset());
    stage.CollectGarbage();
    // Reads, writes, method calls and use as an argument must all report an error once the
    // component is gone. Spin and the time context are covered too, because they went with Wheels.
    const std::pair<const char*, Lines> cases[] = {
        {"kept.name;", {kGeneral}},
        {"kept.name = 'x';", {kGeneral}},
        {"kept.active;", {kGeneral}},
        {"kept.id;", {kGeneral}},
        {"kept.parent;", {kGeneral}},
        {"kept.contextType = 1;", {kGeneral}},
        {"spin.speed;", {kGeneral}},
        {"spin.speed = 4;", {kGeneral}},
        {"time.contextTime;", {kGeneral}},
        {"time.maxTime = 2;", {kGeneral}},
        {"time.pause();", {kGeneral}},
        {"kept.copy();", {kGeneral}},
        {"scene.Stage.attach(kept);", {kGeneral}},
        {"kept.attach(new Group('x'));", {kGeneral}},
        // The colour keeps its own counted value.
        {"output(tint.r);", {"output: 255"}},
    };
    for (const auto& [program, lines] : cases) {
        SCOPED_TRACE(program);
        EXPECT_EQ(stage.Run(program), lines);
    }
    EXPECT_EQ(stage.Value(u"typeof scene.Stage.Wheels"), "undefined");
}

}  // namespace
