// Scripts that attack the world through its natives: foreign `this` values
// for constructors, a teardown that meets script-made components, frozen
// cycles and getters, copies of trees, prototypes read as objects and
// property names the world cannot publish. Every case plays in a world of
// its own and ends with the world's full teardown.
#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/ScriptEngine/ScriptEngine.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/SurfaceScriptStage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

void CollectGarbage(SurfaceScriptStage& stage)
{
    stage.scripted.World().GetScriptEngine()->GetMainContext()->CollectGarbage();
}

// Whether the named component hangs below `parent` in the tree of virtual
// assets and in time, as a whole attach leaves it.
bool FullyLinkedUnder(SurfaceScriptStage& stage, const char16_t* name, const char16_t* parent)
{
    VAsset* child = stage.FindRegistered(name);
    return child && child->GetAssetParent() == stage.Find(parent) && child->GetTimeAspect().GetParentCount() > 0;
}

// Cases whose host lines are all they check, each on a stage of its own.
void RunLineCases(const std::vector<std::pair<const char*, Lines>>& cases)
{
    std::vector<SurfaceProgramCase> full;
    for (const auto& [program, lines] : cases)
        full.push_back({program, lines, nullptr});
    RunSurfaceProgramCases(full);
}

TEST(HostileScriptsTest, ConstructorsRefuseEveryThisButTheirOwnNewObject)
{
    RunLineCases({
        {"var s = new String('abc'); Color.call(s, 1, 2, 3); output(s + '|' + s.length + '|' + (s instanceof String));",
         {kGeneral, "output: abc|3|true"}},
        {"var a = [7]; Color.call(a); Vector.apply(a, [1, 2, 3]); output(a.length + '|' + a[0]);",
         {kGeneral, kGeneral, "output: 1|7"}},
        {"var c = new Color(1, 2, 3); Color.call(c, 9, 9, 9); output(c.r + ',' + c.g + ',' + c.b);",
         {kGeneral, "output: 1,2,3"}},
        {"Group.call(scene.Stage, 'Intruder'); output(scene.Stage.name);", {kGeneral, "output: Stage"}},
        {"Model.call(this, 'Ship'); output(typeof Ship);", {kGeneral, "output: undefined"}},
        // Refused, `new` still answers an object of the class, which has nothing behind it.
        {"var o = Reflect.construct(Color, [1, 2, 3], Object); output(o.r);", {kGeneral, "output: undefined"}},
        {"class Tinted extends Vector {} var t = new Tinted(1, 2, 3); output(typeof t.x);",
         {kGeneral, "output: undefined"}},
        {"Reflect.construct(Group, ['Loose'], Color); output(typeof Loose);", {kGeneral, "output: undefined"}},
    });
}

TEST(HostileScriptsTest, MethodsAndAccessorsRefuseObjectsOfAnotherClass)
{
    RunLineCases({
        {"var v = new Vector(1, 2, 3); Color.prototype.toString.call(v); output(v.x);", {kGeneral, "output: 1"}},
        {"var o = {attach: scene.Stage.attach}; o.attach(new Group('g')); output(scene.Stage.g === undefined);",
         {kGeneral, "output: true"}},
        {"var get = Object.getOwnPropertyDescriptor(Group.prototype, 'name').get; output(String(get.call({})));",
         {kGeneral, "output: undefined"}},
        {"var set = Object.getOwnPropertyDescriptor(Model.prototype, 'name').set; set.call(scene.Stage, 'Moved');"
         "output(scene.Stage.name);",
         {kGeneral, "output: Stage"}},
    });
}

TEST(HostileScriptsTest, AFailingReadOfAPrototypeGivesNoOtherObjectsValue)
{
    RunLineCases({
        {"var g = new Group('g'); g.name = 'secret'; output(String(Group.prototype.name));",
         {kGeneral, "output: undefined"}},
        {"scene.Stage.Rig.name = 'secret'; var n = Group.prototype.name; output(n === 'secret');",
         {kGeneral, "output: false"}},
    });
}

