/*
 * Sets up a small black presentation with a script world, in which tests stage behaviors, evaluate
 * scriptlets and run programs. The script world is handed over before Init, and Play comes last,
 * once the content is staged.
 */
#include "tests/support/ScriptedPresentation.h"

#include "Core/Utility/Rect.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/ScriptWorldChecks.h"

#include <memory>

ScriptedPresentation::ScriptedPresentation(int32_t playerId, const ScriptClassList& classes, IScriptHost* scriptHost)
{
    presentation.SetScriptWorld(std::make_unique<DOMManager>(nullptr, classes));
    // A script host that is passed in takes the place of the recording one, while Run reads only
    // the recording one.
    presentation.Init(playerId, scriptHost ? scriptHost : &host, nullptr, nullptr, nullptr);
    builder.SetUpPresentation(u"Scripted", 320, 240, Color(0.0f, 0.0f, 0.0f, 1.0f));
}

std::vector<CBehavior*> ScriptedPresentation::StageBehaviors(const std::vector<const char16_t*>& scripts)
{
    std::vector<CBehavior*> made;
    for (const char16_t* script : scripts) {
        // The count goes on across calls, so names stay distinct: two scripts, then one more, give
        // Behavior1 to Behavior3.
        const std::string name = "Behavior" + std::to_string(++count_);
        CBehavior& behavior = builder.NewBehavior(WideString(name.c_str()), script);
        made.push_back(dynamic_cast<CBehavior*>(builder.Stage(behavior)->GetComponent()));
    }
    return made;
}

std::string ScriptedPresentation::Value(const char16_t* source)
{
    return ScriptletValue(World(), source);
}

std::vector<std::string> ScriptedPresentation::Run(const char* program)
{
    // Cleared before and after, so the result holds only this program's lines.
    host.Clear();
    RunProgram(World(), program);
    std::vector<std::string> lines = host.Lines();
    host.Clear();
    return lines;
}

void ScriptedPresentation::Play(int32_t width, int32_t height)
{
    presentation.SetViewport(Rect{0, 0, width, height});
    presentation.SetRenderRect(Rect{0, 0, width, height});
    presentation.SetInitialized(true);
    presentation.Play();
}
