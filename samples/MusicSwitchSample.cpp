#include "Core/Component/Layer.h"
#include "Core/Component/Model.h"
#include "Core/Component/Music.h"
#include "Core/VirtualAssets/MusicPublishable.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleScenes.h"

namespace {

// On the box: a click starts the music, the next stops it. Script lines end
// in CR LF, as authored scripts do.
constexpr const char16_t* kSwitchScript =
    u"var playing = false;\r\n"
    u"function onMouseDown(e) {\r\n"
    u"    playing = !playing;\r\n"
    u"    if (playing)\r\n"
    u"        scene.Stage.Tune.play();\r\n"
    u"    else\r\n"
    u"        scene.Stage.Tune.stop();\r\n"
    u"}\r\n";

} // namespace

void BuildMusicSwitch(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Music switch", 320, 240, Color(0.10f, 0.16f, 0.10f, 1.0f));
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    builder.AddCamera(layer, u"Camera", Vector3(0.0f, 0.0f, -400.0f), Vector3(0.0f, 0.0f, 0.0f));
    builder.AddDirectionalLight(layer, u"Sun", Vector3(20.0f, -30.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));
    CModel& button =
        builder.AddPrimitive(layer, u"Switch", PrimitiveKind::Box, 1, Color(0.30f, 0.80f, 0.40f, 1.0f),
                             Vector3(0.0f, 0.0f, 0.0f));
    builder.AddBehavior(button, u"Toggle", kSwitchScript);
    // Streamed from beside the presentation, silent until the first click.
    CMusic& tune = builder.AddMusic(layer, u"Tune", u"music.mp3", true);
    if (auto* data = dynamic_cast<MusicPublishable*>(tune.GetPublishable()))
        data->SetRun(false);
    builder.Stage(layer);
}
