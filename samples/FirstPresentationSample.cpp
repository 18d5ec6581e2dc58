#include "Core/Component/Behavior.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Model.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleScenes.h"

// The worked example of docs/authoring.md, which quotes it: keep the two in
// step.
void BuildFirstPresentation(SampleBuilder& builder)
{
    // The presentation: its name, its size and the root scene's colour.
    builder.SetUpPresentation(u"First presentation", 320, 240, Color(0.05f, 0.05f, 0.15f, 1.0f));

    // A layer over the whole view, with the camera that looks into it and a
    // light.
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    builder.AddCamera(layer, u"Camera", Vector3(0.0f, 80.0f, -400.0f), Vector3(0.0f, 0.0f, 0.0f));
    builder.AddDirectionalLight(layer, u"Sun", Vector3(30.0f, -30.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));

    // A box in the middle wearing a checker picture (kept in the file's
    // library), turned once in four seconds by an animation track.
    CModel& box = builder.AddPrimitive(layer, u"Box", PrimitiveKind::Box, 1, Color(1.0f, 1.0f, 1.0f, 1.0f),
                                       Vector3(0.0f, 0.0f, 0.0f));
    builder.AddImageTexture(SampleBuilder::MaterialOf(box), u"Checker",
                            CheckerImage(64, 64, 8, Color(0.95f, 0.55f, 0.10f, 1.0f),
                                         Color(0.10f, 0.30f, 0.85f, 1.0f)));
    builder.AddTrack(box, u"Turn", u"Rotation.y", {{0, 0.0f}, {4000, 360.0f}});

    // A ball beside it, which the behavior below moves.
    builder.AddPrimitive(layer, u"Ball", PrimitiveKind::Sphere, 3, Color(0.90f, 0.15f, 0.20f, 1.0f),
                         Vector3(150.0f, 0.0f, 0.0f));

    // A behavior: its script runs once when the presentation starts, then
    // its onUpdate every frame. "parent" is the layer; its children are
    // reached by name.
    builder.AddBehavior(layer, u"Bouncer",
                        u"var frames = 0;\r\n"
                        u"output(\"First presentation: hello\");\r\n"
                        u"function onUpdate() {\r\n"
                        u"    frames = frames + 1;\r\n"
                        u"    parent.Ball.position.y = 60 * Math.sin(frames / 10);\r\n"
                        u"    if (frames == 30)\r\n"
                        u"        output(\"First presentation: 30 frames\");\r\n"
                        u"}\r\n");

    // Hands the layer and everything under it to the presentation.
    builder.Stage(layer);

    // Keys reach the root scene's behaviors alone (a key event has no
    // target), so the behavior that wants them is staged by itself, under
    // the root scene. Space sends the ball to the other side of the box.
    builder.Stage(builder.NewBehavior(u"Keys",
                                      u"function onKeyDown(e) {\r\n"
                                      u"    if (e.keyCode == Key.space.code)\r\n"
                                      u"        scene.Stage.Ball.position.x = -scene.Stage.Ball.position.x;\r\n"
                                      u"}\r\n"));
}
