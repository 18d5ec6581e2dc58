// A component's script object lists its own keys in one order, whatever a
// script did with it first: its collections in ascending type code order,
// its parameters in their map's order, its children's names in the order
// they came, then what scripts added, in the order they added it. The
// object and the collections are made late, when a script reaches them;
// these cases catch a late one that takes its place by when it was made.
#include "Common/Code/Utf8.h"
#include "Core/Component/Behavior.h"
#include "Core/Component/Camera.h"
#include "Core/Component/Group.h"
#include "Core/Component/Image.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Light.h"
#include "Core/Component/Model.h"
#include "Core/Utility/BVSParam.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/VAsset.h"
#include "samples/SamplePixels.h"
#include "tests/support/AssetScriptStage.h"
#include "tests/support/RecordingRenderContext.h"
#include "tests/support/ScriptedPresentation.h"
#include "tests/support/TestAssetScriptClasses.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Parameters put in out of their map's order.
void AddParameters(CBehavior& behavior)
{
    behavior.AddParameter(u"tint", MakeParameter(u"tint", CBVSParam::kColor, u"255 0 0 255"));
    behavior.AddParameter(u"speed", MakeParameter(u"speed", CBVSParam::kFloat, u"1.5"));
    behavior.AddParameter(u"label", MakeParameter(u"label", CBVSParam::kString, u"hello"));
}

// Layer "Stage" > camera "Eye" > behavior "Blink"; light "Sun" > behavior
// "Glow"; group "Rig" > models "Box" and "Panel" (material "Panel paint" >
// image "Wall" > behavior "Fade"); behavior "Spin" with parameters tint,
// speed and label. No behavior's program touches anything. One frame
// played, so every component has joined its parent and no script has
// reached any.
class KeyOrderStage {
public:
    KeyOrderStage() : scripted(1, BuiltInClassesWithStandIns())
    {
        SampleBuilder& builder = scripted.builder;
        CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
        CCamera& eye = builder.AddCamera(layer, u"Eye", Vector3(0.0f, 0.0f, -400.0f), Vector3(0.0f, 0.0f, 0.0f));
        builder.AddBehavior(eye, u"Blink", u"");
        CLight& sun = builder.AddDirectionalLight(layer, u"Sun", Vector3(0.0f, 0.0f, 0.0f), kWhite);
        builder.AddBehavior(sun, u"Glow", u"");
        CGroup& rig = builder.AddGroup(layer, u"Rig", Vector3(0.0f, 0.0f, 0.0f));
        builder.AddPrimitive(rig, u"Box", PrimitiveKind::Box, 1, kWhite, Vector3(0.0f, 0.0f, 0.0f));
        CModel& panel = builder.AddPrimitive(rig, u"Panel", PrimitiveKind::Plane, 1, kWhite, Vector3(0.0f, 0.0f, 0.0f));
        CImage& wall = builder.AddImageTexture(SampleBuilder::MaterialOf(panel), u"Wall",
                                               CheckerImage(8, 8, 4, kWhite, Color(0.0f, 0.0f, 0.0f, 1.0f)));
        builder.AddBehavior(wall, u"Fade", u"");
        AddParameters(builder.AddBehavior(layer, u"Spin", u""));
        builder.Stage(layer);
        scripted.Play(320, 240);
        scripted.presentation.Tick(&renderContext, false, nullptr);
    }

    std::string Value(const std::u16string& source) { return scripted.Value(source.c_str()); }

    ScriptedPresentation scripted;
    RecordingRenderContext renderContext;

private:
    static inline const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
};

struct Subject {
    const char* name;
    const char16_t* path;
    // One of its children, or a name none has.
    const char16_t* child;
};

// Parents before their children: reaching a subject touches only what is
// above it, which an earlier subject touched already.
const Subject kSubjects[] = {
    {"scene", u"scene", u"Stage"},
    {"layer", u"scene.Stage", u"Rig"},
    {"group", u"scene.Stage.Rig", u"Panel"},
    {"model", u"scene.Stage.Rig.Panel", u"Panel paint"},
    {"material", u"scene.Stage.Rig.Panel['Panel paint']", u"Wall"},
    {"image", u"scene.Stage.Rig.Panel['Panel paint'].Wall", u"Fade"},
    {"camera", u"scene.Stage.Eye", u"Blink"},
    {"light", u"scene.Stage.Sun", u"Glow"},
    {"behavior", u"scene.Stage.Spin", u"nothing"},
};

std::u16string KeysOf(const Subject& subject)
{
    return u"Object.getOwnPropertyNames(" + std::u16string(subject.path) + u").join()";
}

struct FirstTouch {
    const char* name;
    // Run on `o`, the subject; CHILD stands for the subject's child's name.
    const char16_t* script;
    // What the touch adds to the keys, and the key it removes.
    const char* added;
    const char* removed = "";
};

