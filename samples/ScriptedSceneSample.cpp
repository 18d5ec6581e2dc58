#include "Core/Component/Behavior.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Model.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleScenes.h"

void BuildScriptedScene(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Scripted scene", 320, 240, Color(0.10f, 0.12f, 0.30f, 1.0f));
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    builder.AddCamera(layer, u"Camera", Vector3(0.0f, 0.0f, -450.0f), Vector3(0.0f, 0.0f, 0.0f));
    builder.AddDirectionalLight(layer, u"Sun", Vector3(20.0f, -20.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));
    CModel& ball = builder.AddPrimitive(layer, u"Ball", PrimitiveKind::Sphere, 3, Color(0.95f, 0.85f, 0.20f, 1.0f),
                                        Vector3(0.0f, 0.0f, 0.0f));
    // Left to right over two seconds of the scene's time, above a block
    // that stays where it is.
    builder.AddTrack(ball, u"Slide", u"Position.x", {{0, -120.0f}, {2000, 120.0f}});
    builder.AddPrimitive(layer, u"Block", PrimitiveKind::Box, 1, Color(0.30f, 0.75f, 0.35f, 1.0f),
                         Vector3(0.0f, -130.0f, 0.0f));
    builder.Stage(layer);
    // The director holds the scene's time at the start, then, at its eighth
    // frame, moves it to the end (the ball jumps right) and turns the
    // background red through the scene's colour object.
    CBehavior& director =
        builder.NewBehavior(u"Director", u"var frames = 0;\r\n"
                                         u"var time = scene.context;\r\n"
                                         u"function onUpdate() {\r\n"
                                         u"    frames++;\r\n"
                                         u"    if (frames == 1) {\r\n"
                                         u"        time.pause();\r\n"
                                         u"        time.contextTime = 0;\r\n"
                                         u"    } else if (frames == 8) {\r\n"
                                         u"        time.contextTime = 2;\r\n"
                                         u"        var background = scene.backgroundColor;\r\n"
                                         u"        background.r = 200;\r\n"
                                         u"        background.g = 40;\r\n"
                                         u"        background.b = 40;\r\n"
                                         u"        output(\"Scripted scene: the ball right, the background red\");\r\n"
                                         u"    }\r\n"
                                         u"}\r\n");
    builder.Stage(director);
}
