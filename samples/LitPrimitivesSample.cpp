/*
 * Builds a scene of five primitives in a row, lit by one light and seen by one camera. A table
 * gives each shape its kind, colour and place, one loop turns the rows into models under a shared
 * group, and the finished layer is staged last. The layer has to reach Stage, because the builder
 * frees a tree that nobody took.
 */
#include "Core/Component/Group.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Model.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleScenes.h"

void BuildLitPrimitives(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Lit primitives", 320, 240, Color(0.10f, 0.12f, 0.30f, 1.0f));
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    builder.AddCamera(layer, u"Camera", Vector3(0.0f, 120.0f, -520.0f), Vector3(0.0f, 10.0f, 0.0f));
    builder.AddDirectionalLight(layer, u"Sun", Vector3(25.0f, -30.0f, 0.0f), Color(1.0f, 1.0f, 0.95f, 1.0f));

    struct Placed {
        const char16_t* name;
        PrimitiveKind kind;
        int32_t detail;
        Color colour;
        // Centres lie 140 units apart from -280 to 280, and a primitive is 100 across, so
        // neighbours keep a gap of 40.
        float x;
        float y;
    };
    // The cone stands on its base; the others are centred on their place.
    const Placed row[] = {
        {u"Box", PrimitiveKind::Box, 1, Color(0.95f, 0.95f, 0.95f, 1.0f), -280.0f, 0.0f},
        {u"Cone", PrimitiveKind::Cone, 24, Color(0.95f, 0.55f, 0.10f, 1.0f), -140.0f, -50.0f},
        {u"Sphere", PrimitiveKind::Sphere, 3, Color(0.85f, 0.15f, 0.15f, 1.0f), 0.0f, 0.0f},
        {u"Cylinder", PrimitiveKind::Cylinder, 48, Color(0.20f, 0.75f, 0.25f, 1.0f), 140.0f, 0.0f},
        {u"Plane", PrimitiveKind::Plane, 1, Color(0.95f, 0.90f, 0.20f, 1.0f), 280.0f, 0.0f},
    };
    CGroup& shapes = builder.AddGroup(layer, u"Shapes", Vector3(0.0f, 0.0f, 0.0f));
    for (const Placed& placed : row) {
        CModel& model = builder.AddPrimitive(shapes, placed.name, placed.kind, placed.detail, placed.colour,
                                             Vector3(placed.x, placed.y, 0.0f));
        // MaterialOf returns the paint AddPrimitive has just made, so the checker becomes a child
        // of that material and the other four shapes stay plain.
        if (placed.kind == PrimitiveKind::Box)
            builder.AddImageTexture(SampleBuilder::MaterialOf(model), u"Checker",
                                    CheckerImage(64, 64, 8, Color(0.9f, 0.9f, 0.9f, 1.0f),
                                                 Color(0.15f, 0.35f, 0.85f, 1.0f)));
    }
    // A behavior's lines end in CR LF, as a behavior file gives them back.
    builder.AddBehavior(layer, u"Greeting",
                        u"var shapes = [\"box\", \"cone\", \"sphere\", \"cylinder\", \"plane\"];\r\n"
                        u"output(\"Lit primitives: \" + shapes.length + \" shapes under one sun\");\r\n");
    builder.Stage(layer);
}
