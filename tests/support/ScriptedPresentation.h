#pragma once
// A presentation whose script world runs scripts with the given script
// classes, and the behaviors a test places under its root scene.
#include "Core/Component/Behavior.h"
#include "Core/DOM/DOMManager.h"
#include "Core/Presentation/Presentation.h"
#include "samples/SampleBuilder.h"
#include "tests/support/RecordingScriptHost.h"

#include <string>
#include <vector>

class ScriptedPresentation {
public:
    // Script calls reach `host`, or the given host instead.
    ScriptedPresentation(int32_t playerId, const ScriptClassList& classes, IScriptHost* scriptHost = nullptr);

    // One behavior per script placed under the root scene, each as an
    // instance of its own; the behaviors' instances.
    std::vector<CBehavior*> StageBehaviors(const std::vector<const char16_t*>& scripts);

    DOMManager& World() { return *static_cast<DOMManager*>(presentation.GetDOMManager()); }
    std::string Value(const char16_t* source);
    // Runs the program in the world; what the scripts said while it ran.
    std::vector<std::string> Run(const char* program);
    // Sizes the view and render rectangles and starts playing what is staged.
    void Play(int32_t width, int32_t height);

    RecordingScriptHost host;
    CPresentation presentation;
    SampleBuilder builder{presentation};

private:
    int32_t count_ = 0;
};
