/*
 * Builds a small scene of a layer, a camera and a scripted behavior, and writes it to counting.qx
 * in the given folder. The script does the counting: each update raises a number and puts it out
 * as text. The builder callback only describes the content; WriteBuiltPresentation is given it
 * together with the file name and size.
 */
#include "tests/support/FrameCountingPresentation.h"

#include "Core/Component/Behavior.h"
#include "Core/Component/Layer.h"
#include "samples/SampleBuilder.h"
#include "tests/support/BuiltPresentationFile.h"

namespace {

void BuildFrameCounting(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"FrameCounting", kFrameCountingPresentationWidth, kFrameCountingPresentationHeight,
                              Color(0.0f, 0.5f, 0.0f, 1.0f));
    CLayer& layer = builder.NewLayer(u"Layer", LayerPlacement{});
    builder.AddCamera(layer, u"Camera", Vector3(0.0f, 0.0f, -300.0f), Vector3(0.0f, 0.0f, 0.0f));
    builder.Stage(layer);
    // The count is put out before the question is asked, so "frame 1" comes ahead of the confirm.
    // Later updates only put out "frame 2", "frame 3" and so on.
    CBehavior& counter = builder.NewBehavior(u"Counter", u"var frames = 0;\r\n"
                                                          u"function onUpdate() {\r\n"
                                                          u"  frames = frames + 1;\r\n"
                                                          u"  output(\"frame \" + frames);\r\n"
                                                          u"  if (frames == 1)\r\n"
                                                          u"    confirm(\"first frame drawn\");\r\n"
                                                          u"}\r\n");
    builder.Stage(counter);
}

} // namespace

std::filesystem::path WriteFrameCountingPresentation(const std::filesystem::path& folder)
{
    // The same two constants size the presentation in BuildFrameCounting, so both places must
    // change together.
    return WriteBuiltPresentation(folder, "counting.qx", BuildFrameCounting, kFrameCountingPresentationWidth,
                                  kFrameCountingPresentationHeight);
}
