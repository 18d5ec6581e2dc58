/*
 * Builds a scene with a box that shows a video, and separately writes the clip that the box refers
 * to by name. The scene holds no video data, so the clip has to be in the folder when the
 * presentation plays.
 */
#include "Core/Component/Layer.h"
#include "Core/Component/Model.h"
#include "samples/GeneratedVideoClip.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleScenes.h"

void BuildVideoTexture(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Video texture", 320, 240, Color(0.08f, 0.08f, 0.10f, 1.0f));
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    builder.AddCamera(layer, u"Camera", Vector3(0.0f, 60.0f, -260.0f), Vector3(0.0f, 0.0f, 0.0f));
    builder.AddDirectionalLight(layer, u"Sun", Vector3(20.0f, -15.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));
    // Beside the screen, shown whether or not the video plays.
    builder.AddPrimitive(layer, u"Speaker", PrimitiveKind::Box, 1, Color(0.20f, 0.45f, 0.70f, 1.0f),
                         Vector3(-120.0f, 0.0f, 0.0f));
    CModel& screen = builder.AddPrimitive(layer, u"Screen", PrimitiveKind::Box, 1, Color(1.0f, 1.0f, 1.0f, 1.0f),
                                          Vector3(0.0f, 0.0f, 0.0f));
    builder.AddVideoTexture(SampleBuilder::MaterialOf(screen), u"Test pattern", kVideoSampleClip, true);
    builder.Stage(layer);
}

void WriteVideoTextureMedia(const std::filesystem::path& folder)
{
    // This name must stay equal to kVideoSampleClip, which the scene's texture uses.
    const std::filesystem::path clip = folder / "test-pattern.mp4";
    // An existing clip is kept whatever it holds; delete it to have it made again after changing
    // these settings.
    if (!std::filesystem::exists(clip))
        GeneratedVideoClip{320, 240, 50, true}.Write(clip);
}
