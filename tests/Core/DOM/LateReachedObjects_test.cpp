// A component's script object, and its name on its parent's object, are
// made only when a script first reaches them. Each case reaches the late
// ones a different way, on a stage of its own, and must see what a script
// sees of objects made at once: keys in order (the collections, then the
// names in the order their components came), `in`, listings, one object
// per component whatever the way, no stand-in ever handed out.
#include "Common/Code/Utf8.h"
#include "Core/Component/Asset.h"
#include "Core/DOM/DOMManager.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/AssetScriptStage.h"
#include "tests/support/TestAssetScriptClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Groups G0 to G4 attached under the layer after the first frame, so no
// script has reached them; G1's priority is the highest.
std::vector<VAsset*> AddLateGroups(AssetScriptStage& stage)
{
    std::vector<VAsset*> groups;
    for (int32_t i = 0; i < 5; ++i) {
        VAsset* group = stage.scripted.presentation.CreateComponentInstance(kTypeGroup);
        Publishable& data = *AssetScriptStage::ComponentOf(group).GetPublishable();
        const std::u16string name = u"G" + std::u16string(1, static_cast<char16_t>(u'0' + i));
        data.SetName(name.c_str());
        data.SetPriority(i == 1 ? 9 : 0);
        group->AttachToParent(stage.StageAsset(), false);
        groups.push_back(group);
    }
    return groups;
}

// The layer's own keys, in order: its collections come first.
constexpr const char16_t* kStageKeys = u"Object.keys(scene.Stage).join()";
#define COLLECTIONS "music,tracks,behaviors,groups,models,lights,cameras,sounds,"

struct LateCase {
    const char* name;
    // Run before the check, on a stage whose late groups no script reached.
    const char16_t* reach;
    const char16_t* check;
    const char* expected;
};

TEST(LateReachedObjectsTest, ObjectsReachedLateLookAsIfMadeAtOnce)
{
    const LateCase cases[] = {
        {"by name", u"scene.Stage.G3.name", u"scene.Stage.G3.name", "G3"},
        {"names keep their order after one is reached", u"scene.Stage.G3", kStageKeys,
         COLLECTIONS "Wheels,G0,G1,G2,G3,G4"},
        {"names keep their order untouched", u"0", kStageKeys, COLLECTIONS "Wheels,G0,G1,G2,G3,G4"},
        {"in", u"0", u"['G4' in scene.Stage, 'G9' in scene.Stage, scene.Stage.hasOwnProperty('G0')].join()",
         "true,false,true"},
        {"one object by name, collection and parent", u"scene.Stage.groups[0]",
         u"[scene.Stage.groups[0] === scene.Stage.G1, scene.Stage.groups.G3 === scene.Stage.G3,"
         u" scene.Stage.G2.parent === scene.Stage, scene.Stage.G2 === scene.Stage.G2].join()",
         "true,true,true,true"},
        {"a collection in priority order", u"0",
         u"var g = scene.Stage.groups, n = [];"
         u"for (var i = 0; i < g.length; ++i) if (g[i].name[0] == 'G') n.push(g[i].name); n.join()",
         "G1,G0,G2,G3,G4"},
        {"a key a script adds comes after the children", u"scene.Stage.extra = 1", kStageKeys,
         COLLECTIONS "Wheels,G0,G1,G2,G3,G4,extra"},
        {"no stand-in is handed out", u"Object.keys(scene.Stage)",
         u"var s = scene.Stage; [Object.values(s).indexOf(s) < 0,"
         u" Object.getOwnPropertyDescriptor(s, 'G2').value === s.G2, JSON.stringify(Object.keys(s.G2)) != null].join()",
         "true,true,true"},
        {"a name a script deleted stays deleted", u"var s = scene.Stage; Object.keys(s); delete s.G1",
         u"typeof scene.Stage.G1 + ' ' + ('G1' in scene.Stage) + ' ' + scene.Stage.G2.name", "undefined false G2"},
        {"enumeration reaches each", u"0",
         u"var n = []; for (var k in scene.Stage) if (k[0] == 'G') n.push(scene.Stage[k].name); n.join()",
         "G0,G1,G2,G3,G4"},
        {"a descriptor as made at once", u"0",
         u"var d = Object.getOwnPropertyDescriptor(scene.Stage, 'G4'); [d.enumerable, d.writable, d.value.name].join()",
         "true,false,G4"},
    };
    for (const LateCase& c : cases) {
        SCOPED_TRACE(c.name);
        AssetScriptStage stage(BuiltInClassesWithStandIns());
        const std::vector<VAsset*> groups = AddLateGroups(stage);
        EXPECT_EQ(stage.scripted.World().FindScriptObject(groups[3]), nullptr);
        stage.Value(c.reach);
        EXPECT_EQ(stage.Value(c.check), c.expected) << Utf16ToUtf8Lossy(c.check);
    }
}

TEST(LateReachedObjectsTest, AnObjectReachedOnceStaysTheSameObject)
{
    AssetScriptStage stage(BuiltInClassesWithStandIns());
    const std::vector<VAsset*> groups = AddLateGroups(stage);
    EXPECT_EQ(stage.Value(u"scene.Stage.G2.mark = 7; scene.Stage.G2.mark"), "7");
    stage.CollectGarbage();
    EXPECT_EQ(stage.Value(u"scene.Stage.groups.G2.mark"), "7");
    // Only what was reached has an object.
    EXPECT_NE(stage.scripted.World().FindScriptObject(groups[2]), nullptr);
    EXPECT_EQ(stage.scripted.World().FindScriptObject(groups[4]), nullptr);
}

TEST(LateReachedObjectsTest, ChildrenDetachedBeforeTheyWereReachedLeaveNoTrace)
{
    AssetScriptStage stage(BuiltInClassesWithStandIns());
    const std::vector<VAsset*> groups = AddLateGroups(stage);
    groups[1]->DetachFromParent();
    EXPECT_EQ(stage.Value(kStageKeys), COLLECTIONS "Wheels,G0,G2,G3,G4");
    groups[3]->DetachFromParent();
    EXPECT_EQ(stage.Value(u"[typeof scene.Stage.G3, scene.Stage.groups.length, 'G1' in scene.Stage].join()"),
              "undefined,4,false");
    groups[3]->AttachToParent(stage.StageAsset(), false);
    EXPECT_EQ(stage.Value(kStageKeys), COLLECTIONS "Wheels,G0,G2,G4,G3");
    EXPECT_EQ(stage.Value(u"var g = scene.Stage.groups, n = [];"
                          u"for (var i = 0; i < g.length; ++i) if (g[i].name[0] == 'G') n.push(g[i].name);"
                          u"n.join() + ' ' + (g.G3 === scene.Stage.G3)"),
              "G0,G2,G4,G3 true");
}

} // namespace