// Script-made components, their children and copies go with the world, each
// once, whatever owns what when it ends.
TEST(HostileScriptsTest, TeardownFreesScriptMadeComponentsOnce)
{
    RunLineCases({
        {"var s = new Model('Ship');", {}},
        {"var g = new Group('g'); new Light('l', g);", {}},
        {"var g = new Group('g'); new Light('l', g); new Model('m', new Group('h', g));", {}},
        {"var g = new Group('g'); scene.Stage.attach(g); new Model('m', g); var l = new Light('l', g);"
         "scene.Stage.detach(g);",
         {}},
        {"var c = scene.Stage.Rig.copy(); var d = c.copy(); scene.Stage.attach(d);", {}},
        {"var g = new Group('g'); new Group('h', g); new Light('l', g.h); var c = g.copy(); var d = c.copy();"
         "c = null; g = null;",
         {}},
    });
}

TEST(HostileScriptsTest, AScriptObjectWhoseComponentWentGivesTheGeneralError)
{
    SurfaceScriptStage stage;
    ASSERT_EQ(stage.Run("var g = new Group('g'); var l = new Light('l', g); var kept = l.context; g = null;"), Lines{});
    CollectGarbage(stage);
    // What the collector freed is deleted when the next run ends.
    ASSERT_EQ(stage.Run("0;"), Lines{});
    EXPECT_EQ(stage.Run("output(l.name);"), (Lines{kGeneral, "output: undefined"}));
    EXPECT_EQ(stage.Run("l.name = 'x'; scene.Stage.attach(l);"), (Lines{kGeneral, kGeneral}));
    EXPECT_EQ(stage.Run("kept.play();"), Lines{kGeneral});
    EXPECT_EQ(stage.FindRegistered(u"l"), nullptr);
}

TEST(HostileScriptsTest, ACopyNoScriptReachesGoesWithItsSubtree)
{
    SurfaceScriptStage stage;
    ASSERT_EQ(stage.Run("var g = new Group('g'); new Group('h', g); var c = g.copy(); var k = c.context; c = null;"
                        "k.contextTime;"),
              Lines{});
    CollectGarbage(stage);
    // What the collector freed is deleted when the next run ends.
    ASSERT_EQ(stage.Run("0;"), Lines{});
    // The copy's context object is left with nothing to reach.
    EXPECT_EQ(stage.Run("k.play();"), Lines{kGeneral});
    EXPECT_EQ(stage.Run("output(g.h.name);"), Lines{"output: h"});
}

// Teardown walks what the top level left without running script code: a
// frozen cycle is met once, and a getter or a proxy trap never runs.
TEST(HostileScriptsTest, TeardownEndsOnFrozenCyclesAndRunsNoGetter)
{
    RunLineCases({
        {"x = {}; y = {x: x}; x.y = y; Object.freeze(x); Object.freeze(y);", {}},
        {"var a = {}; a.self = a; a.again = [a, a]; Object.freeze(a.again); Object.freeze(a);", {}},
        {"Object.defineProperty(this, 'trap', {enumerable: true, get: function () { for (;;) {} }});", {}},
        {"var p = new Proxy({}, {ownKeys: function () { for (;;) {} }}); held = {p: p};", {}},
        {"Object.defineProperty(this, 'mover', {enumerable: true,"
         " get: function () { scene.Stage.detach(scene.Stage.Rig); return 1; }});",
         {}},
    });
}

TEST(HostileScriptsTest, AChildTheWorldCannotPublishIsStillLinkedWhole)
{
    RunSurfaceProgramCases({
        {"Object.defineProperty(scene.Stage, 'Taken', {value: 1, writable: false, configurable: false});"
         "var t = new Group('Taken'); scene.Stage.attach(t); output(t.parent === scene.Stage);",
         {"output: true"},
         [](SurfaceScriptStage& stage) { return FullyLinkedUnder(stage, u"Taken", u"Stage"); }},
    });
}

TEST(HostileScriptsTest, ScriptletsRecordNoFunctionNames)
{
    SurfaceScriptStage stage;
    MainScriptContext& main = *stage.scripted.World().GetScriptEngine()->GetMainContext();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(stage.Value(u"function first() {} function second() {} 1"), "1");
    EXPECT_EQ(main.GetFunctionCount(), 0u);
}

}  // namespace
