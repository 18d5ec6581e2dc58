#include "Core/Component/Layer.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleScenes.h"

void BuildLayeredCameras(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Layered cameras", 320, 240, Color(0.20f, 0.05f, 0.05f, 1.0f));
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);

    // Every layer keeps the presentation's aspect: a camera projects with
    // the aspect of the whole view, so any other shape would squash it.
    // Left half: a sphere seen from straight ahead.
    CLayer& left = builder.NewLayer(u"Left", LayerPlacement{0.0f, 25.0f, 50.0f, 50.0f});
    builder.AddCamera(left, u"Front camera", Vector3(0.0f, 0.0f, -350.0f), Vector3(0.0f, 0.0f, 0.0f));
    builder.AddDirectionalLight(left, u"Front light", Vector3(0.0f, 0.0f, 0.0f), white);
    builder.AddPrimitive(left, u"Ball", PrimitiveKind::Sphere, 3, Color(0.20f, 0.60f, 0.95f, 1.0f),
                         Vector3(0.0f, 0.0f, 0.0f));
    builder.Stage(left);

    // Right half: a cylinder seen from above and to the side.
    CLayer& right = builder.NewLayer(u"Right", LayerPlacement{50.0f, 25.0f, 50.0f, 50.0f});
    builder.AddCamera(right, u"High camera", Vector3(200.0f, 250.0f, -200.0f), Vector3(0.0f, 0.0f, 0.0f));
    builder.AddDirectionalLight(right, u"High light", Vector3(40.0f, -30.0f, 0.0f), white);
    builder.AddPrimitive(right, u"Drum", PrimitiveKind::Cylinder, 48, Color(0.95f, 0.80f, 0.20f, 1.0f),
                         Vector3(0.0f, 0.0f, 0.0f));
    builder.Stage(right);

    // An inset over the middle with a colour of its own and a cone close up.
    CLayer& inset = builder.NewFilledLayer(u"Inset", LayerPlacement{37.5f, 37.5f, 25.0f, 25.0f},
                                           Color(0.15f, 0.15f, 0.15f, 1.0f));
    builder.AddCamera(inset, u"Close camera", Vector3(0.0f, 50.0f, -250.0f), Vector3(0.0f, 50.0f, 0.0f));
    builder.AddDirectionalLight(inset, u"Close light", Vector3(20.0f, 20.0f, 0.0f), white);
    builder.AddPrimitive(inset, u"Spike", PrimitiveKind::Cone, 24, Color(0.30f, 0.90f, 0.40f, 1.0f),
                         Vector3(0.0f, 0.0f, 0.0f));
    builder.Stage(inset);
}
