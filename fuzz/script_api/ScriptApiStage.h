#pragma once
// A live script world for fuzzed programs: a small presentation with one
// component of every class under the root scene (a layer with a camera, a
// light, a group with an animation track and a behavior, a model with its
// material and an image texture, a sound, music and a video, the media
// stopped), played on a render context that records each frame. A program runs
// as the script of one more behavior placed beside them; destroying the
// stage tears the world down.
#include "Core/Presentation/Presentation.h"
#include "samples/QuietScriptHost.h"
#include "samples/SampleBuilder.h"

#include <string>
#include <vector>

class ScriptApiStage {
public:
    // Scripts talk to the host; none says nothing.
    explicit ScriptApiStage(IScriptHost* host = nullptr);
    ScriptApiStage(const ScriptApiStage&) = delete;
    ScriptApiStage& operator=(const ScriptApiStage&) = delete;

    // Script expressions that reach the staged components.
    static const std::vector<std::string>& ComponentPaths();

    // Places a behavior running the program (UTF-8).
    void Place(const std::string& program);
    void Frames(int count);
    // The scriptlet's value as UTF-8 text, empty after an error.
    std::string Evaluate(const char16_t* source);

private:
    QuietScriptHost quiet_;
    CPresentation presentation_;
    SampleBuilder builder_{presentation_};
};
