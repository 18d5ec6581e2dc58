/*
 * Checks the collections that script sees on an asset, mainly the behaviors of the group Wheels,
 * which starts out with the single behavior Spin. Tests change the membership from C++ with
 * AddBehavior and DetachFromParent, or from script with attach, and then read the result through
 * script by position, by name and by length. Positions follow priority and close up after a
 * removal, while a name belongs to one member at a time, so the two ways of access can disagree
 * when members share a name. Each test works on a fresh stage, because membership and script
 * variables last as long as the stage does.
 */
#include "Common/Code/Utf8.h"
#include "Core/Component/Asset.h"
#include "Core/Presentation/Presentation.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/AssetScriptStage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

constexpr uint32_t kBehaviorType = 0x1000400;

// A behavior made here, named and prioritised, then attached under the
// parent, which adds it to the parent's collection.
VAsset* AddBehavior(AssetScriptStage& stage, VAsset* parent, const char16_t* name, int32_t priority)
{
    VAsset* child = stage.scripted.presentation.CreateComponentInstance(kBehaviorType);
    Publishable& data = *AssetScriptStage::ComponentOf(child).GetPublishable();
    // Name and priority are set before the attach, so the collection finds both in place when it
    // takes the member in.
    data.SetName(name);
    data.SetPriority(priority);
    child->AttachToParent(parent, false);
    // The caller can detach the returned asset and later attach it again.
    return child;
}

// The names of the group's behaviors, by position.
std::string Order(AssetScriptStage& stage)
{
    // Walks the positions up to length, so a gap in the collection would fail on reading a name
    // instead of passing unnoticed.
    return stage.Value(u"var b = scene.Stage.Wheels.behaviors, names = [];"
                       u"for (var i = 0; i < b.length; ++i) names.push(b[i].name); names.join()");
}

TEST(AssetCollectionsTest, MembersStandByPriorityHighestFirstAndEqualOnesInOrderOfAddition)
{
    AssetScriptStage stage;
    EXPECT_EQ(Order(stage), "Spin");
    // The first element fixes the pair type, which lets the others be plain braces. Five is added
    // before the two nines, so a collection that merely appended would give a different order.
    for (const auto& [name, priority] : {std::pair{u"Five", 5}, {u"NineA", 9}, {u"NineB", 9}, {u"One", 1}})
        AddBehavior(stage, stage.WheelsAsset(), name, priority);
    // Spin was there first and still comes after One, so its priority must be below 1: with equal
    // priorities the earlier one would lead.
    EXPECT_EQ(Order(stage), "NineA,NineB,Five,One,Spin");
    EXPECT_EQ(stage.Value(u"scene.Stage.Wheels.behaviors.length"), "5");
}

TEST(AssetCollectionsTest, RemovingAMemberClosesTheGapAndDropsTheLastPosition)
{
    AssetScriptStage stage;
    AddBehavior(stage, stage.WheelsAsset(), u"A", 9);
    VAsset* second = AddBehavior(stage, stage.WheelsAsset(), u"B", 8);
    AddBehavior(stage, stage.WheelsAsset(), u"C", 7);
    ASSERT_EQ(Order(stage), "A,B,C,Spin");
    // B leaves position 1, so C moves from 2 to 1 and Spin from 3 to 2. Position 3 must then be
    // gone, along with the name B.
    second->DetachFromParent();
    EXPECT_EQ(Order(stage), "A,C,Spin");
    const ScriptletCases cases = {
        {u"scene.Stage.Wheels.behaviors.length", "3"},
        {u"typeof scene.Stage.Wheels.behaviors[3]", "undefined"},
        {u"typeof scene.Stage.Wheels.behaviors.B", "undefined"},
        {u"scene.Stage.Wheels.behaviors[2] === scene.Stage.Wheels.Spin", "true"},
    };
    ExpectScriptletValues(stage, cases);
}