const FirstTouch kTouches[] = {
    {"reads a collection", u"o.behaviors", ""},
    {"reads a child", u"o[CHILD]", ""},
    {"reads a parameter", u"o.speed", ""},
    {"reads a missing name", u"o.nothing", ""},
    {"asks in", u"'sounds' in o", ""},
    {"asks hasOwnProperty", u"Object.prototype.hasOwnProperty.call(o, CHILD)", ""},
    {"describes a collection", u"Object.getOwnPropertyDescriptor(o, 'tracks')", ""},
    {"lists keys", u"Object.keys(o)", ""},
    {"lists every name", u"Object.getOwnPropertyNames(o)", ""},
    {"enumerates", u"for (var k in o) ;", ""},
    {"stringifies", u"JSON.stringify(o)", ""},
    {"seals", u"Object.seal(o)", ""},
    {"assigns", u"o.added = 1", ",added"},
    {"defines", u"Object.defineProperty(o, 'added', {value: 1, enumerable: true, configurable: true})", ",added"},
    {"deletes a collection", u"delete o.music", "", "music"},
};

std::u16string WithChild(const std::u16string& script, const Subject& subject)
{
    std::u16string text = script;
    const std::u16string quoted = u"'" + std::u16string(subject.child) + u"'";
    for (size_t at = text.find(u"CHILD"); at != std::u16string::npos; at = text.find(u"CHILD", at + quoted.size()))
        text.replace(at, 5, quoted);
    return text;
}

// The keys of each subject on a stage where listing them was the first touch.
std::map<std::string, std::string> UntouchedKeys()
{
    KeyOrderStage twin;
    std::map<std::string, std::string> keys;
    for (const Subject& subject : kSubjects)
        keys[subject.name] = twin.Value(KeysOf(subject));
    return keys;
}

// The keys without one of them.
std::string Without(const std::string& keys, const std::string& key)
{
    std::string listed = "," + keys + ",";
    const size_t at = listed.find("," + key + ",");
    if (at != std::string::npos)
        listed.erase(at, key.size() + 1);
    return listed.substr(1, listed.size() - 2);
}

TEST(ScriptKeyOrderTest, KeysListAsTheyWouldWhateverTheFirstTouch)
{
    const std::map<std::string, std::string> untouched = UntouchedKeys();
    for (const FirstTouch& touch : kTouches) {
        SCOPED_TRACE(touch.name);
        KeyOrderStage stage;
        for (const Subject& subject : kSubjects) {
            SCOPED_TRACE(subject.name);
            const std::u16string script =
                u"var o = " + std::u16string(subject.path) + u"; " + WithChild(touch.script, subject) + u"; 0";
            EXPECT_EQ(stage.Value(script), "0") << Utf16ToUtf8Lossy(script);
            const std::string expected = Without(untouched.at(subject.name) + touch.added, touch.removed);
            EXPECT_EQ(stage.Value(KeysOf(subject)), expected);
        }
    }
}

TEST(ScriptKeyOrderTest, CollectionsThenParametersThenChildrenThenWhatScriptsAdd)
{
    KeyOrderStage stage;
    EXPECT_EQ(stage.Value(u"var l = scene.Stage; l.models; l.Sun; l.later = 1; Object.keys(l).join()"),
              "music,tracks,behaviors,groups,models,lights,cameras,sounds,Eye,Sun,Rig,Spin,later");
    EXPECT_EQ(stage.Value(u"var s = scene.Stage.Spin; s.first = 1; s.speed; Object.keys(s).join()"),
              "music,tracks,behaviors,sounds,label,speed,tint,first");
    EXPECT_EQ(stage.Value(u"var m = scene.Stage.Rig.Panel['Panel paint']; m.Wall; Object.keys(m).join()"),
              "maps,Wall");
}

TEST(ScriptKeyOrderTest, ABehaviorsProgramListsItsOwnKeysInTheSameOrder)
{
    KeyOrderStage stage;
    stage.scripted.host.Clear();
    CBehavior& lister = stage.scripted.builder.NewBehavior(
        u"Lister", u"var seen = []; for (var k in this) seen.push(k); output(seen.join());");
    AddParameters(lister);
    stage.scripted.builder.Stage(lister);
    stage.scripted.presentation.Tick(&stage.renderContext, false, nullptr);
    EXPECT_EQ(stage.scripted.host.Lines(),
              std::vector<std::string>{"output: music,tracks,behaviors,sounds,label,speed,tint,seen,k"});
}

// A child named like a collection takes the collection's key, as it would
// have replaced a collection made at once, whichever a script asks for first.
TEST(ScriptKeyOrderTest, AChildNamedLikeACollectionTakesItsKey)
{
    const struct {
        const char* name;
        const char16_t* first;
    } cases[] = {{"read first", u"0"}, {"listed first", u"Object.keys(scene.Stage)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AssetScriptStage stage(BuiltInClassesWithStandIns());
        VAsset* group = stage.scripted.presentation.CreateComponentInstance(kTypeGroup);
        AssetScriptStage::ComponentOf(group).GetPublishable()->SetName(u"groups");
        group->AttachToParent(stage.StageAsset(), false);
        stage.Value(c.first);
        EXPECT_EQ(stage.Value(u"scene.Stage.groups.name + ' ' + Object.keys(scene.Stage).join()"),
                  "groups music,tracks,behaviors,groups,models,lights,cameras,sounds,Wheels");
    }
}

} // namespace
