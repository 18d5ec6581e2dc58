// A behavior in the page host lists the keys of two alike groups and two
// alike lights after touching one of each first: each pair lists alike.
#include "Core/Component/Behavior.h"
#include "Core/Component/Group.h"
#include "Core/Component/Layer.h"
#include "samples/SampleBuilder.h"
#include "tests/Hosts/Browser/TuvikHostRun.h"
#include "tests/support/BuiltPresentationFile.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a presentation whose script compares key lists at run time and prints the verdicts. The
// test hands this function to the file writer, plays the resulting file in a separate host
// process, and searches what that process printed. Script and test are tied only by the exact text
// of two output lines.
void BuildTwins(SampleBuilder& builder)
{
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    builder.SetUpPresentation(u"Twins", 64, 48, Color(0.0f, 0.0f, 0.0f, 1.0f));
    CLayer& layer = builder.NewLayer(u"MainLayer", LayerPlacement{});
    builder.AddCamera(layer, u"Eye", Vector3(0.0f, 0.0f, -400.0f), Vector3(0.0f, 0.0f, 0.0f));
    // Both groups get children of the same names in the same order, so the script's own accesses
    // are what sets them apart.
    for (const char16_t* name : {u"G", u"H"}) {
        CGroup& group = builder.AddGroup(layer, name, Vector3(0.0f, 0.0f, 0.0f));
        builder.AddPrimitive(group, u"A", PrimitiveKind::Box, 1, white, Vector3(0.0f, 0.0f, 0.0f));
        builder.AddPrimitive(group, u"B", PrimitiveKind::Box, 1, white, Vector3(0.0f, 0.0f, 0.0f));
    }
    builder.AddDirectionalLight(layer, u"Sun", Vector3(0.0f, 0.0f, 0.0f), white);
    builder.AddDirectionalLight(layer, u"Moon", Vector3(0.0f, 0.0f, 0.0f), white);
    builder.Stage(layer);
    // onUpdate runs again on later frames, so the done flag keeps the output to one round. Reading
    // g.models comes before either listing, while L.H is first reached by the listing itself.
    builder.Stage(builder.NewBehavior(
        u"Lister", u"var done = false;\r\n"
                   u"function onUpdate() {\r\n"
                   u"    if (done) return;\r\n"
                   u"    done = true;\r\n"
                   u"    var L = scene.MainLayer;\r\n"
                   u"    var g = L.G; g.models;\r\n"
                   u"    var a = Object.keys(g).join(), b = Object.keys(L.H).join();\r\n"
                   u"    output(a == b ? 'same' : a + ' | ' + b);\r\n"
                   u"    var s = L.Sun; s.foo = 1;\r\n"
                   u"    var ks = Object.keys(s);\r\n"
                   u"    output(ks[ks.length - 1] + ' ' + (ks.slice(0, -1).join() == Object.keys(L.Moon).join()));\r\n"
                   u"}\r\n"));
}

TEST_F(TuvikHostTest, TwinsListTheirKeysAlikeWhicheverWasTouchedFirst)
{
    TempDirectory directory;
    const std::string file =
        WriteBuiltPresentation(directory.GetPath(), "twins.qx", &BuildTwins, 64, 48).string();
    const HostRun run = RunHost("--headless --frames 3 " + Quoted(file));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // On a mismatch the script prints both lists around a bar instead, which the failure message
    // then shows.
    EXPECT_NE(run.output.find("\noutput: same\n"), std::string::npos) << run.output;
    // The added key must come last: keys x,foo against x give "foo true", but foo,x would give "x
    // false".
    EXPECT_NE(run.output.find("\noutput: foo true\n"), std::string::npos) << run.output;
}

} // namespace
