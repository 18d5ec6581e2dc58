/*
 * Builds a scene with a box that spins and changes colour on a click, and a camera moved by the
 * arrow keys. The interaction lives in two scripts, put together as text from the
 * InteractiveSample constants when the scene is built. The scripts find their objects by name, so
 * those names must match the ones BuildInteractive gives.
 */
#include "samples/InteractiveSample.h"

#include "Core/Component/Behavior.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Model.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleScenes.h"

#include <cmath>
#include <string>

namespace {

// Turns a 0 to 1 channel into 0 to 255 as script text: 0.5 becomes "128". The second click thus
// restores the box's first colour.
std::string Level(float channel)
{
    return std::to_string(std::lround(channel * 255.0f));
}

// On the box: it turns every frame, and a click toggles its paint. Script
// lines end in CR LF, as authored scripts do.
WideString SpinnerScript()
{
    using namespace InteractiveSample;
    // The variable clicked stands outside the functions, so it lasts from one click to the next.
    // The paint's name contains a space, hence the brackets.
    const std::string script =
        "var clicked = false;\r\n"
        "function onUpdate(e) {\r\n"
        "    parent.rotation.y = parent.rotation.y + " + std::to_string(kTurnStep) + ";\r\n"
        "}\r\n"
        "function onMouseDown(e) {\r\n"
        "    clicked = !clicked;\r\n"
        "    var paint = parent[\"Spinner paint\"].diffuse;\r\n"
        "    paint.r = clicked ? " + std::to_string(kClickedRed) + " : " + Level(kBoxColour.GetR()) + ";\r\n"
        "    paint.g = clicked ? " + std::to_string(kClickedGreen) + " : " + Level(kBoxColour.GetG()) + ";\r\n"
        "    paint.b = clicked ? " + std::to_string(kClickedBlue) + " : " + Level(kBoxColour.GetB()) + ";\r\n"
        "}\r\n";
    return WideString(script.c_str());
}

// On the root scene, where key events go: the arrow keys slide the camera.
WideString CameraKeysScript()
{
    using namespace InteractiveSample;
    // The path scene.Stage.Camera follows the layer's and the camera's names.
    const std::string script =
        "function onKeyDown(e) {\r\n"
        "    var eye = scene.Stage.Camera;\r\n"
        "    eye.lookAtLock = false;\r\n"
        "    if (e.keyCode == Key.left.code)\r\n"
        "        eye.position.x = eye.position.x - " + std::to_string(kCameraStep) + ";\r\n"
        "    if (e.keyCode == Key.right.code)\r\n"
        "        eye.position.x = eye.position.x + " + std::to_string(kCameraStep) + ";\r\n"
        "}\r\n";
    return WideString(script.c_str());
}

}  // namespace

void BuildInteractive(SampleBuilder& builder)
{
    using namespace InteractiveSample;
    builder.SetUpPresentation(u"Interactive", 320, 240, Color(0.06f, 0.10f, 0.16f, 1.0f));
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    builder.AddDirectionalLight(layer, u"Sun", Vector3(20.0f, -30.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));
    builder.AddCamera(layer, u"Camera", Vector3(0.0f, 0.0f, -static_cast<float>(kCameraDistance)),
                      Vector3(0.0f, 0.0f, 0.0f));
    CModel& spinner =
        builder.AddPrimitive(layer, u"Spinner", PrimitiveKind::Box, 1, kBoxColour, Vector3(0.0f, 0.0f, 0.0f));
    // Placed under the box because the script turns and paints its parent.
    builder.AddBehavior(spinner, u"Clicker", SpinnerScript());
    builder.Stage(layer);
    builder.Stage(builder.NewBehavior(u"Camera keys", CameraKeysScript()));
}
