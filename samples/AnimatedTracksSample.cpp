/*
 * Builds a 320 by 240 scene with one layer holding a camera, a light, a turning box and a ball
 * that moves up and down. Each track names the property it drives by a text path and lists time
 * and value keys, and the filled layer goes to Stage() last.
 */
#include "Core/Component/Layer.h"
#include "Core/Component/Model.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleScenes.h"

void BuildAnimatedTracks(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Animated tracks", 320, 240, Color(0.05f, 0.20f, 0.10f, 1.0f));
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    builder.AddCamera(layer, u"Camera", Vector3(0.0f, 150.0f, -450.0f), Vector3(0.0f, 0.0f, 0.0f));
    builder.AddDirectionalLight(layer, u"Sun", Vector3(30.0f, -20.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));

    CModel& box = builder.AddPrimitive(layer, u"Turning box", PrimitiveKind::Box, 1, Color(1.0f, 1.0f, 1.0f, 1.0f),
                                       Vector3(0.0f, 0.0f, 0.0f));
    builder.AddImageTexture(SampleBuilder::MaterialOf(box), u"Stripes",
                            CheckerImage(64, 64, 16, Color(0.95f, 0.30f, 0.10f, 1.0f),
                                         Color(0.10f, 0.25f, 0.90f, 1.0f)));
    // One turn in four seconds.
    builder.AddTrack(box, u"Turn", u"Rotation.y", {{0, 0.0f}, {2000, 180.0f}, {4000, 360.0f}});

    CModel& ball = builder.AddPrimitive(layer, u"Bouncing ball", PrimitiveKind::Sphere, 3,
                                        Color(0.95f, 0.85f, 0.20f, 1.0f), Vector3(170.0f, 0.0f, 0.0f));
    // Height climbs from -60 to 60 by 2000 ms and is back at -60 by 4000, ending where it began.
    builder.AddTrack(ball, u"Bounce", u"Position.y", {{0, -60.0f}, {2000, 60.0f}, {4000, -60.0f}});
    builder.Stage(layer);
}
