/*
 * Supplies a building function that lays out one camera layer and one scripted behavior, and
 * passes it to the shared writer, which puts the result in the given folder. The behavior's script
 * turns commands from the page into external commands back to it.
 */
#include "tests/support/EchoingPresentation.h"

#include "Core/Component/Behavior.h"
#include "Core/Component/Layer.h"
#include "samples/SampleBuilder.h"
#include "tests/support/BuiltPresentationFile.h"

namespace {

void BuildEchoing(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Echoing", kEchoingPresentationWidth, kEchoingPresentationHeight,
                              Color(0.0f, 0.0f, 0.5f, 1.0f));
    CLayer& layer = builder.NewLayer(u"Layer", LayerPlacement{});
    builder.AddCamera(layer, u"Camera", Vector3(0.0f, 0.0f, -300.0f), Vector3(0.0f, 0.0f, 0.0f));
    builder.Stage(layer);
    // The output outside the function announces the start. Each command handled by name returns
    // early, so it is not echoed as well; any other falls through to the last call, where "zoom"
    // with "3" sends "echo zoom" with "3". For "host" the answer is the container's name and
    // version with a space between.
    CBehavior& echo = builder.NewBehavior(
        u"Echo", u"output(\"echo ready\");\r\n"
                 u"function onCommand(command, parameter) {\r\n"
                 u"  if (command == \"ask\") {\r\n"
                 u"    output(\"asking \" + parameter);\r\n"
                 u"    var sure = confirm(parameter);\r\n"
                 u"    var name = prompt(parameter, \"guest\");\r\n"
                 u"    alert(\"thanks \" + name);\r\n"
                 u"    externalCommand(\"answered\", sure + \" \" + name);\r\n"
                 u"    return;\r\n"
                 u"  }\r\n"
                 u"  if (command == \"navigate\") {\r\n"
                 u"    externalCommand(\"navigated\", navigate(parameter, 0, \"_self\", \"\", \"\"));\r\n"
                 u"    return;\r\n"
                 u"  }\r\n"
                 u"  if (command == \"host\") {\r\n"
                 u"    externalCommand(\"host\", player.containerName + \" \" + player.containerVersion);\r\n"
                 u"    return;\r\n"
                 u"  }\r\n"
                 u"  externalCommand(\"echo \" + command, parameter);\r\n"
                 u"}\r\n");
    builder.Stage(echo);
}

} // namespace

std::filesystem::path WriteEchoingPresentation(const std::filesystem::path& folder)
{
    // The same size constants set up the presentation above, so the two uses stay equal.
    return WriteBuiltPresentation(folder, "echoing.qx", BuildEchoing, kEchoingPresentationWidth,
                                  kEchoingPresentationHeight);
}