TEST(AssetCollectionsTest, ANameGivesItsFirstMemberAndGoesWithIt)
{
    AssetScriptStage stage;
    // This twin is both the first added and the higher in priority, so it takes the name as well
    // as position 0.
    VAsset* first = AddBehavior(stage, stage.WheelsAsset(), u"Twin", 5);
    AddBehavior(stage, stage.WheelsAsset(), u"Twin", 4);
    EXPECT_EQ(stage.Value(u"var b = scene.Stage.Wheels.behaviors; (b.Twin === b[0]) + ' ' + (b.Twin === b[1])"),
              "true false");
    first->DetachFromParent();
    // The second twin stays, reachable by position only.
    EXPECT_EQ(stage.Value(u"var b = scene.Stage.Wheels.behaviors; typeof b.Twin + ' ' + b[0].name + ' ' + b.length"),
              "undefined Twin 2");
}

TEST(AssetCollectionsTest, AMemberAttachedAgainAndAFreedNameAreFoundByName)
{
    AssetScriptStage stage;
    VAsset* again = AddBehavior(stage, stage.WheelsAsset(), u"Again", 9);
    VAsset* holder = AddBehavior(stage, stage.WheelsAsset(), u"Twin", 8);
    AddBehavior(stage, stage.WheelsAsset(), u"Twin", 7);
    // Again had the name to itself, so attaching it later must bring back both its name and, by
    // its priority of 9, position 0.
    again->DetachFromParent();
    // The twin with priority 7 stays in the collection but does not inherit the name, which is now
    // free.
    holder->DetachFromParent();
    again->AttachToParent(stage.WheelsAsset(), false);
    // The name the holder let go goes to the next member added under it.
    AddBehavior(stage, stage.WheelsAsset(), u"Twin", 6);
    ASSERT_EQ(Order(stage), "Again,Twin,Twin,Spin");
    // The new twin has priority 6 and stands at position 2, behind the older one at position 1.
    // The name leads to the new one, so it is not looked up by position.
    EXPECT_EQ(stage.Value(u"var b = scene.Stage.Wheels.behaviors;"
                          u"[b.Again === b[0], b.Twin === b[2], b.Spin === b[3], b.length].join()"),
              "true,true,true,4");
}

TEST(AssetCollectionsTest, PositionsReadAlikeAsTextAndNumberAndNothingChangesThem)
{
    AssetScriptStage stage;
    AddBehavior(stage, stage.WheelsAsset(), u"A", 9);
    // The rows share b and first. Writes to a position, a name or the length are ignored without
    // an error, so length = 0 does not empty the collection as it would an array. The keys hold
    // each member twice, by position and by name, and leave out length.
    const ScriptletCases cases = {
        {u"var b = scene.Stage.Wheels.behaviors; b[1] === b['1']", "true"},
        {u"b[1] === scene.Stage.Wheels.Spin", "true"},
        {u"b.Spin === b[1]", "true"},
        {u"var first = b[0]; b[0] = 5; b[0] === first", "true"},
        {u"b.Spin = 1; b.Spin === scene.Stage.Wheels.Spin", "true"},
        {u"b.length = 0; b.length", "2"},
        {u"typeof b[2] + ' ' + typeof b[-1] + ' ' + typeof b.Nobody", "undefined undefined undefined"},
        {u"Object.keys(b).sort().join()", "0,1,A,Spin"},
        {u"typeof scene.Stage.tracks + ' ' + scene.Stage.tracks.length", "object 0"},
        {u"Object.keys(scene.Stage).indexOf('sounds') >= 0", "true"},
        {u"collection.length", "0"},
    };
    ExpectScriptletValues(stage, cases);
}

