/*
 * Sets up a small playing presentation for script programs to act on, with one layer that holds a
 * camera, a light, a group, a textured box, a sound and music. The constructor installs the script
 * world, builds and stages the scene, starts play and draws one frame, so the components are in
 * place before a program arrives. Place then stages a program as a behavior, Frames advances the
 * presentation, and Evaluate runs a piece of script in the same world and returns its result as
 * text.
 */
#include "fuzz/script_api/ScriptApiStage.h"

#include "Common/Code/Utf8.h"
#include "Core/Component/Behavior.h"
#include "Core/Component/Group.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Model.h"
#include "Core/Component/Music.h"
#include "Core/Component/Video.h"
#include "Core/DOM/DOMManager.h"
#include "Core/DOM/ScriptClassCatalog.h"
#include "Core/Presentation/IScriptWorld.h"
#include "Core/ScriptEngine/ScriptLimits.h"
#include "Core/ScriptEngine/ScriptText.h"
#include "Core/Utility/Rect.h"
#include "Core/VirtualAssets/MusicPublishable.h"
#include "samples/GeneratedAudio.h"
#include "samples/SamplePixels.h"
#include "tests/support/RecordingRenderContext.h"

#include <memory>

namespace {

constexpr int32_t kPlayerId = 1;
constexpr int32_t kSize = 64;
constexpr int32_t kRunTimeMs = 200;

}  // namespace

// These are script expressions, not plain names: 'Ship paint' needs brackets because of its space.
// They follow the names given in the constructor, so a component renamed there must be renamed
// here too.
const std::vector<std::string>& ScriptApiStage::ComponentPaths()
{
    static const std::vector<std::string> paths = {
        "scene",
        "scene.Stage",
        "scene.Stage.Camera",
        "scene.Stage.Sun",
        "scene.Stage.Group",
        "scene.Stage.Group.Slide",
        "scene.Stage.Group.Helper",
        "scene.Stage.Ship",
        "scene.Stage.Ship['Ship paint']",
        "scene.Stage.Ship['Ship paint'].Skin",
        "scene.Stage.Ship['Ship paint'].Clip",
        "scene.Stage.Beep",
        "scene.Stage.Tune",
        "scene.Stage.groups",
        "scene.context",
    };
    return paths;
}

ScriptApiStage::ScriptApiStage(IScriptHost* host)
{
    auto world = std::make_unique<DOMManager>(nullptr, ScriptClassCatalog::BuiltIn());
    // A runaway program is stopped as on a page, but at a tenth of the
    // page's bound: a program that runs away more than once (in a handler
    // and again in a notice) then stays well inside the fuzzer's time for
    // one input, even on a slow machine under ASan.
    ScriptLimits limits;
    limits.runTimeMs = kRunTimeMs;
    // Has to come before the move below, which leaves world empty.
    world->GetScriptEngine()->SetLimits(limits);
    presentation_.SetScriptWorld(std::move(world));
    // A null host falls back to the stage's own quiet one.
    presentation_.Init(kPlayerId, host ? host : &quiet_, nullptr, nullptr, nullptr);
    builder_.SetUpPresentation(u"Fuzzed", kSize, kSize, Color(0.0f, 0.0f, 0.0f, 1.0f));
    CLayer& layer = builder_.NewLayer(u"Stage", LayerPlacement{});
    builder_.AddCamera(layer, u"Camera", Vector3(0.0f, 0.0f, -400.0f), Vector3(0.0f, 0.0f, 0.0f));
    builder_.AddDirectionalLight(layer, u"Sun", Vector3(20.0f, -20.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));
    CGroup& group = builder_.AddGroup(layer, u"Group", Vector3(0.0f, 0.0f, 0.0f));
    // Two keys, -10 at time 0 and 10 at time 1000, so the group's position changes while frames
    // are drawn.
    builder_.AddTrack(group, u"Slide", u"Position.x", {{0, -10.0f}, {1000, 10.0f}});
    builder_.AddBehavior(group, u"Helper", u"var helped = 0;\nfunction onUpdate(e) { helped++; }");
    CModel& ship = builder_.AddPrimitive(layer, u"Ship", PrimitiveKind::Box, 1, Color(1.0f, 1.0f, 1.0f, 1.0f),
                                         Vector3(0.0f, 0.0f, 0.0f));
    // The material that the paths reach as 'Ship paint'; Skin and Clip are added to it.
    CMaterial& paint = SampleBuilder::MaterialOf(ship);
    builder_.AddImageTexture(paint, u"Skin", CheckerImage(4, 4, 2, Color(1.0f, 0.0f, 0.0f, 1.0f),
                                                          Color(0.0f, 0.0f, 1.0f, 1.0f)));
    builder_.AddVideoTexture(paint, u"Clip", u"missing.mp4", false).SetRun(false);
    builder_.AddSound(layer, u"Beep", WaveFile(ConstantSound(8000, 1, 800, 100, 100)));
    CMusic& tune = builder_.AddMusic(layer, u"Tune", u"missing.mp3", false);
    // The cast is to a reference, so a publishable of another type throws std::bad_cast here
    // instead of giving a null pointer.
    dynamic_cast<MusicPublishable&>(*tune.GetPublishable()).SetRun(false);
    // Staged once its children have been added, so the whole tree goes in together.
    builder_.Stage(layer);
    const Rect view{0, 0, kSize, kSize};
    presentation_.SetViewport(view);
    presentation_.SetRenderRect(view);
    presentation_.SetInitialized(true);
    presentation_.Play();
    // The first frame places the staged tree's children.
    Frames(1);
}

// The length is passed along with the pointer, so a zero byte inside the program does not end it
// at this call. Each call adds another behavior and removes none placed earlier.
void ScriptApiStage::Place(const std::string& program)
{
    builder_.Stage(builder_.NewBehavior(u"Fuzzed", ScriptText(program.data(), program.size()).Wide()));
}

// A count of zero or less draws nothing.
void ScriptApiStage::Frames(int count)
{
    RecordingRenderContext frames;
    for (int i = 0; i < count; ++i) {
        // Drops the previous frame's records, so memory does not grow with the number of frames.
        frames.items.clear();
        presentation_.Tick(&frames, false, nullptr);
    }
}

// Empty when there is no world, when the call fails or when the script raises an error; the caller
// cannot tell these from a script that returns an empty string.
std::string ScriptApiStage::Evaluate(const char16_t* source)
{
    bool error = false;
    WideString result;
    IScriptWorld* world = presentation_.GetDOMManager();
    // The order matters: error is tested last, after the call has had the chance to set it.
    if (!world || !world->EvaluateScriptlet(source, &error, &result) || error)
        return {};
    return Utf16ToUtf8Lossy(result.View());
}
