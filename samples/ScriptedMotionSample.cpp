/*
 * Builds a scene whose motion comes entirely from a generated script. The numbers in
 * ScriptedMotion go both into the script text and into the nodes' starting places, so the two
 * agree. The script finds the carrier and the camera by name through its parent, so those names
 * and the shared Rig group must match what the builder adds.
 */
#include "Core/Component/Group.h"
#include "Core/Component/Layer.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleScenes.h"
#include "samples/ScriptedMotion.h"

#include <string>

namespace {

// The behavior's script, its lines ending in CR LF as authored scripts do.
WideString DriverScript()
{
    using namespace ScriptedMotion;
    // Frame 1 puts the carrier at -120 + 12 = -108. At frame 20 it reaches 120 and the camera
    // reaches 80, and Math.min holds both there, while the turn goes on by 6 degrees a frame.
    const std::string script =
        "var frame = 0;\r\n"
        "function onUpdate(e) {\r\n"
        "    frame = frame + 1;\r\n"
        "    var carrier = parent.Carrier;\r\n"
        "    var eye = parent.Eye;\r\n"
        "    if (frame == 1)\r\n"
        "        eye.lookAtLock = false;\r\n"
        "    carrier.position.x = Math.min(" + std::to_string(kStartX) + " + " + std::to_string(kStepX) +
        " * frame, " + std::to_string(kEndX) + ");\r\n"
        "    carrier.rotation.y = carrier.rotation.y + " + std::to_string(kTurnStep) + ";\r\n"
        "    eye.position.y = Math.min(" + std::to_string(kRiseStep) + " * frame, " + std::to_string(kTopY) +
        ");\r\n"
        "}\r\n";
    return WideString(script.c_str());
}

}  // namespace

void BuildScriptedMotion(SampleBuilder& builder)
{
    using namespace ScriptedMotion;
    builder.SetUpPresentation(u"Scripted motion", 320, 240, Color(0.08f, 0.08f, 0.20f, 1.0f));
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    builder.AddDirectionalLight(layer, u"Sun", Vector3(20.0f, -30.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));
    CGroup& rig = builder.AddGroup(layer, u"Rig", Vector3(0.0f, 0.0f, 0.0f));
    // The camera stands at z = -500 and looks at the origin, which is along +z.
    builder.AddCamera(rig, u"Eye", Vector3(0.0f, 0.0f, -static_cast<float>(kCameraDistance)),
                      Vector3(0.0f, 0.0f, 0.0f));
    CGroup& carrier = builder.AddGroup(rig, u"Carrier", Vector3(static_cast<float>(kStartX), 0.0f, 0.0f));
    builder.AddPrimitive(carrier, u"Cube", PrimitiveKind::Box, 1, Color(0.95f, 0.75f, 0.20f, 1.0f),
                         Vector3(0.0f, 0.0f, 0.0f));
    // Added to the rig, not the layer, so that parent.Carrier and parent.Eye resolve.
    builder.AddBehavior(rig, u"Driver", DriverScript());
    builder.Stage(layer);
}