// A collection property is made when it is first looked at; every way of
// looking must find it as an own, enumerable, read-only property.
TEST(AssetCollectionsTest, ACollectionNotReadYetIsThereForEveryKindOfLook)
{
    // The last two rows read a collection twice in one expression, which holds only if the object
    // made by the first read is the one later reads give.
    const ScriptletCases cases = {
        {u"Object.keys(scene.Stage.Wheels).indexOf('sounds') >= 0", "true"},
        {u"'tracks' in scene.Stage.Wheels", "true"},
        {u"scene.Stage.Wheels.hasOwnProperty('sounds')", "true"},
        {u"var d = Object.getOwnPropertyDescriptor(scene.Stage.Wheels, 'tracks'); d.enumerable + ' ' + d.writable",
         "true false"},
        {u"var n = []; for (var k in scene.Stage.Wheels) if (k == 'sounds') n.push(k); n.join()", "sounds"},
        {u"Object.getOwnPropertyNames(scene.Stage.Wheels).indexOf('tracks') >= 0", "true"},
        {u"scene.Stage.Wheels.behaviors === scene.Stage.Wheels.behaviors", "true"},
        {u"scene.Stage.Wheels.behaviors.Spin === scene.Stage.Wheels.Spin", "true"},
    };
    for (const auto& [script, expected] : cases) {
        // A new stage for each row, since any look makes the property and would spare the next row
        // the case it is meant to test.
        AssetScriptStage stage;
        EXPECT_EQ(stage.Value(script), expected) << Utf16ToUtf8Lossy(script);
    }
}

TEST(AssetCollectionsTest, AMembersGettersServeTheirOwnCollectionOnly)
{
    AssetScriptStage stage;
    // Read through another collection, or through a plain object, a getter
    // refuses and reads nothing; through its own it still reads the member.
    const Lines lines = stage.Run(
        "var b = scene.Stage.Wheels.behaviors;"
        "var byPosition = Object.getOwnPropertyDescriptor(b, '0').get;"
        "var byName = Object.getOwnPropertyDescriptor(b, 'Spin').get;"
        "output(typeof byPosition.call(scene.Stage.tracks)); output(typeof byName.call({}));"
        "output(byPosition.call(b) === scene.Stage.Wheels.Spin); output(byName.call(b) === b[0]);"
        "output(typeof Object.getOwnPropertyDescriptor(b, '0').set);");
    // A refused getter reports the error and gives undefined without ending the script, so each of
    // the two wrong receivers leaves two lines and the other three outputs leave one each. The
    // last line shows that a position has no setter.
    EXPECT_EQ(lines, (Lines{kGeneral, "output: undefined", kGeneral, "output: undefined", "output: true",
                            "output: true", "output: undefined"}));
}

TEST(AssetCollectionsTest, AMemberStaysAliveWhileItsCollectionListsIt)
{
    // Clearing b and deleting the property named Loose on Wheels removes the script's other ways
    // to the object, but neither detaches the behavior.
    AssetScriptStage stage;
    // Only the collection still holds the script-made behavior's object.
    EXPECT_EQ(stage.Value(u"var b = new Behavior('Loose'); scene.Stage.Wheels.attach(b); b = null;"
                          u"delete scene.Stage.Wheels.Loose; typeof scene.Stage.Wheels.Loose"),
              "undefined");
    stage.CollectGarbage();
    EXPECT_EQ(stage.Value(u"1"), "1");
    stage.CollectGarbage();
    // The name and parent must still answer after the collections above, so the object found here
    // is live and still tied to its component.
    EXPECT_EQ(stage.Value(u"var l = scene.Stage.Wheels.behaviors.Loose; l.name + ' ' + (l.parent === scene.Stage.Wheels)"),
              "Loose true");
    // Stops the test unless there are two children, as the next check reads child 1. Spin is child
    // 0, having been attached first.
    ASSERT_EQ(stage.WheelsAsset()->GetAssetChildCount(), 2);
    EXPECT_EQ(Utf16ToUtf8Lossy(AssetScriptStage::ComponentOf(stage.WheelsAsset()->GetAssetChild(1)).GetName().View()),
              "Loose");
}

}  // namespace
