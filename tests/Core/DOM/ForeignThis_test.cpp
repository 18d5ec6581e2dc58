// Every constructor, method and accessor of every built-in script class,
// as the class tables list them, called with a `this` that is no object of
// its class: each call is one general script error, and none of the objects
// it was handed changes.
#include "Common/Code/Utf8.h"
#include "Core/DOM/ScriptClassCatalog.h"
#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "tests/support/AssetScriptStage.h"
#include "tests/support/ScriptedPresentation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The foreign values, and what each must still be after the calls. The
// object of another script class is a Vector for the Color class and a
// Color for every other.
std::string ForeignTargets(const ScriptClassEntry& entry)
{
    const bool isColor = std::strcmp(entry.scriptName, "Color") == 0;
    return std::string("var s = new String('abc'), a = [], o = {}, d = Object.create(P);"
                       "var other = ") +
           (isColor ? "new Vector(4, 5, 6)" : "new Color(4, 5, 6)") +
           "; "
           "var targets = [s, a, o, d, other, 5, undefined]; "
           "function untouched() { "
           "  var values = other instanceof Color ? [other.r, other.g, other.b] : [other.x, other.y, other.z]; "
           "  return [s + s.length, a.length, Object.keys(o).length, Object.getOwnPropertyNames(d).length,"
           " values.join(',')].join('|'); "
           "} ";
}

const std::string kUntouched = "abc3|0|0|0|4,5,6";
// How many values `targets` lists.
constexpr size_t kTargets = 7;

// The lines are `calls` general errors, then the program's one output.
void ExpectRefusals(const Lines& lines, size_t calls)
{
    ASSERT_EQ(lines.size(), calls + 1);
    for (size_t i = 0; i < calls; ++i)
        EXPECT_EQ(lines[i], kGeneral);
    EXPECT_EQ(lines[calls], "output: " + kUntouched);
}

class ForeignThisTest : public ::testing::Test {
protected:
    // Publishes the class's prototype as "P"; false when the world has none.
    bool PublishPrototype(const ScriptClassEntry& entry)
    {
        GlobalScriptObject& global = *scripted.World().GetScriptEngine()->GetGlobalObject();
        BaseScriptObject* prototype = nullptr;
        if (global.FindClassPrototype(entry.classId, &prototype) && prototype) {
            global.PublishAsProperty(*prototype, "P");
            return true;
        }
        // A class whose prototype has no native object (the deprecated
        // Asset) is found through its constructor.
        const std::string program = std::string("Object.defineProperty(this, 'P', {configurable: true, value: ") +
                                    entry.scriptName + ".prototype}); output(typeof P);";
        return scripted.Run(program.c_str()) == Lines{"output: object"};
    }

    ScriptedPresentation scripted{1, ScriptClassCatalog::BuiltIn()};
};

// One member of a class called on every foreign target: its name, the
// calls, and how many refusals they make.
struct MemberProbe {
    std::string name;
    std::string calls;
    size_t refusals;
};

std::vector<MemberProbe> MethodProbes(const ScriptClassEntry& entry)
{
    std::vector<MemberProbe> probes;
    for (const ScriptMethodDescriptor& method : entry.methods())
        probes.push_back({method.name,
                          std::string("var f = P['") + method.name +
                              "']; targets.forEach(function (t) { f.call(t, 1, 2, 3); }); f.apply(o, [a, s]);",
                          kTargets + 1});
    return probes;
}

std::vector<MemberProbe> AccessorProbes(const ScriptClassEntry& entry)
{
    std::vector<MemberProbe> probes;
    for (const auto& [tinyId, descriptor] : entry.properties()) {
        const bool writable = (descriptor->attributes & JSPROP_READONLY) == 0;
        const std::string name = Utf16ToUtf8Lossy(descriptor->name.View());
        probes.push_back({name,
                          "var p = Object.getOwnPropertyDescriptor(P, '" + name +
                              "'); targets.forEach(function (t) { p.get.call(t); if (p.set) p.set.call(t, 1); });",
                          kTargets * (writable ? 2 : 1)});
    }
    return probes;
}

// Every member the probes find in every class refuses its foreign targets
// and leaves them as they were.
TEST_F(ForeignThisTest, EveryMethodAndAccessorRefusesAForeignThis)
{
    const struct {
        const char* members;
        std::vector<MemberProbe> (*probesOf)(const ScriptClassEntry&);
    } kinds[] = {{"methods", MethodProbes}, {"accessors", AccessorProbes}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.members);
        size_t probed = 0;
        for (const ScriptClassEntry& entry : ScriptClassCatalog::BuiltIn()) {
            SCOPED_TRACE(entry.scriptName);
            ASSERT_TRUE(PublishPrototype(entry));
            for (const MemberProbe& probe : kind.probesOf(entry)) {
                SCOPED_TRACE(probe.name);
                const std::string program = ForeignTargets(entry) + probe.calls + " output(untouched());";
                ExpectRefusals(scripted.Run(program.c_str()), probe.refusals);
                ++probed;
            }
        }
        EXPECT_GT(probed, 50u) << "the class tables list the " << kind.members;
    }
}

TEST_F(ForeignThisTest, EveryConstructorMakesOnlyItsOwnNewObjects)
{
    size_t constructors = 0;
    for (const ScriptClassEntry& entry : ScriptClassCatalog::BuiltIn()) {
        SCOPED_TRACE(entry.scriptName);
        ASSERT_TRUE(PublishPrototype(entry));
        const std::string program =
            ForeignTargets(entry) + "var C = P.constructor; if (typeof C == 'function' && C.prototype === P) {" +
            "targets.forEach(function (t) { C.call(t, 'x', 1, 2); });" +
            "C.apply(o, ['x']); Reflect.construct(C, ['x'], Object); } output(untouched());";
        const Lines lines = scripted.Run(program.c_str());
        if (lines.size() == 1) {
            // No constructor: nothing was called.
            EXPECT_EQ(lines[0], "output: " + kUntouched);
            continue;
        }
        ExpectRefusals(lines, kTargets + 2);
        ++constructors;
    }
    EXPECT_GE(constructors, 14u) << "every class scripts may make with new";
}

}  // namespace
